/*
 * Checks the Roman numeral analysis from three sides: getRomanNumeral names a chord from its root
 * and quality in a key, analyzeChordFunction first takes the chord's stored type, numeral and
 * inversion into account, and keepsDegreeTriad asks only whether the triad is the degree's own.
 * Results are whole ChordAnalysis values, so a row fixes the numeral, the function word and both
 * flags together. The first tests sweep the keys and scales, the middle ones cover chords that
 * leave the scale, and the last ones cover stored names, relative labels and the plain degree
 * formatter.
 */
#include <core/theory/ChordSuggestion.h>
#include <core/theory/MusicTheory.h>
#include <core/theory/Notes.h>
#include <core/theory/RomanNumerals.h>
#include <core/theory/suggestions/TransitionTables.h>
#include "support/TestChords.h"

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    using ostinel::testing::chordOf;
    using ostinel::testing::utf8;

    ChordAnalysis expected (const char* numeral, const char* label, bool inScale, bool chromatic)
    {
        // Only the numeral goes through utf8, since it can hold signs such as ♭ or °, while the
        // function words are plain ASCII.
        return { utf8 (numeral), label, inScale, chromatic };
    }

    // One degree of a key with its triad and seventh chord as the analysis names them.
    struct DegreeCase
    {
        // Distance above the tonic. The sum with the tonic may pass 11, and pitchClassToNoteName
        // wraps it: B is 11, and 11 + 2 = 13 becomes C#.
        int semitones;
        const char* triad;
        const char* triadNumeral;
        const char* seventh;
        const char* seventhNumeral;
        // One word for both chords, so a degree's seventh chord must have the same function as its
        // triad.
        const char* function;
    };

    const char* const majorTonics[] = { "C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
    // Differs from the major list at positions 1 and 8, where minor uses C# and G#: the signatures
    // have four and five sharps, against eight and seven flats for Db and Ab minor.
    const char* const minorTonics[] = { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B" };

    // The parameter is a reference to an array of exactly twelve, so a tonic list of another
    // length does not compile.
    void expectEveryKeyNamesItsDegrees (const char* const (&tonics)[12], const char* mode, const std::vector<DegreeCase>& degrees)
    {
        for (const char* tonic : tonics)
        {
            const KeyInfo key (tonic, mode);
            // Picks the spelling of the chord roots; F is named separately because its name has no
            // flat sign although its key has one. The choice is rough on purpose for the analysis:
            // in D minor it gives A# for the sixth degree, 2 + 8 = 10, and the numeral must still
            // be ♭VI. Names must therefore follow pitch and not the written letter.
            const bool flats = juce::String (tonic).containsChar ('b') || juce::String (tonic) == "F";
            for (const auto& degree : degrees)
            {
                const auto root = MusicTheory::pitchClassToNoteName (MusicTheory::noteNameToPitchClass (tonic) + degree.semitones, flats);
                SCOPED_TRACE (juce::String (tonic) + " " + mode + ", chord on " + root);

                // The last two fields say that the chord lies in the scale and is not chromatic,
                // which has to hold for any chord built from the key's own notes.
                EXPECT_EQ (MusicTheory::getRomanNumeral (Chord (root, degree.triad), key),
                           expected (degree.triadNumeral, degree.function, true, false));
                EXPECT_EQ (MusicTheory::getRomanNumeral (Chord (root, degree.seventh), key),
                           expected (degree.seventhNumeral, degree.function, true, false));
            }
        }
    }
}

namespace ostinel
{
    // Lets failures print the four fields.
    static void PrintTo (const ChordAnalysis& a, std::ostream* os)
    {
        *os << "{\"" << a.numeral << "\", \"" << a.functionLabel << "\", " << a.inScale << ", " << a.chromatic << "}";
    }
}

TEST (RomanNumerals, TheDiatonicChordsOfEveryMajorKeyHaveTheirNumeralsAndFunctions)
{
    // Only the fifth degree has a plain "7" and only the seventh has "m7b5", as the major scale
    // produces them. The function follows the degree: iii and vi count as tonic, vii° as dominant.
    expectEveryKeyNamesItsDegrees (majorTonics, "major", {
        { 0,  "maj", "I",    "maj7", "Imaj7",  "tonic" },
        { 2,  "min", "ii",   "min7", "ii7",    "subdominant" },
        { 4,  "min", "iii",  "min7", "iii7",   "tonic" },
        { 5,  "maj", "IV",   "maj7", "IVmaj7", "subdominant" },
        { 7,  "maj", "V",    "7",    "V7",     "dominant" },
        { 9,  "min", "vi",   "min7", "vi7",    "tonic" },
        { 11, "dim", "vii°", "m7b5", "viiø7",  "dominant" },
    });
}

TEST (RomanNumerals, TheDiatonicChordsOfEveryNaturalMinorKeyHaveTheirNumeralsAndFunctions)
{
    // Flats are measured against the major scale on the same tonic, so the third, sixth and
    // seventh degrees at 3, 8 and 10 carry one even though they belong to the key. The fifth is
    // minor here; the raised V is tested separately.
    expectEveryKeyNamesItsDegrees (minorTonics, "minor", {
        { 0,  "min", "i",    "min7", "i7",       "tonic" },
        { 2,  "dim", "ii°",  "m7b5", "iiø7",     "subdominant" },
        { 3,  "maj", "♭III", "maj7", "♭IIImaj7", "tonic" },
        { 5,  "min", "iv",   "min7", "iv7",      "subdominant" },
        { 7,  "min", "v",    "min7", "v7",       "dominant" },
        { 8,  "maj", "♭VI",  "maj7", "♭VImaj7",  "subdominant" },
        { 10, "maj", "♭VII", "7",    "♭VII7",    "dominant" },
    });
}

TEST (RomanNumerals, TheDiatonicChordsOfEveryHarmonicMinorKeyHaveTheirNumeralsAndFunctions)
{
    // The raised seventh, 11, reaches further than its own degree. It turns v into V, adds the
    // major seventh to i, and makes the third degree augmented, which moves that degree from tonic
    // to dominant. The seventh on the leading tone is fully diminished, since 8 lies nine
    // semitones above 11.
    expectEveryKeyNamesItsDegrees (minorTonics, "harmonic_minor", {
        { 0,  "min", "i",     "minmaj7", "i(maj7)",     "tonic" },
        { 2,  "dim", "ii°",   "m7b5",    "iiø7",        "subdominant" },
        { 3,  "aug", "♭III+", "augmaj7", "♭III+(maj7)", "dominant" },
        { 5,  "min", "iv",    "min7",    "iv7",         "subdominant" },
        { 7,  "maj", "V",     "7",       "V7",          "dominant" },
        { 8,  "maj", "♭VI",   "maj7",    "♭VImaj7",     "subdominant" },
        { 11, "dim", "vii°",  "dim7",    "vii°7",       "dominant" },
    });
}

TEST (RomanNumerals, TheTriadsOfEveryOtherScaleHaveTheirOwnNumerals)
{
    // The triad on each degree of the scale on C, as a musician names it: a triad
    // written "Ab+" is augmented, "D°" diminished, "Em" minor, "G" major.
    const struct { const char* scale; const char* triads; const char* numerals; } scales[] {
        { "melodic_minor",         "Cm Dm Eb+ F G A° B°",     "i ii ♭III+ IV V vi° vii°" },
        { "harmonic_major",        "C D° Em Fm G Ab+ B°",     "I ii° iii iv V ♭VI+ vii°" },
        // G B D♭ and B D♭ F on its fifth and seventh degrees are no triads
        { "double_harmonic_major", "C Db Em Fm Ab+",          "I ♭II iii iv ♭VI+" },
        { "lydian_dominant",       "C D E° F#° Gm Am Bb+",    "I II iii° ♯iv° v vi ♭VII+" },
        { "lydian_augmented",      "C+ D E F#° G#° Am Bm",    "I+ II III ♯iv° ♯v° vi vii" },
        { "phrygian_dominant",     "C Db Eb E° Fm G° Ab Bbm", "I ♭II ♭III iii° iv v° ♭VI ♭vii" },
        { "altered_dominant",      "C° Dbm Ebm E+ Gb Ab Bb°", "i° ♭ii ♭iii III+ ♭V ♭VI ♭vii°" },
        { "mixolydian_b6",         "C D° E° Fm Gm Ab+ Bb",    "I ii° iii° iv v ♭VI+ ♭VII" },
        { "whole_tone",            "C+ D+ E+ F#+ G#+ A#+",    "I+ II+ III+ ♯IV+ ♯V+ ♯VI+" },
        { "octatonic_hw",          "C Db° Eb E° F# G° A Bb°", "I ♭ii° ♭III iii° ♯IV v° VI ♭vii°" },
        { "octatonic_wh",          "C° D Eb° F F#° Ab A° B",  "i° II ♭iii° IV ♯iv° ♭VI vi° VII" },
        { "dorian",                "Cm Dm Eb F Gm A° Bb",     "i ii ♭III IV v vi° ♭VII" },
        { "phrygian",              "Cm Db Eb Fm G° Ab Bbm",   "i ♭II ♭III iv v° ♭VI ♭vii" },
        { "lydian",                "C D Em F#° G Am Bm",      "I II iii ♯iv° V vi vii" },
        { "mixolydian",            "C Dm E° F Gm Am Bb",      "I ii iii° IV v vi ♭VII" },
        { "aeolian",               "Cm D° Eb Fm Gm Ab Bb",    "i ii° ♭III iv v ♭VI ♭VII" },
    };

    const auto chordFromText = [] (const juce::String& text)
    {
        // The root takes two characters when a sign follows the letter. For "Bb°" this leaves "°"
        // and so a diminished chord; for "G" the length check keeps the index inside the text and
        // nothing is left, which means major.
        const int rootLength = text.length() > 1 && (text[1] == '#' || text[1] == 'b') ? 2 : 1;
        const auto mark = text.substring (rootLength);
        // An unknown mark also ends as major, so a slip in the table would show as a wrong numeral
        // and not as an error here.
        const char* quality = mark == "m" ? "min" : mark == "+" ? "aug" : mark == utf8 ("°") ? "dim" : "maj";
        return chordOf (text.substring (0, rootLength), quality);
    };

    for (const auto& scale : scales)
    {
        const KeyInfo key ("C", scale.scale);
        // The text has to be decoded before it is split, because the comparisons with "°" and ♭
        // work on whole characters and not on UTF-8 bytes.
        const auto triads = juce::StringArray::fromTokens (utf8 (scale.triads), " ", {});
        const auto numerals = juce::StringArray::fromTokens (utf8 (scale.numerals), " ", {});
        // Chords and numerals are paired by position, so a missing entry would shift the rest of
        // the row.
        ASSERT_EQ (triads.size(), numerals.size()) << scale.scale;

        for (int i = 0; i < triads.size(); ++i)
        {
            const auto analysis = MusicTheory::getRomanNumeral (chordFromText (triads[i]), key);
            // The function word is left out, because it differs from scale to scale; the table
            // fixes only the name and the membership.
            EXPECT_EQ (analysis.numeral, numerals[i]) << triads[i] << " in C " << scale.scale;
            EXPECT_TRUE (analysis.inScale) << triads[i] << " in C " << scale.scale;
        }
    }
}

// The two flags are not opposites. A chord on a degree that has a note from outside is out of the
// scale and chromatic: D major in C gives false, true. A chord on a root outside the scale gives
// false, false and says so in its function word "chromatic". Code that tests the chromatic flag
// alone misses the second group.
TEST (RomanNumerals, ChordsOffTheKeyAreNamedByTheirRootAndQuality)
{
    const KeyInfo cMajor ("C", "major");
    const KeyInfo cMinor ("C", "minor");
    const KeyInfo cHarmonicMinor ("C", "harmonic_minor");

    const struct { const char* root; const char* quality; KeyInfo key; ChordAnalysis result; } cases[] {
        { "B",  "dim7",    cMajor,         expected ("vii°7",   "dominant",    false, true) }, // A♭, from the minor
        { "B",  "dim",     cMajor,         expected ("vii°",    "dominant",    true,  false) },
        // quality swaps on a degree: F# and Ab lie outside C major
        { "D",  "maj",     cMajor,         expected ("II",      "subdominant", false, true) },
        { "F",  "min",     cMajor,         expected ("iv",      "subdominant", false, true) },
        { "B",  "min",     cMajor,         expected ("vii",     "dominant",    false, true) },
        { "D",  "sus4",    cMajor,         expected ("ii",      "subdominant", true,  false) },
        { "G",  "7sus4",   cMajor,         expected ("V7",      "dominant",    true,  false) },
        { "B",  "maj",     cMajor,         expected ("VII",     "dominant",    false, true) },
        { "F",  "dim",     cMajor,         expected ("iv",      "subdominant", false, true) },
        { "G",  "dim",     cHarmonicMinor, expected ("v°",      "dominant",    false, true) },
        // chromatic roots
        { "Eb", "maj",     cMajor,         expected ("♭III",    "chromatic",   false, false) },
        { "F#", "m7b5",    cMajor,         expected ("♯ivø7",   "chromatic",   false, false) },
        { "Ab", "dim",     cMajor,         expected ("♭vi°",    "chromatic",   false, false) },
        { "Db", "maj7",    cMajor,         expected ("♭IImaj7", "chromatic",   false, false) },
        { "Bb", "7",       cMajor,         expected ("♭VII7",   "chromatic",   false, false) },
        { "F#", "dim7",    cMajor,         expected ("♯iv°7",   "chromatic",   false, false) },
        // the minor key's raised dominant and augmented mediant
        { "G",  "7",       cMinor,         expected ("V7",      "dominant",    true,  false) },
        { "G",  "maj",     cMinor,         expected ("V",       "dominant",    true,  false) },
        { "Eb", "aug",     cMinor,         expected ("♭III+",   "dominant",    true,  false) },
        { "Eb", "augmaj7", cMinor,         expected ("♭III+(maj7)", "dominant", true, false) },
        { "Eb", "aug",     cHarmonicMinor, expected ("♭III+",   "dominant",    true,  false) },
        { "Ab", "augmaj7", cHarmonicMinor, expected ("♭VI+(maj7)", "subdominant", false, true) },
        // "7b5" keeps its own quality in major and minor, and reads as a dominant elsewhere
        { "G",  "7b5",     cMajor,         expected ("V",       "dominant",    false, true) },
        { "G",  "7b5",     cHarmonicMinor, expected ("V7♭5",    "dominant",    false, true) }, // D♭
    };

    // The function called here does not consult a stored type, so the result depends on root,
    // quality and key alone.
    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf (c.root, c.quality), c.key), c.result)
            << c.root << " " << c.quality << " in " << c.key.tonic << " " << c.key.mode;
}

