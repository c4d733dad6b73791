/*
 * Checks the geometry of the chord strip and of what is drawn over it. layoutStrip turns the card
 * size, the offered area and flags for each card into boxes for cards, indicators, connectors,
 * badges and the placeholder. The bar band and the pattern runs are laid out afterwards from that
 * result, so they follow its rows. The last test works out which pattern slot each chord's badge
 * shows. Most expected boxes are written as sums, to show which sizes they come from.
 */
#include <ui/progression/logic/StripLayout.h>

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    StripLayoutInput symbolStrip (int chords, int width, int height, bool meter = false)
    {
        StripLayoutInput input;
        input.card = stripCardSize (0);
        input.hasMeter = meter;
        input.availableWidth = width;
        input.availableHeight = height;
        // The chord count reaches the layout only through the length of this vector, so it needs
        // one entry per card even when no key changes.
        input.keyChangeAfter.assign ((size_t) chords, false);
        return input;
    }

    // All chords are C major, so the bar tests depend on durations alone.
    std::vector<Chord> chordsOf (std::initializer_list<float> durations)
    {
        std::vector<Chord> chords;
        for (const float beats : durations)
        {
            chords.emplace_back ("C", "maj");
            chords.back().duration = beats;
        }
        return chords;
    }
}

TEST (StripLayout, AnEmptyProgressionShowsOnlyThePlaceholder)
{
    auto layout = layoutStrip (symbolStrip (0, 40, 300));
    EXPECT_EQ (layout.placeholder, (IntBox { 0, 20, 113, 90 }));
    EXPECT_EQ (layout.width, 89);
    // No row of cards is needed for this height: 20 for the indicator plus the 90-pixel card.
    EXPECT_EQ (layout.height, 110);

    layout = layoutStrip (symbolStrip (0, 600, 300, true));
    // A meter puts a 24-pixel band above, which moves the card top from 20 to 44.
    EXPECT_EQ (layout.placeholder, (IntBox { 0, 44, 113, 90 }));
    EXPECT_EQ (layout.width, 600);
}

TEST (StripLayout, OneRowTakesTheOfferedWidthUntilTheCardsNeedMore)
{
    // 117 pixels of height hold one row of 117 (90 + 27): cards scroll sideways.
    auto layout = layoutStrip (symbolStrip (3, 1000, 110));
    // The offered 110 pixels pass as one row thanks to 7 pixels of slack: 110 + 7 = 117.
    EXPECT_EQ (layout.rowsFit, 1);
    EXPECT_FALSE (layout.wrapsRows);
    EXPECT_EQ (layout.width, 1000);
    EXPECT_EQ (layout.cards[2], (IntBox { 262, 20, 113, 90 }));
    EXPECT_EQ (layout.indicators[2], (IntBox { 262, 0, 113, 20 }));
    EXPECT_EQ (layout.placeholder, (IntBox { 393, 20, 113, 90 }));
    EXPECT_EQ (layout.height, 117 - 3);

    // Eight cards are 1030 pixels: the strip grows to the placeholder and a margin.
    layout = layoutStrip (symbolStrip (8, 1000, 110));
    // The last card starts at 917 and ends at 1030, so the placeholder starts at 1048. With its
    // 113 pixels and a margin of 12 the strip is 1173 wide, more than the 1000 offered.
    EXPECT_EQ (layout.placeholder.x, 7 * 131 + 113 + 18);
    EXPECT_EQ (layout.width, layout.placeholder.x + 113 + 12);
    EXPECT_EQ (layout.rowOfCard.back(), 0);
}

