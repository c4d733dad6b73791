/*
 * Holds the fixed pixel geometry, hit tests and label texts for a strip cell's popups, indicators
 * and pattern badge. The functions keep no state beyond one constant table. Hit tests return a row
 * index, or -1 outside the rows, and the tooltip lookup uses the same pill box that
 * indicatorMelodyPill gives for drawing.
 */
#include "StripCellRules.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

// Built on the first call and kept, so the reference stays valid. The order is the popup's row
// order, not sorted by length, and the indices are what noteValueRowOf returns.
const std::vector<NoteValueRow>& noteValueRows()
{
    static const std::vector<NoteValueRow> rows {
        { "Double Whole", 8.0f, "8 beats" },
        { "Whole",        4.0f, "4 beats" },
        { "Dotted Whole", 6.0f, "6 beats" },
        { "Dotted Half",  3.0f, "3 beats" },
        { "Half",         2.0f, "2 beats" },
        { "Dotted Qtr",   1.5f, juce::String::fromUTF8 ("1\xc2\xbd beats") },
        { "Quarter",      1.0f, "1 beat" },
        { "Eighth",       0.5f, juce::String::fromUTF8 ("\xc2\xbd beat") },
    };
    return rows;
}

int noteValueRowAt (int y) noexcept
{
    // The count must match noteValueRows. Rows are 40 pixels high from y = 8, so 48 to 87 is row 1
    // and 328 is already outside.
    for (int i = 0; i < 8; ++i)
        if (y >= 8 + 40 * i && y <= 47 + 40 * i)
            return i;
    return -1;
}

// A length without a row, such as 2.5 beats, gives -1.
int noteValueRowOf (float beats) noexcept
{
    const auto& rows = noteValueRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (juce::approximatelyEqual (rows[i].beats, beats))
            return (int) i;
    return -1;
}

int insertChoiceRowAt (int y) noexcept
{
    if (y >= 8 && y <= 43)
        return 0;
    if (y >= 44 && y <= 79)
        return 1;
    return -1;
}

int insertChoicePopupWidth (int restLabelWidth, int duplicateLabelWidth) noexcept
{
    // Labels up to 114 pixels wide give the minimum of 150; from 224 on the width stays at 260.
    return juce::jlimit (150, 260, std::max (restLabelWidth, duplicateLabelWidth) + 36);
}

IndicatorBox indicatorButton (int width, int height) noexcept
{
    const float w = (float) (height + 4);
    return { (float) (width / 2) - w / 2.0f, 0.0f, w, (float) (height - 1) };
}

IndicatorBox indicatorIconBox (int height, int k) noexcept
{
    // Icons stand in slots 18 pixels wide with 1 pixel free on either side, so slot 1 covers x 19
    // to 35.
    return { (float) (18 * k + 1), (float) height - 16.5f, 16.0f, 14.0f };
}

IndicatorBox indicatorMelodyPill (int width, int height, float textWidth) noexcept
{
    const float d = textWidth + 11.2f + 5.0f;
    return { (float) width - 1.0f - d, (float) height - 16.5f, d, 14.0f };
}

juce::String indicatorTooltipAt (const IndicatorTooltipInput& input, float x, float y)
{
    // The band is the icon's 14 pixels plus 1 above and below.
    const float bandTop = (float) input.height - 17.5f;
    const bool inBand = y >= bandTop && y < bandTop + 16.0f;

    if (inBand && input.showAnchor && x >= 0.0f && x < 18.0f)
        return "Voice leading anchor point";

    // Without the anchor icon the precision icon takes the first slot.
    const float precisionLeft = input.showAnchor ? 18.0f : 0.0f;
    if (inBand && input.showPrecision && x >= precisionLeft && x < precisionLeft + 18.0f)
        return "Using precision capture";

    if (input.hasMelody)
    {
        auto pill = indicatorMelodyPill (input.width, input.height, input.melodyTextWidth);
        if (x >= pill.x - 1.0f && x < pill.x + pill.width + 1.0f && y >= pill.y - 1.0f && y < pill.y + pill.height + 1.0f)
            return "Melody note";
    }
    return {};
}

juce::String patternBadgeTooltip (int slot)
{
    // Slots 0 to 3 are the letters A to D; other values mean that no pattern is set.
    if (slot < 0 || slot > 3)
        return "Block chord (no pattern)";
    return "Pattern " + juce::String::charToString ((juce::juce_wchar) ('A' + slot));
}

juce::String patternBadgeLetter (int slot)
{
    if (slot < 0 || slot > 3)
        return juce::String::fromUTF8 ("\xe2\x80\x93");
    return juce::String::charToString ((juce::juce_wchar) ('A' + slot));
}

float patternBadgeOpacity (bool alwaysShown, bool cardHovered, bool hovered) noexcept
{
    if (alwaysShown || hovered)
        return 1.0f;
    return cardHovered ? 0.55f : 0.0f;
}

} // namespace ostinel
