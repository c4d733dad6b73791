/*
 * Pins down how note names are read and written: text to pitch class, text to letter and
 * alteration, pitch class back to text, and the swap between sharp and flat names. The two readers
 * treat odd input differently, so both get the same sort of awkward names. The last tests fix the
 * music glyphs and the ASCII-only case change that the numeral texts build on.
 */
#include <core/theory/Notes.h>
#include <core/theory/TheorySymbols.h>
#include "support/TestChords.h"

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    using ostinel::testing::utf8;
}

// The first character is a letter in either case and the signs after it add or subtract a
// semitone. That is why "bb" is B lowered, 11 - 1 = 10, while "BB" stays 11, since a capital B is
// no flat sign. Results wrap, so "B#" is 12 and becomes 0. Unreadable text also gives 0, so 0
// alone does not prove that a C was read.
TEST (NoteNames, NoteNameToPitchClassReadsLettersAndAccidentals)
{
    const struct { juce::String name; int expected; } cases[] {
        { "", 0 }, { "H", 0 }, { "c", 0 }, { "bb", 10 }, { "BB", 11 }, { "B#", 0 }, { "Cb", 11 },
        { "E#", 5 }, { "Fb", 4 }, { "Bbb", 9 }, { "Cx", 2 }, { "Fx", 7 }, { "c#", 1 }, { "C#m7", 1 },
        { "Ab7", 8 }, { "G#5", 8 }, { utf8 ("C\xe2\x99\xaf"), 1 }, { utf8 ("E\xe2\x99\xad"), 3 },
        { utf8 ("D\xe2\x99\xad"), 1 },
        { utf8 ("C\xf0\x9d\x84\xaa"), 0 }, // the double-sharp glyph is skipped
        { "Q#", 0 }, { "#C", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::noteNameToPitchClass (c.name), c.expected) << c.name;
}

// Runs over both the sharp and the flat names, so that neither spelling loses its pitch class on
// the way back.
TEST (NoteNames, EveryTableNameReadsBackToItsPitchClass)
{
    for (int pc = 0; pc < 12; ++pc)
    {
        EXPECT_EQ (MusicTheory::noteNameToPitchClass (MusicTheory::pitchClassToNoteName (pc, false)), pc);
        EXPECT_EQ (MusicTheory::noteNameToPitchClass (MusicTheory::pitchClassToNoteName (pc, true)), pc);
    }
}

// Negative input must wrap upwards, which a bare % in C++ would not do: -13 + 24 = 11 gives B.
TEST (NoteNames, PitchClassToNoteNameWrapsAnyInteger)
{
    const struct { int pitchClass; bool flats; const char* expected; } cases[] {
        { -1, false, "B" }, { 13, true, "Db" }, { 6, false, "F#" }, { 6, true, "Gb" },
        { -13, false, "B" }, { 10, true, "Bb" }, { 10, false, "A#" }, { 120, false, "C" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::pitchClassToNoteName (c.pitchClass, c.flats), c.expected) << c.pitchClass;
}

TEST (NoteNames, SharpNameListIsInPitchClassOrder)
{
    const auto& names = MusicTheory::getSharpNoteNames();
    ASSERT_EQ (names.size(), 12u);
    EXPECT_EQ (names[0], "C");
    EXPECT_EQ (names[1], "C#");
    EXPECT_EQ (names[11], "B");
    EXPECT_EQ (&names, &MusicTheory::getSharpNoteNames()); // built once and shared
}

// Letters count from C = 0 to B = 6, and -1 means that no letter was found. The alteration is a
// plain sum and is not wrapped, so "F#x" is 1 + 2 = 3. Unlike noteNameToPitchClass, this reader
// understands the double-sharp and double-flat glyphs.
TEST (NoteNames, ParseNoteSpellingStopsAtTheFirstUnknownCharacter)
{
    const struct { juce::String name; int letter; int alteration; } cases[] {
        { utf8 ("C\xf0\x9d\x84\xaa"), 0, 2 },
        { utf8 ("E\xf0\x9d\x84\xab"), 2, -2 },
        { "xC", -1, 0 }, { "F#x", 3, 3 }, { "Db7", 1, -1 }, { "", -1, 0 },
        { "B#", 6, 1 }, { "Cb", 0, -1 }, { "Ebb", 2, -2 }, { "C#m", 0, 1 }, { "g", 4, 0 },
        { utf8 ("A\xe2\x99\xad"), 5, -1 }, { "H", -1, 0 },
    };

    for (const auto& c : cases)
    {
        const auto spelling = MusicTheory::parseNoteSpelling (c.name);
        EXPECT_EQ (spelling.letter, c.letter) << c.name;
        EXPECT_EQ (spelling.alteration, c.alteration) << c.name;
    }
}

// Names already on the wanted side come back unchanged. Towards sharps only Bb, Eb and Ab are
// swapped, while Db and Gb stay; towards flats F# is swapped unless the caller asks to keep it.
// Matching is exact, so "c#" passes through.
TEST (NoteNames, EnharmonicNamesFollowTheWantedDirection)
{
    const struct { const char* name; bool flats; bool keepFSharp; const char* expected; } cases[] {
        { "Db", false, false, "Db" }, { "F#", true, true, "F#" }, { "F#", true, false, "Gb" },
        { "Bb", false, true, "A#" }, { "E", true, false, "E" }, { "C#", true, false, "Db" },
        { "D#", true, true, "Eb" }, { "G#", true, false, "Ab" }, { "A#", true, false, "Bb" },
        { "Eb", false, false, "D#" }, { "Ab", false, false, "G#" }, { "Gb", false, false, "Gb" },
        { "c#", true, false, "c#" }, { "Cx", true, false, "Cx" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::getEnharmonicName (c.name, c.flats, c.keepFSharp), c.expected) << c.name;
}

TEST (TheorySymbolsText, GlyphsAreTheirUnicodeCharacters)
{
    EXPECT_EQ ((int) TheorySymbols::sharp[0], 0x266F);
    EXPECT_EQ ((int) TheorySymbols::flat[0], 0x266D);
    EXPECT_EQ ((int) TheorySymbols::diminished[0], 0x00B0);
    EXPECT_EQ ((int) TheorySymbols::halfDiminished[0], 0x00F8);
    // The arrow text has a character on each side of the glyph, which is why the arrow itself is
    // at index 1.
    EXPECT_EQ (TheorySymbols::arrow.length(), 3);
    EXPECT_EQ ((int) TheorySymbols::arrow[1], 0x2192);
    EXPECT_EQ ((int) TheorySymbols::superscriptPlus[0], 0x207A);
    EXPECT_EQ ((int) TheorySymbols::superscriptSix[0], 0x2076);
    EXPECT_EQ (TheorySymbols::customScalePrefix, "custom:");
}

// A full Unicode conversion would turn 0xE9 into 0xC9. Only A to Z may change here, so signs such
// as the degree mark survive in a numeral whose case is changed.
TEST (TheorySymbolsText, AsciiCaseLeavesNonAsciiAlone)
{
    EXPECT_EQ (AsciiCase::toUpper (utf8 ("vii\xc2\xb0")), utf8 ("VII\xc2\xb0"));
    EXPECT_EQ (AsciiCase::toLower ("IV"), "iv");
    EXPECT_EQ (AsciiCase::toUpper ((juce::juce_wchar) 0xE9), (juce::juce_wchar) 0xE9);
}
