/*
 * Checks what the polychord and tritone-substitute functions offer after the last chord of a
 * progression, and which chords count as secondary dominants that miss the tonic. Each test builds
 * chords with chordOf, passes them with a KeyInfo, and compares the returned rows, their order of
 * upper triads or their emptiness with literal tables. A chord's type and numeral matter as much
 * as its root and quality: the same dominant seventh gets other rows once it is marked as a
 * secondary dominant, a substitute or a polychord. No state is shared between tests, so they can
 * run in any order.
 */
#include <core/theory/suggestions/PolychordTab.h>

#include "support/SuggestionExpectations.h"

#include <gtest/gtest.h>

namespace ostinel
{
namespace
{
    using testing::utf8;
    using testing::expectSuggestions;
    using testing::expectVariants;

    using testing::chordOf;

    // The root stays at its default, and that is what makes this chord a rest for the tests that
    // expect no suggestions after it.
    Chord rest()
    {
        Chord r;
        r.quality = "maj"; // a rest's leftover quality must not make it a tonic chord
        return r;
    }

    // Holds the fields that are the same in every polychord row: the lower chord sits in root, the
    // upper triad in upperRoot, and bass stays empty because a polychord is not a slash chord. The
    // numeral is streamed into each failure so that the offending row can be found. An empty list
    // passes without a check, so callers must test the row count separately.
    void expectEveryPolychordIsAnUpperTriadOverTheLastRoot (const std::vector<ChordSuggestion>& list, const char* lowerRoot)
    {
        for (const auto& s : list)
        {
            EXPECT_EQ (s.root, lowerRoot) << s.numeral;
            EXPECT_EQ (s.type, "polychord") << s.numeral;
            EXPECT_FALSE (s.upperRoot.isEmpty()) << s.numeral;
            EXPECT_FALSE (s.inKey) << s.numeral;
            EXPECT_FALSE (s.insertBefore) << s.numeral;
            EXPECT_TRUE (s.bass.isEmpty()) << s.numeral;
            EXPECT_TRUE (s.variants.empty()) << s.numeral;
        }
    }

    // Both members are bare pointers that own nothing. The string literals used here live for the
    // whole program, but a pointer into a temporary string would dangle.
    struct ExpectedUpper { const char* root; const char* quality; };

