/*
 * Checks the passes that adjust a list of chord suggestions in place, depending on the chord just
 * played, the key and the open tab. A test builds the list from Entry rows with makeList,
 * describes the context chord with chordOf, runs a pass and compares the scores in list order, so
 * the position of a row is part of the expectation. A pass can raise, cap or set the score of a
 * listed chord, and in some tabs it appends a missing one at the end. For that reason many tests
 * check the size as well as the scores.
 */
#include "ScorePassSupport.h"

#include <core/theory/suggestions/FollowUps.h>

#include <gtest/gtest.h>

namespace ostinel
{
namespace
{
    using namespace scorepasses;

    const KeyInfo cMajor { "C", "major" };

    // What the secondary tab offers in C major, plus chords the chain continues to.
    std::vector<Entry> afterEInCMajor()
    {
        // Row order matters to the callers: expected scores are matched by position, and one test
        // erases the first row to make A7 the missing link. New rows would also need a score in
        // those expectations.
        return {
            { "A",  "7",    "V7/ii",     "secondary_dominant", "secondary", 0.7 },
            { "C#", "dim7", "vii°7/ii",  "secondary_dominant", "secondary", 0.6 },
            { "E",  "7",    "V7/vi",     "secondary_dominant", "secondary", 0.8 },
            { "A",  "min",  "vi",        "diatonic",           "tonic",     0.5 },
            { "F",  "maj",  "IV",        "diatonic",           "subdominant", 0.3 },
            { "D",  "min7", "ii7",       "diatonic",           "subdominant", 0.3 },
            { "Eb", "maj7", "♭IIImaj7",  "modal",              "aeolian",   0.65 },
            { "A",  "min7", "vi7",       "modal",              "dorian",    0.35 },
        };
    }
}

TEST (FollowUps, RaisingByNumeralNeverLowersAndTheDiatonicFormSkipsOtherTypes)
{
    auto list = makeList ({
        { "G", "maj", "V",  "diatonic", "dominant", 0.3 },
        { "G", "7",   "V7", "modal",    "mixolydian", 0.3 },
        { "G", "7",   "V7", "diatonic", "dominant", 0.95 },
        { "C", "maj", "I",  "diatonic", "tonic",    0.3 },
    });

    // Works on a copy because the pass changes its argument, and the second pass below must start
    // from the same scores.
    auto all = list;
    raiseScoresByNumeral (all, { "V", "V7" }, 0.8);
    EXPECT_EQ (scoresOf (all), (std::vector<double> { 0.8, 0.8, 0.95, 0.3 }));

    // The V7 row of type "modal" now stays at 0.3, although its numeral matches.
    raiseDiatonicScores (list, { "V", "V7" }, 0.8);
    EXPECT_EQ (scoresOf (list), (std::vector<double> { 0.8, 0.3, 0.95, 0.3 }));
}

TEST (FollowUps, AnEmptyContextChordChangesNothing)
{
    const auto original = makeList (afterEInCMajor());
    for (const juce::String tab : { "diatonic", "secondary", "chromatic" })
    {
        auto list = original;
        // The three passes run one after another on the same list, so a change by any of them
        // shows up below. A failure names the tab but not the pass.
        addSecondaryDominantFollowUps (list, Chord(), cMajor, tab);
        addChromaticNeighbors (list, Chord(), cMajor, tab);
        raiseDominantPartners (list, Chord());
        EXPECT_EQ (list.size(), original.size()) << tab;
        EXPECT_EQ (scoresOf (list), scoresOf (original)) << tab;
    }
}

TEST (FollowUps, AfterE7OfViInTheSecondaryTabTheChainMovesOnToA7)
{
    auto list = makeList (afterEInCMajor());
    // The row for E7 itself gets no exception from the cap: it enters at 0.8 and leaves at 0.4,
    // like C#dim7, which falls from 0.6.
    addSecondaryDominantFollowUps (list, chordOf ("E", "7", "secondary_dominant", "V7/vi"), cMajor, "secondary");

    // Other secondary dominants capped at 0.4, except the next link; vi resolves at
    // 0.98; the continuations IV, ii7 and ♭IIImaj7 rise to 0.92; the minor target
    // leaves the modal Am7 alone.
    EXPECT_EQ (scoresOf (list), (std::vector<double> { 0.92, 0.4, 0.4, 0.98, 0.92, 0.92, 0.92, 0.35 }));
    // A7 is already listed, so it is raised from 0.7 to 0.92 in place and not appended a second
    // time.
    EXPECT_EQ (list.size(), afterEInCMajor().size());
}

TEST (FollowUps, AMissingNextLinkIsAppendedOnlyInTheSecondaryTab)
{
    const auto e7 = chordOf ("E", "7", "secondary_dominant", "V7/vi");
    auto entries = afterEInCMajor();
    // Removes A7, the next link after E7, so that the pass has to create it.
    entries.erase (entries.begin());

    auto secondary = makeList (entries);
    addSecondaryDominantFollowUps (secondary, e7, cMajor, "secondary");
    // Stops the test if nothing was appended, since back() would then be an unrelated row.
    ASSERT_EQ (secondary.size(), entries.size() + 1);
    const auto& link = secondary.back();
    EXPECT_EQ (link.root, "A");
    EXPECT_EQ (link.quality, "7");
    EXPECT_EQ (link.display, MusicTheory::buildChordSymbol ("A", "7", {}));
    EXPECT_EQ (link.numeral, "V7/ii");
    EXPECT_EQ (link.category, "secondary");
    EXPECT_EQ (link.type, "secondary_dominant");
    EXPECT_DOUBLE_EQ (link.score, 0.92);
    EXPECT_FALSE (link.inKey);

    auto diatonic = makeList (entries);
    addSecondaryDominantFollowUps (diatonic, e7, cMajor, "diatonic");
    EXPECT_EQ (diatonic.size(), entries.size());
}

TEST (FollowUps, AfterD7OfVTheDominantResolvesAndG7FollowsAsTheKeysOwnDominant)
{
    const auto d7 = chordOf ("D", "7", "secondary_dominant", "V7/V");
    // After D7 the target is G. G7 rises from 0.3 to 0.92 and both D♭ chords from 0.5 to 0.92. The
    // modal Gm7 goes from 0.35 to 0.8, because the target is major here, and A7 keeps its 0.7 in
    // this tab.
    const std::vector<Entry> entries {
        { "G",  "maj",  "V",        "diatonic",           "dominant", 0.99 },
        { "G",  "maj",  "V",        "diatonic",           "dominant", 0.4 },
        { "G",  "7",    "V7",       "diatonic",           "dominant", 0.3 },
        { "G",  "min7", "v7",       "modal",              "dorian",   0.35 },
        { "Db", "maj",  "N",        "chromatic",          "neapolitan", 0.5 },
        { "Db", "maj7", "♭IImaj7",  "modal",              "phrygian", 0.5 },
        { "A",  "7",    "V7/ii",    "secondary_dominant", "secondary", 0.7 },
    };

    auto list = makeList (entries);
    addSecondaryDominantFollowUps (list, d7, cMajor, "diatonic");
    // The resolution is set, so the first V drops to 0.98 and the second is untouched.
    EXPECT_EQ (scoresOf (list), (std::vector<double> { 0.98, 0.4, 0.92, 0.8, 0.92, 0.92, 0.7 }));

    // Leaves out the G7 row, so the key's own dominant must be appended: three rows become four.
    auto withoutG7 = makeList ({ entries[0], entries[1], entries[3] });
    addSecondaryDominantFollowUps (withoutG7, d7, cMajor, "diatonic");
    ASSERT_EQ (withoutG7.size(), 4u);
    const auto& dominant = withoutG7.back();
    EXPECT_EQ (dominant.root, "G");
    EXPECT_EQ (dominant.quality, "7");
    // The appended chord carries the plain numeral "V" even though its quality is "7", unlike the
    // listed row, which reads "V7".
    EXPECT_EQ (dominant.numeral, "V");
    EXPECT_EQ (dominant.category, "dominant");
    EXPECT_EQ (dominant.type, "diatonic");
    EXPECT_DOUBLE_EQ (dominant.score, 0.92);
    EXPECT_TRUE (dominant.inKey);

    // G7 is missing here too, but the secondary tab does not get the key's own dominant added.
    auto secondaryTab = makeList ({ entries[0], entries[3] });
    addSecondaryDominantFollowUps (secondaryTab, d7, cMajor, "secondary");
    EXPECT_EQ (secondaryTab.size(), 2u);
}

TEST (FollowUps, TheLinkAfterADominantOfIVIsSpelledFromTheFlatSeventh)
{
    // F7 (V7/IV) in F major goes on to the dominant of E♭: B♭7, not A♯7; G♭7 in G♭
    // major goes on to the dominant of F♭: C♭7.
    struct Case { const char* tonic; const char* dominant; const char* link; };
    // V7/IV stands on the tonic itself, so tonic and dominant are equal in each case. The link
    // lies a fourth higher: from G♭ that is C♭, which must not turn into B.
    for (const auto& c : { Case { "F", "F", "Bb" }, Case { "Gb", "Gb", "Cb" }, Case { "C", "C", "F" } })
    {
        SCOPED_TRACE (c.tonic);
        // This single row is another secondary dominant. It shows the cap, 0.85 to 0.4, and holds
        // index 0, so the appended link is at index 1.
        auto list = makeList ({ { "C", "7", "V7/V", "secondary_dominant", "secondary", 0.85 } });
        addSecondaryDominantFollowUps (list, chordOf (c.dominant, "7", "secondary_dominant", "V7/IV"),
                                       { c.tonic, "major" }, "secondary");

        ASSERT_EQ (list.size(), 2u);
        EXPECT_DOUBLE_EQ (list[0].score, 0.4);
        EXPECT_EQ (list[1].numeral, "V7/" + utf8 ("♭VII"));
        EXPECT_EQ (list[1].root, c.link);
        EXPECT_EQ (list[1].display, MusicTheory::buildChordSymbol (c.link, "7", {}));
    }
}

TEST (FollowUps, ATargetOutsideTheDiatonicTableOnlyCapsTheOtherDominants)
{
    // The target of E♭7 is A♭. The two rows on A would move if the flat of the target were lost
    // and it were read as the sixth degree.
    const std::vector<Entry> entries {
        { "D", "7",   "V7/V", "secondary_dominant", "secondary", 0.85 },
        { "A", "min", "vi",   "diatonic",           "tonic",     0.5 },
        { "A", "maj", "VI",   "modal",              "lydian",    0.5 },
    };
    auto list = makeList (entries);
    addSecondaryDominantFollowUps (list, chordOf ("Eb", "7", "secondary_dominant", "V7/♭VI"), cMajor, "secondary");
    EXPECT_EQ (scoresOf (list), (std::vector<double> { 0.4, 0.5, 0.5 }));
    // No next link is appended either, although this is the tab where a missing one is added after
    // V7/vi.
    EXPECT_EQ (list.size(), entries.size());
}

TEST (FollowUps, TheContinuationsOfASecondaryDominantBelongToMajorOnly)
{
    struct Case { KeyInfo key; double borrowedIv7; };
    // Ionian has the same notes as major and still leaves iv7 at 0.3, so the rule goes by the name
    // of the mode and not by its pitches.
    for (const auto& c : { Case { cMajor, 0.92 }, Case { { "C", "mixolydian" }, 0.3 }, Case { { "C", "ionian" }, 0.3 } })
    {
        auto list = makeList ({ { "F", "min7", "iv7", "diatonic", "subdominant", 0.3 } });
        addSecondaryDominantFollowUps (list, chordOf ("C", "7", "secondary_dominant", "V7/IV"), c.key, "diatonic");
        EXPECT_DOUBLE_EQ (list[0].score, c.borrowedIv7) << c.key.mode;
    }
}

TEST (FollowUps, TheNeighboursOfG7RaiseListedChordsAndAreListedInTheChromaticTab)
{
    const auto g7 = chordOf ("G", "7", "diatonic", "V7");

    // F7 and Am7 lie a whole step from G and rise to 0.7, whatever their type. The A minor triad
    // shares a root with Am7 but is no seventh chord, so it stays at 0.5.
    auto diatonic = makeList ({
        { "A", "min7", "vi7", "diatonic", "tonic", 0.5 },
        { "A", "min",  "vi",  "diatonic", "tonic", 0.5 },
        { "F", "7",    "IV7", "modal",    "mixolydian", 0.6 },
    });
    addChromaticNeighbors (diatonic, g7, cMajor, "diatonic");
    EXPECT_EQ (scoresOf (diatonic), (std::vector<double> { 0.7, 0.5, 0.7 }));
    EXPECT_EQ (diatonic.size(), 3u);

    auto chromatic = makeList ({ { "Ab", "7", "", "chromatic", "planing", 0.5 } });
    addChromaticNeighbors (chromatic, g7, cMajor, "chromatic");

    struct Expected { const char* root; const char* quality; const char* numeral; };
    // The order is whole step below, whole step above, half step below, half step above, with the
    // dominant seventh before the minor seventh on each root.
    const std::vector<Expected> expected {
        { "F", "7", "IV7" },   { "F", "min7", "iv7" },
        { "A", "7", "VI7" },   { "A", "min7", "vi7" },
        { "F#", "7", "♯IV7" }, { "F#", "min7", "♯iv7" },
        { "Ab", "7", "♭VI7" }, { "Ab", "min7", "♭vi7" },
    };

    // Eight neighbours plus the planing row: the Ab7 that is already listed does not keep ♭VI7
    // from being appended.
    ASSERT_EQ (chromatic.size(), expected.size() + 1);
    EXPECT_DOUBLE_EQ (chromatic[0].score, 0.7); // the planing Ab7 stays and rises
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& s = chromatic[i + 1];
        EXPECT_EQ (s.root, expected[i].root) << i;
        EXPECT_EQ (s.quality, expected[i].quality) << i;
        EXPECT_EQ (s.numeral, utf8 (expected[i].numeral)) << i;
        EXPECT_EQ (s.category, "chromatic_neighbor");
        EXPECT_EQ (s.type, "chromatic");
        EXPECT_DOUBLE_EQ (s.score, 0.7);
        EXPECT_FALSE (s.inKey);
    }
}

