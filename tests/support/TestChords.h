#pragma once

#include <core/theory/Chord.h>

#include <juce_core/juce_core.h>

// Text and chords as the tests write them.
namespace ostinel::testing
{
    // Expected text with glyphs ("♭VII", "iiø7") as written in the test source:
    // juce::String reads a plain char* as ASCII.
    inline juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

    // A chord of the progression with the labels a suggestion would have given it.
    inline Chord chordOf (const juce::String& root, const juce::String& quality, const juce::String& type = {},
                          const char* numeral = "", int inversion = 0)
    {
        Chord chord (root, quality);
        chord.type = type;
        chord.numeral = utf8 (numeral);
        chord.inversion = inversion;
        return chord;
    }

    inline Chord secondaryDominant (const juce::String& root, const char* numeral)
    {
        return chordOf (root, "7", "secondary_dominant", numeral);
    }
}
