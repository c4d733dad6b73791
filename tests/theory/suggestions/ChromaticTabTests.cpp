/*
 * Checks the chords the chromatic tab offers for a key and the progression so far. A table of 25
 * entries for C major with nothing played is the reference, and the other tests change the key or
 * the last chord and look at the part that moves. Many of them address entries by position: 0 is
 * the Neapolitan, 1 to 3 the augmented sixths, 4 to 7 the tonic mediants, 8 to 14 the diminished
 * sevenths and 15 to 24 the hybrids. A sounding last chord adds its own mediants before the tonic
 * ones and two planing chords before the hybrids, so later positions shift. The closing tests
 * cover small helpers and the ids.
 */
#include <core/theory/suggestions/ChromaticTab.h>
#include <core/theory/TheorySymbols.h>
#include "support/TestChords.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostinel
{
namespace
{
    using testing::chordOf;
    using testing::utf8;

    // Builds the expected symbol with the same function for every quality, so a test that uses it
    // checks that display agrees with root and quality, not how a symbol is written. Extensions
    // are left empty because the entries carry none.
    juce::String symbol (const juce::String& root, const juce::String& quality)
    {
        return MusicTheory::buildChordSymbol (root, quality, {});
    }

    // One expected entry. The inversion defaults to 0, so the rows for the Neapolitan, offered in
    // first inversion, are the ones that spell it out.
    struct Expected
    {
        const char* root;
        const char* quality;
        const char* numeral; // UTF-8 as written
        const char* category;
        double score;
        int inversion = 0;
    };

    // Compares position by position, so order counts as much as content. Callers that want a part
    // of the list pass a slice of exactly the expected length.
    void expectEntries (const std::vector<ChordSuggestion>& actual, const std::vector<Expected>& expected)
    {
        // The loop indexes both lists with one counter, so unequal sizes must stop it here. ASSERT
        // leaves this helper only; the calling test goes on with its next line.
        ASSERT_EQ (actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const auto& s = actual[i];
            const auto& e = expected[i];
            // Adds the entry to the message of any check below that fails, since the checks
            // themselves do not say which position they are at.
            SCOPED_TRACE (::testing::Message() << "entry " << i << ": " << s.display << " " << s.numeral);
            EXPECT_EQ (s.root, e.root);
            EXPECT_EQ (s.quality, e.quality);
            EXPECT_EQ (s.numeral, utf8 (e.numeral));
            EXPECT_EQ (s.category, e.category);
            EXPECT_DOUBLE_EQ (s.score, e.score);
            EXPECT_EQ (s.inversion, e.inversion);
            // From here on the values are the same for every chromatic entry, so the table has no
            // columns for them. The bass is not among them, because the hybrids have one; it is
            // checked in the tests on hybrids and on plain symbols.
            EXPECT_EQ (s.type, "chromatic");
            EXPECT_FALSE (s.inKey);
            EXPECT_FALSE (s.insertBefore);
            EXPECT_TRUE (s.extensions.isEmpty());
            EXPECT_TRUE (s.upperRoot.isEmpty());
        }
    }

    // Keeps the offer order, which lets callers use an index within the category: the first tonic
    // mediant is the one three semitones above the tonic.
    std::vector<ChordSuggestion> inCategory (const std::vector<ChordSuggestion>& list, const juce::String& category)
    {
        std::vector<ChordSuggestion> kept;
        for (const auto& s : list)
            if (s.category == category)
                kept.push_back (s);
        return kept;
    }

    // What C major offers before anything is played, in offer order.
    const std::vector<Expected> emptyProgressionInCMajor {
        { "Db", "maj",  "N",            "neapolitan",              0.5,  1 },
        { "Ab", "it6",  "It⁺⁶",         "augmented_sixth",         0.45 },
        { "Ab", "fr6",  "Fr⁺⁶",         "augmented_sixth",         0.45 },
        { "Ab", "ger6", "Ger⁺⁶",        "augmented_sixth",         0.45 },
        { "Eb", "maj",  "♭III",         "chromatic_mediant",       0.45 },
        { "E",  "maj",  "III",          "chromatic_mediant",       0.45 },
        { "Ab", "maj",  "♭VI",          "chromatic_mediant",       0.45 },
        { "A",  "maj",  "VI",           "chromatic_mediant",       0.45 },
        { "C#", "dim7", "♯i°7",         "diminished_ascending",    0.45 },
        { "D#", "dim7", "♯ii°7",        "diminished_ascending",    0.45 },
        { "F#", "dim7", "♯iv°7",        "diminished_ascending",    0.45 },
        { "G#", "dim7", "♯v°7",         "diminished_ascending",    0.45 },
        { "Eb", "dim7", "♭iii°7",       "diminished_descending",   0.45 },
        { "C",  "dim7", "i°7",          "diminished_embellishing", 0.45 },
        { "G",  "dim7", "v°7",          "diminished_embellishing", 0.45 },
        { "A",  "min",  "Hyb V7",       "hybrid_v7",               0.55 },
        { "D",  "min",  "Hyb V7",       "hybrid_v7",               0.55 },
        { "D",  "min7", "Hyb V7",       "hybrid_v7",               0.55 },
        { "F",  "maj",  "Hyb V7",       "hybrid_v7",               0.55 },
        { "F",  "maj7", "Hyb V7",       "hybrid_v7",               0.55 },
        { "C",  "maj",  "Hyb IV",       "hybrid_iv",               0.55 },
        { "E",  "min",  "Hyb IV",       "hybrid_iv",               0.55 },
        { "G",  "maj",  "Hyb IV",       "hybrid_iv",               0.55 },
        { "C",  "maj7", "Hyb IV",       "hybrid_iv",               0.55 },
        { "E",  "min7", "Hyb IV",       "hybrid_iv",               0.55 },
    };
}

// The total is 1 Neapolitan, 3 augmented sixths, 4 mediants, 4 ascending, 1 descending and 2
// embellishing diminished sevenths, and 5 hybrids over each of two basses. A new entry in any of
// these changes the positions used in the tests below.
TEST (ChromaticTab, EmptyProgressionInCMajorOffersTwentyFiveChordsInOrder)
{
    const auto list = MusicTheory::getChromaticSuggestions (KeyInfo ("C", "major"), {});
    expectEntries (list, emptyProgressionInCMajor);
}

// The G7 before the rest must not be picked up either: as the last chord it would add four
// mediants and two planing chords, for 31 entries instead of 25.
TEST (ChromaticTab, ProgressionEndingInARestOffersWhatAnEmptyOneDoes)
{
    Chord rest;
    rest.quality = "7"; // a rest's quality must not produce mediants or planing
    const auto list = MusicTheory::getChromaticSuggestions (KeyInfo ("C", "major"), { chordOf ("G", "7"), rest });
    expectEntries (list, emptyProgressionInCMajor);
}

// The first five hybrids stand over the dominant and the next five over the subdominant, G and F
// in C major.
TEST (ChromaticTab, HybridChordsAreWrittenOverTheirBass)
{
    const auto list = MusicTheory::getChromaticSuggestions (KeyInfo ("C", "major"), {});
    const std::vector<const char*> displays { "Am/G", "Dm/G", "Dm7/G", "F/G", "Fmaj7/G",
                                              "C/F", "Em/F", "G/F", "Cmaj7/F", "Em7/F" };
    ASSERT_EQ (list.size(), 25u);
    for (size_t i = 0; i < displays.size(); ++i)
    {
        // The hybrids begin at 15 because no last chord has inserted its six entries before them.
        const auto& s = list[15 + i];
        EXPECT_EQ (s.bass, i < 5 ? "G" : "F") << s.display;
        // This line ties the display to the entry's own root, quality and bass; the next one pins
        // the text literally, so a change in the symbol builder shows up too.
        EXPECT_EQ (s.display, symbol (s.root, s.quality) + "/" + s.bass);
        EXPECT_EQ (s.display, displays[i]);
    }
}

// Starting from G7 brings the mediants of the current chord and the planing chords into the check,
// which an empty progression would leave out.
TEST (ChromaticTab, NonHybridEntriesShowTheirPlainSymbol)
{
    for (const auto& s : MusicTheory::getChromaticSuggestions (KeyInfo ("C", "major"), { chordOf ("G", "7") }))
        if (! s.category.startsWith ("hybrid"))
        {
            EXPECT_EQ (s.display, symbol (s.root, s.quality)) << s.numeral;
            EXPECT_TRUE (s.bass.isEmpty()) << s.display;
        }
}

TEST (ChromaticTab, AMinorRaisesTheNeapolitanAndAugmentedSixthsAndUsesMinorMediants)
{
    const auto list = MusicTheory::getChromaticSuggestions (KeyInfo ("A", "minor"), {});
    ASSERT_EQ (list.size(), 25u);
    // The pair of iterators copies the first eight entries into a vector of their own, so that the
    // size check in expectEntries fits the shortened table.
    expectEntries ({ list.begin(), list.begin() + 8 }, {
        { "Bb", "maj",  "N",     "neapolitan",        0.75, 1 },
        { "F",  "it6",  "It⁺⁶",  "augmented_sixth",   0.7 },
        { "F",  "fr6",  "Fr⁺⁶",  "augmented_sixth",   0.7 },
        { "F",  "ger6", "Ger⁺⁶", "augmented_sixth",   0.7 },
        { "C",  "min",  "♭iii",  "chromatic_mediant", 0.45 },
        { "C#", "min",  "iii",   "chromatic_mediant", 0.45 },
        { "F",  "min",  "♭vi",   "chromatic_mediant", 0.45 },
        { "F#", "min",  "vi",    "chromatic_mediant", 0.45 },
    });
}

// Position 0 is the Neapolitan, one semitone above E, position 1 the first augmented sixth, eight
// semitones above, and position 4 the first mediant.
TEST (ChromaticTab, HarmonicAndMelodicMinorCountAsMinorFamily)
{
    for (const char* mode : { "harmonic_minor", "melodic_minor" })
    {
        const auto list = MusicTheory::getChromaticSuggestions (KeyInfo ("E", mode), {});
        // Guards the highest index read below, which is 4.
        ASSERT_GE (list.size(), 5u);
        EXPECT_DOUBLE_EQ (list[0].score, 0.75) << mode;
        EXPECT_EQ (list[0].root, "F") << mode;
        EXPECT_DOUBLE_EQ (list[1].score, 0.7) << mode;
        EXPECT_EQ (list[1].root, "C") << mode;
        EXPECT_EQ (list[4].quality, "min") << mode;
    }
}

// Two separate questions are at work: the minor tonic decides that the mediants are minor, while
// the raised scores depend on the minor family, to which Dorian does not belong. Treating the two
// as one would break either this test or the A minor one.
TEST (ChromaticTab, DorianHasAMinorTonicButKeepsTheMajorKeyScores)
{
    const auto list = MusicTheory::getChromaticSuggestions (KeyInfo ("D", "dorian"), {});
    ASSERT_EQ (list.size(), 25u);
    expectEntries ({ list.begin(), list.begin() + 8 }, {
        { "Eb", "maj",  "N",     "neapolitan",        0.5, 1 },
        { "Bb", "it6",  "It⁺⁶",  "augmented_sixth",   0.45 },
        { "Bb", "fr6",  "Fr⁺⁶",  "augmented_sixth",   0.45 },
        { "Bb", "ger6", "Ger⁺⁶", "augmented_sixth",   0.45 },
        { "F",  "min",  "♭iii",  "chromatic_mediant", 0.45 },
        { "F#", "min",  "iii",   "chromatic_mediant", 0.45 },
        { "Bb", "min",  "♭vi",   "chromatic_mediant", 0.45 },
        { "B",  "min",  "vi",    "chromatic_mediant", 0.45 },
    });
}

// The first variant repeats the entry itself and the second is its seventh chord. A major triad
// takes a major seventh and the numeral ending maj7; a minor triad takes a minor seventh and the
// ending 7. The Phrygian row shows that a church mode with a minor tonic follows the minor
// pattern.
TEST (ChromaticTab, TonicMediantsOfferTheirSeventhForms)
{
    struct Case { KeyInfo key; const char* numeral; const char* triad; const char* seventh; const char* seventhNumeral; };
    for (const auto& c : { Case { { "C", "major" }, "♭III", "maj", "maj7", "♭IIImaj7" },
                           Case { { "A", "minor" }, "♭iii", "min", "min7", "♭iii7" },
                           Case { { "E", "phrygian" }, "♭iii", "min", "min7", "♭iii7" } })
    {
        const auto mediants = inCategory (MusicTheory::getChromaticSuggestions (c.key, {}), "chromatic_mediant");
        ASSERT_EQ (mediants.size(), 4u);
        const auto& first = mediants[0];
        EXPECT_EQ (first.numeral, utf8 (c.numeral));
        ASSERT_EQ (first.variants.size(), 2u);
        EXPECT_EQ (first.variants[0].quality, c.triad);
        EXPECT_EQ (first.variants[0].display, first.display);
        EXPECT_EQ (first.variants[0].numeral, utf8 (c.numeral));
        EXPECT_EQ (first.variants[1].quality, c.seventh);
        EXPECT_EQ (first.variants[1].display, symbol (first.root, c.seventh));
        EXPECT_EQ (first.variants[1].numeral, utf8 (c.seventhNumeral));
    }
}

// The lift from 0.45 to 0.55 needs both the tonic root and the bare triad of the key. Cmaj7 fails
// on the seventh, A major in A minor on the quality, and G major in C major on the root.
TEST (ChromaticTab, OnlyThePlainTonicTriadLiftsTheTonicMediants)
{
    struct Case { KeyInfo key; Chord current; double mediantScore; };
    for (const auto& c : { Case { { "C", "major" }, chordOf ("C", "maj"),  0.55 },
                           Case { { "C", "major" }, chordOf ("C", "maj7"), 0.45 },
                           Case { { "A", "minor" }, chordOf ("A", "min"),  0.55 },
                           Case { { "A", "minor" }, chordOf ("A", "min7"), 0.45 },
                           Case { { "A", "minor" }, chordOf ("A", "maj"),  0.45 },
                           Case { { "D", "dorian" }, chordOf ("D", "min"), 0.55 },
                           Case { { "C", "major" }, chordOf ("G", "maj"),  0.45 } })
    {
        const auto list = MusicTheory::getChromaticSuggestions (c.key, { c.current });
        const auto mediants = inCategory (list, "chromatic_mediant");
        ASSERT_EQ (mediants.size(), 4u);
        for (const auto& m : mediants)
            EXPECT_DOUBLE_EQ (m.score, c.mediantScore) << c.key.tonic << " " << c.key.mode << " after " << c.current.root << c.current.quality;
    }
}

// When the last chord is on the tonic and reads as the key's own triad quality, its mediants would
// be the tonic mediants over again: both C7 and C major lead to Eb, E, Ab and A major. The
// comparison uses the reduced triad quality, so C7 counts as major and Dm7b5 as minor. C minor in
// C major differs and gets its four.
TEST (ChromaticTab, ATonicChordOfTheTonicTriadQualityHasNoMediantsOfItsOwn)
{
    struct Case { KeyInfo key; Chord current; size_t currentMediants; };
    for (const auto& c : { Case { { "C", "major" }, chordOf ("C", "maj"),  0 },
                           Case { { "C", "major" }, chordOf ("C", "maj7"), 0 },
                           Case { { "C", "major" }, chordOf ("C", "7"),    0 },
                           Case { { "C", "major" }, chordOf ("C", "min"),  4 },
                           Case { { "A", "minor" }, chordOf ("A", "min7"), 0 },
                           Case { { "A", "minor" }, chordOf ("A", "maj"),  4 },
                           Case { { "D", "dorian" }, chordOf ("D", "m7b5"), 0 } })
    {
        const auto list = MusicTheory::getChromaticSuggestions (c.key, { c.current });
        EXPECT_EQ (inCategory (list, "chromatic_mediant_current").size(), c.currentMediants)
            << c.key.mode << " after " << c.current.root << c.current.quality;
        // Planing does not depend on that rule: two chords follow in every row.
        EXPECT_EQ (inCategory (list, "planing").size(), 2u);
    }
}

// Six entries join the usual 25: four mediants of G at positions 4 to 7 and two planing chords at
// 19 and 20. The mediants lie 3, 4, 8 and 9 semitones above G. Eb and E major are also tonic
// mediants of C, and they stay in the list under both categories.
TEST (ChromaticTab, AfterG7InCMajorMediantsOfGAndPlaningFollow)
{
    const auto list = MusicTheory::getChromaticSuggestions (KeyInfo ("C", "major"), { chordOf ("G", "7") });
    ASSERT_EQ (list.size(), 31u);

    // Numerals as the function analysis names these roots in C major: a flat seventh, a
    // major triad on the leading tone (not the degree's vii°), a flat third and a major
    // chord on the third.
    expectEntries ({ list.begin() + 4, list.begin() + 8 }, {
        { "Bb", "maj", "♭VII", "chromatic_mediant_current", 0.55 },
        { "B",  "maj", "VII",  "chromatic_mediant_current", 0.55 },
        { "Eb", "maj", "♭III", "chromatic_mediant_current", 0.55 },
        { "E",  "maj", "III",  "chromatic_mediant_current", 0.55 },
    });
    // The tonic mediants now start at 8, pushed back by the four of the current chord.
    EXPECT_EQ (list[8].category, "chromatic_mediant");

    // The seventh form follows the mediant's major triad, not the chord played: after G7 the
    // variant is Bbmaj7, not Bb7.
    const auto& bFlat = list[4];
    ASSERT_EQ (bFlat.variants.size(), 2u);
    EXPECT_EQ (bFlat.variants[0].quality, "maj");
    EXPECT_EQ (bFlat.variants[0].numeral, utf8 ("♭VII"));
    EXPECT_EQ (bFlat.variants[1].quality, "maj7");
    EXPECT_EQ (bFlat.variants[1].display, symbol ("Bb", "maj7"));
    EXPECT_EQ (bFlat.variants[1].numeral, utf8 ("♭VIImaj7"));

    // Planing a semitone either way, named as C major writes those pitches (♭VI, ♯IV).
    expectEntries ({ list.begin() + 19, list.begin() + 21 }, {
        { "Ab", "7", "", "planing", 0.5 },
        { "F#", "7", "", "planing", 0.5 },
    });
    EXPECT_EQ (list[19].display, symbol ("Ab", "7"));
    // The hybrids start at 21 here, which is 15 plus the six inserted entries.
    EXPECT_EQ (list[21].category, "hybrid_v7");
}

// Dm7 counts as minor, so its mediants are minor triads.
TEST (ChromaticTab, MinorCurrentChordGetsMinorMediantsWithMinorSevenths)
{
    const auto list = MusicTheory::getChromaticSuggestions (KeyInfo ("C", "major"), { chordOf ("D", "min7") });
    const auto mediants = inCategory (list, "chromatic_mediant_current");
    ASSERT_EQ (mediants.size(), 4u);
    // 3, 4, 8 and 9 semitones above D.
    const char* roots[] = { "F", "F#", "Bb", "B" };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (mediants[i].root, roots[i]);
        EXPECT_EQ (mediants[i].quality, "min");
        ASSERT_EQ (mediants[i].variants.size(), 2u);
        EXPECT_EQ (mediants[i].variants[1].quality, "min7");
        // A minor seventh adds a bare 7 to the numeral, where the major form adds maj7.
        EXPECT_EQ (mediants[i].variants[1].numeral, mediants[i].numeral + "7");
    }
    // F minor in C major is a borrowed iv; B minor sits on the leading-tone row.
    EXPECT_EQ (mediants[0].numeral, "iv");
    EXPECT_EQ (mediants[3].numeral, "vii");
}

