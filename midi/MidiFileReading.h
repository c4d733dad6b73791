#pragma once

#include "ImportedMidi.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace ostinel
{

// A note of a MIDI file with the velocity of its note-on (1..127).
struct MidiFileNote : ImportedNote
{
    int velocity = 100;
};

// The notes of a Standard MIDI File, with times in the file's ticks.
struct MidiFileNotes
{
    int ticksPerQuarterNote = 0; // the file's time format; only a value above 0 is a usable time base
    double endTick = 0.0;        // the latest last event over all tracks
    float tempoBpm = 0.0f;       // the first set-tempo event, clamped to 20..300; 0 when there is none
    std::vector<MidiFileNote> notes;
};

// A meter as a time-signature event gives it.
struct MidiMeter
{
    int numerator = 4;
    int denominator = 4;
};

// Files above this size are refused: they are far beyond any real clip, and the
// events of one take about twenty times its size in memory.
constexpr juce::int64 maximumMidiFileBytes = 8 * 1024 * 1024;

// Reads every note of the file: per track, note-ons and note-offs are paired by
// pitch over all channels; a repeated note-on restarts the note; a note still
// held at the end of its track ends at the file's endTick. An unreadable or
// malformed file gives the empty result (ticksPerQuarterNote 0, no notes).
MidiFileNotes readMidiFileNotes (const juce::File& file);
MidiFileNotes readMidiFileNotes (juce::InputStream& stream);

// Seconds per quarter note of a set-tempo event; 0 for any other event, or for one
// shorter than its three data bytes.
double readTempoSecondsPerQuarterNote (const juce::MidiMessage& message);

// The meter of a time-signature event: its numerator byte and 2 to the power of its
// denominator byte (the power taken as at most 6, so 1/1 to x/64); empty for any
// other event, for one shorter than its two meter bytes, and for a numerator of 0.
std::optional<MidiMeter> readTimeSignature (const juce::MidiMessage& message);

} // namespace ostinel
