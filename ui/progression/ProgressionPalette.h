#pragma once

#include "ui/look/Theme.h"

// The progression view's own colours, beside the shared palette of ui/look/Theme.h:
// the strip's markers, the pattern slots, the staff and the purple of the voicing
// controls. Like the theme, one value per mode; views ask with a component or a mode
// when they paint. Message thread only, like the theme.
namespace ostinel
{

enum class ProgressionColour
{
    voicingPurple,      // active view and voicing buttons
    onPurple,           // icons and text on purple or blue fills
    insertTargetFill,   // the card the next suggestion goes to
    playingFill,        // the card that is playing
    staffLine,          // staff lines, the grand-staff line and brace
    tensionNote,        // tensions on the staff
    barOver,            // a bar with more beats than the meter
    dropMarker,         // where a dragged chord would land
    melodyPillFill,     // the melody note under a card, not muted
    melodyPillText,
    statusIcon,         // voice-leading anchor and precision capture marks
    statusIconBox,      // their boxes; the highlighted row of an icon menu
    connectorMenuText   // the connector's menu buttons when not highlighted
};

juce::Colour progressionColour (ProgressionColour which, theme::Mode mode);
inline juce::Colour progressionColour (ProgressionColour which, const juce::Component& c) { return progressionColour (which, theme::modeOf (c)); }

// Pattern slots A to D (0..3); any other slot is "no pattern". The accent draws
// outlines, letters and run lines, the tint fills the badge.
juce::Colour patternSlotAccent (int slot, theme::Mode mode);
juce::Colour patternSlotTint (int slot, theme::Mode mode);

// A fill under the mouse, and pressed: each of red, green and blue divided by 1.05
// (and then by 1.08), truncated; alpha kept.
juce::Colour hoverDarkened (juce::Colour colour) noexcept;
juce::Colour pressDarkened (juce::Colour colour) noexcept;

// Each of red, green and blue multiplied by factor, truncated; alpha kept.
juce::Colour scaledChannels (juce::Colour colour, float factor) noexcept;

} // namespace ostinel
