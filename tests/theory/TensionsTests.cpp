/*
 * Checks which tensions MusicTheory offers for a chord in a key, and how it reads the jazz
 * numerals that label its tables. A TensionMap pairs a tension name with group 1 or 2, and an
 * empty map means nothing is offered. The first tests compare getAvailableTensions with fixed rows
 * and with degree tables transposed to several tonics, then test general rules such as tensions
 * staying inside a major key. The later ones call getScaleTensions and the numeral parsers
 * directly and search the tables for clashing rows.
 */
#include <core/theory/Chord.h>
#include <core/theory/Notes.h>
#include <core/theory/Tensions.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace ostinel;

namespace
{
    TensionMap tensionsOf (const char* root, const char* quality, const char* tonic, const char* scale)
    {
        return MusicTheory::getAvailableTensions (Chord (root, quality), KeyInfo (tonic, scale));
    }

    // A diatonic chord written relative to its key: semitones of the root above
    // the tonic, quality, and the tensions it should offer.
    struct DegreeCase
    {
        int semitones;
        const char* quality;
        // Left empty in tables whose tests check a rule instead of fixed tensions; there it does
        // not mean that no tensions are expected.
        TensionMap expected;
    };

    // The sum is passed on unreduced and can go past 11: tonic 11 with degree 11 gives 22, which
    // pitchClassToNoteName has to fold back to 10.
    juce::String rootAbove (int tonicPitchClass, int semitones)
    {
        return MusicTheory::pitchClassToNoteName (tonicPitchClass + semitones, true);
    }

    const int majorScaleSteps[] { 0, 2, 4, 5, 7, 9, 11 };

    // Gives the distance above the chord root within one octave, so "9" is 2 rather than 14 and
    // "13" is 9 rather than 21. An id outside the table gives -1.
    int tensionSemitones (const juce::String& id)
    {
        const struct { const char* id; int semitones; } rows[] {
            { "b9", 1 }, { "9", 2 }, { "#9", 3 }, { "11", 5 }, { "#11", 6 }, { "b13", 8 }, { "13", 9 },
        };
        for (const auto& row : rows)
            if (id == row.id)
                return row.semitones;
        return -1;
    }
}

