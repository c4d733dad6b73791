/*
 * Computes the boxes of the strip and then the pieces painted over them. layoutStrip assigns rows,
 * walks x along each row, places connectors and placeholder, and sizes the strip last because the
 * size depends on them. layoutBarBand and layoutPatternRuns read the finished StripLayout, so it
 * must have been made for the same chords in the same order. The slot list from resolveBadgeSlots
 * suits both layoutPatternRuns and badgeStartsRun, which split runs by the same comparison of
 * neighbours. No state is kept between calls.
 */
#include "StripLayout.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

namespace
{
    constexpr int indicatorHeight = 20;
    constexpr int meterBand = 24;
    constexpr int badgeRow = 22;
    constexpr int connectorWidth = 113;
    constexpr int wideGap = 99;
    constexpr int gap = 18;
    // Beats. Absorbs the rounding left by summing fractional durations, so a bar filled by thirds
    // still counts as exact.
    constexpr double tolerance = 0.0001;

    // A list shorter than the chords reads as false past its end, so an empty hasBadge simply
    // means no badges.
    bool flag (const std::vector<bool>& flags, size_t i) { return i < flags.size() && flags[i]; }
}

StripCardSize stripCardSize (int displayMode) noexcept
{
    return stripCardSize (cardDisplayFromNumber (displayMode));
}

StripCardSize stripCardSize (CardDisplay display) noexcept
{
    return display != CardDisplay::symbols ? StripCardSize { 131, 142 } : StripCardSize { 113, 90 };
}

int stripGapAfter (bool keyChangeFollows) noexcept
{
    return keyChangeFollows ? wideGap : gap;
}

