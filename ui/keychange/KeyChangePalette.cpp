#include "KeyChangePalette.h"

#include "ui/look/ColourPair.h"

namespace ostinel
{

namespace
{
    // In the order of KeyChangeColour.
    constexpr ColourPair keyChangeColours[] = {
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
    return keyChangeColours[(size_t) which].in (theme::isDark (mode));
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
