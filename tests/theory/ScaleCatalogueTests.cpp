/*
 * Pins the built-in scale catalogue of MusicTheory to literal tables: ids and their order, pitch
 * sets, the chords and functions of the degrees, numerals, tabs, category switches, borrowable
 * modes and lookup rules. Pitch sets are 12-bit masks in which bit n stands for n semitones above
 * the tonic. Most tests fetch an entry with getScaleInfo() and compare its fields with a row;
 * chords are also rebuilt from their intervals and tested against the mask. The tests share no
 * mutable state and can run in any order, but several depend on catalogue positions, with major
 * first and dorian at index 15.
 */
#include <core/theory/CustomScales.h>
#include <core/theory/ScaleCatalogue.h>
#include "support/TestChords.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace ostinel;

namespace
{
    using ostinel::testing::utf8;

    // Sends each literal through utf8(), so names with signs such as ♭ can be listed the same way
    // as plain ids. The order is kept, which matters because the vectors are compared element by
    // element.
    std::vector<juce::String> strings (std::initializer_list<const char*> texts)
    {
        std::vector<juce::String> result;
        for (auto* text : texts)
            result.push_back (utf8 (text));
        return result;
    }

    // Chord formulas written out here, independently of the quality tables,
    // so a scale's chords are checked against plain interval arithmetic.
    const std::map<juce::String, std::vector<int>>& formulas()
    {
        // Intervals are semitones above the chord root, and the keys must be spelt exactly as the
        // catalogue spells its qualities. The table is built on the first call and shared
        // afterwards.
        static const std::map<juce::String, std::vector<int>> table {
            { "maj",     { 0, 4, 7 } },
            { "min",     { 0, 3, 7 } },
            { "dim",     { 0, 3, 6 } },
            { "aug",     { 0, 4, 8 } },
            { "maj7",    { 0, 4, 7, 11 } },
            { "7",       { 0, 4, 7, 10 } },
            { "min7",    { 0, 3, 7, 10 } },
            { "minmaj7", { 0, 3, 7, 11 } },
            { "m7b5",    { 0, 3, 6, 10 } },
            { "dim7",    { 0, 3, 6, 9 } },
            { "aug7",    { 0, 4, 8, 10 } },
            { "augmaj7", { 0, 4, 8, 11 } },
            { "7b5",     { 0, 4, 6, 10 } },
            { "6",       { 0, 4, 7, 9 } },
            { "min6",    { 0, 3, 7, 9 } },
        };
        return table;
    }

    // Tells whether every note of the chord is in the mask, wrapping notes past the octave. With
    // major (0xAB5, bits 0 2 4 5 7 9 11), "dim" on 11 gives 11, 14 % 12 = 2 and 17 % 12 = 5, all
    // set, so it fits; "maj" on 11 needs 15 % 12 = 3 and does not. The root must not be negative,
    // or the shift count could be negative too.
    bool stacksInside (int mask, int root, const juce::String& quality)
    {
        // A quality without a formula counts as not fitting. A new quality in the catalogue
        // therefore fails the chord test until its intervals are added to the table.
        const auto found = formulas().find (quality);
        if (found == formulas().end())
            return false;
        for (const int interval : found->second)
            if ((mask & (1 << ((root + interval) % 12))) == 0)
                return false;
        return true;
    }
}