TEST (RomanNumerals, AChordOfAQualityItsDegreeLacksIsWrittenAsThatChord)
{
    // The degree gives the Roman numeral and the function word; the case and the
    // mark come from the chord: a major B in C is no leading-tone triad, and B7 must
    // not read like B°7.
    const KeyInfo cMajor ("C", "major");
    const KeyInfo aMinor ("A", "minor");
    const KeyInfo cHarmonicMinor ("C", "harmonic_minor");
    const KeyInfo dDorian ("D", "dorian");

    // Take B7 in C major. The root 11 gives VII and "dominant", the major third makes the numeral
    // upper case, and D# and F# lie outside the scale, hence false, true. Eb major in harmonic
    // minor shows the same split: the degree still answers "dominant" as it does for its augmented
    // triad, but Bb, 10, is not in 0 2 3 5 7 8 11.
    const struct { const char* root; const char* quality; KeyInfo key; ChordAnalysis result; } cases[] {
        { "B",  "maj",     cMajor,         expected ("VII",        "dominant",    false, true) },
        { "B",  "7",       cMajor,         expected ("VII7",       "dominant",    false, true) },
        { "B",  "maj7",    cMajor,         expected ("VIImaj7",    "dominant",    false, true) },
        { "B",  "aug",     cMajor,         expected ("VII+",       "dominant",    false, true) },
        { "C",  "aug",     cMajor,         expected ("I+",         "tonic",       false, true) },
        { "C",  "augmaj7", cMajor,         expected ("I+(maj7)",   "tonic",       false, true) },
        { "E",  "aug7",    cMajor,         expected ("III+7",      "tonic",       false, true) },
        { "D",  "dim",     cMajor,         expected ("ii°",        "subdominant", false, true) },
        { "D",  "m7b5",    cMajor,         expected ("iiø7",       "subdominant", false, true) },
        { "B",  "maj",     aMinor,         expected ("II",         "subdominant", false, true) },
        { "B",  "7",       aMinor,         expected ("II7",        "subdominant", false, true) },
        { "E",  "aug",     aMinor,         expected ("V+",         "dominant",    false, true) },
        { "A",  "dim",     aMinor,         expected ("i°",         "tonic",       false, true) },
        // the mark step of the other scales adds nothing twice
        { "Eb", "maj",     cHarmonicMinor, expected ("♭III",       "dominant",       false, true) },
        { "Eb", "min",     cHarmonicMinor, expected ("♭iii",       "dominant",       false, true) },
        { "B",  "maj",     cHarmonicMinor, expected ("VII",        "dominant",    false, true) },
        { "B",  "maj",     dDorian,        expected ("VI",         "supporting",  false, true) },
        { "B",  "dim",     dDorian,        expected ("vi°",        "supporting",  true,  false) },
        // without a third the degree's own numeral stands
        { "D",  "sus4",    cMajor,         expected ("ii",         "subdominant", true,  false) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf (c.root, c.quality), c.key), c.result)
            << c.root << " " << c.quality << " in " << c.key.tonic << " " << c.key.mode;
}

