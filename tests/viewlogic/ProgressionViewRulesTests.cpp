/*
 * Checks the pure rules behind the progression view: its count line, the switch between card
 * displays, the layout of header and strip, and the scrolling that follows playback. The functions
 * take plain numbers and boxes and return values, so no window or component is needed. Expected
 * boxes are written as x, y, width and height in pixels, and most follow from a margin of 21
 * pixels at each side and the gaps between neighbours.
 */
#include <ui/progression/logic/ProgressionViewRules.h>

#include <gtest/gtest.h>

#include <vector>

using namespace ostinel;

TEST (ProgressionView, TheCountLineNamesTheChordsAndTheKey)
{
    // The escapes are UTF-8 bytes for the dash and the middle dot, so the text has to go through
    // fromUTF8. An empty progression leaves out the key, and one chord takes the singular.
    EXPECT_EQ (progressionCountText (0, KeyInfo ("C", "major")), juce::String::fromUTF8 ("empty \xe2\x80\x94 add a chord below"));
    EXPECT_EQ (progressionCountText (1, KeyInfo ("C", "major")), juce::String::fromUTF8 ("1 chord \xc2\xb7 C major"));
    EXPECT_EQ (progressionCountText (3, KeyInfo ("D", "dorian")), juce::String::fromUTF8 ("3 chords \xc2\xb7 D Dorian"));
}

TEST (ProgressionView, AViewButtonSwitchesToItsViewOrBackToSymbols)
{
    struct Case { int current, requested, next; bool reported; };
    // Asking for the current mode gives 0, and asking for another gives that one. A change is
    // reported when either side is 0, so 1 to 2 stays unreported.
    const Case cases[] = {
        { 0, 1, 1, true },    // symbols -> notation
        { 1, 1, 0, true },    // the notation button again: back to symbols
        { 1, 2, 2, false },   // notation -> guitar: the cards keep their height
        { 2, 2, 0, true },
        { 0, 2, 2, true },
    };
    for (const auto& c : cases)
    {
        const int next = nextCardDisplayMode (c.current, c.requested);
        EXPECT_EQ (next, c.next) << c.current << " " << c.requested;
        EXPECT_EQ (cardDisplayChangeIsReported (c.current, next), c.reported) << c.current << " " << c.requested;
    }
}

TEST (ProgressionView, TheHeaderFillsFromTheRightAndTheTitleAndTogglesFromTheLeft)
{
    ProgressionHeaderInput input;
    input.width = 1000;
    input.height = 300;
    input.titleTextWidth = 150;
    input.resetPositionsTextWidth = 80.3f;
    input.scrollBarThickness = 8;
    input.melodyChipShown = input.resetPositionsShown = input.guitarLabelSwitchShown = input.reanalyzeShown = true;

    const auto layout = layoutProgressionView (input);
    // Worked from the right: 1000 - 21 = 979 is the right edge of save, so it starts at 979 - 26 =
    // 953. The drag handle ends 6 pixels before that, at 947, and starts at 947 - 62 = 885.
    EXPECT_EQ (layout.save, (IntBox { 953, 15, 26, 26 }));
    EXPECT_EQ (layout.midiDragHandle, (IntBox { 885, 17, 62, 22 }));
    EXPECT_EQ (layout.melodyChip, (IntBox { 841, 17, 36, 22 }));
    EXPECT_EQ (layout.guitarView, (IntBox { 803, 17, 30, 22 }));
    EXPECT_EQ (layout.notationView, (IntBox { 769, 17, 30, 22 }));
    EXPECT_EQ (layout.resetPositions, (IntBox { 643, 17, 118, 22 })) << "ceil (80.3 + 37)";
    EXPECT_EQ (layout.guitarLabelSwitch, (IntBox { 585, 17, 52, 22 }));
    EXPECT_EQ (layout.reanalyze, (IntBox { 551, 15, 26, 26 }));

    // The title is its text plus 14 pixels, 150 + 14 = 164. The three voicing buttons share a one
    // pixel border: the first ends at 281 and the second starts at 280. The count takes what is
    // left up to 8 pixels before reanalyze, 551 - 8 - 407 = 136.
    EXPECT_EQ (layout.title, (IntBox { 21, 10, 164, 36 }));
    EXPECT_EQ (layout.openVoicing, (IntBox { 193, 17, 88, 22 }));
    EXPECT_EQ (layout.voiceLeading, (IntBox { 280, 17, 96, 22 }));
    EXPECT_EQ (layout.voicingOptions, (IntBox { 375, 17, 24, 22 }));
    EXPECT_EQ (layout.count, (IntBox { 407, 18, 136, 28 }));

    // The 8 extra pixels reach into the right margin, so stripWidth stays at 958 whether or not
    // the bar shows. The height is 300 - 58 - 4 = 238.
    EXPECT_EQ (layout.viewport, (IntBox { 21, 58, 958 + 8, 238 })) << "room for a vertical scroll bar";
    EXPECT_EQ (layout.stripWidth, 958);
    EXPECT_EQ (layout.stripHeight, 238);

    // Hidden children take no slot: the view buttons move right by the chip's 44 pixels.
    input.melodyChipShown = input.resetPositionsShown = input.guitarLabelSwitchShown = input.reanalyzeShown = false;
    const auto plain = layoutProgressionView (input);
    EXPECT_EQ (plain.melodyChip, IntBox {});
    EXPECT_EQ (plain.guitarView.x, 803 + 44);
    EXPECT_EQ (plain.count.right(), plain.notationView.x - 8);
}