    void expectUpperTriads (const std::vector<ChordSuggestion>& list, const std::vector<ExpectedUpper>& expected)
    {
        // The size check must come first, because the loop indexes list by the positions of
        // expected. A failed ASSERT leaves only this helper, and the calling test carries on with
        // its next statement. Rows are compared by position, so a change in their order fails too.
        ASSERT_EQ (list.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (list[i].upperRoot, expected[i].root) << i;
            EXPECT_EQ (list[i].upperQuality, expected[i].quality) << i;
        }
    }
}

// ---- polychords -------------------------------------------------------------

TEST (PolychordTab, OverTheDominantSeventhOfCMajorSevenUpperTriadsAreOffered)
{
    // The C chord in front has no effect on the rows, which are all written over G, the last root.
    const auto list = MusicTheory::getPolychordSuggestions ({ chordOf ("C", "maj"), chordOf ("G", "7") }, KeyInfo ("C", "major"));

    // The numeral before the bar counts from the lower root and not from the key. E minor lies
    // nine semitones above G and is therefore vi here, although it is iii in C major. A flat count
    // follows the same way: Db is six semitones above G, which gives ♭V.
    expectSuggestions (list, {
        { "G", "7", "Abm | G7", "♭ii|V7", "polychord", 0.85 },
        { "G", "7", "Em | G7",  "vi|V7",  "polychord", 0.85 },
        { "G", "7", "E | G7",   "VI|V7",  "polychord", 0.85 },
        { "G", "7", "Eb | G7",  "♭VI|V7", "polychord", 0.85 },
        { "G", "7", "Db | G7",  "♭V|V7",  "polychord", 0.85 },
        { "G", "7", "Dm | G7",  "v|V7",   "polychord", 0.85 },
        { "G", "7", "A | G7",   "II|V7",  "polychord", 0.85 },
    }, "C major after G7");
    // The display text shows a minor triad as "Abm", while the chord fields keep root "Ab" and
    // quality "min" apart, so both forms are checked.
    expectUpperTriads (list, { { "Ab", "min" }, { "E", "min" }, { "E", "maj" }, { "Eb", "maj" },
                               { "Db", "maj" }, { "D", "min" }, { "A", "maj" } });
    expectEveryPolychordIsAnUpperTriadOverTheLastRoot (list, "G");
}

TEST (PolychordTab, ADominantWithAMinorTargetEndsOnTheDiminishedUpperTriad)
{
    // The first five rows equal those for a major target. The minor target then replaces the last
    // two, v and II, with the single row v°, which leaves six rows instead of seven.
    expectSuggestions (MusicTheory::getPolychordSuggestions ({ chordOf ("G", "7") }, KeyInfo ("C", "minor")), {
        { "G", "7", "Abm | G7", "♭ii|V7", "polychord", 0.85 },
        { "G", "7", "Em | G7",  "vi|V7",  "polychord", 0.85 },
        { "G", "7", "E | G7",   "VI|V7",  "polychord", 0.85 },
        { "G", "7", "Eb | G7",  "♭VI|V7", "polychord", 0.85 },
        { "G", "7", "Db | G7",  "♭V|V7",  "polychord", 0.85 },
        { "G", "7", "D° | G7",  "v°|V7",  "polychord", 0.85 },
    }, "C minor after G7");

    // V7/vi resolves to a minor chord of the key.
    const auto list = MusicTheory::getPolychordSuggestions ({ chordOf ("E", "7", "secondary_dominant", "V7/vi") }, KeyInfo ("C", "major"));
    // Calling back() on an empty vector is undefined, so the count has to stop the test before the
    // last row is read. The fifth above E is B, hence B° over E7.
    ASSERT_EQ (list.size(), 6u);
    EXPECT_EQ (list.back().display, utf8 ("B° | E7"));
    EXPECT_EQ (list.back().numeral, utf8 ("v°|V7"));
}

TEST (PolychordTab, OverNonDominantChordsTheRowsFollowTheAnalysedNumeral)
{
    // One row of the table: a key, a progression of a single chord, and the complete list expected
    // after it.
    struct Case
    {
        const char* tonic;
        const char* scale;
        Chord last;
        std::vector<testing::ExpectedSuggestion> expected;
    };
    // The lower chord of a row can be richer than the chord played: a plain C major triad yields
    // rows over both Cmaj7 and C6, and A minor yields rows over Am7. Numerals after the bar count
    // from the tonic, those before it from the lower root. So E minor over Dm7 in A minor reads
    // ii|iv7, E being the second above D and D the fourth of the key.
    const Case cases[] = {
        { "C", "major", chordOf ("C", "maj7"), {
            { "C", "maj7", "G | Cmaj7", "V|Imaj7", "polychord", 0.85 },
            { "C", "6",    "G | C6",    "V|I6",    "polychord", 0.85 } } },
        // The stored numeral is ignored: the chord is analysed afresh.
        { "C", "major", chordOf ("C", "maj", "diatonic", "IV"), {
            { "C", "maj7", "G | Cmaj7", "V|Imaj7", "polychord", 0.85 },
            { "C", "6",    "G | C6",    "V|I6",    "polychord", 0.85 } } },
        { "C", "major", chordOf ("F", "maj"), {
            { "F", "maj7", "G | Fmaj7", "II|IVmaj7", "polychord", 0.85 } } },
        { "C", "major", chordOf ("D", "min7"), {
            { "D", "min7", "Am | Dm7", "v|ii7", "polychord", 0.85 } } },
        { "Bb", "major", chordOf ("Bb", "maj"), {
            { "Bb", "maj7", "F | Bbmaj7", "V|Imaj7", "polychord", 0.85 },
            { "Bb", "6",    "F | Bb6",    "V|I6",    "polychord", 0.85 } } },
        { "A", "minor", chordOf ("A", "min"), {
            { "A", "min7", "Em | Am7", "v|i7",      "polychord", 0.85 },
            { "A", "min7", "G | Am7",  "♭VII|i7",   "polychord", 0.85 } } },
        { "A", "minor", chordOf ("D", "min7"), {
            { "D", "min7", "Em | Dm7", "ii|iv7", "polychord", 0.85 } } },
        // The upper root stands on the letter its numeral counts from the lower root:
        // v of E flat is B flat.
        { "Eb", "minor", chordOf ("Eb", "min"), {
            { "Eb", "min7", "Bbm | Ebm7", "v|i7",    "polychord", 0.85 },
            { "Eb", "min7", "Db | Ebm7",  "♭VII|i7", "polychord", 0.85 } } },
        { "D", "dorian", chordOf ("D", "min7"), {
            { "D", "min7", "Am | Dm7", "v|i7",    "polychord", 0.85 },
            { "D", "min7", "C | Dm7",  "♭VII|i7", "polychord", 0.85 } } },
    };

    for (const auto& c : cases)
        expectSuggestions (MusicTheory::getPolychordSuggestions ({ c.last }, KeyInfo (c.tonic, c.scale)), c.expected,
                           std::string (c.tonic) + " " + c.scale + " after " + c.last.root.toStdString() + c.last.quality.toStdString());
}

TEST (PolychordTab, OnlyTheMajorScaleHasTheMajorTonicRows)
{
    EXPECT_TRUE (MusicTheory::getPolychordSuggestions ({ chordOf ("G", "maj") }, KeyInfo ("G", "mixolydian")).empty());
    // Ionian has the same notes as major, yet it gets no rows, so the choice goes by the name of
    // the scale and not by its pitches.
    EXPECT_TRUE (MusicTheory::getPolychordSuggestions ({ chordOf ("C", "maj7") }, KeyInfo ("C", "ionian")).empty());
    EXPECT_TRUE (MusicTheory::getPolychordSuggestions ({ chordOf ("C", "maj") }, KeyInfo ("C", "harmonic_major")).empty());
    // The scale is major here, but the chord is iii, a degree that has no polychord row.
    EXPECT_TRUE (MusicTheory::getPolychordSuggestions ({ chordOf ("E", "min") }, KeyInfo ("C", "major")).empty());
}

TEST (PolychordTab, ASeventhChordThatIsNoDominantOfTheKeyGetsNoDominantRows)
{
    // B♭7 on the lowered seventh degree of C major.
    EXPECT_TRUE (MusicTheory::getPolychordSuggestions ({ chordOf ("Bb", "7") }, KeyInfo ("C", "major")).empty());
    // A "V7/" numeral without the secondary-dominant type does not count.
    EXPECT_TRUE (MusicTheory::getPolychordSuggestions ({ chordOf ("D", "7", "diatonic", "V7/V") }, KeyInfo ("C", "major")).empty());
}

TEST (PolychordTab, TheNeapolitansDominantCountsAsHavingAMajorTarget)
{
    // Ab7 resolves a fifth down to Db, which is outside C major. The numeral V7/N still selects
    // the major ending with v and II, so seven rows are expected.
    const auto list = MusicTheory::getPolychordSuggestions ({ chordOf ("Ab", "7", "secondary_dominant", "V7/N") }, KeyInfo ("C", "major"));

    expectSuggestions (list, {
        { "Ab", "7", "Am | Ab7",  "♭ii|V7", "polychord", 0.85 }, // B𝄫 minor is written A minor
        { "Ab", "7", "Fm | Ab7",  "vi|V7",  "polychord", 0.85 },
        { "Ab", "7", "F | Ab7",   "VI|V7",  "polychord", 0.85 },
        { "Ab", "7", "Fb | Ab7",  "♭VI|V7", "polychord", 0.85 },
        { "Ab", "7", "D | Ab7",   "♭V|V7",  "polychord", 0.85 }, // E𝄫 is written D
        { "Ab", "7", "Ebm | Ab7", "v|V7",   "polychord", 0.85 },
        { "Ab", "7", "Bb | Ab7",  "II|V7",  "polychord", 0.85 },
    }, "C major after Ab7 V7/N");
}

TEST (PolychordTab, ADominantWrittenAsAPolychordIsReadByTheChordItResolvesTo)
{
    // lastRow is the numeral of the final row, which tells the two endings apart: v° for a minor
    // target, II for a major one.
    struct Case { const char* tonic; const char* scale; const char* root; const char* lastRow; };
    const Case cases[] = {
        { "C", "major", "E", "v°|V7" }, // resolves to vi, a minor chord
        { "C", "major", "A", "v°|V7" }, // resolves to ii, also minor
        { "C", "major", "D", "II|V7" }, // resolves to V
        { "C", "major", "F", "II|V7" }, // resolves to B flat, outside the key: major
    };

    for (const auto& c : cases)
    {
        // No numeral is passed, so the target has to come from the root, a fourth above it: E
        // leads to A, which is minor in C major, while D leads to G, which is major. The upper
        // triad is C major in every case, so only the lower root can change the outcome.
        auto last = chordOf (c.root, "7", "polychord");
        last.upperRoot = "C";
        last.upperQuality = "maj";

        const auto list = MusicTheory::getPolychordSuggestions ({ last }, KeyInfo (c.tonic, c.scale));
        // An ASSERT in the test body ends the whole test, so neither back() nor front() is reached
        // with an empty list. The first row is the same for both kinds of target.
        ASSERT_FALSE (list.empty()) << c.root;
        EXPECT_EQ (list.back().numeral, utf8 (c.lastRow)) << c.root;
        EXPECT_EQ (list.front().numeral, utf8 ("♭ii|V7")) << c.root;
    }
}

TEST (PolychordTab, NothingIsWrittenOverAnEmptyProgressionOrARest)
{
    const KeyInfo cMajor ("C", "major");
    EXPECT_TRUE (MusicTheory::getPolychordSuggestions ({}, cMajor).empty());
    // G7 alone would yield rows, so an empty result means that the rest is not skipped in favour
    // of the chord before it.
    EXPECT_TRUE (MusicTheory::getPolychordSuggestions ({ chordOf ("G", "7"), rest() }, cMajor).empty());
}

// ---- tritone substitutes ----------------------------------------------------

TEST (TritoneTab, TheSubstituteOfADominantSeventhLiesATritoneAwayAndIsSpelledWithFlats)
{
    struct Case { const char* tonic; const char* scale; Chord last; const char* root; const char* display; const char* numeral; };
    // The new root is six semitones from the old one, modulo twelve: G is 7, and 7 + 6 = 13 gives
    // 1, written Db and not C#. The part of the numeral after "V7/" carries over to "SubV7/",
    // except for the tonic target, where the suffix is dropped.
    const Case cases[] = {
        { "C", "major",  chordOf ("G", "7"),                                  "Db", "Db7", "SubV7"    },
        { "G", "major",  chordOf ("D", "7"),                                  "Ab", "Ab7", "SubV7"    },
        { "E", "major",  chordOf ("B", "7"),                                  "F",  "F7",  "SubV7"    },
        { "A", "minor",  chordOf ("E", "7"),                                  "Bb", "Bb7", "SubV7"    },
        { "C", "major",  chordOf ("E", "7", "secondary_dominant", "V7/vi"),   "Bb", "Bb7", "SubV7/vi" },
        { "C", "major",  chordOf ("Ab", "7", "secondary_dominant", "V7/N"),   "D",  "D7",  "SubV7/N"  },
        { "D", "dorian", chordOf ("B", "7", "secondary_dominant", "V7/ii"),   "F",  "F7",  "SubV7/ii" },
        // A secondary dominant that resolves to the tonic is the plain V7.
        { "C", "major",  chordOf ("G", "7", "secondary_dominant", "V7/I"),    "Db", "Db7", "SubV7"    },
    };

    for (const auto& c : cases)
    {
        const auto context = std::string (c.tonic) + " " + c.scale + " after " + c.last.root.toStdString() + "7";
        const auto list = MusicTheory::getTritoneSubstitutions ({ c.last }, KeyInfo (c.tonic, c.scale));
        expectSuggestions (list, { { c.root, "7", c.display, c.numeral, "tritone_sub", 0.85 } }, context);
        // An if is used here and not an ASSERT, so a missing row doesn't read past the end and the
        // remaining cases still run.
        if (! list.empty())
        {
            EXPECT_EQ (list[0].type, "tritone_sub") << context;
            EXPECT_FALSE (list[0].insertBefore) << context;
            EXPECT_FALSE (list[0].inKey) << context;
            EXPECT_TRUE (list[0].variants.empty()) << context;
        }
    }
}

TEST (TritoneTab, ChordsThatAreNoDominantOfTheKeyHaveNoSubstitute)
{
    struct Case { const char* tonic; const char* scale; Chord last; };
    // Bb7 has the right quality on the wrong root, while the two G chords have the dominant's root
    // without its major-minor seventh. The last two show that the secondary-dominant type is not
    // enough by itself.
    const Case cases[] = {
        { "C", "major", chordOf ("Bb", "7") },
        { "C", "major", chordOf ("G", "maj") },
        { "C", "major", chordOf ("G", "min7") },
        // Marked as a secondary dominant away from the tonic, but without a "V7/" numeral.
        { "C", "major", chordOf ("D", "7", "secondary_dominant", "") },
        { "C", "major", chordOf ("B", "dim7", "secondary_dominant", "vii°7/vi") },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (MusicTheory::getTritoneSubstitutions ({ c.last }, KeyInfo (c.tonic, c.scale)).empty())
            << c.last.root << c.last.quality;
}

TEST (TritoneTab, AfterASubstituteItsRelatedIiIsOfferedToGoBeforeIt)
{
    // ii is the one suggestion expected, with its seventh chord as the main form. variants lists
    // the triad first and then that same seventh chord.
    struct Case
    {
        const char* tonic;
        const char* scale;
        Chord last;
        testing::ExpectedSuggestion ii;
        std::vector<testing::ExpectedVariant> variants;
    };
    // The ii stands seven semitones above the substitute: Db is 1, and 1 + 7 = 8 is Ab. Its
    // quality follows the chord the substitute resolves to. SubV7/vi in C major aims at A minor
    // and gives m7b5, while SubV7/V aims at G major and gives min7.
    const Case cases[] = {
        { "C", "major", chordOf ("Db", "7", "tritone_sub", "SubV7"),
          { "Ab", "min7", "Abm7", "ii7", "sub_related_ii7", 0.8 },
          { { "min", "Abm", "ii" }, { "min7", "Abm7", "ii7" } } },
        // In a minor key the substitute resolves to a minor tonic.
        { "C", "minor", chordOf ("Db", "7", "tritone_sub", "SubV7"),
          { "Ab", "m7b5", "Abm7♭5", "iiø7", "sub_related_ii7", 0.8 },
          { { "dim", "Ab°", "ii°" }, { "m7b5", "Abm7♭5", "iiø7" } } },
        { "D", "dorian", chordOf ("Eb", "7", "tritone_sub", "SubV7"),
          { "Bb", "m7b5", "Bbm7♭5", "iiø7", "sub_related_ii7", 0.8 },
          { { "dim", "Bb°", "ii°" }, { "m7b5", "Bbm7♭5", "iiø7" } } },
        { "C", "major", chordOf ("Bb", "7", "tritone_sub", "SubV7/vi"),
          { "F", "m7b5", "Fm7♭5", "iiø7", "sub_related_ii7", 0.8 },
          { { "dim", "F°", "ii°" }, { "m7b5", "Fm7♭5", "iiø7" } } },
        { "C", "major", chordOf ("Eb", "7", "tritone_sub", "SubV7/V"),
          { "Bb", "min7", "Bbm7", "ii7", "sub_related_ii7", 0.8 },
          { { "min", "Bbm", "ii" }, { "min7", "Bbm7", "ii7" } } },
        // Without a readable target the ii is minor seventh; a sharp root keeps sharp names.
        { "C", "major", chordOf ("C#", "7", "tritone_sub", ""),
          { "G#", "min7", "G#m7", "ii7", "sub_related_ii7", 0.8 },
          { { "min", "G#m", "ii" }, { "min7", "G#m7", "ii7" } } },
    };

    for (const auto& c : cases)
    {
        const auto context = std::string (c.tonic) + " " + c.scale + " after " + c.last.root.toStdString() + "7 "
                           + c.last.numeral.toStdString();
        const auto list = MusicTheory::getTritoneSubstitutions ({ c.last }, KeyInfo (c.tonic, c.scale));
        expectSuggestions (list, { c.ii }, context);
        ASSERT_EQ (list.size(), 1u) << context;
        EXPECT_EQ (list[0].type, "sub_related_ii7") << context;
        // The ii belongs in front of the chord already written, so this flag is set, whereas a
        // tritone_sub row follows the chord and leaves it clear.
        EXPECT_TRUE (list[0].insertBefore) << context;
        EXPECT_FALSE (list[0].inKey) << context;
        expectVariants (list[0], c.variants);
    }
}

// The two checks are independent: the tritone_sub mark brings in the related ii, and the root and
// quality still qualify Db7 as V7 of Gb. The substitute comes first, on G, six semitones from Db.
TEST (TritoneTab, ASubstituteThatIsAlsoTheKeysDominantGetsBothEntries)
{
    // D♭7 marked as a substitute in G♭ major is also that key's V7.
    const auto list = MusicTheory::getTritoneSubstitutions ({ chordOf ("Db", "7", "tritone_sub", "SubV7") }, KeyInfo ("Gb", "major"));

    expectSuggestions (list, {
        { "G",  "7",    "G7",   "SubV7", "tritone_sub",     0.85 },
        { "Ab", "min7", "Abm7", "ii7",   "sub_related_ii7", 0.8  },
    }, "Gb major after Db7 SubV7");
}

TEST (TritoneTab, NothingFollowsAnEmptyProgressionOrARest)
{
    const KeyInfo cMajor ("C", "major");
    EXPECT_TRUE (MusicTheory::getTritoneSubstitutions ({}, cMajor).empty());
    // As with polychords, the G7 before the rest would have a substitute of its own, but only the
    // last entry is read.
    EXPECT_TRUE (MusicTheory::getTritoneSubstitutions ({ chordOf ("G", "7"), rest() }, cMajor).empty());
}

// ---- secondary dominants away from the tonic ---------------------------------

TEST (SecondaryDominantResolution, OnlyMarkedSecondaryDominantsThatMissTheTonicCount)
{
    struct Case { const char* tonic; const char* scale; Chord chord; bool away; };
    // A dominant seventh resolves five semitones up and a diminished or half-diminished chord one
    // semitone up. G7 and Bdim7 both reach C, so neither is away, while C#dim7 reaches D and is.
    // A# and Bb are the same pitch class, so both reach Eb. G major without the seventh counts as
    // away although G7 does not. Without the secondary_dominant type the answer is false whatever
    // the root.
    const Case cases[] = {
        { "C", "major", chordOf ("G",  "7",    "secondary_dominant"), false },
        { "C", "major", chordOf ("D",  "7",    "secondary_dominant"), true  },
        { "C", "major", chordOf ("B",  "dim7", "secondary_dominant"), false },
        { "C", "major", chordOf ("C#", "dim7", "secondary_dominant"), true  },
        { "C", "major", chordOf ("F#", "m7b5", "secondary_dominant"), true  },
        { "C", "major", chordOf ("G",  "maj",  "secondary_dominant"), true  },
        { "C", "major", chordOf ("D",  "7",    "diatonic"),           false },
        { "C", "major", chordOf ("D",  "7"),                          false },
        { "C", "major", chordOf ("D",  "7",    "tritone_sub"),        false },
        { "A", "minor", chordOf ("E",  "7",    "secondary_dominant"), false },
        { "A", "minor", chordOf ("G#", "dim7", "secondary_dominant"), false },
        { "Eb", "major", chordOf ("Bb", "7",   "secondary_dominant"), false },
        { "Eb", "major", chordOf ("A#", "7",   "secondary_dominant"), false }, // spelling does not matter
        { "Eb", "major", chordOf ("F",  "7",   "secondary_dominant"), true  },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isSecondaryDominantAwayFromTonic (c.chord, KeyInfo (c.tonic, c.scale)), c.away)
            << c.chord.root << " " << c.chord.quality << " " << c.chord.type << " in " << c.tonic << " " << c.scale;
}

} // namespace ostinel
