#pragma once

#include <juce_core/juce_core.h>

namespace ostinel
{

// Display characters shared by every symbol, numeral and label. Built from UTF-8
// in one place: juce::String asserts on non-ASCII text given as a plain char*.
namespace TheorySymbols
{
    extern const juce::String sharp;            // "♯"
    extern const juce::String flat;             // "♭"
    extern const juce::String diminished;       // "°"
    extern const juce::String halfDiminished;   // "ø"
    extern const juce::String arrow;            // " → "
    extern const juce::String superscriptPlus;  // "⁺"
    extern const juce::String superscriptSix;   // "⁶"
    extern const juce::String augmentedSixth;   // "⁺⁶", the mark of It, Fr and Ger chords and numerals
    extern const juce::String customScalePrefix; // "custom:"

    // A chord name as it is shown, with the signs its quality and extensions already use:
    // every note name in it (the root, a slash bass, each chord of a polychord "D|C" or
    // "D | C") written with ♯ and ♭ instead of '#' and 'b'. "Bbm7♭5/Ab" shows "B♭m7♭5/A♭".
    // The names chords carry and store keep their ASCII spelling.
    juce::String chordNameWithSigns (const juce::String& chordName);
}

// ASCII-only case mapping: JUCE's toUpperCase follows the C locale, and note
// letters and numerals must not change with it.
namespace AsciiCase
{
    juce::juce_wchar toUpper (juce::juce_wchar c) noexcept;
    juce::juce_wchar toLower (juce::juce_wchar c) noexcept;
    juce::String toUpper (const juce::String& text);
    juce::String toLower (const juce::String& text);
}

} // namespace ostinel
