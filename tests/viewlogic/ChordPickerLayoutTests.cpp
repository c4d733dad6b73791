// Where the "Build a chord" panel puts its controls at the widths it is used at.

#include <ui/picker/logic/ChordPickerLayout.h>

#include <gtest/gtest.h>

using namespace ostinel::ChordPickerLayout;

namespace
{

::testing::AssertionResult isAt (const Box& box, int x, int y, int width, int height)
{
    if (box == Box { x, y, width, height })
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << box.x << ", " << box.y << ", " << box.width << ", " << box.height << ")";
}

TEST (ChordPickerLayout, ANarrowPanelKeepsTheAddButtonBeforeTheSmallerOnes)
{
    const auto layout = layoutPicker (560, 280, false);
    EXPECT_TRUE (isAt (layout.title, 24, 20, 160, 40));
    EXPECT_TRUE (isAt (layout.play, 196, 25, 40, 30));
    EXPECT_TRUE (isAt (layout.capture, 242, 25, 40, 30));
    EXPECT_TRUE (isAt (layout.chordBox, 288, 25, 80, 30));
    EXPECT_TRUE (isAt (layout.cycle, 342, 29, 22, 22));
    EXPECT_TRUE (isAt (layout.add, 376, 25, 160, 30));
    for (const auto* squeezed : { &layout.raiseOctave, &layout.dropOctave, &layout.inversion, &layout.spelling })
        EXPECT_EQ (squeezed->width, 0);
}

TEST (ChordPickerLayout, AWidePanelFitsEveryHeaderButtonAndGivesTheRestToTheChordBox)
{
    const auto layout = layoutPicker (1000, 280, false);
    EXPECT_TRUE (isAt (layout.chordBox, 288, 25, 256, 30));
    EXPECT_TRUE (isAt (layout.spelling, 552, 25, 46, 30));
    EXPECT_TRUE (isAt (layout.inversion, 606, 25, 54, 30));
    EXPECT_TRUE (isAt (layout.dropOctave, 668, 25, 48, 30));
    EXPECT_TRUE (isAt (layout.raiseOctave, 720, 25, 48, 30));
    EXPECT_TRUE (isAt (layout.add, 776, 25, 200, 30));

    EXPECT_EQ (layoutPicker (824, 280, false).chordBox.width, 80);
    EXPECT_EQ (layoutPicker (825, 280, false).chordBox.width, 81);
}

TEST (ChordPickerLayout, RootButtonsAreSizedLikeKeysAndTheGridsShareTheRowsBelow)
{
    const auto layout = layoutPicker (1000, 280, false);
    EXPECT_TRUE (isAt (layout.roots[0], 24, 70, 87, 52));     // C
    EXPECT_TRUE (isAt (layout.roots[1], 114, 70, 61, 36));    // C#: a black key, shorter and narrower
    EXPECT_LE (layout.roots[11].right(), 976);

    EXPECT_TRUE (isAt (layout.qualities[7], 212, 177, 89, 38));   // "6": third column, second row
    EXPECT_TRUE (isAt (layout.extensions[0], 508, 134, 62, 38));
    EXPECT_TRUE (isAt (layout.extensions[6], 910, 134, 62, 38));
    EXPECT_TRUE (isAt (layout.lowerStructure, 508, 180, 120, 30));
    EXPECT_EQ (layout.keyboard.width, 0);
}

TEST (ChordPickerLayout, TheKeyboardTakesTheRootButtonsPlace)
{
    const auto layout = layoutPicker (1000, 280, true);
    EXPECT_TRUE (isAt (layout.keyboard, 24, 70, 952, 63));
    EXPECT_EQ (layout.roots[0].width, 0);
    EXPECT_EQ (layout.qualities[0].y, 143);
    EXPECT_EQ (layout.lowerStructure.y, 189);
}

} // namespace
