/*
 * Checks the chord catalog that MusicTheory::getFunctionCatalog builds for a key: which chords it
 * holds, in what order, how their roots and numerals are spelled, and which richer forms hang on a
 * row as variants. The tests fetch a catalog, often through catalogOf, and compare it with a table
 * written out by position, or look up a row by numeral. Where spelling should not matter,
 * semitonesAbove turns note names into steps above the tonic, which can be tested against a
 * scale's bit mask. The first tests hold the catalog against the scale catalogue, the transition
 * tables and the suggestion tabs; later ones take the kinds of scale in turn, then the helper
 * functions and use from two threads.
 */
#include "core/theory/MusicTheory.h"
#include "support/TestChords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>

using namespace ostinel;

namespace
{
    using ostinel::testing::utf8;

    // The mode goes through fromUTF8, while the tonic is passed on as a plain literal and so has
    // to be ASCII, such as "Bb".
    std::vector<FunctionCatalogEntry> catalogOf (const char* tonic, const char* mode)
    {
        return MusicTheory::getFunctionCatalog (KeyInfo (tonic, juce::String::fromUTF8 (mode)));
    }

    // Returns a pointer into the caller's vector, so the catalog must be a named variable that
    // outlives the result. With repeated numerals the first row wins, and a numeral that is not
    // there gives null.
    const FunctionCatalogEntry* findByNumeral (const std::vector<FunctionCatalogEntry>& catalog, const juce::String& numeral)
    {
        for (const auto& entry : catalog)
            if (entry.numeral == numeral)
                return &entry;
        return nullptr;
    }

    // The difference can be negative, as from A (9) up to C (0), which gives -9. Wrapping turns it
    // into 3, so the result can serve as a bit position.
    int semitonesAbove (const juce::String& tonic, const juce::String& note)
    {
        return MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (note) - MusicTheory::noteNameToPitchClass (tonic));
    }

    // Bit n of the mask stands for the note n semitones above the tonic. For V7 in major the root
    // is 7, and the intervals 0, 4, 7 and 10 land on bits 7, 11, 2 and 5. One missing bit is
    // enough to fail.
    bool chordLiesInMask (int mask, int rootSemitones, const juce::String& quality, const juce::StringArray& extensions)
    {
        for (int interval : MusicTheory::getChordIntervals (quality, extensions))
            if ((mask & (1 << MusicTheory::wrapPitchClass (rootSemitones + interval))) == 0)
                return false;
        return true;
    }

    // Every tone of the entry, its upper chord, its bass and each of its forms.
    bool entryLiesInScale (const FunctionCatalogEntry& entry, const KeyInfo& key, int mask)
    {
        const int root = semitonesAbove (key.tonic, entry.root);
        if (! chordLiesInMask (mask, root, entry.quality, entry.extensions))
            return false;
        // Upper root and bass are optional, and an unfilled one names no note, so they are tested
        // when present.
        if (entry.upperRoot.isNotEmpty()
            && ! chordLiesInMask (mask, semitonesAbove (key.tonic, entry.upperRoot), entry.upperQuality, {}))
            return false;
        if (entry.bass.isNotEmpty() && (mask & (1 << semitonesAbove (key.tonic, entry.bass))) == 0)
            return false;
        // A variant has no root of its own and is measured from the root of its entry.
        for (const auto& variant : entry.variants)
            if (! chordLiesInMask (mask, root, variant.quality, variant.extensions))
                return false;
        return true;
    }

    std::vector<juce::String> catalogueScaleIds()
    {
        std::vector<juce::String> ids;
        for (const auto& scale : MusicTheory::getScaleCatalogue())
            ids.push_back (scale.id);
        return ids;
    }

    // Mixes sharp, flat and natural tonics, so that a misspelled root on one side of the circle of
    // fifths still shows up as a wrong pitch.
    const char* const someTonics[] = { "C", "A", "F#", "Bb", "Db", "E", "G", "B" };

    // The suggestion driver's last try at a candidate numeral: one suffix dropped.
    juce::String dropOneSuffix (const juce::String& numeral)
    {
        const auto halfDiminishedSeventh = TheorySymbols::halfDiminished + "7";
        const auto diminishedSeventh = TheorySymbols::diminished + "7";
        // The longer endings must be tried before the bare "7", or "Imaj7" would shrink to "Imaj".
        // A half-diminished "viiø7" loses two characters and becomes "vii", while "vii°7" loses
        // one and keeps its sign as "vii°".
        if (numeral.endsWith ("(maj7)")) return numeral.dropLastCharacters (6);
        if (numeral.endsWith ("maj7"))   return numeral.dropLastCharacters (4);
        if (numeral.endsWith (halfDiminishedSeventh)) return numeral.dropLastCharacters (2);
        if (numeral.endsWith (diminishedSeventh))     return numeral.dropLastCharacters (1);
        if (numeral.endsWith ("7") || numeral.endsWith ("6")) return numeral.dropLastCharacters (1);
        // Plain triads come back unchanged, as do numerals that end in a bracketed extension such
        // as "I7(♭13)".
        return numeral;
    }

    // Gathers both the chords that have a row and those that appear just as a destination, since
    // either counts as known to the table.
    std::set<juce::String> numeralsOfTable (const TransitionTable& table)
    {
        std::set<juce::String> numerals;
        for (const auto& [from, row] : table)
        {
            numerals.insert (from);
            for (const auto& [to, weight] : row)
                numerals.insert (to);
        }
        return numerals;
    }

    // The comparison is exact, so a quality missing from this list counts as major type and its
    // numeral is expected in upper case.
    bool isMinorTypeQuality (const juce::String& quality)
    {
        for (auto* q : { "min", "dim", "min7", "minmaj7", "m7b5", "dim7", "min6" })
            if (quality == q)
                return true;
        return false;
    }

    using ScaleAndNumeral = std::pair<juce::String, juce::String>;
}

// ---------------------------------------------------------------------------
// Consistency with the scale catalogue, the transition tables and the tabs
// ---------------------------------------------------------------------------

TEST (FunctionCatalogue, everyEntryOfEveryScaleIsInKeyAndBuiltFromTheScaleExceptTheBorrowedMinorChords)
{
    // The "minor" list mixes natural minor with harmonic, melodic and dorian
    // chords, all marked in key.
    const std::set<ScaleAndNumeral> borrowedIntoMinor {
        { "minor", "i6" }, { "minor", "i(maj7)" }, { "minor", utf8 ("viø7") }, { "minor", "iv(maj7)" },
        { "minor", utf8 ("♭IImaj7") }, { "minor", "ii" }, { "minor", "ii7" }, { "minor", "IV" }, { "minor", "IV7" },
        { "minor", utf8 ("♭VIImaj7") }, { "minor", "V" }, { "minor", "V7" }, { "minor", utf8 ("vii°7") },
        { "minor", utf8 ("♭III+") }, { "minor", utf8 ("♭III+(maj7)") },
    };

    // A set of pairs, so a chord that leaves the scale on all eight tonics is recorded once.
    std::set<ScaleAndNumeral> outsideTheScale;
    for (const auto& scaleId : catalogueScaleIds())
    {
        for (auto* tonic : someTonics)
        {
            const KeyInfo key (tonic, scaleId);
            const auto catalog = MusicTheory::getFunctionCatalog (key);
            ASSERT_FALSE (catalog.empty()) << scaleId;

            // The mask is relative to the tonic and therefore does not depend on which one the
            // loop has reached.
            const int mask = MusicTheory::getScaleInfo (scaleId).getPitchClassMask();
            for (const auto& entry : catalog)
            {
                EXPECT_TRUE (entry.inKey) << scaleId << " " << entry.numeral;
                if (! entryLiesInScale (entry, key, mask))
                    outsideTheScale.insert ({ scaleId, entry.numeral });
            }
        }
    }

    // Equality works in both directions: a new foreign chord fails, and so does a listed one that
    // no longer leaves the scale. V belongs here because its third lies 11 semitones above the
    // tonic, and natural minor has 10.
    EXPECT_EQ (outsideTheScale, borrowedIntoMinor);
}

