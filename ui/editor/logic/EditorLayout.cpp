/*
 * Divides the editor into toolbar, sidebar and a column with the progression on top, the
 * suggestions in the middle and the picker at the bottom. The state keeps wanted heights for the
 * outer two, together with the content height they belong to; the suggestions get what is left.
 * layoutAtHeight carries the wanted heights to another content height, columnHeights fits them to
 * the minimums, and placePanels makes rectangles of the result. Drags start from the heights shown
 * and are written back either as a share of the room at the layout's own height or by settling the
 * layout at the current one.
 */
#include "EditorLayout.h"

#include "ui/suggestions/logic/SuggestionPanelRules.h"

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

// The scroll bar's room counts in every case, while each optional row adds its height only when
// shown.
int minProgressionHeight (bool patternBadgesShown, bool cardDiagramsShown, bool barBandShown) noexcept
{
    return EditorSizes::progressionFloor + EditorSizes::stripScrollBarRoom
         + (patternBadgesShown ? EditorSizes::patternBadgeRowHeight : 0)
         + (cardDiagramsShown ? EditorSizes::cardDiagramExtraHeight : 0)
         + (barBandShown ? EditorSizes::barBandHeight : 0);
}

int minPickerHeight (bool chordKeyboardShown) noexcept
{
    return ChordPickerLayout::fullHeight (chordKeyboardShown);
}

PanelMinimums panelMinimumsFor (int progressionMinimum, bool chordKeyboardShown) noexcept
{
    // Filled by position, so the order must match the fields of PanelMinimums: full, tight,
    // compact, header only.
    return { progressionMinimum, minPickerHeight (chordKeyboardShown), ChordPickerLayout::tightHeight (chordKeyboardShown),
             ChordPickerLayout::compactHeight (chordKeyboardShown), ChordPickerLayout::headerOnlyHeight };
}

int scaledWindowLength (int logicalLength, float scale) noexcept
{
    // Halves round away from zero: 333 at scale 1.5 is 499.5 and becomes 500, which logicalSizeFor
    // turns back into 333.
    return roundToInt ((float) logicalLength * scale);
}

// Expects a scale above 0, since both sides are divided by it.
LogicalSize logicalSizeFor (int width, int height, float scale) noexcept
{
    return { roundToInt ((float) width / scale), roundToInt ((float) height / scale) };
}

namespace
{
    constexpr int splitterRoom = 2 * EditorSizes::splitterHeight;

    // value x numerator / denominator, rounded to the nearest pixel; value >= 0, denominator > 0.
    int roundedRatio (int value, int numerator, int denominator) noexcept
    {
        // The product is taken in 64 bits so that it cannot overflow an int. 7 * 2 / 3 gives (14 +
        // 1) / 3 = 5, where plain division would give 4.
        return (int) (((long long) value * numerator + denominator / 2) / denominator);
    }

    // From the fullest to none. Only the full form follows the user's wanted height; the others
    // have fixed heights from the minimums.
    enum class PickerForm
    {
        full,
        tight,
        compact,
        headerOnly,
        hidden
    };

    // The column below the toolbar.
    int columnBelowToolbar (int height) noexcept
    {
        const int H = std::max (height, 0);
        // The toolbar takes at most the whole height, so the result is not negative even for a
        // tiny or negative height.
        return H - std::min (EditorSizes::toolbarHeight, H);
    }

    // A collapsed picker's empty strip, given up where the suggestions would lose their
    // bare height beside the progression's minimum.
    int collapsedStrip (int B, const PanelMinimums& minimums) noexcept
    {
        // The strip shrinks pixel by pixel as the column gets shorter, instead of vanishing at one
        // height.
        return std::clamp (B - splitterRoom - minimums.progression - suggestionPanelBareHeight, 0,
                           EditorSizes::collapsedPickerGap);
    }

