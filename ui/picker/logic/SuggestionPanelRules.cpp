/*
 * Works out what the suggestion panel shows and where, without touching any component.
 * describeSuggestionPanel reads the app state and settles the filter, the visible tabs, the
 * context line and the selected segments; a filter whose tab turns out hidden falls back to
 * diatonic on the way, so the fields derived from it are filled in last. layoutSuggestionPanel and
 * layoutLegend turn sizes and measured text widths into boxes by cutting slices off a shrinking
 * rectangle, which makes the order of the cuts part of the layout.
 */
#include "SuggestionPanelRules.h"

#include "core/model/ChordTree.h"
#include "core/theory/CustomScales.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"
#include "core/theory/suggestions/SuggestionTabs.h"
#include "core/theory/suggestions/TabApplicability.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    std::vector<TabSegmentSpec> buildCategoryTabSegments()
    {
        // The segments follow the order of the suggestion tabs. Pivot is not one of those tabs, so
        // it is appended by hand, and its visibility is decided separately from theirs.
        std::vector<TabSegmentSpec> segments;
        for (const auto& tab : MusicTheory::getSuggestionTabs())
            segments.push_back ({ tab.displayName, tab.id });
        segments.push_back ({ "Pivot", suggestionFilterText (SuggestionFilterId::pivot) });
        return segments;
    }

    // The three tabs that are offered only after the right kind of chord.
    struct ConditionalTabs
    {
        bool tritone = false;
        bool deceptive = false;
        bool polychord = false;
    };

    // When the next chord replaces chord pos, the tritone and polychord tabs look at the
    // chords up to and including it, the deceptive tab at the sounding chords before it.
    ConditionalTabs conditionalTabsReplacing (const AppState& state, int pos)
    {
        const auto& chords = state.chords;
        // Needs 0 <= pos < chords.size(), which the caller guarantees by calling this only when
        // replacing. With pos 2 the copy holds chords 0, 1 and 2.
        const std::vector<Chord> upToPosition (chords.begin(), chords.begin() + pos + 1);
        const auto keyAtPosition = state.getKeyAfterChord (pos);

        std::vector<Chord> soundingBefore;
        for (int i = 0; i < pos; ++i)
            if (! chords[(size_t) i].isRest())
                soundingBefore.push_back (chords[(size_t) i]);
        // At position 0 there is no earlier chord to take a key from, so the effective key stands
        // in.
        const auto keyBefore = pos <= 0 ? state.getEffectiveKey() : state.getKeyAfterChord (pos - 1);

        return { MusicTheory::offersTritoneSubstitutes (upToPosition, keyAtPosition),
                 MusicTheory::offersDeceptiveResolutions (soundingBefore, keyBefore),
                 MusicTheory::offersPolychords (upToPosition, keyAtPosition) };
    }

    ConditionalTabs conditionalTabsAfterLast (const AppState& state, const KeyInfo& endKey)
    {
        return { MusicTheory::offersTritoneSubstitutes (state.chords, endKey),
                 MusicTheory::offersDeceptiveResolutions (state.chords, endKey),
                 MusicTheory::offersPolychords (state.chords, endKey) };
    }

    bool conditionalTabAllows (const ConditionalTabs& tabs, SuggestionTabId tab)
    {
        // Only three tabs depend on the preceding chords; the default branch lets the others
        // through, and the scale test in describeSuggestionPanel can still hide them.
        switch (tab)
        {
            case SuggestionTabId::tritone:   return tabs.tritone;
            case SuggestionTabId::deceptive: return tabs.deceptive;
            case SuggestionTabId::polychord: return tabs.polychord;
            default:                         return true;
        }
    }

    void setShown (std::vector<std::pair<juce::String, bool>>& shown, const juce::String& id, bool visible)
    {
        // An id that is not in the list changes nothing.
        for (auto& entry : shown)
            if (entry.first == id)
                entry.second = visible;
    }

    //==============================================================================
    // Slices that never go negative, as juce::Rectangle's do.
    IntBox removeFromTop (IntBox& box, int amount)
    {
        // The clamp comes before any change: asking for 36 from a box 10 high returns a slice 10
        // high and leaves height 0, never a negative one.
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
        // The width shrinks first, so box.x + box.width is then the left edge of the slice.
        // Cutting 30 from x 28, width 100 leaves width 70 and returns a slice at x 98.
        box.width -= amount;
        return { box.x + box.width, box.y, amount, box.height };
    }

    IntBox withTrimmedTop (IntBox box, int amount)
    {
        // The box is a by-value copy, so the caller's rectangle keeps its size; the slice cut off
        // is dropped.
        removeFromTop (box, amount);
        return box;
    }

    IntBox centredIn (const IntBox& slice, int width, int height)
    {
        // Nothing is clamped here: if the slice is smaller than the requested size, the result
        // sticks out on both sides.
        return { slice.x + (slice.width - width) / 2, slice.y + (slice.height - height) / 2, width, height };
    }
}