TEST (FollowUps, ANeighbourTakesTheLetterAndSignOfItsDegreeButNotTheMarkOfItsTriad)
{
    std::vector<ChordSuggestion> list;
    addChromaticNeighbors (list, chordOf ("C", "7"), cMajor, "chromatic");

    // Starting from an empty list, the indices follow the order of the neighbours: 0 and 1 on B♭,
    // 4 and 5 on B, 6 and 7 on D♭.
    ASSERT_EQ (list.size(), 8u);
    EXPECT_EQ (list[0].root, "Bb");
    EXPECT_EQ (list[0].numeral, utf8 ("♭VII7"));
    EXPECT_EQ (list[4].root, "B");
    EXPECT_EQ (list[4].numeral, utf8 ("VII7")); // B7 and Bm7 are not diminished
    EXPECT_EQ (list[5].numeral, utf8 ("vii7"));
    EXPECT_EQ (list[6].root, "Db"); // the scale's flat numeral wins over the neighbour's sharp preference
    EXPECT_EQ (list[6].numeral, utf8 ("♭II7"));
}

TEST (FollowUps, OnlyDominantSeventhsHaveNeighbours)
{
    // Several of these qualities also end in "7", so a test on the ending alone would let them
    // through. The chromatic tab is used because it is the one that appends neighbours.
    for (const char* quality : { "maj7", "min7", "dim7", "" })
    {
        std::vector<ChordSuggestion> list;
        addChromaticNeighbors (list, chordOf ("G", quality), cMajor, "chromatic");
        EXPECT_TRUE (list.empty()) << quality;
    }
}

