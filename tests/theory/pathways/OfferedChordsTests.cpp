/*
 * Checks the index of chords the suggestion engine offers after a progression. An index is made
 * for one progression; asking it for a key and a list of chosen chords runs the engine, files each
 * plain offer under its root and pitch content, and remembers the result under a text key. The
 * first tests cover the parts of those keys and the respelling of roots. The others compare the
 * index with the engine itself, then check its memory: reuse, limiting, forgetting and cancelling.
 */
#include "PathwayTestSupport.h"

#include <core/theory/pathways/OfferedChords.h>
#include <core/theory/suggestions/SuggestionDriver.h>

#include <gtest/gtest.h>

#include <atomic>

namespace ostinel
{
namespace
{
    using pathwaytest::utf8;
    using testing::chordOf;
}

TEST (OfferedChords, PitchClassMasksHoldTheChordTonesAsBits)
{
    // Bit 0 is C and bit 11 is B, so D minor is 4 + 32 + 512 = 548 for D, F and A. The mask holds
    // no root, which is why offers are filed under the root and the mask together.
    struct Case { int root; const char* quality; int mask; };
    const Case cases[] = {
        { 0,  "maj",     145 },  // C E G
        { 2,  "min",     548 },  // D F A
        { 2,  "maj",     580 },  // D F# A
        { 7,  "maj",     2180 }, // G B D
        { 7,  "7",       2212 }, // G B D F
        { 11, "maj",     2120 }, // B D# F#
        { -1, "maj",     2120 }, // wraps to B
        { 13, "min",     274 },  // C# E G#
        { 11, "dim",     2084 }, // B D F
        { 0,  "nonsense", 145 }, // unknown qualities read as the major triad
        { 0,  "",        145 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chordPitchClassMask (c.root, c.quality), c.mask) << c.root << " " << c.quality;
}

TEST (OfferedChords, TriadFamilyNamesTheTriadAQualityIsBuiltOn)
{
    // The third and fifth decide, not the seventh, with one exception to remember: 7b5 counts as
    // maj for its major third, while m7b5 is dim. Suspended chords have no third and give an empty
    // text.
    struct Case { const char* quality; const char* family; };
    const Case cases[] = {
        { "maj", "maj" },  { "7", "maj" },      { "maj7", "maj" },    { "7b5", "maj" }, { "6", "maj" },
        { "min", "min" },  { "min7", "min" },   { "min6", "min" },    { "minmaj7", "min" },
        { "dim", "dim" },  { "m7b5", "dim" },   { "dim7", "dim" },
        { "aug", "aug" },  { "augmaj7", "aug" }, { "aug7", "aug" },
        { "sus4", "" },    { "sus2", "" },
        { "nonsense", "maj" }, // falls back to the major triad
    };

    for (const auto& c : cases)
        EXPECT_EQ (triadFamily (c.quality), juce::String (c.family)) << c.quality;
}

TEST (OfferedChords, TheMemoKeyNamesTheKeyAndEveryChosenChord)
{
    const KeyInfo cMajor ("C", "major");
    EXPECT_EQ (offeredChordKeyText ({}, cMajor), "C|major");
    // The text puts the numeral before the type, the reverse of chordOf's arguments. An empty type
    // still leaves its colon, as in "C:maj:I:", so the fields keep their places.
    EXPECT_EQ (offeredChordKeyText ({ chordOf ("G", "maj", "diatonic", "V") }, cMajor), "C|major|G:maj:V:diatonic");
    EXPECT_EQ (offeredChordKeyText ({ chordOf ("G", "7", "diatonic", "V7"), chordOf ("C", "maj", "", "I") },
                                    KeyInfo ("F#", "dorian")),
               "F#|dorian|G:7:V7:diatonic|C:maj:I:");
}

TEST (OfferedChords, RootsAreRespelledByTheNewKeySideOfThePivotNumeral)
{
    // The numeral picks the letter and the pitch stays. In E major iii stands on G, so Ab becomes
    // G#; in B major ♯iv° stands on E, so F becomes E#. D# under ii in C major is already on D and
    // is left alone.
    struct Case { const char* root; const char* numeral; const char* tonic; const char* mode; const char* respelled; };
    const Case cases[] = {
        // On the letter the new-key side names in the key the chord is played in.
        { "G#", "IV → ♭VI",  "C",  "major", "Ab" },
        { "G#", "♭VI → IV",  "Eb", "major", "Ab" },
        { "A#", "♭VI → IV",  "F",  "major", "Bb" },
        { "Ab", "iii",       "E",  "major", "G#" },
        { "C#", "N",         "C",  "major", "Db" }, // the Neapolitan stands on the second degree
        { "G#", "V7 → Ger⁺⁶", "C", "major", "Ab" }, // an augmented sixth on the sixth
        { "F",  "♯iv°",      "B",  "major", "E#" },
        { "D#", "V → ii",    "C",  "major", "D#" },
        { "A#", "ii → V → ♭VII", "C", "major", "Bb" }, // only the text after the last arrow counts
        { "Cb", "♭VI (Phrygian) → V", "E", "major", "B" },
        // A numeral that names no degree leaves it to the key's flats or sharps, or alone.
        { "G#", "",          "F",  "major", "Ab" },
        { "Ab", "",          "E",  "major", "G#" },
        { "G#", "",          "C",  "major", "G#" },
    };

    for (const auto& c : cases)
    {
        ChordSuggestion suggestion;
        suggestion.root = c.root;
        suggestion.quality = "maj";
        suggestion.display = c.root;
        suggestion.numeral = utf8 (c.numeral);

        respellRootForKey (suggestion, KeyInfo (c.tonic, c.mode));
        EXPECT_EQ (suggestion.root, juce::String (c.respelled)) << c.numeral << " in " << c.tonic << " " << c.mode;
        // The display has to be rebuilt together with the root, or the chord would still show its
        // old spelling.
        EXPECT_EQ (suggestion.display, MusicTheory::buildChordSymbol (c.respelled, "maj", {}));
    }

    // A rest has no root to respell, and its numeral must not give it one.
    ChordSuggestion rest;
    rest.numeral = utf8 ("♭VI");
    respellRootForKey (rest, KeyInfo ("F", "major"));
    EXPECT_TRUE (rest.root.isEmpty());

    // A secondary chord keeps the root its target spelled: E♯°7 leads to F♯m in D major.
    ChordSuggestion secondary;
    secondary.root = "E#";
    secondary.quality = "dim7";
    secondary.display = "E#" + utf8 ("°7");
    secondary.numeral = utf8 ("vii°7/iii");
    secondary.type = "secondary_dominant";
    // Neither the root nor the display may change here, even though the numeral names a degree of
    // D major.
    respellRootForKey (secondary, KeyInfo ("D", "major"));
    EXPECT_EQ (secondary.root, "E#");
    EXPECT_EQ (secondary.display, "E#" + utf8 ("°7"));
}

TEST (OfferedChords, EveryPlainOfferOfTheEngineIsFoundUnderItsPitchContentWithTheBestScore)
{
    const std::vector<Chord> progression { Chord ("C", "maj"), Chord ("F", "maj") };
    const KeyInfo cMajor ("C", "major");

    // The index cannot be const, because asking it stores the answer in its memo. The reference
    // returned next leads into that memo.
    auto index = initOfferedChordIndex (progression);
    const auto& offered = getOfferedChords (index, {}, cMajor);
    ASSERT_FALSE (offered.empty());

    // This direction shows that the index holds nothing the engine does not offer, and that score
    // and tab are those of the engine's best match.
    for (const auto& [key, entry] : offered)
    {
        // The second half of the key is the twelve-bit mask plus one flag bit above it. The mask
        // 0xfff takes the flag off before the pitches are compared.
        const bool sixFour = (key.second & cadentialSixFourBit) != 0;
        const auto engine = pathwaytest::askEngine (progression, cMajor, key.first, key.second & 0xfff, sixFour);

        SCOPED_TRACE (entry.chord.display + " from " + entry.tabId);
        ASSERT_TRUE (engine.found);
        EXPECT_DOUBLE_EQ (entry.chord.score, engine.score);
        EXPECT_EQ (entry.tabId, engine.tabId);
        // Each variant is filed as an offer of its own, so an entry that still carried variants
        // would list them twice.
        EXPECT_TRUE (entry.chord.variants.empty());
        EXPECT_EQ (MusicTheory::noteNameToPitchClass (entry.chord.root), key.first);
        EXPECT_EQ (pathwaytest::pitchContent (entry.chord.root, entry.chord.quality), key.second & 0xfff);
    }

    // And the other way round: nothing plain that the engine offers is missing.
    for (const auto& tabId : MusicTheory::getScaleInfo ("major").tabs)
    {
        // Polychords are not plain offers and are left out of the index, so their tab would only
        // give chords to skip.
        if (tabId == "polychord")
            continue;
        for (const auto& s : MusicTheory::getSuggestions (progression, cMajor, tabId))
        {
            // Only root-position chords that follow the progression are expected under a bare
            // mask. A cadential six-four has an inversion and is filed with the flag bit, so it is
            // passed over here.
            if (s.upperRoot.isNotEmpty() || s.bass.isNotEmpty() || s.insertBefore || s.inversion != 0)
                continue;
            const int root = MusicTheory::noteNameToPitchClass (s.root);
            EXPECT_EQ (offered.count ({ root, pathwaytest::pitchContent (s.root, s.quality) }), 1u) << s.display;
            // A variant has a quality of its own but takes its root from the suggestion it belongs
            // to.
            for (const auto& variant : s.variants)
                EXPECT_EQ (offered.count ({ root, pathwaytest::pitchContent (s.root, variant.quality) }), 1u)
                    << s.display << " as " << variant.display;
        }
    }
}

TEST (OfferedChords, ACadentialSixFourNeverStandsInForTheRootPositionChord)
{
    // After C in C major the engine offers the tonic six-four before the dominant.
    const std::vector<Chord> progression { Chord ("C", "maj") };
    auto index = initOfferedChordIndex (progression);
    const auto& offered = getOfferedChords (index, {}, KeyInfo ("C", "major"));

    // Both chords have root 0 and mask 145 (C, E and G), so only the flag bit keeps them from
    // sharing one entry. Inversion 2 puts the fifth in the bass.
    const auto sixFour = offered.find ({ 0, 145 + cadentialSixFourBit });
    ASSERT_NE (sixFour, offered.end());
    EXPECT_EQ (sixFour->second.chord.inversion, 2);
    EXPECT_TRUE (sixFour->second.chord.numeral.contains ("(6-4)"));

    const auto rootPosition = offered.find ({ 0, 145 });
    ASSERT_NE (rootPosition, offered.end());
    EXPECT_EQ (rootPosition->second.chord.inversion, 0);
}

TEST (OfferedChords, AVariantIsOfferedUnderItsOwnPitchContentWithItsSuggestionsScore)
{
    const std::vector<Chord> progression { Chord ("C", "maj") };
    const KeyInfo cMajor ("C", "major");
    auto index = initOfferedChordIndex (progression);
    const auto& offered = getOfferedChords (index, {}, cMajor);

    // The modal tab offers A♭maj7 with the triad A♭ as a variant; no tab offers the
    // bare triad on its own.
    const auto triad = offered.find ({ 8, chordPitchClassMask (8, "maj") });
    ASSERT_NE (triad, offered.end());
    EXPECT_EQ (triad->second.chord.quality, "maj");
    EXPECT_EQ (triad->second.tabId, "modal");

    const auto seventh = offered.find ({ 8, chordPitchClassMask (8, "maj7") });
    ASSERT_NE (seventh, offered.end());
    EXPECT_EQ (seventh->second.chord.quality, "maj7");
    EXPECT_DOUBLE_EQ (triad->second.chord.score, seventh->second.chord.score);
}

TEST (OfferedChords, TheMemoRunsTheEngineOncePerKeyAndChosenChords)
{
    const std::vector<Chord> progression { Chord ("C", "maj") };
    auto index = initOfferedChordIndex (progression);
    const KeyInfo cMajor ("C", "major"), gMajor ("G", "major");
    const std::vector<Chord> chosen { chordOf ("D", "7", "secondary", "V7") };

    // Equal addresses show that the second call returned the stored entry and did not build a new
    // one.
    const auto* first = &getOfferedChords (index, chosen, gMajor);
    EXPECT_EQ (&getOfferedChords (index, chosen, gMajor), first);
    EXPECT_EQ (index.memo.size(), 1u);

    // Changing either the key or the chosen chords must lead to another entry, which brings the
    // memo from one to three.
    EXPECT_NE (&getOfferedChords (index, chosen, cMajor), first);
    EXPECT_NE (&getOfferedChords (index, {}, gMajor), first);
    EXPECT_EQ (index.memo.size(), 3u);
    EXPECT_EQ (index.memo.count ("G|major|D:7:V7:secondary"), 1u);

    // The chosen chords are played after the bound progression: the same offers as
    // for the progression C, D7 with nothing chosen.
    const auto& direct = getOfferedChords (index, chosen, gMajor);
    const std::vector<Chord> wholeProgression { Chord ("C", "maj"), chosen.front() };
    // The memo text names the key and the chosen chords but not the progression, so a different
    // progression needs an index of its own.
    auto wholeIndex = initOfferedChordIndex (wholeProgression);
    const auto& viaProgression = getOfferedChords (wholeIndex, {}, gMajor);
    // With equal sizes, finding each key of one map in the other is enough to show that both hold
    // the same offers.
    ASSERT_EQ (direct.size(), viaProgression.size());
    for (const auto& [key, entry] : direct)
    {
        ASSERT_EQ (viaProgression.count (key), 1u);
        EXPECT_DOUBLE_EQ (viaProgression.at (key).chord.score, entry.chord.score);
    }
}

TEST (OfferedChords, LimitingAKeysOffersKeepsJustTheAskedOnesAsTheyWere)
{
    const std::vector<Chord> progression { Chord ("C", "maj"), Chord ("F", "maj") };
    const KeyInfo cMajor ("C", "major"), gMajor ("G", "major");
    const std::vector<Chord> chosen { chordOf ("D", "7", "secondary", "V7") };

    auto whole = initOfferedChordIndex (progression);
    const auto& allInC = getOfferedChords (whole, {}, cMajor);
    // The reference to the C major offers is still read after this call adds a second entry, so
    // adding to the memo must not move what is already there.
    const auto& allInGAfterD7 = getOfferedChords (whole, chosen, gMajor);
    // With more than three offers the first and last differ, and keeping two of them is a real
    // cut.
    ASSERT_GT (allInC.size(), 3u);

    // Two offers the engine makes (the first and the last) and one it never makes.
    const OfferedChordKey first = allInC.begin()->first, last = allInC.rbegin()->first, never { 1, 1 };
    ASSERT_EQ (allInC.count (never), 0u);
    OfferedChordKeySet asked;
    for (const auto& key : { first, last, never })
        asked.add (key);

    auto limited = initOfferedChordIndex (progression);
    // The limit is set before the index is first asked for C major, so the offers are cut when
    // they are first stored.
    limitOffersTo (limited, cMajor, asked);
    const auto& inC = getOfferedChords (limited, {}, cMajor);
    ASSERT_EQ (inC.size(), 2u);
    for (const auto& key : { first, last })
    {
        ASSERT_EQ (inC.count (key), 1u);
        EXPECT_EQ (inC.at (key).chord.display, allInC.at (key).chord.display);
        EXPECT_EQ (inC.at (key).tabId, allInC.at (key).tabId);
        EXPECT_DOUBLE_EQ (inC.at (key).chord.score, allInC.at (key).chord.score);
    }

    // Another key keeps every offer.
    EXPECT_EQ (getOfferedChords (limited, chosen, gMajor).size(), allInGAfterD7.size());
}

TEST (OfferedChords, ForgettingChosenPrefixesKeepsTheOffersWithNothingChosen)
{
    const std::vector<Chord> progression { Chord ("C", "maj") };
    auto index = initOfferedChordIndex (progression);
    const KeyInfo cMajor ("C", "major"), gMajor ("G", "major");
    const std::vector<Chord> chosen { chordOf ("D", "7", "secondary", "V7") };

    // The returned references are not kept, since forgetting removes entries and would leave
    // references to them dangling.
    getOfferedChords (index, {}, cMajor);
    getOfferedChords (index, {}, gMajor);
    getOfferedChords (index, chosen, gMajor);
    getOfferedChords (index, { chosen.front(), chordOf ("G", "maj", "diatonic", "I") }, gMajor);
    ASSERT_EQ (index.memo.size(), 4u);

    // The two entries with chosen chords go, whether one chord long or two. Those that remain have
    // just tonic and mode in their text and can serve the next search over the same progression.
    forgetChosenPrefixes (index);
    ASSERT_EQ (index.memo.size(), 2u);
    EXPECT_EQ (index.memo.count ("C|major"), 1u);
    EXPECT_EQ (index.memo.count ("G|major"), 1u);
}

TEST (OfferedChords, ASetCancelFlagStopsBeforeTheEngineRunsAndRemembersNothing)
{
    const std::vector<Chord> progression { Chord ("C", "maj") };
    auto index = initOfferedChordIndex (progression);
    const std::atomic<bool> cancelled { true };

    // Passing a flag gives a pointer in place of a reference, so a cancelled call can answer null,
    // which is different from a key with no offers.
    EXPECT_EQ (getOfferedChords (index, {}, KeyInfo ("C", "major"), &cancelled), nullptr);
    EXPECT_TRUE (index.memo.empty());

    const std::atomic<bool> clear { false };
    // The same index is asked again, so this also shows that an earlier cancel leaves nothing
    // behind that would stop the engine from running now.
    EXPECT_NE (getOfferedChords (index, {}, KeyInfo ("C", "major"), &clear), nullptr);
    EXPECT_EQ (index.memo.size(), 1u);
}

} // namespace ostinel
