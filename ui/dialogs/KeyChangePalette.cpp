#include "KeyChangePalette.h"

namespace ostinel
{

namespace
{
    struct Pair
    {
        juce::uint32 dark, light;
    };

    // In the order of KeyChangeColour.
    constexpr Pair keyChangeColours[] = {
        { 0xffe8a87c, 0xffe8a87c },   // current
        { 0xffc18c67, 0xffc18c67 },   // currentOutline
        { 0xffefb146, 0xffbc6b3d },   // keyAmber (the dark one is the theme's amber)
        { 0xff718bd2, 0xff437bb1 },   // chosenOutline
        { 0xffffffff, 0xffffffff },   // onBlue
        { 0x47000000, 0x47000000 },   // shadow: black at 71 of 255
    };
}

juce::Colour keyChangeColour (KeyChangeColour which, theme::Mode mode)
{
    const auto& pair = keyChangeColours[(size_t) which];
    return juce::Colour (theme::isDark (mode) ? pair.dark : pair.light);
}

juce::Colour pathwayChordColour (double score, theme::Mode mode)
{
    if (theme::isDark (mode))
        return score > 0.5 ? theme::strengthColour (mode, score) : juce::Colour (0xffc188dd);
    if (score > 0.75)
        return juce::Colour (0xff3a7d55);
    return juce::Colour (score > 0.5 ? 0xff267383 : 0xff8d43b1);
}

} // namespace ostinel
