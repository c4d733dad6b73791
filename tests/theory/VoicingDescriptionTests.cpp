/*
 * Checks how chords and voicings are turned into note names, interval labels and display layers,
 * by comparing MusicTheory results with hand-worked tables. The helpers at the top build slash and
 * upper-structure chords and turn spelled notes into short ASCII text, so that expected values
 * read as note names. The tests move from single steps (one letter for one degree, one label for
 * one interval, the pitches of an upper chord) to spellVoicing and describeVoicing, which handle a
 * whole list of MIDI notes. The tests share no state, so they can run in any order.
 */
#include <core/theory/Chord.h>
#include <core/theory/TheorySymbols.h>
#include <core/theory/VoicingDescription.h>

#include <gtest/gtest.h>

#include <iterator>

using namespace ostinel;

namespace
{
    // "Db4", "F#4", "B#3", "Ebb4", "Dx5"; "?" for a note without a letter.
    juce::String nameOf (const SpelledNote& note)
    {
        // Letter numbers count from C = 0 to B = 6, the same numbering as the letter column in the
        // LetterForDegree table.
        static const char* const letters[] = { "C", "D", "E", "F", "G", "A", "B" };
        static const char* const accidentals[] = { "bb", "b", "", "#", "x" };

        // This guard keeps both array lookups in range. It also lets an unspelled note, whose
        // letter is -1, show up as "?" in a failed comparison instead of reading outside the
        // tables.
        if (note.letter < 0 || note.letter > 6 || note.alteration < -2 || note.alteration > 2)
            return "?";

        // Alterations run from -2 to +2, so adding 2 gives the index: -2 picks "bb", 0 the empty
        // string and +2 "x". The octave is printed as the note carries it, which is how the tests
        // can tell B#3 from C4.
        return juce::String (letters[note.letter]) + accidentals[note.alteration + 2] + juce::String (note.octave);
    }

    juce::StringArray namesOf (const std::vector<SpelledNote>& notes)
    {
        juce::StringArray names;
        for (const auto& note : notes)
            names.add (nameOf (note));
        return names;
    }

    Chord withBass (Chord chord, juce::String bass)
    {
        // The chord was taken by value, so changing it here leaves the caller's chord as it was.
        chord.bass = std::move (bass);
        return chord;
    }

    Chord withUpper (Chord chord, juce::String upperRoot, juce::String upperQuality)
    {
        chord.upperRoot = std::move (upperRoot);
        chord.upperQuality = std::move (upperQuality);
        return chord;
    }

    juce::String glyphs (const juce::String& ascii)
    {
        // Every "b" and "#" is replaced, so this suits interval labels but not text where b is a
        // note letter. "bb7" becomes two single flat signs, not the one double-flat character.
        return ascii.replace ("b", TheorySymbols::flat).replace ("#", TheorySymbols::sharp);
    }
}

TEST (LetterForDegree, SpellsAToneWithTheLetterOfItsDegree)
{
    const juce::String doubleFlat = juce::String::fromUTF8 ("\xf0\x9d\x84\xab"); // U+1D12B

    // Letter and alteration are settled separately. For Ab with 10 semitones and degree 6, the
    // letter lies five steps above A, which is F (3). The pitch class is (8 + 10) % 12 = 6, one
    // above F natural, so the alteration is +1. For Cb with 9 semitones and degree 7 the letter is
    // B, but pitch class 8 lies three below it; that is outside -2 to +2, so the result is letter
    // -1 with alteration 0.
    const struct { juce::String root; int semitones; int degree; int letter; int alteration; } cases[] {
        { "C",                          4,  3, 2, 0 },   // E
        { "C",                          6,  5, 4, -1 },  // Gb: a diminished fifth is a fifth
        { "C",                          6,  4, 3, +1 },  // F#: an augmented fourth is a fourth
        { "Ab",                         10, 6, 3, +1 },  // augmented sixth F#, never Gb
        { "Ab",                         6,  4, 1, 0 },   // D
        { "B",                          9,  7, 5, -1 },  // diminished seventh Ab, never G#
        { "G#",                         8,  5, 1, +2 },  // Dx
        { "Bb",                         12, 1, 6, -1 },  // the octave keeps the letter
        { "D",                          14, 9, 2, 0 },   // the ninth is one letter up
        { "C" + TheorySymbols::sharp,   4,  3, 2, +1 },  // glyph accidentals count: E#
        { "E" + doubleFlat,             0,  1, 2, -2 },  // so does the double-flat glyph
        { "Cb",                         9,  7, -1, 0 },  // would need three flats
        { "C",                          0,  0, -1, 0 },  // no degree 0
        { "",                           4,  3, -1, 0 },  // no root
        { "H",                          4,  3, -1, 0 },  // not a note letter
    };

    for (const auto& c : cases)
    {
        const auto spelling = MusicTheory::letterForDegree (c.root, c.semitones, c.degree);
        EXPECT_EQ (spelling.letter, c.letter) << c.root << " " << c.semitones << "/" << c.degree;
        EXPECT_EQ (spelling.alteration, c.alteration) << c.root << " " << c.semitones << "/" << c.degree;
    }
}