TEST (RomanNumerals, AChordOnADegreeIsChromaticExactlyWhenOneOfItsTonesLiesOutsideTheScale)
{
    // What a card's underline says, for the chords a suggestion engine of triads
    // would call borrowed: sus, add and sixth chords, and chords with a tone from
    // outside (G#, C#, Bb ...).
    const KeyInfo dMajor ("D", "major");
    const KeyInfo aMinor ("A", "minor");
    const KeyInfo dDorian ("D", "dorian");

    // Membership is decided by the notes. C# sus4 in D holds 1, 6 and 8; the first two belong to D
    // major and 8 does not, so one note is enough to take the chord out. The roots in this table
    // lie in their scales, which keeps the case of a foreign root out of it.
    const struct { const char* root; const char* quality; KeyInfo key; bool inScale; } cases[] {
        { "A",  "sus4", dMajor,  true  }, // A D E
        { "E",  "sus2", dMajor,  true  },
        { "F#", "sus4", dMajor,  true  },
        { "G",  "add9", dMajor,  true  },
        { "D",  "6",    dMajor,  true  },
        { "E",  "min6", dMajor,  true  }, // C# is the key's own
        { "B",  "min6", dMajor,  false }, // G#
        { "C#", "sus4", dMajor,  false }, // G#
        { "E",  "maj",  dMajor,  false }, // G#
        { "G",  "min",  dMajor,  false }, // Bb
        { "G",  "7",    dMajor,  false }, // C natural
        { "A",  "7",    dMajor,  true  },
        { "E",  "sus4", aMinor,  true  },
        { "D",  "sus2", aMinor,  true  },
        { "C",  "add9", aMinor,  true  },
        { "D",  "min6", aMinor,  true  }, // D F A B
        { "A",  "min6", aMinor,  false }, // F#
        { "A",  "maj",  aMinor,  false }, // C#
        { "D",  "maj",  aMinor,  false }, // F#
        { "E",  "7",    aMinor,  true  }, // the raised dominant is the minor key's own
        { "G",  "sus4", dDorian, true  },
        { "C",  "add9", dDorian, true  },
        { "D",  "min6", dDorian, true  }, // dorian's own sixth, B
        { "D",  "6",    dDorian, false }, // F#
        { "G",  "min",  dDorian, false }, // Bb
        { "F",  "maj7", dDorian, true  },
        { "F",  "7",    dDorian, false }, // Eb
    };

    for (const auto& c : cases)
    {
        // The chord is stored as "diatonic" in every row, also in the rows that expect it to be
        // outside. The stored type must not stand in for a look at the notes.
        const auto analysis = MusicTheory::analyzeChordFunction (chordOf (c.root, c.quality, "diatonic"), c.key);
        SCOPED_TRACE (::testing::Message() << c.root << " " << c.quality << " in " << c.key.tonic << " " << c.key.mode
                                           << ": " << analysis.numeral);
        EXPECT_EQ (analysis.inScale, c.inScale);
        // With a root inside the scale the flags have to be exact opposites; for a foreign root
        // they would not be.
        EXPECT_EQ (analysis.chromatic, ! c.inScale);
    }
}

