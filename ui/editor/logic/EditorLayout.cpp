#include "EditorLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ostinel
{

namespace
{
    // juce::roundToInt for the engine, which sees no graphics module.
    int roundToInt (float value) noexcept
    {
        return (int) std::lround (value);
    }
}

int minProgressionHeight (bool patternBadgesShown, bool cardDiagramsShown, bool barBandShown) noexcept
{
    return EditorSizes::progressionFloor + EditorSizes::stripScrollBarRoom
         + (patternBadgesShown ? EditorSizes::patternBadgeRowHeight : 0)
         + (cardDiagramsShown ? EditorSizes::cardDiagramExtraHeight : 0)
         + (barBandShown ? EditorSizes::barBandHeight : 0);
}

int minPickerHeight (bool chordKeyboardShown) noexcept
{
    return chordKeyboardShown ? EditorSizes::pickerFloorWithKeyboard : EditorSizes::pickerFloor;
}

int scaledWindowLength (int logicalLength, float scale) noexcept
{
    return roundToInt ((float) logicalLength * scale);
}

LogicalSize logicalSizeFor (int width, int height, float scale) noexcept
{
    return { roundToInt ((float) width / scale), roundToInt ((float) height / scale) };
}

EditorLayoutState layoutAtHeight (const EditorLayoutState& layout, int newLogicalHeight,
                                  const PanelMinimums& minimums) noexcept
{
    auto shown = layout;
    shown.logicalHeight = newLogicalHeight;

    if (layout.logicalHeight <= 0 || newLogicalHeight == layout.logicalHeight)
        return shown;

    // Integer divisions truncate toward zero, so a shrink of 31 takes 10 from each.
    const int d = newLogicalHeight - layout.logicalHeight;

    if (! layout.suggestionsCollapsed && ! layout.pickerCollapsed)
    {
        shown.progressionHeight = std::max (minimums.progression, layout.progressionHeight + d / 3);
        shown.pickerHeight = std::max (minimums.picker, layout.pickerHeight + d / 3);
    }
    else if (layout.suggestionsCollapsed && ! layout.pickerCollapsed)
    {
        shown.progressionHeight = std::max (minimums.progression, layout.progressionHeight + d / 2);
        shown.pickerHeight = shown.pickerHeightSaved = std::max (minimums.picker, layout.pickerHeight + d / 2);
    }
    else if (! layout.suggestionsCollapsed && layout.pickerCollapsed)
    {
        shown.progressionHeight = std::max (minimums.progression, layout.progressionHeight + d / 2);
        shown.pickerHeight = shown.pickerHeightSaved = std::max (minimums.picker, layout.pickerHeightSaved + d / 2);
    }
    else
    {
        shown.progressionHeight = std::max (minimums.progression, layout.progressionHeight + d);
    }

    return shown;
}

namespace
{
    // The heights the column gives the progression view (g) and the picker (f, 0 while
    // collapsed) out of B, for wanted heights as the content's height shows them.
    struct ColumnHeights
    {
        int progression = 0;
        int picker = 0;
    };

    int columnHeightFor (const EditorLayoutState& layout, int height) noexcept
    {
        const int B = std::max (height, 0) - std::min (EditorSizes::toolbarHeight, std::max (height, 0));
        return layout.pickerCollapsed ? std::max (B - EditorSizes::collapsedPickerGap, 0) : B;
    }

    ColumnHeights columnHeights (const EditorLayoutState& shown, int B, const PanelMinimums& minimums) noexcept
    {
        const int minProg = minimums.progression;
        const int minPick = minimums.picker;
        const int splitterRoom = 2 * EditorSizes::splitterHeight;
        int g = 0;
        int f = 0;

        if (shown.suggestionsCollapsed)
        {
            f = shown.pickerCollapsed ? 0 : std::max (shown.pickerHeight, minPick);
            g = std::max (minProg, B - f - splitterRoom);
        }
        else if (shown.pickerCollapsed)
        {
            g = std::max (minProg, std::min (shown.progressionHeight, B - EditorSizes::minSuggestionsHeight - splitterRoom));
        }
        else
        {
            g = std::max (minProg, shown.progressionHeight);
            f = std::max (minPick, shown.pickerHeight);
            const int r = B - g - f - splitterRoom;

            if (r < EditorSizes::minSuggestionsHeight)
            {
                // The shortfall comes out of what each panel has above its minimum, in
                // proportion, rounded to the nearest pixel.
                const int D = EditorSizes::minSuggestionsHeight - r;
                const int eg = g - minProg;
                const int ef = f - minPick;
                const int E = eg + ef;

                if (E > 0)
                {
                    const int p = (int) (((long long) eg * D + E / 2) / E);
                    g = std::max (minProg, g - p);
                    f = std::max (minPick, f - (D - p));
                }
            }
        }

        return { g, f };
    }
}

EditorPanels placePanels (const EditorLayoutState& layout, int width, int height, int sidebarWidth,
                          const PanelMinimums& minimums) noexcept
{
    const int W = std::max (width, 0);
    const int H = std::max (height, 0);

    EditorPanels panels;

    const int t = std::min (EditorSizes::toolbarHeight, H);
    panels.toolbar = { 0, 0, W, t };

    const int s = std::clamp (sidebarWidth, 0, W);
    panels.sidebar = { 0, t, s, H - t };
    const int C = W - s;

    const int B = columnHeightFor (layout, H);
    const auto heights = columnHeights (layoutAtHeight (layout, H, minimums), B, minimums);

    // Top to bottom, each part clipped to the room left; the picker sits at the bottom.
    int rest = B;
    const int h1 = std::min (B, heights.progression);
    panels.progression = { s, t, C, h1 };
    rest -= h1;

    const int upper = std::min (EditorSizes::splitterHeight, rest);
    panels.upperSplitter = { s, t + h1, C, upper };
    rest -= upper;

    const int h3 = std::min (rest, heights.picker);
    panels.picker = { s, t + B - h3, C, h3 };
    rest -= h3;

    const int lower = std::min (EditorSizes::splitterHeight, rest);
    panels.lowerSplitter = { s, t + B - h3 - lower, C, lower };
    rest -= lower;

    panels.suggestions = { s, t + h1 + upper, C, rest };
    panels.toast = { 0, 0, W, H };
    return panels;
}

EditorPanels layOutEditor (EditorLayoutState& layout, int width, int height, int sidebarWidth,
                           const PanelMinimums& minimums) noexcept
{
    if (layout.logicalHeight <= 0)
        layout.logicalHeight = height;

    return placePanels (layout, width, height, sidebarWidth, minimums);
}

void settleLayoutAt (EditorLayoutState& layout, int logicalHeight, const PanelMinimums& minimums) noexcept
{
    layout = layoutAtHeight (layout, logicalHeight, minimums);
    const auto heights = columnHeights (layout, columnHeightFor (layout, logicalHeight), minimums);

    // A collapsed panel keeps its wanted height for when it comes back.
    if (! layout.suggestionsCollapsed)
        layout.progressionHeight = heights.progression;

    if (! layout.suggestionsCollapsed && ! layout.pickerCollapsed)
        layout.pickerHeight = heights.picker;
}

int storedProgressionHeight (const EditorLayoutState& layout) noexcept
{
    return std::max (layout.progressionHeight - layout.progressionExtraHeight, EditorSizes::progressionFloor);
}

//==============================================================================
void dragUpperSplitter (EditorLayoutState& layout, int deltaY, int logicalHeight, const PanelMinimums& minimums) noexcept
{
    settleLayoutAt (layout, logicalHeight, minimums);
    layout.progressionHeight += deltaY;
    settleLayoutAt (layout, logicalHeight, minimums);
}

void toggleSuggestionsPanel (EditorLayoutState& layout) noexcept
{
    layout.suggestionsCollapsed = ! layout.suggestionsCollapsed;
}

void dragLowerSplitter (EditorLayoutState& layout, int deltaY, int logicalHeight, const PanelMinimums& minimums) noexcept
{
    settleLayoutAt (layout, logicalHeight, minimums);

    if (layout.pickerCollapsed && deltaY < 0)
    {
        layout.pickerCollapsed = false;
        layout.pickerHeight = minimums.picker;
    }

    layout.pickerHeight -= deltaY;
    settleLayoutAt (layout, logicalHeight, minimums);
}

void togglePickerPanel (EditorLayoutState& layout) noexcept
{
    layout.pickerCollapsed = ! layout.pickerCollapsed;

    if (layout.pickerCollapsed)
        layout.pickerHeightSaved = layout.pickerHeight;
    else
        layout.pickerHeight = layout.pickerHeightSaved;
}

bool isOverSplitterGrip (int x, int width) noexcept
{
    return std::abs (x - width / 2) <= 14;
}

//==============================================================================
void showCardDiagramRows (EditorLayoutState& layout, int rows) noexcept
{
    layout.progressionExtraHeight = std::max (rows, 1) * EditorSizes::cardDiagramExtraHeight;
    layout.progressionHeight += layout.progressionExtraHeight;
}

void hideCardDiagramRows (EditorLayoutState& layout) noexcept
{
    layout.progressionHeight = storedProgressionHeight (layout);
    layout.progressionExtraHeight = 0;
}

void changeChordKeyboardHeight (EditorLayoutState& layout, bool keyboardShown) noexcept
{
    const int step = keyboardShown ? EditorSizes::chordKeyboardHeightStep : -EditorSizes::chordKeyboardHeightStep;
    const int floor = minPickerHeight (keyboardShown);
    layout.pickerHeight = std::max (floor, layout.pickerHeight + step);
    layout.pickerHeightSaved = std::max (floor, layout.pickerHeightSaved + step);
}

} // namespace ostinel