//==============================================================================
const std::vector<TabSegmentSpec>& categoryTabSegments()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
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

    // Decided on the id; a stored text that names no filter is handed back as it is.
    auto filter = findSuggestionFilter (state.filter);

    const auto& chords = state.chords;
    const int count = (int) chords.size();

    // A negative position counts as the first chord, as it does for the suggestion context.
    std::optional<int> pos;
    if (state.insertPosition.has_value())
        pos = std::max (*state.insertPosition, 0);
    // A position at or past the end replaces nothing and is treated like appending in the context
    // line and the conditional tabs.
    const bool replacing = pos.has_value() && *pos < count;

    // The key change that starts right before the insertion point.
    int anchor = -1;
    // With 5 chords, position 2 anchors at chord 1 and no position anchors at chord 4. Position 0
    // has no chord before it, so the anchor stays -1 and no key change is looked up.
    if (pos.has_value() && *pos >= 1 && *pos < count)
        anchor = *pos - 1;
    else if (! pos.has_value() && count > 0)
        anchor = count - 1;

    if (anchor >= 0)
        if (const auto* change = state.findKeyChange (chordIdText (chords[(size_t) anchor])))
        {
            const auto fromKey = state.getKeyAfterChord (anchor - 1);
            result.keyChange = std::make_pair (fromKey, change->key);
            result.pivotGroups = MusicTheory::getPivotChordGroups (fromKey, change->key);
        }

    // Each tab starts visible; the pivot test and the loop over the suggestion tabs below then
    // overwrite the flags by id.
    for (const auto& segment : categoryTabSegments())
        result.categoryTabsShown.emplace_back (segment.id, true);

    const bool hasPivots = ! result.pivotGroups.empty();
    setShown (result.categoryTabsShown, suggestionFilterText (Filter::pivot), hasPivots);
    // The pivot tab is about to disappear, so it must not stay selected. This runs before the
    // context line is written, which depends on the filter.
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
        // The first chord has no predecessor to name, so the line reads "replacing G"; later
        // positions read like "from C (replacing G)".
        if (*pos == 0)
        {
            line.lead = "replacing ";
            line.tail = replacedText;
        }
        else
        {
            line.lead = "from ";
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

    const auto endKey = count == 0 ? state.getEffectiveKey() : state.getKeyAfterChord (count - 1);
    const auto conditional = replacing ? conditionalTabsReplacing (state, *pos) : conditionalTabsAfterLast (state, endKey);

    for (const auto& tab : MusicTheory::getSuggestionTabs())
    {
        // The context is built anew for each tab because it takes the tab id, and the scale test
        // uses the mode of that context's key.
        const auto context = state.buildSuggestionContext (tab.tabId());
        const bool allowed = MusicTheory::getScaleInfo (context.key.mode).scaleAllowsTab (tab.id)
                          && conditionalTabAllows (conditional, tab.tabId());
        setShown (result.categoryTabsShown, tab.id, allowed);
        // Hiding the selected tab moves the selection to diatonic, so the texts derived from the
        // filter below never name a suggestion tab that was just hidden.
        if (! allowed && filter == filterOfTab (tab.tabId()))
            filter = Filter::diatonic;
    }

    result.customScaleMode = state.isCustomScaleActive();
    // A custom scale overrides the strength view: even with viewMode "strength" the category tabs
    // and the legend show, while the strength and sort tabs do not.
    result.strengthView = state.viewMode == "strength" && ! result.customScaleMode;
    result.showCategoryTabs = ! result.strengthView;
    result.showStrengthTabs = result.strengthView;
    result.showSortTabs = ! result.customScaleMode;
    result.showLegend = state.viewMode != "strength" || result.customScaleMode;
    result.filter = filter.has_value() ? suggestionFilterText (*filter) : state.filter;
    result.selectedStrength = result.filter;
    // In a custom scale the category selection is pinned to diatonic, although result.filter keeps
    // its own value.
    result.selectedCategory = result.customScaleMode ? suggestionFilterText (Filter::diatonic) : result.filter;
    result.selectedSort = state.viewMode;

    result.showsPivotRows = filter == Filter::pivot && hasPivots;
    return result;
}

