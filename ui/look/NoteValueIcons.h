#pragma once

#include "ui/look/logic/NoteValueImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The small note symbols beside the note-value options of the detection and harmonize
// dialogs. Message thread only (called from paint); the cache of recoloured drawables is
// process-wide, shared by every editor and never trimmed: the dialogs use a handful of
// note values in a handful of theme colours.
namespace ostinel
{

// Draws the note of beats in colour (its alpha is ignored), the note head at (x, y):
// the whole note is centred there and sized by headWidth x headHeight, the others are
// scaled so that glyphHeight x 1.4 spans head centre to stem top. The dialogs pass
// headWidth 5.5, headHeight 4 and glyphHeight 13; x is the option cell's centre, y its
// centre for 4 beats or more, else its bottom minus 8. Draws nothing when the image
// cannot be read.
void drawNoteValueIcon (juce::Graphics& g, float x, float y, float beats, juce::Colour colour,
                        float headWidth, float headHeight, float glyphHeight);

// The cached drawable of beats in colour, parsed on first use; null when parsing failed.
const juce::Drawable* getNoteValueIcon (float beats, juce::Colour colour);

// The same for an image chosen by the caller's own rule (the progression view shows
// dotted whole and double whole notes too). The whole note is sized by 2.2 x its head
// sizes, the two longer ones, being wider, by 3.0.
void drawNoteValueImage (juce::Graphics& g, float x, float y, NoteValueImage image, juce::Colour colour,
                         float headWidth, float headHeight, float glyphHeight);
const juce::Drawable* getNoteValueImage (NoteValueImage image, juce::Colour colour);

// A colour as SVG writes it, "#rrggbb" in lower case; the alpha is left out.
juce::String svgColourText (juce::Colour colour);

// The SVG text with its black written in colour ("#rrggbb", alpha ignored): every
// "#000000", every stroke="#000", and a fill in front of every fill-rule="evenodd"
// (such shapes are black by default).
juce::String recolourSvgText (const juce::String& svgText, juce::Colour colour);

// The parsed drawable of an SVG text, or null when it is not SVG JUCE can read.
std::unique_ptr<juce::Drawable> drawableFromSvgText (const juce::String& svgText);

} // namespace ostinel