// The order is part of the contract: other tests take major from the front, dorian from index 15,
// and expect the selectable scales to follow the same sequence.
TEST (ScaleCatalogue, HoldsTwentyOneScalesInBuildOrder)
{
    const auto expected = strings ({ "major", "minor", "harmonic_minor", "melodic_minor", "harmonic_major",
                                     "double_harmonic_major", "lydian_dominant", "lydian_augmented", "phrygian_dominant",
                                     "altered_dominant", "mixolydian_b6", "whole_tone", "octatonic_hw", "octatonic_wh",
                                     "ionian", "dorian", "phrygian", "lydian", "mixolydian", "aeolian", "locrian" });
    const auto& catalogue = MusicTheory::getScaleCatalogue();
    // Stops the test on a size mismatch, since the loop indexes the catalogue by the length of the
    // expected list.
    ASSERT_EQ (catalogue.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (catalogue[i].id, expected[i]);
}

// A mask is read from its lowest bit: 0x5AD is 0101 1010 1101, so bits 0 2 3 5 7 8 10 are set,
// which is the natural minor scale. Scales with the same notes, such as major and ionian or minor
// and aeolian, have the same mask.
TEST (ScaleCatalogue, EveryScaleHoldsItsPitchSet)
{
    const struct { const char* id; int mask; } cases[] {
        { "major",                 0xAB5 },
        { "minor",                 0x5AD },
        { "harmonic_minor",        0x9AD },
        { "melodic_minor",         0xAAD },
        { "harmonic_major",        0x9B5 },
        { "double_harmonic_major", 0x9B3 },
        { "lydian_dominant",       0x6D5 },
        { "lydian_augmented",      0xB55 },
        { "phrygian_dominant",     0x5BB }, // the mode plus its minor third
        { "altered_dominant",      0x55B },
        { "mixolydian_b6",         0x5B5 },
        { "whole_tone",            0x555 },
        { "octatonic_hw",          0x6DB },
        { "octatonic_wh",          0xB6D },
        { "ionian",                0xAB5 },
        { "dorian",                0x6AD },
        { "phrygian",              0x5AB },
        { "lydian",                0xAD5 },
        { "mixolydian",            0x6B5 },
        { "aeolian",               0x5AD },
        { "locrian",               0x56B },
    };

    // A scale added to the catalogue without a row here fails at once instead of going unchecked.
    ASSERT_EQ (std::size (cases), MusicTheory::getScaleCatalogue().size());
    for (const auto& c : cases)
    {
        const auto& scale = MusicTheory::getScaleInfo (c.id);
        // An unknown id is answered with major, so the mask alone proves too little: a failed
        // lookup of "ionian" would still give 0xAB5. Comparing the id catches that.
        EXPECT_EQ (scale.id, juce::String (c.id));
        EXPECT_EQ (scale.getPitchClassMask(), c.mask) << c.id;
    }
}

TEST (ScaleCatalogue, DegreesAscendOnePerSemitoneWithinTheOctave)
{
    for (const auto& scale : MusicTheory::getScaleCatalogue())
    {
        // Starting at -1 lets the tonic at 0 pass the first comparison. Because the comparison is
        // strict, two degrees on the same semitone fail as well as degrees out of order.
        int previous = -1;
        for (const auto& degree : scale.degrees)
        {
            EXPECT_GT (degree.semitones, previous) << scale.id;
            EXPECT_LT (degree.semitones, 12) << scale.id;
            previous = degree.semitones;
        }
        // Must come before front(), which has no valid result on an empty vector.
        ASSERT_FALSE (scale.degrees.empty());
        EXPECT_EQ (scale.degrees.front().semitones, 0) << scale.id;
    }
}

// Checks the chord data in both directions: each quality named must fit the scale, and a degree
// without a triad must really have none available. An empty quality string means that the degree
// has no chord of that sort.
TEST (ScaleCatalogue, EveryChordOfEveryDegreeStacksInsideItsScale)
{
    for (const auto& scale : MusicTheory::getScaleCatalogue())
    {
        const int mask = scale.getPitchClassMask();
        for (const auto& degree : scale.degrees)
        {
            SCOPED_TRACE (scale.id + " degree " + juce::String (degree.semitones));

            // Collects pointers so that one check covers all four chord fields without copying the
            // strings. The quality is printed on failure because the trace names just the scale
            // and the degree.
            for (const auto* quality : { &degree.triadQuality, &degree.seventhQuality,
                                         &degree.sixthQuality, &degree.altSeventhQuality })
                if (quality->isNotEmpty())
                {
                    EXPECT_TRUE (stacksInside (mask, degree.semitones, *quality)) << *quality;
                }

            // A degree is left without a triad only when the scale holds none.
            if (degree.triadQuality.isEmpty())
            {
                // In double_harmonic_major (0x9B3, bits 0 1 4 5 7 8 11), degree 11 would need a
                // third on 2 or 3. Neither bit is set, so none of the four triads fits and the
                // empty field is right.
                for (const auto* triad : { "maj", "min", "dim", "aug" })
                    EXPECT_FALSE (stacksInside (mask, degree.semitones, triad)) << triad;
            }

            // The same test as the custom-scale tools apply.
            if (degree.triadQuality.isNotEmpty())
            {
                // chordFitsScaleMask() has to agree with the interval arithmetic above, so that
                // built-in and custom scales follow the same rule for what fits.
                EXPECT_TRUE (MusicTheory::chordFitsScaleMask (mask, degree.semitones, degree.triadQuality));
            }
            if (degree.seventhQuality.isNotEmpty())
            {
                EXPECT_TRUE (MusicTheory::chordFitsScaleMask (mask, degree.semitones, degree.seventhQuality));
            }
        }
    }
}

TEST (ScaleCatalogue, PhrygianDominantHasADiminishedChordOnItsFifth)
{
    // C phrygian dominant: G Bb Db (E) — v° and v°7, never G major.
    const auto& scale = MusicTheory::getScaleInfo ("phrygian_dominant");
    // Eight degrees, because the scale holds both thirds: 0x5BB has bits 0 1 3 4 5 7 8 10. Code
    // that walks the degrees can't assume there are seven.
    ASSERT_EQ (scale.degrees.size(), 8u);
    const auto* fifth = scale.findDegree (7);
    ASSERT_NE (fifth, nullptr);
    // On 7 the diminished triad takes 7, 10 and 13 % 12 = 1, and the seventh chord adds 16 % 12 =
    // 4. A major triad would need 11, which the mask doesn't have.
    EXPECT_EQ (fifth->triadQuality, "dim");
    EXPECT_EQ (fifth->seventhQuality, "dim7");
    EXPECT_EQ (fifth->function, "supporting");

    const auto* second = scale.findDegree (1);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->function, "ostinel");
    // The major triad on 1 uses 1, 5 and 8, all of them in the mask.
    EXPECT_EQ (second->triadQuality, "maj");
}