    // The fullest form of an expanded picker that leaves the suggestions their least height
    // beside the progression's minimum.
    PickerForm pickerFormFor (int B, const PanelMinimums& minimums) noexcept
    {
        // The suggestions' least height decides the form, while their roomy height limits how far
        // panels may stretch. The tests run from the tallest form down and so rely on the minimums
        // descending in that order; a negative room ends at hidden.
        const int room = B - splitterRoom - minimums.progression - suggestionPanelLeastHeight;
        if (room >= minimums.picker)
            return PickerForm::full;
        if (room >= minimums.pickerTight)
            return PickerForm::tight;
        if (room >= minimums.pickerCompact)
            return PickerForm::compact;
        if (room >= minimums.pickerHeaderOnly)
            return PickerForm::headerOnly;
        return PickerForm::hidden;
    }

    int pickerFormHeight (PickerForm form, const PanelMinimums& minimums) noexcept
    {
        switch (form)
        {
            case PickerForm::full:       return minimums.picker;
            case PickerForm::tight:      return minimums.pickerTight;
            case PickerForm::compact:    return minimums.pickerCompact;
            case PickerForm::headerOnly: return minimums.pickerHeaderOnly;
            case PickerForm::hidden:     break;
        }
        return 0;
    }

    // The heights the column gives the progression view and the picker (0 while collapsed
    // or out of sight), for wanted heights as the content's height shows them.
    struct ColumnHeights
    {
        int column = 0;         // below the toolbar, without a collapsed picker's strip
        int progression = 0;
        int picker = 0;
        int suggestions = 0;
        int lowerSplitter = EditorSizes::splitterHeight;
        // Stays full while either panel is collapsed, because no form is chosen then, so readers
        // must look at the collapse flags too.
        PickerForm form = PickerForm::full;
    };

    // Reads the state without changing it. The progression is not cut below its minimum even when
    // the column is too short, so the heights can add up to more than the column; placePanels
    // clips them.
    ColumnHeights columnHeights (const EditorLayoutState& shown, int height, const PanelMinimums& minimums) noexcept
    {
        const int minProg = minimums.progression;
        const int minPick = minimums.picker;
        const int B0 = columnBelowToolbar (height);
        ColumnHeights c;

        if (shown.suggestionsCollapsed)
        {
            // With the suggestions collapsed the picker keeps its wanted height, at least its
            // minimum, and the progression takes the rest. A collapsed picker's strip is set aside
            // in full here.
            c.column = shown.pickerCollapsed ? std::max (B0 - EditorSizes::collapsedPickerGap, 0) : B0;
            c.picker = shown.pickerCollapsed ? 0 : std::max (shown.pickerHeight, minPick);
            c.progression = std::max (minProg, c.column - c.picker - splitterRoom);
            return c;
        }

        if (shown.pickerCollapsed)
        {
            c.column = B0 - collapsedStrip (B0, minimums);
            // The wanted height is capped to leave the suggestions their roomy height, but the
            // outer max lets the progression's minimum win where both do not fit.
            c.progression = std::max (minProg, std::min (shown.progressionHeight,
                                                         c.column - suggestionPanelRoomyHeight - splitterRoom));
        }
        else
        {
            c.column = B0;
            c.form = pickerFormFor (B0, minimums);

            if (c.form == PickerForm::full)
            {
                int g = std::max (minProg, shown.progressionHeight);
                int f = std::max (minPick, shown.pickerHeight);
                // What the wanted heights would leave for the suggestions; it can be negative.
                const int r = B0 - g - f - splitterRoom;

                if (r < suggestionPanelRoomyHeight)
                {
                    // The shortfall comes out of what each panel has above its minimum, in
                    // proportion, rounded to the nearest pixel.
                    const int D = suggestionPanelRoomyHeight - r;
                    const int eg = g - minProg;
                    const int ef = f - minPick;
                    const int E = eg + ef;

                    // With no excess both panels are already at their minimums, and dividing by E
                    // would be a division by zero.
                    if (E > 0)
                    {
                        // With excesses of 100 and 50 and a shortfall of 60, p is (6000 + 75) /
                        // 150 = 40 and the picker gives the other 20. Taking D - p rather than
                        // rounding twice makes the cuts add up to D. If D exceeds E, both panels
                        // stop at their minimums and the suggestions get less than their roomy
                        // height.
                        const int p = (int) (((long long) eg * D + E / 2) / E);
                        g = std::max (minProg, g - p);
                        f = std::max (minPick, f - (D - p));
                    }
                }

                c.progression = g;
                c.picker = f;
            }
            else
            {
                c.picker = pickerFormHeight (c.form, minimums);
                // A hidden picker loses its splitter as well, and the suggestions may use that
                // room.
                c.lowerSplitter = c.form == PickerForm::hidden ? 0 : EditorSizes::splitterHeight;
                c.progression = std::max (minProg, std::min (shown.progressionHeight,
                                                             B0 - c.picker - EditorSizes::splitterHeight - c.lowerSplitter
                                                                 - suggestionPanelRoomyHeight));
            }
        }

        c.suggestions = std::max (0, c.column - c.progression - c.picker - EditorSizes::splitterHeight - c.lowerSplitter);
        return c;
    }

