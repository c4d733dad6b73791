/*
 * Checks the tables that give, for a scale name, the weight of moving from one numeral to another.
 * Some tests pin single weights and row counts; others walk every table in namesWithData to check
 * the weights' range, the spelling of the numerals and the match with the scale catalogue. Small
 * helpers look up a weight or split a numeral so that its parts can be compared. Tables come back
 * by reference, and their addresses are tested too: one object per known name, and one shared
 * empty table for the unknown names tried.
 */
#include <core/theory/ScaleCatalogue.h>
#include <core/theory/TheorySymbols.h>
#include <core/theory/suggestions/TransitionTables.h>

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <thread>

namespace ostinel
{
namespace
{
    // The order matters: EachTableHasItsRows pairs these names with its counts by position. A new
    // name also needs a new count there and a larger 13 in the thread test, or those two tests
    // will pass it by.
    const char* const namesWithData[] = {
        "major", "minor", "harmonic_minor", "melodic_minor", "phrygian_dominant", "harmonic_major",
        "double_harmonic_major", "mixolydian_b6", "dorian", "mixolydian", "lydian", "phrygian", "aeolian",
    };

    // The symbol is read when a test calls this, so no string is copied at namespace scope during
    // static initialisation.
    const juce::String& b() { return TheorySymbols::flat; }
    const juce::String& dim() { return TheorySymbols::diminished; }

    // Gives null when either the row or the entry is missing, which keeps "no such transition"
    // apart from any weight. The pointer leads into the table itself, so it holds only as long as
    // the table does.
    const double* weight (const TransitionTable& table, const juce::String& from, const juce::String& to)
    {
        const auto row = table.find (from);
        if (row == table.end())
            return nullptr;
        const auto entry = row->second.find (to);
        return entry == row->second.end() ? nullptr : &entry->second;
    }

    // Splits a numeral into its accidental, its Roman letters and what follows.
    struct NumeralParts
    {
        juce::String accidental, roman, rest;
    };

    NumeralParts splitNumeral (const juce::String& numeral)
    {
        NumeralParts parts;
        auto text = numeral;
        if (text.startsWith (TheorySymbols::flat) || text.startsWith (TheorySymbols::sharp))
        {
            parts.accidental = text.substring (0, 1);
            text = text.substring (1);
        }
        int letters = 0;
        while (letters < text.length() && juce::String ("IViv").containsChar (text[letters]))
            ++letters;
        parts.roman = text.substring (0, letters);
        parts.rest = text.substring (letters);
        return parts;
    }

    // The root of a numeral as it stands in a scale's 12-slot numeral table,
    // without case or quality mark: "♭III+" and "♭iii" both give "♭iii".
    juce::String rootOf (const juce::String& numeral)
    {
        const auto parts = splitNumeral (numeral);
        return parts.accidental + AsciiCase::toLower (parts.roman);
    }

