/*
 * Decides what the suggestions panel shows and where its parts go, without touching a component.
 * One half reads the app state into a plain description: which tabs are offered, the context line,
 * the view and the filter that really applies. The other half slices the panel's area step by
 * step, each slice shrinking what is left for the next, so the order of the cuts sets which part
 * gives way first. The two halves meet only through the caller, which measures the described texts
 * and passes their widths, the legend flag and the custom scale flag into the layout.
 */
#include "SuggestionPanelRules.h"

#include "core/theory/CustomScales.h"
#include "core/theory/TheorySymbols.h"
#include "core/theory/suggestions/SuggestionTabs.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    std::vector<TabSegmentSpec> buildCategoryTabSegments()
    {
        std::vector<TabSegmentSpec> segments;
        for (const auto& tab : MusicTheory::getSuggestionTabs())
            segments.push_back ({ tab.displayName, tab.id });
        segments.push_back ({ "Pivot", suggestionFilterText (SuggestionFilterId::pivot) });
        return segments;
    }

    // An id that is not among the entries changes nothing, so the list keeps the length and order
    // of the category segments.
    void setShown (std::vector<std::pair<juce::String, bool>>& shown, const juce::String& id, bool visible)
    {
        for (auto& entry : shown)
            if (entry.first == id)
                entry.second = visible;
    }

    //==============================================================================
    // Slices that never go negative, as juce::Rectangle's do.
    IntBox removeFromTop (IntBox& box, int amount)
    {
        // The clamp means an exhausted box yields empty slices: asking 36 of a box 20 high gives
        // 20 and leaves 0.
        amount = juce::jlimit (0, box.height, amount);
        const IntBox top { box.x, box.y, box.width, amount };
        box.y += amount;
        box.height -= amount;
        return top;
    }

    IntBox removeFromLeft (IntBox& box, int amount)
    {
        amount = juce::jlimit (0, box.width, amount);
        const IntBox left { box.x, box.y, amount, box.height };
        box.x += amount;
        box.width -= amount;
        return left;
    }

    IntBox removeFromRight (IntBox& box, int amount)
    {
        amount = juce::jlimit (0, box.width, amount);
        // The width shrinks first, so x + width is then the left edge of the piece cut off.
        box.width -= amount;
        return { box.x + box.width, box.y, amount, box.height };
    }

    // Takes the box by value, so the caller's box keeps its top.
    IntBox withTrimmedTop (IntBox box, int amount)
    {
        removeFromTop (box, amount);
        return box;
    }

    // Does not clamp: a box wider than its slice sticks out evenly on both sides, for example by
    // 28 each for 156 in a slice of 100.
    IntBox centredIn (const IntBox& slice, int width, int height)
    {
        return { slice.x + (slice.width - width) / 2, slice.y + (slice.height - height) / 2, width, height };
    }
}

//==============================================================================
const std::vector<TabSegmentSpec>& categoryTabSegments()
{
    static const auto segments = buildCategoryTabSegments();
    return segments;
}

const std::vector<TabSegmentSpec>& strengthTabSegments()
{
    static const std::vector<TabSegmentSpec> segments {
        { "Classic", suggestionStrengthText (SuggestionStrength::strong) },
        { "Color",   suggestionStrengthText (SuggestionStrength::medium) },
        { "Explore", suggestionStrengthText (SuggestionStrength::distant) },
    };
    return segments;
}

const std::vector<TabSegmentSpec>& sortTabSegments()
{
    static const std::vector<TabSegmentSpec> segments {
        { "Type",     "type" },
        { "Strength", "strength" },
    };
    return segments;
}