TEST (SpellVoicing, ChordTonesAreSpelledFromTheChordAndOtherNotesFromTheKey)
{
    struct Case { const char* what; Chord chord; std::vector<int> notes; KeyInfo key; juce::StringArray expected; };
    // The octave follows the written letter, not the sounding pitch. MIDI 60 is C4, but as B# it
    // is B3 raised by one, hence B#3; MIDI 59 as Cb is C4 lowered by one, hence Cb4. In the slash
    // rows, Bb is outside C major and keeps the bass name, while Fb sounds like the chord's third
    // and is therefore written E.
    const Case cases[] {
        { "C major in C",                    Chord ("C", "maj"),  { 60, 64, 67 },     { "C", "major" },  { "C4", "E4", "G4" } },
        { "a foreign note in a flat key",    Chord ("C", "maj"),  { 60, 61, 64, 67 }, { "F", "major" },  { "C4", "Db4", "E4", "G4" } },
        { "a foreign note in a sharp key",   Chord ("C", "maj"),  { 60, 61, 64, 67 }, { "G", "major" },  { "C4", "C#4", "E4", "G4" } },
        { "Ab French sixth",                 Chord ("Ab", "fr6"), { 56, 60, 62, 66 }, { "C", "minor" },  { "Ab3", "C4", "D4", "F#4" } },
        { "diminished seventh on B",         Chord ("B", "dim7"), { 59, 62, 65, 68 }, { "C", "minor" },  { "B3", "D4", "F4", "Ab4" } },
        { "B# belongs to the octave below",  Chord ("G#", "maj"), { 56, 60, 63 },     { "C#", "minor" }, { "G#3", "B#3", "D#4" } },
        { "Cb belongs to the octave above",  Chord ("Ab", "min"), { 56, 59, 63 },     { "Eb", "minor" }, { "Ab3", "Cb4", "Eb4" } },
        { "the augmented fifth of G#",       Chord ("G#", "aug"), { 56, 60, 64 },     { "C", "major" },  { "G#3", "B#3", "Dx4" } },
        { "extensions take their degree",    Chord ("C", "7", { "#9", "b13" }), { 48, 52, 58, 63, 68 }, { "C", "major" }, { "C3", "E3", "Bb3", "D#4", "Ab4" } },
        { "no root and no bass: the key",    Chord(),               { 61, 63 },         { "Bb", "major" }, { "Db4", "Eb4" } },
        { "no root in a sharp key",          Chord(),               { 61, 63 },         { "E", "major" },  { "C#4", "D#4" } },
        { "a slash bass keeps its own name", withBass (Chord ("C", "maj"), "Bb"), { 46, 60, 64, 67 }, { "G", "major" }, { "Bb2", "C4", "E4", "G4" } },
        { "a chord-tone bass keeps the chord's name", withBass (Chord ("C", "maj"), "Fb"), { 52, 60, 67 }, { "C", "major" }, { "E3", "C4", "G4" } },
        { "lowest and highest octaves",      Chord ("C", "maj"),  { 0, 127 },         { "C", "major" },  { "C-1", "G9" } },
    };

    // Whole lists are compared, so a missing, extra or reordered note fails as well as a wrong
    // name.
    for (const auto& c : cases)
        EXPECT_EQ (namesOf (MusicTheory::spellVoicing (c.chord, c.notes, c.key)), c.expected) << c.what;
}

TEST (SpellVoicing, AnUpperStructureIsSpelledFromItsOwnRoot)
{
    // C7(#9) under an Eb major triad: the same pitch class is D# in the lower
    // chord and Eb in the upper structure.
    const auto chord = withUpper (Chord ("C", "7", { "#9" }), "Eb", "maj");
    // From the top, 70, 67 and 63 are the fifth, third and root of Eb major. 51 has the same pitch
    // class as 63 but lies below 52, among the notes of the lower chord, so it takes the name of
    // the #9.
    const std::vector<int> notes { 48, 51, 52, 58, 63, 67, 70 };

    EXPECT_EQ (namesOf (MusicTheory::spellVoicing (chord, notes, { "C", "major" })),
               juce::StringArray ({ "C3", "D#3", "E3", "Bb3", "Eb4", "G4", "Bb4" }));

    // A lower note that only the upper chord names borrows its spelling; a note
    // outside both chords falls back to the key.
    const auto polychord = withUpper (Chord ("C", "maj"), "Db", "maj");
    // Names come back in the order of the input, which has 64 before 61. F and Db are not in C
    // major, so their names come from Db major; the G major key alone would make 61 a C#.
    EXPECT_EQ (namesOf (MusicTheory::spellVoicing (polychord, { 48, 53, 64, 61, 65, 68 }, { "G", "major" })),
               juce::StringArray ({ "C3", "F3", "E4", "Db4", "F4", "Ab4" }));
    // 54 is in neither C major nor Db major, so the sharp key decides and gives F#.
    EXPECT_EQ (namesOf (MusicTheory::spellVoicing (polychord, { 48, 54, 61, 65, 68 }, { "G", "major" })),
               juce::StringArray ({ "C3", "F#3", "Db4", "F4", "Ab4" }));
}

