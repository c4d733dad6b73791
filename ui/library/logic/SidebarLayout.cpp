/*
 * Divides the sidebar's box into its parts and tests pointer positions against fixed zones.
 * layoutSidebar hands out height from a shrinking span between top and bottom, so the order of its
 * takeTop calls is the order of the parts on screen.
 */
#include "SidebarLayout.h"

#include <algorithm>
#include <cstdlib>

namespace ostinel
{

SidebarLayout layoutSidebar (int width, int height, bool collapsed) noexcept
{
    SidebarLayout layout;
    layout.splitter = { width - SidebarLayout::splitterWidth, 0, SidebarLayout::splitterWidth, height };

    if (collapsed)
        return layout;

    const int x = 10;
    const int contentWidth = std::max (0, width - 29);
    int top = 16;
    // bottom never lies above top, so takeTop never hands out a negative height in a sidebar that
    // is too low.
    int bottom = top + std::max (0, height - 32);

    // Takes up to wanted pixels off the top of what is left.
    auto takeTop = [&] (int wanted)
    {
        const int taken = std::min (wanted, bottom - top);
        const IntBox box { x, top, contentWidth, taken };
        top += taken;
        return box;
    };

    layout.newButton = takeTop (30);
    takeTop (18);
    const auto header = takeTop (16);
    const int linkWidth = std::min ({ contentWidth / 2, 90, contentWidth });
    layout.headerLink = { x + contentWidth - linkWidth, header.y, linkWidth, header.height };
    layout.title = { x, header.y, contentWidth - linkWidth, header.height };
    takeTop (8);

    // The counts are cut from the bottom and the viewport gets the rest: at height 400 top is now
    // 88 and bottom 384, so the counts start at 346 and the viewport is 258 high.
    const int countsHeight = std::min (38, bottom - top);
    layout.counts = { x, bottom - countsHeight, contentWidth, countsHeight };
    layout.viewport = { x, top, contentWidth, bottom - countsHeight - top };
    return layout;
}

int clampSidebarWidth (int width) noexcept
{
    return std::clamp (width, SidebarLayout::minWidth, SidebarLayout::maxWidth);
}

int sidebarBorderX (int width) noexcept
{
    return width - SidebarLayout::splitterWidth - 1;
}

bool isInSplitterGrip (int y, int splitterHeight) noexcept
{
    return std::abs (y - splitterHeight / 2) <= 16;
}

bool isInDeleteZone (int x, int y, int rowHeight) noexcept
{
    // The zone is 20 x 20 px: in a row 40 high it takes y 10 to 29, the lower end being exclusive.
    const int middle = rowHeight / 2;
    return x >= 7 && x <= 26 && y >= middle - 10 && y < middle + 10;
}

} // namespace ostinel
