/*
 * Checks the small geometry and text rules behind the strip's popups, note value indicator and
 * pattern badges as plain function calls, with no component built. Each test passes in pixels or
 * values and compares the row, box, text or opacity that comes back. The tests share no state. Hit
 * zones are pinned by pairs of neighbouring pixels, one on each side of an edge.
 */
#include <ui/progression/logic/StripCellRules.h>

#include "support/TestChords.h"

#include <gtest/gtest.h>

using namespace ostinel;
using ostinel::testing::utf8;

TEST (NoteValuePopup, EightRowsFromDoubleWholeToEighthWithGapsThatDoNothing)
{
    const auto& rows = noteValueRows();
    ASSERT_EQ (rows.size(), 8u);
    EXPECT_STREQ (rows[5].name, "Dotted Qtr");
    EXPECT_EQ (rows[5].beatsText, utf8 ("1\xc2\xbd beats"));
    // The space after the escape matters: without it the b of beat would be read as another hex
    // digit.
    EXPECT_EQ (rows[7].beatsText, utf8 ("\xc2\xbd beat"));

    struct Row { int y; int row; };
    // Rows are 40 pixels high below an 8-pixel margin, so row 7 covers 288 to 327 and 328 is
    // already the lower margin.
    const Row hits[] = { { 0, -1 }, { 7, -1 }, { 8, 0 }, { 47, 0 }, { 48, 1 }, { 327, 7 }, { 328, -1 }, { 335, -1 } };
    for (const auto& hit : hits)
        EXPECT_EQ (noteValueRowAt (hit.y), hit.row) << hit.y;

    EXPECT_EQ (noteValueRowOf (1.5f), 5) << "1.5 beats opens with Dotted Qtr highlighted";
    EXPECT_EQ (noteValueRowOf (6.0f), 2);
    EXPECT_EQ (noteValueRowOf (5.0f), -1) << "5 beats highlights nothing";
}

TEST (InsertChoicePopup, TwoRowsAndAWidthBetween150And260)
{
    EXPECT_EQ (insertChoiceRowAt (7), -1);
    EXPECT_EQ (insertChoiceRowAt (8), 0);
    EXPECT_EQ (insertChoiceRowAt (43), 0);
    EXPECT_EQ (insertChoiceRowAt (44), 1);
    EXPECT_EQ (insertChoiceRowAt (79), 1);
    EXPECT_EQ (insertChoiceRowAt (80), -1);

    // 180 + 36 = 216 lies within the limits. By the same sum 70 gives 106, raised to 150, and 400
    // gives 436, cut to 260.
    EXPECT_EQ (insertChoicePopupWidth (70, 60), 150);
    EXPECT_EQ (insertChoicePopupWidth (70, 180), 216);
    EXPECT_EQ (insertChoicePopupWidth (70, 400), 260);
}

TEST (NoteValueIndicator, TooltipsNameTheIconUnderTheMouse)
{
    // The three flags turn on the anchor, precision and melody icons, in that order.
    IndicatorTooltipInput both { 131, 20, true, true, true, 20.0f };
    EXPECT_EQ (indicatorTooltipAt (both, 5.0f, 10.0f), "Voice leading anchor point");
    EXPECT_EQ (indicatorTooltipAt (both, 25.0f, 10.0f), "Using precision capture");
    EXPECT_EQ (indicatorTooltipAt (both, 5.0f, 1.0f), "") << "above the icon band";

    IndicatorTooltipInput precisionOnly { 131, 20, false, true, false, 0.0f };
    EXPECT_EQ (indicatorTooltipAt (precisionOnly, 5.0f, 10.0f), "Using precision capture") << "it takes the first box";
    EXPECT_EQ (indicatorTooltipAt (precisionOnly, 25.0f, 10.0f), "");

    // The melody pill at the lower right, grown by a pixel for the tooltip.
    const auto pill = indicatorMelodyPill (131, 20, 20.0f);
    EXPECT_FLOAT_EQ (pill.width, 36.2f);
    EXPECT_FLOAT_EQ (pill.x, 131.0f - 1.0f - 36.2f);
    // The pill starts at 93.8, so 93.3 still falls in the extra pixel and 92.3 does not.
    EXPECT_EQ (indicatorTooltipAt (both, pill.x - 0.5f, 10.0f), "Melody note");
    EXPECT_EQ (indicatorTooltipAt (both, pill.x - 1.5f, 10.0f), "");

    // Half of 131 is 65 in whole pixels, so the 24-pixel button runs from 53 to 77.
    const auto button = indicatorButton (131, 20);
    EXPECT_FLOAT_EQ (button.x, 65.0f - 12.0f);
    EXPECT_FLOAT_EQ (button.width, 24.0f);
    EXPECT_FLOAT_EQ (button.height, 19.0f);
}

TEST (PatternBadge, LaterBadgesOfARunShowOnlyWhileTheirCardOrTheyAreHovered)
{
    // The badge's own hover gives full opacity even without the card's; the card's hover alone
    // gives 0.55.
    struct Row { bool always, cardHovered, hovered; float opacity; };
    const Row rows[] = {
        { true, false, false, 1.0f },
        { false, false, false, 0.0f },
        { false, true, false, 0.55f },
        { false, true, true, 1.0f },
        { false, false, true, 1.0f },
    };
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ (patternBadgeOpacity (row.always, row.cardHovered, row.hovered), row.opacity);

    // Slots count from 0, so 2 is C and 3 is D; -1 means a block chord, whose letter is an en
    // dash.
    EXPECT_EQ (patternBadgeTooltip (-1), "Block chord (no pattern)");
    EXPECT_EQ (patternBadgeTooltip (2), "Pattern C");
    EXPECT_EQ (patternBadgeLetter (3), "D");
    EXPECT_EQ (patternBadgeLetter (-1), utf8 ("\xe2\x80\x93"));
}
