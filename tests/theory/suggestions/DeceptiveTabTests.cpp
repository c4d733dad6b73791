/*
 * Pins down the chords offered when a dominant seventh, a secondary dominant or a tritone
 * substitute does not go where it is expected to. The helper after puts the chord at the end of a
 * short progression and calls getDeceptiveResolutions; expectResolutions then compares the result
 * entry by entry, so order and length count as much as content. Which list applies depends on the
 * last chord's quality, marking and numeral and on its place in the key. The last test covers
 * numeralForSemitone on its own.
 */
#include <core/theory/suggestions/DeceptiveTab.h>
#include <core/theory/TheorySymbols.h>
#include "support/TestChords.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostinel
{
namespace
{
    using testing::chordOf;
    using testing::secondaryDominant;
    using testing::utf8;

    // The numeral is left to the caller because its text selects the list: SubV7 aims at the
    // tonic, SubV7/ii at the chord after the slash, and an unreadable one gives nothing.
    Chord tritoneSubstitute (const juce::String& root, const char* numeral)
    {
        return chordOf (root, "7", "tritone_sub", numeral);
    }

    // Holds only what differs between entries; expectResolutions checks the shared values itself.
    // The inversion comes last with a default, so a row names it only when it is not root
    // position.
    struct Expected
    {
        const char* root;
        const char* quality;
        const char* numeral; // UTF-8 as written
        const char* type;
        int inversion = 0;
    };

    void expectResolutions (const std::vector<ChordSuggestion>& actual, const std::vector<Expected>& expected)
    {
        // Stops before the loop could index past the end of a shorter list. A fatal assertion
        // returns only from this helper, so the calling test carries on after it.
        ASSERT_EQ (actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const auto& s = actual[i];
            const auto& e = expected[i];
            SCOPED_TRACE (::testing::Message() << "entry " << i << ": " << s.display << " " << s.numeral);
            EXPECT_EQ (s.root, e.root);
            EXPECT_EQ (s.quality, e.quality);
            EXPECT_EQ (s.numeral, utf8 (e.numeral));
            EXPECT_EQ (s.type, e.type);
            EXPECT_EQ (s.inversion, e.inversion);
            // The display text is derived from the expected root and quality, so the tables need
            // not spell it out.
            EXPECT_EQ (s.display, MusicTheory::buildChordSymbol (e.root, e.quality, {}));
            EXPECT_EQ (s.category, "deceptive_resolution");
            // Each entry has the same score, so the score cannot express a preference; only the
            // position in the list can.
            EXPECT_DOUBLE_EQ (s.score, 0.9);
            // This holds even for entries whose type is "diatonic", such as vi7 after G7 in C
            // major.
            EXPECT_FALSE (s.inKey);
            EXPECT_FALSE (s.insertBefore);
            EXPECT_TRUE (s.extensions.isEmpty());
            EXPECT_TRUE (s.bass.isEmpty());
            EXPECT_TRUE (s.upperRoot.isEmpty());
            EXPECT_TRUE (s.variants.empty());
        }
    }

    // The C major chord in front gives the progression a past; the chord under test must be last,
    // since the list follows the final chord.
    std::vector<ChordSuggestion> after (const Chord& current, const KeyInfo& key)
    {
        return MusicTheory::getDeceptiveResolutions ({ chordOf ("C", "maj"), current }, key);
    }
}

TEST (DeceptiveTab, G7InCMajorTurnsToSevenChordsOtherThanTheTonic)
{
    // Two diatonic minor sevenths come first, then ♯ivø7, then four major sevenths from outside
    // the key. Counted from C the roots lie 9, 4, 6, 1, 8, 3 and 10 semitones up, a pattern that
    // returns below for secondary dominants.
    expectResolutions (after (chordOf ("G", "7"), KeyInfo ("C", "major")), {
        { "A",  "min7", "vi7",      "diatonic" },
        { "E",  "min7", "iii7",     "diatonic" },
        { "F#", "m7b5", "♯ivø7",    "chromatic" },
        { "Db", "maj7", "♭IImaj7",  "chromatic" },
        { "Ab", "maj7", "♭VImaj7",  "chromatic" },
        { "Eb", "maj7", "♭IIImaj7", "chromatic" },
        { "Bb", "maj7", "♭VIImaj7", "chromatic" },
    });
}

TEST (DeceptiveTab, DominantInOtherScalesTurnsToFlatSixOrTheMajorTonic)
{
    struct Case { KeyInfo key; const char* dominant; const char* flatSix; const char* tonic; };
    for (const auto& c : { Case { { "A", "minor" },          "E", "F",  "A" },
                           Case { { "C", "harmonic_minor" }, "G", "Ab", "C" },
                           Case { { "D", "dorian" },         "A", "Bb", "D" },
                           Case { { "G", "mixolydian" },     "D", "Eb", "G" },
                           // Only the scale id "major" takes the major-key list.
                           Case { { "C", "harmonic_major" }, "G", "Ab", "C" } })
    {
        SCOPED_TRACE (c.key.tonic + " " + c.key.mode);
        // Numerals, types and order are the same in all five keys; only the roots move. The flat
        // six lies 8 semitones above the tonic: E7 in A minor turns to F and Fmaj7, or to A and
        // Amaj7.
        expectResolutions (after (chordOf (c.dominant, "7"), c.key), {
            { c.flatSix, "maj",  "♭VI",     "diatonic" },
            { c.flatSix, "maj7", "♭VImaj7", "diatonic" },
            { c.tonic,   "maj",  "I",       "chromatic" },
            { c.tonic,   "maj7", "Imaj7",   "chromatic" },
        });
    }
}

TEST (DeceptiveTab, DominantOfTheSupertonicOffersTheDominantOfTheDominantOnce)
{
    // Counted from the target D, the entries from vii7 to Imaj7 repeat the steps and qualities of
    // the G7 list: 9, 4, 6, 1, 8, 3 and 10 semitones. Major triads 8, 3 and 6 semitones up follow,
    // the last also as maj7, then D itself turned major. D7 would complete that group, but it
    // already leads the list as V7/V.
    expectResolutions (after (secondaryDominant ("A", "V7/ii"), KeyInfo ("C", "major")), {
        { "D",  "7",    "V7/V",     "secondary_dominant" },
        { "B",  "min7", "vii7",     "chromatic" },
        { "F#", "min7", "♯iv7",     "chromatic" },
        { "Ab", "m7b5", "♭viø7",    "chromatic" },
        { "Eb", "maj7", "♭IIImaj7", "chromatic" },
        { "Bb", "maj7", "♭VIImaj7", "chromatic" },
        { "F",  "maj7", "IVmaj7",   "chromatic" },
        { "C",  "maj7", "Imaj7",    "chromatic" },
        { "Bb", "maj",  "♭VII",     "chromatic" },
        { "F",  "maj",  "IV",       "chromatic" },
        { "Ab", "maj",  "♭VI",      "chromatic" },
        { "Ab", "maj7", "♭VImaj7",  "chromatic" },
        { "D",  "maj",  "II",       "chromatic" },
        { "D",  "maj7", "IImaj7",   "chromatic" },
    });
}

TEST (DeceptiveTab, DominantOfTheDominantKeepsTheNeapolitanBesideTheFlatTwo)
{
    // The same steps are counted from the target G, less what the top entries already hold: the
    // major D♭ chords, six semitones up, do not come again. N and ♭II share root and quality, yet
    // both stay; N carries inversion 1 and its own numeral.
    expectResolutions (after (secondaryDominant ("D", "V7/V"), KeyInfo ("C", "major")), {
        { "Db", "maj",  "N",        "chromatic", 1 },
        { "Db", "maj",  "♭II",      "chromatic" },
        { "Db", "maj7", "♭IImaj7",  "chromatic" },
        { "E",  "min7", "iii7",     "chromatic" },
        { "B",  "min7", "vii7",     "chromatic" },
        { "Db", "m7b5", "♭iiø7",    "chromatic" },
        { "Ab", "maj7", "♭VImaj7",  "chromatic" },
        { "Eb", "maj7", "♭IIImaj7", "chromatic" },
        { "Bb", "maj7", "♭VIImaj7", "chromatic" },
        { "F",  "maj7", "IVmaj7",   "chromatic" },
        { "Eb", "maj",  "♭III",     "chromatic" },
        { "Bb", "maj",  "♭VII",     "chromatic" },
        // The major target itself comes back only as a minor seventh.
        { "G",  "min7", "v7",       "chromatic" },
    });
}

TEST (DeceptiveTab, NamedEntriesOfTheSubmediantTargetWinOverTheGenericOnes)
{
    // F and E♭ lie 8 and 6 semitones above the target A, so the general pattern would reach their
    // major chords again. They appear once, in the place and with the type of the named entry,
    // which is why F stays diatonic.
    expectResolutions (after (secondaryDominant ("E", "V7/vi"), KeyInfo ("C", "major")), {
        { "F",  "maj",  "IV",       "diatonic" },
        { "F",  "maj7", "IVmaj7",   "diatonic" },
        { "D",  "min7", "ii7",      "diatonic" },
        { "Eb", "maj",  "♭III",     "chromatic" },
        { "Eb", "maj7", "♭IIImaj7", "chromatic" },
        { "F#", "min7", "♯iv7",     "chromatic" },
        { "Db", "min7", "♭ii7",     "chromatic" },
        { "Eb", "m7b5", "♭iiiø7",   "chromatic" },
        { "Bb", "maj7", "♭VIImaj7", "chromatic" },
        { "C",  "maj7", "Imaj7",    "chromatic" },
        { "G",  "maj7", "Vmaj7",    "chromatic" },
        { "C",  "maj",  "I",        "chromatic" },
        { "A",  "maj",  "VI",       "chromatic" },
        { "A",  "maj7", "VImaj7",   "chromatic" },
        { "A",  "7",    "VI7",      "chromatic" },
    });
}

TEST (DeceptiveTab, DominantOfTheSubdominantTurnsToBorrowedChords)
{
    // A major target comes back only as a minor seventh, and here that is iv7, which already opens
    // the list, so nothing is added at the end. A♭maj7, three semitones above the target F, is
    // also listed just once.
    expectResolutions (after (secondaryDominant ("C", "V7/IV"), KeyInfo ("C", "major")), {
        { "F",  "min7", "iv7",      "chromatic" },
        { "Ab", "maj",  "♭VI",      "chromatic" },
        { "Ab", "maj7", "♭VImaj7",  "chromatic" },
        { "Bb", "maj",  "♭VII",     "chromatic" },
        { "Bb", "maj7", "♭VIImaj7", "chromatic" },
        { "D",  "min7", "ii7",      "chromatic" },
        { "A",  "min7", "vi7",      "chromatic" },
        { "B",  "m7b5", "viiø7",    "chromatic" },
        { "F#", "maj7", "♯IVmaj7",  "chromatic" },
        { "Db", "maj7", "♭IImaj7",  "chromatic" },
        { "Eb", "maj7", "♭IIImaj7", "chromatic" },
        { "Db", "maj",  "♭II",      "chromatic" },
        { "B",  "maj",  "VII",      "chromatic" },
        { "B",  "maj7", "VIImaj7",  "chromatic" },
    });
}

TEST (DeceptiveTab, DominantOfTheMediantAddsTheFlatSevenChords)
{
    const auto list = after (secondaryDominant ("B", "V7/iii"), KeyInfo ("C", "major"));
    // Three named B♭ chords, seven seventh chords, two major triads and three forms of E make 15.
    // The triad and maj7 six semitones above E are B♭ chords again and are not counted twice. The
    // check also keeps the iterator ranges below within the list.
    ASSERT_EQ (list.size(), 15u);
    expectResolutions ({ list.begin(), list.begin() + 4 }, {
        { "Bb", "maj",  "♭VII",     "chromatic" },
        { "Bb", "maj7", "♭VIImaj7", "chromatic" },
        { "Bb", "7",    "♭VII7",    "chromatic" },
        { "Db", "min7", "♭ii7",     "chromatic" },
    });
    expectResolutions ({ list.end() - 3, list.end() }, {
        { "E", "maj",  "III",     "chromatic" },
        { "E", "maj7", "IIImaj7", "chromatic" },
        { "E", "7",    "III7",    "chromatic" },
    });
}

TEST (DeceptiveTab, SecondaryDominantTargetsAreMeasuredFromTheTonicOfAnyKey)
{
    // In B♭ dorian the dominant of ii is still read against the major-scale table. In
    // D♭ major V/V is the dominant of A♭, spelled from it: E♭7, not D♯7.
    struct Case { const char* tonic; const char* scale; const char* dominant; const char* dominantOfDominant; const char* seventh; };
    // The expected roots lie 2 and 11 semitones above the tonic: C and A from B♭, E♭ and C from
    // D♭. A is the seventh of the major scale, although B♭ dorian has A♭.
    for (const auto& c : { Case { "Bb", "dorian", "C",  "C",  "A" },
                           Case { "Db", "major",  "Bb", "Eb", "C" } })
    {
        SCOPED_TRACE (std::string (c.tonic) + " " + c.scale);
        const auto list = after (secondaryDominant (c.dominant, "V7/ii"), KeyInfo (c.tonic, c.scale));
        ASSERT_GE (list.size(), 2u);
        EXPECT_EQ (list[0].root, c.dominantOfDominant);
        EXPECT_EQ (list[0].display, MusicTheory::buildChordSymbol (c.dominantOfDominant, "7", {}));
        EXPECT_EQ (list[0].numeral, "V7/V");
        EXPECT_EQ (list[1].root, c.seventh);
        EXPECT_EQ (list[1].numeral, "vii7");
    }
}

TEST (DeceptiveTab, SecondaryTargetOutsideTheMajorTableGivesOnlyTheNamedEntries)
{
    // The target ♭VI is not in the major-scale table and has no named entries either, so the list
    // is empty.
    EXPECT_TRUE (after (secondaryDominant ("Eb", "V7/♭VI"), KeyInfo ("C", "major")).empty());

    // A diminished target comes back as major and dominant chords.
    const auto list = after (secondaryDominant ("F#", "V7/vii°"), KeyInfo ("C", "major"));
    // Without three entries, end() - 3 would point before the start of the list.
    ASSERT_GE (list.size(), 3u);
    expectResolutions ({ list.end() - 3, list.end() }, {
        { "B", "maj",  "VII",     "chromatic" },
        { "B", "maj7", "VIImaj7", "chromatic" },
        { "B", "7",    "VII7",    "chromatic" },
    });
}

TEST (DeceptiveTab, SecondaryDominantResolvingToTheTonicIsReadAsTheDominant)
{
    // G7 marked as a secondary dominant in C resolves home: the V7 list applies.
    const auto list = after (secondaryDominant ("G", "V7/ii"), KeyInfo ("C", "major"));
    // The length and first entry tell the lists apart: this one has seven entries and opens with
    // vi7, while A7 with the same numeral gives fourteen and opens with V7/V.
    ASSERT_EQ (list.size(), 7u);
    EXPECT_EQ (list[0].numeral, "vi7");
}

TEST (DeceptiveTab, TritoneSubstituteOfTheDominantTurnsAFifthBelowItOrToTheMinorTonic)
{
    // D♭7 would normally slip down to C major. It goes instead to F#, a fifth below, as triad,
    // maj7 and 7, or to C as a minor chord.
    expectResolutions (after (tritoneSubstitute ("Db", "SubV7"), KeyInfo ("C", "major")), {
        { "F#", "maj",  "♯IV",     "chromatic" },
        { "F#", "maj7", "♯IVmaj7", "chromatic" },
        { "F#", "7",    "♯IV7",    "chromatic" },
        { "C",  "min",  "i",       "chromatic" },
        { "C",  "min7", "i7",      "chromatic" },
    });

    // The tonic counts as major whatever the key's scale.
    expectResolutions (after (tritoneSubstitute ("Bb", "SubV7"), KeyInfo ("A", "minor")), {
        { "D#", "maj",  "♯IV",     "chromatic" },
        { "D#", "maj7", "♯IVmaj7", "chromatic" },
        { "D#", "7",    "♯IV7",    "chromatic" },
        { "A",  "min",  "i",       "chromatic" },
        { "A",  "min7", "i7",      "chromatic" },
    });
}

TEST (DeceptiveTab, TritoneSubstituteOfASecondaryDominantAvoidsItsTarget)
{
    // The target D is minor, so it returns in major, maj7 and dominant form. The first three
    // chords lie six semitones above the target, here on A♭.
    expectResolutions (after (tritoneSubstitute ("Eb", "SubV7/ii"), KeyInfo ("C", "major")), {
        { "Ab", "maj",  "♭VI",     "chromatic" },
        { "Ab", "maj7", "♭VImaj7", "chromatic" },
        { "Ab", "7",    "♭VI7",    "chromatic" },
        { "D",  "maj",  "II",      "chromatic" },
        { "D",  "maj7", "IImaj7",  "chromatic" },
        { "D",  "7",    "II7",     "chromatic" },
    });

    // The target IV is major, so it comes back as iv and iv7. Six semitones above C gives F#,
    // named VII because numerals count from the tonic G.
    expectResolutions (after (tritoneSubstitute ("Eb", "SubV7/IV"), KeyInfo ("G", "mixolydian")), {
        { "F#", "maj",  "VII",     "chromatic" },
        { "F#", "maj7", "VIImaj7", "chromatic" },
        { "F#", "7",    "VII7",    "chromatic" },
        { "C",  "min",  "iv",      "chromatic" },
        { "C",  "min7", "iv7",     "chromatic" },
    });
}

TEST (DeceptiveTab, TritoneSubstituteWithoutAReadableTargetOffersNothing)
{
    // "VI" without its flat is not a numeral of the major table: comparison is case-sensitive.
    EXPECT_TRUE (after (tritoneSubstitute ("A", "SubV7/♭VI"), KeyInfo ("C", "major")).empty());
    // Without its 7 the numeral is not read as SubV7, even though root, quality and marking all
    // fit.
    EXPECT_TRUE (after (tritoneSubstitute ("Db", "SubV"), KeyInfo ("C", "major")).empty());
    EXPECT_TRUE (after (tritoneSubstitute ("Db", ""), KeyInfo ("C", "major")).empty());
}

TEST (DeceptiveTab, ChordsThatExpectNoResolutionOfferNothing)
{
    const KeyInfo cMajor ("C", "major");
    EXPECT_TRUE (MusicTheory::getDeceptiveResolutions ({}, cMajor).empty());
    // Only the plain quality "7" counts as a dominant: on the same root G, neither maj7, 7b5 nor a
    // bare triad gives a list.
    EXPECT_TRUE (after (chordOf ("G", "maj7"), cMajor).empty());
    EXPECT_TRUE (after (chordOf ("G", "7b5"), cMajor).empty());
    EXPECT_TRUE (after (chordOf ("G", "maj"), cMajor).empty());
    EXPECT_TRUE (after (chordOf ("Bb", "7"), cMajor).empty()) << "the flat-seven dominant is not V7";
    EXPECT_TRUE (after (chordOf ("C", "7"), cMajor).empty());
    // The marking and numeral are those of a secondary dominant, but they do not make up for the
    // wrong quality.
    EXPECT_TRUE (after (chordOf ("A", "maj7", "secondary_dominant", "V7/ii"), cMajor).empty());
}

TEST (DeceptiveTab, AProgressionEndingInARestOffersNothing)
{
    // In F major an unreadable root would count as C, the dominant: a rest must still give nothing.
    Chord rest;
    // With the quality of a dominant set, the missing root is the only thing left to stop this
    // chord; the next check uses a wholly empty one.
    rest.quality = "7";
    EXPECT_TRUE (MusicTheory::getDeceptiveResolutions ({ chordOf ("C", "7"), rest }, KeyInfo ("F", "major")).empty());
    EXPECT_TRUE (MusicTheory::getDeceptiveResolutions ({ chordOf ("C", "7"), Chord() }, KeyInfo ("F", "major")).empty());
    // The dominant before the rest is what the list would follow without it.
    EXPECT_EQ (MusicTheory::getDeceptiveResolutions ({ chordOf ("C", "7") }, KeyInfo ("F", "major")).size(), 7u);
}

TEST (DeceptiveTab, NumeralForSemitoneNamesEveryDegreeWithItsSign)
{
    // The sign tells which accidental the numeral has: 1 for a sharp, -1 for a flat, 0 for none.
    // Only 6 semitones is written with a sharp; 1, 3, 8 and 10 take flats.
    struct Case { int semitones; const char* quality; const char* numeral; int sign; };
    // Semitones wrap within the octave in both directions: 14 is read as 2 and gives ii, -3 as 9
    // and gives VI. The quality sets the case and the ending: min, min7, m7b5 and dim give small
    // numerals, while maj, 7 and aug give capitals. It must match exactly, so MIN7 falls back to a
    // bare capital numeral.
    for (const auto& c : { Case { 9, "min7", "vi7", 0 },
                           Case { 6, "m7b5", "♯ivø7", 1 },
                           Case { 1, "maj7", "♭IImaj7", -1 },
                           Case { 0, "min", "i", 0 },
                           Case { 10, "7", "♭VII7", -1 },
                           Case { 3, "maj", "♭III", -1 },
                           Case { 4, "min7", "iii7", 0 },
                           Case { 5, "maj", "IV", 0 },
                           Case { 7, "min", "v", 0 },
                           Case { 8, "maj7", "♭VImaj7", -1 },
                           Case { 2, "7", "II7", 0 },
                           Case { 11, "dim", "vii", 0 },   // no quality mark is added
                           Case { 3, "aug", "♭III", -1 },
                           Case { 14, "min", "ii", 0 },
                           Case { -3, "maj", "VI", 0 },
                           Case { 9, "MIN7", "VI", 0 },    // other capitals name no quality
                           Case { 6, "M7b5", "♯IV", 1 },
                           Case { 0, "Min", "I", 0 } })
    {
        const auto named = numeralForSemitone (c.semitones, c.quality);
        EXPECT_EQ (named.numeral, utf8 (c.numeral)) << c.semitones << " " << c.quality;
        EXPECT_EQ (named.sign, c.sign) << c.semitones << " " << c.quality;
    }
}

} // namespace ostinel