    // The room the outer panels share above the least heights, with the suggestions shown:
    // the column without the splitters, the progression's minimum, the picker's form (none
    // while collapsed) and the suggestions' roomy height.
    int flexibleRoom (const EditorLayoutState& layout, int height, const PanelMinimums& minimums) noexcept
    {
        const auto c = columnHeights (layout, height, minimums);
        // A full picker sets aside only its minimum, since the rest of it can flex. A smaller form
        // is fixed, so its whole height is set aside.
        const int pickerBase = layout.pickerCollapsed ? 0 : (c.form == PickerForm::full ? minimums.picker : c.picker);
        // Can be zero or negative in a short column; callers check for that before dividing by it.
        return c.column - EditorSizes::splitterHeight - c.lowerSplitter - minimums.progression - pickerBase
             - suggestionPanelRoomyHeight;
    }

    // An excess above a minimum at the height the layout belongs to, as a shorter content
    // shows it: the same share of a smaller room.
    int excessAt (int excess, int roomThere, int roomHere) noexcept
    {
        if (roomThere <= 0 || roomHere <= 0)
            return 0;
        // An excess of 90 in a room of 300 becomes 30 in a room of 100. The min caps the ratio at
        // 1, so the excess does not grow if the room here is larger.
        return roundedRatio (excess, std::min (roomHere, roomThere), roomThere);
    }
}