TEST (ProgressionView, AtTheWindowsLeastWidthTheTitleYieldsToTheVoicingTogglesAndNothingOverlaps)
{
    // The view beside the sidebar in a window 640 wide; "Your progression" in the light
    // and in the dark theme's display face.
    for (const int titleTextWidth : { 150, 190 })
    {
        ProgressionHeaderInput input;
        input.width = 640 - 208;
        input.height = 204;
        input.titleTextWidth = titleTextWidth;
        input.scrollBarThickness = 8;
        const auto layout = layoutProgressionView (input);
        SCOPED_TRACE (titleTextWidth);

        std::vector<IntBox> controls { layout.openVoicing, layout.voiceLeading, layout.voicingOptions,
                                       layout.notationView, layout.guitarView, layout.midiDragHandle, layout.save };
        // One pixel of overlap is allowed because the joined voicing buttons share a border.
        for (size_t i = 1; i < controls.size(); ++i)
            EXPECT_LE (controls[i - 1].right(), controls[i].x + 1) << "control " << i << " overlaps the one before";
        EXPECT_LE (layout.title.right(), layout.openVoicing.x);
        EXPECT_LE (layout.save.right(), input.width - 21);
    }
}

TEST (ProgressionView, ATooNarrowHeaderGivesTheLastChildrenNoRoomButKeepsTheirSize)
{
    ProgressionHeaderInput input;
    input.width = 100;   // 58 pixels of content
    input.height = 300;
    input.titleTextWidth = 150;
    input.scrollBarThickness = 40;

    const auto layout = layoutProgressionView (input);
    // Save still fits at the right, 79 - 26 = 53. After a gap of 6 the handle's slot runs from 21
    // to 47, and its 62 pixels are centred on 34, which gives x = 3. The guitar button's slot is
    // empty at 21, so 21 - 15 = 6.
    EXPECT_EQ (layout.save, (IntBox { 53, 15, 26, 26 }));
    EXPECT_EQ (layout.midiDragHandle, (IntBox { 3, 17, 62, 22 })) << "centred on the 26 pixels left";
    EXPECT_EQ (layout.guitarView, (IntBox { 6, 17, 30, 22 })) << "centred on a slot of no width";
    EXPECT_EQ (layout.title.width, 0);
    EXPECT_EQ (layout.count.width, 0);
    EXPECT_EQ (layout.viewport.width, 58 + 20) << "the scroll bar's room is capped";

    input.height = 30;   // 16 pixels of content: a low header, no room for the strip
    const auto low = layoutProgressionView (input);
    EXPECT_EQ (low.title.height, 16);
    EXPECT_EQ (low.count.height, 8);
    EXPECT_EQ (low.viewport.height, 0);
}

TEST (ProgressionView, ThePlayingCardIsScrolledIntoViewWithRoomForTheBarBandAndItsBadge)
{
    struct Case { IntBox card, visible; bool meter, badges; int x, y; const char* what; };
    // Margins are 12 pixels at the sides, 20 above or 44 with a meter, and 22 below with badges.
    // To the right, 900 + 113 + 12 - 800 = 225; downwards, 254 + 90 + 22 - 200 = 166. In the last
    // case 20 + 90 + 22 exceeds the view's 100 pixels, so the top margin wins: 254 - 20 = 234.
    const Case cases[] = {
        { { 131, 44, 113, 90 }, { 0, 0, 800, 300 }, true, true, 0, 0, "in view with its margins: the view stays" },
        { { 900, 20, 113, 90 }, { 0, 0, 800, 300 }, false, false, 225, 0, "right of the view: 12 pixels beyond its right edge" },
        { { 100, 20, 113, 90 }, { 300, 0, 800, 300 }, false, false, 88, 0, "left of the view: 12 pixels before it" },
        { { 5, 20, 113, 90 }, { 300, 0, 800, 300 }, false, false, 0, 0, "never before the strip's start" },
        { { 0, 254, 113, 90 }, { 0, 0, 800, 200 }, true, true, 0, 166, "a lower row: its badge's bottom at the view's bottom" },
        { { 0, 44, 113, 90 }, { 0, 150, 800, 200 }, true, false, 0, 0, "an upper row: 44 pixels above it with a meter" },
        { { 0, 254, 113, 90 }, { 0, 0, 800, 100 }, false, true, 0, 234, "a view lower than the card: its top 20 pixels above" },
    };
    for (const auto& c : cases)
    {
        const auto [x, y] = followPlaybackViewPosition ({ c.card, c.visible, c.meter, c.badges });
        EXPECT_EQ (x, c.x) << c.what;
        EXPECT_EQ (y, c.y) << c.what;
    }
}