// The chord a semitone above the last one comes first, then the one below: Eb and Db around D.
TEST (ChromaticTab, PlaningKeepsTheQualityButDropsExtensions)
{
    Chord ninth = chordOf ("D", "min7");
    // Gives the chord something to lose; without it the check for empty extensions would prove
    // nothing about planing.
    ninth.extensions = { "9" };
    const auto planing = inCategory (MusicTheory::getChromaticSuggestions (KeyInfo ("F", "major"), { ninth }), "planing");
    ASSERT_EQ (planing.size(), 2u);
    EXPECT_EQ (planing[0].root, "Eb"); // F major spells by flats
    EXPECT_EQ (planing[1].root, "Db");
    for (const auto& p : planing)
    {
        EXPECT_EQ (p.quality, "min7");
        EXPECT_TRUE (p.extensions.isEmpty());
        EXPECT_EQ (p.display, symbol (p.root, "min7"));
        EXPECT_TRUE (p.numeral.isEmpty());
    }
}

// The order is the reverse of the mediants' in one respect: the entry is itself the seventh chord,
// so it matches the second variant, while the first is the simpler triad.
TEST (ChromaticTab, DiminishedSeventhsOfferTheirTriadFirst)
{
    const auto list = MusicTheory::getChromaticSuggestions (KeyInfo ("C", "major"), {});
    const auto& sharpFour = list[10];
    // Confirms that position 10 is still the third ascending chord before its variants are read.
    ASSERT_EQ (sharpFour.numeral, utf8 ("♯iv°7"));
    ASSERT_EQ (sharpFour.variants.size(), 2u);
    EXPECT_EQ (sharpFour.variants[0].quality, "dim");
    EXPECT_EQ (sharpFour.variants[0].display, symbol ("F#", "dim"));
    EXPECT_EQ (sharpFour.variants[0].numeral, utf8 ("♯iv°"));
    EXPECT_EQ (sharpFour.variants[1].quality, "dim7");
    EXPECT_EQ (sharpFour.variants[1].display, sharpFour.display);
    EXPECT_EQ (sharpFour.variants[1].numeral, utf8 ("♯iv°7"));

    // The quality alone picks out all seven diminished entries, whichever of the three categories
    // they are in.
    for (const auto& s : list)
        if (s.quality == "dim7")
        {
            EXPECT_EQ (s.variants.size(), 2u) << s.numeral;
        }
}