// This is a different question from inScale. C7 passes although its Bb is outside, as only the
// triad counts, while D sus4 fails although its notes are in the scale, as it has no third to
// compare. G7 passes in C minor because the raised dominant counts as the key's own. Swapping one
// test for the other would change the answer for both kinds of chord.
TEST (RomanNumerals, TheScoreRulesDegreeTestAsksForTheDegreesOwnTriad)
{
    const KeyInfo cMajor ("C", "major");
    const KeyInfo cMinor ("C", "minor");
    const struct { const char* root; const char* quality; KeyInfo key; bool keeps; } cases[] {
        { "C",  "7",    cMajor, true  }, // the triad is the degree's; the seventh is not asked about
        { "D",  "min7", cMajor, true  },
        { "D",  "sus4", cMajor, false },
        { "D",  "maj",  cMajor, false },
        { "F",  "min",  cMajor, false },
        { "Eb", "maj",  cMajor, false },
        { "G",  "7",    cMinor, true  },
        { "C",  "sus4", cMinor, false },
        { "C",  "aug",  KeyInfo ("C", "altered_dominant"),    true  },
        { "D",  "min",  KeyInfo ("C", "custom:101011010101"), true  },
        { "D",  "maj",  KeyInfo ("C", "custom:101011010101"), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::keepsDegreeTriad (chordOf (c.root, c.quality), c.key), c.keeps)
            << c.root << " " << c.quality << " in " << c.key.tonic << " " << c.key.mode;
}

// Qualities are exact ids: one read from a file in other capitals names a chord by
// its degree alone, as any quality the system does not know.
TEST (RomanNumerals, AQualityInOtherCapitalsIsNoQualityTheAnalysisKnows)
{
    const KeyInfo cMajor ("C", "major");
    const KeyInfo cMinor ("C", "minor");
    const KeyInfo dorian ("D", "dorian");
    const KeyInfo altered ("C", "altered_dominant");
    // The scale flag agrees with reading an unknown quality as a major triad. "MIN" on F gives F A
    // C, which is in C major, so the flag is true; "Min" on D gives D F# A, so it is false. The
    // numeral keeps the form of the degree, as in "ii". The last column is false for these
    // qualities even on the tonic, because the degree test needs a quality it knows.
    const struct { const char* root; const char* quality; const char* type; KeyInfo key; ChordAnalysis analysis; bool keeps; } cases[] {
        { "C",  "MAJ7", "",                   cMajor,  expected ("I", "tonic", true, false),         false },
        { "D",  "Min",  "",                   cMajor,  expected ("ii", "subdominant", false, true),  false },
        { "B",  "DIM",  "",                   cMajor,  expected ("vii°", "dominant", false, true),   false },
        { "F",  "MIN",  "",                   cMajor,  expected ("IV", "subdominant", true, false),  false },
        { "G",  "Maj",  "",                   cMinor,  expected ("v", "dominant", false, true),      false },
        { "Eb", "AUG",  "",                   cMinor,  expected ("♭III", "tonic", true, false),      false },
        { "F",  "Dim",  "",                   dorian,  expected ("♭III", "supporting", true, false), false },
        { "C",  "Aug",  "",                   altered, expected ("i", "", false, true),              false },
        { "G",  "7",    "secondary_dominant", cMajor,  expected ("V7", "dominant", true, false),     true  },
        { "D",  "M7B5", "",                   cMajor,  expected ("ii", "subdominant", false, true),  false },
        { "B",  "Dim7", "secondary_dominant", cMajor,  expected ("vii°", "dominant", false, true),   false },
        { "C",  "MAJ",  "",                   cMajor,  expected ("I", "tonic", true, false),         false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.root) + " " + c.quality + " in " + c.key.tonic + " " + c.key.mode);
        // Two rows carry the type "secondary_dominant". G7 is the key's own dominant, and "Dim7"
        // is no known quality, so both fall back to the plain analysis and get no slash name.
        const auto chord = chordOf (c.root, c.quality, c.type);
        EXPECT_EQ (MusicTheory::analyzeChordFunction (chord, c.key), c.analysis);
        EXPECT_EQ (MusicTheory::keepsDegreeTriad (chord, c.key), c.keeps);
    }
}

