/*
 * Computes the positions of the header's small controls in whole pixels from a width, a height and
 * a text width, with no state between calls.
 */
#include "HeaderControlRules.h"

#include <algorithm>

namespace ostinel
{

int guitarLabelSegmentAt (float x) noexcept
{
    return x > 25.0f ? 1 : 0;
}

IntBox guitarLabelSegmentBox (int segment) noexcept
{
    return { 26 * segment + 2, 2, 22, 18 };
}

FitPositionsLayout layoutFitPositionsButton (int width, int height) noexcept
{
    // Icon first, then gap, then text claim what the padding leaves: width 100 leaves 80, so the
    // text gets 63 at x 27.
    const int available = std::max (width - 20, 0);
    const int icon = std::min (12, available);
    const int gapAfterIcon = std::min (5, available - icon);

    FitPositionsLayout layout;
    // A squeezed icon keeps its size and stays centred: width 26 leaves 6, giving x 7.
    layout.iconX = 10.0f + (float) (icon - 12) / 2.0f;
    layout.iconY = (float) (height - 12) / 2.0f;
    const int textWidth = available - icon - gapAfterIcon;
    if (textWidth > 0)
        layout.text = { 10 + icon + gapAfterIcon, 0, textWidth, height };
    return layout;
}

DragHandleLayout layoutMidiDragHandle (int width, int height, int textWidth) noexcept
{
    DragHandleLayout layout;
    layout.gripX = (width - textWidth - 13) / 2;
    layout.gripY = (height - 8) / 2 + 1;
    layout.text = { layout.gripX + 13, 0, textWidth + 2, height };
    return layout;
}

} // namespace ostinel
