#pragma once

#include "core/model/Patterns.h"
#include "core/model/Records.h"
#include "core/theory/Chord.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

namespace ostinel
{

constexpr int exportTicksPerQuarterNote = 960;

// How a progression leaves as a MIDI file: the tempo and meter, the voicing
// options playback uses, and the track layout. Callers read them from AppState.
struct MidiExportOptions
{
    float bpm = 96.0f;
    bool openVoicing = false;
    int chordVelocity = 100;      // every chord note not played by a pattern
    int meterNumerator = 4;
    int meterDenominator = 4;
    bool splitVoiceTracks = false; // one track per voice instead of one track for all
    bool equalVoices = false;
    int bassDoublingOctaves = 0;   // 0: off
    bool holdCommonTones = false;
    int maxHoldBars = 0;           // 0: no limit
    int lowRootOctaves = 0;        // 0: off
    int melodyChannel = 1;         // 1 or 2
};

// The progression laid out at 960 ticks per quarter note, voiced as playback voices
// it: block chords, held common tones, or the recorded patterns, and the melody
// when it is given. Tied repeats sound as one chord. No note is left on: every
// note-off lies at least a tick after its note-on, and at one tick note-offs come
// first. A key never sounds twice at once on one channel, over all tracks: a note
// struck on a sounding key (the melody doubling a chord tone) ends the sounding one,
// which is struck again when it ends, so every reader pairs each note-on with its own
// note-off. patterns and melody may be null.
juce::MidiFile buildProgressionMidiFile (const std::vector<Chord>& chords, const MidiExportOptions& options,
                                         const PatternBank* patterns, const std::vector<SavedMelodyEvent>* melody);

// Writes the built file (format 1) through a temporary file beside the target that
// replaces it only once it is complete, so a failed write leaves an earlier file as
// it was. False for an empty progression (nothing is touched) and for any failure.
bool writeProgressionMidiFile (const juce::File& file, const std::vector<Chord>& chords, const MidiExportOptions& options,
                               const PatternBank* patterns, const std::vector<SavedMelodyEvent>* melody);

// The file dragged out of the window: written under a new unique name in this
// user's temporary folder. An empty File when it could not be written.
juce::File writeProgressionDragFile (const std::vector<Chord>& chords, const MidiExportOptions& options,
                                     const PatternBank* patterns, const std::vector<SavedMelodyEvent>* melody);

// "Ostinel-progression": the name the save dialog proposes, before ".mid".
juce::String defaultExportBaseName();

} // namespace ostinel
