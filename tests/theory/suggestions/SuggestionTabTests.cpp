/*
 * Tests the tab and category tables, which tabs a scale offers, the filters that cut a suggestion
 * list down to one tab, and the ranking of categories. Lookups and tables are checked against each
 * other and against the scale catalogue. The list tests build small suggestions with inCategory
 * and compare the resulting category ids as one string, so that membership and order are checked
 * together. Ranking goes by summed strength weights first, then by likeness to the key's mode,
 * then by first appearance.
 */
#include <core/theory/ScaleCatalogue.h>
#include <core/theory/suggestions/SuggestionTabs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace ostinel
{
namespace
{
    // Fills just the fields these tests look at. The default score of 0.6 counts as medium, so it
    // weighs 1 in the ranking; filter tests can leave it alone.
    ChordSuggestion inCategory (const juce::String& category, double score = 0.6, const juce::String& root = "C")
    {
        ChordSuggestion s;
        s.root = root;
        s.quality = "maj";
        s.category = category;
        s.score = score;
        return s;
    }

    // Joins the categories in list order. An empty category still adds its separator, so losing
    // one changes the string.
    juce::String categoriesOf (const std::vector<ChordSuggestion>& list)
    {
        juce::StringArray ids;
        for (const auto& s : list)
            ids.add (s.category);
        return ids.joinIntoString (" ");
    }

    bool contains (const std::vector<juce::String>& list, const juce::String& id)
    {
        return std::find (list.begin(), list.end(), id) != list.end();
    }

    std::vector<juce::String> tabIds()
    {
        std::vector<juce::String> ids;
        for (const auto& tab : MusicTheory::getSuggestionTabs())
            ids.push_back (tab.id);
        return ids;
    }
}

TEST (SuggestionTabs, SevenTabsIndexedInOrderWithTheCatalogueIds)
{
    const auto& tabs = MusicTheory::getSuggestionTabs();
    // Fatal on a mismatch, because the lines below read the front, the back and index 4 directly.
    ASSERT_EQ (tabs.size(), 7u);
    for (size_t i = 0; i < tabs.size(); ++i)
        EXPECT_EQ (tabs[i].index, (int) i) << tabs[i].id;

    // Compares whole vectors, so the tab table and the catalogue must agree in order as well as in
    // content.
    EXPECT_EQ (tabIds(), MusicTheory::getCatalogueTabIds());
    EXPECT_EQ (tabs.front().id, "diatonic");
    EXPECT_EQ (tabs[4].displayName, "Tritone Sub");
    EXPECT_EQ (tabs.back().displayName, "Polychords");
}

TEST (SuggestionTabs, TabLookupsAreExactAndFallBackToDiatonic)
{
    struct Case { const char* id; int index; const char* normalised; bool isTab; };
    const Case cases[] = {
        { "tritone",   4, "tritone",   true },
        { "polychord", 6, "polychord", true },
        { "diatonic",  0, "diatonic",  true },
        { "Diatonic",  0, "diatonic",  false },
        { "",          0, "diatonic",  false },
        { "strength",  0, "diatonic",  false },
        { "tritone_sub", 0, "diatonic", false },
    };

    for (const auto& c : cases)
    {
        // Index 0 is both the answer for "diatonic" and the fallback for unknown ids, so only
        // isSuggestionTab can tell "Diatonic" from the real id.
        EXPECT_EQ (MusicTheory::getTabIndex (c.id), c.index) << c.id;
        EXPECT_EQ (MusicTheory::normaliseTabId (c.id), c.normalised) << c.id;
        EXPECT_EQ (MusicTheory::isSuggestionTab (c.id), c.isTab) << c.id;
    }
}

TEST (SuggestionTabs, EveryCategoryBelongsToOneTabThatOwnsCategories)
{
    const auto& table = MusicTheory::getCategoryTabTable();
    ASSERT_EQ (table.size(), 17u);

    std::set<juce::String> seen;
    for (const auto& row : table)
    {
        // insert reports false for an id already in the set, so a category fails here even if its
        // two rows name different tabs.
        EXPECT_TRUE (seen.insert (row.categoryId).second) << "listed twice: " << row.categoryId;
        EXPECT_TRUE (MusicTheory::isSuggestionTab (row.tabId)) << row.categoryId;
        // A tab that owns no categories is open as soon as a scale lists it. A row for diatonic or
        // modal would tie that tab to a category switch.
        EXPECT_NE (row.tabId, "diatonic") << row.categoryId;
        EXPECT_NE (row.tabId, "modal") << row.categoryId;
    }

    // The registry is the table's categories in row order, the same list the catalogue switches by.
    std::vector<juce::String> rowOrder;
    for (const auto& row : table)
        rowOrder.push_back (row.categoryId);
    EXPECT_EQ (MusicTheory::getSuggestionCategoryIds(), rowOrder);
    EXPECT_EQ (MusicTheory::getSuggestionCategoryIds(), MusicTheory::getCatalogueCategoryIds());

    // Every tab but the two that carry function labels and mode ids owns at least one category.
    for (const auto& tab : MusicTheory::getSuggestionTabs())
    {
        const bool ownsOne = std::any_of (table.begin(), table.end(), [&] (const auto& row) { return row.tabId == tab.id; });
        EXPECT_EQ (ownsOne, tab.id != "diatonic" && tab.id != "modal") << tab.id;
    }
}

TEST (SuggestionTabs, TabOfACategory)
{
    struct Case { const char* category; const char* tab; };
    // The first two rows show that ids are matched whole: "related_ii7" is part of
    // "sub_related_ii7", yet they belong to different tabs. Function labels, mode ids and a wrong
    // capital give an empty tab id, not the diatonic fallback used for tab lookups.
    const Case cases[] = {
        { "sub_related_ii7", "tritone" },
        { "related_ii7", "secondary" },
        { "secondary", "secondary" },
        { "neapolitan", "chromatic" },
        { "hybrid_iv", "chromatic" },
        { "deceptive_resolution", "deceptive" },
        { "polychord", "polychord" },
        { "tonic", "" },
        { "dorian", "" },
        { "Neapolitan", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::getTabForCategory (c.category), c.tab) << c.category;
}

TEST (SuggestionTabs, TypeIdsAreDistinctAndIncludeTheChordPickersHybrid)
{
    const auto& types = MusicTheory::getSuggestionTypeIds();
    EXPECT_EQ (types.size(), 9u);
    // A set drops repeats, so equal sizes mean that no type id occurs twice.
    EXPECT_EQ (std::set<juce::String> (types.begin(), types.end()).size(), types.size());
    EXPECT_TRUE (contains (types, "hybrid"));
    EXPECT_TRUE (contains (types, "secondary_dominant"));
}

TEST (SuggestionTabs, EveryCatalogueScaleSpeaksTheTabAndCategoryVocabulary)
{
    const auto allTabs = tabIds();
    const auto& registry = MusicTheory::getSuggestionCategoryIds();

    for (const auto& scale : MusicTheory::getScaleCatalogue())
    {
        // Tabs are known and in tab-table order.
        int lastIndex = -1;
        for (const auto& tab : scale.tabs)
        {
            EXPECT_TRUE (MusicTheory::isSuggestionTab (tab)) << scale.id << ": " << tab;
            // Strictly greater, so a tab listed twice fails as well as one out of order. Starting
            // from -1 lets diatonic, with index 0, come first.
            EXPECT_GT (MusicTheory::getTabIndex (tab), lastIndex) << scale.id << ": " << tab;
            lastIndex = MusicTheory::getTabIndex (tab);
        }

        for (const auto& [category, on] : scale.categorySwitches)
            EXPECT_TRUE (contains (registry, category)) << scale.id << " switches an unknown category " << category;

        for (const auto& category : scale.enabledCategories)
            EXPECT_TRUE (contains (registry, category)) << scale.id << " enables an unknown category " << category;

        // A tab the scale does not list is never offered, whatever its switches say.
        for (const auto& tab : allTabs)
            if (! contains (scale.tabs, tab))
            {
                EXPECT_FALSE (scale.scaleAllowsTab (tab)) << scale.id << ": " << tab;
            }
    }
}

TEST (SuggestionTabs, WhichTabsAScaleOffers)
{
    // The refusals have different causes: a tab may be absent from the scale's list, listed with
    // its categories switched off, or not a tab id at all. Unlike getTabIndex, this query does not
    // turn an unknown id into diatonic, so "Diatonic" is refused even in major.
    struct Case { const char* scale; const char* tab; bool allowed; };
    const Case cases[] = {
        { "major", "polychord", true },
        { "major", "deceptive", true },
        { "major", "modal", true },
        { "melodic_minor", "polychord", false },  // listed, but its only category is off
        { "melodic_minor", "deceptive", false },
        { "melodic_minor", "tritone", true },
        { "harmonic_major", "tritone", false },
        { "harmonic_major", "secondary", true },
        { "whole_tone", "secondary", false },
        { "whole_tone", "chromatic", true },
        { "octatonic_hw", "modal", true },
        { "dorian", "secondary", true },
        { "dorian", "tritone", false },
        { "ionian", "diatonic", false },            // no tabs at all
        { "locrian", "diatonic", false },
        { "major", "strength", false },
        { "major", "Diatonic", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::getScaleInfo (c.scale).scaleAllowsTab (c.tab), c.allowed) << c.scale << " / " << c.tab;
}

TEST (SuggestionTabs, ATabNeedsAnEnabledCategoryOnlyWhenItOwnsCategories)
{
    // A scale made by hand keeps the rule apart from the catalogue's data. It lists two tabs that
    // own no categories and two that do.
    ScaleInfo scale;
    scale.tabs = { "diatonic", "modal", "chromatic", "polychord" };
    scale.categorySwitches = { { "polychord", false }, { "planing", false } };
    // The enabled categories are a separate list from the switches, so they are brought up to date
    // after each change and before scaleAllowsTab is asked.
    scale.updateEnabledCategories();

    EXPECT_TRUE (scale.scaleAllowsTab ("diatonic"));
    EXPECT_TRUE (scale.scaleAllowsTab ("modal"));
    EXPECT_FALSE (scale.scaleAllowsTab ("chromatic"));
    EXPECT_FALSE (scale.scaleAllowsTab ("polychord"));

    scale.categorySwitches = { { "polychord", false }, { "planing", true } };
    scale.updateEnabledCategories();
    // One enabled category is enough: planing opens the chromatic tab although no other chromatic
    // category is switched on. Polychord stays shut because its switch is still off.
    EXPECT_TRUE (scale.scaleAllowsTab ("chromatic"));
    EXPECT_FALSE (scale.scaleAllowsTab ("polychord"));

    // An enabled category does not open a tab the scale does not list.
    scale.categorySwitches = { { "secondary", true } };
    scale.updateEnabledCategories();
    EXPECT_FALSE (scale.scaleAllowsTab ("secondary"));
}

TEST (SuggestionTabs, ChromaticFilterKeepsOnlyEnabledChromaticCategoriesInOrder)
{
    // Chromatic entries alternate with others, so a filter that reorders the survivors is noticed.
    // The distinct roots show that whole suggestions are kept, not just their categories.
    const std::vector<ChordSuggestion> mixed {
        inCategory ("tonic"), inCategory ("neapolitan", 0.5, "Db"), inCategory ("secondary"),
        inCategory ("planing", 0.7, "D"), inCategory ("dominant"), inCategory ("augmented_sixth", 0.8, "Ab"),
    };

    // The filter edits the list in place, so each scale starts from its own copy.
    auto inMajor = mixed;
    filterSuggestionsByTab (inMajor, MusicTheory::getScaleInfo ("major"), "chromatic");
    EXPECT_EQ (categoriesOf (inMajor), "neapolitan planing augmented_sixth");
    EXPECT_EQ (inMajor[0].root, "Db");
    EXPECT_EQ (inMajor[2].root, "Ab");

    // Melodic minor switches the Neapolitan and augmented sixths off.
    auto inMelodicMinor = mixed;
    filterSuggestionsByTab (inMelodicMinor, MusicTheory::getScaleInfo ("melodic_minor"), "chromatic");
    EXPECT_EQ (categoriesOf (inMelodicMinor), "planing");
}

TEST (SuggestionTabs, DiatonicAndModalFiltersKeepEverything)
{
    const std::vector<ChordSuggestion> mixed { inCategory ("tonic"), inCategory ("dorian"), inCategory ("neapolitan"), inCategory ("") };

    for (const char* tab : { "diatonic", "modal" })
    {
        auto list = mixed;
        // Ionian lists no tabs, yet nothing is removed: this filter does not ask whether the scale
        // offers the tab. That decision belongs to restrictToTab, which refuses this very scale
        // and tab further down.
        filterSuggestionsByTab (list, MusicTheory::getScaleInfo ("ionian"), tab);
        EXPECT_EQ (categoriesOf (list), categoriesOf (mixed)) << tab;
    }
}

TEST (SuggestionTabs, OutsideTabPredicate)
{
    const auto& major = MusicTheory::getScaleInfo ("major");
    const auto& wholeTone = MusicTheory::getScaleInfo ("whole_tone");

    // True marks a suggestion that has to go. The extra parentheses keep the comma inside the
    // braces from splitting the macro's argument.
    EXPECT_FALSE ((isOutsideTab { "tritone", major } (inCategory ("sub_related_ii7"))));
    EXPECT_TRUE ((isOutsideTab { "tritone", major } (inCategory ("related_ii7"))));
    // A category missing from the table belongs to no tab, so it counts as outside instead of
    // being let through.
    EXPECT_TRUE ((isOutsideTab { "tritone", major } (inCategory ("unheard_of"))));
    EXPECT_TRUE ((isOutsideTab { "secondary", wholeTone } (inCategory ("secondary")))) << "whole tone switches it off";
}

TEST (SuggestionTabs, RestrictingToATabTheScaleOffers)
{
    std::vector<ChordSuggestion> list { inCategory ("tritone_sub"), inCategory ("tonic"), inCategory ("sub_related_ii7"), inCategory ("secondary") };

    // True reports that the restriction was applied. The list is changed in place, and the two
    // survivors keep their order.
    EXPECT_TRUE (MusicTheory::restrictToTab (list, KeyInfo ("D", "major"), "tritone"));
    EXPECT_EQ (categoriesOf (list), "tritone_sub sub_related_ii7");
}

TEST (SuggestionTabs, RestrictingToATabTheScaleLacksLeavesTheListAlone)
{
    const std::vector<ChordSuggestion> original { inCategory ("secondary"), inCategory ("tonic") };

    struct Case { const char* scale; const char* tab; };
    // False reports that no restriction was applied. For the first, second and last pairs a filter
    // would have dropped at least "tonic", so the unchanged list is proof. For ionian the diatonic
    // filter would keep everything anyway, and the return value alone carries the check.
    for (auto c : { Case { "whole_tone", "secondary" }, Case { "melodic_minor", "polychord" },
                    Case { "ionian", "diatonic" }, Case { "custom:101011010101", "chromatic" } })
    {
        auto list = original;
        EXPECT_FALSE (MusicTheory::restrictToTab (list, KeyInfo ("C", c.scale), c.tab)) << c.scale << " / " << c.tab;
        EXPECT_EQ (categoriesOf (list), categoriesOf (original)) << c.scale << " / " << c.tab;
    }
}

TEST (SuggestionTabs, AnUnknownTabIdIsRestrictedAsDiatonic)
{
    const std::vector<ChordSuggestion> original { inCategory ("secondary"), inCategory ("tonic") };

    auto list = original;
    // The unknown id has to become diatonic before the scale is asked, because scaleAllowsTab
    // refuses "strength" itself. A known tab that the scale lacks gets no such fallback and
    // returns false, as in the test above.
    EXPECT_TRUE (MusicTheory::restrictToTab (list, KeyInfo ("C", "major"), "strength"));
    EXPECT_EQ (categoriesOf (list), categoriesOf (original));

    // A custom scale offers the diatonic tab only, which keeps every suggestion.
    list = original;
    EXPECT_TRUE (MusicTheory::restrictToTab (list, KeyInfo ("C", "custom:101011010101"), "nonsense"));
    EXPECT_EQ (categoriesOf (list), categoriesOf (original));
}

TEST (SuggestionTabs, RankingOfAnEmptyListIsEmpty)
{
    EXPECT_TRUE (MusicTheory::rankSuggestionCategories ({}, KeyInfo()).isEmpty());
}

TEST (SuggestionTabs, CategoriesRankByThreeTimesStrongPlusMedium)
{
    // secondary: 0.9 strong + 0.6 medium = 4; tritone_sub: 0.8 strong = 3.
    const std::vector<ChordSuggestion> list { inCategory ("tritone_sub", 0.8), inCategory ("secondary", 0.9), inCategory ("secondary", 0.6) };
    // Weights are summed per category, so secondary appears once although two suggestions carry
    // it, and it overtakes tritone_sub, which comes first in the list.
    EXPECT_EQ (MusicTheory::rankSuggestionCategories (list, KeyInfo()).joinIntoString (" "), "secondary tritone_sub");
}

TEST (SuggestionTabs, RankingBoundsAreStrict)
{
    // 0.75 is medium (weight 1), so two mediums (weight 2) outrank it.
    const std::vector<ChordSuggestion> atStrongBound { inCategory ("a", 0.75), inCategory ("b", 0.6), inCategory ("b", 0.6) };
    // If 0.75 counted as strong, a would weigh 3 against 2 and lead.
    EXPECT_EQ (MusicTheory::rankSuggestionCategories (atStrongBound, KeyInfo()).joinIntoString (" "), "b a");

    // 0.5 is distant (weight 0), so a single medium outranks it.
    const std::vector<ChordSuggestion> atMediumBound { inCategory ("a", 0.5), inCategory ("b", 0.51) };
    // If 0.5 counted as medium, both would weigh 1 and first appearance would put a ahead.
    EXPECT_EQ (MusicTheory::rankSuggestionCategories (atMediumBound, KeyInfo()).joinIntoString (" "), "b a");

    // Equal weights and no mode overlap keep the order of first appearance (a and c weigh 1, b 3).
    const std::vector<ChordSuggestion> tied { inCategory ("a", 0.2), inCategory ("b", 0.9), inCategory ("a", 0.55), inCategory ("c", 0.7) };
    // The place of a is set by its first entry, although that score of 0.2 adds no weight; its
    // single point comes from the later 0.55.
    EXPECT_EQ (MusicTheory::rankSuggestionCategories (tied, KeyInfo()).joinIntoString (" "), "b a c");
}

TEST (SuggestionTabs, EqualWeightBorrowedModesRankByLikenessToTheKeysMode)
{
    // Likeness counts the notes two modes share above the same tonic. In semitones Ionian is 0 2 4
    // 5 7 9 11 and Dorian 0 2 3 5 7 9 10; they share 0, 2, 5, 7 and 9, which makes 5.
    struct Case { const char* scale; const char* expected; };
    const Case cases[] = {
        // Against Ionian: lydian shares 6 degrees, dorian 5, locrian 2; "secondary" is no mode (0).
        { "major", "lydian dorian locrian secondary" },
        // Against Aeolian: dorian 6, locrian 5, lydian 3.
        { "minor", "dorian locrian lydian secondary" },
        { "harmonic_minor", "dorian locrian lydian secondary" },
        { "custom:101011010101", "dorian locrian lydian secondary" },
        // A church mode measures against itself: Dorian 7, then Locrian and Lydian with 4 each, in list order.
        { "dorian", "dorian locrian lydian secondary" },
    };

    // Equal scores give each category a weight of 3, so likeness decides. The starting order
    // matches none of the expected results, so a ranking that left the list alone would fail in
    // every row.
    const std::vector<ChordSuggestion> list {
        inCategory ("secondary", 0.8), inCategory ("locrian", 0.8), inCategory ("lydian", 0.8), inCategory ("dorian", 0.8)
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::rankSuggestionCategories (list, KeyInfo ("C", c.scale)).joinIntoString (" "), c.expected) << c.scale;
}

TEST (SuggestionTabs, WeightOutranksModeLikeness)
{
    // Ionian shares all 7 degrees with the key's mode and locrian 2, but their weights are 1 and
    // 3. Adding likeness to weight would give 8 against 5 and the opposite order, so likeness may
    // only break ties.
    const std::vector<ChordSuggestion> list { inCategory ("ionian", 0.6), inCategory ("locrian", 0.8) };
    EXPECT_EQ (MusicTheory::rankSuggestionCategories (list, KeyInfo ("C", "major")).joinIntoString (" "), "locrian ionian");
}

TEST (SuggestionTabs, StrengthWordsHaveStrictBounds)
{
    // A score equal to a bound falls into the lower class: 0.75 is medium and 0.5 is distant. The
    // ranking tests above expect the same bounds for their weights, and the golden file prints
    // these words, so a moved bound can affect all three.
    struct Case { double score; const char* word; };
    const Case cases[] = {
        { 1.0, "strong" }, { 0.76, "strong" }, { 0.75, "medium" }, { 0.51, "medium" },
        { 0.5, "distant" }, { 0.0, "distant" },
    };
    for (auto c : cases)
        EXPECT_EQ (strengthLabel (c.score), c.word) << c.score;
}

} // namespace ostinel
