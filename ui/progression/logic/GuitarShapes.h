#pragma once

#include "core/theory/Chord.h"

#include <juce_core/juce_core.h>
#include <array>
#include <optional>
#include <vector>

namespace ostinel
{

// Guitar shapes for a chord on six strings, numbered 0 (the low E string) to 5
// (the high E string). Pure functions of their arguments; the guitar view calls
// them on the message thread and caches the candidates per chord description.

constexpr int guitarStringCount = 6;

// Open-string MIDI notes, string 0 first.
using GuitarTuning = std::array<int, guitarStringCount>;
inline constexpr GuitarTuning standardGuitarTuning { 40, 45, 50, 55, 59, 64 };

// Per string: -1 muted, 0 open, 1..15 fretted.
using GuitarFrets = std::array<int, guitarStringCount>;

// A chord tone a shape may leave out, with the label it is known by: "5", "11" or "R".
struct OmittableTone
{
    int pitchClass = 0;
    juce::String label;
};

// What the shape search needs of a chord.
struct GuitarChordSpec
{
    int root = 0;
    int bass = 0;                                       // every shape sounds it on its lowest sounding string
    std::vector<int> tones;                             // distinct pitch classes, ascending; empty: no shape
    std::vector<std::vector<OmittableTone>> omitGroups { {} }; // group 0 is always there and empty
    int sus4PitchClass = -1;                            // the fourth of a root-position sus4 chord
    bool plainDimOrAug = false;                         // a bare dim or aug triad
};

// One playable shape. Two shapes are the same shape when their frets are equal;
// everything else follows from the frets and the chord.
struct GuitarShape
{
    GuitarFrets frets { -1, -1, -1, -1, -1, -1 };
    std::array<int, guitarStringCount> fingers {}; // 0 none, 1 index … 4 little finger
    int barreFret = 0;
    int barreFirstString = 0;
    int barreLastString = 0;
    bool hasBarre = false;          // the three barre fields mean something only when set
    juce::StringArray omittedTones; // labels of the omittable tones the shape does not sound
    float cost = 0.0f;              // lower is easier and better sounding
};

GuitarChordSpec buildGuitarChordSpec (const Chord& chord);

// Every valid shape at the first omission level that has any, cheapest first.
std::vector<GuitarShape> findGuitarShapes (const GuitarChordSpec& request, const GuitarTuning& tuning);

// At most six shapes of the search, each at its own hand position, ordered by hand
// position; then every common open shape the chord's tones allow (G 3-2-0-0-3-3
// beside 3-2-0-0-0-3), after the shapes at its hand position or lower.
std::vector<GuitarShape> selectGuitarCandidates (const GuitarChordSpec& request, const GuitarTuning& tuning);

// The shape stored on a chord as text ("x-3-2-0-1-0"), with its fingering and
// cost; nothing when the text is malformed or the shape does not fit the chord.
std::optional<GuitarShape> parseGuitarShape (const juce::String& text, const GuitarChordSpec& request, const GuitarTuning& tuning);

juce::String guitarShapeText (const GuitarShape& shape);

// The hand position: 0 for an open-position shape, else the lowest fretted fret.
int shapeBaseFret (const GuitarShape& shape);

} // namespace ostinel