// One pitch may carry two names in the same list. In Bb major the Neapolitan is Cb, a lowered
// second degree, while the ascending chord on the raised tonic is B. Where a raised degree would
// need a double sharp, a plain name is used: the raised second of E major is written G.
TEST (ChromaticTab, SpellingFollowsEachEntryKind)
{
    // Roots of: Neapolitan, first augmented sixth, four tonic mediants, four ascending and the
    // descending diminished sevenths, the two embellishing ones, and the two hybrid basses.
    struct Case { KeyInfo key; std::vector<const char*> roots; const char* dominantBass; const char* subdominantBass; };
    for (const auto& c : {
             Case { { "Bb", "major" }, { "Cb", "Gb", "Db", "D", "Gb", "G", "B", "C#", "E", "F#", "Db", "Bb", "F" }, "F", "Eb" },
             Case { { "E", "major" },  { "F", "C", "G", "G#", "C", "C#", "E#", "G", "A#", "B#", "G", "E", "B" }, "B", "A" },
             Case { { "F#", "major" }, { "G", "D", "A", "A#", "D", "D#", "G", "A", "B#", "D", "A", "F#", "C#" }, "C#", "B" },
         })
    {
        SCOPED_TRACE (c.key.tonic);
        const auto list = MusicTheory::getChromaticSuggestions (c.key, {});
        ASSERT_EQ (list.size(), 25u);
        // Positions 2 and 3 are passed over, since they hold the other two augmented sixths. Each
        // list of roots has one name for each of these thirteen positions.
        const size_t positions[] = { 0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 };
        for (size_t i = 0; i < c.roots.size(); ++i)
            EXPECT_EQ (list[positions[i]].root, c.roots[i]) << "position " << positions[i];
        // Positions 15 and 20 are the first hybrid of each set of five.
        EXPECT_EQ (list[15].bass, c.dominantBass);
        EXPECT_EQ (list[20].bass, c.subdominantBass);
    }
}

