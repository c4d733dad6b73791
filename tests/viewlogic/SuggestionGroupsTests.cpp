/*
 * Checks how chord suggestions become the titled groups shown in the panel. Most tests load chords
 * into the fixture's state, set a filter, view or key, and have planSuggestionRows build the
 * groups afresh from that state. Where the engine decides the content, its own list from the same
 * state is the reference, so state must not change between the two calls. The others pass
 * hand-made suggestions straight to the grouping functions. Throughout, a group is identified by
 * its title and by the category of its first suggestion.
 */
#include "SuggestionPanelTestSupport.h"

#include "ui/suggestions/logic/SuggestionGroups.h"

#include <set>
#include <tuple>

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

using SuggestionRows = PanelModel;

juce::StringArray titlesOf (const std::vector<SuggestionDisplayGroup>& groups)
{
    juce::StringArray titles;
    for (const auto& group : groups)
        titles.add (group.title);
    return titles;
}

// Gives a category's place in the display table, or -1 if it is not listed. Tests that start from
// a previous index of -1 and demand a strict rise therefore catch an unlisted category, a repeated
// one and a wrong order with one comparison.
int orderIndexOf (const juce::String& categoryId)
{
    const auto& order = suggestionCategoryOrder();
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i].categoryId == categoryId)
            return (int) i;
    return -1;
}

// The result points into the vector passed in. Callers that pass a temporary may compare it with
// nullptr in the same expression but must not store it.
const SuggestionDisplayGroup* findGroup (const std::vector<SuggestionDisplayGroup>& groups, const juce::String& title)
{
    for (const auto& group : groups)
        if (group.title == title)
            return &group;
    return nullptr;
}

juce::StringArray symbolsOf (const SuggestionDisplayGroup& group)
{
    juce::StringArray symbols;
    for (const auto& suggestion : group.suggestions)
        symbols.add (suggestion.display);
    return symbols;
}

// The root doubles as the symbol, so symbolsOf returns the roots in the order they were given.
ChordSuggestion suggestionIn (const char* category, const char* root = "C", double score = 0.8)
{
    ChordSuggestion s;
    s.root = root;
    s.quality = "maj";
    s.display = root;
    s.category = category;
    s.score = score;
    return s;
}

//==============================================================================
TEST_F (SuggestionRows, EachTabGroupsTheEnginesChordsByCategoryInTheDisplayOrder)
{
    startWith (cadenceInC());

    for (const auto& tab : MusicTheory::getSuggestionTabs())
    {
        if (tab.id == "modal")
            continue; // ordered by the strength of its modes, below
        // The dereference needs a filter for each tab id; a tab added without one would break
        // here.
        state.filter = *findSuggestionFilter (tab.id);
        const auto groups = planSuggestionRows (state).groups;
        ASSERT_FALSE (groups.empty()) << tab.id;

        // Every chord the engine offers in the tab is listed once, under its category's
        // title, in the engine's order within the group; the groups follow the table.
        const auto offered = state.getFilteredSuggestions();
        size_t listed = 0;
        int previousIndex = -1;
        for (const auto& group : groups)
        {
            // front() needs a non-empty group, and the one category read here stands for the whole
            // group. The comparison below fails if a chord of another category is mixed in.
            const int index = orderIndexOf (group.suggestions.front().category);
            EXPECT_GT (index, previousIndex) << tab.id << ": " << group.title;
            previousIndex = index;

            std::vector<juce::String> expected;
            for (const auto& s : offered)
                if (s.category == group.suggestions.front().category)
                    expected.push_back (s.display + s.numeral);
            std::vector<juce::String> actual;
            for (const auto& s : group.suggestions)
                actual.push_back (s.display + s.numeral);
            EXPECT_EQ (actual, expected) << tab.id << ": " << group.title;
            listed += group.suggestions.size();
        }
        // The loop sees only groups that exist. An offered category without a group would pass it
        // unnoticed, but leaves this sum short.
        EXPECT_EQ (listed, offered.size()) << tab.id;
    }
}