// The scale holds 0 1 3 4 6 8 10, with both a minor and a major third and no natural fifth. That
// is why C E G#, C E Gb Bb and C Eb Gb Bb are all in the scale on one root. The quality alone then
// decides between upper and lower case, and the function word stays empty.
TEST (RomanNumerals, TheAlteredScalesTonicChordsAreUpperCaseAndInTheScale)
{
    const KeyInfo altered ("C", "altered_dominant");
    EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf ("C", "aug"), altered), expected ("I+", "", true, false));
    EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf ("C", "7b5"), altered), expected ("I7♭5", "", true, false));
    EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf ("C", "m7b5"), altered), expected ("iø7", "", true, false));
}

TEST (RomanNumerals, PhrygianDominantsDiminishedFifthIsTheLowerCaseVOfItsTransitionTable)
{
    // G Bb Db (E) over C: the chord the scale's own transition table knows as v° and v°7.
    const KeyInfo phrygianDominant ("C", "phrygian_dominant");
    // Bound by reference so that the large table is not copied when the function returns one.
    const auto& table = MusicTheory::getTransitionTable ("phrygian_dominant");

    const struct { const char* quality; const char* numeral; } cases[] { { "dim", "v°" }, { "dim7", "v°7" } };
    for (const auto& c : cases)
    {
        const auto analysis = MusicTheory::getRomanNumeral (chordOf ("G", c.quality), phrygianDominant);
        EXPECT_EQ (analysis, expected (c.numeral, "supporting", true, false)) << c.quality;
    }

    // The numeral from the analysis is used as a key in the transition table. If the case or the
    // sign differed between the two, a lookup for this chord would find nothing.
    EXPECT_EQ (table.count (utf8 ("v°")), 1u);
}

