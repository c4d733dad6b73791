/*
 * Checks the interface tour through plain function calls, with no window: the table of steps, what
 * the buttons of a step show and do, and where the card lands. The step tests pass a requested
 * index or a button to the logic and compare the returned view or action with literal rows. The
 * card tests hand layoutTourCard a window size, a target box, a body height and two flags for the
 * Previous and Skip buttons, then compare the boxes in exact pixels. The tests share no changing
 * state, so they can run in any order.
 */
#include "ui/editor/logic/InterfaceTour.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace ostinel;
using Side = TourPointerSide;

TEST (InterfaceTourSteps, NineStepsWalkFromTheSidebarThroughThePanelsToTheToolbarsMenu)
{
    struct Row
    {
        const char* title;
        TourTarget target;
        // Null for the first four steps, which point at something without a toolbar control id.
        const char* toolbarControl;
    };

    const Row expected[] {
        { "Welcome to Ostinel!", TourTarget::newProgressionButton, nullptr },
        { "Your Progression", TourTarget::progressionTitle, nullptr },
        { "Chord Suggestions", TourTarget::suggestionsTitle, nullptr },
        { "Build A Chord", TourTarget::pickerTitle, nullptr },
        { "MIDI Input", TourTarget::midiListenButton, "midiListen" },
        { "Capture MIDI", TourTarget::captureButton, "capture" },
        { "Pattern Mode", TourTarget::patternButton, "pattern" },
        { "Key Trigger Mode", TourTarget::keyboardTriggerButton, "keyboardTrigger" },
        { "Options", TourTarget::menuButton, "menu" },
    };

    const auto& table = interfaceTourStepTable();
    // A size mismatch must end the test here, because the loop below runs to the table's size and
    // would read past the end of the expected rows.
    ASSERT_EQ (table.size(), std::size (expected));
    EXPECT_EQ (allInterfaceTourSteps(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8 }));

    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_STREQ (table[i].title, expected[i].title) << i;
        EXPECT_EQ (table[i].target, expected[i].target) << i;
        // Null is turned into "" first, since building a std::string from a null pointer is
        // undefined.
        EXPECT_EQ (std::string (table[i].toolbarControlId == nullptr ? "" : table[i].toolbarControlId),
                   std::string (expected[i].toolbarControl == nullptr ? "" : expected[i].toolbarControl)) << i;
        // Asks for at least 81 characters, so an empty or stub text fails while the wording stays
        // free to change.
        EXPECT_GT (std::string (table[i].body).size(), 80u) << i;
    }

    // The 29 characters include the trailing space; only the opening of the last text is fixed.
    EXPECT_EQ (std::string (table[8].body).substr (0, 29), "This menu contains important ");
}

TEST (InterfaceTourSteps, OnlyTheFirstStepOffersSkipAndTheLastSaysFinish)
{
    struct Case
    {
        int requested;
        // The step really shown: -3 becomes 0 and 40 becomes 8, the last of nine.
        int index;
        bool previous, skip;
        const char* next;
    };

    const Case cases[] {
        { 0, 0, false, true, "Next" },
        { 1, 1, true, false, "Next" },
        { 7, 7, true, false, "Next" },
        { 8, 8, true, false, "Finish" },
        { -3, 0, false, true, "Next" },     // out of range: limited into the steps
        { 40, 8, true, false, "Finish" },
    };

    for (const auto& c : cases)
    {
        const auto view = tourStepView (c.requested, interfaceTourStepCount);
        EXPECT_EQ (view.index, c.index) << c.requested;
        // The literal 9 ties interfaceTourStepCount to the nine rows of the table.
        EXPECT_EQ (view.count, 9) << c.requested;
        EXPECT_EQ (view.showPrevious, c.previous) << c.requested;
        EXPECT_EQ (view.showSkip, c.skip) << c.requested;
        EXPECT_STREQ (view.nextText, c.next) << c.requested;
    }
}