TEST (ScaleCatalogue, DoubleHarmonicMajorHasADominantSeventhFlatFiveAndNoChordOnItsSeventh)
{
    // C double harmonic major: G B Db F on the fifth; B C Db E F G Ab holds no third above B.
    const auto& scale = MusicTheory::getScaleInfo ("double_harmonic_major");
    ASSERT_EQ (scale.degrees.size(), 7u);

    const auto* fifth = scale.findDegree (7);
    ASSERT_NE (fifth, nullptr);
    // The triad and the seventh are independent fields, so an empty triad doesn't mean that the
    // degree has no chord. On 7 the "7b5" takes 7, 11, 13 % 12 = 1 and 17 % 12 = 5, while each
    // plain triad needs a note outside the scale.
    EXPECT_EQ (fifth->triadQuality, "");
    EXPECT_EQ (fifth->seventhQuality, "7b5");
    EXPECT_EQ (fifth->function, "dominant");

    const auto* seventh = scale.findDegree (11);
    ASSERT_NE (seventh, nullptr);
    EXPECT_EQ (seventh->triadQuality, "");
    EXPECT_EQ (seventh->seventhQuality, "");
    EXPECT_EQ (seventh->altSeventhQuality, "");
    // A degree keeps its function even when all its chord fields are empty.
    EXPECT_EQ (seventh->function, "dominant");
}

TEST (ScaleCatalogue, MajorDegreesCarryTheirChordsAndFunctions)
{
    // A sixth chord is listed just where its notes are in the scale: "min6" on 2 takes 2 5 9 11,
    // but on 4 it would need 13 % 12 = 1 and on 9 it would need 15 % 12 = 3 or a raised sixth on
    // 6. The half-diminished chord on 11 sits in the alternative field, with the main seventh left
    // empty, so a reader of seventhQuality alone finds nothing there.
    const struct { int semitones; const char* triad; const char* seventh; const char* sixth; const char* alt; const char* function; } rows[] {
        { 0,  "maj", "maj7", "6",    "",     "tonic" },
        { 2,  "min", "min7", "min6", "",     "subdominant" },
        { 4,  "min", "min7", "",     "",     "tonic" },
        { 5,  "maj", "maj7", "6",    "",     "subdominant" },
        { 7,  "maj", "7",    "6",    "",     "dominant" },
        { 9,  "min", "min7", "",     "",     "tonic" },
        { 11, "dim", "",     "",     "m7b5", "dominant" },
    };
    const auto& degrees = MusicTheory::getScaleInfo ("major").degrees;
    // Guards the loop below, which indexes the rows by the number of degrees.
    ASSERT_EQ (degrees.size(), std::size (rows));
    for (size_t i = 0; i < degrees.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (degrees[i].semitones, rows[i].semitones);
        EXPECT_EQ (degrees[i].triadQuality, rows[i].triad);
        EXPECT_EQ (degrees[i].seventhQuality, rows[i].seventh);
        EXPECT_EQ (degrees[i].sixthQuality, rows[i].sixth);
        EXPECT_EQ (degrees[i].altSeventhQuality, rows[i].alt);
        EXPECT_EQ (degrees[i].function, rows[i].function);
    }
}

