#pragma once

#include "Chord.h"
#include "KeyInfo.h"
#include "Notes.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace ostinel
{

// A voiced note spelled for staff notation: letter (C = 0 … B = 6), accidental
// (-2 … +2) and scientific octave (MIDI 60 spelled as C is octave 4).
struct SpelledNote
{
    int letter = -1;
    int alteration = 0;
    int octave = 0;
};

// What a note is within its chord: 0 root, 1 chord tone, 2 extension / upper
// structure / foreign slash bass, 3 any other note; and its interval label.
struct IntervalDescription
{
    int layer = 3;
    juce::String label;
};

struct VoicedNoteInfo
{
    int midiNote = 0;
    int layer = 0;
    juce::String intervalLabel;
    bool isBass = false;           // the chord's slash bass, not otherwise a chord tone
    bool isUpperStructure = false; // sounds the polychord's upper structure
};

namespace MusicTheory
{
    // Letter and accidental of the tone `semitones` above the root that has the
    // given degree number; {-1, 0} when the root has no letter, the degree is
    // below 1, or the tone would need more than two accidentals.
    PitchSpelling letterForDegree (const juce::String& rootName, int semitones, int degree);

    // One spelling per MIDI note, in the order given.
    std::vector<SpelledNote> spellVoicing (const Chord& chord, const std::vector<int>& midiNotes, const KeyInfo& key);

    // Layer and label of a note lying `semitones` (any integer) above the root.
    IntervalDescription describeInterval (int semitones, const juce::String& quality, const juce::StringArray& extensions);

    // The notes that sound the chord's upper structure, highest first; empty
    // without an upper structure or when the top note is not one of its tones.
    std::vector<int> filterUpperStructurePitches (const Chord& chord, const std::vector<int>& midiNotes);

    // One record per MIDI note, in the order given. With mergeOtherTones, notes
    // the chord does not list (layer 3) are shown with the extensions (layer 2).
    std::vector<VoicedNoteInfo> describeVoicing (const Chord& chord, const std::vector<int>& midiNotes, bool mergeOtherTones);
}

} // namespace ostinel
