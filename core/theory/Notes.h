#pragma once

#include <juce_core/juce_core.h>
#include <vector>

namespace ostinel
{

// A note name parsed into its letter (C = 0 … B = 6, -1 when invalid) and the
// semitones its accidentals add.
struct PitchSpelling
{
    int letter = -1;
    int alteration = 0;
};

namespace MusicTheory
{
    // Pitch class of a natural letter by letter index C D E F G A B.
    constexpr int letterSemitones[7] = { 0, 2, 4, 5, 7, 9, 11 };

    // ((n mod 12) + 12) mod 12: negative values wrap.
    constexpr int wrapPitchClass (int n) noexcept { return ((n % 12) + 12) % 12; }

    int noteNameToPitchClass (const juce::String& name) noexcept;
    juce::String pitchClassToNoteName (int pitchClass, bool preferFlats);
    const std::vector<juce::String>& getSharpNoteNames();
    const std::vector<juce::String>& getFlatNoteNames();
    PitchSpelling parseNoteSpelling (const juce::String& name);

    // Letter index (C = 0 … B = 6) of a note letter in either case; -1 for any other character.
    int letterIndexOf (juce::juce_wchar letter) noexcept;

    // A pitch class written on a letter (C = 0 … B = 6) with as many "#" or "b" as it
    // takes: pitch class 5 on E is "E#", 7 on F is "F##", 11 on C is "Cb".
    juce::String spellPitchClassOnLetter (int letter, int pitchClass);

    // A chord root written on a letter: with the one accidental it takes, or none.
    // Where the letter would need two (B𝄫, the ♭VI of D♭ major) the root takes its
    // plain name instead, a flat one for a double flat (A), a sharp one for a double
    // sharp. This is the one place where the suggested chords make that choice; only
    // secondary and leading-tone chords keep the letter whatever it costs
    // (spellPitchClassOnLetter), since it shows the note they lead to (F𝄪°7 to G♯m).
    juce::String spellRootOnLetter (int letter, int pitchClass);

    juce::String getEnharmonicName (const juce::String& name, bool preferFlats, bool keepFSharp);
}

} // namespace ostinel