TEST (DescribeInterval, NamesEachNotesRoleAndInterval)
{
    // Layer 0 is the root, 1 a tone of the chord's quality, 2 an extension and 3 a note the chord
    // does not name. The octave is dropped first: 13 becomes 1 and -1 becomes 11, so 2 and 14 both
    // read as "9". The label can depend on the chord as well as the distance: 9 semitones is "6"
    // in a sixth chord, "13" when listed as a tension and a doubly flattened 7 in dim7.
    const struct { int semitones; const char* quality; juce::StringArray extensions; int layer; juce::String label; } cases[] {
        { 0,  "7",    {},        0, "R" },
        { 4,  "7",    {},        1, "3" },
        { 7,  "7",    {},        1, "5" },
        { 10, "7",    {},        1, glyphs ("b7") },
        { 13, "7",    { "b9" },  2, glyphs ("b9") },   // a listed tension
        { 13, "7",    {},        3, glyphs ("b9") },   // the same note, not listed
        { 6,  "7",    {},        3, glyphs ("#11") },
        { 11, "maj",  {},        3, "7" },
        { 14, "add9", {},        2, "9" },             // the formula's compound ninth
        { 2,  "m9",   {},        2, "9" },
        { 14, "min9", {},        2, "9" },
        { 4,  "fr6",  {},        1, "3" },
        { 6,  "fr6",  {},        1, glyphs ("#4") },   // augmented fourth, not flat five
        { 10, "fr6",  {},        1, "+6" },            // augmented sixth, not flat seven
        { 10, "it6",  {},        1, "+6" },
        { 10, "ger6", {},        1, "+6" },
        { 9,  "dim7", {},        1, glyphs ("bb7") },
        { 6,  "dim",  {},        1, glyphs ("b5") },
        { 8,  "aug",  {},        1, glyphs ("#5") },
        { 5,  "sus4", {},        1, "4" },
        { 9,  "6",    {},        1, "6" },
        { -1, "maj7", {},        1, "7" },             // any integer, taken modulo 12
        { 24, "maj",  {},        0, "R" },
        { 3,  "min",  { "#9" },  1, glyphs ("b3") },   // the formula tone wins over the tension
        { 15, "7",    { "#9" },  2, glyphs ("#9") },
        { 8,  "7",    { "b13" }, 2, glyphs ("b13") },
        { 9,  "maj",  { "13" },  2, "13" },
        { 5,  "",     {},        1, "4" },             // without a quality every note is a chord tone
        { 2,  "",     { "9" },   2, "9" },             // ... except a listed tension
    };

    for (const auto& c : cases)
    {
        const auto description = MusicTheory::describeInterval (c.semitones, c.quality, c.extensions);
        EXPECT_EQ (description.layer, c.layer) << c.semitones << " in " << c.quality;
        EXPECT_EQ (description.label, c.label) << c.semitones << " in " << c.quality;
    }
}

