/*
 * Checks the sidebar's geometry: where its parts go for a given size, how a requested width is
 * limited, and which points hit the splitter's grip or a row's delete icon. The functions work on
 * plain integers, and the cases sit on both sides of each limit, so an edge that moves by one
 * pixel fails.
 */
#include "ui/library/logic/SidebarLayout.h"

#include <gtest/gtest.h>

namespace
{

using namespace ostinel;

TEST (SidebarLayout, TheDefaultWidthStacksButtonHeaderListAndCountsBesideTheSplitter)
{
    const auto layout = layoutSidebar (208, 600, false);

    EXPECT_EQ (layout.splitter, (IntBox { 200, 0, 8, 600 }));
    // The content is 208 - 8 for the splitter - 1 for the border - 2 * 10 for the margins = 179
    // wide. An odd width gives its spare pixel to the title, 90 against 89.
    EXPECT_EQ (layout.newButton, (IntBox { 10, 16, 179, 30 }));
    EXPECT_EQ (layout.title, (IntBox { 10, 64, 90, 16 }));
    EXPECT_EQ (layout.headerLink, (IntBox { 100, 64, 89, 16 })) << "half the width, right-aligned";
    EXPECT_EQ (layout.viewport, (IntBox { 10, 88, 179, 458 }));
    EXPECT_EQ (layout.counts, (IntBox { 10, 546, 179, 38 }));
    EXPECT_EQ (sidebarBorderX (208), 199);

    EXPECT_EQ (layoutSidebar (400, 600, false).headerLink.width, 90) << "never wider than 90";
}

TEST (SidebarLayout, CollapsedOnlyTheSplitterIsPlacedAndATinySidebarNeverGetsNegativeSizes)
{
    const auto collapsed = layoutSidebar (8, 600, true);
    EXPECT_EQ (collapsed.splitter, (IntBox { 0, 0, 8, 600 }));
    EXPECT_EQ (collapsed.viewport, IntBox {});

    // Both sizes run out: 20 - 29 is negative and becomes 0, and 40 - 2 * 16 leaves the button 8
    // of its 30 pixels.
    const auto tiny = layoutSidebar (20, 40, false);
    EXPECT_EQ (tiny.newButton, (IntBox { 10, 16, 0, 8 })) << "the button takes what is left";
    for (const auto& box : { tiny.title, tiny.headerLink, tiny.viewport, tiny.counts })
    {
        EXPECT_GE (box.width, 0);
        EXPECT_EQ (box.height, 0);
    }
}

TEST (SidebarLayout, TheStoredWidthStaysWithin140And400)
{
    const std::pair<int, int> cases[] = { { 100, 140 }, { 139, 140 }, { 140, 140 }, { 208, 208 }, { 400, 400 }, { 500, 400 } };
    for (const auto& [asked, stored] : cases)
        EXPECT_EQ (clampSidebarWidth (asked), stored) << asked;
}

TEST (SidebarLayout, TheGripBandIsTheMiddle33PixelsOfTheSplitter)
{
    // Both ends count: 400 / 2 = 200, and 16 pixels either way give 184 to 216.
    const std::pair<int, bool> cases[] = { { 183, false }, { 184, true }, { 200, true }, { 216, true }, { 217, false } };
    for (const auto& [y, inside] : cases)
    {
        EXPECT_EQ (isInSplitterGrip (y, 400), inside) << y;
        EXPECT_EQ (isInSplitterGrip (y, 401), inside) << y << " (the middle is truncated)";
    }
}

TEST (SidebarLayout, TheDeleteZoneCoversTheIconAtTheRowsLeftEnd)
{
    struct Case { int x, y; bool inside; };
    // The zone is 20 pixels square, x from 7 to 26, and centred in the row: (48 - 20) / 2 = 14, so
    // y runs from 14 to 33.
    const Case cases[] = {
        { 7, 14, true },  { 26, 33, true },  { 16, 24, true },
        { 6, 24, false }, { 27, 24, false }, { 16, 13, false }, { 16, 34, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isInDeleteZone (c.x, c.y, 48), c.inside) << c.x << "," << c.y;
}

} // namespace
