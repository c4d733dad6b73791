/*
 * Sorts suggestions into titled groups and decides their order. planSuggestionRows fetches the
 * filtered suggestions from AppState, handles the empty case itself and otherwise passes them to
 * groupSuggestionsForDisplay, which buckets them by category and then walks an ordered list of
 * categories to emit the groups. That list is the fixed table, or a ranking by key when only modes
 * are present. Pivot groups arrive already grouped and keep their order.
 */
#include "SuggestionGroups.h"

#include "core/theory/Chord.h"
#include "core/theory/TheorySymbols.h"
#include "core/theory/suggestions/SuggestionTabs.h"

#include <algorithm>
#include <map>

namespace ostinel
{

namespace
{
    // The same ids as the last seven rows of the category table; a suggestion set using nothing
    // else is ordered by rank instead of by that table.
    const juce::StringArray& modeIds()
    {
        static const juce::StringArray ids { "ionian", "dorian", "phrygian", "lydian", "mixolydian", "aeolian", "locrian" };
        return ids;
    }

    // The symbol the current chromatic mediants are named after: the last sounding chord
    // before the insertion point.
    juce::String chordBeforeInsertion (const AppState& state)
    {
        // Asks for the chromatic tab's context whichever tab is selected, as the title being
        // filled in belongs to that category.
        const auto context = state.buildSuggestionContext (SuggestionTabId::chromatic);
        if (context.chordsBefore.empty())
            return {};

        const auto& last = context.chordsBefore.back();
        // A chord without a display text gets a symbol built from its root and quality.
        return last.display.isNotEmpty() ? last.display : MusicTheory::buildChordSymbol (last.root, last.quality, {});
    }
}

// Row order is display order. A category id needs a row here to be shown at all, because groups
// are made only by looking up the ids of this table.
const std::vector<SuggestionCategoryTitle>& suggestionCategoryOrder()
{
    static const std::vector<SuggestionCategoryTitle> order {
        { "tonic",                     "Tonic" },
        { "subdominant",               "Subdominant" },
        { "modal subdominant",         "Modal Subdominant" },
        { "ostinel",                   "Ostinel" },
        { "characteristic",            "Characteristic" },
        { "supporting",                "Supporting" },
        { "tonic_bass",                "Over the Tonic" },
        { "custom_scale",              "Custom Pitch Set" },
        { "triads",                    "Triads" },
        { "tetrachords",               "Tetrachords" },
        { "characteristic_tonic",      "Characteristic Tonic" },
        { "petrushka",                 "Petrushka" },
        { "french_sixth",              "French 6th" },
        { "alpha",                     "Alpha" },
        { "dominant",                  "Dominant" },
        { "modal dominant",            "Modal Dominant" },
        { "secondary",                 "Secondary Dominants" },
        { "related_ii7",               "Related ii7" },
        { "tritone_sub",               "Tritone Substitution" },
        { "sub_related_ii7",           "Substitute Related ii7" },
        { "deceptive_resolution",      "Deceptive Resolution" },
        { "polychord",                 "Polychords" },
        { "neapolitan",                "Neapolitan" },
        { "augmented_sixth",           "Augmented 6th" },
        { "chromatic_mediant_current", "Chromatic Mediants (Current)" },
        { "chromatic_mediant",         "Chromatic Mediants (Tonic)" },
        { "chromatic_neighbor",        "Chromatic Neighbors" },
        { "diminished_ascending",      "Ascending Diminished" },
        { "diminished_descending",     "Descending Diminished" },
        { "diminished_embellishing",   "Embellishing Diminished" },
        { "planing",                   "Planing" },
        { "hybrid_v7",                 "Hybrid V7 Chords" },
        { "hybrid_iv",                 "Hybrid IV Chords" },
        { "ionian",                    "Ionian" },
        { "dorian",                    "Dorian" },
        { "phrygian",                  "Phrygian" },
        { "lydian",                    "Lydian" },
        { "mixolydian",                "Mixolydian" },
        { "aeolian",                   "Aeolian" },
        { "locrian",                   "Locrian" },
    };
    return order;
}

std::vector<SuggestionDisplayGroup> groupSuggestionsForDisplay (const std::vector<ChordSuggestion>& suggestions,
                                                                const KeyInfo& rankingKey,
                                                                const juce::String& chordBefore)
{
    // The map only collects; its alphabetical order is not used for display. With suggestions in
    // "dominant" and "tonic" the map holds dominant first, yet the table puts Tonic first. Within
    // a category the incoming order is kept.
    std::map<juce::String, std::vector<ChordSuggestion>> byCategory;
    for (const auto& suggestion : suggestions)
        byCategory[suggestion.category].push_back (suggestion);

    // One category outside the modes is enough to make this false: "dorian" with "tonic" uses the
    // fixed table, where the modes come last. For no suggestions it is true, and the result is
    // still no groups.
    const bool onlyModes = std::all_of (byCategory.begin(), byCategory.end(),
                                        [] (const auto& entry) { return modeIds().contains (entry.first); });

    std::vector<SuggestionCategoryTitle> order;
    if (onlyModes)
    {
        // The ranking gives only ids, so each is looked up in the table for its title; an id
        // without a row is dropped.
        for (const auto& modeId : MusicTheory::rankSuggestionCategories (suggestions, rankingKey))
            for (const auto& row : suggestionCategoryOrder())
                if (row.categoryId == modeId)
                    order.push_back (row);
    }
    else
    {
        // A copy, so the title changed below lasts for this call and the shared table keeps
        // "Current", which is also what shows when no chord comes before the insertion point.
        order = suggestionCategoryOrder();
        if (chordBefore.isNotEmpty())
            for (auto& row : order)
                if (row.categoryId == "chromatic_mediant_current")
                    row.title = "Chromatic Mediants (" + TheorySymbols::chordNameWithSigns (chordBefore) + ")";
    }

    std::vector<SuggestionDisplayGroup> groups;
    for (const auto& row : order)
    {
        // Categories without suggestions get no title. The vector is moved out of the map, so an
        // id must occur only once in order; a second row with it would find its suggestions gone.
        const auto found = byCategory.find (row.categoryId);
        if (found != byCategory.end())
            groups.push_back ({ row.title, std::move (found->second), false });
    }
    return groups;
}

SuggestionRowsPlan planSuggestionRows (const AppState& state)
{
    SuggestionRowsPlan plan;
    const auto suggestions = state.getFilteredSuggestions();
    // Set before the early return, so an empty plan carries the flag too.
    plan.neutralColours = state.isCustomScaleActive();

    // Only a custom scale without a chord-tone filter yields the message group; every other empty
    // case returns no groups and leaves the list blank.
    if (suggestions.empty())
    {
        // An empty list under a chord-tone filter is the filter's doing, not the pitch set's.
        if (plan.neutralColours && state.chordToneFilter.isEmpty())
            plan.groups.push_back ({ "This pitch set contains no triads or seventh chords.", {}, true });
        return plan;
    }

    // The effective key matters only for ranking modes, and the chord before the insertion point
    // only for the title of the current chromatic mediants.
    plan.groups = groupSuggestionsForDisplay (suggestions, state.getEffectiveKey(), chordBeforeInsertion (state));
    return plan;
}

std::vector<SuggestionDisplayGroup> planPivotRows (const std::vector<SuggestionGroup>& pivotGroups)
{
    std::vector<SuggestionDisplayGroup> groups;
    // Skipping empty groups avoids a title with no rows under it. The chords are copied, leaving
    // the caller's groups intact.
    for (const auto& group : pivotGroups)
        if (! group.chords.empty())
            groups.push_back ({ group.title, group.chords, false });
    return groups;
}

} // namespace ostinel