TEST (ScaleCatalogue, EntriesCarryTheirKindTabsAndTables)
{
    // One row per catalogue entry with the settings that don't follow from its notes. Minor and
    // aeolian, for example, share a mask but differ in kind, tabs and transition table.
    const struct
    {
        const char* id;
        const char* displayName;
        // In these rows 0 is used for the first four scales, 1 for the seven church modes and 2
        // for the others. An entry derived from a custom id has kind 3.
        int kind;
        bool selectable;
        // Off for the two octatonic scales, although their numeral tables are filled in. The flag
        // and the table have to be read separately.
        bool showsNumerals;
        // Empty for the two modes that can't be selected. Several scales may name the same table,
        // as the octatonic pair does.
        const char* transitionTable;
        // The ids keep the order of getCatalogueTabIds(), and a scale leaves out the ones it
        // doesn't offer. The whole-tone and octatonic scales have no "secondary" tab.
        std::vector<juce::String> tabs;
        std::vector<int> sixthChordDegrees;
    } cases[] {
        { "major",                 "Major",                 0, true,  true,  "major",                 strings ({ "diatonic", "secondary", "modal", "chromatic", "tritone", "deceptive", "polychord" }), {} },
        { "minor",                 "Minor",                 0, true,  true,  "minor",                 strings ({ "diatonic", "secondary", "modal", "chromatic", "tritone", "deceptive", "polychord" }), {} },
        { "harmonic_minor",        "Harmonic Minor",        0, true,  true,  "harmonic_minor",        strings ({ "diatonic", "secondary", "modal", "chromatic", "tritone", "deceptive", "polychord" }), {} },
        { "melodic_minor",         "Melodic Minor",         0, true,  true,  "melodic_minor",         strings ({ "diatonic", "secondary", "modal", "chromatic", "tritone", "deceptive", "polychord" }), {} },
        { "harmonic_major",        "Harmonic Major",        2, true,  true,  "harmonic_major",        strings ({ "diatonic", "secondary", "modal", "chromatic" }), {} },
        { "double_harmonic_major", "Double Harmonic Major", 2, true,  true,  "double_harmonic_major", strings ({ "diatonic", "secondary", "modal", "chromatic" }), {} },
        { "lydian_dominant",       "Lydian Dominant",       2, true,  true,  "lydian_dominant",       strings ({ "diatonic", "secondary", "modal", "chromatic" }), {} },
        { "lydian_augmented",      "Lydian Augmented",      2, true,  true,  "lydian_augmented",      strings ({ "diatonic", "secondary", "modal", "chromatic" }), {} },
        { "phrygian_dominant",     "Phrygian Dominant",     2, true,  true,  "phrygian_dominant",     strings ({ "diatonic", "secondary", "modal", "chromatic" }), {} },
        { "altered_dominant",      "Altered Dominant",      2, true,  true,  "altered_dominant",      strings ({ "diatonic", "secondary", "modal", "chromatic" }), {} },
        { "mixolydian_b6",         "Mixolydian ♭6",         2, true,  true,  "mixolydian_b6",         strings ({ "diatonic", "secondary", "modal", "chromatic" }), {} },
        { "whole_tone",            "Whole Tone",            2, true,  true,  "whole_tone",            strings ({ "diatonic", "modal", "chromatic" }), {} },
        { "octatonic_hw",          "Octatonic HW",          2, true,  false, "octatonic",             strings ({ "diatonic", "modal", "chromatic" }), {} },
        { "octatonic_wh",          "Octatonic WH",          2, true,  false, "octatonic",             strings ({ "diatonic", "modal", "chromatic" }), {} },
        { "ionian",                "Ionian",                1, false, true,  "",                      {}, {} },
        { "dorian",                "Dorian",                1, true,  true,  "dorian",                strings ({ "diatonic", "secondary", "modal", "chromatic" }), { 0 } },
        { "phrygian",              "Phrygian",              1, true,  true,  "phrygian",              strings ({ "diatonic", "secondary", "modal", "chromatic" }), {} },
        { "lydian",                "Lydian",                1, true,  true,  "lydian",                strings ({ "diatonic", "secondary", "modal", "chromatic" }), { 0 } },
        { "mixolydian",            "Mixolydian",            1, true,  true,  "mixolydian",            strings ({ "diatonic", "secondary", "modal", "chromatic" }), { 0 } },
        { "aeolian",               "Aeolian",               1, true,  true,  "aeolian",               strings ({ "diatonic", "secondary", "modal", "chromatic" }), {} },
        { "locrian",               "Locrian",               1, false, true,  "",                      {}, {} },
    };

    // A set, so that a table named by two scales is counted once.
    std::set<juce::String> tableNames;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto& scale = MusicTheory::getScaleInfo (c.id);
        EXPECT_EQ (scale.displayName, utf8 (c.displayName));
        EXPECT_EQ (scale.kind, c.kind);
        EXPECT_EQ (scale.selectable, c.selectable);
        EXPECT_EQ (scale.showsNumerals, c.showsNumerals);
        EXPECT_EQ (scale.transitionTableId, juce::String (c.transitionTable));
        EXPECT_EQ (scale.tabs, c.tabs);
        EXPECT_EQ (scale.sixthChordDegrees, c.sixthChordDegrees);
        if (scale.transitionTableId.isNotEmpty())
            tableNames.insert (scale.transitionTableId);
    }
    // Of the 21 entries, ionian and locrian name no table, which leaves 19, and the octatonic pair
    // shares one, which leaves 18.
    EXPECT_EQ (tableNames.size(), 18u);
}

