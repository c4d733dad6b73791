/*
 * Pins down the chord tables, numeral text and note names that MusicTheory hands out, by comparing
 * them with literals written here. Table tests look up a scale id and pass the result to a shared
 * row-by-row check, or compare table addresses to prove that two lookups yield one and the same
 * object. One test does those lookups from several threads at once. The closing tests feed
 * numerals, semitones and pitch classes, some out of range, to the text helpers.
 */
#include <core/theory/CustomScales.h>
#include <core/theory/DiatonicTables.h>
#include <core/theory/ScaleCatalogue.h>
#include "support/TestChords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <set>
#include <thread>

using namespace ostinel;

namespace
{
    using ostinel::testing::utf8;

    struct Row
    {
        int semitones;
        const char* numeral;
        const char* quality;
        const char* function;
    };

    // The size assertion comes first because the loop indexes the table by the expected rows.
    // ASSERT_EQ returns from this helper alone, so a calling test carries on with its next
    // statement after a size mismatch.
    void expectRows (const std::vector<DiatonicChord>& table, const std::vector<Row>& expected)
    {
        ASSERT_EQ (table.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE ("row " + std::to_string (i));
            EXPECT_EQ (table[i].semitones, expected[i].semitones);
            // Numerals hold non-ASCII signs such as ♭ and °, so they go through utf8, while the
            // quality and function words are plain ASCII.
            EXPECT_EQ (table[i].numeral, utf8 (expected[i].numeral));
            EXPECT_EQ (table[i].quality, juce::String (expected[i].quality));
            EXPECT_EQ (table[i].function, juce::String (expected[i].function));
        }
    }
}

TEST (DiatonicTables, MajorAndMinorTablesHoldTheSevenDegreesOfEachKey)
{
    expectRows (MusicTheory::getMajorDiatonicChords(), {
        { 0,  "I",    "maj", "tonic" },
        { 2,  "ii",   "min", "subdominant" },
        { 4,  "iii",  "min", "tonic" },
        { 5,  "IV",   "maj", "subdominant" },
        { 7,  "V",    "maj", "dominant" },
        { 9,  "vi",   "min", "tonic" },
        { 11, "vii°", "dim", "dominant" },
    });

    expectRows (MusicTheory::getMinorDiatonicChords(), {
        { 0,  "i",    "min", "tonic" },
        { 2,  "ii°",  "dim", "subdominant" },
        { 3,  "♭III", "maj", "tonic" },
        { 5,  "iv",   "min", "subdominant" },
        { 7,  "v",    "min", "dominant" },
        { 8,  "♭VI",  "maj", "subdominant" },
        { 10, "♭VII", "maj", "dominant" },
    });
}

// The raised seventh at 11 makes the difference from natural minor. Stacked on 3, the triad 3-7-11
// has gaps of 4 and 4, hence "aug"; on 7, the triad 7-11-2 has gaps of 4 and 3, hence "maj".
TEST (DiatonicTables, HarmonicMinorHasTheAugmentedMediantAndTheMajorDominant)
{
    expectRows (MusicTheory::getDiatonicChords ("harmonic_minor"), {
        { 0,  "i",    "min", "tonic" },
        { 2,  "ii°",  "dim", "subdominant" },
        { 3,  "♭III", "aug", "dominant" },
        { 5,  "iv",   "min", "subdominant" },
        { 7,  "V",    "maj", "dominant" },
        { 8,  "♭VI",  "maj", "subdominant" },
        { 11, "vii°", "dim", "dominant" },
    });
}

TEST (DiatonicTables, MajorUnknownAndEmptyIdsShareTheMajorTable)
{
    // Addresses are compared, not contents, so an equal copy would fail. Ids are case-sensitive:
    // "Major" is unknown and falls back to the major table.
    const auto* major = &MusicTheory::getMajorDiatonicChords();
    EXPECT_EQ (&MusicTheory::getDiatonicChords ("major"), major);
    EXPECT_EQ (&MusicTheory::getDiatonicChords ("no_such_scale"), major);
    EXPECT_EQ (&MusicTheory::getDiatonicChords (""), major);
    EXPECT_EQ (&MusicTheory::getDiatonicChords ("Major"), major);
    EXPECT_EQ (&MusicTheory::getDiatonicChords ("minor"), &MusicTheory::getMinorDiatonicChords());
}

TEST (DiatonicTables, EveryNamedScaleHasOneRowPerDegreeBuiltOnce)
{
    for (const auto& scale : MusicTheory::getScaleCatalogue())
    {
        SCOPED_TRACE (scale.id.toStdString());
        const auto& table = MusicTheory::getDiatonicChords (scale.id);
        EXPECT_EQ (&table, &MusicTheory::getDiatonicChords (scale.id)) << "the same table every time";
        // In the test body this assertion ends the whole test, so a wrong size in one scale leaves
        // the later scales unchecked.
        ASSERT_EQ (table.size(), scale.degrees.size());
        for (size_t i = 0; i < table.size(); ++i)
        {
            EXPECT_EQ (table[i].semitones, scale.degrees[i].semitones);
            EXPECT_EQ (table[i].quality, scale.degrees[i].triadQuality);
            EXPECT_EQ (table[i].function, scale.degrees[i].function);
            // The numerals are indexed by semitone, not by degree position: a degree at 7
            // semitones reads numerals[7], whatever its place in the scale.
            EXPECT_EQ (table[i].numeral, scale.numerals[(size_t) scale.degrees[i].semitones]);
        }
    }
}

