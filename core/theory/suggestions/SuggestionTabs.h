#pragma once

#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"
#include "core/theory/ScaleCatalogue.h"
#include "SuggestionFilterIds.h"

#include <juce_core/juce_core.h>
#include <optional>
#include <vector>

namespace ostinel
{

// One suggestion tab as the panel lists it.
struct SuggestionTab
{
    juce::String id;
    juce::String displayName;
    int index = 0;

    SuggestionTabId tabId() const noexcept { return static_cast<SuggestionTabId> (index); }
};

// A suggestion category and the tab it is shown under.
struct SuggestionCategoryTab
{
    juce::String categoryId;
    juce::String tabId;
    SuggestionTabId tab = SuggestionTabId::diatonic;   // the same tab, for the engine's comparisons
};

namespace MusicTheory
{
    // The seven tabs, "diatonic" (0) to "polychord" (6).
    const std::vector<SuggestionTab>& getSuggestionTabs();

    // The 17 categories with their tabs. "diatonic" and "modal" own none: their
    // suggestions carry function labels and mode ids.
    const std::vector<SuggestionCategoryTab>& getCategoryTabTable();

    // The 17 category ids in table order.
    const std::vector<juce::String>& getSuggestionCategoryIds();

    // Every type id a suggestion or chord may carry; "hybrid" comes only from
    // the chord picker.
    const std::vector<juce::String>& getSuggestionTypeIds();

    // Tab of the first row with this category; empty when none.
    juce::String getTabForCategory (const juce::String& categoryId);

    // The id itself when it names a tab, otherwise "diatonic".
    juce::String normaliseTabId (const juce::String& tabId);

    // Index of the tab with this id; 0 when none.
    int getTabIndex (const juce::String& tabId);

    bool isSuggestionTab (const juce::String& id);

    // Keeps only the suggestions of the tab, when the key's scale offers the tab
    // (unknown tab ids read as "diatonic"), and returns true; otherwise leaves
    // the list alone and returns false.
    bool restrictToTab (std::vector<ChordSuggestion>& suggestions, const KeyInfo& key, const juce::String& tabId);

    // The categories present in the list, strongest first: weight 3 x strong +
    // medium, then overlap of a borrowed mode with the key's own mode, then
    // first appearance.
    juce::StringArray rankSuggestionCategories (const std::vector<ChordSuggestion>& suggestions, const KeyInfo& key);
}

// True for a suggestion that does not belong in the tab: its category maps to
// another tab (or none), or the scale has the category switched off.
struct isOutsideTab
{
    isOutsideTab (const juce::String& tabId, const ScaleInfo& scale);
    isOutsideTab (SuggestionTabId tab, const ScaleInfo& scale);

    bool operator() (const ChordSuggestion& suggestion) const;

    std::optional<SuggestionTabId> tab;   // empty for a text that names no tab
    bool namesATab = true;                // false for the empty text: uncategorised suggestions stay
    const ScaleInfo& scale;
};

// Stable: moves each kept suggestion forward over the removed ones and returns
// the end of the kept range.
std::vector<ChordSuggestion>::iterator partitionSuggestionsByTab (std::vector<ChordSuggestion>& suggestions,
                                                                  const isOutsideTab& outside);

// Removes the suggestions outside the tab, keeping the order of the rest.
// "diatonic" and "modal" keep everything.
void filterSuggestionsByTab (std::vector<ChordSuggestion>& suggestions, const ScaleInfo& scale, const juce::String& tabId);
void filterSuggestionsByTab (std::vector<ChordSuggestion>& suggestions, const ScaleInfo& scale, SuggestionTabId tab);

// Strength word of a score: above 0.75 "strong", above 0.5 "medium", else
// "distant" (0.75 itself is "medium", 0.5 itself "distant").
SuggestionStrength strengthOf (double score) noexcept;
juce::String strengthLabel (double score);

} // namespace ostinel
