/*
 * Pins down the secondary dominants a key offers: which targets each scale has, how the roots are
 * spelled, how the rows are scored, and which ii goes in front of a dominant. Most tests call
 * getSecondarySuggestions directly and see the rows in the order the tab builds them. The spelling
 * test goes through getSuggestions instead, where scores decide the order, so it finds its rows by
 * numeral. The related ii is asked for on its own, from a dominant chord and a key.
 */
#include <core/theory/suggestions/SecondaryTab.h>
#include <core/theory/suggestions/SuggestionDriver.h>

#include "support/SuggestionExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ostinel
{
namespace
{
    using testing::utf8;
    using testing::expectSuggestions;
    using testing::expectVariants;

    using testing::secondaryDominant;

    // Checks the fields that the expectation tables have no column for: type, key membership,
    // insertion and the absence of variants, extensions and an upper chord. An empty list passes
    // the loop, so callers compare the list with a table first.
    void expectEverySecondaryEntryIsOfferedOutOfKey (const std::vector<ChordSuggestion>& list)
    {
        for (const auto& s : list)
        {
            EXPECT_EQ (s.type, "secondary_dominant") << s.numeral;
            EXPECT_FALSE (s.inKey) << s.numeral;
            EXPECT_FALSE (s.insertBefore) << s.numeral;
            EXPECT_TRUE (s.variants.empty()) << s.numeral;
            EXPECT_TRUE (s.extensions.isEmpty()) << s.numeral;
            EXPECT_TRUE (s.upperRoot.isEmpty()) << s.numeral;
        }
    }
}

// Each target gives a pair. For ii of C, whose root is D, the fifth above is A (A7) and the
// semitone below is C♯ (C♯°7). The leading-tone chord scores 0.1 less than its dominant, except
// for iii, where both have 0.5. The Neapolitan is D♭, which adds only its dominant, A♭7.
TEST (SecondaryTab, CMajorOffersTheDominantAndDiminishedSeventhOfEachTargetThenTheNeapolitansDominant)
{
    const auto list = MusicTheory::getSecondarySuggestions (KeyInfo ("C", "major"));

    expectSuggestions (list, {
        { "A",  "7",    "A7",   "V7/ii",    "secondary", 0.7  },
        { "C#", "dim7", "C#°7", "vii°7/ii",  "secondary", 0.6  },
        { "B",  "7",    "B7",   "V7/iii",   "secondary", 0.5  },
        { "D#", "dim7", "D#°7", "vii°7/iii", "secondary", 0.5  },
        { "C",  "7",    "C7",   "V7/IV",    "secondary", 0.75 },
        { "E",  "dim7", "E°7",  "vii°7/IV",  "secondary", 0.65 },
        { "D",  "7",    "D7",   "V7/V",     "secondary", 0.85 },
        { "F#", "dim7", "F#°7", "vii°7/V",   "secondary", 0.75 },
        { "E",  "7",    "E7",   "V7/vi",    "secondary", 0.8  },
        { "G#", "dim7", "G#°7", "vii°7/vi",  "secondary", 0.7  },
        { "Ab", "7",    "Ab7",  "V7/N",     "secondary", 0.7  },
    }, "C major");
    expectEverySecondaryEntryIsOfferedOutOfKey (list);
}

// The scores are those of C major, row by row, so a key change may move roots and symbols but not
// weights. The flat side shows only in the last row: the Neapolitan of F is G♭, and its dominant
// is D♭7.
TEST (SecondaryTab, AFlatKeyStillRaisesTheLeadingTonesOfItsTargetsWithSharps)
{
    // The leading tone of G minor is F-sharp, not G-flat, whatever the key's signature.
    expectSuggestions (MusicTheory::getSecondarySuggestions (KeyInfo ("F", "major")), {
        { "D",  "7",    "D7",   "V7/ii",    "secondary", 0.7  },
        { "F#", "dim7", "F#°7", "vii°7/ii",  "secondary", 0.6  },
        { "E",  "7",    "E7",   "V7/iii",   "secondary", 0.5  },
        { "G#", "dim7", "G#°7", "vii°7/iii", "secondary", 0.5  },
        { "F",  "7",    "F7",   "V7/IV",    "secondary", 0.75 },
        { "A",  "dim7", "A°7",  "vii°7/IV",  "secondary", 0.65 },
        { "G",  "7",    "G7",   "V7/V",     "secondary", 0.85 },
        { "B",  "dim7", "B°7",  "vii°7/V",   "secondary", 0.75 },
        { "A",  "7",    "A7",   "V7/vi",    "secondary", 0.8  },
        { "C#", "dim7", "C#°7", "vii°7/vi",  "secondary", 0.7  },
        { "Db", "7",    "Db7",  "V7/N",     "secondary", 0.7  },
    }, "F major");
}

TEST (SecondaryTab, EverySecondaryChordAfterTheTonicIsSpelledFromItsTarget)
{
    // V7/x on the letter a fifth above x's root, vii°7/x on the letter below it, in
    // the key's own letters: in D major vii°7/iii (of F#m) is E#°7, V7/N (of Eb) Bb7.
    const std::vector<const char*> majorNumerals { "V7/ii", "vii°7/ii", "V7/iii", "vii°7/iii", "V7/IV", "vii°7/IV",
                                                   "V7/V", "vii°7/V", "V7/vi", "vii°7/vi", "V7/N" };
    const std::vector<const char*> minorNumerals { "V7/♭III", "vii°7/♭III", "V7/iv", "vii°7/iv", "V7/v", "vii°7/v",
                                                   "V7/♭VI", "vii°7/♭VI", "V7/♭VII", "vii°7/♭VII", "V7/N" };
    // The entry roots[i] belongs to numerals[i] of the key's mode. Both numeral lists have eleven
    // entries, so each row needs eleven roots in the same order; a shorter one would be read past
    // its end.
    struct Case { const char* tonic; const char* scale; std::vector<const char*> roots; };
    // Double accidentals follow from keeping the letters. In F♯ major iii is A♯, so its
    // leading-tone chord stands on G and needs two sharps: G##. In D♭ major the Neapolitan is E
    // double flat, and the fifth above that is Bbb.
    const Case cases[] = {
        { "C",  "major", { "A",  "C#",  "B",  "D#",  "C",  "E",  "D",  "F#", "E",  "G#",  "Ab"  } },
        { "Db", "major", { "Bb", "D",   "C",  "E",   "Db", "F",  "Eb", "G",  "F",  "A",   "Bbb" } },
        { "D",  "major", { "B",  "D#",  "C#", "E#",  "D",  "F#", "E",  "G#", "F#", "A#",  "Bb"  } },
        { "Eb", "major", { "C",  "E",   "D",  "F#",  "Eb", "G",  "F",  "A",  "G",  "B",   "Cb"  } },
        { "E",  "major", { "C#", "E#",  "D#", "F##", "E",  "G#", "F#", "A#", "G#", "B#",  "C"   } },
        { "F",  "major", { "D",  "F#",  "E",  "G#",  "F",  "A",  "G",  "B",  "A",  "C#",  "Db"  } },
        { "F#", "major", { "D#", "F##", "E#", "G##", "F#", "A#", "G#", "B#", "A#", "C##", "D"   } },
        { "G",  "major", { "E",  "G#",  "F#", "A#",  "G",  "B",  "A",  "C#", "B",  "D#",  "Eb"  } },
        { "Ab", "major", { "F",  "A",   "G",  "B",   "Ab", "C",  "Bb", "D",  "C",  "E",   "Fb"  } },
        { "A",  "major", { "F#", "A#",  "G#", "B#",  "A",  "C#", "B",  "D#", "C#", "E#",  "F"   } },
        { "Bb", "major", { "G",  "B",   "A",  "C#",  "Bb", "D",  "C",  "E",  "D",  "F#",  "Gb"  } },
        { "B",  "major", { "G#", "B#",  "A#", "C##", "B",  "D#", "C#", "E#", "D#", "F##", "G"   } },
        { "C",  "minor", { "Bb", "D",   "C",  "E",   "D",  "F#", "Eb", "G",  "F",  "A",   "Ab"  } },
        { "C#", "minor", { "B",  "D#",  "C#", "E#",  "D#", "F##", "E", "G#", "F#", "A#",  "A"   } },
        { "D",  "minor", { "C",  "E",   "D",  "F#",  "E",  "G#", "F",  "A",  "G",  "B",   "Bb"  } },
        { "Eb", "minor", { "Db", "F",   "Eb", "G",   "F",  "A",  "Gb", "Bb", "Ab", "C",   "Cb"  } },
        { "E",  "minor", { "D",  "F#",  "E",  "G#",  "F#", "A#", "G",  "B",  "A",  "C#",  "C"   } },
        { "F",  "minor", { "Eb", "G",   "F",  "A",   "G",  "B",  "Ab", "C",  "Bb", "D",   "Db"  } },
        { "F#", "minor", { "E",  "G#",  "F#", "A#",  "G#", "B#", "A",  "C#", "B",  "D#",  "D"   } },
        { "G",  "minor", { "F",  "A",   "G",  "B",   "A",  "C#", "Bb", "D",  "C",  "E",   "Eb"  } },
        { "G#", "minor", { "F#", "A#",  "G#", "B#",  "A#", "C##", "B", "D#", "C#", "E#",  "E"   } },
        { "A",  "minor", { "G",  "B",   "A",  "C#",  "B",  "D#", "C",  "E",  "D",  "F#",  "F"   } },
        { "Bb", "minor", { "Ab", "C",   "Bb", "D",   "C",  "E",  "Db", "F",  "Eb", "G",   "Gb"  } },
        { "B",  "minor", { "A",  "C#",  "B",  "D#",  "C#", "E#", "D",  "F#", "E",  "G#",  "G"   } },
    };

    for (const auto& c : cases)
    {
        const KeyInfo key (c.tonic, c.scale);
        // Only "major" and "minor" occur in the table, so anything that is not "major" takes the
        // minor tonic and the minor numerals. A row in a third scale would need its own numeral
        // list here.
        const bool major = key.mode == "major";
        const auto tonicChord = testing::chordOf (c.tonic, major ? "maj" : "min", "diatonic", major ? "I" : "i");
        // The tonic is passed as the chord just played, so the list comes back scored for a
        // progression and not in the order in which the tab built it.
        const auto list = MusicTheory::getSuggestions ({ tonicChord }, key, "secondary");
        const auto& numerals = major ? majorNumerals : minorNumerals;

        for (size_t i = 0; i < numerals.size(); ++i)
        {
            const auto numeral = utf8 (numerals[i]);
            // The trace carries the whole list, so a failure shows whether the numeral is absent
            // or stands on another root.
            SCOPED_TRACE (std::string (c.tonic) + " " + c.scale + ", " + numerals[i] + "; got:" + testing::describe (list));
            // An index would not do here, because the driver orders the rows by score and the
            // column order of the table is that of the targets.
            const auto found = std::find_if (list.begin(), list.end(),
                                             [&] (const ChordSuggestion& s) { return s.numeral == numeral; });
            // This has to be an ASSERT: the next lines dereference the iterator. It leaves the
            // test at once, so later keys are not checked after a missing row.
            ASSERT_NE (found, list.end());
            EXPECT_EQ (found->root, c.roots[i]);
            // The symbol is rebuilt from the expected root and the row's own quality. A row whose
            // root was respelled but whose display kept the old letter fails here.
            EXPECT_EQ (found->display, MusicTheory::buildChordSymbol (c.roots[i], found->quality, {}));
        }
    }
}

// The targets are C, Dm, Em, F and G. B7, which leads to the minor v, has the highest score at
// 0.8, and each leading-tone chord lies 0.1 below its dominant. The Neapolitan of A is B♭, so F7
// closes the list.
TEST (SecondaryTab, AMinorTargetsTheNaturalMinorChordsAndLeansHardestOnTheMinorDominant)
{
    const auto list = MusicTheory::getSecondarySuggestions (KeyInfo ("A", "minor"));

    expectSuggestions (list, {
        { "G",  "7",    "G7",   "V7/♭III",    "secondary", 0.75 },
        { "B",  "dim7", "B°7",  "vii°7/♭III",  "secondary", 0.65 },
        { "A",  "7",    "A7",   "V7/iv",      "secondary", 0.75 },
        { "C#", "dim7", "C#°7", "vii°7/iv",    "secondary", 0.65 },
        { "B",  "7",    "B7",   "V7/v",       "secondary", 0.8  },
        { "D#", "dim7", "D#°7", "vii°7/v",     "secondary", 0.7  },
        { "C",  "7",    "C7",   "V7/♭VI",     "secondary", 0.7  },
        { "E",  "dim7", "E°7",  "vii°7/♭VI",   "secondary", 0.6  },
        { "D",  "7",    "D7",   "V7/♭VII",    "secondary", 0.65 },
        { "F#", "dim7", "F#°7", "vii°7/♭VII",  "secondary", 0.55 },
        { "F",  "7",    "F7",   "V7/N",       "secondary", 0.7  },
    }, "A minor");
    expectEverySecondaryEntryIsOfferedOutOfKey (list);
}

// The targets run IV, v, ii, ♭III, which is the order of falling weight and not of scale degree:
// 0.7, 0.65, 0.6, 0.55. Each leading-tone chord again takes 0.1 less, down to 0.45 for ♭III.
TEST (SecondaryTab, DDorianTargetsItsOwnChordsInTheModesOrderWithoutTheNeapolitan)
{
    expectSuggestions (MusicTheory::getSecondarySuggestions (KeyInfo ("D", "dorian")), {
        { "D",  "7",    "D7",   "V7/IV",     "secondary", 0.7  },
        { "F#", "dim7", "F#°7", "vii°7/IV",   "secondary", 0.6  },
        { "E",  "7",    "E7",   "V7/v",      "secondary", 0.65 },
        { "G#", "dim7", "G#°7", "vii°7/v",    "secondary", 0.55 },
        { "B",  "7",    "B7",   "V7/ii",     "secondary", 0.6  },
        { "D#", "dim7", "D#°7", "vii°7/ii",   "secondary", 0.5  },
        { "C",  "7",    "C7",   "V7/♭III",   "secondary", 0.55 },
        { "E",  "dim7", "E°7",  "vii°7/♭III", "secondary", 0.45 },
    }, "D dorian");
}

// Both thirds are targets here, C as ♭iii and C♯ as III, so G7 and G♯7 stand one after the other
// and must not be merged or respelled. The dominants fall from 0.72 in steps of 0.02, and each
// leading-tone chord is 0.1 below its own.
TEST (SecondaryTab, InAScaleWithoutASignatureTheTargetsDegreeSpellsEachRoot)
{
    // A altered dominant has no signature: ♭V is E♭, so its dominant is B♭7; III is
    // C♯, so its leading-tone chord is B♯°7.
    expectSuggestions (MusicTheory::getSecondarySuggestions (KeyInfo ("A", "altered_dominant")), {
        { "G",  "7",    "G7",   "V7/♭iii",   "secondary", 0.72 },
        { "B",  "dim7", "B°7",  "vii°7/♭iii", "secondary", 0.62 },
        { "G#", "7",    "G#7",  "V7/III",    "secondary", 0.7  },
        { "B#", "dim7", "B#°7", "vii°7/III",  "secondary", 0.6  },
        { "Bb", "7",    "Bb7",  "V7/♭V",     "secondary", 0.68 },
        { "D",  "dim7", "D°7",  "vii°7/♭V",   "secondary", 0.58 },
        { "C",  "7",    "C7",   "V7/♭VI",    "secondary", 0.66 },
        { "E",  "dim7", "E°7",  "vii°7/♭VI",  "secondary", 0.56 },
    }, "A altered dominant");
}

// Ionian is not treated as another word for major: "major" on C gives eleven rows, "ionian" none.
// An empty list is a normal answer, so a caller must check for it before reading the first row.
TEST (SecondaryTab, IonianAndLocrianOfferNoSecondaryDominants)
{
    EXPECT_TRUE (MusicTheory::getSecondarySuggestions (KeyInfo ("C", "ionian")).empty());
    EXPECT_TRUE (MusicTheory::getSecondarySuggestions (KeyInfo ("B", "locrian")).empty());
}

TEST (SecondaryTab, TheNeapolitansDominantClosesTheListOnlyInScalesWithoutTheirOwnMaterialForIt)
{
    // The field rows counts targets, not list entries. Each target brings two entries, its
    // dominant and its leading-tone chord, and the Neapolitan's dominant comes on top as a single
    // one.
    struct Case { const char* tonic; const char* scale; const char* neapolitanDominantRoot; size_t rows; };
    const Case cases[] = {
        { "C", "major",                 "Ab", 5 },
        { "D", "major",                 "Bb", 5 }, // the Neapolitan of D is E-flat
        { "A", "minor",                 "F",  5 },
        { "C", "harmonic_minor",        "Ab", 3 },
        { "C", "whole_tone",            "Ab", 5 },
        { "C", "octatonic_hw",          "Ab", 5 },
        { "C", "custom:101011010101",   "Ab", 5 },
        { "C", "melodic_minor",         "",   3 },
        { "C", "phrygian_dominant",     "",   6 },
        { "C", "harmonic_major",        "",   5 },
        { "C", "double_harmonic_major", "",   5 },
        { "C", "lydian_dominant",       "",   3 },
        { "C", "lydian_augmented",      "",   3 },
        { "C", "mixolydian_b6",         "",   2 },
        { "G", "mixolydian",            "",   4 },
        { "E", "phrygian",              "",   4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.tonic) + " " + c.scale);
        const auto list = MusicTheory::getSecondarySuggestions (KeyInfo (c.tonic, c.scale));
        // A case without a root in the third column says that its scale must not offer V7/N at
        // all.
        const bool hasNeapolitanDominant = juce::String (c.neapolitanDominantRoot).isNotEmpty();

        // C major has 5 targets, so 5 * 2 + 1 = 11 entries; melodic minor has 3 and no Neapolitan,
        // so 6. As an ASSERT it also guarantees that back() below has an entry to return.
        ASSERT_EQ (list.size(), c.rows * 2 + (hasNeapolitanDominant ? 1 : 0));
        if (hasNeapolitanDominant)
        {
            // The position matters as well as the presence. The raw list is not sorted by score,
            // so this entry is last because it is appended after all targets.
            EXPECT_EQ (list.back().numeral, "V7/N");
            EXPECT_EQ (list.back().root, c.neapolitanDominantRoot);
            EXPECT_EQ (list.back().quality, "7");
            EXPECT_DOUBLE_EQ (list.back().score, 0.7);
        }
        else
        {
            // Looking at the last entry alone would not prove absence, so the whole list is
            // searched.
            for (const auto& s : list)
                EXPECT_NE (s.numeral, "V7/N");
        }
    }
}

