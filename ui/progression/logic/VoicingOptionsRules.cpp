/*
 * Maps clicks to rows and converts between stored values and box item ids. The converters come in
 * pairs, and out-of-range input is brought to a valid choice rather than reported, so a box has an
 * item to show for any stored value.
 */
#include "VoicingOptionsRules.h"

#include <algorithm>

namespace ostinel
{

int voicingOptionsContentHeight (bool patternModeOn) noexcept
{
    return patternModeOn ? 202 : 158;
}

int voicingOptionRowTop (int row) noexcept
{
    return 38 * row;
}

int voicingOptionRowAt (int x, int y, int contentWidth, bool patternModeOn) noexcept
{
    // Rows: their click areas' right edges (inclusive); row 0 spans the content.
    const int rightEdges[] = { contentWidth - 1, 119, 119, 155 };
    for (int row = 0; row < 4; ++row)
    {
        const int rowTop = voicingOptionRowTop (row);
        // Rows are 28 high at a pitch of 38, so row 1 takes y 38 to 65 and a click at 66 to 75
        // hits nothing.
        const bool inside = x >= 0 && x <= rightEdges[row] && y >= rowTop && y <= rowTop + 27;
        if (inside)
            return row == voicingOptionRows::holdCommon && patternModeOn ? -1 : row;
    }
    return -1;
}

int bassOctaveItemId (int dupBassOctave) noexcept
{
    if (dupBassOctave == -1)
        return 98;
    return dupBassOctave == 2 ? 2 : 1;
}

int bassOctaveForItemId (int itemId) noexcept
{
    if (itemId == 98)
        return -1;
    return itemId == 1 || itemId == 2 ? itemId : 1;
}

int lowRootOctaveItemId (int lowRootOctave) noexcept
{
    return std::clamp (lowRootOctave, 1, 2);
}

int lowRootOctaveForItemId (int itemId) noexcept
{
    return std::clamp (itemId, 1, 2);
}

int holdLengthItemId (int maxHoldBars) noexcept
{
    return maxHoldBars <= 0 ? 99 : std::min (maxHoldBars, 4);
}

int holdBarsForItemId (int itemId) noexcept
{
    // Tested before the cap, which would otherwise turn 99 into 4 bars.
    if (itemId == 99 || itemId < 0)
        return 0;
    return std::min (itemId, 4);
}

} // namespace ostinel
