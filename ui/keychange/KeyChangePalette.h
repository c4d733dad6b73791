#pragma once

#include "ui/look/Theme.h"

// The key-change popup's own colours, beside the shared palette of ui/look/Theme.h. Like
// the theme, one value per mode; the popup asks with itself when it paints. Message
// thread only, like the theme.
namespace ostinel
{

enum class KeyChangeColour
{
    current,          // the key being left (modulation mode)
    currentOutline,   // its outline: the current colour darkened by 0.2
    keyAmber,         // key names in the header, the custom scale's root
    chosenOutline,    // the chosen key's outline: the blue darkened by 0.2
    onBlue,           // labels on the blue chosen key and action button
    shadow            // under the scale list and the custom scale editor
};

juce::Colour keyChangeColour (KeyChangeColour which, theme::Mode mode);
inline juce::Colour keyChangeColour (KeyChangeColour which, const juce::Component& c) { return keyChangeColour (which, theme::modeOf (c)); }

// A pathway chord's colour by its suggestion's score: the strength colours in the dark
// theme (mauve at 0.5 and below), deeper ones in the light theme.
juce::Colour pathwayChordColour (double score, theme::Mode mode);

} // namespace ostinel