TEST (AvailableTensions, FollowTheRulesOfEachScale)
{
    // Scale ids are matched exactly: "Major" gives nothing where "major" gives three tensions for
    // G7. In a custom id the twelve digits mark which semitones above the tonic belong to the
    // scale. 101011010101 has ones at 0, 2, 4, 5, 7, 9 and 11, the major scale, so G7 gets the
    // same map as in ionian. 101100010000 holds C, D, Eb and G, which leaves only D, the 9, beyond
    // the tones of a C minor triad.
    const struct { const char* root; const char* quality; const char* tonic; const char* scale; TensionMap expected; } cases[] {
        // Major keys: dominants, secondary dominants, the seventh-chord table.
        { "G",  "7",       "C", "major",            { { "9", 1 }, { "13", 1 }, { "11", 2 } } },
        { "D",  "7",       "C", "major",            { { "9", 1 }, { "#11", 1 }, { "13", 1 } } },
        { "A",  "7",       "C", "major",            { { "9", 1 }, { "b9", 1 }, { "b13", 1 }, { "11", 2 } } },   // V7/ii
        { "E",  "7",       "C", "major",            { { "b9", 1 }, { "b13", 1 }, { "11", 2 } } },               // V7/vi
        { "B",  "7",       "C", "major",            { { "b9", 1 }, { "b13", 1 }, { "11", 2 } } },               // V7/iii
        { "C",  "7",       "C", "major",            { { "9", 1 }, { "13", 1 }, { "11", 2 } } },                 // V7/IV
        { "C",  "maj",     "C", "major",            {} },                                                      // a triad
        { "C",  "6",       "C", "major",            {} },
        { "C",  "maj7",    "C", "major",            { { "9", 1 }, { "13", 1 }, { "11", 2 } } },
        { "F",  "maj7",    "C", "major",            { { "9", 1 }, { "#11", 1 }, { "13", 1 } } },
        { "B",  "m7b5",    "C", "major",            { { "11", 1 }, { "b13", 1 }, { "b9", 2 } } },
        { "Db", "maj7",    "C", "major",            { { "9", 1 }, { "#11", 1 }, { "13", 1 } } },
        // Minor keys.
        { "G",  "7",       "C", "minor",            { { "b9", 1 }, { "#9", 1 }, { "b13", 1 }, { "11", 2 } } },
        { "F",  "7",       "C", "minor",            { { "9", 1 }, { "#11", 1 }, { "13", 1 }, { "11", 2 } } },
        { "C",  "minmaj7", "C", "minor",            { { "9", 1 }, { "11", 1 }, { "13", 1 } } },
        { "C",  "minmaj7", "C", "major",            {} },
        { "D",  "m7b5",    "C", "minor",            { { "11", 1 }, { "b13", 1 }, { "b9", 2 } } },
        { "C",  "maj7",    "C", "minor",            { { "9", 1 }, { "11", 1 }, { "13", 2 } } },                 // I-maj7
        { "F",  "maj7",    "C", "minor",            { { "9", 1 }, { "#11", 1 }, { "13", 1 } } },                // IV
        { "G",  "min7",    "C", "minor",            { { "9", 1 }, { "11", 1 }, { "13", 1 }, { "b9", 2 } } },
        { "D",  "min7",    "C", "minor",            { { "9", 1 }, { "11", 1 }, { "13", 1 }, { "b9", 2 } } },
        { "A",  "7",       "C", "minor",            { { "b9", 1 }, { "#9", 1 }, { "b13", 1 }, { "11", 2 } } },  // V7/ii
        { "C",  "7",       "C", "minor",            { { "b9", 1 }, { "#9", 1 }, { "b13", 1 }, { "11", 2 } } },  // V7/iv
        { "Eb", "7",       "C", "minor",            { { "9", 1 }, { "13", 1 }, { "11", 2 } } },                 // V7/bVI
        // Scales with rules of their own.
        { "C",  "7",       "C", "lydian_dominant",  { { "9", 1 }, { "#11", 1 }, { "13", 1 }, { "11", 2 } } },
        { "C",  "maj",     "C", "lydian_dominant",  { { "9", 1 }, { "#11", 1 }, { "13", 1 }, { "11", 2 } } },
        { "D",  "7",       "C", "lydian_dominant",  {} },
        { "C",  "aug",     "C", "lydian_augmented", { { "9", 1 }, { "#11", 1 }, { "11", 2 }, { "13", 2 } } },
        { "C",  "maj",     "C", "lydian_augmented", {} },
        { "C",  "7",       "C", "altered_dominant", { { "b9", 1 }, { "#9", 1 }, { "b13", 1 }, { "#11", 1 }, { "9", 2 }, { "11", 2 }, { "13", 2 } } },
        { "C",  "7b5",     "C", "altered_dominant", { { "b9", 1 }, { "#9", 1 }, { "b13", 1 }, { "9", 2 }, { "11", 2 }, { "13", 2 } } },
        { "C",  "7",       "C", "mixolydian_b6",    { { "9", 1 }, { "b13", 1 }, { "11", 2 } } },
        { "D",  "aug",     "C", "whole_tone",       { { "9", 1 }, { "#11", 1 }, { "b9", 2 }, { "#9", 2 }, { "11", 2 }, { "13", 2 } } },
        { "C#", "aug",     "C", "whole_tone",       {} },
        { "Eb", "7",       "C", "octatonic_hw",     { { "b9", 1 }, { "#9", 1 }, { "13", 1 }, { "#11", 1 }, { "9", 2 }, { "11", 2 }, { "b13", 2 } } },
        { "Eb", "fr6",     "C", "octatonic_hw",     { { "b9", 1 }, { "#9", 1 }, { "13", 1 }, { "9", 2 }, { "11", 2 }, { "b13", 2 } } },
        { "D",  "7",       "C", "octatonic_hw",     {} },
        { "D",  "7",       "C", "octatonic_wh",     { { "b9", 1 }, { "#9", 1 }, { "13", 1 }, { "#11", 1 }, { "9", 2 }, { "11", 2 }, { "b13", 2 } } },
        // Church modes and custom scales: the tensions the scale itself holds.
        { "C",  "min7",    "C", "dorian",           { { "9", 1 }, { "11", 1 }, { "13", 1 } } },
        { "D",  "min7",    "C", "dorian",           { { "b9", 2 }, { "11", 1 }, { "b13", 2 } } },
        { "E",  "min7",    "D", "dorian",           { { "b9", 2 }, { "11", 1 }, { "b13", 2 } } },
        { "C",  "maj7",    "C", "dorian",           {} },                                                      // B is not in C dorian
        { "C#", "maj",     "C", "dorian",           {} },                                                      // no degree on C#
        { "G",  "7",       "C", "ionian",           { { "9", 1 }, { "13", 1 }, { "11", 2 } } },
        { "G",  "7",       "C", "custom:101011010101", { { "9", 1 }, { "13", 1 }, { "11", 2 } } },
        { "C",  "min",     "C", "custom:101100010000", { { "9", 1 } } },
        // Harmonic and melodic minor: a dominant keeps b9 and b13 in the first group.
        { "G",  "7",       "C", "harmonic_minor",   { { "b9", 1 }, { "11", 2 }, { "b13", 1 } } },
        { "G",  "7",       "C", "melodic_minor",    { { "9", 1 }, { "11", 2 }, { "b13", 1 } } },
        { "C",  "min",     "C", "melodic_minor",    { { "9", 1 }, { "11", 1 }, { "13", 1 } } },
        // Scales without tension rules, and ids that are not exactly a known one.
        { "C",  "maj7",    "C", "harmonic_major",   {} },
        { "G",  "7",       "C", "harmonic_major",   {} },
        { "C",  "maj7",    "C", "double_harmonic_major", {} },
        { "C",  "7",       "C", "phrygian_dominant", {} },
        { "G",  "7",       "C", "Major",            {} },
        { "G",  "7",       "C", "",                 {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tensionsOf (c.root, c.quality, c.tonic, c.scale), c.expected)
            << c.root << " " << c.quality << " in " << c.tonic << " " << c.scale;
}

TEST (AvailableTensions, DiatonicSeventhsOfMajorKeysTakeTensionsFromTheKey)
{
    // As an example of the groups, take the third degree in C, E min7: its b9 is F and its b13 is
    // C, each a semitone above a chord tone (E and B), hence group 2, while its 11, A, lies a
    // whole tone above G and is in group 1.
    const DegreeCase degrees[] {
        { 0,  "maj7", { { "9", 1 }, { "13", 1 }, { "11", 2 } } },
        { 2,  "min7", { { "9", 1 }, { "11", 1 }, { "13", 2 } } },
        { 4,  "min7", { { "11", 1 }, { "b9", 2 }, { "b13", 2 } } },
        { 5,  "maj7", { { "9", 1 }, { "#11", 1 }, { "13", 1 } } },
        { 7,  "7",    { { "9", 1 }, { "13", 1 }, { "11", 2 } } },
        { 9,  "min7", { { "9", 1 }, { "11", 1 }, { "b13", 2 } } },
        { 11, "m7b5", { { "11", 1 }, { "b13", 1 }, { "b9", 2 } } },
    };

    for (const char* tonic : { "C", "Eb", "A", "F#", "Db" })
    {
        const KeyInfo key (tonic, "major");
        const int tonicPitchClass = MusicTheory::noteNameToPitchClass (tonic);

        for (const auto& degree : degrees)
        {
            // The root is spelled by rootAbove, not by the key: the fifth of F# is 6 + 7 = 13 and
            // the tonic of Db is 1, the same pitch class, so both get the same name. The tensions
            // must not depend on which enharmonic name a chord carries.
            const Chord chord (rootAbove (tonicPitchClass, degree.semitones), degree.quality);
            EXPECT_EQ (MusicTheory::getAvailableTensions (chord, key), degree.expected)
                << chord.root << " " << degree.quality << " in " << tonic << " major";
        }
    }
}

TEST (AvailableTensions, MajorKeyTensionsAreAlwaysTonesOfTheKey)
{
    const DegreeCase sevenths[] {
        { 0, "maj7", {} }, { 2, "min7", {} }, { 4, "min7", {} }, { 5, "maj7", {} },
        { 7, "7", {} },    { 9, "min7", {} }, { 11, "m7b5", {} },
    };

    for (int tonicPitchClass = 0; tonicPitchClass < 12; ++tonicPitchClass)
    {
        const KeyInfo key (MusicTheory::pitchClassToNoteName (tonicPitchClass, true), "major");

        for (const auto& seventh : sevenths)
        {
            const Chord chord (rootAbove (tonicPitchClass, seventh.semitones), seventh.quality);
            const auto tensions = MusicTheory::getAvailableTensions (chord, key);
            // Needed because an empty map would skip the loop below and let the test pass without
            // checking a single tension.
            EXPECT_FALSE (tensions.empty()) << chord.root << " " << seventh.quality << " in " << key.tonic;

            for (const auto& [id, group] : tensions)
            {
                // Folds the tension into one octave above the tonic: b13 on the third degree is 4
                // + 8 = 12, which becomes 0, the tonic, and so belongs to the key.
                const int aboveTonic = (seventh.semitones + tensionSemitones (id)) % 12;
                EXPECT_NE (std::find (std::begin (majorScaleSteps), std::end (majorScaleSteps), aboveTonic), std::end (majorScaleSteps))
                    << id << " on " << chord.root << " " << seventh.quality << " is not in " << key.tonic << " major";
            }
        }
    }
}

// Compares two results with each other instead of with fixed values, so a change to one scale's
// tensions must be matched in the other. The ii chord cannot take part: in C its 13 is B, a whole
// tone above the fifth A, which the scale rule puts in group 1 while the major table says group 2.
TEST (AvailableTensions, MajorKeySeventhsAgreeWithTheIonianScale)
{
    // Every diatonic seventh but ii-7, whose table keeps its 13 in the second group.
    const DegreeCase sevenths[] {
        { 0, "maj7", {} }, { 4, "min7", {} }, { 5, "maj7", {} }, { 7, "7", {} }, { 9, "min7", {} }, { 11, "m7b5", {} },
    };

    for (int tonicPitchClass = 0; tonicPitchClass < 12; ++tonicPitchClass)
    {
        const auto tonic = MusicTheory::pitchClassToNoteName (tonicPitchClass, false);

        for (const auto& seventh : sevenths)
        {
            const Chord chord (rootAbove (tonicPitchClass, seventh.semitones), seventh.quality);
            EXPECT_EQ (MusicTheory::getAvailableTensions (chord, KeyInfo (tonic, "major")),
                       MusicTheory::getAvailableTensions (chord, KeyInfo (tonic, "ionian")))
                << chord.root << " " << seventh.quality << " in " << tonic;
        }
    }
}

// Unlike in major, the tensions are not limited to the key's own scale: the 13 of C min7 is A,
// although C natural minor has Ab. The fifth degree appears twice, as min7 and as 7, so a lookup
// by root alone would mix up two different maps.
TEST (AvailableTensions, DiatonicSeventhsOfMinorKeys)
{
    const DegreeCase degrees[] {
        { 0,  "min7", { { "9", 1 }, { "11", 1 }, { "13", 1 } } },
        { 2,  "m7b5", { { "11", 1 }, { "b13", 1 }, { "b9", 2 } } },
        { 3,  "maj7", { { "9", 1 }, { "#11", 1 }, { "13", 1 } } },
        { 5,  "min7", { { "9", 1 }, { "11", 1 }, { "13", 1 } } },
        { 7,  "min7", { { "9", 1 }, { "11", 1 }, { "13", 1 }, { "b9", 2 } } },
        { 7,  "7",    { { "b9", 1 }, { "#9", 1 }, { "b13", 1 }, { "11", 2 } } },   // the harmonic-minor dominant
        { 8,  "maj7", { { "9", 1 }, { "#11", 1 }, { "13", 1 } } },
        { 10, "7",    { { "9", 1 }, { "#11", 1 }, { "13", 1 }, { "11", 2 } } },
    };

    for (const char* tonic : { "C", "E", "Bb", "F#" })
    {
        const KeyInfo key (tonic, "minor");
        const int tonicPitchClass = MusicTheory::noteNameToPitchClass (tonic);

        for (const auto& degree : degrees)
        {
            const Chord chord (rootAbove (tonicPitchClass, degree.semitones), degree.quality);
            EXPECT_EQ (MusicTheory::getAvailableTensions (chord, key), degree.expected)
                << chord.root << " " << degree.quality << " in " << tonic << " minor";
        }
    }
}

TEST (AvailableTensions, ReadOnlyRootAndQualityOfTheChord)
{
    // The chord already holds b9 and 13 and has F in the bass, yet the expected map is that of a
    // bare G7 in C major: 13 is still offered and b9 is not added.
    Chord chord ("G", "7", { "b9", "13" });
    chord.inversion = 2;
    chord.bass = "F";

    EXPECT_EQ (MusicTheory::getAvailableTensions (chord, { "C", "major" }),
               (TensionMap { { "9", 1 }, { "13", 1 }, { "11", 2 } }));
}

TEST (ScaleTensions, ATensionASemitoneAboveAChordToneIsSecondGroup)
{
    const KeyInfo cHarmonicMinor ("C", "harmonic_minor");
    const Chord g7 ("G", "7");

    // G7 is G, B, D, F. Its b9 here is Ab, a semitone above G, its 11 is C, a semitone above B,
    // and its b13 is Eb, a semitone above D, so with the flag off all three land in group 2.
    EXPECT_EQ (MusicTheory::getScaleTensions (g7, cHarmonicMinor, false),
               (TensionMap { { "b9", 2 }, { "11", 2 }, { "b13", 2 } }));
    // With the flag on, a dominant has b9 and b13 moved to group 1, while the 11 stays in group 2.
    // C minor in the last check is no dominant, so its b13, Ab against G, remains in group 2 even
    // with the flag on.
    EXPECT_EQ (MusicTheory::getScaleTensions (g7, cHarmonicMinor, true),
               (TensionMap { { "b9", 1 }, { "11", 2 }, { "b13", 1 } }));

    // A major triad on the fifth counts as a dominant.
    EXPECT_EQ (MusicTheory::getScaleTensions (Chord ("G", "maj"), cHarmonicMinor, true),
               (TensionMap { { "b9", 1 }, { "11", 2 }, { "b13", 1 } }));
    // Only dominants keep a rubbing b13 in the first group.
    EXPECT_EQ (MusicTheory::getScaleTensions (Chord ("C", "min"), cHarmonicMinor, true),
               (TensionMap { { "9", 1 }, { "11", 1 }, { "b13", 2 } }));
}

TEST (JazzNumerals, ReadRootAndQuality)
{
    // An accidental shifts the root by a semitone and wraps around: bI is 0 - 1 = -1, read as 11,
    // and #iv is 5 + 1 = 6. Without a suffix the letter case decides, so IV becomes maj7 and vi
    // becomes min7. The dash in I-maj7 does not make the chord minor. When no numeral is found,
    // the 7 in x7 is ignored as well.
    const struct { const char* numeral; int semitones; const char* quality; } cases[] {
        { "bVII7",     10, "7" },
        { "bIIImaj7",  3,  "maj7" },
        { "IV",        5,  "maj7" },
        { "v-7",       7,  "min7" },
        { "I-maj7",    0,  "maj7" },
        { "ii-7(b5)",  2,  "m7b5" },
        { "vii-7(b5)", 11, "m7b5" },
        { "VII",       11, "maj7" },
        { "vi",        9,  "min7" },
        { "#iv",       6,  "min7" },
        { "bI",        11, "maj7" },
        { "III+",      4,  "aug" },
        { "x7",        0,  "maj7" },   // no numeral: upper-case tonic
        { "",          0,  "maj7" },
    };

    for (const auto& c : cases)
    {
        const auto numeral = MusicTheory::parseJazzNumeral (c.numeral);
        EXPECT_EQ (numeral.semitones, c.semitones) << c.numeral;
        EXPECT_EQ (numeral.quality, c.quality) << c.numeral;
    }
}

TEST (JazzNumerals, ASecondaryDominantSitsAFifthAboveItsTarget)
{
    // The number is the root of the dominant itself, not of its target: bVI is 8, and 8 + 7 = 15
    // folds to 3, which is Eb7 in C minor. -1 lies outside 0 to 11 and marks text that is not a
    // secondary dominant; the prefix is case-sensitive, so v7/ii gets it too.
    const struct { const char* numeral; int semitones; } cases[] {
        { "V7/bVI", 3 }, { "V7/ii", 9 }, { "V7/V", 2 }, { "V7/bVII", 5 }, { "V7/iv", 0 },
        { "ii-7", -1 }, { "V7", -1 }, { "v7/ii", -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::parseSecondaryTarget (c.numeral), c.semitones) << c.numeral;
}

// Compares what the numerals parse to and not their text, since two spellings can name one chord,
// as bI and VII do.
TEST (JazzNumerals, EveryTableRowNamesADistinctChord)
{
    const std::vector<JazzNumeralTensions>* tables[] {
        &MusicTheory::getMajorSeventhChordTensions(),
        &MusicTheory::getMinorSeventhChordTensions(),
    };
    // Matched to tables by index, so the order must agree, and adding a row to a table means
    // raising its number here.
    const size_t sizes[] { 7, 10 };

    for (size_t t = 0; t < std::size (tables); ++t)
    {
        const auto& rows = *tables[t];
        ASSERT_EQ (rows.size(), sizes[t]);
        // Visits each pair once, 21 pairs for 7 rows, and never pairs a row with itself, which
        // would count as a clash.
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t j = i + 1; j < rows.size(); ++j)
            {
                const auto a = MusicTheory::parseJazzNumeral (rows[i].numeral);
                const auto b = MusicTheory::parseJazzNumeral (rows[j].numeral);
                EXPECT_FALSE (a.semitones == b.semitones && a.quality == b.quality) << rows[i].numeral << " / " << rows[j].numeral;
            }
    }

    EXPECT_EQ (MusicTheory::getMajorSecondaryDominantTensions().size(), 5u);
    EXPECT_EQ (MusicTheory::getMinorSecondaryDominantTensions().size(), 6u);
}
