#pragma once

#include "core/model/AppState.h"
#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"
#include "core/theory/pathways/PivotGroups.h"

#include <juce_core/juce_core.h>

#include <vector>

// How the suggestions panel groups its rows under titles: the engine's suggestions by
// category in a fixed order (the modal tab by the strength of its modes), or the pivot
// chords of a key change by their groups. Message thread only, like AppState.
namespace ostinel
{

// One category of the display order and its title.
struct SuggestionCategoryTitle
{
    juce::String categoryId;
    juce::String title;
};

// The 40 categories in the order the panel shows them: function labels of the diatonic
// chords, the other tabs' categories, then the seven modes.
const std::vector<SuggestionCategoryTitle>& suggestionCategoryOrder();

// One titled group of the list. A message group has no suggestions and its title is the
// message itself.
struct SuggestionDisplayGroup
{
    juce::String title;
    std::vector<ChordSuggestion> suggestions;
    bool isMessage = false;
};

struct SuggestionRowsPlan
{
    std::vector<SuggestionDisplayGroup> groups;
    bool neutralColours = false;     // custom scale: every score is the same, so no strength colours
};

// The normal rows: AppState::getFilteredSuggestions grouped for display.
SuggestionRowsPlan planSuggestionRows (const AppState& state);

// The grouping itself. Only the categories of the display order are shown. When every
// category is a mode, the modes are ordered by MusicTheory::rankSuggestionCategories for
// rankingKey; otherwise by the display order, where "chromatic_mediant_current" is titled
// after chordBefore ("Chromatic Mediants (Am)") when that is not empty.
std::vector<SuggestionDisplayGroup> groupSuggestionsForDisplay (const std::vector<ChordSuggestion>& suggestions,
                                                                const KeyInfo& rankingKey,
                                                                const juce::String& chordBefore);

// The pivot rows after a key change: the engine's groups in their order, empty ones left out.
std::vector<SuggestionDisplayGroup> planPivotRows (const std::vector<SuggestionGroup>& pivotGroups);

} // namespace ostinel