TEST (InterfaceTourSteps, NextWalksToTheEndPreviousStopsAtTheStartSkipEnds)
{
    using Kind = TourAction::Kind;
    struct Case
    {
        TourButton button;
        int step;
        Kind kind;
        // Compared only when the kind is showStep; in the other rows the 0 is a filler.
        int to;
    };

    // Both ends are covered: Next on step 8 ends the tour instead of asking for step 9, and
    // Previous on step 0 does nothing instead of asking for -1.
    const Case cases[] {
        { TourButton::next, 0, Kind::showStep, 1 },
        { TourButton::next, 7, Kind::showStep, 8 },
        { TourButton::next, 8, Kind::endTour, 0 },        // "Finish"
        { TourButton::previous, 8, Kind::showStep, 7 },
        { TourButton::previous, 1, Kind::showStep, 0 },
        { TourButton::previous, 0, Kind::nothing, 0 },
        { TourButton::skip, 0, Kind::endTour, 0 },
    };

    for (const auto& c : cases)
    {
        const auto action = tourActionFor (c.button, c.step, interfaceTourStepCount);
        EXPECT_EQ (action.kind, c.kind) << (int) c.button << " on " << c.step;
        if (c.kind == Kind::showStep)
        {
            EXPECT_EQ (action.step, c.to) << (int) c.button << " on " << c.step;
        }
    }
}

//==============================================================================
// A body 100 pixels high: the card is 320 x 230.
constexpr int body = 100;

// Card and target lie 17 pixels apart, and the pointer bridges 11 of them. In the first row the
// target ends at y 90, the tip is at 96 and the card starts at 107. Along the other axis the card
// is centred on the target and then limited: 120 - 160 = -40 becomes the margin, 14.
TEST (InterfaceTourCard, TheCardGoesBelowAboveOrBesideTheTargetAsTheRoomAllows)
{
    struct Case
    {
        const char* what;
        int width, height;
        IntBox target;
        IntBox card;
        Side side;
        // In these rows the outer two points lie on the card's edge, 11 pixels either side of the
        // tip. The tip follows the card, not the target: in the fifth row the card is pushed up to
        // 300 - 14 - 230 = 56, so the tip lands at 45, inside the target.
        IntPoint a, tip, c;
    };

    // A side is taken when the whole card fits there. In the second row a card below would end at
    // 470 + 17 + 230 = 717, past 500 - 14 = 486, so it goes above at 440 - 17 - 230 = 193,
    // although the right has room too.
    const Case cases[] {
        { "room below: under the target, kept inside the left margin", 1280, 860, { 100, 60, 40, 30 },
          { 14, 107, 320, 230 }, Side::top, { 109, 107 }, { 120, 96 }, { 131, 107 } },
        { "near the bottom of a short window: above it", 1280, 500, { 600, 440, 80, 30 },
          { 480, 193, 320, 230 }, Side::bottom, { 629, 423 }, { 640, 434 }, { 651, 423 } },
        { "near the top, little room below, room on the right: right of it", 1280, 300, { 100, 20, 40, 200 },
          { 157, 14, 320, 230 }, Side::left, { 157, 109 }, { 146, 120 }, { 157, 131 } },
        { "no room on the right and far from the left: left of it", 1280, 300, { 1000, 20, 200, 200 },
          { 663, 14, 320, 230 }, Side::right, { 983, 109 }, { 994, 120 }, { 983, 131 } },
        { "no room anywhere near the left edge: below after all, pushed up into the margin", 600, 300, { 200, 20, 200, 200 },
          { 140, 56, 320, 230 }, Side::top, { 289, 56 }, { 300, 45 }, { 311, 56 } },
        { "a target in the corner: the tip keeps 16 pixels from the card's corner", 1280, 860, { 0, 0, 10, 10 },
          { 14, 27, 320, 230 }, Side::top, { 19, 27 }, { 30, 16 }, { 41, 27 } },
        { "bottom-right corner: above, inside the right margin", 1280, 860, { 1270, 850, 10, 10 },
          { 946, 603, 320, 230 }, Side::bottom, { 1239, 833 }, { 1250, 844 }, { 1261, 833 } },
    };

    for (const auto& c : cases)
    {
        const auto layout = layoutTourCard (c.width, c.height, c.target, body, false, true);
        EXPECT_EQ (layout.card, c.card) << c.what;
        EXPECT_EQ (layout.pointerSide, c.side) << c.what;
        EXPECT_EQ (layout.a, c.a) << c.what;
        EXPECT_EQ (layout.tip, c.tip) << c.what;
        EXPECT_EQ (layout.c, c.c) << c.what;
    }
}

TEST (InterfaceTourCard, AHiddenTargetGivesACentredCardWithoutPointer)
{
    // Zero width or zero height alone is enough to count as hidden, whatever the position. The
    // card is then centred: (1280 - 320) / 2 = 480 and (860 - 230) / 2 = 315.
    for (const IntBox target : { IntBox {}, IntBox { 300, 200, 0, 40 }, IntBox { 300, 200, 40, 0 } })
    {
        const auto layout = layoutTourCard (1280, 860, target, body, false, true);
        EXPECT_EQ (layout.card, (IntBox { 480, 315, 320, 230 }));
        EXPECT_EQ (layout.pointerSide, Side::none);
        EXPECT_EQ (layout.seam, FloatBox {});
    }

    EXPECT_EQ (layoutTourCard (0, 860, { 10, 10, 10, 10 }, body, false, true).card, IntBox {}) << "no size, no card";
}

