#include "ToolbarLayout.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    constexpr int sideMargin = 18;
    constexpr int topMargin = 11;
    // "Ostinel" needs 80 pixels in the dark theme's display face and 58 in the light one's.
    constexpr int titleWidth = 86;

    struct RightHandControl
    {
        IntBox ToolbarLayout::* box;
        int width;
        int gapAfter;
        bool hostSyncOnly;
    };

    // Taken from the right, in this order. The TRIGGER chip is 130 wide: at 100 its text
    // field, after the chip's caption column, would be 16 pixels, too narrow for "C#3";
    // the 30 pixels come from the title's box, which had them to spare.
    constexpr RightHandControl rightHandControls[] = {
        { &ToolbarLayout::menu,            38, 8, false },
        { &ToolbarLayout::output,         160, 8, false },
        { &ToolbarLayout::volume,          34, 8, false },
        { &ToolbarLayout::play,            82, 4, false },
        { &ToolbarLayout::hostSync,        34, 8, true  },
        { &ToolbarLayout::triggerField,   130, 4, false },
        { &ToolbarLayout::keyboardTrigger, 34, 8, false },
        { &ToolbarLayout::meter,          112, 8, false },
        { &ToolbarLayout::tempo,          102, 8, false },
        { &ToolbarLayout::key,            176, 8, false },
        { &ToolbarLayout::pattern,         34, 8, false },
        { &ToolbarLayout::capture,         34, 8, false },
        { &ToolbarLayout::midiListen,      34, 8, false },
        { &ToolbarLayout::redo,            28, 4, false },
        { &ToolbarLayout::undo,            28, 0, false },
    };
}

ToolbarLayout layoutToolbar (int width, int height, bool withHostSync)
{
    const int y = topMargin;
    const int h = std::max (height - 2 * topMargin, 0);
    int left = sideMargin;
    int right = sideMargin + std::max (width - 2 * sideMargin, 0);

    ToolbarLayout layout;
    const int title = std::min (titleWidth, right - left);
    layout.title = { left, y, title, h };
    left += title;

    for (const auto& control : rightHandControls)
    {
        if (control.hostSyncOnly && ! withHostSync)
            continue;

        const int w = std::min (control.width, right - left);
        layout.*control.box = { right - w, y, w, h };
        right -= w + std::min (control.gapAfter, right - w - left);
    }

    return layout;
}

int toolbarNeededWidth (bool withHostSync)
{
    int needed = 2 * sideMargin + titleWidth;
    for (const auto& control : rightHandControls)
        if (withHostSync || ! control.hostSyncOnly)
            needed += control.width + control.gapAfter;

    return needed;
}

} // namespace ostinel
