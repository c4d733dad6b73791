#include <core/theory/KeyEstimation.h>
#include <core/theory/Notes.h>

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    struct Step
    {
        int semitones;
        const char* quality;
    };

    // A progression of chords given by their roots' distance above a tonic.
    std::vector<Chord> progressionIn (int tonic, std::initializer_list<Step> steps, bool flats = false)
    {
        std::vector<Chord> chords;
        for (const auto& step : steps)
            chords.emplace_back (MusicTheory::pitchClassToNoteName (tonic + step.semitones, flats), step.quality);
        return chords;
    }

    void expectKey (const KeyInfo& key, const juce::String& tonic, const juce::String& mode, double confidence)
    {
        EXPECT_EQ (key.tonic, tonic);
        EXPECT_EQ (key.mode, mode);
        EXPECT_NEAR (key.confidence, confidence, 1e-9);
    }

    const auto& sharpName (int pitchClass) { return MusicTheory::getSharpNoteNames()[(size_t) MusicTheory::wrapPitchClass (pitchClass)]; }
}

TEST (KeyEstimation, AnEmptyProgressionIsCMajorWithNoConfidence)
{
    expectKey (MusicTheory::estimateKey ({}), "C", "major", 0.0);
}

TEST (KeyEstimation, EveryCommonProgressionIsInItsOwnKeyInAllTwelveKeys)
{
    // Progressions a musician reads one way only. The opening chord weighs most, so a
    // ii that opens a ii–V–I would outvote the cadence without the V→I step's weight.
    const struct { const char* name; std::initializer_list<Step> steps; const char* mode; } cases[] {
        { "ii7-V7-Imaj7",   { { 2, "min7" }, { 7, "7" }, { 0, "maj7" } },                   "major" },
        { "ii-V-I",         { { 2, "min" }, { 7, "maj" }, { 0, "maj" } },                   "major" },
        { "V7-I",           { { 7, "7" }, { 0, "maj" } },                                   "major" },
        { "I-vi-IV-V",      { { 0, "maj" }, { 9, "min" }, { 5, "maj" }, { 7, "maj" } },     "major" },
        { "I-IV-V-I",       { { 0, "maj" }, { 5, "maj" }, { 7, "maj" }, { 0, "maj" } },     "major" },
        { "I7-IV7-I7-V7",   { { 0, "7" }, { 5, "7" }, { 0, "7" }, { 7, "7" } },             "major" },
        { "i-iv-v-i",       { { 0, "min" }, { 5, "min" }, { 7, "min" }, { 0, "min" } },     "minor" },
        { "i-iv-V7-i",      { { 0, "min" }, { 5, "min" }, { 7, "7" }, { 0, "min" } },       "minor" },
        // Secondary dominants inside a key tonicize its degrees without moving the key.
        { "rhythm changes, A section", { { 0, "maj7" }, { 9, "7" }, { 2, "min7" }, { 7, "7" },
                                         { 4, "min7" }, { 9, "7" }, { 2, "min7" }, { 7, "7" } },        "major" },
        { "quick-change blues", { { 0, "7" }, { 5, "7" }, { 0, "7" }, { 0, "7" }, { 5, "7" }, { 5, "7" },
                                  { 0, "7" }, { 0, "7" }, { 7, "7" }, { 5, "7" }, { 0, "7" }, { 7, "7" } }, "major" },
        { "Imaj7-I7-IVmaj7-iv6-Imaj7", { { 0, "maj7" }, { 0, "7" }, { 5, "maj7" }, { 5, "min6" }, { 0, "maj7" } }, "major" },
        // A progression that ends V–vi has its key in the deceptive cadence.
        { "IV-I-V-vi",      { { 5, "maj" }, { 0, "maj" }, { 7, "maj" }, { 9, "min" } },     "major" },
    };

    for (const auto& c : cases)
        for (int tonic = 0; tonic < 12; ++tonic)
            for (const bool flats : { false, true })
            {
                SCOPED_TRACE (juce::String (c.name) + " in " + sharpName (tonic));
                const auto key = MusicTheory::estimateKey (progressionIn (tonic, c.steps, flats));
                EXPECT_EQ (key.tonic, sharpName (tonic));
                EXPECT_EQ (key.mode, c.mode);
            }
}

