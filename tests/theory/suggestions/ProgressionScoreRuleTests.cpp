/*
 * Checks how applyProgressionScoreRules changes the scores of a suggestion list, given the chord
 * just played and the key. Each test lists entries with a starting score, runs them through
 * scoresAfter, and compares the resulting scores by position. The rules appear as floors that lift
 * a score to 0.6 or 0.8, and as fixed values that a tonic six-four imposes even when they lower a
 * score. Starting scores are mostly 0.3, below both floors, so a rule that applies is visible.
 */
#include "ScorePassSupport.h"

#include <core/theory/suggestions/ProgressionScoreRules.h>

#include <gtest/gtest.h>

namespace ostinel
{
namespace
{
    using namespace scorepasses;

    const KeyInfo cMajor { "C", "major" };
    const KeyInfo aMinor { "A", "minor" };

    // The rules edit the list in place, so a new one is built from the entries on each call and
    // the same table can be reused with another context or key. The order of entries must survive,
    // since callers match scores by position. They compare doubles exactly, without a tolerance.
    std::vector<double> scoresAfter (const Chord& context, const KeyInfo& key, const std::vector<Entry>& entries)
    {
        auto list = makeList (entries);
        applyProgressionScoreRules (list, context, key);
        return scoresOf (list);
    }
}

TEST (ProgressionScoreRules, AnEmptyProgressionLeavesEveryScore)
{
    // The G7 at 0.2 lies under the 0.6 that an in-scale context would give it, so a floor applied
    // by mistake would show.
    const std::vector<Entry> entries {
        { "C", "maj", "I", "diatonic", "tonic", 0.9 },
        { "G", "7",   "V7", "diatonic", "dominant", 0.2 },
    };
    EXPECT_EQ (scoresAfter (Chord(), cMajor, entries), (std::vector<double> { 0.9, 0.2 }));
}

TEST (ProgressionScoreRules, DMinorSeventhLeadsToTheNeapolitanSeventhOnlyAsAPlainChord)
{
    // All five entries share the root and quality of Dbmaj7 and differ in bass, upper root, type
    // or numeral. Db is outside C major, so the general in-scale floor cannot lift them, and the
    // 0.6 of the first entry comes from the rule for this pair of chords.
    const std::vector<Entry> entries {
        { "Db", "maj7", "♭IImaj7", "diatonic",           "subdominant", 0.3 },
        { "Db", "maj7", "♭IImaj7", "diatonic",           "subdominant", 0.3, "F" },
        { "Db", "maj7", "♭IImaj7", "polychord",          "polychord",   0.3, "", "Eb" },
        { "Db", "maj7", "SubV7",   "tritone_sub",        "tritone_sub", 0.3 },
        { "Db", "maj7", "V7/♭V",   "secondary_dominant", "secondary",   0.3 },
    };
    EXPECT_EQ (scoresAfter (chordOf ("D", "min7"), cMajor, entries), (std::vector<double> { 0.6, 0.3, 0.3, 0.3, 0.3 }));
}

TEST (ProgressionScoreRules, E7OfViResolvesOnlyWhenItsNumeralIsWrittenExactly)
{
    const std::vector<Entry> entries {
        { "A", "min",  "vi",  "diatonic", "tonic", 0.3 },
        { "A", "min7", "vi7", "diatonic", "tonic", 0.3 },
        { "D", "min",  "ii",  "diatonic", "subdominant", 0.3 },
        { "D", "min7", "ii7", "diatonic", "subdominant", 0.3 },
        { "F", "maj",  "IV",  "diatonic", "subdominant", 0.3 },
    };

    // E7 contains G# and is not in the C major scale, so the in-scale floor stays out of play. F,
    // which is not a target of this rule, therefore remains at 0.3.
    EXPECT_EQ (scoresAfter (chordOf ("E", "7", "secondary_dominant", "V7/vi"), cMajor, entries),
               (std::vector<double> { 0.8, 0.8, 0.8, 0.8, 0.3 }));

    // These differ from V7/vi by letter case, the missing 7 or an added flat, and each one leaves
    // all five scores alone.
    for (const char* written : { "V7/VI", "v7/vi", "V/vi", "V7/♭vi" })
        EXPECT_EQ (scoresAfter (chordOf ("E", "7", "secondary_dominant", written), cMajor, entries),
                   (std::vector<double> (5, 0.3))) << written;
}

TEST (ProgressionScoreRules, ResolutionRowsFollowTheirKeyFamily)
{
    const std::vector<Entry> entries {
        { "C", "maj",  "♭III",     "diatonic", "tonic", 0.3 },
        { "C", "maj7", "♭IIImaj7", "diatonic", "tonic", 0.3 },
        { "A", "min",  "i",        "diatonic", "tonic", 0.3 },
        { "A", "min6", "i6",       "diatonic", "tonic", 0.3 },
        { "A", "min7", "i7",       "diatonic", "tonic", 0.3 },
        { "D", "min",  "iv",       "diatonic", "subdominant", 0.3 },
        { "B", "min7", "ii7",      "diatonic", "subdominant", 0.3 },
        { "G", "7",    "♭VII7",    "diatonic", "subdominant", 0.3 },
    };

    // G7 leads to C, so both C chords get 0.8, while the tonic chords on A get the weaker 0.6. The
    // other three entries are not targets.
    const auto g7OfIII = chordOf ("G", "7", "secondary_dominant", "V7/♭III");
    EXPECT_EQ (scoresAfter (g7OfIII, aMinor, entries), (std::vector<double> { 0.8, 0.8, 0.6, 0.6, 0.6, 0.3, 0.3, 0.3 }));

    // "V7/♭III" resolves so in "minor" alone; "V7/iv" in the whole minor family.
    const KeyInfo aHarmonicMinor { "A", "harmonic_minor" };
    EXPECT_EQ (scoresAfter (g7OfIII, aHarmonicMinor, entries), (std::vector<double> (8, 0.3)));
    // A7 leads to D minor, which gets 0.8, and ii7 and ♭VII7 follow at 0.6. The tonic chords that
    // rose after V7/♭III stay at 0.3.
    EXPECT_EQ (scoresAfter (chordOf ("A", "7", "secondary_dominant", "V7/iv"), aHarmonicMinor, entries),
               (std::vector<double> { 0.3, 0.3, 0.3, 0.3, 0.3, 0.8, 0.6, 0.6 }));

    // A tritone substitute resolves like the dominant it replaces.
    EXPECT_EQ (scoresAfter (chordOf ("Gb", "7", "tritone_sub", "SubV7/IV"), cMajor,
                            { { "F", "maj", "IV", "diatonic", "subdominant", 0.3 } }),
               (std::vector<double> { 0.8 }));
}

TEST (ProgressionScoreRules, AfterAnInScaleChordInMajorOtherInScaleChordsRise)
{
    // C7 has a Bb, F7 has an Eb and the Eb chord lies outside altogether, so none of them gets the
    // floor. Fmaj7 is within the scale but shares its root with the F chord before it, and it
    // stays at 0.3 as well.
    const std::vector<Entry> entries {
        { "G", "7",    "V7",    "diatonic",           "dominant",    0.3 },
        { "D", "min7", "ii7",   "diatonic",           "subdominant", 0.3 },
        { "A", "min",  "vi",    "modal",              "aeolian",     0.3 },
        { "B", "dim",  "vii°",  "secondary_dominant", "secondary",   0.3 }, // the in-scale floor holds for every type
        { "C", "7",    "I7",    "modal",              "mixolydian",  0.3 },
        { "F", "7",    "IV7",   "modal",              "dorian",      0.3 },
        { "F", "maj7", "IVmaj7", "diatonic",          "subdominant", 0.3 },
        { "Eb", "maj", "♭III",  "modal",              "aeolian",     0.3 },
    };

    EXPECT_EQ (scoresAfter (chordOf ("F", "maj"), cMajor, entries),
               (std::vector<double> { 0.6, 0.6, 0.6, 0.6, 0.3, 0.3, 0.3, 0.3 }));

    // Only in "major", and only after a chord in the scale.
    EXPECT_EQ (scoresAfter (chordOf ("F", "maj"), { "C", "ionian" }, entries), (std::vector<double> (8, 0.3)));
    // F minor contains Ab, which is not in C major, so it does not open the way for the in-scale
    // floor.
    EXPECT_EQ (scoresAfter (chordOf ("F", "min"), cMajor, entries), (std::vector<double> (8, 0.3)));
}

TEST (ProgressionScoreRules, TheTonicSixFourLeadsToTheDominant)
{
    // The six-four is recognised by two things together, the inversion 2 and "(6-4)" in the
    // numeral. Both C entries then end at 0.45, from 0.9 and from 0.75, so this is a set value and
    // not a factor. G minor keeps its 0.7.
    const auto sixFour = chordOf ("C", "maj", "diatonic", "I(6-4)", 2);
    const std::vector<Entry> entries {
        { "C", "maj",  "I",    "diatonic",           "tonic",    0.9 },
        { "C", "7",    "V7/IV", "secondary_dominant", "secondary", 0.75 },
        { "G", "maj",  "V",    "diatonic",           "dominant", 0.3 },
        { "G", "7",    "V7",   "diatonic",           "dominant", 0.3 },
        { "G", "min",  "v",    "modal",              "dorian",   0.7 },
        { "G", "7",    "V7",   "diatonic",           "dominant", 0.3, "B" },
    };

    // The slash G7 takes only the in-scale floor.
    EXPECT_EQ (scoresAfter (sixFour, cMajor, entries), (std::vector<double> { 0.45, 0.45, 0.8, 0.8, 0.7, 0.6 }));

    // Without the inversion or the "(6-4)" numeral the C chord is a plain tonic.
    EXPECT_EQ (scoresAfter (chordOf ("C", "maj", "diatonic", "I(6-4)", 0), cMajor, entries),
               (std::vector<double> { 0.9, 0.75, 0.6, 0.6, 0.7, 0.6 }));
    // As a plain tonic, C lifts the three in-scale G chords to 0.6, the slash chord included. The
    // C entries keep their higher scores.
    EXPECT_EQ (scoresAfter (chordOf ("C", "maj", "diatonic", "I", 2), cMajor, entries),
               (std::vector<double> { 0.9, 0.75, 0.6, 0.6, 0.7, 0.6 }));
}

TEST (ProgressionScoreRules, InMinorTheSixFourPinsThePredominantsAtPointSix)
{
    const auto sixFour = chordOf ("A", "min", "diatonic", "i(6-4)", 2);
    // The ii7 at 0.95 shows that 0.6 is a fixed value here and not a floor, since it comes down to
    // it. This step has to run after the degree rules, otherwise ii and IV would end at 0.8.
    const std::vector<Entry> entries {
        { "E", "maj",  "V",    "diatonic", "dominant", 0.3 },
        { "E", "7",    "V7",   "diatonic", "dominant", 0.3 },
        { "E", "min",  "v",    "diatonic", "modal dominant", 0.3 },
        { "E", "min7", "v7",   "diatonic", "modal dominant", 0.3 },
        { "B", "min",  "ii",   "diatonic", "modal subdominant", 0.3 },
        { "B", "min7", "ii7",  "diatonic", "modal subdominant", 0.95 },
        { "D", "maj",  "IV",   "diatonic", "modal subdominant", 0.3 },
        { "D", "7",    "IV7",  "diatonic", "modal subdominant", 0.3 },
        { "A", "min7", "i7",   "diatonic", "tonic", 0.9 },
        { "F", "maj",  "♭VI",  "diatonic", "subdominant", 0.3 },
    };

    // After i the degree rules raise ii and IV to 0.8 first; the six-four sets them back to 0.6.
    EXPECT_EQ (scoresAfter (sixFour, aMinor, entries),
               (std::vector<double> { 0.8, 0.8, 0.8, 0.8, 0.6, 0.6, 0.6, 0.6, 0.45, 0.3 }));
}

// A floor works as a maximum: when several rows match, the highest counts, and a score already
// above it, such as 0.97, stays.
TEST (ProgressionScoreRules, SeveralRowsGiveTheHighestFloorAndNeverLowerAScore)
{
    // After Bb in C major both F (♭VII to IV) and G7 (♭VII to V) rise.
    const std::vector<Entry> entries {
        { "F", "maj",  "IV",  "modal",    "mixolydian", 0.3 },
        { "G", "7",    "V7",  "diatonic", "dominant",   0.3 },
        { "G", "7",    "V7",  "diatonic", "dominant",   0.97 },
        { "A", "min7", "vi7", "diatonic", "tonic",      0.3 },
    };
    // Bb is outside the C major scale, so Am7 gets no in-scale floor and remains at 0.3.
    EXPECT_EQ (scoresAfter (chordOf ("Bb", "maj"), cMajor, entries), (std::vector<double> { 0.6, 0.6, 0.97, 0.3 }));

    // After Fm, Bb7 rises to 0.8 in major and the minor family, not in a mode.
    EXPECT_EQ (scoresAfter (chordOf ("F", "min"), cMajor, { { "Bb", "7", "♭VII7", "modal", "aeolian", 0.5 } }),
               (std::vector<double> { 0.8 }));
    EXPECT_EQ (scoresAfter (chordOf ("F", "min"), { "C", "dorian" }, { { "Bb", "7", "♭VII7", "modal", "aeolian", 0.5 } }),
               (std::vector<double> { 0.5 }));
}

} // namespace ostinel
