#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostinel
{

// A view's own colour beside the theme's palette: one value for the dark theme, one for
// the light. Views keep their tables of these as data, one row per colour.
struct ColourPair
{
    juce::uint32 dark, light;

    juce::Colour in (bool darkTheme) const noexcept { return juce::Colour (darkTheme ? dark : light); }
};

} // namespace ostinel