// Order counts in these lists as well as content. Major leaves out ionian and minor leaves out
// aeolian, the modes with their own notes. Minor has ionian in the place where aeolian would
// stand, so its list differs in order from that of the aeolian entry, which begins with ionian.
TEST (ScaleCatalogue, ScalesBorrowFromTheChurchModes)
{
    const auto all = strings ({ "ionian", "dorian", "phrygian", "lydian", "mixolydian", "aeolian", "locrian" });
    EXPECT_EQ (MusicTheory::getScaleInfo ("major").borrowModes,
               strings ({ "dorian", "phrygian", "lydian", "mixolydian", "aeolian", "locrian" }));
    EXPECT_EQ (MusicTheory::getScaleInfo ("minor").borrowModes,
               strings ({ "dorian", "phrygian", "lydian", "mixolydian", "ionian", "locrian" }));
    for (auto* id : { "harmonic_minor", "melodic_minor", "harmonic_major", "whole_tone", "octatonic_hw", "octatonic_wh" })
        EXPECT_EQ (MusicTheory::getScaleInfo (id).borrowModes, all) << id;

    // A selectable mode borrows from the six others.
    for (auto* id : { "dorian", "phrygian", "lydian", "mixolydian", "aeolian" })
    {
        // Works on a copy, so the full list stays whole for the next id. Each id in this loop must
        // occur in the list, because erasing at end() is undefined.
        auto others = all;
        others.erase (std::find (others.begin(), others.end(), juce::String (id)));
        EXPECT_EQ (MusicTheory::getScaleInfo (id).borrowModes, others) << id;
    }
    EXPECT_TRUE (MusicTheory::getScaleInfo ("ionian").borrowModes.empty());
    EXPECT_TRUE (MusicTheory::getScaleInfo ("locrian").borrowModes.empty());
}

TEST (ScaleCatalogue, NumeralTablesNameEverySemitone)
{
    // Slots are semitones above the tonic, not degree numbers, so notes outside the scale are
    // named too. In major, slot 6 is "♯IV" although bit 6 isn't in its mask. The modes that can't
    // be selected have twelve empty strings.
    const struct { const char* id; const char* numerals[12]; } cases[] {
        { "major",             { "I", "♭II", "ii", "♭III", "iii", "IV", "♯IV", "V", "♭VI", "vi", "♭VII", "vii°" } },
        { "minor",             { "i", "♭II", "ii°", "♭III", "♯iii", "iv", "♯iv", "v", "♭VI", "vi", "♭VII", "vii°" } },
        { "aeolian",           { "i", "♭II", "ii°", "♭III", "♯iii", "iv", "♯iv", "v", "♭VI", "vi", "♭VII", "vii°" } },
        { "harmonic_minor",    { "i", "♭II", "ii°", "♭III", "♯iii", "iv", "♯iv", "V", "♭VI", "vi", "♭VII", "vii°" } },
        { "melodic_minor",     { "i", "♭II", "ii", "♭III", "♯iii", "IV", "♯iv", "V", "♭VI", "vi°", "♭VII", "vii°" } },
        { "phrygian_dominant", { "I", "♭II", "II", "♭III", "iii°", "iv", "♯IV", "v°", "♭VI", "vi", "♭vii", "vii°" } },
        { "altered_dominant",  { "i", "♭ii", "II", "♭iii", "III", "IV", "♭V", "V", "♭VI", "VI", "♭vii", "VII" } },
        { "lydian_augmented",  { "I", "♭II", "II", "♭III", "III", "IV", "♯iv", "V", "♯v", "vi", "♭VII", "vii" } },
        { "whole_tone",        { "I", "♭II", "II", "♭III", "III", "IV", "♯IV", "V", "♯V", "VI", "♯VI", "VII" } },
        { "octatonic_hw",      { "I", "♭ii", "II", "♭III", "iii", "IV", "♯IV", "v", "♭VI", "VI", "♭vii", "vii" } },
        { "octatonic_wh",      { "i", "♭II", "II", "♭iii", "III", "IV", "♯iv", "V", "♭VI", "vi", "♭VII", "VII" } },
        { "dorian",            { "i", "♭II", "ii", "♭III", "III", "IV", "♯IV", "v", "♭VI", "vi°", "♭VII", "vii°" } },
        { "phrygian",          { "i", "♭II", "ii", "♭III", "III", "iv", "♯IV", "v°", "♭VI", "vi", "♭vii", "vii°" } },
        { "lydian",            { "I", "♭II", "II", "♭III", "iii", "IV", "♯iv°", "V", "♭VI", "vi", "♭VII", "vii" } },
        { "mixolydian",        { "I", "♭II", "ii", "♭III", "iii°", "IV", "♯IV", "v", "♭VI", "vi", "♭VII", "vii°" } },
        { "ionian",            { "", "", "", "", "", "", "", "", "", "", "", "" } },
        { "locrian",           { "", "", "", "", "", "", "", "", "", "", "", "" } },
    };

    for (const auto& c : cases)
        for (int slot = 0; slot < 12; ++slot)
            EXPECT_EQ (MusicTheory::getScaleInfo (c.id).numerals[(size_t) slot], utf8 (c.numerals[slot])) << c.id << " slot " << slot;
}