TEST (FollowUps, ADominantAndItsLeadingToneSeventhRaiseEachOther)
{
    // Rows 0 and 1 are the key's dominant, rows 2 and 3 its leading-tone chords, and rows 4 and 5
    // the same pair aimed at ii. The equal start of 0.3 makes each raise to 0.85 visible.
    const std::vector<Entry> entries {
        { "G", "maj",  "V",        "diatonic",           "dominant",  0.3 },
        { "G", "7",    "V7",       "diatonic",           "dominant",  0.3 },
        { "B", "dim",  "vii°",     "diatonic",           "dominant",  0.3 },
        { "B", "dim7", "vii°7",    "chromatic",          "planing",   0.3 },
        { "A", "7",    "V7/ii",    "secondary_dominant", "secondary", 0.3 },
        { "C#", "dim7", "vii°7/ii", "secondary_dominant", "secondary", 0.3 },
    };

    struct Case { const char* context; std::vector<double> scores; };
    const std::vector<Case> cases {
        { "V",        { 0.3, 0.3, 0.85, 0.85, 0.3, 0.3 } },
        { "V7",       { 0.3, 0.3, 0.85, 0.85, 0.3, 0.3 } },
        { "vii°",     { 0.85, 0.85, 0.3, 0.3, 0.3, 0.3 } },
        { "vii°7",    { 0.85, 0.85, 0.3, 0.3, 0.3, 0.3 } },
        { "V7/ii",    { 0.3, 0.3, 0.3, 0.3, 0.3, 0.85 } },
        { "vii°7/ii", { 0.3, 0.3, 0.3, 0.3, 0.85, 0.3 } },
        { "IV",       { 0.3, 0.3, 0.3, 0.3, 0.3, 0.3 } },
        { "",         { 0.3, 0.3, 0.3, 0.3, 0.3, 0.3 } },
    };

    for (const auto& c : cases)
    {
        auto list = makeList (entries);
        // The context chord is G7 in every case and just its numeral changes, so the numeral alone
        // picks the partners. "V7/ii" raises "vii°7/ii" but not "vii°7", because the part after
        // the slash must match too.
        raiseDominantPartners (list, chordOf ("G", "7", "diatonic", c.context));
        EXPECT_EQ (scoresOf (list), c.scores) << "after " << c.context;
        EXPECT_EQ (list.size(), entries.size());
    }
}

} // namespace ostinel
