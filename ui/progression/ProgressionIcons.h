#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The progression view's pictures, from SVG documents embedded in black and recoloured
// for the theme (recolourSvgText): the note values above the cards, the cycle arrows of
// the re-analyze and reset buttons, the treble clef of the notation button and the icons
// of the other header controls. Message thread only. The note-value and cycle caches are
// process-wide and never emptied (two themes and a few colours keep them small); the
// treble clef is parsed once for the program.
namespace ostinel
{

// The note of a chord's length (logic/NoteValueGlyphs.h) anchored at (x, y): the whole
// notes centred there and sized by maxWidth x maxHeight, the others with their note head
// there, sized so that 1.4 x headHeight spans head to stem top.
void drawNoteValueGlyph (juce::Graphics& g, float x, float y, float beats, juce::Colour colour,
                         float maxWidth, float maxHeight, float headHeight);

// The cycle arrows in colour, cached per colour; null when the picture cannot be read.
const juce::Drawable* getCycleIcon (juce::Colour colour);

// The treble clef fitted and centred in area; outlineColour is used only when the
// picture has an outline.
void drawTrebleClefIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                         juce::Colour outlineColour);

// A drawable fitted and centred into area, never distorted.
void drawFittedDrawable (juce::Graphics& g, const juce::Drawable& drawable, juce::Rectangle<float> area,
                         float opacity = 1.0f);

// One embedded picture for one control, recoloured on demand: rebuilt only when the
// colour asked for differs from the one it was made for. placeholder is the colour text
// the document is drawn in.
class RecolouredIcon
{
public:
    explicit RecolouredIcon (const char* fileName, juce::String placeholder = "#000000");

    const juce::Drawable* get (juce::Colour colour);

private:
    juce::String svgText;
    juce::String placeholder;
    juce::uint32 madeFor = 0;
    bool made = false;
    std::unique_ptr<juce::Drawable> drawable;
};

} // namespace ostinel
