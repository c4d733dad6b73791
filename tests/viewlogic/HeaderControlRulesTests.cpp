/*
 * Pins pixel geometry for three small controls, with hit areas, icon and text boxes worked out
 * from widths alone.
 */
#include <ui/progression/logic/HeaderControlRules.h>

#include <gtest/gtest.h>

using namespace ostinel;

TEST (GuitarLabelSwitch, TheRightHalfFromX26IsTheChordTonesSegment)
{
    EXPECT_EQ (guitarLabelSegmentAt (0.0f), 0);
    EXPECT_EQ (guitarLabelSegmentAt (25.0f), 0);
    EXPECT_EQ (guitarLabelSegmentAt (25.5f), 1);
    EXPECT_EQ (guitarLabelSegmentBox (1), (IntBox { 28, 2, 22, 18 }));
}

TEST (FitPositionsButton, ANarrowButtonKeepsItsIconAndDropsItsText)
{
    auto layout = layoutFitPositionsButton (120, 22);
    EXPECT_FLOAT_EQ (layout.iconX, 10.0f);
    EXPECT_FLOAT_EQ (layout.iconY, 5.0f);
    EXPECT_EQ (layout.text, (IntBox { 27, 0, 83, 22 }));

    // Narrower than 32 pixels: no text, the 12-pixel icon moved left by half the shortfall.
    layout = layoutFitPositionsButton (30, 22);
    EXPECT_FLOAT_EQ (layout.iconX, 9.0f);
    EXPECT_EQ (layout.text.width, 0);
    // Text gets the width less 27 on the left and 10 on the right: 120 leaves 83, 38 leaves 1, and
    // 32 is held at 0.
    EXPECT_EQ (layoutFitPositionsButton (32, 22).text.width, 0);
    EXPECT_EQ (layoutFitPositionsButton (38, 22).text, (IntBox { 27, 0, 1, 22 }));
}

TEST (MidiDragHandle, TheGripAndTheWordAreCentredTogether)
{
    const auto layout = layoutMidiDragHandle (62, 22, 25);
    // The word is 25 wide and ends at 50, leaving 12 of 62, the same as before the grip.
    EXPECT_EQ (layout.gripX, 12);
    EXPECT_EQ (layout.gripY, 8);
    EXPECT_EQ (layout.text, (IntBox { 25, 0, 27, 22 }));
}