TEST (StripLayout, CardsWrapIntoTheRowsThatFitAndKeyChangesWidenTheirGap)
{
    // Two rows of 117 fit in 240 (plus the 7 pixels of slack); 4 cards of 131 fit in 540.
    auto input = symbolStrip (6, 540, 240);
    input.keyChangeAfter[1] = true;
    auto layout = layoutStrip (input);
    EXPECT_EQ (layout.rowsFit, 2);
    EXPECT_TRUE (layout.wrapsRows);
    EXPECT_EQ (layout.width, 540);

    // Card 1 is followed by a key change: a 99-pixel gap, its connector centred on it.
    EXPECT_EQ (layout.cards[2].x, 113 + 18 + 113 + 99);
    // The gap runs from 244 to 343, centre 293.5, and a 113-pixel connector from 237 has the same
    // centre. It is wider than the gap and overlaps both cards.
    EXPECT_EQ (layout.connectors[1], (IntBox { 244 - 7, 12, 113, 98 }));
    EXPECT_EQ (layout.connectors[0], (IntBox { 113 - 47, 12, 113, 98 }));

    // Card 3 no longer fits on row 0: the connector before it is hidden.
    EXPECT_EQ (layout.rowOfCard, (std::vector<int> { 0, 0, 0, 1, 1, 1 }));
    EXPECT_FALSE (layout.connectorShown[2]);
    EXPECT_TRUE (layout.connectorShown[5]) << "the connector after the last card always shows";
    EXPECT_EQ (layout.cards[3], (IntBox { 0, 117 + 20, 113, 90 }));

    // A key change's connector stays even when the next card wraps.
    input.keyChangeAfter.assign (6, false);
    // The change itself causes this wrap: card 2 ends at 375, and 375 + 99 + 113 = 587 exceeds
    // 540.
    input.keyChangeAfter[2] = true;
    layout = layoutStrip (input);
    EXPECT_EQ (layout.rowOfCard[3], 1);
    EXPECT_TRUE (layout.connectorShown[2]);

    // Three rows of cards in two that fit: visible rows are capped.
    layout = layoutStrip (symbolStrip (10, 540, 240));
    // Four cards fit in a row, so ten take rows of 4, 4 and 2. Rows beyond the visible two are
    // still laid out.
    EXPECT_EQ (layout.rowsUsed, 3);
    EXPECT_EQ (layout.visibleRowCount, 2);
}

TEST (StripLayout, ThePlaceholderStartsANewRowWhenTheLastRowIsFull)
{
    auto layout = layoutStrip (symbolStrip (4, 540, 240));   // 4 x 113 + 3 x 18 = 506
    EXPECT_EQ (layout.rowsUsed, 1);
    // The placeholder would end at 506 + 18 + 113 = 637, past 540. rowsUsed counts rows of cards
    // and stays 1, so the extra row has its own flag and must be added for the height.
    EXPECT_TRUE (layout.placeholderOnExtraRow);
    EXPECT_EQ (layout.placeholder, (IntBox { 0, 117 + 20, 113, 90 }));
    EXPECT_EQ (layout.height, 2 * 117 - 3);

    // With a meter and badges a row is 90 + 27 + 24 + 22 high.
    auto input = symbolStrip (2, 540, 400, true);
    input.showPatternBadges = true;
    input.hasBadge = { true, false };
    layout = layoutStrip (input);
    EXPECT_EQ (layout.rowHeight, 163);
    // The card top is at 24 + 20 and its bottom at 134; the badge sits 6 pixels below.
    EXPECT_EQ (layout.badges[0], (IntBox { 0, 24 + 26 + 90, 17, 14 }));
    // A card without a badge keeps an entry of zero width, so indices still match the cards.
    EXPECT_EQ (layout.badges[1].width, 0);
}

TEST (BarBand, BarsAreCutByTheMeterAndSayWhatTheyMissOrExceed)
{
    struct Row
    {
        std::initializer_list<float> durations;
        int numerator, denominator;
        std::vector<juce::String> labels;
        std::vector<bool> over;
    };
    // A bar closes once its chords reach or pass its length, and a chord is never split. In 3/8 a
    // bar is 3 x 4 / 8 = 1.5 beats: the first chord fills bar 1, the 2 beats overshoot bar 2 by
    // 0.5 with nothing carried over, and the last chord leaves bar 3 short by 0.5.
    const Row rows[] = {
        { { 4, 2, 1 }, 4, 4, { "", " (1 beat missing)" }, { false, false } },
        { { 4, 6 }, 4, 4, { "", " (2 beats over)" }, { false, true } },
        { { 1.5f, 2, 1 }, 3, 8, { "", " (0.5 beats over)", " (0.5 beats missing)" }, { false, true, false } },   // 1.5 beats a bar
        { { 2, 1, 1, 4 }, 4, 4, { "", "" }, { false, false } },
    };

    for (const auto& row : rows)
    {
        const auto chords = chordsOf (row.durations);
        // 2000 pixels keep all chords on one row, so each bar is a single piece and matches one
        // label.
        const auto layout = layoutStrip (symbolStrip ((int) chords.size(), 2000, 110, true));
        const auto bars = layoutBarBand (chords, row.numerator, row.denominator, layout);
        ASSERT_EQ (bars.size(), row.labels.size());
        for (size_t b = 0; b < bars.size(); ++b)
        {
            EXPECT_EQ (bars[b].barNumber, (int) b + 1);
            EXPECT_EQ (bars[b].label, row.labels[b]);
            EXPECT_EQ (bars[b].mismatch, row.labels[b].isNotEmpty());
            EXPECT_EQ (bars[b].over, row.over[b]);
            EXPECT_TRUE (bars[b].startsBar);
        }
    }

    // A meter of 0/0 gives no bars at all, so no bar length is worked out from a zero denominator.
    EXPECT_TRUE (layoutBarBand (chordsOf ({ 4 }), 0, 0, layoutStrip (symbolStrip (1, 500, 110))).empty());
}