TEST (DiatonicTables, IonianHasTheMajorQualitiesButNoNumerals)
{
    expectRows (MusicTheory::getDiatonicChords ("ionian"), {
        { 0, "", "maj", "" }, { 2, "", "min", "" }, { 4, "", "min", "" }, { 5, "", "maj", "" },
        { 7, "", "maj", "" }, { 9, "", "min", "" }, { 11, "", "dim", "" },
    });
}

// The triads on 2 (2-5-9) and 5 (5-9-0) contain the sixth at 9 and are "characteristic". The one
// on 9 contains it too, yet is expected as "supporting".
TEST (DiatonicTables, DorianTakesItsOwnNumeralsAndWords)
{
    expectRows (MusicTheory::getDiatonicChords ("dorian"), {
        { 0,  "i",    "min", "tonic" },
        { 2,  "ii",   "min", "characteristic" },
        { 3,  "♭III", "maj", "supporting" },
        { 5,  "IV",   "maj", "characteristic" },
        { 7,  "v",    "min", "supporting" },
        { 9,  "vi°",  "dim", "supporting" },
        { 10, "♭VII", "maj", "supporting" },
    });
}

// The digits after the colon stand for semitones 0 to 11 from left to right, so 101011010101 gives
// 0, 2, 4, 5, 7, 9 and 11.
TEST (DiatonicTables, ACustomMajorPitchSetGetsCasedNumeralsAndNoFunctionWords)
{
    expectRows (MusicTheory::getDiatonicChords ("custom:101011010101"), {
        { 0, "I", "maj", "" }, { 2, "ii", "min", "" }, { 4, "iii", "min", "" }, { 5, "IV", "maj", "" },
        { 7, "V", "maj", "" }, { 9, "vi", "min", "" }, { 11, "vii°", "dim", "" },
    });
}

// The tonic is implied: both ids mean 0, 3, 4, 7 and 10, and the row for 0 is there even when its
// digit is 0.
TEST (DiatonicTables, CustomIdsDifferingOnlyInTheTonicDigitShareOneTable)
{
    const auto& withTonic = MusicTheory::getDiatonicChords ("custom:100110010010");
    const auto& withoutTonic = MusicTheory::getDiatonicChords ("custom:000110010010");
    EXPECT_EQ (&withTonic, &withoutTonic);
    EXPECT_EQ (withTonic.front().semitones, 0);
}

// With just 0 and 1 in the scale, no triad can be stacked on 1. The row must stay so that rows
// still match degrees, and its numeral is upper case.
TEST (DiatonicTables, ACustomScaleWithoutATriadOnAStepKeepsTheStepWithAnEmptyQuality)
{
    const auto& table = MusicTheory::getDiatonicChords ("custom:110000000000");
    ASSERT_EQ (table.size(), 2u);
    EXPECT_EQ (table[1].semitones, 1);
    EXPECT_EQ (table[1].quality, "");
    EXPECT_EQ (table[1].numeral, utf8 ("♭II"));
}

TEST (DiatonicTables, ManyThreadsAskingForCustomTablesAtOnceGetOneTablePerScale)
{
    // Every thread walks the same 64 masks in a different order.
    constexpr int threadCount = 8;
    constexpr int maskCount = 64;
    // All slots are allocated before any thread starts, and each thread writes to its own row, so
    // the writes need no lock.
    std::vector<std::vector<const std::vector<DiatonicChord>*>> seen (threadCount,
                                                                       std::vector<const std::vector<DiatonicChord>*> (maskCount));
    // Holds the threads back until all have been created, which makes their first lookups more
    // likely to collide.
    std::atomic<bool> go { false };
    std::vector<std::thread> threads;

    // The value i fills bits 3 to 8, clear of bits 0 and 11 in 0x801, so 64 values give 64
    // different masks; i = 5 gives 0x829. Both end bits are set in each mask, so no two differ
    // merely in the tonic.
    const auto idFor = [] (int i) { return MusicTheory::makeCustomScaleId (0x801 | (i << 3)); };

    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back ([&, t] {
            while (! go.load())
                std::this_thread::yield();
            for (int k = 0; k < maskCount; ++k)
            {
                // 5 shares no factor with 64, so k * 5 reaches each index exactly once, and t * 11
                // shifts the start: thread 0 goes 0, 5, 10 and thread 1 goes 11, 16, 21.
                const int i = (k * 5 + t * 11) % maskCount;
                seen[(size_t) t][(size_t) i] = &MusicTheory::getDiatonicChords (idFor (i));
            }
        });

    go = true;
    // Joining must come before the reads below: it makes the threads' writes visible here and ends
    // their use of the captured locals.
    for (auto& thread : threads)
        thread.join();

    std::set<const std::vector<DiatonicChord>*> distinct;
    for (int i = 0; i < maskCount; ++i)
    {
        for (int t = 1; t < threadCount; ++t)
            EXPECT_EQ (seen[(size_t) t][(size_t) i], seen[0][(size_t) i]) << "mask " << i;
        distinct.insert (seen[0][(size_t) i]);

        const auto& scale = MusicTheory::getScaleInfo (idFor (i));
        EXPECT_EQ (seen[0][(size_t) i]->size(), scale.degrees.size());
    }
    // Agreement between threads would also hold if different scales shared a table; this count
    // rules that out.
    EXPECT_EQ (distinct.size(), (size_t) maskCount);
}

