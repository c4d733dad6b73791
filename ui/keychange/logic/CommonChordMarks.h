#pragma once

#include "core/theory/Chord.h"
#include "core/theory/KeyInfo.h"

#include <array>

// Which keys of the circle a chord belongs to, for the key-change popup in modulation
// mode: the chord before the connector marks every other key in which its triad is
// diatonic. Any thread.
namespace ostinel
{

// "aug" when the quality's intervals hold a major third and an augmented fifth, else
// "dim" for a minor third and a diminished fifth, else "maj" for a major third, else
// "min" for a minor third, else empty (suspended and power chords have none).
juce::String triadFamilyOf (const juce::String& quality);

// The triad on rootPitchClass of this family is one of the key's own triads.
bool isTriadDiatonicIn (int rootPitchClass, const juce::String& family, const KeyInfo& key);

struct CommonChordMarks
{
    std::array<int, 12> marks {}; // per circle index: 0 none, 1 "suggested", 2 "common chord"
    bool hasMarks = false;
    bool marksAreCommon = false;  // the chord is diatonic in the current key too: it can pivot
};

// The marks for keys of scaleId on every circle index except the current key itself
// (same tonic pitch class and scale as currentKey). No marks for a rest, an unknown
// root or a quality without a triad family.
CommonChordMarks computeCommonChordMarks (const Chord& contextChord, const KeyInfo& currentKey, const juce::String& scaleId);

} // namespace ostinel