TEST (FunctionCatalogue, customScaleChordsAllLieInTheirPitchSet)
{
    // The twelve digits run upwards from the tonic, one per semitone. The first id, with ones at
    // 0, 2, 4, 5, 7, 9 and 11, is the major scale.
    for (auto* id : { "custom:101011010101", "custom:110001001000", "custom:100010101000", "custom:100010100010", "custom:101010101010",
                      "custom:110110110110", "custom:101101011001", "custom:111111111111" })
    {
        for (auto* tonic : someTonics)
        {
            const KeyInfo key (tonic, id);
            // The result is dereferenced unchecked, so the ids in the list above must be valid
            // ones.
            const int mask = *MusicTheory::parseCustomScaleId (id);
            const auto catalog = MusicTheory::getFunctionCatalog (key);
            EXPECT_FALSE (catalog.empty()) << id;
            for (const auto& entry : catalog)
            {
                EXPECT_TRUE (entry.inKey);
                EXPECT_TRUE (entryLiesInScale (entry, key, mask)) << id << " on " << tonic << ": " << entry.root << entry.quality;
            }
        }
    }
}

TEST (FunctionCatalogue, everyNumeralIsFoundInItsScalesTransitionTableOrIsAKnownGap)
{
    // Looked up as the driver does, exactly or with one suffix dropped.
    // "♭IImaj7" in minor reaches the table only as "II" once the driver drops
    // the flat; a half-diminished "viø7" is tried as "vi", not "vi°".
    const std::set<ScaleAndNumeral> knownGaps {
        { "minor", utf8 ("♭IImaj7") },
        { "melodic_minor", utf8 ("viø7") }, { "melodic_minor", utf8 ("viiø7") },
        { "mixolydian_b6", utf8 ("iii°") }, { "mixolydian_b6", utf8 ("iiø7") }, { "mixolydian_b6", utf8 ("iiiø7") },
        { "mixolydian_b6", utf8 ("I7(♭13)") },
    };

    std::set<ScaleAndNumeral> notFound;
    int scalesWithTables = 0;
    for (const auto& scaleId : catalogueScaleIds())
    {
        // The scale names its table through transitionTableId, so the lookup goes through the
        // scale info and not through the scale's own id.
        const auto& table = MusicTheory::getTransitionTable (MusicTheory::getScaleInfo (scaleId).transitionTableId);
        if (table.empty())
            continue; // scales without weights: every candidate keeps its base score

        ++scalesWithTables;
        const auto numerals = numeralsOfTable (table);
        for (const auto& entry : MusicTheory::getFunctionCatalog (KeyInfo ("D", scaleId)))
            if (numerals.count (entry.numeral) == 0 && numerals.count (dropOneSuffix (entry.numeral)) == 0)
                notFound.insert ({ scaleId, entry.numeral });
    }

    // Guards against a hollow pass: if the tables came back empty, every scale would be skipped.
    // Of the 21 scales in the catalogue, eight have no table.
    EXPECT_EQ (scalesWithTables, 13);
    // The known gaps are compared exactly, so an entry has to leave that list once its table gains
    // the numeral.
    EXPECT_EQ (notFound, knownGaps);
}

TEST (FunctionCatalogue, functionLabelsBelongToNoTabCategorySoOnlyTheDiatonicTabShowsThem)
{
    // A closed list: a function label that is new to the catalog fails below until it is entered
    // here, which is the moment to check that it is not also a tab category.
    const std::set<juce::String> labels {
        "tonic", "subdominant", "modal subdominant", "dominant", "modal dominant", "ostinel", "supporting",
        "characteristic", "", "triads", "tetrachords", "characteristic_tonic", "petrushka", "french_sixth", "alpha",
        "tonic_bass", "custom_scale"
    };

    std::vector<KeyInfo> keys;
    for (const auto& scaleId : catalogueScaleIds())
        keys.emplace_back ("Eb", scaleId);
    // The custom ids are not part of the scale catalogue. The first has no chord on its tonic and
    // so brings in the "tonic_bass" label as well as "custom_scale".
    keys.emplace_back ("C", "custom:110001001000");
    keys.emplace_back ("C", "custom:101011010101");

    for (const auto& key : keys)
    {
        std::vector<ChordSuggestion> suggestions;
        for (const auto& entry : MusicTheory::getFunctionCatalog (key))
        {
            EXPECT_EQ (labels.count (entry.function), 1u) << key.mode << ": " << entry.function;
            EXPECT_EQ (MusicTheory::getTabForCategory (entry.function), juce::String()) << entry.function;
            // Turns the entry into a suggestion with its function as the category, which is what
            // the tab filter is given to work on. The score of 0.6 plays no part in the checks.
            suggestions.push_back (MusicTheory::makeSuggestion (entry.root, entry.quality, entry.numeral, entry.function,
                                                                entry.upperRoot.isNotEmpty() ? "polychord" : "diatonic", 0.6,
                                                                entry.inKey, entry.extensions, entry.variants,
                                                                entry.upperRoot, entry.upperQuality, entry.bass));
        }

        const auto& scale = MusicTheory::getScaleInfo (key.mode);
        for (const auto& tab : MusicTheory::getSuggestionTabs())
        {
            // The filter removes rows in place, so each tab needs its own copy of the full list.
            auto filtered = suggestions;
            filterSuggestionsByTab (filtered, scale, tab.id);
            // Both "diatonic" and "modal" must keep the whole list, and the remaining tabs must
            // drop it completely.
            const bool keepsAll = tab.id == "diatonic" || tab.id == "modal";
            EXPECT_EQ (filtered.size(), keepsAll ? suggestions.size() : 0u) << key.mode << " tab " << tab.id;
        }
    }
}

