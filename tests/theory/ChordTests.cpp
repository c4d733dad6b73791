/*
 * Covers the chord record and the text made from it: symbols, tone names, inversion suffixes and
 * the signs shown in a stored name. The symbol tests come first because the Chord constructor
 * fills its display from the same builder when no name is given. The record tests then separate
 * the fields that decide whether two chords are equal from those that only describe presentation,
 * and ties rest on that equality. One test creates chords on several threads at once to check that
 * their ids never repeat.
 */
#include <core/theory/Chord.h>
#include <core/theory/TheorySymbols.h>
#include "support/TestChords.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

using namespace ostinel;

namespace
{
    using ostinel::testing::utf8;
}

TEST (ChordSymbols, SymbolsOnCForEveryQuality)
{
    // An unknown quality gives the bare root, just like "maj". Some literals are cut in two after
    // a hex escape, because the escape would otherwise swallow a following digit: the 7 after \xb0
    // would be read as part of the same character code.
    const struct { const char* quality; juce::String symbol; } cases[] {
        { "maj", "C" }, { "min", "Cm" }, { "7", "C7" }, { "maj7", "Cmaj7" }, { "min7", "Cm7" },
        { "sus4", "Csus4" }, { "sus2", "Csus2" }, { "6", "C6" }, { "aug", "C+" },
        { "dim", utf8 ("C\xc2\xb0") }, { "m7b5", utf8 ("Cm7\xe2\x99\xad" "5") },
        { "dim7", utf8 ("C\xc2\xb0" "7") }, { "it6", utf8 ("C\xe2\x81\xba\xe2\x81\xb6") },
        { "min6", "Cm6" }, { "minmaj7", "Cm(maj7)" }, { "augmaj7", "C+(maj7)" },
        { "7b5", utf8 ("C7\xe2\x99\xad" "5") }, { "aug7", "C+7" },
        { "min9", "Cm9" }, { "m9", "Cm9" }, { "add9", "Cadd9" }, { "7sus4", "C7sus4" }, { "unknown", "C" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::buildChordSymbol ("C", c.quality, {}), c.symbol) << c.quality;
}

TEST (ChordSymbols, ExtensionsEitherReplaceTheSeventhOrAreListed)
{
    // A single plain "9", "11" or "13" on "7", "maj7" or "min7" takes the place of the 7, as in
    // C13. Altered extensions, two or more together, and those on other qualities are listed in
    // brackets in the order given. Even "x", which adds no tone to the chord, is printed. An empty
    // root leaves just the suffix.
    const struct { const char* root; const char* quality; juce::StringArray extensions; juce::String symbol; } cases[] {
        { "F#", "min7", { "11" },        "F#m11" },
        { "Bb", "maj7", { "9" },         "Bbmaj9" },
        { "C",  "7",    { "13" },        "C13" },
        { "C",  "maj7", { "11" },        "Cmaj11" },
        { "C",  "min7", { "9" },         "Cm9" },
        { "G",  "7",    { "b9" },        utf8 ("G7(\xe2\x99\xad" "9)") },
        { "G",  "7",    { "9", "13" },   "G7(9,13)" },
        { "C",  "7",    { "13", "9" },   "C7(13,9)" },
        { "C",  "7",    { "b9", "#11" }, utf8 ("C7(\xe2\x99\xad" "9,\xe2\x99\xaf" "11)") },
        { "C",  "maj",  { "9" },         "C(9)" },
        { "C",  "min",  { "11" },        "Cm(11)" },
        { "C",  "maj7", { "#11" },       utf8 ("Cmaj7(\xe2\x99\xaf" "11)") },
        { "C",  "min7", { "b13" },       utf8 ("Cm7(\xe2\x99\xad" "13)") },
        { "C",  "sus4", { "x" },         "Csus4(x)" },
        { "C",  "min9", { "11" },        "Cm9(11)" },
        { "Eb", "m9",   { "13" },        "Ebm9(13)" },
        { "C",  "add9", { "#11" },       utf8 ("Cadd9(\xe2\x99\xaf" "11)") },
        { "",   "min",  {},              "m" },
        { "Ab", "ger6", {},              utf8 ("Ab\xe2\x81\xba\xe2\x81\xb6") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::buildChordSymbol (c.root, c.quality, c.extensions), c.symbol) << c.root << c.quality;
}

TEST (ChordRecord, DefaultsAndConstructorSymbol)
{
    const Chord rest;
    // A default chord has no root and counts as a rest, which other tests here rely on when they
    // write Chord().
    EXPECT_TRUE (rest.isRest());
    EXPECT_EQ (rest.duration, 4.0f);
    EXPECT_EQ (rest.patternSlot, -2);
    EXPECT_EQ (rest.inversion, 0);

    const Chord g7 ("G", "7", { "b9" });
    EXPECT_EQ (g7.display, utf8 ("G7(\xe2\x99\xad" "9)"));
    EXPECT_NE (g7.id, rest.id);

    // A fourth argument is used as the display word for word, in place of the built symbol.
    const Chord named ("C", "maj", {}, "Tonic");
    EXPECT_EQ (named.display, "Tonic");

    const Chord copy = g7;
    EXPECT_EQ (copy.id, g7.id); // copies keep their identity
}

TEST (ChordRecord, SameChordIgnoresPresentationFields)
{
    Chord a ("C", "maj7", { "9", "13" });
    // The copy starts with the same id, so the id is replaced on purpose below to show that it
    // plays no part in the comparison.
    Chord b = a;
    b.id = juce::Uuid();
    b.display = "different";
    b.duration = 1.0f;
    b.guitarShape = "x32000";
    b.tied = true;
    b.patternSlot = 2;
    b.detectedPitchClasses = { 0, 4 };
    EXPECT_TRUE (a.isSameChordAs (b));

    Chord reordered = a;
    // The same extensions in another order make a different chord, because the order decides both
    // the tone list and the printed symbol.
    reordered.extensions = { "13", "9" };
    EXPECT_FALSE (a.isSameChordAs (reordered));

    // Applies one change to a fresh copy of a. Each line below therefore tests a single field,
    // with no leftovers from the line before.
    const auto differsBy = [&] (auto change) { Chord c = a; change (c); return ! a.isSameChordAs (c); };
    EXPECT_TRUE (differsBy ([] (Chord& c) { c.inversion = 1; }));
    EXPECT_TRUE (differsBy ([] (Chord& c) { c.octave = -1; }));
    EXPECT_TRUE (differsBy ([] (Chord& c) { c.bass = "E"; }));
    EXPECT_TRUE (differsBy ([] (Chord& c) { c.upperRoot = "D"; }));
    EXPECT_TRUE (differsBy ([] (Chord& c) { c.upperQuality = "maj"; }));
    EXPECT_TRUE (differsBy ([] (Chord& c) { c.voicingNotes = { 60 }; }));
    EXPECT_TRUE (differsBy ([] (Chord& c) { c.capturedMidi = { 60 }; }));
    EXPECT_TRUE (differsBy ([] (Chord& c) { c.vlAnchor = true; }));
    EXPECT_TRUE (differsBy ([] (Chord& c) { c.root = "c"; })); // exact comparison
}

TEST (ChordRecord, TiesNeedTwoSoundingEqualChords)
{
    // The tie flag sits on the later chord and points back. It takes effect only when both chords
    // sound and are the same; the cases below remove one condition at a time.
    Chord previous ("F", "maj");
    Chord tied = previous;
    tied.tied = true;
    EXPECT_TRUE (tied.isTiedToPrevious (previous));

    Chord untied = previous;
    EXPECT_FALSE (untied.isTiedToPrevious (previous));

    // Two rests are equal as chords, but with nothing sounding there is nothing to hold over.
    Chord tiedRest;
    tiedRest.tied = true;
    EXPECT_FALSE (tiedRest.isTiedToPrevious (Chord()));

    Chord afterRest ("F", "maj");
    afterRest.tied = true;
    EXPECT_FALSE (afterRest.isTiedToPrevious (Chord()));

    Chord differentChord ("G", "maj");
    differentChord.tied = true;
    EXPECT_FALSE (differentChord.isTiedToPrevious (previous));
}

TEST (ChordSpelling, ToneNamesFollowTheDegreeLetter)
{
    // The letter is the root's letter moved up by degree - 1, and the accidental makes up the
    // remaining semitones. For G# with 8 semitones on the fifth, the letter is D and the pitch is
    // E, so two sharps are needed, written "Dx". Cb with 9 on the seventh would need three flats
    // on B and comes out as plain "B". An empty root, an unknown letter or degree 0 gives an empty
    // name.
    const struct { juce::String root; int semitones; int degree; const char* name; } cases[] {
        { "Ab", 10, 6, "F#" }, { "Ab", 6, 4, "D" }, { "B", 9, 7, "Ab" }, { "G#", 8, 5, "Dx" },
        { "Bb", 12, 1, "Bb" }, { "Cb", 9, 7, "B" }, { "", 4, 3, "" }, { "C", 4, 0, "" },
        { "H", 4, 3, "" }, { "C", 14, 9, "D" }, { "C", 21, 13, "A" }, { "Eb", 3, 3, "Gb" },
        { "Db", 3, 3, "Fb" }, { "F", 6, 5, "Cb" }, { "Fb", 3, 3, "Abb" },
        { utf8 ("E\xe2\x99\xad"), 4, 3, "G#" }, // the glyph is ignored: the root reads as E
        { "c", 7, 5, "G" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::spellChordToneName (c.root, c.semitones, c.degree), c.name) << c.root << " " << c.semitones;
}

TEST (ChordSpelling, NoteNamesAreListedHighestFirst)
{
    // Fills in the fields that the constructor doesn't take. They are set after the display has
    // been built, so the text in a failure message doesn't mention them.
    auto chordWith = [] (const char* root, const char* quality, juce::StringArray ext, int inversion,
                         const char* bass = "", const char* upperRoot = "", const char* upperQuality = "")
    {
        Chord c (root, quality, ext);
        c.inversion = inversion;
        c.bass = bass;
        c.upperRoot = upperRoot;
        c.upperQuality = upperQuality;
        return c;
    };

    // Each inversion moves the lowest tone to the top, and the number wraps at the tone count: 5
    // on a triad acts like 2, while -1 reads as root position. A slash bass is added at the
    // bottom, even when it repeats a tone. With an upper chord, the inversion turns that chord and
    // leaves the lower one in place.
    const struct { Chord chord; juce::StringArray names; } cases[] {
        { chordWith ("C", "maj", {}, 0),               { "G", "E", "C" } },
        { chordWith ("C", "maj", {}, 1),               { "C", "G", "E" } },
        { chordWith ("C", "maj", {}, 5),               { "E", "C", "G" } },
        { chordWith ("C", "7", { "9" }, 0),            { "D", "Bb", "G", "E", "C" } },
        { chordWith ("Ab", "fr6", {}, 0),              { "F#", "D", "C", "Ab" } },
        { chordWith ("C", "maj", {}, 0, "G"),          { "G", "E", "C", "G" } },
        { chordWith ("C", "maj", {}, 1, "G"),          { "C", "G", "E", "G" } },
        { chordWith ("C", "7", {}, 0, "", "D", "maj"), { "A", "F#", "D", "Bb", "G", "E", "C" } },
        { chordWith ("C", "7", {}, 1, "", "D", "maj"), { "D", "A", "F#", "Bb", "G", "E", "C" } },
        { chordWith ("C", "maj", {}, -1),              { "G", "E", "C" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::getChordNoteNames (c.chord), c.names) << c.chord.display << " inv " << c.chord.inversion;
}

TEST (ChordSpelling, InversionSuffixNamesTheBassOfTheInversion)
{
    Chord cFirst ("C", "maj");
    cFirst.inversion = 1;
    EXPECT_EQ (MusicTheory::getInversionBassSuffix (cFirst), "/E");

    Chord g7Third ("G", "7");
    // Position 3 exists only because "7" has four tones. It is the tone 10 semitones above G,
    // which is F.
    g7Third.inversion = 3;
    EXPECT_EQ (MusicTheory::getInversionBassSuffix (g7Third), "/F");

    Chord frenchSixth ("Ab", "fr6");
    frenchSixth.inversion = 1;
    EXPECT_EQ (MusicTheory::getInversionBassSuffix (frenchSixth), "/C");

    Chord rootPosition ("C", "maj");
    EXPECT_EQ (MusicTheory::getInversionBassSuffix (rootPosition), "");

    Chord slash = cFirst;
    // A bass that was chosen explicitly is already the lowest note, so the inversion must not add
    // a second slash.
    slash.bass = "G";
    EXPECT_EQ (MusicTheory::getInversionBassSuffix (slash), "");

    Chord polychord = cFirst;
    // Here the inversion belongs to the upper triad, so the lowest note is unchanged and no suffix
    // is due.
    polychord.upperRoot = "D";
    polychord.upperQuality = "maj";
    EXPECT_EQ (MusicTheory::getInversionBassSuffix (polychord), "");
}

TEST (ChordRecord, EveryNewChordGetsItsOwnRandomId)
{
    // A set drops repeats, so a single id drawn twice would leave fewer than 4 x 5000 = 20000
    // entries at the end.
    std::set<juce::String> seen;
    std::vector<std::thread> threads;
    std::mutex seenLock;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&]
        {
            // Each thread gathers its ids privately and takes the lock only once to hand them
            // over. Locking inside the loop would make the threads take turns and hide a clash in
            // the id generator.
            std::vector<juce::String> mine;
            for (int i = 0; i < 5000; ++i)
                mine.push_back (Chord ("C", "maj").id.toString());
            const std::lock_guard<std::mutex> guard (seenLock);
            seen.insert (mine.begin(), mine.end());
        });
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (seen.size(), 20000u);
    const auto sample = Chord().id.toString(); // 32 hex digits, random version 4 form
    ASSERT_EQ (sample.length(), 32);
    EXPECT_EQ (sample[12], (juce::juce_wchar) '4');
    // The digit at index 16 holds the variant, whose top two bits are 1 and 0. That leaves 8, 9, a
    // or b.
    EXPECT_TRUE (juce::String ("89ab").containsChar (sample[16]));
}

TEST (ChordSymbols, ANameIsShownWithTheSignsItsQualityUsesAndWordsAfterTheRootStayAsTheyAre)
{
    // Only b and # directly after a root letter are turned into signs, whether that root starts
    // the name or follows a slash or bar. Doubled ones become doubled signs, and signs already
    // present stay as they are. Showing a name twice therefore does no harm.
    const struct { const char* stored; const char* shown; } cases[] {
        { "Bb", u8"B\u266d" },
        { "F#m7", u8"F\u266fm7" },
        { u8"Bbm7\u266d5/Ab", u8"B\u266dm7\u266d5/A\u266d" },
        { "Bbb", u8"B\u266d\u266d" },
        { "C##", u8"C\u266f\u266f" },
        { "Ebsus4", u8"E\u266dsus4" },
        { "Badd9", "Badd9" },                  // "add", not a flat
        { "Bdim7/Ab", u8"Bdim7/A\u266d" },
        { "D|Cb", u8"D|C\u266d" },             // a polychord
        { "G | Db", u8"G | D\u266d" },         // the picker's layered chord
        { u8"Ab\u207a\u2076", u8"A\u266d\u207a\u2076" },
        { u8"E\u266d7(\u266d9)", u8"E\u266d7(\u266d9)" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TheorySymbols::chordNameWithSigns (utf8 (c.stored)), utf8 (c.shown)) << c.stored;
}
