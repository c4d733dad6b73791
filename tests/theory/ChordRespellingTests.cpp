/*
 * Checks how a chord's root and slash bass are renamed to suit a key, and when its display text is
 * rebuilt. Each case gives the chord a display text that the symbol builder would not produce, so
 * text that survives shows that nothing was rebuilt. The later tests fix what must stay untouched:
 * rests, chords already spelled to suit the key, the bass of certain diminished chords and the
 * upper part of a layered chord.
 */
#include <core/theory/Chord.h>

#include <gtest/gtest.h>

using namespace ostinel;

TEST (ChordRespelling, RootsFollowTheKeysSpellingDirection)
{
    // The fields up to bass are the input, the rest the expected result. A display of "old" means
    // the chord must come back with its text unchanged.
    struct Case { KeyInfo key; const char* root; const char* quality; const char* bass; const char* newRoot; const char* newBass; juce::String display; };
    const Case cases[] {
        { { "C", "major" },  "A#", "maj",  "",   "Bb", "",   "Bb" },
        { { "C", "major" },  "C#", "min",  "",   "Db", "",   "Dbm" },
        { { "C", "major" },  "F#", "min7", "",   "F#", "",   "old" },    // F# stays in C major: nothing changes
        { { "C", "major" },  "Bb", "7",    "",   "Bb", "",   "old" },
        { { "D", "major" },  "Eb", "maj",  "",   "D#", "",   "D#" },
        { { "D", "major" },  "Db", "maj",  "",   "Db", "",   "old" },
        { { "F", "major" },  "F#", "maj",  "",   "Gb", "",   "Gb" },     // F# follows the other sharps
        { { "C", "major" },  "C",  "maj",  "E",  "C",  "E",  "C/E" },
        { { "Bb", "major" }, "C",  "maj",  "A#", "C",  "Bb", "C/Bb" },
        { { "A", "minor" },  "Ab", "dim",  "",   "G#", "",   juce::String ("G#") + juce::String::fromUTF8 ("\xc2\xb0") },
        { { "C", "minor" },  "Cb", "dim7", "",   "B",  "",   juce::String ("B") + juce::String::fromUTF8 ("\xc2\xb0" "7") },
    };

    for (const auto& c : cases)
    {
        Chord chord (c.root, c.quality);
        chord.bass = c.bass;
        // Replaces the symbol built by the constructor. Without this marker, a rebuilt symbol and
        // a kept one could look the same.
        chord.display = "old";
        const auto respelled = MusicTheory::respellChordForKey (chord, c.key);
        EXPECT_EQ (respelled.root, c.newRoot) << c.key.tonic << " " << c.root;
        EXPECT_EQ (respelled.bass, c.newBass) << c.key.tonic << " " << c.root;
        EXPECT_EQ (respelled.display, c.display) << c.key.tonic << " " << c.root;
        // Respelling renames the same chord, so anything that refers to it by id must still find
        // it.
        EXPECT_EQ (respelled.id, chord.id);
    }
}

TEST (ChordRespelling, UnchangedChordsKeepTheirDisplay)
{
    // A chord without a root has nothing to respell, and its text must not be replaced by an empty
    // symbol.
    Chord rest;
    rest.display = "rest";
    EXPECT_EQ (MusicTheory::respellChordForKey (rest, { "C", "major" }).display, "rest");

    // In C minor the leading-tone diminished chord on B is already spelled right.
    Chord leadingTone ("B", "dim");
    leadingTone.display = "kept";
    EXPECT_EQ (MusicTheory::respellChordForKey (leadingTone, { "C", "minor" }).display, "kept");

    // In A minor the G# diminished chord keeps its root; its bass is not re-spelled.
    Chord gSharpDim ("G#", "dim");
    gSharpDim.bass = "Bb";
    gSharpDim.display = "kept";
    const auto result = MusicTheory::respellChordForKey (gSharpDim, { "A", "minor" });
    EXPECT_EQ (result.root, "G#");
    EXPECT_EQ (result.bass, "Bb");
    EXPECT_EQ (result.display, "kept");

    // D has no accidental, so even a key with sharps leaves it alone, and wording typed by the
    // user survives.
    Chord natural ("D", "min7");
    natural.display = "Dm7 as typed";
    EXPECT_EQ (MusicTheory::respellChordForKey (natural, { "E", "major" }).display, "Dm7 as typed");
}

TEST (ChordRespelling, UpperStructureChordsGetThePlainLowerSymbol)
{
    // C# becomes Db in C major, which forces a new display. That text is built from the lower root
    // and quality alone, so neither the upper chord nor the bass appears in it.
    Chord poly ("C#", "7");
    poly.upperRoot = "D#";
    poly.upperQuality = "maj";
    poly.bass = "G#";
    const auto result = MusicTheory::respellChordForKey (poly, { "C", "major" });
    EXPECT_EQ (result.root, "Db");
    EXPECT_EQ (result.bass, "G#"); // only a slash bass without an upper structure is re-spelled
    EXPECT_EQ (result.display, "Db7");
    EXPECT_EQ (result.upperRoot, "D#");
}
