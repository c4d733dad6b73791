#pragma once

#include "core/model/Patterns.h"
#include "core/theory/Chord.h"
#include "core/midi/PatternExtraction.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The rules of the window's four pattern slots A to D: what the Patterns dialog says of
// a slot, which chord a slot belongs to, what clearing does to the bank, what the
// playback engine is given, and the notes a preview plays. Slot A is every chord's
// default: while it holds no pattern, B to D mean nothing and the engine plays block
// chords. Pure functions; the editor's pattern flows call them on the message thread.
namespace ostinel
{

class PlaybackEngine;

// One row of the Patterns dialog.
struct PatternSlotSummary
{
    bool recorded = false;
    bool strict = false;
    juce::String summary;   // "Recorded on G7 · 2 bars · used by 3 chords"; empty when not recorded
    juce::String hint;      // a second line, may be empty
};

// "A" to "D".
juce::String patternSlotLetter (int slot);

// The slot holds notes and a length above 0.
bool isPatternRecorded (const Pattern& pattern) noexcept;
int recordedSlotCount (const PatternBank& bank) noexcept;

// The first chord with a root, or an empty chord.
Chord firstChordWithRoot (const std::vector<Chord>& chords);

// The chord the slot's pattern belongs to: the chord it was recorded on while that is
// still there, else the first chord (not a tied repeat) that plays the slot, else for
// slot A the first chord with a root; an empty chord when there is none.
Chord findChordForPattern (const PatternBank& bank, const std::vector<Chord>& chords, int slot);

// Chords with a root, tied repeats included, that play the slot.
int countChordsUsingSlot (const PatternBank& bank, const std::vector<Chord>& chords, int slot);

PatternSlotSummary describePatternSlot (const PatternBank& bank, const std::vector<Chord>& chords, int slot);

// Which of the Patterns dialog's "Clear" and "Re-Record" the selected slot allows.
struct PatternManagerButtons
{
    bool clear = false;
    bool reRecord = false;
};

PatternManagerButtons patternManagerButtons (const PatternBank& bank, const std::vector<Chord>& chords, int slot);

// Clearing A clears every slot; clearing B, C or D only that one.
PatternBank clearPatternSlot (PatternBank bank, int slot);

// Clearing slot A while another slot is recorded asks first ("Clear all patterns?").
bool clearingAsksFirst (const PatternBank& bank, int slot) noexcept;

// Gives the engine the bank (patterns on) while slot A is recorded, else four empty
// slots (patterns off), and returns what the window keeps: the bank itself, or the
// empty bank when slot A is not recorded.
PatternBank handPatternsToEngine (PlaybackEngine& engine, const PatternBank& bank);

// The settings of a re-recording of the slot: its own, at the current tempo when that
// is known, and for B to D in slot A's meter and grouping (a variation must fit A).
PatternCaptureRequest reRecordSettings (const PatternBank& bank, int slot, std::optional<float> currentTempo);

// A pattern as the preview plays it: its notes as recorded (no voice mapping), at its own
// tempo, note-ons scaled by the chord velocity, and the sustain pedal. Timestamps are
// sample positions; at equal times the note-offs come first, so a note repeated on the
// beat is not cut off, and the rest keep their order.
struct PatternPreview
{
    std::vector<juce::MidiMessage> events;   // one pass
    juce::int64 lengthSamples = 0;           // the pattern's length
};

// Nothing when the pattern has no notes or no length.
std::optional<PatternPreview> makePatternPreview (const Pattern& pattern, double sampleRate, int chordVelocity);

// The processor plays a preview once; a looping preview is handed over as whole passes
// back to back, at least minimumSamples long (one pass at least) and, past the first
// pass, at most maxEvents events. A note that outlasts its pass ends where the next
// pass begins.
PatternPreview repeatPatternPreview (const PatternPreview& onePass, juce::int64 minimumSamples, size_t maxEvents);

} // namespace ostinel
