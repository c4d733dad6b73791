#pragma once

#include "DiatonicTables.h"
#include "KeyInfo.h"
#include "ScaleCatalogue.h"

#include <array>
#include <vector>

namespace ostinel
{

// A key worked out once: what the suggestion engine and the pathway search read
// of a key at almost every step (the tonic's pitch class, the scale entry, its
// degrees and diatonic table, the spelling direction), so the tonic's name and the
// scale id are parsed once per request instead of at every step. The KeyInfo is
// kept as given: its texts are what results name keys and roots with. Copies are
// cheap; the tables it points to live as long as the program.
struct ResolvedKey
{
    KeyInfo key;
    int tonicPitchClass = 0;
    int tonicLetter = -1;   // C = 0 … B = 6; -1 when the tonic begins with no note letter
    const ScaleInfo* scale = nullptr;
    const std::vector<DiatonicChord>* diatonicChords = nullptr;
    int scaleMask = 0;      // bit n: a degree n semitones above the tonic
    bool customScale = false;
    bool major = false;     // the scale id is exactly "major" ("ionian" is not)
    bool minor = false;     // exactly "minor"
    bool minorFamily = false;
    bool churchMode = false;
    bool alteredDominant = false; // "altered_dominant", whose tonic chords read as its own
    int signatureDirection = 0;

    const juce::String& tonic() const noexcept { return key.tonic; }
    const juce::String& mode() const noexcept { return key.mode; }

    // The first row of the diatonic table n semitones above the tonic, or null.
    const DiatonicChord* degreeAt (int semitones) const noexcept { return rowAt[(size_t) (semitones % 12 + 12) % 12]; }

    // Semitones of a pitch class above the tonic, 0..11.
    int intervalOf (int pitchClass) const noexcept { return ((pitchClass - tonicPitchClass) % 12 + 12) % 12; }

    bool containsPitchClass (int pitchClass) const noexcept { return (scaleMask >> intervalOf (pitchClass)) & 1; }

    std::array<const DiatonicChord*, 12> rowAt {};
};

namespace MusicTheory
{
    ResolvedKey resolveKey (const KeyInfo& key);
}

} // namespace ostinel