StripLayout layoutStrip (const StripLayoutInput& input)
{
    StripLayout layout;
    const int W = input.card.width;
    const int H = input.card.height;
    const int M = input.hasMeter ? meterBand : 0;
    const int aw = input.availableWidth;
    const int ah = input.availableHeight;
    const int n = (int) input.keyChangeAfter.size();
    const auto gapAfter = [&] (int k) { return stripGapAfter (flag (input.keyChangeAfter, (size_t) k)); };

    // Without chords the placeholder stands where the first card would. Returning here also keeps
    // the later calls to back() valid, as they need at least one card.
    if (n == 0)
    {
        layout.placeholder = { 0, indicatorHeight + M, W, H };
        layout.width = std::max (aw, 89);
        layout.height = H + indicatorHeight + M;
        return layout;
    }

    layout.rowHeight = H + 27 + M + (input.showPatternBadges ? badgeRow : 0);
    // The 7 pixels of spacing at the foot of a row are not needed under the last one. At a row
    // height of 117, two rows therefore fit from 227 pixels on, not 234.
    layout.rowsFit = std::max (1, (ah + 7) / layout.rowHeight);
    layout.wrapsRows = (ah + 7) / layout.rowHeight > 1;

    // Rows: greedy wrapping, each card with the gap before it, a card before a key
    // change also with room for its wide connector.
    layout.rowOfCard.assign ((size_t) n, 0);
    if (layout.rowsFit > 1)
    {
        int row = 0, t = 0;
        bool rowHasCard = false;
        for (int i = 0; i < n; ++i)
        {
            const int u = W + (rowHasCard ? gapAfter (i - 1) : 0);
            // At 250 pixels with cards 113 wide, a second card needs 113 + 131 = 244 and stays; if
            // a key change follows it, 244 + 99 = 343 sends it to the next row. A row's first card
            // is placed without this test, so a very narrow strip still gets one card per row.
            if (rowHasCard && aw < t + u + (flag (input.keyChangeAfter, (size_t) i) ? wideGap : 0))
            {
                ++row;
                t = W;
            }
            else
            {
                t += u;
            }
            rowHasCard = true;
            layout.rowOfCard[(size_t) i] = row;
        }
    }
    layout.rowsUsed = layout.rowOfCard.back() + 1;
    layout.visibleRowCount = std::min (layout.rowsFit, layout.rowsUsed);

    layout.indicators.resize ((size_t) n);
    layout.cards.resize ((size_t) n);
    layout.badges.resize ((size_t) n);
    layout.connectors.resize ((size_t) n);
    layout.connectorShown.assign ((size_t) n, true);

    int widestRow = 0;
    int x = 0;
    for (int k = 0; k < n; ++k)
    {
        const int row = layout.rowOfCard[(size_t) k];
        const int top = row * layout.rowHeight;
        // x restarts at 0 on each new row; the gap before a row's first card is dropped, as it was
        // in the wrapping above.
        if (k == 0 || layout.rowOfCard[(size_t) k - 1] != row)
            x = 0;
        else
            x += gapAfter (k - 1);

        layout.indicators[(size_t) k] = { x, top + M, W, indicatorHeight };
        layout.cards[(size_t) k] = { x, top + M + indicatorHeight, W, H };
        if (flag (input.hasBadge, (size_t) k))
            layout.badges[(size_t) k] = { x, top + M + 26 + H, 17, 14 };
        x += W;
        widestRow = std::max (widestRow, x);
    }

    int widestKeyChange = 0;
    for (int k = 0; k < n; ++k)
    {
        const auto& card = layout.cards[(size_t) k];
        const bool keyChange = flag (input.keyChangeAfter, (size_t) k);
        const bool nextOnOtherRow = k + 1 < n && layout.rowOfCard[(size_t) k + 1] != layout.rowOfCard[(size_t) k];
        // A connector to a card on the next row is hidden, but a key change stays visible at the
        // row's end, which is why wrapping reserved room for it. The last card has no next row to
        // compare and keeps its connector.
        layout.connectorShown[(size_t) k] = ! (nextOnOtherRow && ! keyChange);
        // The offsets centre the 113-pixel connector on its gap: -47 puts its middle 9.5 pixels
        // past the card, about half of 18, and -7 puts it at 49.5, half of 99.
        layout.connectors[(size_t) k] = { card.right() + (keyChange ? -7 : -47), card.y - 8, connectorWidth, H + 8 };
        if (keyChange && layout.connectorShown[(size_t) k])
            widestKeyChange = std::max (widestKeyChange, layout.connectors[(size_t) k].right());
    }

    const auto& last = layout.cards.back();
    layout.placeholder = { last.right() + gapAfter (n - 1), last.y, W, H };
    // Only a wrapping strip moves the placeholder down; in a single row it stays after the last
    // card.
    if (layout.rowsFit >= 2 && layout.placeholder.right() > aw)
    {
        layout.placeholder.x = 0;
        layout.placeholder.y += layout.rowHeight;
        layout.placeholderOnExtraRow = true;
    }

    if (layout.rowsFit >= 2)
    {
        layout.width = aw;
    }
    else
    {
        // A single row keeps the offered width until the cards exceed it, then grows to take in
        // the placeholder and 12 pixels more. A key-change connector reaching further widens it
        // again.
        layout.width = widestRow > aw ? std::max (widestRow, layout.placeholder.x + W + 12) : aw;
        layout.width = std::max (layout.width, widestKeyChange);
    }
    layout.height = layout.rowHeight * (layout.rowsUsed + (layout.placeholderOnExtraRow ? 1 : 0)) - 3;
    return layout;
}

juce::String barMismatchLabel (double beats, double beatsPerBar)
{
    const double difference = std::abs (beats - beatsPerBar);
    if (difference < tolerance)
        return {};

    // A difference of 1 reads "1 beat", while 0.5 keeps one decimal and reads "0.5 beats".
    const double whole = std::round (difference);
    const bool isWhole = std::abs (difference - whole) < tolerance;
    const auto amount = isWhole ? juce::String ((int) whole) : juce::String (difference, 1);
    const bool one = std::abs (difference - 1.0) < tolerance;
    return " (" + amount + (one ? " beat " : " beats ") + (beats > beatsPerBar ? "over)" : "missing)");
}