TEST (BarBand, ABarAcrossTwoRowsIsDrawnInTwoPiecesNumberedOnce)
{
    // 2 + 2 beats, the second chord on the next row.
    const auto chords = chordsOf ({ 2, 2, 4 });
    // Two cards need 244 pixels, so a width of 200 puts each on its own row.
    const auto layout = layoutStrip (symbolStrip (3, 200, 400, true));
    ASSERT_EQ (layout.rowOfCard, (std::vector<int> { 0, 1, 2 }));

    const auto bars = layoutBarBand (chords, 4, 4, layout);
    // Three pieces for two bars: bar 1 is cut at the row end, and its second piece repeats the
    // number with startsBar false, which tells a caller not to label it again.
    ASSERT_EQ (bars.size(), 3u);
    EXPECT_EQ (bars[0].barNumber, 1);
    EXPECT_TRUE (bars[0].startsBar);
    EXPECT_EQ (bars[1].barNumber, 1);
    EXPECT_FALSE (bars[1].startsBar);
    EXPECT_EQ (bars[1].x, 0);
    EXPECT_EQ (bars[1].y, layout.rowHeight);
    EXPECT_EQ (bars[1].width, 113);
    EXPECT_EQ (bars[2].barNumber, 2);
}

TEST (PatternRuns, ChordsSharingASlotShareOneLineAndOnlyTheFirstBadgeStaysShown)
{
    auto input = symbolStrip (3, 2000, 200);
    input.showPatternBadges = true;
    input.hasBadge = { true, true, true };
    const auto layout = layoutStrip (input);
    const std::vector<int> slots { 0, 0, 1 };

    const auto runs = layoutPatternRuns (slots, layout, 90);
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_EQ (runs[0].slot, 0);
    // The line starts at the right edge of the first 17-pixel badge and ends 3 pixels short of
    // card 1's right edge. Its y of 123 is the middle of the 14-pixel badge that starts at 116.
    EXPECT_FLOAT_EQ (runs[0].x, 17.0f);
    EXPECT_FLOAT_EQ (runs[0].right, (float) (131 + 113 - 3));
    EXPECT_FLOAT_EQ (runs[0].y, (float) (20 + 90 + 13));
    EXPECT_FLOAT_EQ (runs[1].x, (float) (2 * 131 + 17));

    // A badge starts a run when it is the first or its slot differs from the one before.
    EXPECT_TRUE (badgeStartsRun (slots, 0));
    EXPECT_FALSE (badgeStartsRun (slots, 1));
    EXPECT_TRUE (badgeStartsRun (slots, 2));
}

TEST (BadgeSlots, TiesFollowTheChordTheyContinueAndEmptySlotsFallBackToA)
{
    PatternBank bank;
    const auto recorded = [] {
        Pattern pattern;
        // One note is enough for the slot to count as recorded; a default Pattern is empty.
        pattern.notes.push_back ({ 0.0, 1.0, 60, 100, 0, 0 });
        pattern.totalBeats = 4.0;
        return pattern;
    };
    bank.slots[0] = recorded();
    bank.slots[1] = recorded();

    std::vector<Chord> chords (7, Chord ("C", "maj"));
    chords[1].patternSlot = 1;
    chords[2].tied = true;            // the same chord, tied: follows slot B
    chords[3] = Chord ("F", "maj");   // inherits B
    chords[4] = Chord ("G", "maj");
    chords[4].patternSlot = 2;        // C is empty: falls back to A
    chords[5] = Chord ("A", "min");
    chords[5].patternSlot = -1;       // a block chord
    chords[6] = Chord ("D", "min");
    chords[6].patternSlot = 5;        // out of range, from a damaged file: A

    // A slot holds until another chord sets one: chord 1 sets B, and chords 2 and 3 keep it.
    // Chords 4 and 6 name slots that cannot play and get A. Chord 5's -1 is a choice of its own
    // and does not fall back.
    EXPECT_EQ (resolveBadgeSlots (chords, bank), (std::vector<int> { 0, 1, 1, 1, 0, -1, 0 }));

    // The one-pass rule is the model's rule for the slot in force.
    for (size_t i = 0; i < chords.size(); ++i)
        EXPECT_EQ (resolveBadgeSlots (chords, bank)[i], bank.resolveSlot (effectivePatternSlot (chords, (int) i))) << i;

    // Slot B is still recorded here, yet the chords that use it also lose their pattern.
    bank.slots[0] = {};
    EXPECT_EQ (resolveBadgeSlots (chords, bank), std::vector<int> (7, -1)) << "without slot A nothing plays a pattern";
}