TEST (SecondaryTab, TheRelatedIiGoesBeforeTheDominantAsTheIi7OrIiHalfDiminishedOfItsTarget)
{
    // Each case names a dominant by root and numeral and gives the ii expected before it. The
    // variants list the plain triad first and the seventh chord second, and the seventh repeats
    // the main row's form.
    struct Case
    {
        const char* tonic;
        const char* scale;
        const char* dominantRoot;
        const char* dominantNumeral;
        testing::ExpectedSuggestion ii;
        std::vector<testing::ExpectedVariant> variants;
    };
    // The target decides the quality. V7/V in C is D7, the fifth above D is A, and V is a major
    // target, so the ii is Am7. V7/vi is E7, the fifth above is B, and vi is minor, so it is
    // Bm7♭5. The score is 0.8 in every case, whatever the target weighs.
    const Case cases[] = {
        { "C", "major", "D", "V7/V",
          { "A", "min7", "Am7", "ii7/V", "related_ii7", 0.8 },
          { { "min", "Am", "ii/V" }, { "min7", "Am7", "ii7/V" } } },
        { "C", "major", "E", "V7/vi",
          { "B", "m7b5", "Bm7♭5", "iiø7/vi", "related_ii7", 0.8 },
          { { "dim", "B°", "ii°/vi" }, { "m7b5", "Bm7♭5", "iiø7/vi" } } },
        // The ii stands a fifth above the dominant, letter and all: B♯ above E♯, E♭ above A♭.
        { "C#", "major", "E#", "V7/vi",
          { "B#", "m7b5", "B#m7♭5", "iiø7/vi", "related_ii7", 0.8 },
          { { "dim", "B#°", "ii°/vi" }, { "m7b5", "B#m7♭5", "iiø7/vi" } } },
        { "C", "major", "Ab", "V7/N",
          { "Eb", "min7", "Ebm7", "ii7/N", "related_ii7", 0.8 },
          { { "min", "Ebm", "ii/N" }, { "min7", "Ebm7", "ii7/N" } } },
        // "♭VI" stripped is "VI", which is not the table's "vi": a major target.
        { "C", "major", "Eb", "V7/♭VI",
          { "Bb", "min7", "Bbm7", "ii7/♭VI", "related_ii7", 0.8 },
          { { "min", "Bbm", "ii/♭VI" }, { "min7", "Bbm7", "ii7/♭VI" } } },
        // The capital B is not a flat sign.
        { "A", "minor", "B", "V7/v",
          { "F#", "m7b5", "F#m7♭5", "iiø7/v", "related_ii7", 0.8 },
          { { "dim", "F#°", "ii°/v" }, { "m7b5", "F#m7♭5", "iiø7/v" } } },
        { "A", "minor", "G", "V7/♭III",
          { "D", "min7", "Dm7", "ii7/♭III", "related_ii7", 0.8 },
          { { "min", "Dm", "ii/♭III" }, { "min7", "Dm7", "ii7/♭III" } } },
        { "D", "dorian", "E", "V7/v",
          { "B", "m7b5", "Bm7♭5", "iiø7/v", "related_ii7", 0.8 },
          { { "dim", "B°", "ii°/v" }, { "m7b5", "Bm7♭5", "iiø7/v" } } },
        { "D", "dorian", "D", "V7/IV",
          { "A", "min7", "Am7", "ii7/IV", "related_ii7", 0.8 },
          { { "min", "Am", "ii/IV" }, { "min7", "Am7", "ii7/IV" } } },
    };

    for (const auto& c : cases)
    {
        const auto context = std::string (c.tonic) + " " + c.scale + " after " + c.dominantRoot + "7 " + c.dominantNumeral;
        // The function gets only the dominant and the key, with no progression. Root and target
        // must therefore both come from the chord itself.
        const auto ii = MusicTheory::getRelatedIiSuggestion (secondaryDominant (c.dominantRoot, c.dominantNumeral),
                                                             KeyInfo (c.tonic, c.scale));

        // The single suggestion is wrapped in a list so that the shared table check can be used on
        // it.
        expectSuggestions ({ ii }, { c.ii }, context);
        SCOPED_TRACE (context);
        // The table's fifth column holds the category. The type is a separate field that happens
        // to have the same text, so it needs its own check.
        EXPECT_EQ (ii.type, "related_ii7");
        // The ii is offered once the dominant is already there, yet it has to sound before it.
        // This flag is what tells it apart from the rows that follow the last chord.
        EXPECT_TRUE (ii.insertBefore);
        EXPECT_FALSE (ii.inKey);
        EXPECT_EQ (ii.inversion, 0);
        expectVariants (ii, c.variants);
    }
}

// Two calls for the same key give the same rows under different ids, and rows within one call
// differ too. Ids therefore cannot be used to compare lists; tests go by numeral, display and
// score.
TEST (SecondaryTab, EveryCallDrawsFreshSuggestionIds)
{
    const auto first = MusicTheory::getSecondarySuggestions (KeyInfo ("C", "major"));
    const auto second = MusicTheory::getSecondarySuggestions (KeyInfo ("C", "major"));
    ASSERT_EQ (first.size(), second.size());
    EXPECT_NE (first[0].id, second[0].id);
    EXPECT_NE (first[0].id, first[1].id);
}

} // namespace ostinel
