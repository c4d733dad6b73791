#pragma once

// The "Voicing Options" dialog's rules: its four check rows and where they take a click,
// and the three boxes' item ids against the stored values. A box shows a stored octave v
// as the offset -v ("+1" is -1), and "Infinite" holds a note without limit (0 bars).
// Any thread.
namespace ostinel
{

namespace voicingOptionRows
{
    constexpr int equalVoices = 0;
    constexpr int doubleBass = 1;
    constexpr int lowRoot = 2;
    constexpr int holdCommon = 3;
}

constexpr int voicingOptionsContentWidth = 412;

// The content's height: 158, or 202 with the note under the rows in pattern mode.
int voicingOptionsContentHeight (bool patternModeOn) noexcept;

// The top of row 0 .. 3 (28 pixels high each).
int voicingOptionRowTop (int row) noexcept;

// The row whose click area holds (x, y), -1 for none: row 0 across the whole width,
// rows 1 and 2 up to x 119 (their boxes start at 128), row 3 up to x 155 and not at all
// in pattern mode.
int voicingOptionRowAt (int x, int y, int contentWidth, bool patternModeOn) noexcept;

// Bass doubling: "+1" (98) is -1, "-1" (1), "-2" (2).
int bassOctaveItemId (int dupBassOctave) noexcept;
int bassOctaveForItemId (int itemId) noexcept;

// The added low root: "-1" (1), "-2" (2).
int lowRootOctaveItemId (int lowRootOctave) noexcept;
int lowRootOctaveForItemId (int itemId) noexcept;

// The longest hold: "Infinite" (99) is 0 bars, "1 measure" (1) … "4 measures" (4).
int holdLengthItemId (int maxHoldBars) noexcept;
int holdBarsForItemId (int itemId) noexcept;

} // namespace ostinel
