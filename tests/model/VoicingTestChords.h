/*
 * Builds Chord values for tests from a small aggregate, so that a case spells out only what
 * differs from a plain C major chord.
 */
#pragma once

#include <core/theory/Chord.h>

#include <vector>

namespace ostinel::testchords
{
    struct ChordSpec
    {
        const char* root = "C";
        const char* quality = "maj";
        int inversion = 0;
        int octave = 0;
        const char* bass = "";
        const char* upperRoot = "";
        const char* upperQuality = "";
        const char* numeral = "";
    };

    inline Chord make (const ChordSpec& spec, juce::StringArray extensions = {})
    {
        Chord chord (spec.root, spec.quality, extensions, {});
        chord.inversion = spec.inversion;
        chord.octave = spec.octave;
        chord.bass = spec.bass;
        chord.upperRoot = spec.upperRoot;
        chord.upperQuality = spec.upperQuality;
        /* Numerals may hold characters outside ASCII, which the plain char constructor of
           juce::String does not accept, so they are decoded as UTF-8. */
        chord.numeral = juce::String::fromUTF8 (spec.numeral);
        return chord;
    }

    inline Chord rest()
    {
        return Chord();
    }

    using Notes = std::vector<int>;
}
