#pragma once

#include "core/theory/Chord.h"

#include <juce_core/juce_core.h>

#include <vector>

// The bookkeeping that makes the chord picker's recognition of played chords
// edge-triggered: it reloads only when the held pitch classes or the bass change and
// flashes only when the chord it names changes. Pure functions, any thread.
namespace ostinel::LiveChordInput
{

// "0,4,7,|0" for C, E and G over C: each pitch class followed by ",", then "|" and the
// bass pitch class.
juce::String inputSignature (const std::vector<int>& pitchClasses, int bassPitchClass);

// Root, quality, extensions, bass and inversion of a reading, joined by "|".
juce::String chordSignature (const Chord& reading, int inversion);

// A precise capture grows while the same chord is held and more notes join it (a
// doubling an octave up, say): true when the held notes (ascending) include every
// captured note and add at least one.
bool captureGrows (const std::vector<int>& capturedNotes, const std::vector<int>& heldNotes);

// Brightness 0..1 of the chord box's glow, milliseconds after a chord was recognised:
// up over 120 ms, held until 620 ms, down to nothing at 1820 ms.
constexpr int flashDurationMs = 1820;
float recognitionFlashLevel (juce::uint32 elapsedMs);

} // namespace ostinel::LiveChordInput
