#pragma once

#include "ui/look/Theme.h"
#include "ui/progression/logic/GuitarDiagramLayout.h"

#include <array>
#include <functional>

// A card's guitar chord diagram: the shape's grid, nut or base-fret label, open and
// muted strings, barre and finger dots; the row of position dots under it and the line
// naming the tones the shape leaves out. Stateless painters in the card's coordinates,
// called from its paint on the message thread. Where things go comes from
// logic/GuitarDiagramLayout.h, so the card hit-tests what is drawn.
namespace ostinel
{

// The nine colours of a diagram for one theme:
//   0 strings and fret lines      1 nut                     2 dots of other tones
//   3 labels on other dots        4 root dots, root labels  5 labels on root dots
//   6 open and muted marks        7 base-fret label         8 barre
struct GuitarDiagramColours
{
    std::array<juce::Colour, 9> colours;

    juce::Colour operator[] (size_t index) const noexcept { return colours[index]; }
};

GuitarDiagramColours guitarDiagramColours (theme::Mode mode);

// The label shown for a pitch class (a chord-tone name such as "R" or "3"); without one
// the dots show finger numbers and open strings show circles.
using GuitarToneLabel = std::function<juce::String (int pitchClass)>;

// fontsMode picks the theme's monospaced face for the labels.
void drawGuitarDiagram (juce::Graphics& g, float cardWidth, const GuitarShape& shape, int rootPitchClass,
                        const GuitarDiagramMetrics& metrics, const GuitarDiagramColours& colours,
                        const GuitarTuning& openStringNotes, const GuitarToneLabel& toneLabel,
                        theme::Mode fontsMode);

// The position dots of layoutShapeDots: the chosen one in the accent when the user picked
// it, else in the secondary text colour; the others in the strong border colour.
void paintShapeDots (juce::Graphics& g, float cardWidth, int candidateCount, int chosenIndex, bool userPicked,
                     theme::Mode mode);

// "no 5" (labels joined by ",") right-aligned under the diagram; nothing when the shape
// sounds every tone.
void paintOmittedTones (juce::Graphics& g, float cardWidth, const GuitarShape& shape, theme::Mode mode);

} // namespace ostinel