// Works on a copy, so shrinking a window and enlarging it again brings back the wanted heights, as
// long as nothing settles the layout in between. Shrinking with the suggestions shown scales the
// excesses; the other cases add a part of the height difference.
EditorLayoutState layoutAtHeight (const EditorLayoutState& layout, int newLogicalHeight,
                                  const PanelMinimums& minimums) noexcept
{
    auto shown = layout;
    shown.logicalHeight = newLogicalHeight;

    // A layout without a height yet has nothing to be scaled from, so its wanted heights are taken
    // as they are.
    if (layout.logicalHeight <= 0 || newLogicalHeight == layout.logicalHeight)
        return shown;

    // Integer divisions truncate toward zero.
    const int d = newLogicalHeight - layout.logicalHeight;

    if (! layout.suggestionsCollapsed && d < 0)
    {
        // Each outer panel keeps its share of the room above the least heights.
        const auto there = columnHeights (layout, layout.logicalHeight, minimums);
        // Both rooms come from the same layout, so the ratio reflects only the change in height
        // and in the picker's form.
        const int roomThere = flexibleRoom (layout, layout.logicalHeight, minimums);
        const int roomHere = flexibleRoom (layout, newLogicalHeight, minimums);

        // Starts from the height shown at the layout's own height, not the wanted one, so a wish
        // that did not fit there is not scaled. With a minimum of 200, a height of 290 and rooms
        // of 300 and 100, this gives 230.
        shown.progressionHeight = minimums.progression + excessAt (there.progression - minimums.progression, roomThere, roomHere);

        if (! layout.pickerCollapsed)
        {
            // A picker already in a smaller form there has no excess to scale and falls back to
            // its minimum.
            const int pickerExcess = there.form == PickerForm::full ? there.picker - minimums.picker : 0;
            shown.pickerHeight = minimums.picker + excessAt (pickerExcess, roomThere, roomHere);
        }
        else
        {
            // Nothing is shown to take a share of, so the saved height moves by half the
            // difference, as when growing.
            shown.pickerHeight = shown.pickerHeightSaved = std::max (minimums.picker, layout.pickerHeightSaved + d / 2);
        }

        return shown;
    }

    if (! layout.suggestionsCollapsed && ! layout.pickerCollapsed)
    {
        // Only growth gets here. For 90 more pixels the progression and the picker want 30 more
        // each, and the last 30 reach the suggestions as the remainder.
        shown.progressionHeight = std::max (minimums.progression, layout.progressionHeight + d / 3);
        shown.pickerHeight = std::max (minimums.picker, layout.pickerHeight + d / 3);
    }
    else if (layout.suggestionsCollapsed && ! layout.pickerCollapsed)
    {
        // With the suggestions collapsed this serves growing and shrinking alike.
        // dragLowerSplitter subtracts the same half before storing, so the two must change
        // together.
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
        // Only the progression is open, so it gets the whole difference.
        shown.progressionHeight = std::max (minimums.progression, layout.progressionHeight + d);
    }

    return shown;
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

    // The layout is first carried to this height, then fitted; columnHeights expects wanted
    // heights that already belong to the height it is given.
    const auto heights = columnHeights (layoutAtHeight (layout, H, minimums), H, minimums);
    const int B = heights.column;

    // Top to bottom, each part clipped to the room left; the picker sits at the bottom.
    int rest = B;
    // Room is handed out in the order progression, upper splitter, picker, lower splitter,
    // suggestions, so in a column that is too short the suggestions run out first.
    const int h1 = std::min (B, heights.progression);
    panels.progression = { s, t, C, h1 };
    rest -= h1;

    const int upper = std::min (EditorSizes::splitterHeight, rest);
    panels.upperSplitter = { s, t + h1, C, upper };
    rest -= upper;

    const int h3 = std::min (rest, heights.picker);
    // Measured up from the column's end, which leaves a collapsed picker's strip empty below it.
    panels.picker = { s, t + B - h3, C, h3 };
    rest -= h3;

    const int lower = std::min (heights.lowerSplitter, rest);
    panels.lowerSplitter = { s, t + B - h3 - lower, C, lower };
    rest -= lower;

    panels.suggestions = { s, t + h1 + upper, C, rest };
    panels.toast = { 0, 0, W, H };
    return panels;
}

EditorPanels layOutEditor (EditorLayoutState& layout, int width, int height, int sidebarWidth,
                           const PanelMinimums& minimums) noexcept
{
    // The first layout adopts the current height as the one its wanted heights belong to. Later
    // calls leave the state alone, so resizing does not wear the wanted heights down.
    if (layout.logicalHeight <= 0)
        layout.logicalHeight = height;

    return placePanels (layout, width, height, sidebarWidth, minimums);
}

void settleLayoutAt (EditorLayoutState& layout, int logicalHeight, const PanelMinimums& minimums) noexcept
{
    // Makes the heights shown at logicalHeight the wanted ones and moves the layout to that
    // height, after which layoutAtHeight returns it unchanged for the same height.
    layout = layoutAtHeight (layout, logicalHeight, minimums);
    const auto heights = columnHeights (layout, logicalHeight, minimums);

    // A collapsed panel keeps its wanted height for when it comes back, and a picker shown
    // in a smaller form keeps its own.
    if (! layout.suggestionsCollapsed)
        layout.progressionHeight = heights.progression;

    if (! layout.suggestionsCollapsed && ! layout.pickerCollapsed && heights.form == PickerForm::full)
        layout.pickerHeight = heights.picker;
}

