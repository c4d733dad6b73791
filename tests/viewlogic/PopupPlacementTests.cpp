#include <ui/progression/logic/PopupPlacement.h>

#include <gtest/gtest.h>

using namespace ostinel;

TEST (PopupPlacement, AGrowingPopupKeepsItsBoxPointingAtTheTarget)
{
    const IntBox anchor { 300, 200, 60, 1 };   // the target's bottom edge; centre (330, 200)

    // Hanging below the target: the top edge stays.
    auto moved = reanchoredCallOutBounds ({ 250, 205, 160, 100 }, 160, 180, anchor, 1280, 800);
    ASSERT_TRUE (moved.has_value());
    EXPECT_EQ (*moved, (IntBox { 250, 205, 160, 180 }));

    // Above it: the bottom edge stays.
    moved = reanchoredCallOutBounds ({ 250, 80, 160, 100 }, 160, 150, anchor, 1280, 800);
    EXPECT_EQ (*moved, (IntBox { 250, 30, 160, 150 }));

    // Beside it (the box starts right of the anchor's centre): it moves only as far as
    // keeps 28 pixels between the centre and its top and bottom edges.
    moved = reanchoredCallOutBounds ({ 340, 190, 160, 100 }, 160, 100, anchor, 1280, 800);
    EXPECT_EQ (*moved, (IntBox { 340, 172, 160, 100 }));
    moved = reanchoredCallOutBounds ({ 340, 120, 160, 100 }, 160, 100, anchor, 1280, 800);
    EXPECT_EQ (*moved, (IntBox { 340, 128, 160, 100 }));
}

TEST (PopupPlacement, TheBoxStaysInsideTheWindowAndIsCutToItsSize)
{
    const IntBox anchor { 1200, 700, 40, 1 };
    auto moved = reanchoredCallOutBounds ({ 1100, 705, 150, 80 }, 220, 160, anchor, 1280, 800);
    EXPECT_EQ (*moved, (IntBox { 1060, 640, 220, 160 }));

    moved = reanchoredCallOutBounds ({ 10, 10, 150, 80 }, 1500, 900, { 40, 5, 40, 1 }, 1280, 800);
    EXPECT_EQ (*moved, (IntBox { 0, 0, 1280, 800 }));

    EXPECT_FALSE (reanchoredCallOutBounds ({ 10, 10, 150, 80 }, 200, 90, {}, 1280, 800).has_value())
        << "without an anchor the box keeps its own placement";
}