TEST (FunctionCatalogue, numeralsNameTheDegreeAccidentalAndCaseOfTheirChord)
{
    for (const auto& scaleId : catalogueScaleIds())
    {
        const KeyInfo key ("G", scaleId);
        for (const auto& entry : MusicTheory::getFunctionCatalog (key))
        {
            // Octatonic, ionian and locrian rows carry no numeral, so there is nothing to parse.
            if (entry.numeral.isEmpty())
                continue;

            const int degree = MusicTheory::parseNumeralDegree (entry.numeral);
            ASSERT_GE (degree, 0) << scaleId << " " << entry.numeral;

            // Measures how far the root lies above the same degree of the major scale, modulo 12.
            // ♭VII in G is F, 10 semitones up, while degree 6 stands at 11, which gives offset 11
            // and so a flat. One semitone above the degree gives 1 and a sharp.
            const int offset = semitoneOffsetFromMajorDegree (degree, semitonesAbove (key.tonic, entry.root));
            const auto expectedSign = offset == 1 ? TheorySymbols::sharp : offset == 11 ? TheorySymbols::flat : juce::String();
            EXPECT_TRUE (offset == 0 || offset == 1 || offset == 11) << scaleId << " " << entry.numeral;
            EXPECT_EQ (entry.numeral.startsWith (TheorySymbols::sharp) || entry.numeral.startsWith (TheorySymbols::flat)
                           ? entry.numeral.substring (0, 1) : juce::String(),
                       expectedSign) << scaleId << " " << entry.numeral;

            // The accidental has to go first, because the case is read from the first letter:
            // "♭vii" would otherwise start with the flat sign.
            const auto letters = entry.numeral.trimCharactersAtStart (TheorySymbols::flat + TheorySymbols::sharp);
            const bool lowerCase = letters[0] == 'i' || letters[0] == 'v';
            // Holds in both directions: lower case needs a minor or diminished quality, and such a
            // quality needs lower case.
            EXPECT_EQ (lowerCase, isMinorTypeQuality (entry.quality)) << scaleId << " " << entry.numeral;
        }
    }
}

// ---------------------------------------------------------------------------
// Source choice and sizes
// ---------------------------------------------------------------------------

TEST (FunctionCatalogue, eachScaleHasItsNumberOfEntries)
{
    // Where sevenths are rows of their own the number is higher: major has 13 entries, whereas
    // ionian, with the same notes, has 7 and keeps its sevenths as variants.
    const std::map<juce::String, size_t> sizes {
        { "major", 13 }, { "minor", 29 }, { "harmonic_minor", 15 }, { "melodic_minor", 15 },
        { "phrygian_dominant", 11 }, { "harmonic_major", 14 }, { "double_harmonic_major", 11 },
        { "lydian_dominant", 15 }, { "lydian_augmented", 14 }, { "altered_dominant", 15 }, { "mixolydian_b6", 15 },
        { "whole_tone", 12 }, { "octatonic_hw", 48 }, { "octatonic_wh", 48 },
        { "ionian", 7 }, { "dorian", 7 }, { "phrygian", 7 }, { "lydian", 7 }, { "mixolydian", 7 }, { "aeolian", 7 },
        { "locrian", 7 },
    };
    // Catches a scale that joins the catalogue without a size here, which the loop over this map
    // would not notice.
    ASSERT_EQ (sizes.size(), MusicTheory::getScaleCatalogue().size());

    for (const auto& [scaleId, size] : sizes)
        EXPECT_EQ (MusicTheory::getFunctionCatalog (KeyInfo ("F", scaleId)).size(), size) << scaleId;
}

TEST (FunctionCatalogue, cMajorIsEachTriadThenItsSeventhWithNoSeventhOnTheLeadingTone)
{
    struct Row { const char* root; const char* quality; const char* numeral; const char* function; };
    // Six degrees give a triad and a seventh, and the leading tone adds its triad alone: 6 * 2 + 1
    // = 13 rows.
    const Row expected[] = {
        { "C", "maj", "I", "tonic" },        { "C", "maj7", "Imaj7", "tonic" },
        { "D", "min", "ii", "subdominant" }, { "D", "min7", "ii7", "subdominant" },
        { "E", "min", "iii", "tonic" },      { "E", "min7", "iii7", "tonic" },
        { "F", "maj", "IV", "subdominant" }, { "F", "maj7", "IVmaj7", "subdominant" },
        { "G", "maj", "V", "dominant" },     { "G", "7", "V7", "dominant" },
        { "A", "min", "vi", "tonic" },       { "A", "min7", "vi7", "tonic" },
        { "B", "dim", "vii°", "dominant" },
    };

    const auto catalog = catalogOf ("C", "major");
    // Must be fatal, since the loop reads both the catalog and the table with the same index.
    ASSERT_EQ (catalog.size(), std::size (expected));
    for (size_t i = 0; i < catalog.size(); ++i)
    {
        EXPECT_EQ (catalog[i].root, expected[i].root) << i;
        EXPECT_EQ (catalog[i].quality, expected[i].quality) << i;
        EXPECT_EQ (catalog[i].numeral, utf8 (expected[i].numeral)) << i;
        EXPECT_EQ (catalog[i].function, expected[i].function) << i;
        // In major the seventh chords are separate rows, so no row has forms of its own.
        EXPECT_TRUE (catalog[i].variants.empty());
        EXPECT_TRUE (catalog[i].extensions.isEmpty());
        EXPECT_TRUE (catalog[i].upperRoot.isEmpty() && catalog[i].bass.isEmpty());
    }
}

TEST (FunctionCatalogue, anUnknownScaleIdOrAnInvalidCustomIdReadsAsMajor)
{
    const auto major = catalogOf ("Eb", "major");
    // Scale ids are matched exactly: a capital letter, a trailing space, eleven digits instead of
    // twelve or a capitalised prefix is enough to miss, and the key then reads as major.
    for (auto* mode : { "Major", "", "dorian ", "custom:10101101010", "Custom:101011010101" })
    {
        const auto catalog = catalogOf ("Eb", mode);
        ASSERT_EQ (catalog.size(), major.size()) << mode;
        for (size_t i = 0; i < catalog.size(); ++i)
        {
            EXPECT_EQ (catalog[i].numeral, major[i].numeral);
            EXPECT_EQ (catalog[i].quality, major[i].quality);
        }
    }
    // Called directly, the custom builder returns an empty list for an id it cannot read. The step
    // back to major belongs to getFunctionCatalog.
    EXPECT_TRUE (getCustomScaleCatalog (KeyInfo ("C", "custom:10101101010x")).empty());
    EXPECT_TRUE (getCustomScaleCatalog (KeyInfo ("C", "major")).empty());
}

TEST (FunctionCatalogue, aTonicThatIsNoNoteNameCountsAsC)
{
    const auto catalog = catalogOf ("H", "minor");
    // The mode still counts when the tonic does not: 29 is the size of the minor list.
    ASSERT_EQ (catalog.size(), 29u);
    EXPECT_EQ (semitonesAbove ("C", catalog.front().root), 0);
    // Steps are measured from C, so a root 7 semitones up shows that the whole list was built on C
    // and not just its first row.
    EXPECT_EQ (semitonesAbove ("C", findByNumeral (catalog, "V")->root), 7);
}

// ---------------------------------------------------------------------------
// Fixed lists and their spelling
// ---------------------------------------------------------------------------

TEST (FunctionCatalogue, aMinorOpensOnItsTonicAndSpellsByTheHints)
{
    const auto catalog = catalogOf ("A", "minor");
    ASSERT_EQ (catalog.size(), 29u);
    EXPECT_EQ (catalog.front().root, "A");
    EXPECT_EQ (catalog.front().quality, "min");
    EXPECT_EQ (catalog.front().numeral, "i");
    EXPECT_EQ (catalog.front().function, "tonic");
    // First and last row are both pinned, so a change to the order of the minor list shows up here
    // even when its size stays 29.
    EXPECT_EQ (catalog.back().numeral, "v7");
    EXPECT_EQ (catalog.back().function, "modal dominant");
}

