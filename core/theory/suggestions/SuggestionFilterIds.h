#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ostinel
{

// The seven suggestion tabs in the panel's order; a tab's value is its index.
enum class SuggestionTabId { diatonic, secondary, modal, chromatic, tritone, deceptive, polychord };
constexpr int numSuggestionTabs = 7;

// A suggestion's strength class, from its score (strengthOf in SuggestionTabs.h).
enum class SuggestionStrength { strong, medium, distant };

// What the suggestions panel lists: a tab, the pivot rows after a key change, or in
// the strength view one strength class. The first seven are the tabs, in tab order.
enum class SuggestionFilterId { diatonic, secondary, modal, chromatic, tritone, deceptive, polychord,
                                pivot, strong, medium, distant };

// The texts these ids have in states, the settings, the library and the panel, and
// back. Comparison is exact, as it always was; a text that names none gives nothing.
const juce::String& suggestionFilterText (SuggestionFilterId filter);
std::optional<SuggestionFilterId> findSuggestionFilter (const juce::String& text);

const juce::String& suggestionTabText (SuggestionTabId tab);
std::optional<SuggestionTabId> findSuggestionTab (const juce::String& text);
SuggestionTabId suggestionTabOrDiatonic (const juce::String& text);

const juce::String& suggestionStrengthText (SuggestionStrength strength);

// How the panel groups suggestions: by tab ("type") or by strength ("strength").
enum class SuggestionView { type, strength };

const juce::String& suggestionViewText (SuggestionView view);
std::optional<SuggestionView> findSuggestionView (const juce::String& text);

// The filter a view starts with: its first tab.
constexpr SuggestionFilterId firstFilterOf (SuggestionView view) noexcept
{
    return view == SuggestionView::strength ? SuggestionFilterId::strong : SuggestionFilterId::diatonic;
}

constexpr SuggestionFilterId filterOfTab (SuggestionTabId tab) noexcept
{
    return static_cast<SuggestionFilterId> (static_cast<int> (tab));
}

std::optional<SuggestionTabId> tabOfFilter (SuggestionFilterId filter) noexcept;
std::optional<SuggestionStrength> strengthOfFilter (SuggestionFilterId filter) noexcept;

} // namespace ostinel
