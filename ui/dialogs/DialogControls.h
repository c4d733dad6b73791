#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Controls the dialog contents share (detect chords, the pattern dialogs, harmonize
// melody): the check box with its tick, the toggle row, the round preview button and the
// tempo chip's behaviour. Each paints in the theme of the component it is given.
// Message thread only.
namespace ostinel
{

class BpmChip;

// A check box: accent fill and a tick in onAccent when on, else the panel fill with an
// outline in the secondary text colour. Corner 3.
void drawDialogCheckBox (juce::Graphics& g, const juce::Component& component, juce::Rectangle<float> box, bool on);

// A toggle row at top y: a 16-pixel check box and its label after it, across the
// component's width. Its hit area is the whole row, 22 pixels high.
void drawDialogToggleRow (juce::Graphics& g, const juce::Component& component, int y, const juce::String& label, bool on);

// A 40-pixel accent circle at topLeft with a play triangle, or two bars while previewing.
void drawRoundPreviewButton (juce::Graphics& g, const juce::Component& component, juce::Point<float> topLeft,
                             bool previewing);

// Gives the chip the tempo as its text (no change message), makes Return give the focus
// away and a loss of focus rewrite the text as a whole tempo in 20..300.
void setUpDialogTempoChip (BpmChip& chip, int tempo);

} // namespace ostinel