TEST (KeyEstimation, OneFourFiveOneIsInItsMajorKeyInAllTwelveKeys)
{
    for (int tonic = 0; tonic < 12; ++tonic)
        for (const bool flats : { false, true })
        {
            SCOPED_TRACE (sharpName (tonic));
            // 2.0 + 1.0 + 1.0 + 1.0 on the degrees, 1.5 for opening on the tonic, 2.0 for
            // the cadence V–I: 8.5 of 10.
            const auto key = MusicTheory::estimateKey (progressionIn (tonic, { { 0, "maj" }, { 5, "maj" }, { 7, "maj" }, { 0, "maj" } }, flats));
            expectKey (key, sharpName (tonic), "major", 0.85);
        }
}

TEST (KeyEstimation, MinorOneFourFiveOneIsInItsNaturalMinorKeyInAllTwelveKeys)
{
    for (int tonic = 0; tonic < 12; ++tonic)
    {
        SCOPED_TRACE (sharpName (tonic));
        const auto key = MusicTheory::estimateKey (progressionIn (tonic, { { 0, "min" }, { 5, "min" }, { 7, "min" }, { 0, "min" } }, true));
        expectKey (key, sharpName (tonic), "minor", 0.65);
    }
}

TEST (KeyEstimation, SeventhChordsCountOnTheDegreeOfTheirTriad)
{
    // Imaj7–vi7–ii7–V7 scores exactly as I–vi–ii–V: 2.0 + 1.0 + 1.0 + 1.0 + 1.5.
    for (int tonic = 0; tonic < 12; ++tonic)
    {
        SCOPED_TRACE (sharpName (tonic));
        const auto sevenths = MusicTheory::estimateKey (progressionIn (tonic, { { 0, "maj7" }, { 9, "min7" }, { 2, "min7" }, { 7, "7" } }));
        const auto triads = MusicTheory::estimateKey (progressionIn (tonic, { { 0, "maj" }, { 9, "min" }, { 2, "min" }, { 7, "maj" } }));
        expectKey (sevenths, sharpName (tonic), "major", 0.65);
        EXPECT_EQ (sevenths, triads);
    }
}

TEST (KeyEstimation, IiSevenVSevenIMajSevenReadsLikeItsTriadsInAllTwelveKeys)
{
    // The major key scores 2.0 + 1.0 + 1.0 on its degrees and 2.0 for the cadence V–I:
    // 6.0, ahead of the minor key on ii, which the opening chord lifts to 2.0 + 1.5
    // + 0.3 + 1.0 = 4.8. The seventh chords give the same answer as their triads.
    for (int tonic = 0; tonic < 12; ++tonic)
    {
        SCOPED_TRACE (sharpName (tonic));
        const auto sevenths = MusicTheory::estimateKey (progressionIn (tonic, { { 2, "min7" }, { 7, "7" }, { 0, "maj7" } }));
        const auto triads = MusicTheory::estimateKey (progressionIn (tonic, { { 2, "min" }, { 7, "maj" }, { 0, "maj" } }));
        expectKey (sevenths, sharpName (tonic), "major", 6.0 / 7.5);
        EXPECT_EQ (sevenths, triads);
    }
}

TEST (KeyEstimation, EmSevenASevenDMajSevenIsInDMajorNotTheCMajorOfATie)
{
    const std::vector<Chord> chords { { "E", "min7" }, { "A", "7" }, { "D", "maj7" } };
    expectKey (MusicTheory::estimateKey (chords), "D", "major", 0.8);
}

TEST (KeyEstimation, WhereAMinorSeventhOpensAndNoCadenceFollowsTheOpeningChordStillLeads)
{
    // Dm7–G7 stops on the dominant: D minor 2.0 + 1.5 + 0.3 = 3.8 against C major's 3.0.
    const std::vector<Chord> chords { { "D", "min7" }, { "G", "7" } };
    expectKey (MusicTheory::estimateKey (chords), "D", "minor", 3.8 / 5.0);
}

