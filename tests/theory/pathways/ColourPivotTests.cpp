#include "PathwayTestSupport.h"

#include <core/theory/pathways/ColourPivots.h>
#include <core/theory/DiatonicTables.h>
#include <core/theory/pathways/OfferedChords.h>
#include <core/theory/RomanNumerals.h>
#include <core/theory/TheorySymbols.h>

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace ostinel
{
namespace
{
    using pathwaytest::utf8;

    const char* const tonics[] = { "C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };

    // How strongly the engine offers the new tonic or its dominant after the source
    // tonic and the chord, worked out from the engine's own lists.
    double leadOnScore (const KeyInfo& from, const KeyInfo& to, const ChordSuggestion& chord)
    {
        Chord sourceTonic (from.tonic, MusicTheory::getScaleInfo (from.mode).degrees.front().triadQuality);
        sourceTonic.numeral = MusicTheory::getRomanNumeral (sourceTonic, from).numeral;
        const std::vector<Chord> progression { sourceTonic, MusicTheory::chordFromSuggestion (chord) };

        const int tonic = MusicTheory::noteNameToPitchClass (to.tonic);
        const auto tonicFamily = triadFamily (MusicTheory::getScaleInfo (to.mode).degrees.front().triadQuality);
        auto leadsOn = [&] (int root, const juce::String& quality) {
            return (root == tonic && triadFamily (quality) == tonicFamily)
                || (root == (tonic + 7) % 12 && triadFamily (quality) == "maj");
        };

        double best = 0.0;
        for (const auto& tabId : MusicTheory::getScaleInfo (to.mode).tabs)
        {
            if (tabId == "polychord")
                continue;
            for (const auto& s : MusicTheory::getSuggestions (progression, to, tabId))
            {
                if (s.upperRoot.isNotEmpty() || s.bass.isNotEmpty() || s.inversion != 0 || s.insertBefore || s.root.isEmpty())
                    continue;
                const int root = MusicTheory::noteNameToPitchClass (s.root);
                bool counts = leadsOn (root, s.quality);
                for (const auto& variant : s.variants)
                    counts = counts || leadsOn (root, variant.quality);
                if (counts)
                    best = std::max (best, s.score);
            }
        }
        return best;
    }
}

TEST (ColourPivots, KeysOnTheSameTonicAndCustomScalesHaveNoColourChords)
{
    EXPECT_TRUE (buildColourPivotGroups (KeyInfo ("C", "major"), KeyInfo ("C", "minor")).empty());
    EXPECT_TRUE (buildColourPivotGroups (KeyInfo ("C", "major"), KeyInfo ("B#", "dorian")).empty());

    const auto before = getColourPivotCacheSize();
    EXPECT_TRUE (getCachedColourPivotGroups (KeyInfo ("C", "custom:101011010101"), KeyInfo ("G", "major")).empty());
    EXPECT_TRUE (getCachedColourPivotGroups (KeyInfo ("G", "major"), KeyInfo ("C", "custom:101011010101")).empty());
    EXPECT_EQ (getColourPivotCacheSize(), before); // custom scales never reach the cache
}

TEST (ColourPivots, AChordOfTheOldKeyHeardAsTheNewKeysGermanSixthIsListedAsOne)
{
    // D♭ major to C major: A♭7, V7 of D♭, is the German sixth of C.
    const auto groups = buildColourPivotGroups (KeyInfo ("Db", "major"), KeyInfo ("C", "major"));
    const SuggestionGroup* german = nullptr;
    for (const auto& group : groups)
        if (group.title == "Ger+6")
            german = &group;

    ASSERT_NE (german, nullptr);
    ASSERT_EQ (german->chords.size(), 1u);
    const auto& chord = german->chords.front();
    EXPECT_EQ (chord.root, "Ab");
    EXPECT_EQ (chord.quality, "ger6");
    EXPECT_EQ (chord.display, MusicTheory::buildChordSymbol ("Ab", "ger6", {}));
    EXPECT_EQ (chord.numeral, utf8 ("V7 → Ger⁺⁶"));
}

TEST (ColourPivots, EveryColourChordLeadsStronglyIntoTheNewKeyAndIsListedOnce)
{
    const std::vector<juce::String> titleOrder { "Modal", "Neapolitan", "Ger+6", "Chromatic Mediant",
                                                 "Ascending Dim", "Descending Dim" };
    int chordsSeen = 0;

    for (const auto& from : { KeyInfo ("C", "major"), KeyInfo ("A", "minor"), KeyInfo ("F", "major") })
        for (const char* mode : { "major", "minor" })
            for (const char* tonic : tonics)
            {
                const KeyInfo to (tonic, mode);
                const auto groups = buildColourPivotGroups (from, to);
                SCOPED_TRACE (from.getDisplayName() + " to " + to.getDisplayName());

                size_t lastTitle = 0;
                std::set<std::pair<int, int>> keys;
                for (const auto& group : groups)
                {
                    const auto title = std::find (titleOrder.begin(), titleOrder.end(), group.title);
                    ASSERT_NE (title, titleOrder.end());
                    const auto titleIndex = (size_t) std::distance (titleOrder.begin(), title) + 1;
                    EXPECT_GT (titleIndex, lastTitle) << group.title;
                    lastTitle = titleIndex;
                    EXPECT_FALSE (group.chords.empty());

                    for (const auto& chord : group.chords)
                    {
                        ++chordsSeen;
                        EXPECT_GT (leadOnScore (from, to, chord), 0.75) << chord.display;

                        const int root = MusicTheory::noteNameToPitchClass (chord.root);
                        EXPECT_TRUE (keys.insert ({ root, chordPitchClassMask (root, chord.quality) }).second)
                            << chord.display << " is listed twice";

                        // Spelled for the old key, named first in the old key, then in the new one.
                        EXPECT_EQ (chord.root, MusicTheory::noteNameForSign (root, from.getSignatureDirection()));
                        EXPECT_TRUE (chord.numeral.contains (TheorySymbols::arrow)) << chord.numeral;
                    }
                }
            }

    EXPECT_GT (chordsSeen, 20); // the check above looked at real chords
}

TEST (ColourPivots, AChordIsKeptInTheGroupOfItsStrongestLeadOnUnlessItLeadsOnOnlyThreeQuartersOrOnlyThroughLocrian)
{
    // group empty: the chord is in no colour group.
    struct Case { const char* toTonic; const char* toMode; const char* chord; const char* group; const char* numeral; };
    const Case cases[] = {
        { "Db", "major", "G",  "",                  "" },            // only through Locrian, although it leads on with 0.95
        { "Db", "major", "Em", "",                  "" },            // only through Locrian, and only 0.75
        { "Db", "major", "F",  "Chromatic Mediant", "IV → III" },
        { "D",  "major", "Am", "",                  "" },            // leads on with exactly 0.75
        { "D",  "major", "F",  "Chromatic Mediant", "IV → ♭III" },   // 0.9 as a mediant beats 0.75 as Dorian
        { "E",  "major", "F",  "Neapolitan",        "IV → N" },      // 0.95 as the Neapolitan beats 0.75 as Phrygian
        { "E",  "major", "C",  "Modal",             "I → ♭VI" },     // 0.9 both ways: the modal one was filed first
        { "Db", "minor", "Em", "Chromatic Mediant", "iii → ♭iii" },  // weak as Locrian, strong as a mediant
    };

    const KeyInfo from ("C", "major");
    for (const auto& c : cases)
    {
        const KeyInfo to (c.toTonic, c.toMode);
        SCOPED_TRACE (juce::String ("C major to ") + to.getDisplayName() + ": " + c.chord);

        std::vector<std::pair<juce::String, juce::String>> found; // group title, numeral
        for (const auto& group : buildColourPivotGroups (from, to))
            for (const auto& chord : group.chords)
                if (chord.display == c.chord)
                    found.emplace_back (group.title, chord.numeral);

        if (juce::String (c.group).isEmpty())
        {
            EXPECT_TRUE (found.empty()) << found.front().first;
            continue;
        }
        ASSERT_EQ (found.size(), 1u);
        EXPECT_EQ (found.front().first, c.group);
        EXPECT_EQ (found.front().second, utf8 (c.numeral));
    }
}

TEST (ColourPivots, ACancelledBuildGivesNothingAndIsNotCached)
{
    const KeyInfo from ("C", "major"), to ("E", "major"); // a pair with reverse candidates
    const std::atomic<bool> cancelled { true };

    clearColourPivotCache();
    EXPECT_FALSE (buildColourPivotGroups (from, to, &cancelled).has_value());
    EXPECT_FALSE (getCachedColourPivotGroups (from, to, &cancelled).has_value());
    EXPECT_EQ (getColourPivotCacheSize(), 0u);

    const auto built = getCachedColourPivotGroups (from, to);
    EXPECT_FALSE (built.empty());
    EXPECT_EQ (getColourPivotCacheSize(), 1u);

    // Once cached, a set flag no longer matters: nothing is built.
    const auto cached = getCachedColourPivotGroups (from, to, &cancelled);
    ASSERT_TRUE (cached.has_value());
    ASSERT_EQ (cached->size(), built.size());
    for (size_t i = 0; i < built.size(); ++i)
    {
        EXPECT_EQ ((*cached)[i].title, built[i].title);
        ASSERT_EQ ((*cached)[i].chords.size(), built[i].chords.size());
        for (size_t j = 0; j < built[i].chords.size(); ++j)
            EXPECT_EQ ((*cached)[i].chords[j].display, built[i].chords[j].display);
    }
}

TEST (ColourPivots, TheCacheNeverHoldsMoreThanItsLimit)
{
    // Pairs on one tonic pitch class build instantly (they have no colour chords) but
    // are cached like any other pair: "C1", "C2" ... are distinct key texts.
    clearColourPivotCache();
    const KeyInfo from ("C", "major");
    for (size_t i = 0; i < colourPivotCacheLimit; ++i)
        getCachedColourPivotGroups (from, KeyInfo ("C" + juce::String ((int) i), "minor"));
    EXPECT_EQ (getColourPivotCacheSize(), colourPivotCacheLimit);

    // A pair already there is served without emptying anything.
    getCachedColourPivotGroups (from, KeyInfo ("C7", "minor"));
    EXPECT_EQ (getColourPivotCacheSize(), colourPivotCacheLimit);

    // The 2049th pair empties the cache and is its only entry.
    getCachedColourPivotGroups (from, KeyInfo ("G", "major"));
    EXPECT_EQ (getColourPivotCacheSize(), 1u);

    // Spelling counts: F♯ and G♭ are two entries.
    getCachedColourPivotGroups (from, KeyInfo ("F#", "major"));
    getCachedColourPivotGroups (from, KeyInfo ("Gb", "major"));
    EXPECT_EQ (getColourPivotCacheSize(), 3u);
}

} // namespace ostinel