TEST (NumeralText, QualitiesSetTheCaseAndTheSuffix)
{
    // The quality decides the case, overriding that of the numeral given, so "II" with "min"
    // becomes "ii". Accidentals and an existing ° are kept. A quality that isn't recognised, such
    // as "Maj7" with its capital, gives upper case and no suffix.
    const struct { const char* numeral; const char* quality; const char* expected; } cases[] {
        { "ii",    "min7",    "ii7" },
        { "♭VII",  "maj",     "♭VII" },
        { "vii",   "m7b5",    "viiø7" },
        { "iv",    "maj7",    "IVmaj7" },
        { "♭iii",  "augmaj7", "♭III+(maj7)" },
        { "vii°",  "maj",     "VII°" },
        { "♭♭vi",  "dim7",    "♭♭vi°7" },
        { "",      "sus4",    "sus4" },
        { "II",    "min",     "ii" },
        { "ii",    "dim",     "ii°" },
        { "iii",   "aug",     "III+" },
        { "v",     "7",       "V7" },
        { "I",     "minmaj7", "i(maj7)" },
        { "III",   "aug7",    "III+7" },
        { "v",     "7b5",     "V7♭5" },
        { "i",     "6",       "I6" },
        { "IV",    "min6",    "iv6" },
        { "V",     "sus2",    "Vsus2" },
        { "i",     "add9",    "Iadd9" },
        { "II",    "m9",      "ii9" },
        { "II",    "min9",    "ii9" },
        { "♭vi",   "it6",     "♭VI" },
        { "iv",    "",        "IV" },
        { "iv",    "Maj7",    "IV" },
        { "♯iv",   "m7b5",    "♯ivø7" },
        { "bvii",  "maj",     "BVII" }, // an ASCII "b" is a letter, not a flat
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::makeNumeralForQuality (utf8 (c.numeral), c.quality), utf8 (c.expected))
            << c.numeral << " + " << c.quality;
}

// Numerals cover chromatic steps too, so 10 has one in major. Out-of-range semitones give an empty
// string and don't wrap, unlike the pitch classes in noteNameForSign.
TEST (NumeralText, ScaleNumeralsExistOnlyForTheTwelveSemitones)
{
    EXPECT_EQ (MusicTheory::getScaleNumeral (10, "major"), utf8 ("♭VII"));
    EXPECT_EQ (MusicTheory::getScaleNumeral (11, "major"), utf8 ("vii°"));
    EXPECT_EQ (MusicTheory::getScaleNumeral (0, "minor"), "i");
    EXPECT_EQ (MusicTheory::getScaleNumeral (12, "major"), "");
    EXPECT_EQ (MusicTheory::getScaleNumeral (-1, "major"), "");
    EXPECT_EQ (MusicTheory::getScaleNumeral (3, "ionian"), "");
}

// Just the sign of the second argument matters here: negative picks flats, zero and positive pick
// sharps.
TEST (NoteNameForSign, FlatKeysNameWithFlatsAndOtherKeysWithSharps)
{
    EXPECT_EQ (MusicTheory::noteNameForSign (10, -1), "Bb");
    EXPECT_EQ (MusicTheory::noteNameForSign (10, 0), "A#");
    EXPECT_EQ (MusicTheory::noteNameForSign (10, 1), "A#");
    EXPECT_EQ (MusicTheory::noteNameForSign (1, -3), "Db");
    EXPECT_EQ (MusicTheory::noteNameForSign (0, -1), "C");
}

// C++ % keeps the sign of the dividend, so -2 % 12 is -2 and needs 12 added to reach 10, "Bb". The
// smallest int leaves -8, which becomes 4, "E"; it can't be negated first without overflow.
TEST (NoteNameForSign, PitchClassesOutsideTheOctaveWrapInsteadOfReadingPastTheTable)
{
    const struct { int pitchClass; int sign; const char* expected; } cases[] {
        { 12,  -1, "C" },
        { 13,  -1, "Db" },
        { -1,  -1, "B" },
        { -2,  -1, "Bb" },
        { -2,  1,  "A#" },
        { 22,  0,  "A#" },
        { 121, 1,  "C#" },
        { std::numeric_limits<int>::min(), -1, "E" }, // -2147483648 = -178956971 * 12 + 4
        { std::numeric_limits<int>::max(), 1,  "G" }, //  2147483647 =  178956970 * 12 + 7
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::noteNameForSign (c.pitchClass, c.sign), c.expected) << c.pitchClass;
}
