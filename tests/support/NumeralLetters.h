#pragma once

#include <core/theory/KeyInfo.h>
#include <core/theory/Notes.h>
#include <core/theory/TheorySymbols.h>

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <vector>

// The keys a musician reads chords in and the letter a numeral puts a chord's root on.
namespace ostinel::testing
{
    // The twelve major and twelve minor keys as musicians write them, then the
    // twins the key circle offers as well.
    inline const std::vector<KeyInfo>& keysOfTheCircle()
    {
        static const std::vector<KeyInfo> keys = []
        {
            std::vector<KeyInfo> all;
            for (auto* tonic : { "C", "G", "D", "A", "E", "B", "F#", "Db", "Ab", "Eb", "Bb", "F", "Gb", "C#" })
                all.emplace_back (tonic, "major");
            for (auto* tonic : { "A", "E", "B", "F#", "C#", "G#", "Eb", "Bb", "F", "C", "G", "D", "D#", "Ab" })
                all.emplace_back (tonic, "minor");
            return all;
        }();
        return keys;
    }

    // The degree (0 = I … 6 = VII) a Roman numeral names: its letters I and V read
    // after its leading signs, followed by anything but another letter (the "maj" of
    // "Imaj7" aside). "N" stands on the second degree and the augmented sixths on the
    // sixth. -1 for "Hyb V7", "SubV7" and every other text that names no degree.
    inline int degreeNamedBy (const juce::String& numeral)
    {
        if (numeral == "N")
            return 1;
        if (numeral.endsWith (TheorySymbols::augmentedSixth))
            return 5;

        auto rest = numeral;
        while (rest.startsWith (TheorySymbols::flat) || rest.startsWith (TheorySymbols::sharp))
            rest = rest.substring (1);

        int length = 0;
        while (length < rest.length() && juce::String ("IViv").containsChar (rest[length]))
            ++length;

        const auto after = rest.substring (length);
        const auto next = after[0];
        const bool letterFollows = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
        if (length == 0 || (letterFollows && ! after.startsWith ("maj")))
            return -1;

        static const char* const degrees[] = { "I", "II", "III", "IV", "V", "VI", "VII" };
        const auto letters = rest.substring (0, length).toUpperCase();
        for (int degree = 0; degree < 7; ++degree)
            if (letters == degrees[degree])
                return degree;
        return -1;
    }

    inline int letterOf (const juce::String& noteName)
    {
        return MusicTheory::parseNoteSpelling (noteName).letter;
    }

    // The letter a root must stand on: the tonic's letter plus the degree its numeral
    // names; for "x/y", x counted from y's letter. -1 where the numeral names none.
    inline int letterNamedBy (const juce::String& numeral, int tonicLetter)
    {
        if (numeral.containsChar ('/'))
        {
            const int chord = degreeNamedBy (numeral.upToFirstOccurrenceOf ("/", false, false));
            const int target = degreeNamedBy (numeral.fromFirstOccurrenceOf ("/", false, false));
            return chord < 0 || target < 0 ? -1 : (tonicLetter + target + chord) % 7;
        }

        const int degree = degreeNamedBy (numeral);
        return degree < 0 ? -1 : (tonicLetter + degree) % 7;
    }

    // The name of a pitch on a letter is what the root must read; where that would
    // take two accidentals its plain name with one (A for B𝄫) will do as well.
    inline bool standsOnLetter (const juce::String& root, int letter)
    {
        const int pitchClass = MusicTheory::noteNameToPitchClass (root);
        const auto spelling = MusicTheory::parseNoteSpelling (root);
        if (spelling.letter == letter)
            return true;

        const auto onLetter = MusicTheory::parseNoteSpelling (MusicTheory::spellPitchClassOnLetter (letter, pitchClass));
        return std::abs (onLetter.alteration) >= 2 && std::abs (spelling.alteration) <= 1
            && (spelling.alteration == 0 || (spelling.alteration < 0) == (onLetter.alteration < 0));
    }

    // How many forms were checked, how many were wrong, and the first forty of those.
    struct Checked
    {
        int forms = 0;
        int wrong = 0;
        juce::StringArray examples;

        void check (bool right, const juce::String& text)
        {
            ++forms;
            if (right)
                return;
            if (++wrong <= 40)
                examples.add (text);
        }

        juce::String report() const
        {
            return juce::String (wrong) + " of " + juce::String (forms) + " forms:\n  " + examples.joinIntoString ("\n  ");
        }
    };
}
