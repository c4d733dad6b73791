#pragma once

#include "ui/look/Theme.h"

// The suggestions panel's own colours, beside the shared palette of ui/look/Theme.h: a
// row's outline and tint by the strength of its suggestion (or neutral in a custom scale,
// where every score is the same), the purple of an active chord-tone filter and the shadow
// under a selected tab. Like the theme, one value per mode. Message thread only.
namespace ostinel
{

// The outline of a suggestion row, its play icon and its legend dot: theme::strengthColour
// of the score, or the neutral grey.
juce::Colour suggestionBorderColour (theme::Mode mode, double score, bool neutral);
// The fill of a suggestion row: a tint of its strength class, or the neutral one.
juce::Colour suggestionTintColour (theme::Mode mode, double score, bool neutral);

// "Chord Tones" while a filter is set: fill and outline, and its text.
juce::Colour chordTonesActiveColour (theme::Mode mode);
juce::Colour chordTonesActiveTextColour (theme::Mode mode);

// The soft shadow under the selected segment of a tab bar (the same in both modes).
juce::Colour selectedTabShadowColour();

} // namespace ostinel