// "ionian" has no numerals of its own, so a chord on a degree comes back with an empty numeral but
// still counts as in the scale. On a foreign root the name follows the quality and not the
// distance: C# is one semitone above C in both rows, yet major gives ♭VI and min7 gives ♭vii7. An
// empty numeral is a valid answer that callers must expect.
TEST (RomanNumerals, ScalesWithoutNumeralsFallBackToAFlatNumeralOnChromaticRoots)
{
    const KeyInfo ionian ("C", "ionian");
    EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf ("D", "min"), ionian), expected ("", "", true, false));
    EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf ("C#", "maj"), ionian), expected ("♭VI", "chromatic", false, false));
    EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf ("C#", "min7"), ionian), expected ("♭vii7", "chromatic", false, false));
}

// The function words come from the mode. G in D dorian is 7 - 2 = 5 semitones up, the fourth
// degree, and its major form is called "characteristic", a word that the major and minor tables
// above don't use.
TEST (RomanNumerals, ChurchModesNameChordsByTheirOwnTable)
{
    const KeyInfo dDorian ("D", "dorian");
    EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf ("G", "7"), dDorian), expected ("IV7", "characteristic", true, false));
    EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf ("D", "min7"), dDorian), expected ("i7", "tonic", true, false));
    EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf ("B", "m7b5"), dDorian), expected ("viø7", "supporting", true, false));
    EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf ("B", "dim"), dDorian), expected ("vi°", "supporting", true, false));
}

TEST (RomanNumerals, CustomScalesNameChordsByTheirPitchSet)
{
    // The twelve digits stand for the semitones above the tonic, and this set equals the major
    // scale. The results still differ from "major": the function word is empty, and F# dim is ♭v°
    // and chromatic, where the named key writes ♯iv and leaves the flag false.
    const KeyInfo major ("C", "custom:101011010101");
    EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf ("D", "min"), major), expected ("ii", "", true, false));
    EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf ("B", "m7b5"), major), expected ("viiø7", "", true, false));
    EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf ("F#", "dim"), major), expected ("♭v°", "", false, true));
    EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf ("D", "maj"), major), expected ("II", "", false, true));
    EXPECT_EQ (MusicTheory::getRomanNumeral (chordOf ("G", "7"), major), expected ("V7", "", true, false));
}

// Asking for the table reading directly gives a named scale the same treatment as a custom one. Bb
// major in C keeps its ♭VII but loses the word "chromatic" and has the chromatic flag set. A scale
// without numerals still yields an empty one.
TEST (RomanNumerals, TheScaleTableReadingWorksForNamedScalesToo)
{
    const KeyInfo cMajor ("C", "major");
    EXPECT_EQ (MusicTheory::getScaleTableNumeral (chordOf ("D", "min"), cMajor), expected ("ii", "", true, false));
    EXPECT_EQ (MusicTheory::getScaleTableNumeral (chordOf ("Bb", "maj"), cMajor), expected ("♭VII", "", false, true));
    EXPECT_EQ (MusicTheory::getScaleTableNumeral (chordOf ("E", "maj"), cMajor), expected ("III", "", false, true));
    EXPECT_EQ (MusicTheory::getScaleTableNumeral (chordOf ("D", "min"), KeyInfo ("C", "ionian")), expected ("", "", true, false));
}

