/*
 * Looks colours up in two constant tables, one row per named colour and one per pattern slot, and
 * picks the dark or light value by the mode. The enumerator is itself the row index, so
 * ProgressionColour and its table must keep the same order and length. The darkening helpers work
 * on any colour and go channel by channel through scaledChannel.
 */
#include "ProgressionPalette.h"

#include "ui/look/ColourPair.h"

namespace ostinel
{

namespace
{
    // In the order of ProgressionColour.
    constexpr ColourPair progressionColours[] = {
        { 0xffb682ed, 0xff8559b2 },   // voicingPurple
        { 0xffffffff, 0xffffffff },   // onPurple
        { 0xff543700, 0xfffde8d8 },   // insertTargetFill
        { 0xff263769, 0xffd6e8f5 },   // playingFill
        { 0xff7a818d, 0xff9d948b },   // staffLine
        { 0xff5aaff5, 0xff5194d5 },   // tensionNote
        { 0xffd37040, 0xffcc6633 },   // barOver
        { 0xffec8a2e, 0xffec8a2e },   // dropMarker
        { 0xff512e1a, 0xfff5e2d5 },   // melodyPillFill
        { 0xfff9a870, 0xffa9542a },   // melodyPillText
        { 0xff92f271, 0xff3f724e },   // statusIcon
        { 0xff1e2e20, 0xffe2f0e5 },   // statusIconBox
        { 0xff06070b, 0xffffffff },   // connectorMenuText
    };

    //                                       accent dark  accent light  tint dark    tint light
    struct SlotRow
    {
        juce::uint32 accentDark, accentLight, tintDark, tintLight;
    };

    constexpr SlotRow slotColours[] = {
        { 0xffd99ee7, 0xff86508f, 0xff482b4e, 0xffefe3f0 },   // A
        { 0xff65d2d2, 0xff2f7f84, 0xff004144, 0xffd6ecec },   // B
        { 0xffe9c769, 0xff9a7414, 0xff44360d, 0xfff2e8cc },   // C
        { 0xffa3a9f6, 0xff5b5fb8, 0xff31335b, 0xffe2e2f5 },   // D
        { 0xff7b7e8a, 0xff8d847d, 0xff2c2e39, 0xfff7f3eb },   // no pattern
    };

    const SlotRow& slotRow (int slot) noexcept
    {
        // Slots 0 to 3 are their own row and everything else, negative values included, takes the
        // last row: -1 and 7 both give row 4.
        return slotColours[slot >= 0 && slot <= 3 ? slot : 4];
    }

    juce::uint8 scaledChannel (juce::uint8 value, float factor) noexcept
    {
        // Limited as an int before the cast, so a factor above 1 stops at 255 instead of wrapping
        // round: 200 x 1.5 is 300 and gives 255.
        return (juce::uint8) juce::jlimit (0, 255, (int) ((float) value * factor));
    }
}

juce::Colour progressionColour (ProgressionColour which, theme::Mode mode)
{
    return progressionColours[(size_t) which].in (theme::isDark (mode));
}

juce::Colour patternSlotAccent (int slot, theme::Mode mode)
{
    const auto& row = slotRow (slot);
    return juce::Colour (theme::isDark (mode) ? row.accentDark : row.accentLight);
}

juce::Colour patternSlotTint (int slot, theme::Mode mode)
{
    const auto& row = slotRow (slot);
    return juce::Colour (theme::isDark (mode) ? row.tintDark : row.tintLight);
}

juce::Colour scaledChannels (juce::Colour colour, float factor) noexcept
{
    return juce::Colour (scaledChannel (colour.getRed(), factor), scaledChannel (colour.getGreen(), factor),
                         scaledChannel (colour.getBlue(), factor), colour.getAlpha());
}

juce::Colour hoverDarkened (juce::Colour colour) noexcept { return scaledChannels (colour, 1.0f / 1.05f); }
// Does not include the hover step. Applied to hoverDarkened's result it gives both: a channel of
// 200 goes to 190 and then to 175.
juce::Colour pressDarkened (juce::Colour colour) noexcept { return scaledChannels (colour, 1.0f / 1.08f); }

} // namespace ostinel
