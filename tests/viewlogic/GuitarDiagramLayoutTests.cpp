/*
 * Checks the geometry of a guitar chord diagram: which frets its grid covers and how large the
 * cells are, and where the dots that mark the chosen candidate go. The two calculations are
 * independent, and each is compared with worked pixel values.
 */
#include <ui/progression/logic/GuitarDiagramLayout.h>

#include <gtest/gtest.h>

using namespace ostinel;

TEST (GuitarDiagramLayout, TheFretWindowStartsAtTheNutUntilTheShapeReachesFretFive)
{
    // One shape and the window expected for it. In frets, -1 is a muted string and 0 an open one;
    // neither counts as the lowest fret.
    struct Row
    {
        GuitarFrets frets;
        int baseFret;
        float shift;
        int fretsShown;
        float cellHeight;
    };
    // The grid stays 60 high: 4 x 15, 5 x 12 or 6 x 10. At least four frets show, and a window
    // away from the nut is shifted by 10. With every string muted it falls back to the nut.
    const Row rows[] = {
        { { -1, 3, 2, 0, 1, 0 }, 1, 0.0f, 4, 15.0f },
        { { -1, 5, 7, 7, 7, 5 }, 5, 10.0f, 4, 15.0f },    // three frets needed, four shown, 5fr label
        { { 8, 10, 10, 9, 8, 8 }, 8, 10.0f, 4, 15.0f },
        { { 8, 10, 10, 9, 13, 8 }, 8, 10.0f, 6, 10.0f },  // fret 8 to 13: six smaller cells
        { { 1, 3, 3, 2, 5, 1 }, 1, 0.0f, 5, 12.0f },      // fret 1 to 5: from the nut, five cells
        { { -1, -1, -1, -1, -1, -1 }, 1, 0.0f, 4, 15.0f },
    };

    for (const auto& row : rows)
    {
        GuitarShape shape;
        shape.frets = row.frets;
        const auto window = guitarFretWindow (shape);
        EXPECT_EQ (window.baseFret, row.baseFret) << guitarShapeText (shape);
        EXPECT_FLOAT_EQ (window.shift, row.shift) << guitarShapeText (shape);
        EXPECT_EQ (window.fretsShown, row.fretsShown) << guitarShapeText (shape);
        EXPECT_FLOAT_EQ (window.cellHeight, row.cellHeight) << guitarShapeText (shape);
        EXPECT_EQ (window.showsNut(), row.baseFret == 1) << guitarShapeText (shape);
    }
}

TEST (GuitarDiagramLayout, PositionDotsShowTheChosenCandidateAsADash)
{
    EXPECT_TRUE (layoutShapeDots (131.0f, 0, -1).empty());
    EXPECT_TRUE (layoutShapeDots (131.0f, 1, 0).empty()) << "one candidate: no dots";

    // Three candidates, the second chosen: 4 + 4 + 9 + 4 + 4 = 25 pixels, centred on 131.
    const auto dots = layoutShapeDots (131.0f, 3, 1);
    // Stops the test on a wrong count, since the loop below indexes arrays of three.
    ASSERT_EQ (dots.size(), 3u);
    // The first argument acts as the width to centre in: (131 - 25) / 2 = 53. Each next dot starts
    // 4 after the previous one ends, so 53 + 4 + 4 = 61 and 61 + 9 + 4 = 74.
    const float xs[] = { 53.0f, 61.0f, 74.0f };
    const float widths[] = { 4.0f, 9.0f, 4.0f };
    for (size_t k = 0; k < dots.size(); ++k)
    {
        EXPECT_FLOAT_EQ (dots[k].x, xs[k]) << k;
        EXPECT_FLOAT_EQ (dots[k].width, widths[k]) << k;
        EXPECT_FLOAT_EQ (dots[k].y, 104.0f) << k;
        EXPECT_FLOAT_EQ (dots[k].height, 4.0f) << k;
    }
    EXPECT_FLOAT_EQ (dots.back().x + dots.back().width - dots.front().x, 25.0f);
}
