/*
 * Translates the suggestion panel's enum ids to their texts and back. One array, built on first
 * use and indexed by filter value, holds all the filter texts: tabs fill its first seven slots and
 * strengths its last three, so tab and strength lookups are casts or offsets into it. Views have a
 * small table of their own. A search that matches nothing returns an empty optional, which only
 * suggestionTabOrDiatonic replaces with a default.
 */
#include "SuggestionFilterIds.h"

#include "core/theory/ScaleCatalogue.h"

#include <array>

namespace ostinel
{

namespace
{
    // Counts on distant being the last enumerator: its value 10 plus one gives 11 slots.
    constexpr int numFilters = static_cast<int> (SuggestionFilterId::distant) + 1;

    // Filter order. The tab texts are the scale catalogue's own strings, so that its
    // tab lists and switches share their storage (juce::String compares that first).
    const std::array<juce::String, (size_t) numFilters>& filterTexts()
    {
        static const auto texts = []
        {
            const auto& tabs = MusicTheory::getCatalogueTabIds();
            jassert (tabs.size() == (size_t) numSuggestionTabs);

            std::array<juce::String, (size_t) numFilters> made;
            // Bounded by both sizes, so a catalogue list of another length is neither read nor
            // written past its end.
            for (size_t i = 0; i < tabs.size() && i < (size_t) numSuggestionTabs; ++i)
                made[i] = tabs[i];
            made[(size_t) SuggestionFilterId::pivot]   = "pivot";
            made[(size_t) SuggestionFilterId::strong]  = "strong";
            made[(size_t) SuggestionFilterId::medium]  = "medium";
            made[(size_t) SuggestionFilterId::distant] = "distant";
            return made;
        }();
        return texts;
    }

    // Searches only the first count texts: with 7, "pivot" is not found; with 11, it is.
    std::optional<int> findText (const juce::String& text, int count)
    {
        const auto& texts = filterTexts();
        for (int i = 0; i < count; ++i)
            if (texts[(size_t) i] == text)
                return i;
        return std::nullopt;
    }
}

const juce::String& suggestionFilterText (SuggestionFilterId filter)
{
    return filterTexts()[(size_t) filter];
}

std::optional<SuggestionFilterId> findSuggestionFilter (const juce::String& text)
{
    if (const auto found = findText (text, numFilters))
        return static_cast<SuggestionFilterId> (*found);
    return std::nullopt;
}

const juce::String& suggestionTabText (SuggestionTabId tab)
{
    return suggestionFilterText (filterOfTab (tab));
}

std::optional<SuggestionTabId> findSuggestionTab (const juce::String& text)
{
    if (const auto found = findText (text, numSuggestionTabs))
        return static_cast<SuggestionTabId> (*found);
    return std::nullopt;
}

SuggestionTabId suggestionTabOrDiatonic (const juce::String& text)
{
    return findSuggestionTab (text).value_or (SuggestionTabId::diatonic);
}

const juce::String& suggestionStrengthText (SuggestionStrength strength)
{
    // Both enums list the strengths in the same order, so medium (1) becomes 8 + 1, slot 9.
    return suggestionFilterText (static_cast<SuggestionFilterId> ((int) SuggestionFilterId::strong + (int) strength));
}

std::optional<SuggestionTabId> tabOfFilter (SuggestionFilterId filter) noexcept
{
    if ((int) filter < numSuggestionTabs)
        return static_cast<SuggestionTabId> ((int) filter);
    return std::nullopt;
}

std::optional<SuggestionStrength> strengthOfFilter (SuggestionFilterId filter) noexcept
{
    // Works because the strengths are the last filters: distant gives 10 - 8 = 2, while pivot (7)
    // gives nothing.
    if (filter >= SuggestionFilterId::strong)
        return static_cast<SuggestionStrength> ((int) filter - (int) SuggestionFilterId::strong);
    return std::nullopt;
}

const juce::String& suggestionViewText (SuggestionView view)
{
    static const juce::String texts[] = { "type", "strength" };
    return texts[view == SuggestionView::strength ? 1 : 0];
}

std::optional<SuggestionView> findSuggestionView (const juce::String& text)
{
    for (const auto view : { SuggestionView::type, SuggestionView::strength })
        if (suggestionViewText (view) == text)
            return view;
    return std::nullopt;
}

} // namespace ostinel