TEST_F (SuggestionRows, AfterTheCadenceTheDiatonicTabOffersTonicSubdominantAndDominantChords)
{
    startWith (cadenceInC());
    const auto groups = planSuggestionRows (state).groups;
    EXPECT_EQ (titlesOf (groups), juce::StringArray ({ "Tonic", "Subdominant", "Dominant" }));
    EXPECT_EQ (symbolsOf (groups[0])[0], "C");        // G7 resolves home first

    // The chords stay loaded; just the filter changes, and the groups are planned again from the
    // same progression.
    state.filter = SuggestionFilterId::secondary;
    const auto secondary = planSuggestionRows (state).groups;
    ASSERT_EQ (titlesOf (secondary), juce::StringArray ({ "Secondary Dominants" }));
    // D7 is the dominant of G, itself the dominant of C.
    EXPECT_TRUE (symbolsOf (secondary[0]).contains ("D7"));

    state.filter = SuggestionFilterId::tritone;
    const auto tritone = planSuggestionRows (state).groups;
    ASSERT_EQ (titlesOf (tritone), juce::StringArray ({ "Tritone Substitution" }));
    // Db lies a tritone from G, and Db7 shares its third and seventh, F and B, with G7, so it can
    // stand in for it.
    EXPECT_EQ (symbolsOf (tritone[0]), juce::StringArray ({ "Db7" }));
}

TEST_F (SuggestionRows, TheModalTabNamesItsModesAndPutsTheStrongestFirst)
{
    startWith (cadenceInC());
    state.filter = SuggestionFilterId::modal;
    const auto groups = planSuggestionRows (state).groups;
    // With a single mode the order check below would prove nothing.
    ASSERT_GE (groups.size(), 2u);

    juce::StringArray expected;
    // Titles are the mode ids with a capital first letter, dorian becoming Dorian, so the ranked
    // ids can be compared with them directly.
    for (const auto& modeId : MusicTheory::rankSuggestionCategories (state.getFilteredSuggestions(), state.getEffectiveKey()))
        expected.add (modeId.substring (0, 1).toUpperCase() + modeId.substring (1));
    EXPECT_EQ (titlesOf (groups), expected);
}

TEST_F (SuggestionRows, TheStrengthViewMergesEveryTabWithoutDuplicatesModesLast)
{
    startWith (cadenceInC());
    state.setViewMode (SuggestionView::strength);
    const auto groups = planSuggestionRows (state).groups;

    // A duplicate means the same root, quality and numeral. One chord under two numerals is
    // allowed.
    std::set<std::tuple<juce::String, juce::String, juce::String>> seen;
    std::set<juce::String> categories;
    bool modesBegun = false;
    int previousIndex = -1;
    for (const auto& group : groups)
    {
        const auto category = group.suggestions.front().category;
        const int index = orderIndexOf (category);
        EXPECT_GT (index, previousIndex) << group.title;
        previousIndex = index;

        // Everything from ionian on in the display table counts as a mode, so this holds as long
        // as the table keeps its modes together at the end.
        const bool isMode = index >= orderIndexOf ("ionian");
        EXPECT_FALSE (modesBegun && ! isMode) << group.title;
        modesBegun = modesBegun || isMode;

        for (const auto& s : group.suggestions)
        {
            // The strength view leaves out scores of 0.75 and below.
            EXPECT_GT (s.score, 0.75) << s.display;
            // insert reports false in second when the chord was already there, whichever group it
            // came from.
            EXPECT_TRUE (seen.insert ({ s.root, s.quality, s.numeral }).second) << s.display << " " << s.numeral;
            categories.insert (category);
        }
    }

    // Strong chords of the diatonic, secondary, tritone, polychord and modal tabs side by side.
    for (const auto* category : { "tonic", "secondary", "tritone_sub", "polychord", "dorian" })
        EXPECT_EQ (categories.count (category), 1u) << category;
}

TEST_F (SuggestionRows, TheCurrentChromaticMediantsAreNamedAfterTheChordBeforeTheInsertionPoint)
{
    startWith ({ shown ("C", "maj"), shown ("A", "min") });
    state.filter = SuggestionFilterId::chromatic;
    EXPECT_NE (findGroup (planSuggestionRows (state).groups, "Chromatic Mediants (Am)"), nullptr);

    // A chord without a stored symbol is named from its root and quality.
    state.chords.back().display = {};
    EXPECT_NE (findGroup (planSuggestionRows (state).groups, "Chromatic Mediants (Am)"), nullptr);

    // Called directly without a name for the current chord, the grouping uses a general title.
    const std::vector<ChordSuggestion> current { suggestionIn ("chromatic_mediant_current", "Eb") };
    EXPECT_EQ (titlesOf (groupSuggestionsForDisplay (current, KeyInfo ("C", "major"), {})),
               juce::StringArray ({ "Chromatic Mediants (Current)" }));
}