TEST (FunctionCatalogue, aRowsRootStandsOnTheLetterItsNumeralNames)
{
    struct Case { const char* tonic; const char* mode; const char* numeral; const char* root; };
    // The numeral fixes the letter and the pitch fixes the accidental. For ♭VI in E♭ minor the
    // sixth letter from E is C, and 8 semitones above E♭ is pitch class 11, so the root is C♭ and
    // not B. In the same way viø7 in G♯ minor stands on E♯ and not F.
    const Case cases[] = {
        { "A", "minor", "♭IImaj7", "Bb" }, { "A", "minor", "viø7", "F#" }, { "A", "minor", "vii°7", "G#" },
        // Flats in D minor, but its leading tone is C#.
        { "D", "minor", "vii°7", "C#" }, { "D", "minor", "♭IImaj7", "Eb" },
        { "Eb", "minor", "♭VI", "Cb" }, { "Eb", "minor", "♭IImaj7", "Fb" }, { "Bb", "minor", "♭IImaj7", "Cb" },
        { "G#", "minor", "viø7", "E#" }, { "Ab", "minor", "♭III", "Cb" },
        { "E", "harmonic_minor", "♭VI", "C" }, { "E", "harmonic_minor", "vii°", "D#" },
        { "A", "melodic_minor", "vi°", "F#" }, { "A", "melodic_minor", "♭III+", "C" },
        { "Bb", "phrygian_dominant", "♭III", "Db" }, { "Bb", "phrygian_dominant", "♭VI", "Gb" },
        { "Bb", "phrygian_dominant", "♭II", "Cb" },
        { "F#", "lydian_dominant", "II", "G#" }, { "F#", "lydian_dominant", "♭VII+", "E" },
        { "C", "lydian_augmented", "♯iv°", "F#" }, { "C", "lydian_augmented", "♯v°", "G#" },
        { "C", "altered_dominant", "♭ii", "Db" }, { "C", "altered_dominant", "♭V7", "Gb" },
        { "B", "double_harmonic_major", "♭II", "C" }, { "E", "double_harmonic_major", "♭VI+", "C" },
        { "D", "mixolydian_b6", "♭VII", "C" }, { "D", "harmonic_major", "♭VI+", "Bb" },
        { "Bb", "lydian_augmented", "♯v°", "F#" }, { "G#", "altered_dominant", "♭vii°", "F#" },
        // The same in major keys, the key circle's twins included.
        { "Gb", "major", "IV", "Cb" }, { "C#", "major", "iii", "E#" }, { "Db", "major", "vii°", "C" },
    };

    for (const auto& c : cases)
    {
        const auto catalog = catalogOf (c.tonic, c.mode);
        const auto* entry = findByNumeral (catalog, utf8 (c.numeral));
        // A missing numeral must end the test here, before the pointer is used.
        ASSERT_NE (entry, nullptr) << c.tonic << " " << c.mode << " " << c.numeral;
        EXPECT_EQ (entry->root, c.root) << c.tonic << " " << c.mode << " " << c.numeral;
    }
}

TEST (FunctionCatalogue, characteristicTonicsCarryTheirColourAndOfferItsForms)
{
    struct Form { const char* numeral; const char* quality; const char* extensions; };
    struct Case { const char* mode; Form entry; std::vector<Form> variants; };
    // The variants run from the richest form to the simplest, and the simplest repeats the entry.
    // Extensions are written as one text with spaces between them.
    const Case cases[] = {
        { "lydian_dominant", { "I7(♯11)", "7", "#11" },
          { { "I7(9,♯11,13)", "7", "9 #11 13" }, { "I7(♯11)", "7", "#11" } } },
        { "lydian_augmented", { "I+(maj7)", "augmaj7", "" },
          { { "I+(maj7)(♯11)", "augmaj7", "#11" }, { "I+(maj7)(9,♯11)", "augmaj7", "9 #11" }, { "I+(maj7)", "augmaj7", "" } } },
        { "altered_dominant", { "I7♭5(♯9)", "7b5", "#9" },
          { { "I7♭5(♯9,♭13)", "7b5", "#9 b13" }, { "I7♭5(♭9,♭13)", "7b5", "b9 b13" }, { "I7♭5(♯9)", "7b5", "#9" } } },
        { "mixolydian_b6", { "I7(♭13)", "7", "b13" },
          { { "I7(9,♭13)", "7", "9 b13" }, { "I7(♭13)", "7", "b13" } } },
    };
    const auto tokens = [] (const char* text) { return juce::StringArray::fromTokens (text, " ", ""); };

    for (const auto& c : cases)
    {
        const auto catalog = catalogOf ("Eb", c.mode);
        // The characteristic tonic is expected as the last row, after the plain chords of the
        // scale.
        const auto& tonic = catalog.back();
        EXPECT_EQ (tonic.function, "characteristic_tonic") << c.mode;
        EXPECT_EQ (tonic.root, "Eb");
        EXPECT_EQ (tonic.numeral, utf8 (c.entry.numeral));
        EXPECT_EQ (tonic.quality, c.entry.quality);
        EXPECT_EQ (tonic.extensions, tokens (c.entry.extensions));

        ASSERT_EQ (tonic.variants.size(), c.variants.size()) << c.mode;
        for (size_t i = 0; i < c.variants.size(); ++i)
        {
            const auto& v = tonic.variants[i];
            EXPECT_EQ (v.numeral, utf8 (c.variants[i].numeral)) << c.mode << " " << i;
            EXPECT_EQ (v.quality, c.variants[i].quality);
            EXPECT_EQ (v.extensions, tokens (c.variants[i].extensions));
            // The symbol of a form is built on the root of the entry, with the quality and
            // extensions of the form.
            EXPECT_EQ (v.display, MusicTheory::buildChordSymbol ("Eb", v.quality, v.extensions));
        }
        // The last form is the entry itself.
        EXPECT_EQ (tonic.variants.back().numeral, tonic.numeral);
        EXPECT_EQ (tonic.variants.back().extensions, tonic.extensions);

        // Stops one short of the end, because the last row is the characteristic tonic checked
        // above.
        for (size_t i = 0; i + 1 < catalog.size(); ++i)
            EXPECT_TRUE (catalog[i].variants.empty() && catalog[i].extensions.isEmpty()) << c.mode << " " << i;
    }
}

TEST (FunctionCatalogue, minorFamilyAndColourScalesCarryNoVariantsOrExtensionsOutsideTheirCharacteristicTonic)
{
    // Leaves out the scales whose rows do carry more: the four with a characteristic tonic, the
    // octatonic scales with their upper chords and the church modes with their variants.
    for (auto* mode : { "minor", "harmonic_minor", "melodic_minor", "phrygian_dominant", "harmonic_major",
                        "double_harmonic_major", "whole_tone" })
        for (const auto& entry : catalogOf ("G", mode))
        {
            EXPECT_TRUE (entry.variants.empty() && entry.extensions.isEmpty()) << mode << " " << entry.numeral;
            EXPECT_TRUE (entry.upperRoot.isEmpty() && entry.upperQuality.isEmpty() && entry.bass.isEmpty());
        }
}

