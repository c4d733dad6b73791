#pragma once

#include "ImportedMidi.h"

#include "core/theory/Chord.h"

#include <vector>

namespace ostinel
{

// Turns the notes of a clip into a progression of at most maxDetectedChords chords
// in the settings' key. Harmonic-rhythm mode (harmonicRhythmBeats above 0) names
// one chord per window of that many beats; auto mode cuts the clip into eighth-note
// cells and splits each bar where the harmony changes. Rests stand where nothing
// can be named; a chord that goes on across a bar line without a new attack is
// tied. Empty when nothing could be detected or the inputs are unusable.
std::vector<Chord> detectChords (const std::vector<ImportedNote>& notes, const ChordDetectionSettings& settings);

constexpr int maxDetectedChords = 60;

// A bar never holds more eighth-note cells than this: the meter of a file can ask
// for 255/1, which no musician writes and whose bars no search could split.
constexpr int maxCellsPerBar = 32;

} // namespace ostinel
