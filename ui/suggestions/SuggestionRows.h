#pragma once

#include "SuggestionsComponent.h"

#include "core/theory/pathways/PivotGroups.h"

#include <functional>
#include <vector>

// Fill the panel's list with titled groups of rows, and lay it out. The grouping is
// planSuggestionRows' and planPivotRows' (ui/suggestions/logic/SuggestionGroups.h); the panel's
// two callbacks are copied into every row. Message thread only.
namespace ostinel
{

// The suggestions AppState offers for the current tab or strength class, grouped by
// category. In a custom scale the rows are neutral, and a pitch set with nothing to offer
// shows a message instead (unless a chord-tone filter emptied the list).
void buildSuggestionRows (SuggestionsComponent::List& list, AppState& state,
                          const std::function<void (const Chord&)>& onPreview,
                          const std::function<void (const ChordSuggestion&)>& onEdit);

// The pivot chords of a key change at the insertion point, in the engine's groups; a plain
// click on a row appends its chord to the progression.
void buildPivotRows (SuggestionsComponent::List& list, AppState& state, const std::vector<SuggestionGroup>& pivotGroups,
                     const std::function<void (const Chord&)>& onPreview,
                     const std::function<void (const ChordSuggestion&)>& onEdit);

} // namespace ostinel
