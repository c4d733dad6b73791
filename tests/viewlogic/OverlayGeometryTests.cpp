/*
 * Checks the arithmetic that places dialogs, toasts and tooltips, in whole pixels and without a
 * window. Dialogs scale with the window's width, where 1280 is scale 1. The card is laid out first
 * and then handed to the button layout, which places the row inside it. Card and buttons are in
 * screen pixels, while the content's box, text widths for messages and card widths are unscaled.
 */
#include "ui/look/logic/OverlayGeometry.h"

#include <gtest/gtest.h>

namespace
{

using namespace ostinel;

TEST (DialogCardLayout, AMessageDialogAt1280IsUnscaledAndCentred)
{
    const auto layout = layoutDialogCard (1280, 800, 0, 0, 80, true);
    EXPECT_FLOAT_EQ (layout.scale, 1.0f);
    // Centred both ways: (1280 - 460) / 2 = 410 and (800 - 214) / 2 = 293.
    EXPECT_EQ (layout.card, (IntBox { 410, 293, 460, 214 }));   // 74 + 80 + 60 high
    EXPECT_EQ (layout.messageArea, (IntBox { 434, 293 + 74 + 12, 460 - 48, 214 - 60 - 74 - 24 }));
    EXPECT_EQ (layout.titleSeparatorY, 293 + 74);
    EXPECT_EQ (layout.buttonSeparatorY, 293 + 214 - 60);
}

TEST (DialogCardLayout, AtHalfTheWidthEverythingIsHalved)
{
    const auto layout = layoutDialogCard (640, 400, 0, 0, 80, true);
    EXPECT_FLOAT_EQ (layout.scale, 0.5f);
    EXPECT_EQ (layout.card.width, 230);
    // Title, body and button row are halved one by one: 74, 80 and 60 become 37, 40 and 30.
    EXPECT_EQ (layout.card.height, 37 + 40 + 30);
    EXPECT_EQ (layout.pad, 12);
    EXPECT_EQ (layout.buttonHeight, 18);
}

TEST (DialogCardLayout, ContentSetsTheWidthOnlyWhenWiderThanTheMinimum)
{
    struct Case { int contentWidth, expectedCardWidth; };
    // The margins add 48, so 412 just fills the minimum of 460 and 413 is the first width to
    // exceed it.
    const Case cases[] = { { 300, 460 }, { 412, 460 }, { 413, 461 }, { 600, 648 } };

    for (const auto& c : cases)
    {
        const auto layout = layoutDialogCard (1280, 800, c.contentWidth, 200, 224, true);
        EXPECT_EQ (layout.card.width, c.expectedCardWidth) << c.contentWidth;
        EXPECT_EQ (layout.body, 224);
        EXPECT_EQ (layout.contentUnscaled.x, layout.card.x + 24);
        EXPECT_EQ (layout.contentUnscaled.y, layout.card.y + 74 + 12);
        EXPECT_EQ (layout.contentUnscaled.width, c.contentWidth);
    }
}

TEST (DialogCardLayout, ContentPositionIsInTheContentsOwnUnscaledCoordinates)
{
    // At scale 0.5 the content is drawn scaled, so its unscaled position is twice the screen one.
    const auto layout = layoutDialogCard (640, 400, 300, 200, 224, true);
    EXPECT_EQ (layout.contentUnscaled.x, (layout.card.x + layout.pad) * 2);
    EXPECT_EQ (layout.contentUnscaled.y, (layout.card.y + layout.titleHeight + layout.pad / 2) * 2);
    EXPECT_EQ (layout.contentUnscaled.width, 300);
}

TEST (DialogCardLayout, WithoutButtonsThereIsNoRow)
{
    const auto layout = layoutDialogCard (1280, 800, 0, 0, 80, false);
    EXPECT_EQ (layout.rowHeight, 0);
    EXPECT_EQ (layout.card.height, 74 + 80);
}

TEST (DialogCardLayout, AWindowNarrowerThanOnePixelIsTreatedAsScaleOne)
{
    // A scale of zero or less would leave no way to turn screen positions back into unscaled ones.
    EXPECT_FLOAT_EQ (scaleForWindowWidth (0), 1.0f);
    EXPECT_FLOAT_EQ (scaleForWindowWidth (-5), 1.0f);
    EXPECT_FLOAT_EQ (scaleForWindowWidth (1920), 1.5f);
}

TEST (DialogButtonsLayout, ButtonsAreRightAlignedInSpecOrderWithAMinimumWidth)
{
    const auto layout = layoutDialogCard (1280, 800, 0, 0, 80, true);
    // The numbers are the widths of the label texts; each button adds 24 on either side of its
    // own.
    const auto buttons = layoutDialogButtons (layout, { 40, 120 });   // "Cancel", a long label
    ASSERT_EQ (buttons.size(), 2u);

    EXPECT_EQ (buttons[1].right(), layout.card.right() - 24);
    EXPECT_EQ (buttons[1].width, 120 + 48);
    EXPECT_EQ (buttons[0].width, 100);                      // 40 + 48 is below the minimum
    EXPECT_EQ (buttons[0].right(), buttons[1].x - 10);
    EXPECT_EQ (buttons[0].y, layout.card.bottom() - 60 + 12);
    EXPECT_EQ (buttons[0].height, 36);
}

TEST (DialogButtonsLayout, ACardWiderThan460IsOnlyEverForItsContentOrItsButtonRow)
{
    // Cancel, Append, Overwrite, Layer: 100 + 108 + 127 + 100 and three gaps.
    const int row = dialogButtonRowWidth ({ 46, 60, 79, 39 });
    // Each label gains 48, and 46 and 39 then still fall short of the minimum of 100. With three
    // gaps of 10 the row is 465 wide.
    EXPECT_EQ (row, 100 + 108 + 127 + 100 + 30);
    EXPECT_EQ (dialogButtonRowWidth ({}), 0);

    struct Case { int contentWidth, rowWidth, cardWidth; };
    // The wider of content and row counts, plus 48 for the margins: 300 against 500 gives 548. A
    // row of 200 stays under the minimum of 460.
    for (const auto& c : { Case { 0, 0, 460 }, Case { 0, 200, 460 }, Case { 0, row, row + 48 }, Case { 600, row, 648 },
                           Case { 300, 500, 548 } })
        EXPECT_EQ (dialogCardWidth (c.contentWidth, c.rowWidth), c.cardWidth) << c.contentWidth << " " << c.rowWidth;

    // At half size the label widths are cut to whole pixels, 79 to 39 and 39 to 19, while the row
    // width passed in stays unscaled. The rounding must not push the first button out of the card.
    for (const int scale : { 1, 2 })
    {
        const auto layout = layoutDialogCard (1280 / scale, 800 / scale, 0, 0, 80, true, row);
        const auto buttons = layoutDialogButtons (layout, { 46 / scale, 60 / scale, 79 / scale, 39 / scale });
        EXPECT_GE (buttons.front().x, layout.card.x + layout.pad) << "the first button inside the card's margin";
    }
}

TEST (DialogMessageLayout, TheBodyHoldsTheWrappedLinesAndTheCardStaysInsideTheWindow)
{
    EXPECT_EQ (messageBodyHeight (0), 80);
    EXPECT_EQ (messageBodyHeight (44), 80) << "two lines fit the usual body";
    // 24 is added to the text: 44 gives 68, under the usual 80, and 110 gives 134.
    EXPECT_EQ (messageBodyHeight (110), 134);
    EXPECT_EQ (messageTextWidth (512), 464);

    EXPECT_EQ (maxMessageTextHeight (1280, 860, true), 860 - 80 - 74 - 60 - 24);
    EXPECT_EQ (maxMessageTextHeight (640, 430, true), 860 - 80 - 74 - 60 - 24) << "unscaled";
    // 100 - 80 - 74 - 24 is below zero, so the height stops at 0.
    EXPECT_EQ (maxMessageTextHeight (1280, 100, false), 0);
}

TEST (ToastPill, AShortTextGetsTheMinimumWidthALongOneGrowsWithMargins)
{
    EXPECT_EQ (toastPillBounds (1280, 800, 90), (IntBox { 560, 744, 160, 32 }));
    // 300 and 32 for the margins make 332, centred at (1280 - 332) / 2 = 474.
    EXPECT_EQ (toastPillBounds (1280, 800, 300), (IntBox { 474, 744, 332, 32 }));
    EXPECT_EQ (toastPillBounds (1281, 800, 300).x, 474);   // integer centring
}

TEST (TooltipPlacement, OpensRightAndBelowElseLeftOrAboveAndStaysInside)
{
    const IntBox screen { 0, 0, 1000, 700 };
    struct Case { const char* what; int x, y, textWidth, lines; IntBox expected; };
    // The box is 28 wider than its text and 16 higher than its lines of 17. It opens 14 right of
    // and 22 below the pointer; where that would cross an edge it goes to the other side, 6 away.
    const Case cases[] = {
        { "room everywhere",    400, 300, 100, 1, { 414, 322, 128, 33 } },
        { "near the right",     900, 300, 100, 1, { 900 - 128 - 6, 322, 128, 33 } },
        { "near the bottom",    400, 680, 100, 2, { 414, 680 - 50 - 6, 128, 50 } },
        { "wider than the screen", 50, 300, 980, 1, { -8, 322, 1008, 33 } },   // the right limit is applied last
    };

    for (const auto& c : cases)
        EXPECT_EQ (placeTooltip (c.x, c.y, c.textWidth, c.lines, 17, screen), c.expected) << c.what;
}

} // namespace
