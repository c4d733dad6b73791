#pragma once

#include <juce_core/juce_core.h>

// The tempo chip of the dialogs (detect chords, create pattern, harmonize melody): what
// its text means when the dialog is confirmed, and what it reads once it loses the focus.
// Any thread.
namespace ostinel
{

// The text as a whole number: 120 when it is empty or below 1, else clamped to 20..300.
int tempoFromChipText (const juce::String& text);

// The text the chip shows after losing the focus: its whole number (0 when it is not a
// number) clamped to 20..300.
juce::String committedChipTempoText (const juce::String& text);

} // namespace ostinel