TEST (KeyEstimation, WorkedExamples)
{
    const struct { std::vector<Chord> chords; const char* tonic; const char* mode; double confidence; } cases[] {
        // 2.0 + 1.0 + 1.5 = 4.5 against A minor's 3.0
        { { { "C", "maj" }, { "A", "min" } }, "C", "major", 0.9 },
        // 3.5 / 2.5 is clamped
        { { { "A", "min" } }, "A", "minor", 1.0 },
        // C is a degree of many keys but a suspended chord matches none: C major comes first
        { { { "C", "sus4" } }, "C", "major", 0.3 / 2.5 },
        // flat keys come back with their sharp name
        { { { "Bb", "maj" }, { "F", "maj" } }, "A#", "major", 0.9 },
        { { { "Eb", "min" }, { "Ab", "min" }, { "Bb", "min" } }, "D#", "minor", 5.5 / 7.5 },
        // a rest reads as C and counts like any chord
        { { { "", "maj" } }, "C", "major", 1.0 },
        // the seventh chords' ii–V–I: 2.0 + 1.0 + 1.0 and the cadence 2.0
        { { { "D", "min7" }, { "G", "7" }, { "C", "maj7" } }, "C", "major", 0.8 },
        // a cadence in a minor key takes the major dominant: 2.0 + 1.5 + 1.0 + 0.3 + 1.0 + 2.0
        { { { "A", "min" }, { "D", "min" }, { "E", "7" }, { "A", "min" } }, "A", "minor", 7.8 / 10.0 },
        // the minor v is no cadence: 2.0 + 1.5 + 1.0 + 1.0 + 1.0
        { { { "A", "min" }, { "D", "min" }, { "E", "min" }, { "A", "min" } }, "A", "minor", 0.65 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chords.front().root + " " + c.chords.front().quality);
        expectKey (MusicTheory::estimateKey (c.chords), c.tonic, c.mode, c.confidence);
    }
}

TEST (KeyEstimation, EachQualityCountsAsItsTriad)
{
    // One chord on A: the key whose table has that triad on A, earliest in C, C#, D … order.
    const struct { const char* quality; const char* tonic; const char* mode; double confidence; } cases[] {
        { "maj",     "A",  "major", 1.0 },
        { "7",       "A",  "major", 1.0 },
        { "maj7",    "A",  "major", 1.0 },
        { "6",       "A",  "major", 1.0 },
        { "add9",    "A",  "major", 1.0 },
        { "min",     "A",  "minor", 1.0 },
        { "min7",    "A",  "minor", 1.0 },
        { "min6",    "A",  "minor", 1.0 },
        { "minmaj7", "A",  "minor", 1.0 },
        { "min9",    "A",  "minor", 1.0 },
        { "m9",      "A",  "minor", 1.0 },
        // a diminished chord on A is ii° of G minor (before vii° of A# major): 2.0 without an opening bonus
        { "dim",     "G",  "minor", 0.8 },
        { "m7b5",    "G",  "minor", 0.8 },
        { "dim7",    "G",  "minor", 0.8 },
        // no table holds an augmented triad, a suspended chord or a 7♭5
        { "aug",     "C",  "major", 0.12 },
        { "aug7",    "C",  "major", 0.12 },
        { "sus2",    "C",  "major", 0.12 },
        { "7b5",     "C",  "major", 0.12 },
    };

    for (const auto& c : cases)
        expectKey (MusicTheory::estimateKey ({ Chord ("A", c.quality) }), c.tonic, c.mode, c.confidence);
}

TEST (KeyEstimation, TiesGoToTheEarlierKeyInTheCandidateOrder)
{
    // Bdim–Em is vii°–iii of C major and ii°–v of A minor, 3.0 each: C comes first.
    expectKey (MusicTheory::estimateKey ({ Chord ("B", "dim"), Chord ("E", "min") }), "C", "major", 0.6);
    // Suspended chords match no row: 0.3 a chord in every key that has both roots.
    expectKey (MusicTheory::estimateKey ({ Chord ("D", "sus2"), Chord ("G", "sus4") }), "C", "major", 0.6 / 5.0);
    // On one tonic, major comes before minor.
    expectKey (MusicTheory::estimateKey ({ Chord ("D", "sus4") }), "C", "major", 0.12);
    expectKey (MusicTheory::estimateKey ({ Chord ("C#", "sus4") }), "C#", "major", 0.12);
}
