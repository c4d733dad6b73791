/*
 * Checks when three kinds of suggestion (polychords, deceptive resolutions and tritone
 * substitutes) are offered after a progression in a given key. A table pairs a final chord and a
 * key with the three expected answers, and one loop puts each chord behind the same opening chord
 * and asks the three MusicTheory predicates in turn. Two further tests cover an empty progression
 * and a substitute whose target has no deceptive resolution. No state passes between rows: the
 * predicates get only the progression and the key.
 */
#include "ScorePassSupport.h"

#include <core/theory/suggestions/TabApplicability.h>

#include <gtest/gtest.h>

namespace ostinel
{
namespace
{
    using namespace scorepasses;

    const KeyInfo cMajor { "C", "major" };
    const KeyInfo cMinor { "C", "minor" };
    const KeyInfo aMinor { "A", "minor" };

    struct Case
    {
        // Streamed into the failure message, as otherwise all rows would fail on the same three
        // lines with nothing to tell them apart.
        const char* what;
        Chord last;
        KeyInfo key;
        // The three expected answers stand in the order of the last three columns of the table;
        // swapping fields here would silently change what each row claims.
        bool polychords;
        bool deceptive;
        bool tritone;
    };
}

TEST (TabApplicability, TheSpecialTabsOfferChordsOnlyAfterTheChordsTheyFollow)
{
    // Many rows differ from a neighbour in one thing only. E7 labelled "V7/vi" expects all three
    // offers, while plain E7 in the same key expects none; Db7 labelled "SubV7" expects a
    // deceptive resolution, while the label "Sub" leaves only the tritone offer.
    const std::vector<Case> cases {
        { "G7 as V7 in C major",          chordOf ("G", "7"),                                   cMajor, true,  true,  true },
        { "G7 as V7 in C minor",          chordOf ("G", "7"),                                   cMinor, true,  true,  true },
        { "E7 as V7/vi",                  chordOf ("E", "7", "secondary_dominant", "V7/vi"),    cMajor, true,  true,  true },
        { "E7 without its label",         chordOf ("E", "7"),                                   cMajor, false, false, false },
        { "Bb7, the dominant on bVII",    chordOf ("Bb", "7"),                                  cMajor, false, false, false },
        { "Db7 as SubV7",                 chordOf ("Db", "7", "tritone_sub", "SubV7"),          cMajor, false, true,  true },
        { "a maj7 substitute",            chordOf ("Db", "maj7", "tritone_sub", "SubV7"),       cMajor, false, false, true },
        { "a substitute of an unknown target", chordOf ("Db", "7", "tritone_sub", "Sub"),       cMajor, false, false, true },
        { "Dbmaj7 of no type",            chordOf ("Db", "maj7"),                               cMajor, false, false, false },
        { "G7 under a polychord",         chordOf ("G", "7", "polychord", "♭ii|V7"),            cMajor, true,  true,  true },
        { "C major as I",                 chordOf ("C", "maj"),                                 cMajor, true,  false, false },
        { "Cmaj7 as Imaj7",               chordOf ("C", "maj7"),                                cMajor, true,  false, false },
        { "Dm7 as ii7",                   chordOf ("D", "min7"),                                cMajor, true,  false, false },
        { "Em as iii",                    chordOf ("E", "min"),                                 cMajor, false, false, false },
        { "F minor as iv in major",       chordOf ("F", "min"),                                 cMajor, false, false, false },
        { "D minor as iv in minor",       chordOf ("D", "min"),                                 aMinor, true,  false, false },
        { "A minor seventh as i7",        chordOf ("A", "min7"),                                aMinor, true,  false, false },
        { "A major as I in minor",        chordOf ("A", "maj"),                                 aMinor, false, false, false },
        { "G7 in D dorian",               chordOf ("G", "7"),                                   { "D", "dorian" }, false, false, false },
        { "G7 in C melodic minor",        chordOf ("G", "7"),                                   { "C", "melodic_minor" }, false, false, true },
        { "G7 in a custom scale",         chordOf ("G", "7"),                                   { "C", "custom:101011010101" }, false, false, false },
        { "a rest",                       Chord(),                                                cMajor, false, false, false },
    };

    for (const auto& c : cases)
    {
        // The first chord is the same for every row, so a predicate that read it instead of the
        // last one would answer alike for all C major rows and fail.
        const std::vector<Chord> progression { chordOf ("C", "maj"), c.last };
        EXPECT_EQ (MusicTheory::offersPolychords (progression, c.key), c.polychords) << c.what;
        EXPECT_EQ (MusicTheory::offersDeceptiveResolutions (progression, c.key), c.deceptive) << c.what;
        EXPECT_EQ (MusicTheory::offersTritoneSubstitutes (progression, c.key), c.tritone) << c.what;
    }
}

TEST (TabApplicability, NothingIsOfferedBeforeTheFirstChord)
{
    for (const auto& key : { cMajor, aMinor })
    {
        // With no last chord to look at, the answer has to be false in major and minor alike.
        EXPECT_FALSE (MusicTheory::offersPolychords ({}, key));
        EXPECT_FALSE (MusicTheory::offersDeceptiveResolutions ({}, key));
        EXPECT_FALSE (MusicTheory::offersTritoneSubstitutes ({}, key));
    }
}

TEST (TabApplicability, TheDeceptiveTabNeedsAResolutionToAvoid)
{
    // A substitute of a target the major table does not hold has no deceptive resolution.
    const std::vector<Chord> progression { chordOf ("E", "7", "tritone_sub", "SubV7/♭VI") };
    EXPECT_FALSE (MusicTheory::offersDeceptiveResolutions (progression, cMajor));
    // The chord still counts here, so the false answer above comes from its target and not from
    // the chord going unrecognised.
    EXPECT_TRUE (MusicTheory::offersTritoneSubstitutes (progression, cMajor));
}

} // namespace ostinel