int storedProgressionHeight (const EditorLayoutState& layout) noexcept
{
    // Takes off what showCardDiagramRows added, so the result does not depend on whether diagrams
    // are shown.
    return std::max (layout.progressionHeight - layout.progressionExtraHeight, EditorSizes::progressionFloor);
}

//==============================================================================
namespace
{
    // Where a drag at a content height below the one the layout belongs to is kept: the
    // dragged panel's excess as the same share of the room there (see layoutAtHeight), the
    // other outer panel's excess giving way where the two would no longer fit there.
    bool keepDragAsShare (EditorLayoutState& layout, int logicalHeight, const PanelMinimums& minimums,
                          int& draggedHeight, int draggedMinimum, int shownHeight,
                          int& otherHeight, int otherMinimum) noexcept
    {
        const int there = layout.logicalHeight;
        // At the layout's own height or above there is nothing to scale back; the caller settles
        // the layout instead.
        if (there <= 0 || logicalHeight >= there)
            return false;

        const int roomThere = flexibleRoom (layout, there, minimums);
        const int roomHere = flexibleRoom (layout, logicalHeight, minimums);
        if (roomThere <= 0 || roomHere <= 0)
            return false;

        // The reverse of excessAt: an excess of 30 shown in a room of 100 is kept as 90 in a room
        // of 300. The callers clamp shownHeight to at least the minimum, which roundedRatio needs.
        const int share = roundedRatio (shownHeight - draggedMinimum, roomThere, std::min (roomHere, roomThere));
        draggedHeight = draggedMinimum + share;

        // Keeps the two excesses together within the room there, with the dragged panel going
        // first. A collapsed picker takes no part.
        if (! layout.pickerCollapsed && otherHeight - otherMinimum > roomThere - share)
            otherHeight = otherMinimum + std::max (0, roomThere - share);
        return true;
    }
}

void dragUpperSplitter (EditorLayoutState& layout, int deltaY, int logicalHeight, const PanelMinimums& minimums) noexcept
{
    if (layout.suggestionsCollapsed)
        return;   // the progression takes the whole room either way

    const auto before = columnHeights (layoutAtHeight (layout, logicalHeight, minimums), logicalHeight, minimums);
    const int g0 = before.progression;
    // The progression grows only into what the suggestions have above their roomy height; the
    // picker does not give way. If the suggestions are already below it, the limit is g0 and only
    // shrinking works.
    const int most = std::max (g0, g0 + before.suggestions - suggestionPanelRoomyHeight);
    const int g1 = std::clamp (g0 + deltaY, minimums.progression, most);
    // A drag that moves nothing must not settle the layout, which would replace the wanted
    // heights.
    if (g1 == g0)
        return;

    if (keepDragAsShare (layout, logicalHeight, minimums, layout.progressionHeight, minimums.progression, g1,
                         layout.pickerHeight, minimums.picker))
        return;

    // Settling comes first because it writes the height shown before the drag into
    // progressionHeight.
    settleLayoutAt (layout, logicalHeight, minimums);
    layout.progressionHeight = g1;
}

void toggleSuggestionsPanel (EditorLayoutState& layout) noexcept
{
    // Only the flag changes, so the wanted heights are still there when the panel returns.
    layout.suggestionsCollapsed = ! layout.suggestionsCollapsed;
}