std::vector<StripBarSegment> layoutBarBand (const std::vector<Chord>& chords, int meterNumerator, int meterDenominator,
                                            const StripLayout& layout)
{
    std::vector<StripBarSegment> segments;
    if (meterNumerator < 1 || meterDenominator < 1 || chords.empty() || layout.cards.size() != chords.size())
        return segments;

    // Durations count quarter notes, so 6/8 gives 6 * 4 / 8 = 3 beats per bar.
    const double beatsPerBar = (double) meterNumerator * 4.0 / (double) meterDenominator;
    if (beatsPerBar <= 0.0)
        return segments;

    const size_t n = chords.size();
    int barNumber = 1;
    for (size_t start = 0; start < n; ++barNumber)
    {
        double sum = 0.0;
        size_t end = start;
        for (;; ++end)
        {
            sum += (double) chords[end].duration;
            // A chord is not split across bars. In 4/4, durations 3, 2, 4 make a first bar of 5
            // beats, one over, and the next bar starts afresh with the 4. The end test closes a
            // short last bar and keeps the index inside the list.
            if (sum >= beatsPerBar - tolerance || end + 1 == n)
                break;
        }

        const auto label = barMismatchLabel (sum, beatsPerBar);
        const bool mismatch = label.isNotEmpty();
        const bool over = sum > beatsPerBar + tolerance;

        // Each row piece repeats the bar's number and label; only the piece holding the first
        // chord has startsBar set.
        for (size_t first = start; first <= end;)
        {
            size_t lastOfRow = first;
            while (lastOfRow < end && layout.rowOfCard[lastOfRow + 1] == layout.rowOfCard[first])
                ++lastOfRow;

            StripBarSegment segment;
            segment.barNumber = barNumber;
            segment.label = label;
            segment.mismatch = mismatch;
            segment.over = over;
            segment.startsBar = first == start;
            segment.x = layout.indicators[first].x;
            // The band lies directly above the note-value row, so the layout must have been made
            // with hasMeter set; otherwise the first row's band would start at y -24.
            segment.y = layout.indicators[first].y - 24;
            segment.width = layout.cards[lastOfRow].right() - segment.x;
            segment.height = 24;
            segments.push_back (segment);
            first = lastOfRow + 1;
        }
        start = end + 1;
    }
    return segments;
}

std::vector<StripPatternRun> layoutPatternRuns (const std::vector<int>& badgeSlots, const StripLayout& layout,
                                                int cardHeight)
{
    std::vector<StripPatternRun> runs;
    const size_t n = layout.cards.size();
    if (badgeSlots.size() != n)
        return runs;

    for (size_t runStart = 0; runStart < n;)
    {
        size_t runEnd = runStart;
        // Slot -1 forms runs like any other value, so chords without a pattern get pieces too.
        while (runEnd + 1 < n && badgeSlots[runEnd + 1] == badgeSlots[runStart])
            ++runEnd;

        for (size_t first = runStart; first <= runEnd;)
        {
            size_t lastOfRow = first;
            while (lastOfRow < runEnd && layout.rowOfCard[lastOfRow + 1] == layout.rowOfCard[first])
                ++lastOfRow;

            const auto& firstCard = layout.cards[first];
            const bool startsWithBadge = first == runStart && first < layout.badges.size() && layout.badges[first].width > 0;
            StripPatternRun run;
            run.slot = badgeSlots[runStart];
            // The line starts past the 17-pixel badge, but only on the run's first piece; a
            // continuation on another row starts at the card's left edge. For a badged card at x
            // 0, 113 wide, it runs from 17 to 110.
            run.x = (float) (firstCard.x + (startsWithBadge ? 17 : 0));
            run.right = (float) (layout.cards[lastOfRow].right() - 3);
            // The badge is 14 high and begins 6 below the card, so 13 below is its middle.
            run.y = (float) (firstCard.y + cardHeight + 13);
            if (run.right > run.x)
                runs.push_back (run);
            first = lastOfRow + 1;
        }
        runStart = runEnd + 1;
    }
    return runs;
}

std::vector<int> resolveBadgeSlots (const std::vector<Chord>& chords, const PatternBank& bank)
{
    std::vector<int> shown;
    shown.reserve (chords.size());
    for (const auto slot : patternSlotsInForce (chords))
        shown.push_back (bank.resolveSlot (slot));
    return shown;
}

bool badgeStartsRun (const std::vector<int>& badgeSlots, size_t index)
{
    // The first test guards the look at index - 1. An index past the end counts as a start.
    return index == 0 || index >= badgeSlots.size() || badgeSlots[index - 1] != badgeSlots[index];
}

} // namespace ostinel
