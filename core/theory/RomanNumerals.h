#pragma once

#include "Chord.h"
#include "KeyInfo.h"
#include "ResolvedKey.h"

#include <juce_core/juce_core.h>

namespace ostinel
{

// A chord named relative to a key: its numeral, its function word and whether
// every tone of it lies in the key's scale.
struct ChordAnalysis
{
    juce::String numeral;
    juce::String functionLabel;
    bool inScale = false;
    bool chromatic = false;

    ChordAnalysis() = default;
    ChordAnalysis (juce::String numeralText, juce::String label, bool isInScale, bool isChromatic)
        : numeral (std::move (numeralText)), functionLabel (std::move (label)), inScale (isInScale), chromatic (isChromatic) {}
    ChordAnalysis (const ChordAnalysis&) = default;
    ChordAnalysis& operator= (const ChordAnalysis&) = default;

    bool operator== (const ChordAnalysis& other) const
    {
        return numeral == other.numeral && functionLabel == other.functionLabel
            && inScale == other.inScale && chromatic == other.chromatic;
    }
    bool operator!= (const ChordAnalysis& other) const { return ! (*this == other); }
};

// A text (in practice a chord quality) placed at a note's distance above a key's tonic.
struct RelativeLabel
{
    int semitones = 0;
    juce::String label;

    bool operator== (const RelativeLabel& other) const { return semitones == other.semitones && label == other.label; }
};

namespace MusicTheory
{
    // The numeral and function of a chord in a key. A chord on a degree is in the
    // scale when every tone of its quality lies in the scale (Dsus4 in C major is,
    // D major and C7 are not, and are chromatic); the minor key's raised dominant
    // and augmented mediant count as its own. A chord on a root outside the scale is
    // named "chromatic" with both flags clear.
    ChordAnalysis getRomanNumeral (const Chord& chord, const KeyInfo& key);
    ChordAnalysis getRomanNumeral (const Chord& chord, const ResolvedKey& key);

    // Whether the chord keeps the triad its scale degree carries, sixth or seventh
    // added or not (C7 and Dm7 in C major; not D7, Fm or Dsus4): what the suggestion
    // engine's score rules ask of the chords they raise. In a custom scale, whether
    // every tone lies in it.
    bool keepsDegreeTriad (const Chord& chord, const KeyInfo& key);

    // The same for a chord by its distance above the tonic (0..11) and its quality.
    bool keepsDegreeTriad (int interval, const juce::String& quality, const ResolvedKey& key);

    // The analysis for a named (non-custom) scale, by its diatonic table.
    ChordAnalysis buildRomanNumeral (const Chord& chord, const KeyInfo& key);

    // The analysis by the scale entry's numeral table alone, for any scale id.
    ChordAnalysis getScaleTableNumeral (const Chord& chord, const KeyInfo& key);

    // Like getRomanNumeral, but first reads the chord's stored type and numeral, so
    // secondary dominants, substitutes and the cadential 6-4 are named by what they do.
    ChordAnalysis analyzeChordFunction (const Chord& chord, const KeyInfo& key);
    ChordAnalysis analyzeChordFunction (const Chord& chord, const ResolvedKey& key);

    // The degree (0 = I … 6 = VII) that a numeral's Roman letters name, in either case,
    // read after its leading "♭"/"♯" signs; "N", the Neapolitan, stands on the second.
    // -1 when the numeral names no degree.
    int numeralDegreeIndex (const juce::String& numeral);

    // The root of a chord on a degree (0 = I … 6 = VII) of the key on this tonic: on
    // the tonic's letter plus the degree, with the accidental its pitch takes
    // (spellRootOnLetter). A tonic without a letter, or a degree outside 0..6, leaves
    // the name to the sign (noteNameForSign).
    juce::String spellRootOnDegree (const juce::String& tonic, int degree, int pitchClass, int fallbackSign);

    // The same on the degree a numeral names (numeralDegreeIndex): "♭VI" in D major is B♭.
    juce::String spellRootForNumeral (const juce::String& tonic, const juce::String& numeral, int pitchClass,
                                      int fallbackSign);

    // A pitch class as the key writes it: on the degree of the numeral its scale
    // gives that distance above the tonic ("♭II" in A minor: B♭; "♯IV" in B major:
    // E♯); where the scale gives none, by the key's signature direction.
    juce::String spellPitchClassInKey (const KeyInfo& key, int pitchClass);

    RelativeLabel makeRelativeLabel (const juce::String& noteName, const juce::String& label, const KeyInfo& key);
    RelativeLabel makeRelativeChordLabel (const Chord& chord, const KeyInfo& key);
}

// Numeral of the degree at a position (0..6) of a seven-degree mode, with its
// quality's case and suffix and a sign where the root is off the major-scale step.
juce::String romanNumeralForDegree (int degree, int semitones, const juce::String& quality);

} // namespace ostinel
