#pragma once

#include "core/model/Patterns.h"
#include "core/theory/Chord.h"
#include "core/theory/KeyInfo.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace ostinel
{

// One note of an imported or captured clip, in the file's ticks.
struct ImportedNote
{
    int pitch = 0;          // MIDI note 0..127
    double startTick = 0.0;
    double endTick = 0.0;
};

// A meter as a time-signature event gives it.
struct MidiMeter
{
    int numerator = 4;
    int denominator = 4;
};

// A time signature of a file's meter map, at its time in the notes' ticks.
struct MidiMeterChange
{
    double tick = 0.0;
    MidiMeter meter;
};

// The parameters of one chord-detection run.
struct ChordDetectionSettings
{
    KeyInfo key { "C", "major", 0.0 };
    int ticksPerQuarterNote = 960;
    double endTick = 0.0;             // end of the clip
    float harmonicRhythmBeats = 0.0f; // window length in beats; 0 selects auto mode
    int minimumNoteCells = 1;         // shortest chord in eighth-note cells
    float offsetBeats = 0.0f;         // beats skipped at the start
    int meterNumerator = 4;
    int meterDenominator = 4;
    TimeSigGrouping grouping;         // count 0: the meter's default grouping
    bool ignoreExtensions = false;
    int precision = 1;                // 0, 1 or 2
    bool trimLeadingSilence = true;   // start at the first note, drop leading silent bars
    float tempoBpm = 120.0f;          // how long the legato a player leaves is, in beats
    // The file's meter map, for the file's own bar lines; empty: the meter above throughout.
    std::vector<MidiMeterChange> meterMap;
};

// The last clip whose chords were detected, kept so that it can be analysed again
// with other settings. Lives in memory only.
struct ImportedMidi
{
    std::vector<ImportedNote> notes;  // in reading order
    ChordDetectionSettings settings;
    juce::String sourceName;          // the file's name with its extension (juce::File::getFileName)
    juce::Uuid anchorChordId = newRandomId(); // the progression chord where the detected chords begin

    // The clip can be analysed again: it has notes and a time base, and its first
    // detected chord is still in the progression.
    bool isAvailable (const std::vector<Chord>& progression) const;
};

} // namespace ostinel