// ---------------------------------------------------------------------------
// Whole tone and octatonic
// ---------------------------------------------------------------------------

TEST (FunctionCatalogue, wholeToneSpellsOddTonicsInFlatsAndEvenOnesInSharps)
{
    // Roots are given for the six triads. The six seventh chords repeat them in the same order, so
    // one list covers twelve rows.
    struct Case { const char* tonic; std::vector<const char*> roots; };
    const Case cases[] = {
        { "C",  { "C", "D", "E", "F#", "G#", "A#" } },
        { "Db", { "Db", "Eb", "F", "G", "A", "B" } },
        { "F",  { "F", "G", "A", "B", "Db", "Eb" } },
        { "E",  { "E", "F#", "G#", "A#", "C", "D" } },
    };
    // The numerals do not follow the spelling of the root: on F the fifth row is ♯V+, although its
    // root is written D♭.
    const char* const numerals[] = { "I+", "II+", "III+", "♯IV+", "♯V+", "♯VI+" };

    for (const auto& c : cases)
    {
        const auto catalog = catalogOf (c.tonic, "whole_tone");
        ASSERT_EQ (catalog.size(), 12u);
        for (size_t i = 0; i < 12; ++i)
        {
            // Rows 0 to 5 are the triads and rows 6 to 11 the sevenths, and i % 6 finds the root
            // and numeral they share.
            const bool triad = i < 6;
            EXPECT_EQ (catalog[i].root, c.roots[i % 6]) << c.tonic << " " << i;
            EXPECT_EQ (catalog[i].quality, triad ? "aug" : "aug7");
            EXPECT_EQ (catalog[i].function, triad ? "triads" : "tetrachords");
            EXPECT_EQ (catalog[i].numeral, utf8 (numerals[i % 6]) + (triad ? "" : "7"));
        }
    }
}

TEST (FunctionCatalogue, cOctatonicHalfWholeOpensOnTheTonicTriadsAndPairsTritones)
{
    const KeyInfo key ("C", "octatonic_hw");
    const auto catalog = MusicTheory::getFunctionCatalog (key);
    ASSERT_EQ (catalog.size(), 48u);

    std::map<juce::String, int> counts;
    for (const auto& entry : catalog)
    {
        ++counts[entry.function];
        EXPECT_TRUE (entry.numeral.isEmpty());
    }
    // Adds up to the 48 rows: 16 + 20 + 4 + 4 + 4.
    EXPECT_EQ (counts, (std::map<juce::String, int> { { "triads", 16 }, { "tetrachords", 20 }, { "petrushka", 4 },
                                                      { "french_sixth", 4 }, { "alpha", 4 } }));

    EXPECT_EQ (catalog[0].root + catalog[0].quality, "Cmaj");
    EXPECT_EQ (catalog[1].root + catalog[1].quality, "Cmin");
    EXPECT_EQ (catalog[2].root + catalog[2].quality, "Cdim");
    // C carries three triads and D♭ just the diminished one, so the second root starts at row 3.
    EXPECT_EQ (catalog[3].root + catalog[3].quality, "Dbdim");

    std::vector<std::pair<int, int>> petrushka, alpha;
    std::vector<int> frenchSixths;
    for (const auto& entry : catalog)
    {
        // For rows without an upper chord the second number has no meaning. It is used just for
        // the two functions below, which have one.
        const auto pair = std::make_pair (semitonesAbove ("C", entry.root), semitonesAbove ("C", entry.upperRoot));
        if (entry.function == "petrushka")
        {
            EXPECT_EQ (entry.quality + entry.upperQuality, "majmaj");
            petrushka.push_back (pair);
        }
        if (entry.function == "alpha")
        {
            EXPECT_EQ (entry.quality + entry.upperQuality, "dim7dim7");
            alpha.push_back (pair);
        }
        if (entry.function == "french_sixth")
            frenchSixths.push_back (semitonesAbove ("C", entry.root));
        if (entry.function != "petrushka" && entry.function != "alpha")
        {
            EXPECT_TRUE (entry.upperRoot.isEmpty() && entry.upperQuality.isEmpty());
        }
    }
    // The two major triads lie a tritone apart, and each pair appears in both orders before the
    // next pair begins.
    EXPECT_EQ (petrushka, (std::vector<std::pair<int, int>> { { 0, 6 }, { 6, 0 }, { 3, 9 }, { 9, 3 } }));
    // The upper diminished seventh lies a semitone below the lower one, as with 1 over 0 and 4
    // over 3.
    EXPECT_EQ (alpha, (std::vector<std::pair<int, int>> { { 1, 0 }, { 4, 3 }, { 7, 6 }, { 10, 9 } }));
    EXPECT_EQ (frenchSixths, (std::vector<int> { 0, 3, 6, 9 }));
}

TEST (FunctionCatalogue, octatonicEntriesFollowTheirStepListsInOrder)
{
    // The axis holds the four steps that bear major and minor triads and the remaining sevenths.
    // The alpha roots are listed separately because their order does not follow from the scale:
    // octatonic_wh begins with 11.
    struct Case { const char* mode; std::vector<int> scale; std::vector<int> axis; std::vector<int> alphaRoots; };
    const Case cases[] = {
        { "octatonic_hw", { 0, 1, 3, 4, 6, 7, 9, 10 }, { 0, 3, 6, 9 },  { 1, 4, 7, 10 } },
        { "octatonic_wh", { 0, 2, 3, 5, 6, 8, 9, 11 }, { 2, 5, 8, 11 }, { 11, 2, 5, 8 } },
    };

    for (const auto& c : cases)
    {
        for (auto* tonic : { "C", "D", "Eb", "F#", "A" })
        {
            const auto catalog = catalogOf (tonic, c.mode);
            ASSERT_EQ (catalog.size(), 48u);

            // Rebuilds the catalog from the step lists in the order the rows must have. Triads
            // give 8 + 2 * 4 = 16, sevenths 3 * 4 + 8 = 20, and the last three groups four each,
            // 48 in all.
            std::vector<std::pair<int, juce::String>> expected;
            for (int s : c.scale)
            {
                // On an axis step the major and minor triads come before the diminished one, which
                // every step has.
                if (std::find (c.axis.begin(), c.axis.end(), s) != c.axis.end())
                {
                    expected.push_back ({ s, "maj" });
                    expected.push_back ({ s, "min" });
                }
                expected.push_back ({ s, "dim" });
            }
            // The three sevenths are grouped by root, so a root is finished before the next
            // begins.
            for (int a : c.axis)
                for (auto* q : { "7", "min7", "m7b5" })
                    expected.push_back ({ a, q });
            for (int s : c.scale)
                expected.push_back ({ s, "dim7" });
            // Each root is followed by its tritone partner. For octatonic_wh, whose axis starts at
            // 2, that gives 2, 8, 5, 11.
            for (int k : { 0, 6, 3, 9 })
                expected.push_back ({ (c.axis[0] + k) % 12, "maj" });
            for (int a : c.axis)
                expected.push_back ({ a, "fr6" });
            for (int r : c.alphaRoots)
                expected.push_back ({ r, "dim7" });

            for (size_t i = 0; i < 48; ++i)
            {
                // Compares steps and not names, so the spelling of the roots is left to the next
                // test.
                EXPECT_EQ (semitonesAbove (tonic, catalog[i].root), expected[i].first) << c.mode << " on " << tonic << " #" << i;
                EXPECT_EQ (catalog[i].quality, expected[i].second) << c.mode << " #" << i;
            }
        }
    }
}