//==============================================================================
SuggestionPanelLayout layoutSuggestionPanel (const SuggestionPanelLayoutInput& input)
{
    SuggestionPanelLayout layout;

    // Worked example for 800 x 600: the margins leave x 28, y 20, width 744, height 576. Header
    // (36), gap (12), tab row (32) and gap (12) then leave a viewport at y 112 with height 484.
    IntBox area { 0, 0, std::max (0, input.width), std::max (0, input.height) };
    removeFromLeft (area, 28);
    removeFromRight (area, 28);
    removeFromTop (area, 20);
    area.height = std::max (0, area.height - 4);

    auto header = removeFromTop (area, 36);
    // The sort tabs are cut from the right first, so the title, context and button share what is
    // left and shrink to nothing in a narrow panel.
    layout.sortTabs = centredIn (removeFromRight (header, 156), 156, 30);
    removeFromRight (header, 12);

    layout.title = removeFromLeft (header, input.titleTextWidth + 14);

    // A text of width 0 gets an empty box and takes no header space. The others get 6 extra pixels
    // and start 8 lower than the header.
    for (int i = 0; i < 3; ++i)
        layout.context[i] = input.contextTextWidths[i] > 0
                              ? withTrimmedTop (removeFromLeft (header, input.contextTextWidths[i] + 6), 8)
                              : IntBox {};

    removeFromLeft (header, 10);
    layout.chordTonesButton = centredIn (removeFromLeft (header, 112), 112, 22);

    removeFromTop (area, 12);
    auto tabRow = removeFromTop (area, 32);
    // The fixed y 68 is top margin 20 + header 36 + gap 12, the top of tabRow when the panel is
    // tall enough. Changing one of those heights means changing it here too.
    layout.categoryTabs = { 28, 68, input.customScaleMode ? 155 : 620, 32 };
    layout.strengthTabs = { 28, 68, 300, 32 };

    if (input.showLegend)
        layout.legend = removeFromRight (tabRow, std::min (220, area.width));

    removeFromTop (area, 12);
    layout.viewport = area;
    layout.listWidth = std::max (0, area.width - input.scrollBarThickness);
    return layout;
}

std::vector<LegendEntryBoxes> layoutLegend (const IntBox& legend, const std::vector<int>& textWidths)
{
    std::vector<LegendEntryBoxes> entries (textWidths.size());
    int x = legend.right();

    // Filled from right to left so that the last entry ends at the legend's right edge. With right
    // edge 700 and widths {40, 50}, the last dot lands at 637 and its text at 650; after the gap
    // of 12 the first dot lands at 572. The i-- > 0 form stops before the unsigned index wraps and
    // skips an empty list.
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
    // A viewport without any width gives a list 600 wide instead of an empty one.
    return viewportWidth < 1 ? 600 : std::max (0, viewportWidth - scrollBarThickness);
}

} // namespace ostinel