// The intervals above the bass do not change with the mode: G minor gets E and B natural over D
// and C, though its own scale has flats there. In each row the first five names belong to the
// dominant bass and the last five to the subdominant bass, and a root comes twice where both its
// triad and its seventh chord are offered.
TEST (ChromaticTab, HybridUpperChordsStandOnTheLetterTheirIntervalReachesFromTheBass)
{
    // Over the dominant a second, a fifth and a seventh up; over the subdominant a
    // fifth, a seventh and a second.
    struct Case { KeyInfo key; std::vector<const char*> upperRoots; };
    for (const auto& c : {
             Case { { "F", "major" },  { "D", "G", "G", "Bb", "Bb",   "F", "A", "C", "F", "A" } },
             Case { { "Bb", "major" }, { "G", "C", "C", "Eb", "Eb",   "Bb", "D", "F", "Bb", "D" } },
             // E major: over B the flat seventh is A, and over A the leading tone is G#.
             Case { { "E", "major" },  { "C#", "F#", "F#", "A", "A",  "E", "G#", "B", "E", "G#" } },
             Case { { "G", "minor" },  { "E", "A", "A", "C", "C",     "G", "B", "D", "G", "B" } },
             Case { { "A", "mixolydian" }, { "F#", "B", "B", "D", "D", "A", "C#", "E", "A", "C#" } },
             // G flat major: over D flat and C flat, never over C sharp and B.
             Case { { "Gb", "major" }, { "Eb", "Ab", "Ab", "Cb", "Cb", "Gb", "Bb", "Db", "Gb", "Bb" } },
         })
    {
        SCOPED_TRACE (c.key.tonic + " " + c.key.mode);
        const auto hybrids = MusicTheory::getChromaticSuggestions (c.key, {});
        ASSERT_EQ (hybrids.size(), 25u);
        for (size_t i = 0; i < 10; ++i)
            EXPECT_EQ (hybrids[15 + i].root, c.upperRoots[i]) << "hybrid " << i;
    }
}

