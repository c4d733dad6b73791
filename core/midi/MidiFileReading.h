#pragma once

#include "ImportedMidi.h"

#include "core/theory/KeyInfo.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace ostinel
{

// A note of a MIDI file with the velocity of its note-on (1..127). Its endTick is where
// it stops sounding: a note let go while its channel's sustain pedal is down sounds on
// until the pedal lifts (or the key is struck again); releaseTick is its note-off as played.
struct MidiFileNote : ImportedNote
{
    int velocity = 100;
    int channel = 1;          // 1..16
    double releaseTick = 0.0;
};


// The notes of a Standard MIDI File, with times in the file's ticks.
struct MidiFileNotes
{
    int ticksPerQuarterNote = 0; // the file's time format, or smpteTicksPerQuarterNote for a
                                 // SMPTE-timed file; only a value above 0 is a usable time base
    double endTick = 0.0;        // the latest last event over all tracks
    float tempoBpm = 0.0f;       // the first set-tempo event, clamped to 20..300; 0 when there is none
    // 120 to start with; while it is still 120, each track's first set-tempo event in
    // turn sets it (clamped to 20..300): the first track whose tempo is not 120 decides.
    float trackTempoBpm = 120.0f;
    std::vector<MidiFileNote> notes;
    // The time signatures of the first track that has any, by time: the map a notation
    // program writes in its first track; a stray one in a later track does not override it.
    std::vector<MidiMeterChange> meters;
    std::optional<KeyInfo> keySignature; // the first key-signature event, when it is a valid one
    bool tooLarge = false;               // refused for its size (above maximumMidiFileBytes)
};

// The resolution a SMPTE-timed file's times are given in once they are beats.
constexpr int smpteTicksPerQuarterNote = 960;

// Files above this size are refused: they are far beyond any real clip, and the
// events of one take about twenty times its size in memory.
constexpr juce::int64 maximumMidiFileBytes = 8 * 1024 * 1024;

// The tracks of a Standard MIDI File, their events in file order with times in the
// file's ticks.
struct MidiFileTracks
{
    int timeFormat = 0; // as juce::MidiFile gives it: ticks per quarter note, or negative for
                        // SMPTE timing (frames per second negated in the high byte, ticks per
                        // frame in the low one)
    std::vector<juce::MidiMessageSequence> tracks;
};

// Reads the tracks (of a plain file or one wrapped in a RIFF "RMID" file) as far as
// they are whole, as other programs do: a file cut short, a track whose length runs
// past the end of the file, an event left incomplete or bytes after the last track
// keep every complete event before the damage. Chunks of other kinds are skipped.
// A format-0 file written with more than one track (as some libraries do) is read as
// its one track: the events of all its tracks merged by time.
// Empty when the header cannot be read (no "MThd", a format above 2) or the file is
// larger than maximumMidiFileBytes (then tooLarge, when given, is set).
std::optional<MidiFileTracks> readMidiFileTracks (juce::InputStream& stream, bool* tooLarge = nullptr);

// Reads every note of the file. Per track, note-ons and note-offs of one key of one
// channel are paired first in, first out (in time linear in the events, whatever the file), so a note struck again before its note-off
// (legato) keeps its own length; a note-on that finds the key sounding with no
// note-off left for both restarts the note instead. Notes of every channel but the
// percussion channel (10) go into one list. A note still held at the end of its track
// ends at the file's endTick. The sustain pedal (controller 64 at 64 or more) of a
// channel, from any track, holds that channel's released notes as MidiFileNote says. SMPTE times become beats at smpteTicksPerQuarterNote
// through the file's tempo (120 bpm before its first set-tempo event). A file that
// cannot be read gives the empty result (ticksPerQuarterNote 0, no notes).
MidiFileNotes readMidiFileNotes (const juce::File& file);
MidiFileNotes readMidiFileNotes (juce::InputStream& stream);
MidiFileNotes readMidiFileNotes (const MidiFileTracks& file);

// Seconds per quarter note of a set-tempo event; 0 for any other event, or for one
// shorter than its three data bytes.
double readTempoSecondsPerQuarterNote (const juce::MidiMessage& message);

// The meter of a time-signature event: its numerator byte and 2 to the power of its
// denominator byte (the power taken as at most 6, so 1/1 to x/64); empty for any
// other event, for one shorter than its two meter bytes, and for a numerator of 0.
std::optional<MidiMeter> readTimeSignature (const juce::MidiMessage& message);

// The key of a key-signature event (sharps or flats, major or minor); empty for any
// other event, one shorter than its two bytes, or one out of range.
std::optional<KeyInfo> readKeySignature (const juce::MidiMessage& message);

} // namespace ostinel