TEST (ChordFunction, StoredTypesNameSecondaryDominantsSubstitutesAndTheCadentialSixFour)
{
    const KeyInfo cMajor ("C", "major");
    // A secondary dominant is named for the note it leads to. For a "7" that is five semitones up:
    // A gives 9 + 5 = 14, wrapped to 2, so V7/ii. For a "dim7" it is one up: C# gives 1 + 1 = 2,
    // so vii°7/ii. When the target is the tonic there is no slash name. The cadential six-four
    // needs the stored numeral, the second inversion and the tonic as root together; it then
    // counts as dominant, and the case follows the mode, as in "i(6-4)" for dorian.
    const struct { Chord chord; KeyInfo key; ChordAnalysis result; } cases[] {
        { chordOf ("A",  "7",    "secondary_dominant"), cMajor, expected ("V7/ii",    "secondary", false, false) },
        { chordOf ("E",  "7",    "secondary_dominant"), cMajor, expected ("V7/vi",    "secondary", false, false) },
        { chordOf ("F#", "7",    "secondary_dominant"), cMajor, expected ("V7/vii°",  "secondary", false, false) },
        { chordOf ("G",  "7",    "secondary_dominant"), cMajor, expected ("V7",       "dominant",  true,  false) },
        { chordOf ("C#", "dim7", "secondary_dominant"), cMajor, expected ("vii°7/ii", "secondary", false, false) },
        { chordOf ("B",  "dim7", "secondary_dominant"), cMajor, expected ("vii°7",    "dominant",  true,  false) },
        // a scale without numerals has no target to name: the plain analysis answers (C# is chromatic)
        { chordOf ("A",  "7",    "secondary_dominant"), KeyInfo ("C", "ionian"), expected ("7", "", false, true) },
        { chordOf ("B",  "m7b5", "related_ii7"),        cMajor, expected ("viiø7",    "dominant",    true,  false) },
        { chordOf ("F#", "min7", "related_ii7"),        cMajor, expected ("",         "subdominant", false, false) },
        { chordOf ("F#", "min7", "sub_related_ii7"),    cMajor, expected ("",         "subdominant", false, false) },
        // a related ii named for its dominant's target keeps that name on the card
        { chordOf ("A",  "min7", "related_ii7", "ii7/V"),   cMajor, expected ("ii7/V",   "subdominant", false, false) },
        { chordOf ("E",  "m7b5", "related_ii7", "iiø7/ii"), cMajor, expected ("iiø7/ii", "subdominant", false, false) },
        { chordOf ("Db", "7",    "tritone_sub", "SubV7"),  cMajor, expected ("SubV7", "dominant",  false, false) },
        { chordOf ("Ab", "ger6", "chromatic",   "Ger⁺⁶"),  cMajor, expected ("Ger⁺⁶", "chromatic", false, false) },
        { chordOf ("C",  "maj",  "polychord",   "I/II"),   cMajor, expected ("I/II",  "polychord", false, false) },
        { chordOf ("Bb", "maj",  "modal",       "♭VII"),   cMajor, expected ("♭VII",  "modal",     false, false) },
        { chordOf ("C",  "maj",  "diatonic", "I(6-4)", 2), cMajor, expected ("I(6-4)", "dominant", true, false) },
        { chordOf ("C",  "maj",  "diatonic", "I(6-4)", 2), KeyInfo ("C", "dorian"), expected ("i(6-4)", "dominant", true, false) },
        // not a cadential 6-4: another inversion, or off the tonic
        { chordOf ("C",  "maj",  "diatonic", "I(6-4)", 1), cMajor, expected ("I",     "tonic",     true,  false) },
        { chordOf ("F",  "maj",  "diatonic", "I(6-4)", 2), cMajor, expected ("IV",    "subdominant", true, false) },
        // a chromatic type without a stored numeral is analysed afresh
        { chordOf ("Eb", "maj",  "chromatic"),          cMajor, expected ("♭III",     "chromatic", false, false) },
        { chordOf ("D",  "min7", "diatonic", "ii7"),    cMajor, expected ("ii7",      "subdominant", true, false) },
    };

    // The stored type is part of the message, because rows with the same root and quality differ
    // only in that and in the stored numeral.
    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::analyzeChordFunction (c.chord, c.key), c.result)
            << c.chord.root << " " << c.chord.quality << " of type " << c.chord.type << " in " << c.key.mode;
}

