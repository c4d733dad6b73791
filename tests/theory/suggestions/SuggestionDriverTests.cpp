/*
 * Tests getSuggestions from end to end: a progression, a key and a tab id go in, and a scored,
 * ordered list comes out. The small helpers find a row by its numeral, read its score, or turn a
 * list into text so that two lists can be compared. Most tests fix exact scores for one key and
 * one last chord. Two sweep the whole scale catalogue for limits that must hold everywhere, and
 * the last one runs two threads to show that concurrent calls do not change each other's answers.
 */
#include "ScorePassSupport.h"

#include <core/theory/CustomScales.h>
#include <core/theory/ScaleCatalogue.h>
#include <core/theory/suggestions/SecondaryTab.h>
#include <core/theory/suggestions/SuggestionDriver.h>
#include <core/theory/suggestions/SuggestionTabs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace ostinel
{
namespace
{
    using namespace scorepasses;

    const KeyInfo cMajor { "C", "major" };
    const KeyInfo aMinor { "A", "minor" };

    std::vector<ChordSuggestion> suggest (const std::vector<Chord>& chords, const KeyInfo& key, const juce::String& tab)
    {
        return MusicTheory::getSuggestions (chords, key, tab);
    }

    // Returns the first match in list order, or null if there is none. The pointer leads into the
    // list passed in, so that list must outlive it; a temporary will do only for a null check
    // within the same expression. Pass a type where a numeral could belong to rows of different
    // kinds.
    const ChordSuggestion* find (const std::vector<ChordSuggestion>& list, const char* numeral, const char* type = nullptr)
    {
        const auto wanted = utf8 (numeral);
        const auto found = std::find_if (list.begin(), list.end(), [&] (const ChordSuggestion& s)
                                         { return s.numeral == wanted && (type == nullptr || s.type == type); });
        return found == list.end() ? nullptr : &*found;
    }

    double scoreOf (const std::vector<ChordSuggestion>& list, const char* numeral, const char* type = nullptr)
    {
        const auto* s = find (list, numeral, type);
        // Scores lie between 0 and 1, so -1 marks a missing row without stopping the test. It
        // fails an equality or a lower bound, but it would pass an upper bound.
        return s == nullptr ? -1.0 : s->score;
    }

    // Everything a list shows, for comparing two lists.
    juce::String describe (const std::vector<ChordSuggestion>& list)
    {
        // Ids are left out on purpose: every call draws new ones, so two equal lists would never
        // compare equal. Scores are written with six decimals, which hides smaller differences.
        juce::String text;
        for (const auto& s : list)
            text << s.display << "|" << s.numeral << "|" << s.category << "|" << s.type << "|" << juce::String (s.score, 6) << "\n";
        return text;
    }

    // Every scale is paired with a natural, a sharp and a flat tonic, so the sweeps cover both
    // directions of spelling without running all keys.
    std::vector<KeyInfo> everyCatalogueKey()
    {
        std::vector<KeyInfo> keys;
        for (const auto& scale : MusicTheory::getScaleCatalogue())
            for (const char* tonic : { "C", "F#", "Bb" })
                keys.push_back ({ tonic, scale.id });
        return keys;
    }
}

TEST (SuggestionDriver, AnEmptyProgressionInCMajorOpensOnTheTonicAndOffersTheSixFour)
{
    const auto list = suggest ({}, cMajor, "diatonic");
    // The checks below call front(), which needs at least one row, so an empty list must end the
    // test here.
    ASSERT_FALSE (list.empty());
    EXPECT_EQ (list.front().numeral, "I");
    EXPECT_DOUBLE_EQ (list.front().score, 0.9);

    const auto* sixFour = find (list, "I(6-4)");
    ASSERT_NE (sixFour, nullptr);
    EXPECT_EQ (sixFour->root, "C");
    EXPECT_EQ (sixFour->quality, "maj");
    // The position is held by the inversion alone: 2 puts the fifth, G, at the bottom of a C major
    // chord. The bass field stays empty, and the category is that of a dominant although the root
    // is the tonic.
    EXPECT_EQ (sixFour->inversion, 2);
    EXPECT_TRUE (sixFour->bass.isEmpty());
    EXPECT_EQ (sixFour->category, "dominant");
    EXPECT_TRUE (sixFour->inKey);
    EXPECT_DOUBLE_EQ (sixFour->score, 0.55);
}

TEST (SuggestionDriver, TheColourScalesOpenOnTheirCharacteristicTonics)
{
    // With nothing played, both forms of the augmented tonic open at 0.9 and II waits at 0.55.
    const KeyInfo lydianAugmented { "C", "lydian_augmented" };
    const auto opening = suggest ({}, lydianAugmented, "diatonic");
    EXPECT_DOUBLE_EQ (scoreOf (opening, "I+"), 0.9);
    EXPECT_DOUBLE_EQ (scoreOf (opening, "I+(maj7)"), 0.9);
    EXPECT_DOUBLE_EQ (scoreOf (opening, "II"), 0.55);

    // The characteristic tonic keeps 0.9 after any chord.
    const auto afterII = suggest ({ chordOf ("D", "maj", "diatonic", "II") }, lydianAugmented, "diatonic");
    EXPECT_DOUBLE_EQ (scoreOf (afterII, "I+(maj7)"), 0.9);
    // The triad drops to 0.6 once a chord has been played. Only the form with the major seventh is
    // held at 0.9, so the two must not share one rule.
    EXPECT_DOUBLE_EQ (scoreOf (afterII, "I+"), 0.6);

    const auto lydianDominant = suggest ({ chordOf ("G", "min", "diatonic", "v") }, { "C", "lydian_dominant" }, "diatonic");
    EXPECT_DOUBLE_EQ (scoreOf (lydianDominant, "I7(♯11)"), 0.9);
}

TEST (SuggestionDriver, AfterTheTonicTheTransitionTableScoresTheCatalogue)
{
    const auto list = suggest ({ chordOf ("C", "maj", "diatonic", "I") }, cMajor, "diatonic");
    EXPECT_DOUBLE_EQ (scoreOf (list, "IV"), 0.95);
    EXPECT_DOUBLE_EQ (scoreOf (list, "vii°"), 0.72);
    // The chord just played: 0.4 - 0.5, stored as 0; nothing lifts it above the repeat cap.
    EXPECT_LE (scoreOf (list, "I"), 0.45);
    // A missing row would read as -1 and pass the upper bound above. This lower bound shows that
    // the chord just played is still listed.
    EXPECT_GE (scoreOf (list, "I"), 0.0);
}

TEST (SuggestionDriver, ScalesWithoutATableScoreTheirChordsFromTheBase)
{
    // Whole tone has no transition weights: 0.6 for every chord, 0.1 for the one just played.
    const auto wholeTone = suggest ({ chordOf ("C", "aug", "diatonic", "I+") }, { "C", "whole_tone" }, "diatonic");
    // The fixed count keeps the loop below from passing on an empty or shortened list. The repeat
    // costs 0.5, so I+ ends at 0.6 - 0.5 = 0.1.
    ASSERT_EQ (wholeTone.size(), 12u);
    for (const auto& s : wholeTone)
        EXPECT_DOUBLE_EQ (s.score, s.numeral == "I+" ? 0.1 : 0.6) << s.numeral;

    // Dorian has its own table.
    const auto dorian = suggest ({ chordOf ("D", "min", "diatonic", "i") }, { "D", "dorian" }, "diatonic");
    // These differ from one another, which a scale scored from the base alone could not produce:
    // 0.85, 0.82 and 0.6 after the tonic.
    EXPECT_DOUBLE_EQ (scoreOf (dorian, "IV"), 0.85);
    EXPECT_DOUBLE_EQ (scoreOf (dorian, "ii"), 0.82);
    EXPECT_DOUBLE_EQ (scoreOf (dorian, "v"), 0.6);
}

// The played numeral is iiø7, while the table row is named ii°. The lookup has to drop the seventh
// and treat the half-diminished sign as the diminished one; otherwise no row is found and these
// weights do not apply.
TEST (SuggestionDriver, AHalfDiminishedSupertonicReadsTheDiminishedRow)
{
    // Row ii° of the minor table; "vii°7" is found as "vii°", "i7" as "i".
    const auto list = suggest ({ chordOf ("B", "m7b5", "diatonic", "iiø7") }, aMinor, "diatonic");
    EXPECT_DOUBLE_EQ (scoreOf (list, "V7"), 0.9);
    EXPECT_DOUBLE_EQ (scoreOf (list, "V"), 0.85);
    EXPECT_DOUBLE_EQ (scoreOf (list, "vii°7"), 0.75);
    EXPECT_DOUBLE_EQ (scoreOf (list, "i7"), 0.7);
    EXPECT_DOUBLE_EQ (scoreOf (list, "♭III"), 0.4);
}

// In C major the tab itself gives V7/V 0.85 and V7/vi 0.8. With nothing played, the driver has to
// bring such rows down to 0.75 or less, in every scale and not only in major.
TEST (SuggestionDriver, WithoutAProgressionNoSecondaryDominantScoresAboveThreeQuarters)
{
    for (const auto& key : everyCatalogueKey())
        for (const auto& s : suggest ({}, key, "secondary"))
            EXPECT_LE (s.score, 0.75) << s.numeral << " in " << key.tonic << " " << key.mode;
}

TEST (SuggestionDriver, AfterTheTritoneSubstituteOfTheDominantTheTonicIsStrong)
{
    const auto list = suggest ({ chordOf ("Db", "7", "tritone_sub", "SubV7") }, cMajor, "diatonic");
    EXPECT_GE (scoreOf (list, "I"), 0.95);
    EXPECT_EQ (list.front().numeral, "I");

    // As the substitute of E7 it resolves like E7: to vi.
    const auto ofVi = suggest ({ chordOf ("Bb", "7", "tritone_sub", "SubV7/vi") }, cMajor, "diatonic");
    // B♭ lies six semitones from E, so B♭7 stands in for E7, the dominant of A minor. The
    // numeral's target, vi, gets 0.98 in place of the tonic.
    EXPECT_DOUBLE_EQ (scoreOf (ofVi, "vi"), 0.98);
}

TEST (SuggestionDriver, AfterFlatSixInMinorThePredominantsAndTheTonicRise)
{
    const auto list = suggest ({ chordOf ("F", "maj", "diatonic", "♭VI") }, aMinor, "diatonic");
    // These are lower bounds because only the rise matters here, not the exact weight. The type
    // keeps the search to the scale's own chords, so a row of another type with the same numeral
    // cannot satisfy it.
    for (const char* numeral : { "iv", "iv7", "iv6", "iiø7" })
        EXPECT_GE (scoreOf (list, numeral, "diatonic"), 0.8) << numeral;
    EXPECT_GE (scoreOf (list, "i", "diatonic"), 0.65);
    EXPECT_GE (scoreOf (list, "i7", "diatonic"), 0.65);

    // Only in "minor": harmonic minor keeps its base 0.6 for the tonic.
    const auto harmonic = suggest ({ chordOf ("F", "maj", "diatonic", "♭VI") }, { "A", "harmonic_minor" }, "diatonic");
    // The same two chords in harmonic minor give the plain 0.6, which is below the 0.65 asked for
    // above. A rule widened to all minor scales would fail here.
    EXPECT_DOUBLE_EQ (scoreOf (harmonic, "i"), 0.6);
}

TEST (SuggestionDriver, TheLeadingToneChordIsSpelledOnTheLetterBelowTheTonic)
{
    // The seventh degree of F♯ major sounds like F, but the letter F belongs to the tonic, so the
    // chord has to stand on E♯. C♯ major needs B♯ for the same reason, and the flat keys show that
    // no sharp is forced where the plain letter fits.
    struct Case { KeyInfo key; const char* root; };
    for (const auto& c : { Case { { "F#", "major" }, "E#" }, Case { { "C#", "major" }, "B#" }, Case { cMajor, "B" },
                           Case { { "Db", "major" }, "C" }, Case { { "Gb", "major" }, "F" } })
    {
        const auto list = suggest ({}, c.key, "diatonic");
        const auto* leadingTone = find (list, "vii°");
        // The checks below read through the pointer, so a missing row must stop the test. The
        // message names the key because one loop covers five.
        ASSERT_NE (leadingTone, nullptr) << c.key.tonic;
        EXPECT_EQ (leadingTone->root, c.root) << c.key.tonic;
        // Root and symbol are stored separately, so a respelled root needs its display rebuilt as
        // well.
        EXPECT_EQ (leadingTone->display, MusicTheory::buildChordSymbol (c.root, "dim", {})) << c.key.tonic;
    }

    // In D minor the catalogue names the leading-tone seventh "Db"; it is shown on C#.
    const auto dMinor = suggest ({}, { "D", "minor" }, "diatonic");
    const auto* seventh = find (dMinor, "vii°7");
    ASSERT_NE (seventh, nullptr);
    // D♭ and C♯ are the same pitch; only the letter changes, to the one below D.
    EXPECT_EQ (seventh->root, "C#");
}

TEST (SuggestionDriver, ASecondaryDominantWrittenAnotherWayIsFollowedAsItsDominant)
{
    // C#°7 leading to ii is restated as A7 (V7/ii): the chain goes on to D7 and the
    // related ii of A7 is offered; the chord itself is capped as a repeat.
    const auto list = suggest ({ chordOf ("C#", "dim7", "secondary_dominant", "vii°7/ii") }, cMajor, "secondary");
    // A7 is the dominant of D, so the next link of the chain is D7, V7/V in C major. It has to
    // come first, at 0.92.
    ASSERT_FALSE (list.empty());
    EXPECT_EQ (list.front().numeral, "V7/V");
    EXPECT_DOUBLE_EQ (list.front().score, 0.92);

    const auto* related = find (list, "iiø7/ii", "related_ii7");
    ASSERT_NE (related, nullptr);
    // The ii belongs to A7 and not to the C♯ that was played: the fifth above A is E. The target
    // ii is a minor chord, so the quality is half-diminished.
    EXPECT_EQ (related->root, "E");
    EXPECT_EQ (related->quality, "m7b5");
    EXPECT_TRUE (related->insertBefore);
    // The cap applies to the chord as it was played, vii°7/ii, even though the driver follows it
    // as V7/ii.
    EXPECT_LE (scoreOf (list, "vii°7/ii"), 0.45);

    // Without the secondary tab no related ii is added.
    EXPECT_EQ (find (suggest ({ chordOf ("E", "7", "secondary_dominant", "V7/vi") }, cMajor, "diatonic"), "iiø7/vi",
                     "related_ii7"), nullptr);
}

TEST (SuggestionDriver, ADominantSeventhUnderAPolychordIsFollowedAsTheDominant)
{
    // In a polychord the root and quality describe the lower chord, and the upper fields hold the
    // triad above it. In the numeral the lower chord comes after the bar, so this is A♭ minor over
    // G7.
    auto g7 = chordOf ("G", "7", "polychord", "♭ii|V7");
    g7.upperRoot = "Ab";
    g7.upperQuality = "min";
    const auto afterG7 = suggest ({ g7 }, cMajor, "diatonic");
    EXPECT_DOUBLE_EQ (scoreOf (afterG7, "vii°"), 0.85);
    EXPECT_DOUBLE_EQ (scoreOf (afterG7, "I"), 0.98);

    auto e7 = chordOf ("E", "7", "polychord", "vi|V7");
    e7.upperRoot = "C#";
    e7.upperQuality = "min";
    EXPECT_DOUBLE_EQ (scoreOf (suggest ({ e7 }, cMajor, "diatonic"), "vi"), 0.98);
}

TEST (SuggestionDriver, EachSecondaryDominantStandsBeforeItsLeadingToneSeventh)
{
    // After E7 of vi, A7 (V7/ii) scores 0.92 and C#°7 (vii°7/ii) 0.4, with stronger
    // entries between them by score.
    const auto list = suggest ({ chordOf ("E", "7", "secondary_dominant", "V7/vi") }, cMajor, "secondary");
    // Three rows are read below; the exact size is checked at the end of the test.
    ASSERT_GE (list.size(), 2u);
    EXPECT_EQ (list[0].numeral, "V7/ii");
    EXPECT_EQ (list[1].numeral, utf8 ("vii°7/ii"));
    // The third row outscores the second, which shows that the order is not by score alone: C♯°7
    // was moved up behind A7 after the sorting.
    EXPECT_GT (list[2].score, list[1].score);

    // Every suggestion is listed once.
    EXPECT_EQ (list.size(), MusicTheory::getSecondarySuggestions (cMajor).size() + 1);
}

TEST (SuggestionDriver, ACustomScaleScoresEverySuggestionAlike)
{
    // The mask has one digit per semitone above the tonic, here C D E F G A. Without B there is no
    // triad on E or G, which leaves C, Dm, F and Am, the four rows expected below.
    const KeyInfo custom { "C", "custom:101011010100" };
    // The second progression ends on IV, which is itself one of the four chords. It keeps 0.6 as
    // well, so custom scales have neither transition weights nor a deduction for repeats.
    for (const auto& chords : { std::vector<Chord> {}, std::vector<Chord> { chordOf ("F", "maj", "diatonic", "IV") } })
    {
        const auto list = suggest (chords, custom, "diatonic");
        ASSERT_EQ (list.size(), 4u);
        EXPECT_EQ (list[0].numeral, "I");
        EXPECT_EQ (list[3].numeral, "vi");
        for (const auto& s : list)
            EXPECT_DOUBLE_EQ (s.score, 0.6);
    }

    // A tab that is closed to the scale returns an empty list. It does not fall back to the
    // diatonic rows, as an unknown tab id does.
    for (const char* tab : { "secondary", "modal", "chromatic", "tritone", "deceptive", "polychord" })
        EXPECT_TRUE (suggest ({ chordOf ("G", "7") }, custom, tab).empty()) << tab;
}

TEST (SuggestionDriver, ATabTheScaleDoesNotOfferIsEmptyAndAnUnknownTabIsDiatonic)
{
    // Each closed tab is an id the driver knows, which is why the answer is empty. The check in A
    // minor shows that the polychord tab does give rows where the scale offers it.
    const std::vector<Chord> afterI { chordOf ("C", "min", "diatonic", "i") };
    EXPECT_TRUE (suggest (afterI, { "C", "melodic_minor" }, "polychord").empty());
    EXPECT_FALSE (suggest ({ chordOf ("A", "min", "diatonic", "i") }, aMinor, "polychord").empty());
    EXPECT_TRUE (suggest ({}, { "C", "ionian" }, "diatonic").empty());
    EXPECT_TRUE (suggest (afterI, { "D", "dorian" }, "tritone").empty());

    const std::vector<Chord> iiV { chordOf ("D", "min7", "diatonic", "ii7"), chordOf ("G", "7", "diatonic", "V7") };
    // Ids are compared exactly, so "Diatonic" with a capital counts as unknown. The lists are
    // compared as text because their suggestion ids differ from call to call.
    for (const char* unknown : { "strength", "Diatonic", "" })
        EXPECT_EQ (describe (suggest (iiV, cMajor, unknown)), describe (suggest (iiV, cMajor, "diatonic"))) << unknown;
}

TEST (SuggestionDriver, EveryKeyAndTabGivesASortedListOfItsOwnCategories)
{
    // The progressions cover no chord at all, a plain tonic and dominant, a secondary dominant and
    // a tritone substitute. The last one ends in a default-constructed Chord, so the driver must
    // cope with a final chord that has no content.
    const std::vector<std::vector<Chord>> progressions {
        {},
        { chordOf ("C", "maj", "diatonic", "I"), chordOf ("G", "7", "diatonic", "V7") },
        { chordOf ("A", "7", "secondary_dominant", "V7/ii") },
        { chordOf ("Db", "7", "tritone_sub", "SubV7") },
        { chordOf ("E", "min"), Chord() },
    };

    for (const auto& key : everyCatalogueKey())
    {
        const auto& scale = MusicTheory::getScaleInfo (key.mode);
        for (const auto& tab : MusicTheory::getSuggestionTabs())
        {
            for (const auto& chords : progressions)
            {
                const auto list = suggest (chords, key, tab.id);
                const auto where = key.tonic + " " + key.mode + ", " + tab.id;

                // The scale's own table decides whether a tab is open. A closed one must give
                // nothing for any progression, and the remaining checks do not apply to it.
                if (! scale.scaleAllowsTab (tab.id))
                {
                    EXPECT_TRUE (list.empty()) << where;
                    continue;
                }

                for (size_t i = 0; i < list.size(); ++i)
                {
                    EXPECT_GE (list[i].score, 0.0) << where;
                    EXPECT_LE (list[i].score, 1.0) << where;
                    // On these tabs each row's category must lead back to the tab it was found on
                    // and be enabled for the scale. Diatonic and modal are exempt: the six-four
                    // chord on the diatonic tab, for one, has the category "dominant".
                    if (tab.id != "diatonic" && tab.id != "modal")
                    {
                        EXPECT_EQ (MusicTheory::getTabForCategory (list[i].category), tab.id) << where << " " << list[i].category;
                        EXPECT_TRUE (scale.isCategoryEnabled (list[i].category)) << where << " " << list[i].category;
                    }
                    // Sorted, except a leading-tone seventh pulled up behind its dominant.
                    if (i > 0 && list[i].score > list[i - 1].score)
                    {
                        // Either neighbour may be the moved chord. A leading-tone seventh at 0.4
                        // is followed by a stronger row, or it outscores the dominant it was
                        // placed behind.
                        EXPECT_TRUE (list[i].numeral.startsWith (utf8 ("vii°7/")) || list[i - 1].numeral.startsWith (utf8 ("vii°7/")))
                            << where << " " << list[i].numeral;
                    }
                }
            }
        }
    }
}

TEST (SuggestionDriver, TwoThreadsAskingForDifferentKeysGetTheSameAnswersAsOne)
{
    // Custom masks no other test uses, so their cache entries are built while both threads run.
    const std::vector<std::pair<std::vector<Chord>, KeyInfo>> jobsA {
        { { chordOf ("D", "min7", "diatonic", "ii7"), chordOf ("G", "7", "diatonic", "V7") }, cMajor },
        { { chordOf ("C", "maj", "diatonic", "I") }, { "C", "custom:110110110110" } },
        { { chordOf ("E", "7", "secondary_dominant", "V7/vi") }, { "Eb", "harmonic_minor" } },
    };
    // The two job lists share no key, so each thread keeps asking for something other than what
    // its neighbour is asking for.
    const std::vector<std::pair<std::vector<Chord>, KeyInfo>> jobsB {
        { { chordOf ("A", "min", "diatonic", "i"), chordOf ("F", "maj", "diatonic", "♭VI") }, aMinor },
        { { chordOf ("D", "7", "secondary_dominant", "V7/V") }, { "F#", "custom:101101011010" } },
        { { chordOf ("G", "7", "diatonic", "IV7") }, { "D", "dorian" } },
    };

    constexpr int rounds = 500;

    // Each thread writes to its own answers vector, so the only state they share is inside the
    // library. No test macro is used here; a failure is recorded as an extra entry and reported
    // after the join.
    const auto run = [&] (const std::vector<std::pair<std::vector<Chord>, KeyInfo>>& jobs, std::vector<juce::String>& answers)
    {
        for (int round = 0; round < rounds; ++round)
        {
            // The jobs repeat in turn. With three jobs, round 4 takes 4 % 3 = job 1 and is
            // compared with the answer stored in round 1.
            const auto& job = jobs[(size_t) round % jobs.size()];
            juce::String answer;
            for (const auto& tab : MusicTheory::getSuggestionTabs())
                answer << describe (MusicTheory::getSuggestions (job.first, job.second, tab.id));

            // The first pass stores one answer per job, so answers[k] belongs to jobs[k]. Later
            // rounds only append when a result differs, which makes the vector longer than the job
            // list.
            if (answers.size() < jobs.size())
                answers.push_back (answer);
            else if (answer != answers[(size_t) round % jobs.size()])
                answers.push_back ("changed in round " + juce::String (round));
        }
    };

    std::vector<juce::String> answersA, answersB;
    std::thread first ([&] { run (jobsA, answersA); });
    std::thread second ([&] { run (jobsB, answersB); });
    // Both threads must be finished before their vectors are read, and the lambdas refer to locals
    // of this test, so neither may outlive it.
    first.join();
    second.join();

    const auto check = [] (const std::vector<std::pair<std::vector<Chord>, KeyInfo>>& jobs, const std::vector<juce::String>& answers)
    {
        // A larger size means that some round gave a different answer, and back() then names the
        // latest such round. The ASSERT also guards the indexing below.
        ASSERT_EQ (answers.size(), jobs.size()) << answers.back();
        for (size_t j = 0; j < jobs.size(); ++j)
        {
            juce::String alone;
            for (const auto& tab : MusicTheory::getSuggestionTabs())
                alone << describe (MusicTheory::getSuggestions (jobs[j].first, jobs[j].second, tab.id));
            // Agreement between rounds would not reveal an answer that was wrong from the start.
            // The job is therefore asked again with no other thread running, and the text must be
            // the same.
            EXPECT_EQ (answers[j], alone) << jobs[j].second.mode;
        }
    };

    check (jobsA, answersA);
    check (jobsB, answersB);
}

} // namespace ostinel
