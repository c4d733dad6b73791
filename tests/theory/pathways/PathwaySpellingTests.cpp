#include <core/theory/pathways/PathwaySearch.h>
#include <core/theory/pathways/PivotGroups.h>
#include <core/theory/TheorySymbols.h>

#include "support/NumeralLetters.h"

#include <gtest/gtest.h>

// The chords a key change offers and the pathways into the new key, read in the
// usual keys and the key circle's twins: each chord stands on the letter its
// numeral names in the key it is played in, a pivot in the key it comes from.

namespace ostinel
{
namespace
{
    using testing::Checked;
    using testing::keysOfTheCircle;
    using testing::letterNamedBy;
    using testing::letterOf;
    using testing::standsOnLetter;

    // The numeral of a chord in the key it is played in: for a pivot
    // ("♭VI (Phrygian) → V") the part before the arrow, without the mode's name.
    juce::String numeralInItsKey (const juce::String& numeral)
    {
        return numeral.upToFirstOccurrenceOf (TheorySymbols::arrow, false, false)
                      .upToFirstOccurrenceOf (" (", false, false).trim();
    }

    void checkChord (Checked& roots, const ChordSuggestion& chord, const KeyInfo& key, const juce::String& where)
    {
        // Tritone substitutes keep their jazz names; x/y chords are the secondary tab's own.
        if (chord.type == "tritone_sub" || chord.type == "sub_related_ii7")
            return;

        const int letter = letterNamedBy (numeralInItsKey (chord.numeral), letterOf (key.tonic));
        if (letter >= 0)
            roots.check (standsOnLetter (chord.root, letter), where + ": " + chord.display + " as " + chord.numeral);
    }

    // From each key to its dominant, its relative, its parallel and the key a
    // semitone above (the twins of the circle go where a musician would).
    std::vector<KeyInfo> targetsOf (const KeyInfo& key)
    {
        const int tonic = MusicTheory::noteNameToPitchClass (key.tonic);
        const bool major = key.mode == "major";
        std::vector<KeyInfo> targets;
        for (const auto& [semitones, mode] : { std::pair<int, const char*> { 7, major ? "major" : "minor" },
                                               std::pair<int, const char*> { major ? 9 : 3, major ? "minor" : "major" },
                                               std::pair<int, const char*> { 0, major ? "minor" : "major" },
                                               std::pair<int, const char*> { 1, major ? "major" : "minor" } })
        {
            const auto name = MusicTheory::getUsualTonicName (tonic + semitones, mode);
            targets.emplace_back (name, mode);
        }
        return targets;
    }
}

TEST (PathwaySpelling, EveryPivotStandsOnTheLetterItsNumeralNamesInTheKeyItComesFrom)
{
    Checked roots;

    for (const auto& from : keysOfTheCircle())
        for (const auto& to : targetsOf (from))
            for (const auto& group : MusicTheory::getPivotChordGroups (from, to))
                for (const auto& chord : group.chords)
                    checkChord (roots, chord, from, from.getDisplayName() + " to " + to.getDisplayName() + ", " + group.title);

    EXPECT_EQ (roots.wrong, 0) << roots.report();
    EXPECT_GT (roots.forms, 500);
}

TEST (PathwaySpelling, EveryStepOfAPathwayStandsOnTheLetterItsNumeralNamesInItsKey)
{
    Checked roots;

    for (const auto& from : keysOfTheCircle())
    {
        for (const auto& to : targetsOf (from))
        {
            const auto result = MusicTheory::findModulationPathways ({}, from, to, false, nullptr);
            for (const auto& pathway : result.pathways)
                for (size_t i = 0; i < pathway.chords.size(); ++i)
                    checkChord (roots, pathway.chords[i], (int) i <= pathway.pivotIndex ? from : to,
                                from.getDisplayName() + " to " + to.getDisplayName() + ", " + pathway.name
                                    + " step " + juce::String ((int) i + 1));
        }
    }

    EXPECT_EQ (roots.wrong, 0) << roots.report();
    EXPECT_GT (roots.forms, 1000);
}

} // namespace ostinel