// Locrian counts as minor although its tonic triad is diminished. Scales that are neither in the
// minor family nor church modes, such as whole_tone or a custom one, answer false.
TEST (ChromaticTab, MinorTonicMeansMinorFamilyOrAChurchModeWithoutAMajorTonic)
{
    struct Case { const char* mode; bool minorTonic; };
    for (const auto& c : { Case { "major", false }, Case { "minor", true }, Case { "harmonic_minor", true },
                           Case { "melodic_minor", true }, Case { "dorian", true }, Case { "phrygian", true },
                           Case { "aeolian", true }, Case { "locrian", true }, Case { "lydian", false },
                           Case { "mixolydian", false }, Case { "phrygian_dominant", false },
                           Case { "whole_tone", false }, Case { "custom:101101011010", false } })
        EXPECT_EQ (keyHasMinorTonic (KeyInfo ("C", c.mode)), c.minorTonic) << c.mode;
}

// The first letter or a search for "maj" would not be enough: maj7 is major, while minmaj7 is
// minor. Likewise 7b5 is major and m7b5 minor. Suspended, augmented and even empty qualities end
// up as major, so every chord has one of two answers.
TEST (ChromaticTab, MediantTriadQualityReadsMinorAndDiminishedChordsAsMinor)
{
    for (const char* q : { "min", "min7", "min6", "minmaj7", "min9", "m9", "m7b5", "dim", "dim7" })
        EXPECT_EQ (mediantTriadQuality (q), "min") << q;
    for (const char* q : { "maj", "maj7", "7", "6", "aug", "sus4", "sus2", "7b5", "it6", "" })
        EXPECT_EQ (mediantTriadQuality (q), "maj") << q;
}