TEST (SuggestionGrouping, CategoriesOutsideTheDisplayOrderAreLeftOut)
{
    // The two tonic chords are split by a dominant to show that a group collects its chords from
    // the whole list and keeps their order: C, then A.
    const std::vector<ChordSuggestion> suggestions { suggestionIn ("mystery", "D"), suggestionIn ("tonic", "C"),
                                                     suggestionIn ("dominant", "G"), suggestionIn ("tonic", "A") };
    const auto groups = groupSuggestionsForDisplay (suggestions, KeyInfo ("C", "major"), "C");
    ASSERT_EQ (titlesOf (groups), juce::StringArray ({ "Tonic", "Dominant" }));
    EXPECT_EQ (symbolsOf (groups[0]), juce::StringArray ({ "C", "A" }));
}

TEST_F (SuggestionRows, APitchSetWithoutChordsSaysSoUnlessAChordToneFilterEmptiedTheList)
{
    startWith ({ shown ("C", "maj") });
    // Bit n of the mask is the note n semitones above the root, so bits 0, 1 and 2 give three
    // neighbouring semitones, too close for a triad.
    state.keyOverride = KeyInfo ("C", MusicTheory::makeCustomScaleId (0b111)); // C C# D

    auto plan = planSuggestionRows (state);
    EXPECT_TRUE (plan.neutralColours);
    ASSERT_EQ (plan.groups.size(), 1u);
    EXPECT_TRUE (plan.groups[0].isMessage);
    EXPECT_EQ (plan.groups[0].title, "This pitch set contains no triads or seventh chords.");

    state.keyOverride = KeyInfo ("C", MusicTheory::makeCustomScaleId (0b001010010101)); // C D E G A
    // This scale does hold triads, such as C E G and A C E, but none with F#. The list is empty
    // because of the filter, so the message about the pitch set would be untrue and no group is
    // made.
    state.chordToneFilter = { "F#" };
    plan = planSuggestionRows (state);
    EXPECT_TRUE (plan.neutralColours);
    EXPECT_TRUE (plan.groups.empty());
}

TEST_F (SuggestionRows, TheChordToneFilterKeepsOnlyChordsHoldingEveryChosenNote)
{
    startWith (cadenceInC());
    state.chordToneFilter = { "E" };
    const auto groups = planSuggestionRows (state).groups;

    juce::StringArray symbols;
    for (const auto& group : groups)
        symbols.addArray (symbolsOf (group));
    // C, Em and Am hold E as third, root and fifth, the two major sevenths as third and seventh.
    // Dm, F, G and G7 have no E.
    for (const auto* kept : { "C", "Em", "Am", "Cmaj7", "Fmaj7" })
        EXPECT_TRUE (symbols.contains (kept)) << kept;
    for (const auto* dropped : { "Dm", "F", "G", "G7" })
        EXPECT_FALSE (symbols.contains (dropped)) << dropped;

    state.chordToneFilter = { "E", "B" };
    juce::StringArray both;
    // The loop binds to a member of the temporary plan, which keeps the whole plan alive until the
    // loop ends.
    for (const auto& group : planSuggestionRows (state).groups)
        both.addArray (symbolsOf (group));
    // The notes are joined by and, not or: C and Am hold E but not B, so they passed the first
    // filter and fail this one.
    EXPECT_TRUE (both.contains ("Cmaj7") && both.contains ("Em"));
    EXPECT_FALSE (both.contains ("C") || both.contains ("Am"));
}

TEST (PivotRows, FollowTheEnginesGroupsAndSkipEmptyOnes)
{
    // All three suggestions carry the same category, so the titles below can only come from the
    // engine's groups.
    std::vector<SuggestionGroup> groups { { "Diatonic", { suggestionIn ("pivot", "Em"), suggestionIn ("pivot", "C") } },
                                          { "Modal", {} },
                                          { "Neapolitan", { suggestionIn ("pivot", "Ab") } } };
    const auto rows = planPivotRows (groups);
    ASSERT_EQ (titlesOf (rows), juce::StringArray ({ "Diatonic", "Neapolitan" }));
    EXPECT_EQ (symbolsOf (rows[0]), juce::StringArray ({ "Em", "C" }));
}

} // namespace