TEST (InterfaceTourCard, TheSeamCoversTheCardsOutlineUnderThePointersBase)
{
    const auto below = layoutTourCard (1280, 860, { 100, 60, 40, 30 }, body, false, true);
    // The strip spans the pointer's base, x 109 to 131, and is centred on the card's top edge: 107
    // - 1.25 = 105.75.
    EXPECT_EQ (below.seam, (FloatBox { 109.0f, 105.75f, 22.0f, 2.5f }));

    const auto right = layoutTourCard (1280, 300, { 100, 20, 40, 200 }, body, false, true);
    EXPECT_EQ (right.seam, (FloatBox { 155.75f, 109.0f, 2.5f, 22.0f }));
}

TEST (InterfaceTourCard, TextsAndButtonsSitInsideTheCardLess18)
{
    // The heights add up to the card: 18 + 16 counter + 30 title + 6 + 100 body + 12 + 30 buttons
    // + 18 = 230. A change to one part moves everything below it.
    const auto first = layoutTourCard (1280, 860, {}, body, false, true);   // card (480, 315)
    EXPECT_EQ (first.counter, (IntBox { 498, 333, 284, 16 }));
    EXPECT_EQ (first.title, (IntBox { 498, 349, 284, 30 }));
    EXPECT_EQ (first.body, (IntBox { 498, 385, 284, body })) << "exactly the text, above the button row";
    // Right-aligned: 696 + 86 = 782, the same right edge as the texts, 498 + 284.
    EXPECT_EQ (first.nextButton, (IntBox { 696, 497, 86, 30 }));
    EXPECT_EQ (first.skipButton, (IntBox { 498, 497, 84, 30 })) << "at the row's left without Previous";
    EXPECT_EQ (first.previousButton, IntBox {});

    const auto later = layoutTourCard (1280, 860, {}, body, true, false);
    EXPECT_EQ (later.previousButton, (IntBox { 498, 497, 92, 30 }));
    EXPECT_EQ (later.skipButton, IntBox {});
}

// Every target of a sweep over two windows: the card keeps the 14-pixel margin and the
// pointer's tip keeps 16 pixels from the card's corners.
TEST (InterfaceTourCard, TheCardNeverLeavesTheMarginAndThePointerNeverReachesACorner)
{
    // The steps of 37 and 29 also produce targets that stick out of the window, such as x 1258
    // with width 260 in the 1280 window. The margins can only hold while the window is at least
    // 320 + 28 wide and 230 + 28 high.
    for (const auto& [width, height] : { std::pair { 1280, 860 }, std::pair { 700, 420 } })
        for (int tx = 0; tx < width; tx += 37)
            for (int ty = 0; ty < height; ty += 29)
                for (const auto& [tw, th] : { std::pair { 30, 24 }, std::pair { 200, 60 }, std::pair { 260, 300 } })
                {
                    const auto layout = layoutTourCard (width, height, { tx, ty, tw, th }, body, true, false);
                    const auto where = ::testing::Message() << width << "x" << height << " target " << tx << "," << ty
                                                            << " " << tw << "x" << th;
                    const auto& card = layout.card;
                    EXPECT_GE (card.x, 14) << where;
                    EXPECT_GE (card.y, 14) << where;
                    EXPECT_LE (card.right(), width - 14) << where;
                    EXPECT_LE (card.bottom(), height - 14) << where;

                    // Has to stop the test, because a card without a pointer would otherwise be
                    // judged by the left and right branch below.
                    ASSERT_NE (layout.pointerSide, Side::none) << where;
                    // The side names the card's edge that carries the pointer, so on the top and
                    // bottom edges the tip slides along x, on the others along y.
                    const bool horizontalEdge = layout.pointerSide == Side::top || layout.pointerSide == Side::bottom;
                    if (horizontalEdge)
                    {
                        EXPECT_GE (layout.tip.x, card.x + 16) << where;
                        EXPECT_LE (layout.tip.x, card.right() - 16) << where;
                    }
                    else
                    {
                        EXPECT_GE (layout.tip.y, card.y + 16) << where;
                        EXPECT_LE (layout.tip.y, card.bottom() - 16) << where;
                    }
                }
}

} // namespace
