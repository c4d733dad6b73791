#pragma once

#include "core/theory/Chord.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <vector>

namespace ostinel
{

// One note of a recorded pattern, in beats from the start of the pattern.
struct PatternNote
{
    double start = 0.0;
    double duration = 0.0;
    int midi = 0;
    int velocity = 100;
    int voiceIndex = 0;   // voice of the voiced chord it stands for, 0 = lowest
    int octaveShift = 0;  // whole octaves in semitones between played note and voice; not played back
};

// One controller event of a pattern (the sustain pedal by default).
struct PatternControlEvent
{
    double beat = 0.0;
    int num = 64;
    int value = 0;
};

// How the beats of a bar are grouped; count 0 means the meter's default grouping.
struct TimeSigGrouping
{
    std::array<int, 4> groups { 0, 0, 0, 0 };
    int count = 0;

    bool operator== (const TimeSigGrouping& other) const noexcept
    {
        return count == other.count && groups == other.groups;
    }
    bool operator!= (const TimeSigGrouping& other) const noexcept { return ! (*this == other); }
};

// The groupings offered for a meter; options not in use hold one group of 4 beats.
struct MeterGroupingChoices
{
    std::array<TimeSigGrouping, 4> options;
    int count = 1;

    MeterGroupingChoices();
};

// One recorded rhythm pattern, played over a chord instead of a block chord.
struct Pattern
{
    std::vector<PatternNote> notes;
    std::vector<PatternControlEvent> ccs;
    double totalBeats = 0.0;
    float bpm = 120.0f;
    int tsNum = 4;
    int tsDen = 4;
    bool metronome = true;
    bool preCount = true;
    bool recordFromDaw = false;
    int bars = 1;
    TimeSigGrouping grouping;
    bool softQuantize = false;   // in memory only
    bool strict = false;
    juce::String ref;            // symbol of the chord it was recorded over
    juce::String refId;          // that chord's id as 32 lowercase hex digits
    int droppedNoteCount = 0;    // in memory only

    Pattern() = default;

    // No notes, or no length: such a pattern is never written and never played.
    bool isEmpty() const noexcept;

    // The member-wise assignments. A move leaves other without notes and with this
    // pattern's old texts: juce::String's move assignment swaps.
    void copyAssign (const Pattern& other);
    void moveAssign (Pattern& other);
};

// The four pattern slots A to D. Slot A is the fallback of every chord.
struct PatternBank
{
    std::array<Pattern, 4> slots;

    // The slot that plays for a chord's slot index: -1 for no pattern (also while
    // slot A is empty), an empty B to D and any other index fall back to A (0).
    int resolveSlot (PatternSlot slot) const noexcept;

    void copyAssign (const PatternBank& other);
    void moveAssign (PatternBank& other);
};

// The pattern slot in force at chords[index]: tied repeats share the slot of the
// chord they continue, an inheriting chord takes the slot of the chord before, slot A
// (0) at the start. An index past the end is the last chord; no chords (or a negative
// index) give slot A. Never PatternSlot::inherit().
PatternSlot effectivePatternSlot (const std::vector<Chord>& chords, int index);

// effectivePatternSlot of every chord, in one pass that carries the slot in force.
std::vector<PatternSlot> patternSlotsInForce (const std::vector<Chord>& chords);

// The chords with every pattern slot replaced by the slot in force there, each
// resolved from the list as it came in.
std::vector<Chord> resolvePatternSlots (std::vector<Chord> chords);

juce::ValueTree patternToTree (const Pattern& pattern);
Pattern patternFromTree (const juce::ValueTree& patternElement);

// Appends the bank's non-empty slots to parent: "Pattern" for A, "PatternSlots" for B to D.
void patternBankToTree (juce::ValueTree& parent, const PatternBank& bank);
PatternBank patternBankFromTree (const juce::ValueTree& parent);

TimeSigGrouping getDefaultGrouping (int num, int den);
TimeSigGrouping resolveGrouping (const TimeSigGrouping& grouping, int num, int den);
MeterGroupingChoices getGroupingChoices (int num, int den);

} // namespace ostinel