// Two orders are at work: the registry's, and the order of a scale's own switches. Major and minor
// match the registry, while the other scales with enabled categories list the chromatic colours
// first. The enabled list must follow the scale's switches.
TEST (ScaleCatalogue, CategorySwitchesFollowTheScalesOrderAndEnableTheOnesThatAreOn)
{
    const auto& registry = MusicTheory::getCatalogueCategoryIds();
    ASSERT_EQ (registry.size(), 17u);

    const auto colours = strings ({ "chromatic_mediant", "chromatic_mediant_current", "chromatic_neighbor", "diminished_ascending",
                                    "diminished_descending", "diminished_embellishing", "planing" });
    const auto coloursAndSecondary = strings ({ "chromatic_mediant", "chromatic_mediant_current", "chromatic_neighbor", "diminished_ascending",
                                                "diminished_descending", "diminished_embellishing", "planing", "secondary" });

    const struct { const char* id; std::vector<juce::String> enabled; } cases[] {
        { "major",          registry },
        { "minor",          registry },
        { "harmonic_minor", strings ({ "chromatic_mediant", "chromatic_mediant_current", "chromatic_neighbor", "diminished_ascending",
                                       "diminished_descending", "diminished_embellishing", "planing", "secondary", "hybrid_v7",
                                       "neapolitan", "augmented_sixth", "tritone_sub", "deceptive_resolution", "polychord" }) },
        { "melodic_minor",  strings ({ "chromatic_mediant", "chromatic_mediant_current", "chromatic_neighbor", "diminished_ascending",
                                       "diminished_descending", "diminished_embellishing", "planing", "secondary", "hybrid_v7",
                                       "hybrid_iv", "related_ii7", "tritone_sub", "sub_related_ii7" }) },
        { "harmonic_major", strings ({ "chromatic_mediant", "chromatic_mediant_current", "chromatic_neighbor", "diminished_ascending",
                                       "diminished_descending", "diminished_embellishing", "planing", "secondary", "hybrid_v7" }) },
        { "double_harmonic_major", coloursAndSecondary },
        { "lydian_dominant",       coloursAndSecondary },
        { "phrygian_dominant",     coloursAndSecondary },
        { "mixolydian_b6",         coloursAndSecondary },
        { "dorian",                coloursAndSecondary },
        { "aeolian",               coloursAndSecondary },
        { "whole_tone",            colours },
        { "octatonic_hw",          colours },
        { "octatonic_wh",          colours },
        { "ionian",                {} },
        { "locrian",               {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto& scale = MusicTheory::getScaleInfo (c.id);
        EXPECT_EQ (scale.enabledCategories, c.enabled);
        // Asks about each registered category, so a switch that is off must answer false and not
        // just be absent from the list.
        for (const auto& category : registry)
            EXPECT_EQ (scale.isCategoryEnabled (category),
                       std::find (c.enabled.begin(), c.enabled.end(), category) != c.enabled.end()) << category;
    }

    // Order B puts "hybrid_v7" right after "secondary".
    const auto& harmonicMinor = MusicTheory::getScaleInfo ("harmonic_minor").categorySwitches;
    // The switches hold all 17 categories, including the ones that are off; harmonic minor has 14
    // of them on. The seven colours fill indices 0 to 6, which puts "secondary" at 7.
    ASSERT_EQ (harmonicMinor.size(), 17u);
    EXPECT_EQ (harmonicMinor[7].first, "secondary");
    EXPECT_EQ (harmonicMinor[8].first, "hybrid_v7");
    EXPECT_EQ (harmonicMinor[9].first, "neapolitan");
}

// The enabled list is stored separately from the switches, so it has to be rebuilt after they
// change. The old content is replaced, not extended, and the result keeps the switch order:
// "secondary" stays ahead of "neapolitan", though the registry has them the other way round.
TEST (ScaleCatalogue, UpdatingEnabledCategoriesRebuildsTheListFromTheSwitches)
{
    ScaleInfo scale;
    scale.enabledCategories = { "stale" };
    scale.categorySwitches = { { "planing", false }, { "secondary", true }, { "neapolitan", true } };
    scale.updateEnabledCategories();
    EXPECT_EQ (scale.enabledCategories, strings ({ "secondary", "neapolitan" }));
}

// An empty record must still answer queries: without degrees it has no major tonic, and the parent
// tonic is the one passed in.
TEST (ScaleCatalogue, AFreshRecordIsAnUnselectableExoticScaleThatShowsNumerals)
{
    const ScaleInfo fresh;
    EXPECT_EQ (fresh.kind, 2);
    EXPECT_FALSE (fresh.selectable);
    EXPECT_TRUE (fresh.showsNumerals);
    EXPECT_TRUE (fresh.degrees.empty());
    for (const auto& numeral : fresh.numerals)
        EXPECT_TRUE (numeral.isEmpty());
    EXPECT_FALSE (fresh.hasMajorTonic());
    EXPECT_EQ (fresh.getParentMajorTonic (5), 5);
}

// Compares addresses, so the fallback must be the catalogue's own major entry and not an equal
// copy. Matching is case-sensitive, and a custom id needs the lower-case prefix and twelve binary
// digits: one with four digits or with an "x" counts as unknown.
TEST (ScaleCatalogue, UnknownIdsFallBackToMajor)
{
    const auto& major = MusicTheory::getScaleCatalogue().front();
    for (auto* id : { "", "Major", "Dorian", "mixolydian b6", "custom:1010", "Custom:101011010101", "custom:10101101010x" })
        EXPECT_EQ (&MusicTheory::getScaleInfo (id), &major) << id;

    // An id in other storage finds the same entry.
    EXPECT_EQ (&MusicTheory::getScaleInfo (juce::String ("dor") + "ian"), &MusicTheory::getScaleCatalogue()[15]);
}

TEST (ScaleCatalogue, CustomIdsAreAnsweredByTheirDerivedEntry)
{
    // The twelve digits stand for the semitones from the tonic upwards. The second id differs in
    // its first digit alone and must yield the same object, whose id keeps the leading 1: the
    // tonic belongs to the scale even if the id leaves it out.
    const auto& custom = MusicTheory::getScaleInfo ("custom:101011010101");
    EXPECT_EQ (custom.id, "custom:101011010101");
    EXPECT_EQ (custom.kind, 3);
    EXPECT_EQ (&MusicTheory::getScaleInfo ("custom:001011010101"), &custom);
}

// Ionian has the same notes as major but is an entry of its own, found by id and left out of the
// selectable list. Its empty fields must not be filled from major.
TEST (ScaleCatalogue, IonianIsAPlainModeWithNothingToOffer)
{
    const auto& ionian = MusicTheory::getScaleInfo ("ionian");
    for (const auto& numeral : ionian.numerals)
        EXPECT_TRUE (numeral.isEmpty());
    EXPECT_TRUE (ionian.tabs.empty());
    EXPECT_TRUE (ionian.enabledCategories.empty());
    for (const auto& category : MusicTheory::getCatalogueCategoryIds())
        EXPECT_FALSE (ionian.isCategoryEnabled (category));
}

TEST (ScaleCatalogue, NineteenScalesAreSelectableInCatalogueOrder)
{
    const auto selectable = MusicTheory::getSelectableScales();
    ASSERT_EQ (selectable.size(), 19u);
    EXPECT_EQ (selectable.front()->id, "major");
    // Locrian closes the catalogue but can't be selected, so aeolian comes last here.
    EXPECT_EQ (selectable.back()->id, "aeolian");
    for (const auto* scale : selectable)
    {
        EXPECT_NE (scale->id, "ionian");
        EXPECT_NE (scale->id, "locrian");
    }
    // The strict comparison also rules out the same scale appearing twice.
    for (size_t i = 1; i < selectable.size(); ++i)
        EXPECT_LT (selectable[i - 1], selectable[i]); // pointers into the catalogue, in order
}

// Callers have to bring a semitone into 0 to 11 themselves and handle nullptr, which is the answer
// for a note between degrees as well as for one out of range.
TEST (ScaleCatalogue, FindDegreeMatchesExactSemitonesOnly)
{
    const auto& major = MusicTheory::getScaleInfo ("major");
    EXPECT_EQ (major.findDegree (1), nullptr);
    EXPECT_EQ (major.findDegree (12), nullptr); // no reduction modulo 12
    EXPECT_EQ (major.findDegree (-1), nullptr);
    ASSERT_NE (major.findDegree (7), nullptr);
    EXPECT_EQ (major.findDegree (7)->function, "dominant");
}

TEST (ScaleCatalogue, MajorTonicScales)
{
    // These are the scales whose mask has both bit 4 and bit 7. A major third alone isn't enough:
    // whole_tone (0x555) and lydian_augmented (0xB55) have bit 4 but lack the fifth. A minor third
    // beside the major one does no harm, as in phrygian_dominant and octatonic_hw.
    const std::set<juce::String> withMajorTonic { "major", "harmonic_major", "double_harmonic_major", "lydian_dominant",
                                                  "phrygian_dominant", "mixolydian_b6", "octatonic_hw", "ionian", "lydian",
                                                  "mixolydian" };
    for (const auto& scale : MusicTheory::getScaleCatalogue())
        EXPECT_EQ (scale.hasMajorTonic(), withMajorTonic.count (scale.id) == 1) << scale.id;
}

TEST (ScaleCatalogue, BorrowableModesAreTheSevenChurchModesWithTheirSteps)
{
    const struct { const char* id; const char* name; std::vector<int> semitones; } expected[] {
        { "ionian",     "Ionian",     { 0, 2, 4, 5, 7, 9, 11 } },
        { "dorian",     "Dorian",     { 0, 2, 3, 5, 7, 9, 10 } },
        { "phrygian",   "Phrygian",   { 0, 1, 3, 5, 7, 8, 10 } },
        { "lydian",     "Lydian",     { 0, 2, 4, 6, 7, 9, 11 } },
        { "mixolydian", "Mixolydian", { 0, 2, 4, 5, 7, 9, 10 } },
        { "aeolian",    "Aeolian",    { 0, 2, 3, 5, 7, 8, 10 } },
        { "locrian",    "Locrian",    { 0, 1, 3, 5, 6, 8, 10 } },
    };
    const auto& modes = MusicTheory::getBorrowableModes();
    ASSERT_EQ (modes.size(), std::size (expected));
    for (size_t i = 0; i < modes.size(); ++i)
    {
        EXPECT_EQ (modes[i].id, expected[i].id);
        EXPECT_EQ (modes[i].displayName, expected[i].name);
        EXPECT_EQ (modes[i].semitones, expected[i].semitones);
        // The lookup must return the element of the list itself, not a copy.
        EXPECT_EQ (MusicTheory::findBorrowableMode (expected[i].id), &modes[i]);
    }
    // Unlike getScaleInfo(), this lookup has no fallback: an id that isn't one of the modes, or is
    // written in another case, gives nullptr.
    EXPECT_EQ (MusicTheory::findBorrowableMode ("major"), nullptr);
    EXPECT_EQ (MusicTheory::findBorrowableMode ("Dorian"), nullptr);
}

TEST (ScaleCatalogue, ParentMajorTonicIsTheMajorScaleWithTheSameNotes)
{
    // A mode's tonic is moved down by its place in the major scale and wrapped into 0 to 11.
    // Dorian starts 2 above its parent, so 0 - 2 becomes 10; mixolydian starts 7 above, so 9 - 7
    // gives 2. The tonic -3 is the same pitch class as 9 and gives the same parent. Scales that
    // aren't a rotation of major return the tonic they were given.
    const struct { const char* id; int tonic; int parent; } cases[] {
        { "aeolian",        9,  0 },  // A aeolian: C major
        { "dorian",         2,  0 },
        { "dorian",         0,  10 }, // C dorian: Bb major
        { "phrygian",       4,  0 },
        { "lydian",         5,  0 },
        { "mixolydian",     9,  2 },  // A mixolydian: D major
        { "locrian",        11, 0 },
        { "ionian",         7,  7 },
        { "major",          4,  4 },
        { "minor",          9,  0 },
        { "dorian",         7,  5 },  // G dorian: F major
        { "harmonic_minor", 9,  9 },  // no major rotation
        { "melodic_minor",  2,  2 },
        { "whole_tone",     3,  3 },  // six degrees
        { "octatonic_hw",   1,  1 },  // eight degrees
        { "aeolian",        -3, 0 },  // wraps
    };
    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::getScaleInfo (c.id).getParentMajorTonic (c.tonic), c.parent) << c.id << " on " << c.tonic;
}

TEST (ScaleCatalogue, CatalogueTabIdsAreTheSevenTabsInTableOrder)
{
    // Spells out both registries in full. The category switch test takes its expected values for
    // major and minor from getCatalogueCategoryIds(), so a changed or reordered id is pinned down
    // by the literal list here.
    EXPECT_EQ (MusicTheory::getCatalogueTabIds(),
               strings ({ "diatonic", "secondary", "modal", "chromatic", "tritone", "deceptive", "polychord" }));
    EXPECT_EQ (MusicTheory::getCatalogueCategoryIds(),
               strings ({ "neapolitan", "augmented_sixth", "chromatic_mediant", "chromatic_mediant_current", "chromatic_neighbor",
                          "diminished_ascending", "diminished_descending", "diminished_embellishing", "planing", "hybrid_v7",
                          "hybrid_iv", "secondary", "related_ii7", "tritone_sub", "sub_related_ii7", "deceptive_resolution",
                          "polychord" }));
}
