/*
 * Shared fixtures for voicing tests: make turns a plain aggregate of literals into a Chord, so a
 * test names only the fields that differ from a root-position C major.
 */
#pragma once

#include <core/theory/Chord.h>

#include <vector>

namespace ostinel::testchords
{
    struct TestChord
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

    inline Chord make (const TestChord& shape, juce::StringArray extensions = {})
    {
        Chord chord (shape.root, shape.quality, extensions, {});
        chord.inversion = shape.inversion;
        chord.octave = shape.octave;
        chord.bass = shape.bass;
        chord.upperRoot = shape.upperRoot;
        chord.upperQuality = shape.upperQuality;
        /* Decoded as UTF-8, so a numeral literal may hold characters outside ASCII. */
        chord.numeral = juce::String::fromUTF8 (shape.numeral);
        return chord;
    }

    inline Chord rest()
    {
        return Chord();
    }

    using Notes = std::vector<int>;
}