//==============================================================================
SuggestionPanelState describeSuggestionPanel (const AppState& state)
{
    using Filter = SuggestionFilterId;
    SuggestionPanelState result;

    // A local copy, since the state is read-only here; the fallbacks below change the copy and the
    // result reports it.
    auto filter = state.filter;

    const auto& chords = state.chords;
    const int count = (int) chords.size();
    const auto pos = state.suggestionPosition();
    // A position equal to the count lies after the last chord, so nothing is being replaced there
    // and the line names the last chord instead.
    const bool replacing = pos.has_value() && *pos < count;

    auto offered = state.offeredSuggestionTabs (true);
    result.keyChange = offered.keyChange;
    result.pivotGroups = std::move (offered.pivotGroups);

    for (const auto& segment : categoryTabSegments())
        result.categoryTabsShown.emplace_back (segment.id, true);

    // Without pivot groups the Pivot tab is hidden, and a filter still set to it falls back to
    // diatonic. This must come before the context line, which tests the filter for pivot.
    const bool hasPivots = ! result.pivotGroups.empty();
    setShown (result.categoryTabsShown, suggestionFilterText (Filter::pivot), hasPivots);
    if (! hasPivots && filter == Filter::pivot)
        filter = Filter::diatonic;

    // The context line.
    auto& line = result.context;
    if (filter == Filter::pivot && hasPivots && result.keyChange.has_value())
    {
        line.lead = result.keyChange->first.getDisplayName() + juce::String::fromUTF8 (" → ")
                  + result.keyChange->second.getDisplayName();
    }
    else if (replacing)
    {
        const auto& replaced = chords[(size_t) *pos];
        const auto replacedText = replaced.isRest() ? juce::String ("rest") : TheorySymbols::chordNameWithSigns (replaced.display);
        if (*pos == 0)
        {
            line.lead = "replacing ";
            line.tail = replacedText;
        }
        else
        {
            line.lead = "from ";
            // The chord before the replaced one exists because position 0 was handled above. With
            // chords C, F, G and position 2 the line reads "from F (replacing G)".
            line.chord = TheorySymbols::chordNameWithSigns (chords[(size_t) *pos - 1].display);
            line.tail = " (replacing " + replacedText + ")";
        }
    }
    else if (count == 0)
    {
        line.lead = "add a chord to get started";
    }
    else
    {
        line.lead = "from ";
        line.tail = TheorySymbols::chordNameWithSigns (chords.back().display);
    }

    result.chordTonesActive = ! state.chordToneFilter.isEmpty();

    for (const auto& [id, allowed] : offered.engineTabs)
    {
        // Hiding a tab and leaving its filter go together; otherwise the panel would have a
        // selected filter with no visible segment.
        setShown (result.categoryTabsShown, id, allowed);
        if (! allowed && findSuggestionFilter (id) == filter)
            filter = Filter::diatonic;
    }

    result.customScaleMode = state.isCustomScaleActive();
    // The stored choice and the view in effect are kept apart: a custom scale overrides the
    // strength view, yet selectedSort still reports the stored mode. Category tabs and legend
    // therefore show together, and the strength tabs show exactly when they do not.
    const bool strengthChosen = state.viewMode == SuggestionView::strength;
    result.strengthView = strengthChosen && ! result.customScaleMode;
    result.showCategoryTabs = ! result.strengthView;
    result.showStrengthTabs = result.strengthView;
    result.showSortTabs = ! result.customScaleMode;
    result.showLegend = ! strengthChosen || result.customScaleMode;
    result.filter = suggestionFilterText (filter);
    result.selectedStrength = result.filter;
    result.selectedCategory = result.customScaleMode ? suggestionFilterText (Filter::diatonic) : result.filter;
    result.selectedSort = suggestionViewText (state.viewMode);

    // Uses the filter after all the fallbacks, so the rows and the selected tab cannot disagree.
    result.showsPivotRows = filter == Filter::pivot && hasPivots;
    return result;
}