TEST (UpperStructurePitches, AreTheTopNotesThatSoundTheUpperChord)
{
    const auto c7OverD = withUpper (Chord ("C", "7"), "D", "maj");

    // The expected pitches run from high to low, whatever the input order. In the second row 74,
    // 69 and 66 supply D, A and F#, so the lower D at 62 is left out. In the doubled row 78 and 69
    // are taken, then 66 repeats F# and ends the search with only two pitches. A top note of 70 is
    // not in D major, so nothing is returned although a full D triad lies beneath it.
    const struct { const char* what; Chord chord; std::vector<int> notes; std::vector<int> expected; } cases[] {
        { "D major over C7",                 c7OverD,              { 48, 52, 58, 62, 66, 69 },     { 69, 66, 62 } },
        { "a higher D takes the upper root", c7OverD,              { 48, 52, 58, 62, 66, 69, 74 }, { 74, 69, 66 } },
        { "notes given in any order",        c7OverD,              { 69, 48, 62, 58, 66, 52 },     { 69, 66, 62 } },
        { "top note outside the upper",      c7OverD,              { 48, 52, 62, 66, 69, 70 },     {} },
        { "a doubled upper tone ends it",    c7OverD,              { 48, 52, 58, 66, 69, 78 },     { 78, 69 } },
        { "no upper structure",              Chord ("C", "7"),   { 48, 52, 58, 62, 66, 69 },     {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::filterUpperStructurePitches (c.chord, c.notes), c.expected) << c.what;
}

TEST (DescribeVoicing, ASlashBassOutsideTheChordIsMarkedAsBass)
{
    const auto overD = MusicTheory::describeVoicing (withBass (Chord ("C", "maj"), "D"), { 50, 60, 64, 67 }, false);
    // The size is asserted, not just expected, because the lines below index into the result.
    ASSERT_EQ (overD.size(), 4u);
    EXPECT_EQ (overD[0].midiNote, 50);
    // D is two semitones above C by pitch class, even though 50 lies below the root at 60. No
    // extension lists the 9, yet the bass note gets layer 2 rather than the 3 of an unnamed note.
    EXPECT_EQ (overD[0].layer, 2);
    EXPECT_EQ (overD[0].intervalLabel, "9");
    EXPECT_TRUE (overD[0].isBass);
    // The root need not be the lowest note: here it is the second one, 60.
    EXPECT_EQ (overD[1].layer, 0);
    EXPECT_FALSE (overD[1].isBass);

    // A bass that is a chord tone stays a chord tone.
    const auto overE = MusicTheory::describeVoicing (withBass (Chord ("C", "maj"), "E"), { 52, 60, 64, 67 }, false);
    ASSERT_EQ (overE.size(), 4u);
    EXPECT_EQ (overE[0].layer, 1);
    EXPECT_EQ (overE[0].intervalLabel, "3");
    EXPECT_FALSE (overE[0].isBass);
    // Index 2 is the E at 64, which shares its pitch class with the slash bass.
    EXPECT_FALSE (overE[2].isBass);
}

TEST (DescribeVoicing, AnUpperStructureSplitsTheNotesIntoLowerAndUpper)
{
    // The slash bass plays no part once there is an upper structure.
    auto chord = withUpper (Chord ("C", "7"), "D", "maj");
    // 49 in the voicing is exactly this Db. With no upper structure a bass outside the chord would
    // be flagged and put on layer 2; here it is expected on layer 1 without the flag.
    chord.bass = "Db";
    const auto notes = MusicTheory::describeVoicing (chord, { 48, 49, 52, 58, 62, 66, 69 }, false);

    // Rows pair with the notes by index. The upper notes 62, 66 and 69 are 14, 18 and 21 semitones
    // above 48, which reduce to 2, 6 and 9 and give 9, #11 and 13.
    const struct { int layer; juce::String label; bool upper; } expected[] {
        { 0, "R",            false },
        { 1, glyphs ("b9"),  false },   // every lower note but the root is layer 1
        { 1, "3",            false },
        { 1, glyphs ("b7"),  false },
        { 2, "9",            true },    // labels stay measured from the lower root
        { 2, glyphs ("#11"), true },
        { 2, "13",           true },
    };

    ASSERT_EQ (notes.size(), std::size (expected));
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (notes[i].layer, expected[i].layer) << notes[i].midiNote;
        EXPECT_EQ (notes[i].intervalLabel, expected[i].label) << notes[i].midiNote;
        EXPECT_EQ (notes[i].isUpperStructure, expected[i].upper) << notes[i].midiNote;
        EXPECT_FALSE (notes[i].isBass) << notes[i].midiNote;
    }
}

TEST (DescribeVoicing, MergingShowsOtherTonesWithTheExtensions)
{
    const auto chord = Chord ("C", "maj7", { "9" });
    const std::vector<int> notes { 48, 52, 59, 62, 66 };

    const auto separate = MusicTheory::describeVoicing (chord, notes, false);
    const auto merged = MusicTheory::describeVoicing (chord, notes, true);

    // 62 is the listed ninth, on layer 2 either way. 66 is F#, which Cmaj7 with a 9 does not name,
    // so it is the one note whose layer changes, from 3 to 2.
    const std::vector<int> separateLayers { 0, 1, 1, 2, 3 };
    const std::vector<int> mergedLayers { 0, 1, 1, 2, 2 };

    // Both sizes are asserted because the loop indexes both results with the same counter.
    ASSERT_EQ (separate.size(), notes.size());
    ASSERT_EQ (merged.size(), notes.size());
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (separate[i].layer, separateLayers[i]) << notes[i];
        EXPECT_EQ (merged[i].layer, mergedLayers[i]) << notes[i];
        // Merging changes only the layer; the label must stay the same.
        EXPECT_EQ (merged[i].intervalLabel, separate[i].intervalLabel) << notes[i];
        EXPECT_EQ (merged[i].midiNote, notes[i]);
    }
    // The loop compares the labels only with each other, so one is also checked against a fixed
    // value.
    EXPECT_EQ (merged[4].intervalLabel, glyphs ("#11"));
}