void dragLowerSplitter (EditorLayoutState& layout, int deltaY, int logicalHeight, const PanelMinimums& minimums) noexcept
{
    if (layout.pickerCollapsed)
    {
        // Dragging down cannot shrink a collapsed picker; dragging up opens it at its minimum and
        // goes on from there.
        if (deltaY >= 0)
            return;

        layout.pickerCollapsed = false;
        layout.pickerHeight = minimums.picker;
    }

    const auto before = columnHeights (layoutAtHeight (layout, logicalHeight, minimums), logicalHeight, minimums);
    const int f0 = before.picker;

    if (layout.suggestionsCollapsed)
    {
        // The picker against the progression, whose wanted height stays as it was.
        const int f1 = std::clamp (f0 - deltaY, minimums.picker, std::max (f0, f0 + before.progression - minimums.progression));
        if (f1 == f0)
            return;

        // layoutAtHeight will add half the height difference again, so it is taken out here. For a
        // layout at 600 shown at 700, a drag to 320 stores 270, which comes back as 270 + 50.
        const int shared = layout.logicalHeight > 0 ? (logicalHeight - layout.logicalHeight) / 2 : 0;
        layout.pickerHeight = layout.pickerHeightSaved = f1 - shared;
        if (layout.logicalHeight <= 0)
            layout.logicalHeight = logicalHeight;
        return;
    }

    if (before.form != PickerForm::full)
        return;   // a picker in a smaller form has no height of its own to drag

    // The picker, too, grows only at the suggestions' expense, down to their roomy height.
    const int most = std::max (f0, f0 + before.suggestions - suggestionPanelRoomyHeight);
    const int f1 = std::clamp (f0 - deltaY, minimums.picker, most);
    if (f1 == f0)
        return;

    if (keepDragAsShare (layout, logicalHeight, minimums, layout.pickerHeight, minimums.picker, f1,
                         layout.progressionHeight, minimums.progression))
        return;

    // As in dragUpperSplitter, the new height has to be written after settling or it would be
    // lost.
    settleLayoutAt (layout, logicalHeight, minimums);
    layout.pickerHeight = f1;
}

void togglePickerPanel (EditorLayoutState& layout) noexcept
{
    layout.pickerCollapsed = ! layout.pickerCollapsed;

    // While the picker is collapsed, layoutAtHeight adjusts the saved height, so reopening
    // restores one that fits the current layout height.
    if (layout.pickerCollapsed)
        layout.pickerHeightSaved = layout.pickerHeight;
    else
        layout.pickerHeight = layout.pickerHeightSaved;
}

bool isOverSplitterGrip (int x, int width) noexcept
{
    // A width of 401 has its middle at 200, so x from 186 to 214 counts.
    return std::abs (x - width / 2) <= 14;
}

//==============================================================================
void showCardDiagramRows (EditorLayoutState& layout, int rows) noexcept
{
    // Counts at least one row. The extra is replaced, not added to, so hideCardDiagramRows must
    // come before another call or the earlier rows' height stays in the progression.
    layout.progressionExtraHeight = std::max (rows, 1) * EditorSizes::cardDiagramExtraHeight;
    layout.progressionHeight += layout.progressionExtraHeight;
}

void hideCardDiagramRows (EditorLayoutState& layout) noexcept
{
    // Must run before the extra is cleared, because storedProgressionHeight subtracts it.
    layout.progressionHeight = storedProgressionHeight (layout);
    layout.progressionExtraHeight = 0;
}

void changeChordKeyboardHeight (EditorLayoutState& layout, bool keyboardShown) noexcept
{
    const int step = keyboardShown ? EditorSizes::chordKeyboardHeightStep : -EditorSizes::chordKeyboardHeightStep;
    const int floor = minPickerHeight (keyboardShown);
    // Both heights move by the same step, so a collapsed picker also reopens at the right size.
    // The floor is that of the new keyboard state, which stops hiding from going below the smaller
    // minimum.
    layout.pickerHeight = std::max (floor, layout.pickerHeight + step);
    layout.pickerHeightSaved = std::max (floor, layout.pickerHeightSaved + step);
}

} // namespace ostinel
