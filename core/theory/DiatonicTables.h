#pragma once

#include <juce_core/juce_core.h>
#include <utility>
#include <vector>

namespace ostinel
{

// One degree of a scale's diatonic table.
struct DiatonicChord
{
    int semitones = 0;        // above the tonic, 0..11
    juce::String numeral;     // "I", "ii", "vii°", "♭VII"; empty where the scale has no numerals
    juce::String quality;     // triad quality id: "maj", "min", "dim", "aug"
    juce::String function;    // degree word, empty where the scale gives none
};

namespace MusicTheory
{
    // The table of a named scale from its catalogue entry, built afresh on every call.
    std::vector<DiatonicChord> makeDiatonicChords (const juce::String& scaleId);
    std::vector<DiatonicChord> buildMajorDiatonicChords();
    std::vector<DiatonicChord> buildMinorDiatonicChords();

    const std::vector<DiatonicChord>& getMajorDiatonicChords();
    const std::vector<DiatonicChord>& getMinorDiatonicChords();

    // Any scale id, custom ids included; an unrecognised id gives the "major" table.
    // Every table is built once and the reference stays valid for the life of the program.
    const std::vector<DiatonicChord>& getDiatonicChords (const juce::String& scaleId);

    // Splits the leading "♭"/"♯" signs (the glyphs, not ASCII "b"/"#") off a numeral:
    // {signs, rest}.
    std::pair<juce::String, juce::String> splitLeadingNumeralSigns (const juce::String& numeral);

    // Puts a quality's case and suffix on a bare numeral ("ii" + "min7" -> "ii7").
    juce::String makeNumeralForQuality (const juce::String& numeral, const juce::String& quality);

    // The scale entry's numeral at a semitone above the tonic; empty outside 0..11.
    juce::String getScaleNumeral (int semitones, const juce::String& scaleId);

    // Flat names for a negative signature direction, sharp names otherwise.
    // The pitch class is wrapped into 0..11.
    juce::String noteNameForSign (int pitchClass, int sign);
}

} // namespace ostinel