TEST (FunctionCatalogue, octatonicRootsUseTheOctatonicSpelling)
{
    // C octatonic_wh reads C D Eb F F# G# A B.
    std::set<juce::String> roots;
    for (const auto& entry : catalogOf ("C", "octatonic_wh"))
    {
        roots.insert (entry.root);
        if (entry.upperRoot.isNotEmpty())
            roots.insert (entry.upperRoot);
    }
    // With equal sets, a second spelling of the same note, such as Ab beside G#, would fail.
    EXPECT_EQ (roots, (std::set<juce::String> { "C", "D", "Eb", "F", "F#", "G#", "A", "B" }));

    // One name for each of the twelve pitch classes, so both scales are checked on every tonic
    // pitch.
    for (auto* tonic : { "C", "C#", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" })
        for (auto* mode : { "octatonic_hw", "octatonic_wh" })
        {
            const int tonicPc = MusicTheory::noteNameToPitchClass (tonic);
            // Takes the root back to its pitch class and asks for its name again. The same name
            // must come out, or two places would spell the note differently.
            for (const auto& entry : catalogOf (tonic, mode))
                EXPECT_EQ (entry.root, MusicTheory::getOctatonicNoteName (mode, tonicPc, MusicTheory::noteNameToPitchClass (entry.root)))
                    << mode << " on " << tonic;
        }
}

// ---------------------------------------------------------------------------
// Church modes
// ---------------------------------------------------------------------------

TEST (FunctionCatalogue, cDorianOffersEachDegreeWithItsSixthAndSeventhForms)
{
    struct Form { const char* numeral; const char* quality; };
    struct Row { const char* root; const char* quality; const char* numeral; const char* function; std::vector<Form> variants; };
    // A row lists its richer forms first and itself last. The tonic alone has a sixth, placed
    // before its seventh.
    const Row expected[] = {
        { "C",  "min", "i",     "tonic",          { { "i6", "min6" }, { "i7", "min7" }, { "i", "min" } } },
        { "D",  "min", "ii",    "characteristic", { { "ii7", "min7" }, { "ii", "min" } } },
        { "Eb", "maj", "♭III",  "supporting",     { { "♭IIImaj7", "maj7" }, { "♭III", "maj" } } },
        { "F",  "maj", "IV",    "characteristic", { { "IV7", "7" }, { "IV", "maj" } } },
        { "G",  "min", "v",     "supporting",     { { "v7", "min7" }, { "v", "min" } } },
        { "A",  "dim", "vi°",   "supporting",     { { "viø7", "m7b5" }, { "vi°", "dim" } } },
        { "Bb", "maj", "♭VII",  "supporting",     { { "♭VIImaj7", "maj7" }, { "♭VII", "maj" } } },
    };

    const auto catalog = catalogOf ("C", "dorian");
    ASSERT_EQ (catalog.size(), std::size (expected));
    for (size_t i = 0; i < catalog.size(); ++i)
    {
        const auto& entry = catalog[i];
        EXPECT_EQ (entry.root, expected[i].root) << i;
        EXPECT_EQ (entry.quality, expected[i].quality) << i;
        EXPECT_EQ (entry.numeral, utf8 (expected[i].numeral)) << i;
        EXPECT_EQ (entry.function, expected[i].function) << i;
        ASSERT_EQ (entry.variants.size(), expected[i].variants.size()) << i;
        for (size_t v = 0; v < entry.variants.size(); ++v)
        {
            EXPECT_EQ (entry.variants[v].numeral, utf8 (expected[i].variants[v].numeral)) << i << "/" << v;
            EXPECT_EQ (entry.variants[v].quality, expected[i].variants[v].quality) << i << "/" << v;
            // The form is shown on the root of its row, and no extensions go into the symbol.
            EXPECT_EQ (entry.variants[v].display, MusicTheory::buildChordSymbol (entry.root, entry.variants[v].quality, {}));
            EXPECT_TRUE (entry.variants[v].extensions.isEmpty());
        }
    }
}

TEST (FunctionCatalogue, onlyDorianLydianAndMixolydianOfferASixthAndOnlyOnTheTonic)
{
    for (auto* mode : { "ionian", "dorian", "phrygian", "lydian", "mixolydian", "aeolian", "locrian" })
    {
        const juce::String m (mode);
        const bool offersSixth = m == "dorian" || m == "lydian" || m == "mixolydian";
        const auto catalog = catalogOf ("C", mode);
        for (size_t i = 0; i < catalog.size(); ++i)
        {
            // Counts both kinds of sixth, since the tonic is minor in dorian but major in lydian
            // and mixolydian.
            int sixths = 0;
            for (const auto& v : catalog[i].variants)
                sixths += (v.quality == "6" || v.quality == "min6") ? 1 : 0;
            // The index test ties the sixth to the first row, the tonic. Other degrees must have
            // none, even in the three modes that offer it.
            EXPECT_EQ (sixths, (offersSixth && i == 0) ? 1 : 0) << mode << " row " << i;
            // Every degree of a church mode has a seventh, so a row has its
            // seventh form and itself last.
            ASSERT_EQ (catalog[i].variants.size(), 2u + (size_t) sixths) << mode << " row " << i;
            EXPECT_EQ (catalog[i].variants.back().quality, catalog[i].quality);
            EXPECT_EQ (catalog[i].variants.back().numeral, catalog[i].numeral);
        }
    }
}

TEST (FunctionCatalogue, ionianAndLocrianHaveNoNumeralsSoTheirSeventhFormsAreBareSuffixes)
{
    // Minor and dominant sevenths share the suffix "7", so without a numeral the second and fifth
    // rows of ionian look alike and just their quality tells them apart. The locrian list is the
    // ionian one started from its seventh degree.
    struct Case { const char* mode; std::vector<const char*> sevenths; };
    const Case cases[] = {
        { "ionian",  { "maj7", "7", "7", "maj7", "7", "7", "ø7" } },
        { "locrian", { "ø7", "maj7", "7", "7", "maj7", "7", "7" } },
    };

    for (const auto& c : cases)
    {
        const auto catalog = catalogOf ("C", c.mode);
        ASSERT_EQ (catalog.size(), 7u);
        for (size_t i = 0; i < 7; ++i)
        {
            EXPECT_TRUE (catalog[i].numeral.isEmpty());
            EXPECT_TRUE (catalog[i].function.isEmpty());
            ASSERT_EQ (catalog[i].variants.size(), 2u);
            EXPECT_EQ (catalog[i].variants[0].numeral, utf8 (c.sevenths[i])) << c.mode << " " << i;
            EXPECT_EQ (catalog[i].variants[1].numeral, juce::String());
            EXPECT_EQ (catalog[i].variants[1].quality, catalog[i].quality);
        }
    }
}

TEST (FunctionCatalogue, churchModeRootsFollowTheKeySignatureOrTheDegreesOwnAccidental)
{
    struct Case { const char* tonic; const char* mode; std::vector<const char*> roots; };
    // In each case the seven roots use the seven letters once. C lydian therefore has F# and no
    // Gb, and F# aeolian has G# and no Ab.
    const Case cases[] = {
        { "C", "phrygian",   { "C", "Db", "Eb", "F", "G", "Ab", "Bb" } },
        { "C", "lydian",     { "C", "D", "E", "F#", "G", "A", "B" } },
        { "E", "phrygian",   { "E", "F", "G", "A", "B", "C", "D" } },
        { "A", "mixolydian", { "A", "B", "C#", "D", "E", "F#", "G" } },
        { "G", "dorian",     { "G", "A", "Bb", "C", "D", "E", "F" } },
        { "B", "locrian",    { "B", "C", "D", "E", "F", "G", "A" } },
        { "F#", "aeolian",   { "F#", "G#", "A", "B", "C#", "D", "E" } },
    };

    for (const auto& c : cases)
    {
        const auto catalog = catalogOf (c.tonic, c.mode);
        ASSERT_EQ (catalog.size(), c.roots.size());
        for (size_t i = 0; i < catalog.size(); ++i)
            EXPECT_EQ (catalog[i].root, c.roots[i]) << c.tonic << " " << c.mode << " " << i;
    }
}

// ---------------------------------------------------------------------------
// Custom scales
// ---------------------------------------------------------------------------

TEST (FunctionCatalogue, aCustomScaleOfTheTonicAloneOffersNothing)
{
    // A valid custom id does not fall back to major when no chord fits, so callers have to cope
    // with an empty catalog.
    EXPECT_TRUE (catalogOf ("C", "custom:100000000000").empty());
    EXPECT_TRUE (catalogOf ("C", "custom:000000000000").empty());
    EXPECT_TRUE (getCustomScaleCatalog (KeyInfo ("C", "custom:100000000000")).empty());
}

TEST (FunctionCatalogue, aCustomMajorPitchSetOffersItsTriadsWithTheirRicherForms)
{
    // The tonic digit is forced on, so both ids name the same set.
    for (auto* id : { "custom:101011010101", "custom:001011010101" })
    {
        const auto catalog = catalogOf ("D", id);
        ASSERT_EQ (catalog.size(), 7u) << id;

        const char* const roots[] = { "D", "E", "F#", "G", "A", "B", "C#" };
        const char* const numerals[] = { "I", "ii", "iii", "IV", "V", "vi", "vii°" };
        for (size_t i = 0; i < 7; ++i)
        {
            EXPECT_EQ (catalog[i].function, "custom_scale");
            EXPECT_EQ (catalog[i].root, roots[i]);
            EXPECT_EQ (catalog[i].numeral, utf8 (numerals[i]));
            // There is a chord on the tonic itself, so no rows with the tonic in the bass are
            // added.
            EXPECT_TRUE (catalog[i].bass.isEmpty());
        }

        // "maj" extras in list order "6", "maj7", "7", then the triad itself.
        const auto& tonic = catalog[0];
        // Three forms and not four: a "7" on the tonic would need step 10, which this set lacks.
        ASSERT_EQ (tonic.variants.size(), 3u);
        EXPECT_EQ (tonic.variants[0].quality, "6");
        EXPECT_EQ (tonic.variants[0].numeral, "I6");
        EXPECT_EQ (tonic.variants[1].quality, "maj7");
        EXPECT_EQ (tonic.variants[1].numeral, "Imaj7");
        EXPECT_EQ (tonic.variants[1].display, MusicTheory::buildChordSymbol ("D", "maj7", {}));
        EXPECT_EQ (tonic.variants[2].quality, "maj");
        EXPECT_EQ (tonic.variants[2].numeral, "I");

        // G major on the fifth: "6" and "7" fit, "maj7" does not.
        const auto& dominant = catalog[4];
        // From step 7 the sixth reaches 7 + 9 = 16, step 4, and the minor seventh 7 + 10 = 17,
        // step 5, both in the set. The major seventh would reach 18, step 6, which is not.
        ASSERT_EQ (dominant.variants.size(), 3u);
        EXPECT_EQ (dominant.variants[0].numeral, "V6");
        EXPECT_EQ (dominant.variants[1].numeral, "V7");

        const auto& leadingTone = catalog[6];
        // From step 11 the minor seventh lands on 21, step 9, which is in the set. A diminished
        // seventh would need step 8, so "m7b5" is the single extra form.
        ASSERT_EQ (leadingTone.variants.size(), 2u);
        EXPECT_EQ (leadingTone.variants[0].quality, "m7b5");
        EXPECT_EQ (leadingTone.variants[0].numeral, utf8 ("viiø7"));
        EXPECT_EQ (leadingTone.variants[1].numeral, utf8 ("vii°"));
    }
}

TEST (FunctionCatalogue, withoutAChordOnTheTonicACustomScaleOffersItsChordsOverTheTonicFirst)
{
    // {0, 1, 5, 8}: F major and A minor fit above E, nothing on E itself.
    const auto catalog = catalogOf ("E", "custom:110001001000");
    // The same two chords appear twice, first over the tonic and then by themselves.
    ASSERT_EQ (catalog.size(), 4u);

    const char* const functions[] = { "tonic_bass", "tonic_bass", "custom_scale", "custom_scale" };
    const char* const roots[] = { "F", "A", "F", "A" };
    // The numeral names the chord and leaves out the bass, so both groups share the same numerals.
    const char* const numerals[] = { "♭II", "iv", "♭II", "iv" };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (catalog[i].function, functions[i]) << i;
        EXPECT_EQ (catalog[i].root, roots[i]) << i;
        EXPECT_EQ (catalog[i].numeral, utf8 (numerals[i])) << i;
        EXPECT_EQ (catalog[i].bass, i < 2 ? "E" : "") << i;
    }

    // F major with its major seventh; the displays of the bass entry keep the slash.
    ASSERT_EQ (catalog[0].variants.size(), 2u);
    EXPECT_EQ (catalog[0].variants[0].numeral, utf8 ("♭IImaj7"));
    // The major seventh of F is E, 1 + 11 = 12, step 0, so it is in the set.
    EXPECT_EQ (catalog[0].variants[0].display, MusicTheory::buildChordSymbol ("F", "maj7", {}) + "/E");
    EXPECT_EQ (catalog[0].variants[1].display, MusicTheory::buildChordSymbol ("F", "maj", {}) + "/E");
    // In the second group the same chord is shown without the slash.
    EXPECT_EQ (catalog[2].variants[0].display, MusicTheory::buildChordSymbol ("F", "maj7", {}));

    // A minor has no richer form in the set: no variants at all.
    EXPECT_TRUE (catalog[1].variants.empty());
    // A minor seventh above A would be step 3 and a major sixth step 2, and neither is in the set.
    // Without a richer form the triad is not listed as its own variant either.
    EXPECT_TRUE (catalog[3].variants.empty());
}

TEST (FunctionCatalogue, aSevenFlatFiveWithoutATriadStandsAloneAndOtherwiseJoinsTheFirstTriad)
{
    // {0, 4, 6, 10}: C7♭5 and F♯7♭5 (Gb here, spelled by the ♭V degree), no triad anywhere.
    const auto alone = catalogOf ("C", "custom:100010100010");
    ASSERT_EQ (alone.size(), 2u);
    EXPECT_EQ (alone[0].root, "C");
    EXPECT_EQ (alone[0].quality, "7b5");
    EXPECT_EQ (alone[0].numeral, utf8 ("I7♭5"));
    EXPECT_TRUE (alone[0].variants.empty());
    // The two chords hold the same four notes a tritone apart: from step 6 the intervals 0, 4, 6
    // and 10 give 6, 10, 0 and 4.
    EXPECT_EQ (alone[1].root, "Gb");
    EXPECT_EQ (alone[1].numeral, utf8 ("♭V7♭5"));
    EXPECT_EQ (alone[0].function, "custom_scale");

    // Whole tone: each augmented triad takes "aug7" and then "7b5" as extras.
    const auto wholeTone = catalogOf ("C", "custom:101010101010");
    ASSERT_EQ (wholeTone.size(), 6u);
    for (const auto& entry : wholeTone)
    {
        EXPECT_EQ (entry.quality, "aug");
        // Two extra forms and the triad itself. The "7b5" no longer stands alone as a row, because
        // each root has a triad to take it.
        ASSERT_EQ (entry.variants.size(), 3u);
        EXPECT_EQ (entry.variants[0].quality, "aug7");
        EXPECT_EQ (entry.variants[1].quality, "7b5");
        EXPECT_EQ (entry.variants[2].quality, "aug");
    }
    EXPECT_EQ (wholeTone[0].variants[1].numeral, utf8 ("I7♭5"));
}

TEST (FunctionCatalogue, aCustomRootWithTwoTriadsGivesOneGroupEach)
{
    // {0, 3, 4, 7}: both C major and C minor fit; "7b5" does not.
    const auto catalog = catalogOf ("C", "custom:100110010000");
    // Both triads have their root on C, and the major one comes first.
    ASSERT_EQ (catalog.size(), 2u);
    EXPECT_EQ (catalog[0].quality, "maj");
    EXPECT_EQ (catalog[0].numeral, "I");
    EXPECT_EQ (catalog[1].quality, "min");
    EXPECT_EQ (catalog[1].numeral, "i");
    // The set has no step from 8 to 11, so there is no sixth or seventh above C to make a richer
    // form.
    EXPECT_TRUE (catalog[0].variants.empty() && catalog[1].variants.empty());
}

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

TEST (FunctionCatalogue, degreeOffsetsAndAccidentals)
{
    struct Case { int degree; int semitones; int offset; int accidental; };
    // The offset is the distance from the major degree, wrapped to 0 to 11. Degree 6 at 0
    // semitones gives 0 - 11 = -11, which wraps to 1, a sharp. Degree 3 at 7 semitones gives 2,
    // which has no accidental. A negative input such as -1 is wrapped as well.
    const Case cases[] = {
        { 0, 0, 0, 0 }, { 1, 1, 11, -1 }, { 3, 6, 1, +1 }, { 6, 10, 11, -1 }, { 4, 8, 1, +1 },
        { 2, 3, 11, -1 }, { 5, 9, 0, 0 }, { 6, 0, 1, +1 }, { 0, 11, 11, -1 }, { 3, 7, 2, 0 }, { 0, -1, 11, -1 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (semitoneOffsetFromMajorDegree (c.degree, c.semitones), c.offset) << c.degree << " " << c.semitones;
        EXPECT_EQ (accidentalFromOffset (c.offset), c.accidental) << c.offset;
    }
    // accidentalFromOffset does not wrap its argument: -1 gives 0 and not a flat, so callers must
    // pass an offset already brought into 0 to 11.
    for (int offset : { 2, 3, 6, 10, 12, -1 })
        EXPECT_EQ (accidentalFromOffset (offset), 0) << offset;
}

TEST (FunctionCatalogue, variantNumeralsPutTheFormsSuffixOnThePlainNumeral)
{
    struct Case { const char* numeral; const char* quality; const char* expected; };
    // The suffix follows the quality: "min7" and "7" both add "7", and "min6" and "6" both add
    // "6". A "°" already on the numeral is replaced and not doubled, so "vii°" becomes "viiø7"
    // with "m7b5" and "vii°7" with "dim7".
    const Case cases[] = {
        { "♭III", "maj7", "♭IIImaj7" }, { "", "maj7", "maj7" },  { "vii°", "m7b5", "viiø7" }, { "vi°", "m7b5", "viø7" },
        { "", "m7b5", "ø7" },           { "i", "min6", "i6" },   { "I", "6", "I6" },         { "ii", "min7", "ii7" },
        { "IV", "7", "IV7" },           { "", "7", "7" },        { "vii°", "dim7", "vii°7" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (variantNumeral (utf8 (c.numeral), c.quality), utf8 (c.expected)) << c.numeral << " " << c.quality;
}

TEST (FunctionCatalogue, catalogsBuiltOnTwoThreadsAtOnceAgree)
{
    // The keys span the different kinds of catalog: fixed minor and colour lists, octatonic, a
    // church mode, custom sets, major and whole tone.
    const std::vector<KeyInfo> keys {
        { "C", "minor" }, { "F#", "lydian_dominant" }, { "Eb", "octatonic_wh" }, { "D", "dorian" },
        { "A", "custom:101101011010" }, { "G", "custom:110011011001" }, { "Bb", "major" }, { "E", "whole_tone" },
    };
    // Both vectors get their full size before the thread starts. Each thread then writes to its
    // own vector, and the keys they share are just read.
    std::vector<std::vector<FunctionCatalogEntry>> first (keys.size()), second (keys.size());

    std::thread worker ([&] { for (size_t i = 0; i < keys.size(); ++i) first[i] = MusicTheory::getFunctionCatalog (keys[i]); });
    for (size_t i = 0; i < keys.size(); ++i)
        second[i] = MusicTheory::getFunctionCatalog (keys[i]);
    // Must come before the comparisons, which read what the worker wrote. No assertion stands
    // between start and join, because a fatal one would leave the test while the thread is still
    // joinable and end the program.
    worker.join();

    for (size_t k = 0; k < keys.size(); ++k)
    {
        ASSERT_EQ (first[k].size(), second[k].size()) << keys[k].mode;
        // Two empty catalogs would agree as well, so this makes sure that there is something to
        // compare.
        ASSERT_FALSE (first[k].empty());
        for (size_t i = 0; i < first[k].size(); ++i)
        {
            EXPECT_EQ (first[k][i].root, second[k][i].root);
            EXPECT_EQ (first[k][i].quality, second[k][i].quality);
            EXPECT_EQ (first[k][i].numeral, second[k][i].numeral);
            EXPECT_EQ (first[k][i].variants.size(), second[k][i].variants.size());
        }
    }
}