// Steps may pass the octave in either direction: B is 11, and 11 + 13 = 24 wraps to 0, which is C;
// Db is 1, and 1 - 2 = -1 wraps to 11, which is B. A sign of -1 gives flat names, while 0 and +1
// both give sharp ones.
TEST (ChromaticTab, NoteNameAboveWrapsAndTakesTheTableOfItsSign)
{
    struct Case { const char* note; int semitones; int sign; const char* name; };
    for (const auto& c : { Case { "C", 1, -1, "Db" }, Case { "C", 1, 0, "C#" }, Case { "C", 1, 1, "C#" },
                           Case { "A", 3, -1, "C" }, Case { "B", 13, -1, "C" }, Case { "Db", -2, 1, "B" },
                           Case { "F#", 6, -1, "C" }, Case { "Eb", 4, 1, "G" } })
        EXPECT_EQ (noteNameAbove (c.note, c.semitones, c.sign), c.name) << c.note << " + " << c.semitones;
}

// Two calls with the same arguments give the same number of entries, yet no entry shares its id
// with its counterpart. An id therefore cannot serve to recognise a chord from an earlier call.
TEST (ChromaticTab, EveryCallDrawsNewIds)
{
    const auto first = MusicTheory::getChromaticSuggestions (KeyInfo ("C", "major"), {});
    const auto second = MusicTheory::getChromaticSuggestions (KeyInfo ("C", "major"), {});
    ASSERT_EQ (first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_NE (first[i].id, second[i].id);
}

} // namespace ostinel
