#pragma once

#include "core/theory/Chord.h"

#include <juce_core/juce_core.h>

#include <optional>

// Layered chords of the chord picker: a chord over a lower structure, which is one bass
// note (a slash chord, type "hybrid") or a second chord underneath (a polychord, type
// "polychord"). Pure functions, any thread.
namespace ostinel::LayeredChords
{

// Which note of a layered chord the picker's root buttons show. The picker shows a
// loaded polychord from its lower root and a loaded slash chord from its bass, but a
// chord it layered itself from the chord it was building (the upper part).
enum class RootField
{
    root,
    bass,
    upperRoot
};

// The chord that goes on top of a lower structure.
struct UpperPart
{
    juce::String root;
    juce::String quality;
    juce::StringArray extensions;
};

// The display text of a layered chord: "D | C" for D major over C major, "G/C" for
// G over a C bass (extensions are written on the slash chord's upper part only).
juce::String layeredDisplay (const Chord& chord);

// The chord that upper makes over the selected notes (note names, at least one).
// One note is a slash bass. Several notes are named as a chord (by pitch class, the
// lowest pitch class counting as the bass); when they name none, the chord goes over
// the lowest pitch class as a slash bass. With preferFlats a black-key name is
// written flat. The layered chord takes the inversion and octave given.
Chord layerOverLowerStructure (const UpperPart& upper, const juce::StringArray& notes, bool preferFlats,
                               int inversion, int octave);

// The sharp names of a lower structure: the slash bass when there is one, else the
// tones of a polychord's lower chord, or the bass of a layered slash chord.
juce::StringArray lowerStructureNoteNames (const juce::String& slashBass, const std::optional<Chord>& layered);

// The layered chord with one note respelled from oldName to newName (the same pitch
// class): the note of the field `shown` when it sounds oldName's pitch class, else the
// first of root, bass and upper root that does. The display follows. A chord with no
// such note comes back unchanged.
Chord respellLayeredChord (const Chord& layered, const juce::String& oldName, const juce::String& newName, RootField shown);

} // namespace ostinel::LayeredChords
