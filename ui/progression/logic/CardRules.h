#pragma once

#include "GuitarDiagramLayout.h"
#include "core/theory/Chord.h"
#include "ui/look/logic/OverlayGeometry.h"

#include <functional>
#include <optional>
#include <vector>

// What a chord card does with the mouse and what it says, without drawing: its click
// zones, the buttons it shows, the inversion and shape steps, the fitted symbol and the
// tooltip. Pure functions; the card (ui/progression/Card.h) calls them from its mouse
// handlers and its layout. Any thread.
namespace ostinel
{

// The parts of a card that answer the mouse.
enum class CardZone
{
    none = 0,
    play = 1,
    inversion = 2,
    octaveDown = 3,
    octaveUp = 4,
    remove = 5,
    previousShape = 6,
    nextShape = 7,
    shapeDot = 8
};

// The button rectangles of a card, in its own pixels; a button not shown is empty.
struct CardZones
{
    IntBox play, remove, inversion, octaveDown, octaveUp, previousShape, nextShape;
};

struct CardZoneInput
{
    int width = 113;
    int height = 90;
    bool compact = false;              // the notation or the guitar view
    bool hovered = false;              // the remove button shows only then
    bool showsVoicingButtons = false;  // see cardShowsVoicingButtons
    bool guitarView = false;           // no octave buttons there
    std::vector<ShapeDotBounds> dots;  // the guitar view's position dots, if any
};

CardZones layoutCardZones (const CardZoneInput& input);

// The zone under a point: remove, play, inversion, octave down, octave up, previous,
// next, then a shape dot.
CardZone cardZoneAt (const CardZones& zones, const std::vector<ShapeDotBounds>& dots, int x, int y);

// The dot under a point, each dot widened by 2 pixels left and right and 6 above and
// below so that the small squares are easy to hit; -1 for none.
int shapeDotAt (const std::vector<ShapeDotBounds>& dots, int x, int y);

// Inversion and octave buttons: on chords with a root, and with voice leading on only
// on the first card and on the chords that restart the voice leading.
bool cardShowsVoicingButtons (const Chord& chord, int index, bool voiceLeading);

// The inversion after the chord's current one, counting its tones (a polychord counts
// its upper structure's); none for a chord of fewer than two tones.
std::optional<int> nextInversion (const Chord& chord);

// The candidate before (step -1) or after (+1) the chosen one, wrapping around.
int steppedShapeIndex (int candidateCount, int chosenIndex, int step);

// Pill texts: "i", "i1", "i2"…; "↓" or "-1", "-2"; "↑" or "+1", "+2".
juce::String inversionPillText (int inversion);
juce::String octaveDownPillText (int octave);
juce::String octaveUpPillText (int octave);

// The order of stacked extensions: b9, 9, #9, 11, #11, 13, b13, then anything else.
int extensionSortRank (const juce::String& extension);

// A polychord's upper symbol, "|" and its lower symbol; any other chord's display
// symbol, with its inversion's bass when slash inversions are shown.
juce::String fullSymbolText (const Chord& chord, bool showSlashInversions);

// How wide the compact symbol of the notation and guitar views may be: centred, it
// keeps clear of the numeral on the right and of the play button on the left.
float compactSymbolMaxWidth (float cardWidth, float numeralWidth);

struct FittedSymbol
{
    float fontSize = 14.0f;
    juce::String text;        // ends in "…" when it had to be cut
    bool truncated = false;
};

// Shrinks the symbol from 14 points by halves down to 11, then cuts characters off its
// end until it fits with "…" after it. widthAt gives a text's width at a font size.
FittedSymbol fitCompactSymbol (const juce::String& text, float maxWidth,
                               const std::function<float (const juce::String&, float size)>& widthAt);

// The symbol view's stacked extensions beside the base symbol, in whole pixels.
struct ExtensionStack
{
    int parenthesisSize = 12;
    int baseX = 0;           // the base symbol's left edge
    int openX = 0;           // "("
    int columnX = 0;         // the labels
    int closeX = 0;          // ")"
    int firstLabelY = 0;     // label i at firstLabelY + 11 i, 11 high
};

ExtensionStack layoutExtensionStack (int cardWidth, int cardHeight, int extensionCount,
                                     int baseWidth, int labelWidth, int parenthesisWidth);

// The extensions in stacking order, each by its symbol label.
juce::StringArray stackedExtensionLabels (const juce::StringArray& extensions);

// A card's tooltip: the chord's notes, highest first, then in the notation and guitar
// views the full symbol when it was cut, a note on doublings the staff left out and the
// tones the guitar shape leaves out. Empty for a rest.
struct CardTooltipInput
{
    const Chord* chord = nullptr;
    bool preferFlats = false;
    bool openVoicing = false;
    bool compactView = false;
    bool symbolTruncated = false;
    juce::String fullSymbol;
    int droppedNotes = 0;
    juce::StringArray omittedTones;   // of the shown guitar shape
};

juce::String cardTooltip (const CardTooltipInput& input);

// A card drag starts once the mouse is more than 4 pixels from the press in x or in y.
bool passesDragThreshold (int pressX, int pressY, int x, int y) noexcept;

} // namespace ostinel