//==============================================================================
SuggestionPanelLayout layoutSuggestionPanel (const SuggestionPanelLayoutInput& input)
{
    SuggestionPanelLayout layout;

    struct Margins
    {
        int top, belowHeader, belowTabs, bottom;
    };

    constexpr int headerHeight = 36;
    constexpr int tabRowHeight = 32;
    constexpr Margins usual { 20, 12, 12, 4 };
    constexpr Margins tight { 6, 4, 4, 2 };
    constexpr Margins bare { 4, 0, 2, 0 };
    // These checks tie the margins to the public heights: 20 + 36 + 12 + 32 + 12 + 4 is 116, the
    // tight set adds up to 84, and the bare set, with no header row, to 38. Changing a margin
    // means changing the matching constant in the header too.
    static_assert (usual.top + headerHeight + usual.belowHeader + tabRowHeight + usual.belowTabs + usual.bottom
                   + suggestionListTwoLinesHeight == suggestionPanelRoomyHeight);
    static_assert (tight.top + headerHeight + tight.belowHeader + tabRowHeight + tight.belowTabs + tight.bottom
                   + suggestionListTwoLinesHeight == suggestionPanelLeastHeight);
    static_assert (bare.top + tabRowHeight + bare.belowTabs + bare.bottom + suggestionListTwoLinesHeight
                   == suggestionPanelBareHeight);

    const int height = std::max (0, input.height);
    const bool withHeader = height >= suggestionPanelLeastHeight;
    // With 146 for the list, the steps fall at 262 and 230: a height of 240 gets the tight margins
    // with a header, 229 the bare ones without it.
    const auto& margins = height >= suggestionPanelRoomyHeight ? usual : (withHeader ? tight : bare);

    IntBox area { 0, 0, std::max (0, input.width), height };
    removeFromLeft (area, 28);
    removeFromRight (area, 28);
    removeFromTop (area, margins.top);
    area.height = std::max (0, area.height - margins.bottom);

    if (withHeader)
    {
        auto header = removeFromTop (area, headerHeight);
        // The view switch is cut first and the title next, so in a narrow panel the context texts
        // and then the chord-tone button run out of room before them.
        layout.sortTabs = centredIn (removeFromRight (header, 156), 156, 30);
        removeFromRight (header, 12);

        layout.title = removeFromLeft (header, input.titleTextWidth + 14);

        // An empty text takes no width at all, so the following parts close up to the left.
        for (int i = 0; i < 3; ++i)
            layout.context[i] = input.contextTextWidths[i] > 0
                                  ? withTrimmedTop (removeFromLeft (header, input.contextTextWidths[i] + 6), 8)
                                  : IntBox {};

        removeFromLeft (header, 10);
        layout.chordTonesButton = centredIn (removeFromLeft (header, 112), 112, 22);
        removeFromTop (area, margins.belowHeader);
    }

    // The tabs keep their width where the panel has it, else narrow to leave the legend
    // its room, and take the whole row before the legend gives way.
    constexpr int legendWidth = 220;
    constexpr int legendRoom = legendWidth + 12;
    constexpr int narrowestTabsBesideLegend = 400;

    auto tabRow = removeFromTop (area, tabRowHeight);
    const int wantedTabs = input.customScaleMode ? 155 : 620;
    int tabsWidth = std::min (wantedTabs, tabRow.width);
    // A panel 800 wide has a row of 744; 744 - 232 leaves 512, at least 400, so the legend stays
    // and the tabs narrow to 512. At 600 the row is 544 and only 312 would remain, so the legend
    // goes and the tabs take all 544. With a custom scale the tabs want just 155, so a row of 387
    // is enough for both.
    const bool legendFits = input.showLegend && tabRow.width - legendRoom >= std::min (tabsWidth, narrowestTabsBesideLegend);
    if (legendFits)
        tabsWidth = std::min (tabsWidth, tabRow.width - legendRoom);

    layout.categoryTabs = { tabRow.x, tabRow.y, tabsWidth, tabRow.height };
    // Shares its origin with the category tabs, as the panel description shows one bar or the
    // other.
    layout.strengthTabs = { tabRow.x, tabRow.y, std::min (300, tabRow.width), tabRow.height };

    if (legendFits)
        layout.legend = removeFromRight (tabRow, legendWidth);

    removeFromTop (area, margins.belowTabs);
    // The list gets whatever height the cuts above have left, which can be 0 in a very low panel.
    layout.viewport = area;
    layout.listWidth = std::max (0, area.width - input.scrollBarThickness);
    return layout;
}

std::vector<LegendEntryBoxes> layoutLegend (const IntBox& legend, const std::vector<int>& textWidths)
{
    std::vector<LegendEntryBoxes> entries (textWidths.size());
    int x = legend.right();

    // Runs from the last entry to the first, because the right edge is the fixed one; the test
    // comes before the decrement, so index 0 is still handled and an empty list is skipped. With
    // the right edge at 220 and widths 40 and 50, the last dot lands at 157 and its text at 170,
    // the first dot at 92.
    for (size_t i = textWidths.size(); i-- > 0;)
    {
        const int w = textWidths[i];
        x -= w + 13;
        entries[i].dot = { x, legend.y + (legend.height - 8) / 2, 8, 8 };
        entries[i].text = { x + 13, legend.y, w + 2, legend.height };
        x -= 12;
    }
    return entries;
}

int suggestionListWidth (int viewportWidth, int scrollBarThickness) noexcept
{
    return viewportWidth < 1 ? 600 : std::max (0, viewportWidth - scrollBarThickness);
}

} // namespace ostinel
