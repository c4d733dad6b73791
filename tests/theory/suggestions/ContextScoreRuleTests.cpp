/*
 * Checks how the current chord and the key change the scores of suggested next chords. Apart from
 * the test of reduceContextNumeral, the tests list candidates by hand; scoresAfter turns them into
 * a list, lets applyContextScoreRules change it in place and reads the scores back. Expected
 * scores match the candidates by position, so moving an entry means moving its number too.
 * Candidates start low, at 0.3 or 0.45, save for one at 0.97, so a raised score stands out.
 */
#include "ScorePassSupport.h"

#include <core/theory/suggestions/ContextScoreRules.h>

#include <gtest/gtest.h>

namespace ostinel
{
namespace
{
    using namespace scorepasses;

    const KeyInfo cMajor { "C", "major" };
    const KeyInfo aMinor { "A", "minor" };

    // Builds a new list on each call, so one set of entries can be run against several chords and
    // keys without scores carrying over. The results are compared exactly, so a rule must arrive
    // at precisely the double written in the test.
    std::vector<double> scoresAfter (const Chord& current, const KeyInfo& key, const std::vector<Entry>& entries)
    {
        auto list = makeList (entries);
        applyContextScoreRules (list, current, key);
        return scoresOf (list);
    }

    // The chromatic tab's special chords and the diatonic chords they lead to, all low.
    std::vector<Entry> chromaticAndDiatonic (const char* tonic, const char* supertonic, const char* subdominant)
    {
        // The order fixes the seven places in the expected vectors: Neapolitan, German sixth,
        // ♭III, ♭VI, tonic, supertonic, subdominant. The roots stay the same whatever key a test
        // passes; only the last three numerals vary.
        return {
            { "Db", "maj",  "N",      "chromatic", "neapolitan",        0.3 },
            { "Ab", "ger6", "Ger⁺⁶",  "chromatic", "augmented_sixth",   0.3 },
            { "Eb", "maj",  "♭III",   "chromatic", "chromatic_mediant", 0.3 },
            { "Ab", "maj",  "♭VI",    "chromatic", "chromatic_mediant", 0.3 },
            { "C",  "maj",  tonic,    "diatonic",  "tonic",             0.3 },
            { "D",  "min",  supertonic, "diatonic", "subdominant",      0.3 },
            { "F",  "maj",  subdominant, "diatonic", "subdominant",     0.3 },
        };
    }
}

TEST (ContextScoreRules, ReducedNumeralsLoseOneSuffixAndOneAccidental)
{
    struct Case { const char* numeral; const char* reduced; };
    // ♭VImaj7 loses both maj7 and its flat to give VI, while ♭♭VII keeps its second flat. The 7
    // inside i(maj7) or V7/N is not at the end and stays, and so does the ° of ii°7.
    for (auto c : { Case { "Imaj7", "I" }, Case { "V7", "V" }, Case { "I6", "I" }, Case { "♭VImaj7", "VI" },
                    Case { "ii°7", "ii°" }, Case { "i(maj7)", "i(maj7)" }, Case { "V7/N", "V7/N" }, Case { "", "" },
                    Case { "♭♭VII", "♭VII" } })
        EXPECT_EQ (reduceContextNumeral (utf8 (c.numeral)), utf8 (c.reduced)) << c.numeral;
}

TEST (ContextScoreRules, AnEmptyProgressionRaisesNothing)
{
    for (const auto& key : { cMajor, aMinor })
        EXPECT_EQ (scoresAfter (Chord(), key, chromaticAndDiatonic ("I", "ii", "IV")), (std::vector<double> (7, 0.3)));
}

TEST (ContextScoreRules, TheDominantOfTheNeapolitanLeadsToTheFirstNeapolitan)
{
    // The first two entries are identical, to show that only the first takes 0.98; the second ends
    // at 0.88 in C minor and 0.65 in C major. The third is not chromatic and stays at 0.3.
    const std::vector<Entry> entries {
        { "Db", "maj", "N", "chromatic", "neapolitan", 0.3 },
        { "Db", "maj", "N", "chromatic", "neapolitan", 0.3 },
        { "Db", "maj", "N", "diatonic",  "subdominant", 0.3 },
    };
    const auto ab7 = chordOf ("Ab", "7", "secondary_dominant", "V7/N");
    EXPECT_EQ (scoresAfter (ab7, { "C", "minor" }, entries), (std::vector<double> { 0.98, 0.88, 0.3 }));
    EXPECT_EQ (scoresAfter (ab7, cMajor, entries), (std::vector<double> { 0.98, 0.65, 0.3 }));
}

TEST (ContextScoreRules, AfterTheTonicSeventhInMajorTheColourChordsRise)
{
    // The three added entries take places 7 to 9. ♯ii°7 is there as a contrast: it does not leave
    // I, so it keeps its 0.45.
    auto entries = chromaticAndDiatonic ("I", "ii", "IV");
    entries.push_back ({ "C#", "dim7", "♯i°7", "chromatic", "diminished_ascending",    0.45 });
    entries.push_back ({ "C",  "dim7", "i°7",  "chromatic", "diminished_embellishing", 0.45 });
    entries.push_back ({ "D#", "dim7", "♯ii°7", "chromatic", "diminished_ascending",   0.45 });

    // Neapolitan 0.65, augmented sixth untouched, mediants of the tonic 0.85, the
    // diminished sevenths that leave I 0.92.
    EXPECT_EQ (scoresAfter (chordOf ("C", "maj7", "diatonic", "Imaj7"), cMajor, entries),
               (std::vector<double> { 0.65, 0.3, 0.85, 0.85, 0.3, 0.3, 0.3, 0.92, 0.92, 0.45 }));
}

TEST (ContextScoreRules, AChromaticMediantLeadsHomeAndToTheOtherMediants)
{
    const auto abMajor = chordOf ("Ab", "maj", "chromatic", "♭VI");
    // The ♭VI on which the progression already stands keeps 0.3, while ♭III gets 0.75. The tonic
    // is strongest at 0.9, with ii and IV at 0.65.
    EXPECT_EQ (scoresAfter (abMajor, cMajor, chromaticAndDiatonic ("I", "ii", "IV")),
               (std::vector<double> { 0.3, 0.6, 0.75, 0.3, 0.9, 0.65, 0.65 }));

    // In minor the Neapolitan at 0.88 and the German sixth at 0.85 follow ♭VI in either category,
    // as the last check shows. The 0.75, 0.9 and 0.65 depend on the category "chromatic" and
    // vanish without it.
    const auto fMajor = chordOf ("F", "maj", "chromatic", "♭VI");
    EXPECT_EQ (scoresAfter (fMajor, aMinor, chromaticAndDiatonic ("i", "ii°", "iv")),
               (std::vector<double> { 0.88, 0.85, 0.75, 0.3, 0.9, 0.65, 0.65 }));

    // The same numeral as a diatonic chord is no chromatic mediant.
    EXPECT_EQ (scoresAfter (chordOf ("F", "maj", "diatonic", "♭VI"), aMinor, chromaticAndDiatonic ("i", "ii°", "iv")),
               (std::vector<double> { 0.88, 0.85, 0.3, 0.3, 0.3, 0.3, 0.3 }));
}

TEST (ContextScoreRules, HarmonicMajorTakesTheBranchOfTheOtherScales)
{
    const KeyInfo cHarmonicMajor { "C", "harmonic_major" };
    const auto cMajorTriad = chordOf ("C", "maj", "diatonic", "I");

    // Tonic numeral "i": after I the Neapolitan is not raised, the tonic mediants are not either.
    EXPECT_EQ (scoresAfter (cMajorTriad, cHarmonicMajor, chromaticAndDiatonic ("I", "ii", "IV")), (std::vector<double> (7, 0.3)));
    EXPECT_EQ (scoresAfter (chordOf ("C", "min", "diatonic", "i"), cHarmonicMajor, chromaticAndDiatonic ("I", "ii", "IV")),
               (std::vector<double> { 0.88, 0.3, 0.85, 0.85, 0.3, 0.3, 0.3 }));

    // After ♯iv°7 the branches pick different goals: major raises I(6-4) to 0.95 and leaves V,
    // harmonic major raises V to 0.92 and leaves I(6-4). V7 is filed as modal and stays at 0.3 in
    // both.
    const std::vector<Entry> resolutions {
        { "C", "maj",   "I(6-4)", "diatonic", "dominant", 0.3 },
        { "G", "maj",   "V",      "diatonic", "dominant", 0.3 },
        { "G", "7",     "V7",     "modal",    "mixolydian", 0.3 },
        { "E", "min7",  "iii7",   "diatonic", "tonic",    0.3 },
    };
    const auto fSharpDim7 = chordOf ("F#", "dim7", "chromatic", "♯iv°7");
    EXPECT_EQ (scoresAfter (fSharpDim7, cMajor, resolutions), (std::vector<double> { 0.95, 0.3, 0.3, 0.3 }));
    EXPECT_EQ (scoresAfter (fSharpDim7, cHarmonicMajor, resolutions), (std::vector<double> { 0.3, 0.92, 0.3, 0.3 }));
}

TEST (ContextScoreRules, NeapolitansAndAugmentedSixthsResolveToTheDominant)
{
    const std::vector<Entry> entries {
        { "G", "maj",  "V",        "diatonic",           "dominant",  0.3 },
        { "G", "7",    "V7",       "modal",              "mixolydian", 0.3 },
        { "C", "maj",  "I(6-4)",   "diatonic",           "dominant",  0.3 },
        { "F#", "dim7", "vii°7/V", "secondary_dominant", "secondary", 0.3 },
        { "F#", "dim7", "vii°7/v", "secondary_dominant", "secondary", 0.3 },
        { "C", "maj",  "I",        "diatonic",           "tonic",     0.97 },
    };

    // A German sixth needs no numeral.
    EXPECT_EQ (scoresAfter (chordOf ("Ab", "ger6"), cMajor, entries), (std::vector<double> { 0.95, 0.95, 0.95, 0.95, 0.3, 0.97 }));
    EXPECT_EQ (scoresAfter (chordOf ("Db", "maj", "chromatic", "N"), { "C", "minor" }, entries),
               (std::vector<double> { 0.95, 0.95, 0.95, 0.3, 0.95, 0.97 }));
    // The quality ger6 marks a German sixth, not the numeral: a maj7 labelled Ger raises nothing.
    EXPECT_EQ (scoresAfter (chordOf ("Ab", "maj7", "chromatic", "Ger"), cMajor, entries), (std::vector<double> { 0.3, 0.3, 0.3, 0.3, 0.3, 0.97 }));
}

TEST (ContextScoreRules, AfterE7OfViTheMediantsOnViRise)
{
    const std::vector<Entry> entries {
        { "Ab", "maj", "♭VI",  "chromatic", "chromatic_mediant", 0.3 },
        { "A",  "maj", "VI",   "chromatic", "chromatic_mediant", 0.3 },
        { "Eb", "maj", "♭III", "chromatic", "chromatic_mediant", 0.3 },
    };
    const auto e7 = chordOf ("E", "7", "secondary_dominant", "V7/vi");
    // Both forms of the sixth degree rise to 0.92; ♭III stands on another degree and stays.
    EXPECT_EQ (scoresAfter (e7, cMajor, entries), (std::vector<double> { 0.92, 0.92, 0.3 }));
}

TEST (ContextScoreRules, MajorKeysFollowRaisedSubdominantsAndTheBorrowedMinorTonic)
{
    const std::vector<Entry> entries {
        { "F",  "7",    "IV7",      "modal",              "dorian",    0.3 },
        { "C",  "maj7", "Imaj7",    "diatonic",           "tonic",     0.3 },
        { "G",  "7",    "V7",       "diatonic",           "dominant",  0.3 },
        { "B",  "7",    "V7/iii",   "secondary_dominant", "secondary", 0.3 },
        { "Ab", "maj7", "♭VImaj7",  "modal",              "aeolian",   0.3 },
        { "Eb", "maj",  "♭III",     "modal",              "aeolian",   0.3 },
        { "Db", "maj",  "N",        "chromatic",          "neapolitan", 0.3 },
        { "F",  "min7", "iv7",      "modal",              "aeolian",   0.3 },
    };

    EXPECT_EQ (scoresAfter (chordOf ("F#", "m7b5", "chromatic", "♯ivø7"), cMajor, entries),
               (std::vector<double> { 0.9, 0.95, 0.92, 0.88, 0.88, 0.3, 0.3, 0.9 }));
    EXPECT_EQ (scoresAfter (chordOf ("C", "min", "modal", "i"), cMajor, entries),
               (std::vector<double> { 0.85, 0.9, 0.3, 0.3, 0.88, 0.88, 0.82, 0.9 }));
    // Mixolydian has a major tonic chord too, yet only the scale id "major" gets the
    // borrowed-tonic scores. Here i raises just the Neapolitan, and to 0.88 instead of 0.82.
    EXPECT_EQ (scoresAfter (chordOf ("C", "min", "modal", "i"), { "C", "mixolydian" }, entries),
               (std::vector<double> { 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.88, 0.3 }));
}

TEST (ContextScoreRules, DiminishedSeventhsPassBetweenAndResolveToDiatonicChords)
{
    const std::vector<Entry> entries {
        { "D#", "dim7", "♯ii°7",  "chromatic",          "diminished_ascending",  0.45 },
        { "Eb", "dim7", "♭iii°7", "chromatic",          "diminished_descending", 0.45 },
        { "G",  "dim7", "v°7",    "chromatic",          "diminished_embellishing", 0.45 },
        { "D",  "min",  "ii",     "diatonic",           "subdominant", 0.3 },
        { "D",  "min7", "ii7",    "modal",              "dorian",    0.3 },
        { "D",  "7",    "V7/V",   "secondary_dominant", "secondary", 0.3 },
        { "G",  "maj",  "V",      "diatonic",           "dominant",  0.3 },
    };

    // The loop builds each current chord with the same root, quality and category, so differences
    // between rows come from the numeral and the key alone.
    struct Case { const char* current; KeyInfo key; std::vector<double> scores; };
    // In major, ii7 raises ♯ii°7, iii raises ♭iii°7 and V7 raises v°7, each to 0.92. On the way
    // out ♯i°7 lifts ii to 0.95 and V7/V to 0.92, with or without its 7, while the modal ii7
    // stays. In A minor ii7 raises nothing, and ♯i°7 lifts only ii, to 0.92.
    const std::vector<Case> cases {
        { "ii7",   cMajor, { 0.92, 0.45, 0.45, 0.3, 0.3, 0.3, 0.3 } },
        { "iii",   cMajor, { 0.45, 0.92, 0.45, 0.3, 0.3, 0.3, 0.3 } },
        { "V7",    cMajor, { 0.45, 0.45, 0.92, 0.3, 0.3, 0.3, 0.3 } },
        { "♯i°7",  cMajor, { 0.45, 0.45, 0.45, 0.95, 0.3, 0.92, 0.3 } },
        { "♯i°",   cMajor, { 0.45, 0.45, 0.45, 0.95, 0.3, 0.92, 0.3 } },
        { "♭iii°", cMajor, { 0.45, 0.45, 0.45, 0.92, 0.3, 0.3, 0.3 } },
        { "v°7",   cMajor, { 0.45, 0.45, 0.45, 0.3, 0.3, 0.3, 0.95 } },
        { "ii7",   aMinor, { 0.45, 0.45, 0.45, 0.3, 0.3, 0.3, 0.3 } },
        { "♯i°7",  aMinor, { 0.45, 0.45, 0.45, 0.92, 0.3, 0.3, 0.3 } },
        { "v°",    aMinor, { 0.45, 0.45, 0.45, 0.3, 0.3, 0.3, 0.95 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (scoresAfter (chordOf ("C", "dim7", "diatonic", c.current), c.key, entries), c.scores)
            << c.current << " in " << c.key.mode;
}

} // namespace ostinel