// One name for one thing: a chord added from the secondary tab's chip carries the chip's
// numeral onto its card ("V7/N" for the dominant of the Neapolitan, not "V7/♭II"), also
// once the key is changed and the numeral derived again.
TEST (ChordFunction, EverySecondaryChipNamesItsChordAsItsCardDoes)
{
    // The keys mix major, minor and harmonic minor with sharp and flat signatures. A chip is
    // turned into a chord and analysed in the same key, so the numeral has to survive the whole
    // way from suggestion to card.
    for (const auto& key : { KeyInfo ("C", "major"), KeyInfo ("F", "major"), KeyInfo ("E", "major"), KeyInfo ("A", "minor"),
                             KeyInfo ("C", "harmonic_minor"), KeyInfo ("Bb", "minor") })
        for (const auto& chip : MusicTheory::getSecondarySuggestions (key))
        {
            const auto card = MusicTheory::chordFromSuggestion (chip);
            EXPECT_EQ (MusicTheory::analyzeChordFunction (card, key).numeral, chip.numeral)
                << chip.display << " in " << key.getDisplayName();
        }

    // Ab7 "V7/N" in C major transposed to D major, its numeral derived again there.
    const auto moved = chordOf ("Bb", "7", "secondary_dominant", "V7/N");
    // Bb lies 10 - 2 = 8 semitones above D, and its target is 8 + 5 = 13, wrapped to 1, the flat
    // second degree. That degree can be called N or ♭II. The stored text decides, so the name
    // given by the chip must be kept when the chord is transposed.
    EXPECT_EQ (MusicTheory::analyzeChordFunction (moved, KeyInfo ("D", "major")).numeral, "V7/N");
    // A dominant seventh on the flat sixth that came from elsewhere keeps its plain name.
    EXPECT_EQ (MusicTheory::analyzeChordFunction (chordOf ("Ab", "7", "secondary_dominant"), KeyInfo ("C", "major")).numeral,
               utf8 ("V7/♭II"));
}

// The distance is the note minus the tonic, wrapped into 0 to 11: C over D is 0 - 2 = -2, which
// becomes 10. An empty root reads as C and gets 8 over E, so a rest still yields a label. The text
// is stored as it was passed in.
TEST (RelativeLabels, PlaceATextAtTheNotesDistanceAboveTheTonic)
{
    EXPECT_EQ (MusicTheory::makeRelativeLabel ("A", "min7", KeyInfo ("C", "major")), (RelativeLabel { 9, "min7" }));
    EXPECT_EQ (MusicTheory::makeRelativeLabel ("C", "maj", KeyInfo ("D", "major")), (RelativeLabel { 10, "maj" }));
    EXPECT_EQ (MusicTheory::makeRelativeLabel ("", "maj", KeyInfo ("E", "major")), (RelativeLabel { 8, "maj" }));
    EXPECT_EQ (MusicTheory::makeRelativeChordLabel (chordOf ("Bb", "7"), KeyInfo ("F", "major")), (RelativeLabel { 5, "7" }));
}

TEST (RomanNumeralForDegree, NamesAModeDegreeWithItsSignCaseAndSuffix)
{
    // The degree counts from 0 and the sign comes from comparing the semitones with that step of
    // the major scale: degree 2 expects 4, so 3 gives a ♭, and degree 3 expects 5, so 6 gives a ♯.
    // The quality sets case and suffix, but not quite as getRomanNumeral does: "aug" adds no plus
    // here, and "min6" shows only in the lower case before the 6.
    const struct { int degree; int semitones; const char* quality; const char* expected; } cases[] {
        { 2, 3,  "maj7", "♭IIImaj7" },
        { 1, 2,  "dim",  "ii°" },
        { 3, 6,  "m7b5", "♯ivø7" },
        { 6, 10, "7",    "♭VII7" },
        { 6, 11, "dim7", "vii°7" },
        { 0, 0,  "maj",  "I" },
        { 1, 2,  "min7", "ii7" },
        { 2, 4,  "min",  "iii" },
        { 3, 5,  "6",    "IV6" },
        { 4, 7,  "7b5",  "V7♭5" },
        { 5, 9,  "min6", "vi6" },
        { 5, 8,  "aug",  "♭VI" },
        { 1, 1,  "maj",  "♭II" },
        { 0, 1,  "maj",  "♯I" },
        { 4, 9,  "sus4", "V" },    // two semitones off the step: no sign
        { 0, 12, "maj",  "I" },    // semitones are taken modulo 12
    };

    for (const auto& c : cases)
        EXPECT_EQ (romanNumeralForDegree (c.degree, c.semitones, c.quality), utf8 (c.expected))
            << c.degree << ", " << c.semitones << ", " << c.quality;
}

// The degree wraps by seven in both directions: 7 becomes 0, and -1 and 13 both become 6. The
// semitones are then compared with the wrapped degree, so 13 with 10 semitones is one below the 11
// of the seventh step and gets its flat.
TEST (RomanNumeralForDegree, APositionOutsideTheSevenDegreesWrapsInsteadOfReadingPastTheTable)
{
    EXPECT_EQ (romanNumeralForDegree (7, 0, "maj"), "I");
    EXPECT_EQ (romanNumeralForDegree (-1, 11, "dim"), utf8 ("vii°"));
    EXPECT_EQ (romanNumeralForDegree (13, 10, "7"), utf8 ("♭VII7"));
}