    // Collects row names and their targets alike. Repeats are kept, so one misspelt numeral may be
    // reported several times.
    std::vector<juce::String> numeralsOf (const TransitionTable& table)
    {
        std::vector<juce::String> numerals;
        for (const auto& [from, row] : table)
        {
            numerals.push_back (from);
            for (const auto& [to, w] : row)
                numerals.push_back (to);
        }
        return numerals;
    }
}

TEST (TransitionTables, MajorKeyWeights)
{
    const auto& major = MusicTheory::getTransitionTable ("major");
    // This must be an ASSERT: the next line dereferences the pointer, and an EXPECT would let the
    // test run on into a null.
    ASSERT_NE (weight (major, "I", "IV"), nullptr);
    EXPECT_DOUBLE_EQ (*weight (major, "I", "IV"), 0.95);
    ASSERT_NE (weight (major, "V", "I"), nullptr);
    EXPECT_DOUBLE_EQ (*weight (major, "V", "I"), 0.98);
    // A transition that is not wanted has no entry at all; a weight of zero would break the lower
    // bound of 0.5 checked further down.
    EXPECT_EQ (weight (major, "V", "ii"), nullptr);
    EXPECT_EQ (major.count ("V7"), 0u) << "the tables hold only the forms they list";
    EXPECT_EQ (major.count ("vii" + dim() + "7"), 0u);
    EXPECT_EQ (major.count ("vii" + dim()), 1u);
}

TEST (TransitionTables, MinorKeyHasSeparateDominantAndDominantSeventhRows)
{
    const auto& minor = MusicTheory::getTransitionTable ("minor");
    // "V7" and "V" are separate rows with different weights to "i", 0.98 against 0.95, so one
    // lookup cannot stand in for the other.
    ASSERT_NE (weight (minor, "V7", "i"), nullptr);
    EXPECT_DOUBLE_EQ (*weight (minor, "V7", "i"), 0.98);
    ASSERT_NE (weight (minor, "V", "i"), nullptr);
    EXPECT_DOUBLE_EQ (*weight (minor, "V", "i"), 0.95);

    const auto halfDiminishedSix = "vi" + TheorySymbols::halfDiminished + "7";
    ASSERT_NE (weight (minor, b() + "III", halfDiminishedSix), nullptr);
    EXPECT_DOUBLE_EQ (*weight (minor, b() + "III", halfDiminishedSix), 0.7);

    // at() throws on a missing key, so the row's presence is asserted first.
    ASSERT_EQ (minor.count ("i"), 1u);
    EXPECT_EQ (minor.at ("i").size(), 15u);
}

TEST (TransitionTables, PhrygianDominantTonicLeadsToItself)
{
    const auto& table = MusicTheory::getTransitionTable ("phrygian_dominant");
    ASSERT_NE (weight (table, "I", "I"), nullptr);
    EXPECT_DOUBLE_EQ (*weight (table, "I", "I"), 0.8);
    ASSERT_NE (weight (table, "iv", "iv"), nullptr);

    // The loop alone would pass on an empty table; the assertions above make sure there is
    // something to walk.
    for (const auto& [from, row] : table)
        for (const auto& [to, w] : row)
            EXPECT_DOUBLE_EQ (w, 0.8) << from << " -> " << to;
}

TEST (TransitionTables, DoubleHarmonicDominantIsASeventhWithFlatFive)
{
    const auto& table = MusicTheory::getTransitionTable ("double_harmonic_major");
    const auto dominant = "V7" + b() + "5";
    ASSERT_NE (weight (table, dominant, "I"), nullptr);
    EXPECT_DOUBLE_EQ (*weight (table, dominant, "I"), 0.98);
    EXPECT_EQ (table.count ("V"), 0u);
}

TEST (TransitionTables, EachTableHasItsRows)
{
    // Matched to namesWithData by index: 13 rows for "major", 12 for "minor", 8 for
    // "phrygian_dominant" at index 4.
    const std::array<size_t, 13> rowCounts { 13, 12, 7, 7, 8, 7, 6, 6, 7, 7, 7, 7, 7 };
    for (size_t i = 0; i < rowCounts.size(); ++i)
        EXPECT_EQ (MusicTheory::getTransitionTable (namesWithData[i]).size(), rowCounts[i]) << namesWithData[i];
}

TEST (TransitionTables, NamesAreMatchedExactlyAndUnknownOnesShareTheEmptyTable)
{
    const auto& empty = MusicTheory::getTransitionTable ({});
    EXPECT_TRUE (empty.empty());

    // Near misses are included on purpose of the exact match: "Major" differs in case and "major "
    // by a trailing space. "ionian" has no table, although "aeolian" does.
    for (const char* name : { "Major", "lydian_dominant", "lydian_augmented", "altered_dominant", "whole_tone",
                              "octatonic", "ionian", "locrian", "major ", "custom:101011010101" })
    {
        const auto& table = MusicTheory::getTransitionTable (name);
        EXPECT_TRUE (table.empty()) << name;
        // Comparing addresses shows that the same empty object is returned, not merely another
        // empty one.
        EXPECT_EQ (&table, &empty) << name;
    }
}

TEST (TransitionTables, RepeatedAndConcurrentRequestsShareOneTable)
{
    // Each thread writes only its own inner array, so the writes need no lock.
    std::array<std::array<const TransitionTable*, 13>, 4> seen {};
    std::vector<std::thread> threads;
    // The index is captured by value, since the loop changes it while earlier threads may still be
    // running.
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back ([&seen, t]
        {
            for (size_t i = 0; i < 13; ++i)
                seen[t][i] = &MusicTheory::getTransitionTable (namesWithData[i]);
        });
    // Joining comes before any read of the results, and a std::thread destroyed while still
    // joinable would end the program.
    for (auto& thread : threads)
        thread.join();

    // Collects addresses, so two names sharing a table would bring the final count below 13.
    std::set<const TransitionTable*> distinct;
    for (size_t i = 0; i < 13; ++i)
    {
        const auto* table = &MusicTheory::getTransitionTable (namesWithData[i]);
        EXPECT_FALSE (table->empty()) << namesWithData[i];
        distinct.insert (table);
        for (const auto& threadSeen : seen)
            EXPECT_EQ (threadSeen[i], table) << namesWithData[i];
    }
    EXPECT_EQ (distinct.size(), 13u) << "every name has a table of its own";
}

TEST (TransitionTables, WeightsLieBetweenHalfAndNearlyOne)
{
    for (const char* name : namesWithData)
        for (const auto& [from, row] : MusicTheory::getTransitionTable (name))
        {
            // An empty row would slip through the weight checks below, which would have nothing to
            // compare.
            EXPECT_FALSE (row.empty()) << name << ": " << from;
            for (const auto& [to, w] : row)
            {
                EXPECT_GE (w, 0.5) << name << ": " << from << " -> " << to;
                EXPECT_LE (w, 0.98) << name << ": " << from << " -> " << to;
            }
        }
}

TEST (TransitionTables, NumeralsAreWrittenInTheProgramsNumeralVocabulary)
{
    // Only numerals in a single case are listed. splitNumeral accepts a mix such as "Iv" as
    // letters, and this set is what rejects it.
    const std::set<juce::String> romans { "I", "II", "III", "IV", "V", "VI", "VII", "i", "ii", "iii", "iv", "v", "vi", "vii" };
    const auto halfDiminishedSeventh = TheorySymbols::halfDiminished + "7";
    const auto seventhFlatFive = "7" + TheorySymbols::flat + "5";

    for (const char* name : namesWithData)
        for (const auto& numeral : numeralsOf (MusicTheory::getTransitionTable (name)))
        {
            const auto parts = splitNumeral (numeral);
            const bool lower = parts.roman == AsciiCase::toLower (parts.roman);
            EXPECT_TRUE (romans.count (parts.roman) == 1) << name << ": " << numeral;

            // Diminished marks go on minor-case numerals, augmented ones on major-case numerals.
            const auto& rest = parts.rest;
            // A plain numeral, "7", "maj7" and "7♭5" are accepted in either case; the other marks
            // depend on it. "vii°" and "III+" pass, while "VII°" and "iii+" fail.
            const bool known = rest.isEmpty() || rest == "7" || rest == "maj7" || rest == seventhFlatFive
                            || (lower && (rest == dim() || rest == halfDiminishedSeventh))
                            || (! lower && rest == "+");
            EXPECT_TRUE (known) << name << ": " << numeral;
        }
}

TEST (TransitionTables, EveryScaleNamesATableAndEveryTableBelongsToAScale)
{
    std::set<juce::String> tablesUsed;
    for (const auto& scale : MusicTheory::getScaleCatalogue())
    {
        const auto& id = scale.transitionTableId;
        EXPECT_TRUE (id.isEmpty() || id == scale.id || id == "octatonic") << scale.id << " uses " << id;
        // An id may lead to the empty table, as "octatonic" does, and is then left out of the
        // comparison below.
        if (! MusicTheory::getTransitionTable (id).empty())
            tablesUsed.insert (id);
    }

    // Equality works in both directions: a missing name means that no scale uses that table, an
    // extra one that a table is absent from namesWithData.
    EXPECT_EQ (tablesUsed, std::set<juce::String> (std::begin (namesWithData), std::end (namesWithData)));

    // A key in an unrecognised scale reads the "major" entry, and so the major table.
    EXPECT_EQ (&MusicTheory::getTransitionTable (MusicTheory::getScaleInfo ("Dorian").transitionTableId),
               &MusicTheory::getTransitionTable ("major"));
    // A custom scale does not fall back to major as the unrecognised name above does; it ends at
    // an empty table.
    EXPECT_TRUE (MusicTheory::getTransitionTable (MusicTheory::getScaleInfo ("custom:101011010101").transitionTableId).empty());
}

TEST (TransitionTables, EveryNumeralStandsOnARootOfItsScale)
{
    // A numeral's root (accidental and Roman letters, case aside) must be one of
    // the twelve positions of its scale's numeral table: "♭III+" in minor stands
    // on "♭III", "II" in lydian on "II". A wrong accidental ("♭V" for "♯IV") fails.
    for (const char* name : namesWithData)
    {
        const auto& scale = MusicTheory::getScaleInfo (name);
        // An unrecognised name would read the "major" entry, and the numerals would then be
        // compared with the wrong scale.
        ASSERT_EQ (scale.id, name);

        std::set<juce::String> roots;
        for (const auto& slot : scale.numerals)
            roots.insert (rootOf (slot));

        for (const auto& numeral : numeralsOf (MusicTheory::getTransitionTable (name)))
            EXPECT_EQ (roots.count (rootOf (numeral)), 1u) << name << ": " << numeral;
    }
}

} // namespace ostinel
