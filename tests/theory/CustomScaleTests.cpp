/*
 * Covers scales that a user builds from single steps, held as a twelve-bit mask with the tonic in
 * bit 0. The tests follow a mask through its uses: writing it as an id and reading it back,
 * comparing it with catalogue scales, finding the chords that fit, spelling notes, and deriving a
 * full scale entry. Entries looked up by id or mask are shared, so the last tests compare
 * addresses and have several threads ask for the same new scale at once.
 */
#include <core/theory/CustomScales.h>
#include <core/theory/ScaleCatalogue.h>
#include "support/TestChords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace ostinel;

namespace
{
    using ostinel::testing::utf8;

    // Bit n stands for n semitones above the tonic. 0xAB5 has bits 0, 2, 4, 5, 7, 9 and 11 set,
    // the steps of the major scale.
    constexpr int majorMask = 0xAB5;
    // Bits 0, 2, 4, 6, 8 and 10: every second semitone, six steps in all.
    constexpr int wholeToneMask = 0x555;
}

//==============================================================================
TEST (CustomScaleIds, EveryMaskRoundTripsThroughItsId)
{
    // Twelve bits give 4096 masks, few enough to try each one.
    for (int mask = 0; mask < 4096; ++mask)
    {
        const auto id = MusicTheory::makeCustomScaleId (mask);
        // The prefix has 7 characters and 12 digits follow, one for each semitone.
        ASSERT_EQ (id.length(), 19) << mask;
        ASSERT_TRUE (id.startsWith ("custom:"));

        const auto parsed = MusicTheory::parseCustomScaleId (id);
        ASSERT_TRUE (parsed.has_value()) << id;
        EXPECT_EQ (*parsed, mask | 1) << id; // the tonic always belongs to the scale

        // An even mask lacks the tonic, and reading its id adds it. Writing the result again gives
        // a different id, so only odd masks can return to the same text.
        if ((mask & 1) != 0)
        {
            EXPECT_EQ (MusicTheory::makeCustomScaleId (*parsed), id);
        }
    }
}

TEST (CustomScaleIds, DigitsReadFromTonicToMajorSeventh)
{
    // The tonic is written first, so the digits run opposite to the usual binary order. 0x89 has
    // bits 0, 3 and 7, which puts the ones at the first, fourth and eighth digits.
    EXPECT_EQ (MusicTheory::makeCustomScaleId (majorMask), "custom:101011010101");
    // Writing keeps a missing tonic as 0; it is reading that sets it, as the second parse below
    // shows.
    EXPECT_EQ (MusicTheory::makeCustomScaleId (0xAB4), "custom:001011010101");
    EXPECT_EQ (MusicTheory::makeCustomScaleId (0x89), "custom:100100010000");
    EXPECT_EQ (MusicTheory::parseCustomScaleId ("custom:101011010101"), std::optional<int> (majorMask));
    EXPECT_EQ (MusicTheory::parseCustomScaleId ("custom:001011010101"), std::optional<int> (majorMask));
    EXPECT_EQ (MusicTheory::parseCustomScaleId ("custom:000000000000"), std::optional<int> (1));
    EXPECT_EQ (MusicTheory::parseCustomScaleId ("custom:111111111111"), std::optional<int> (0xFFF));
}

TEST (CustomScaleIds, MalformedIdsAreNotCustomScales)
{
    // Reading is strict: the prefix in lower case with its colon, then exactly twelve characters
    // that are 0 or 1, and nothing before or after. Anything else gives no value rather than a
    // partly read mask.
    for (auto* id : { "",
                      "custom:",
                      "custom:10101101010",     // 11 digits
                      "custom:1010110101011",   // 13 digits
                      "custom:10101101010x",
                      "custom:1010110101O1",    // letter O
                      "custom:1010110101 1",
                      "custom:101011010102",
                      "Custom:101011010101",
                      "CUSTOM:101011010101",
                      " custom:101011010101",
                      "custom:101011010101 ",
                      "custom 101011010101",
                      "custom101011010101",
                      "major",
                      "custom:-101011010101",
                      "custom:１01011010101" }) // a full-width digit
        EXPECT_FALSE (MusicTheory::parseCustomScaleId (utf8 (id)).has_value()) << id;

    // Looks at the prefix alone, so a true result doesn't mean that the id can be parsed.
    EXPECT_TRUE (MusicTheory::hasCustomScalePrefix ("custom:1"));
    EXPECT_FALSE (MusicTheory::hasCustomScalePrefix ("Custom:101011010101"));
    EXPECT_FALSE (MusicTheory::hasCustomScalePrefix ("custom"));
}

TEST (CustomScaleIds, AMaskNamesItsCatalogueScaleWhenOneMatches)
{
    // When a catalogue scale has the same steps, its id is preferred over a custom one. The two
    // phrygian dominant masks differ only in bit 3, and both lead to the same id.
    const struct { int mask; const char* id; } cases[] {
        { 0xAB5, "major" },               // not "ionian", which is not selectable
        { 0x5AD, "minor" },               // never "aeolian": common scales come first
        { 0x6AD, "dorian" },
        { 0x5B3, "phrygian_dominant" },   // through its seven-note mask
        { 0x5BB, "phrygian_dominant" },
        { 0x555, "whole_tone" },
        { 0x89,  "custom:100100010000" }, // a minor triad
        { 0x56B, "custom:110101101010" }, // locrian is not selectable
    };
    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::getScaleIdForMask (c.mask), c.id) << std::hex << c.mask;
}

//==============================================================================
TEST (CustomScaleMasks, DistanceCountsTheLargerSideOfTheDifference)
{
    // Steps found only in a and steps found only in b are counted apart, and the larger count is
    // the distance. 0x2B5 has 4 and 9 to itself, while 0x5AD has 3, 8 and 10, so the result is 3
    // and not 5. A step moved by a semitone thus costs 1, not 2.
    const struct { int a; int b; int distance; } cases[] {
        { 0xAB5, 0xAD5, 1 },  // major against lydian
        { 0x1,   0xFFF, 11 },
        { 0xAB5, 0xAB5, 0 },
        { 0x2B5, 0xAB5, 1 },
        { 0x2B5, 0x5AD, 3 },
        { 0x1AB5, 0xAB5, 0 }, // only the low twelve bits count
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (MusicTheory::pitchClassSetDistance (c.a, c.b), c.distance);
        // Swapping the arguments must not change the result.
        EXPECT_EQ (MusicTheory::pitchClassSetDistance (c.b, c.a), c.distance);
    }
}

TEST (CustomScaleMasks, TogglingAStepNeverRemovesTheTonic)
{
    // Steps are folded into one octave first, so 12 means the tonic and is refused, 13 acts on
    // step 1, and -1 on step 11. The tonic is also added when absent: toggling 5 on an empty mask
    // gives 0x20 | 0x1 = 0x21.
    EXPECT_EQ (MusicTheory::toggleScaleStep (majorMask, 0), majorMask);
    EXPECT_EQ (MusicTheory::toggleScaleStep (majorMask, 12), majorMask);
    EXPECT_EQ (MusicTheory::toggleScaleStep (majorMask, 13), 0xAB7);
    EXPECT_EQ (MusicTheory::toggleScaleStep (majorMask, 4), 0xAA5);
    EXPECT_EQ (MusicTheory::toggleScaleStep (majorMask, -1), 0x2B5);
    EXPECT_EQ (MusicTheory::toggleScaleStep (0x0, 5), 0x21);

    EXPECT_EQ (MusicTheory::countScaleSteps (majorMask), 7);
    // Bits above the twelfth are ignored, so thirteen set bits still count as twelve steps.
    EXPECT_EQ (MusicTheory::countScaleSteps (0x1FFF), 12);

    // A usable scale needs the tonic and at least one more step. 0x80 has a step but no tonic.
    EXPECT_FALSE (MusicTheory::isValidCustomScaleMask (0x1));
    EXPECT_TRUE (MusicTheory::isValidCustomScaleMask (0x81));
    EXPECT_FALSE (MusicTheory::isValidCustomScaleMask (0x80));
    EXPECT_FALSE (MusicTheory::isValidCustomScaleMask (0x1001)); // bit 12 is not a step
}

TEST (CustomScaleMasks, StepLabelsNameEverySemitone)
{
    const char* labels[12] = { "1", "♭2", "2", "♭3", "3", "4", "♯4", "5", "♭6", "6", "♭7", "7" };
    for (int s = 0; s < 12; ++s)
        EXPECT_EQ (MusicTheory::getScaleStepLabel (s), utf8 (labels[s]));
    // The step wraps in both directions: -1 becomes 11 and 13 becomes 1.
    EXPECT_EQ (MusicTheory::getScaleStepLabel (-1), "7");
    EXPECT_EQ (MusicTheory::getScaleStepLabel (13), utf8 ("♭2"));
}

//==============================================================================
TEST (CustomScaleClosest, SelectableScalesByKindListCommonThenModesThenExotic)
{
    const auto scales = MusicTheory::getSelectableScalesByKind();
    ASSERT_EQ (scales.size(), 19u);
    // This order also settles ties. "minor" and "aeolian" share the same steps, and the one listed
    // first is the name a mask receives.
    const char* expected[] = { "major", "minor", "harmonic_minor", "melodic_minor",
                               "dorian", "phrygian", "lydian", "mixolydian", "aeolian",
                               "harmonic_major", "double_harmonic_major", "lydian_dominant", "lydian_augmented",
                               "phrygian_dominant", "altered_dominant", "mixolydian_b6", "whole_tone",
                               "octatonic_hw", "octatonic_wh" };
    for (size_t i = 0; i < scales.size(); ++i)
        EXPECT_EQ (scales[i]->id, expected[i]);
}

TEST (CustomScaleClosest, AMajorScaleWithoutItsSeventhIsNearestMajorAndMixolydian)
{
    // Major and mixolydian each add one step, so both are at distance 1 and keep their list order.
    // Melodic minor lacks 4 and adds 3 and 11, which makes 2. Dorian is also at 2 but comes later
    // in the list, and the expected result stops at three entries.
    const auto closest = MusicTheory::findClosestScales (0x2B5); // 0 2 4 5 7 9
    EXPECT_EQ (closest.exact, nullptr);
    ASSERT_EQ (closest.near.size(), 3u);
    EXPECT_EQ (closest.near[0].scale->id, "major");
    EXPECT_EQ (closest.near[0].distance, 1);
    // The mask that was compared is reported along with the scale, because a catalogue scale can
    // have more than one.
    EXPECT_EQ (closest.near[0].matchedMask, 0xAB5);
    EXPECT_EQ (closest.near[1].scale->id, "mixolydian");
    EXPECT_EQ (closest.near[1].distance, 1);
    EXPECT_EQ (closest.near[2].scale->id, "melodic_minor");
    EXPECT_EQ (closest.near[2].distance, 2);
}

TEST (CustomScaleClosest, AnExactMatchClearsTheNearList)
{
    // Once the steps match exactly, neighbours are no longer offered, even those only one step
    // away.
    const auto closest = MusicTheory::findClosestScales (0x5AD);
    ASSERT_NE (closest.exact, nullptr);
    EXPECT_EQ (closest.exact->id, "minor");
    EXPECT_TRUE (closest.near.empty());

    // The seven-note form counts as an exact match, although the entry's first mask has eight
    // notes.
    const auto phrygianDominant = MusicTheory::findClosestScales (0x5B3);
    ASSERT_NE (phrygianDominant.exact, nullptr);
    EXPECT_EQ (phrygianDominant.exact->id, "phrygian_dominant");
}

TEST (CustomScaleClosest, FarSetsHaveNoNearScales)
{
    // Closeness has a limit. The full chromatic set is 4 away from an eight-note scale and 5 from
    // a seven-note one; 0xA1 holds only 0, 5 and 7, so major is 4 away even though it contains all
    // three.
    for (const int mask : { 0xFFF, 0xA1 })
    {
        const auto closest = MusicTheory::findClosestScales (mask);
        EXPECT_EQ (closest.exact, nullptr);
        EXPECT_TRUE (closest.near.empty()) << std::hex << mask;
    }
}

TEST (CustomScaleClosest, ThePhrygianDominantEntryOffersBothItsMasks)
{
    // The eight-note mask comes first, and the second is the same without step 3. Most scales need
    // only one, as major shows.
    EXPECT_EQ (MusicTheory::getScalePitchClassMasks (MusicTheory::getScaleInfo ("phrygian_dominant")), (std::vector<int> { 0x5BB, 0x5B3 }));
    EXPECT_EQ (MusicTheory::getScalePitchClassMasks (MusicTheory::getScaleInfo ("major")), (std::vector<int> { 0xAB5 }));
}

//==============================================================================
TEST (CustomScaleChords, ChordsFitWhenEveryToneIsInTheMask)
{
    // The tones are moved up by the root and folded into one octave before the test. Root 14
    // becomes 2, and "min7" there needs 2, 5, 9 and 0, all in the major scale. "7" on 0 fails
    // because it needs 10. Since an unknown quality is read as a major triad, "nonsense" fits on 7
    // (7, 11, 2) but not on 2, which would need 6.
    const struct { int mask; int root; const char* quality; bool fits; } cases[] {
        { majorMask, 0,  "maj",    true },
        { majorMask, 0,  "maj7",   true },
        { majorMask, 0,  "7",      false },
        { majorMask, 11, "m7b5",   true },
        { majorMask, 11, "dim7",   false },
        { majorMask, 1,  "maj",    false }, // the root itself is missing
        { majorMask, 14, "min7",   true },  // roots wrap
        { majorMask, -3, "min7",   true },
        { majorMask, 7,  "nonsense", true }, // read as a major triad
        { majorMask, 2,  "nonsense", false },
        { wholeToneMask, 0, "aug7", true },
        { wholeToneMask, 0, "augmaj7", false },
        { wholeToneMask, 4, "7b5",  true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::chordFitsScaleMask (c.mask, c.root, c.quality), c.fits) << c.root << " " << c.quality;
}

TEST (CustomScaleChords, TheMajorScaleHoldsThirtyTwoChords)
{
    // 28, and the four suspended sevenths on D, E, G and A.
    const auto chords = MusicTheory::getChordsInScaleMask (majorMask);
    // The total is made of 7 triads, 14 suspended chords, 7 sevenths and 4 sixths.
    ASSERT_EQ (chords.size(), 32u);
    // Chords are listed root by root, and within a root by group number. The sixth row shows the
    // change to the next root, which starts again at group 0.
    const struct { int root; const char* quality; int group; } first[] {
        { 0, "maj", 0 }, { 0, "sus2", 1 }, { 0, "sus4", 1 }, { 0, "maj7", 2 }, { 0, "6", 3 }, { 2, "min", 0 },
    };
    for (size_t i = 0; i < std::size (first); ++i)
    {
        EXPECT_EQ (chords[i].rootPitchClass, first[i].root);
        EXPECT_EQ (chords[i].quality, first[i].quality);
        EXPECT_EQ (chords[i].group, first[i].group);
    }

    // The count takes in triads and sevenths only, so major gives 7 + 7 = 14, not the 32 listed
    // above. In the whole tone scale each of the six roots carries "aug", "aug7" and "7b5", which
    // makes 18.
    EXPECT_EQ (MusicTheory::countChordsInScaleMask (majorMask), 14);
    EXPECT_EQ (MusicTheory::countChordsInScaleMask (wholeToneMask), 18);
    EXPECT_EQ (MusicTheory::countChordsInScaleMask (0x89), 1);
    EXPECT_EQ (MusicTheory::countChordsInScaleMask (0x1), 0);
}

TEST (CustomScaleChords, QualityGroupsAreTriadsSuspendedSeventhsAndSixths)
{
    const auto& groups = MusicTheory::getCustomScaleQualityGroups();
    // The loop below indexes four groups, and each group's number must equal its position.
    ASSERT_EQ (groups.size(), 4u);
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ (groups[(size_t) g].group, g);
    EXPECT_EQ (groups[0].qualities.size(), 4u);
    EXPECT_EQ (groups[1].qualities.size(), 3u);
    EXPECT_EQ (groups[2].qualities.size(), 9u);
    EXPECT_EQ (groups[2].qualities.back(), "7b5");
    EXPECT_EQ (groups[3].qualities.size(), 2u);
}

//==============================================================================
TEST (CustomScaleSpelling, NumeralDegrees)
{
    const struct { const char* numeral; int degree; } cases[] {
        { "I", 0 }, { "♭VII", 6 }, { "iv", 3 }, { "vii°7", 6 }, { "V7/ii", 4 }, { "♯♯iv", 3 },
        { "N6", -1 }, { "IIII", -1 }, { "", -1 }, { "It⁺⁶", 0 }, { "bVII", -1 }, { "♭", -1 }, { "VIIø7", 6 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::parseNumeralDegree (utf8 (c.numeral)), c.degree) << c.numeral;
}

TEST (CustomScaleSpelling, NotesAboveATonicKeepTheLetterOfTheirStep)
{
    // Each semitone step has a fixed letter distance from the tonic, and the accidental follows
    // from it. C# + 4 is a third, so the letter is E and the name "E#" rather than F. Where two
    // accidentals would be needed, a simpler name is used. Semitones wrap within the octave, so -1
    // reads as 11.
    const struct { const char* tonic; int semitones; const char* expected; } cases[] {
        { "C",  6,  "F#" },
        { "C#", 4,  "E#" },
        { "F#", 1,  "G" },
        { "Eb", 4,  "G" },
        { "Db", 8,  "A" },   // B double flat is written A
        { "C",  3,  "Eb" },
        { "C",  10, "Bb" },
        { "Gb", 11, "F" },
        { "C",  -1, "B" },
        { "C",  13, "Db" },
        { "g",  4,  "B" },
        { "",   3,  "Eb" },  // no letter: the flat name of the pitch class
        { "H",  6,  "Gb" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::spellNoteAboveTonic (c.tonic, c.semitones), c.expected) << c.tonic << " + " << c.semitones;
}

TEST (CustomScaleSpelling, NotesForANumeralTakeTheNumeralsLetter)
{
    // The numeral decides the letter, so the same pitch can have two names: 3 semitones above C is
    // "Eb" for a third degree but "D#" for a second. Without a readable degree, or with no tonic
    // letter, spelling falls back to the rules of the test above.
    const struct { const char* tonic; int semitones; const char* numeral; const char* expected; } cases[] {
        { "C",  3, "♭III", "Eb" },
        { "C",  3, "II",   "D#" },
        { "C",  8, "♭VI",  "Ab" },
        { "C",  8, "♯V",   "G#" },
        { "C",  3, "N6",   "Eb" }, // no degree: spelled above the tonic
        { "A",  1, "♭II",  "Bb" },
        { "E",  6, "♯iv",  "A#" },
        { "F#", 5, "IV",   "B" },
        { "C",  6, "III",  "F#" }, // E would need a double sharp
        { "",   6, "IV",   "Gb" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::spellNoteForNumeral (c.tonic, c.semitones, utf8 (c.numeral)), c.expected) << c.tonic << " " << c.numeral;
}

//==============================================================================
TEST (CustomScaleEntries, TheMajorPitchSetGivesTheMajorChordsWithoutFunctionWords)
{
    // Starting from the steps of major allows a direct comparison: the derived chords must equal
    // those written in the catalogue.
    const auto custom = MusicTheory::makeCustomScaleInfo (majorMask);
    const auto& major = MusicTheory::getScaleInfo ("major");

    EXPECT_EQ (custom.id, "custom:101011010101");
    EXPECT_EQ (custom.displayName, "Custom");
    EXPECT_EQ (custom.kind, 3);
    // The loop reads both lists with one index, so their lengths have to match first.
    ASSERT_EQ (custom.degrees.size(), major.degrees.size());
    for (size_t i = 0; i < custom.degrees.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (custom.degrees[i].semitones, major.degrees[i].semitones);
        EXPECT_EQ (custom.degrees[i].triadQuality, major.degrees[i].triadQuality);
        EXPECT_EQ (custom.degrees[i].seventhQuality, major.degrees[i].seventhQuality);
        EXPECT_EQ (custom.degrees[i].sixthQuality, major.degrees[i].sixthQuality);
        EXPECT_EQ (custom.degrees[i].altSeventhQuality, major.degrees[i].altSeventhQuality);
        // A free set of steps has no agreed harmonic roles, so these texts stay empty although the
        // chords are the same as in major.
        EXPECT_TRUE (custom.degrees[i].function.isEmpty());
    }
    // There is a numeral for each of the twelve semitones, including those outside the scale, so
    // slots are indexed by semitone and not by degree.
    const char* numerals[12] = { "I", "♭II", "II", "♭III", "III", "IV", "♭V", "V", "♭VI", "VI", "♭VII", "VII" };
    for (int slot = 0; slot < 12; ++slot)
        EXPECT_EQ (custom.numerals[(size_t) slot], utf8 (numerals[slot]));

    EXPECT_EQ (custom.tabs, (std::vector<juce::String> { "diatonic" }));
    // The switches are all present but off. Together with the empty lists below, this leaves a
    // custom scale with its diatonic tab and no borrowed chords or transition table.
    EXPECT_EQ (custom.categorySwitches.size(), 17u);
    for (const auto& categorySwitch : custom.categorySwitches)
        EXPECT_FALSE (categorySwitch.second);
    EXPECT_TRUE (custom.enabledCategories.empty());
    EXPECT_FALSE (custom.selectable);
    EXPECT_TRUE (custom.borrowModes.empty());
    EXPECT_TRUE (custom.transitionTableId.isEmpty());
    EXPECT_TRUE (custom.showsNumerals);
    EXPECT_TRUE (custom.sixthChordDegrees.empty());
}

TEST (CustomScaleEntries, SlotSixReadsSharpFourOnlyOverALydianFourth)
{
    // Slot 6 is named after the fourth only when semitone 7 is in the scale and semitone 5 is not,
    // since the 6 then stands in for the missing fourth. If 5 is present, or 7 is absent, it is
    // read as a lowered fifth.
    const struct { int mask; const char* slot6; } cases[] {
        { 0xAD5, "♯IV" }, // lydian: 7 without 5
        { 0xAB5, "♭V" },  // 5 and 7
        { 0x055, "♭V" },  // no 7
        { 0x081, "♯IV" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::makeCustomNumerals (c.mask)[6], utf8 (c.slot6)) << std::hex << c.mask;
}

TEST (CustomScaleEntries, DegreesTakeTheFirstChordThatFits)
{
    // 0 3 4 7: both the major and the minor triad stand on C; major wins.
    const auto both = MusicTheory::makeCustomDegreeEntry (0x099, 0);
    EXPECT_EQ (both.triadQuality, "maj");
    EXPECT_TRUE (both.seventhQuality.isEmpty());

    // Each step has the same surroundings here, so all six degrees get the same chords. "7b5" fits
    // as well, but "aug7" is tried earlier and wins.
    const auto wholeTone = MusicTheory::makeCustomScaleInfo (wholeToneMask);
    ASSERT_EQ (wholeTone.degrees.size(), 6u);
    for (const auto& degree : wholeTone.degrees)
    {
        EXPECT_EQ (degree.triadQuality, "aug");
        EXPECT_EQ (degree.seventhQuality, "aug7");
    }

    // C Eb Gb A: a diminished seventh, no half-diminished.
    const auto diminished = MusicTheory::makeCustomDegreeEntry (0x249, 0);
    // The fully diminished seventh goes into the alternative slot, leaving the main seventh empty.
    // Code that reads only seventhQuality will not see it.
    EXPECT_EQ (diminished.triadQuality, "dim");
    EXPECT_TRUE (diminished.seventhQuality.isEmpty());
    EXPECT_EQ (diminished.altSeventhQuality, "dim7");

    // A lone tonic still produces one degree, just without chords. Readers of an entry must
    // therefore expect empty quality texts.
    const auto alone = MusicTheory::makeCustomScaleInfo (0x1);
    ASSERT_EQ (alone.degrees.size(), 1u);
    const auto& tonic = alone.degrees.front();
    EXPECT_EQ (tonic.semitones, 0);
    EXPECT_TRUE (tonic.triadQuality.isEmpty() && tonic.seventhQuality.isEmpty() && tonic.sixthQuality.isEmpty()
                 && tonic.altSeventhQuality.isEmpty() && tonic.function.isEmpty());
}

TEST (CustomScaleEntries, EveryDerivedChordStacksInsideItsPitchSet)
{
    // Steps of 2 from 1 visit the 2048 masks that contain the tonic. Even masks would fail the
    // comparison below, because the tonic is added to them.
    for (int mask = 1; mask < 4096; mask += 2)
    {
        const auto scale = MusicTheory::makeCustomScaleInfo (mask);
        ASSERT_EQ (scale.getPitchClassMask(), mask);
        // A step on which no chord can be built still has to appear as a degree, so the count
        // follows the steps and not the chords.
        ASSERT_EQ ((int) scale.degrees.size(), MusicTheory::countScaleSteps (mask));
        for (const auto& degree : scale.degrees)
            for (const auto* quality : { &degree.triadQuality, &degree.seventhQuality, &degree.sixthQuality, &degree.altSeventhQuality })
                if (quality->isNotEmpty())
                {
                    ASSERT_TRUE (MusicTheory::chordFitsScaleMask (mask, degree.semitones, *quality))
                        << MusicTheory::makeCustomScaleId (mask) << " " << degree.semitones << " " << *quality;
                }
    }
}

TEST (CustomScaleEntries, IdsDifferingOnlyInTheTonicDigitShareOneEntry)
{
    // The digits give steps 0, 4, 7 and 11, which is mask 0x891. The second id differs only in its
    // first digit.
    const auto& withTonic = MusicTheory::getScaleInfo ("custom:100010010001");
    const auto& withoutTonic = MusicTheory::getScaleInfo ("custom:000010010001");
    // Compares addresses, not contents: the shared object itself must come back, so a reference
    // from one spelling of the id is also valid for the other.
    EXPECT_EQ (&withTonic, &withoutTonic);
    EXPECT_EQ (withTonic.id, "custom:100010010001");
    EXPECT_EQ (&MusicTheory::getCustomScaleInfo (0x891), &withTonic);
    EXPECT_EQ (&MusicTheory::getCustomScaleInfo (0x890), &withTonic);
    EXPECT_EQ (&MusicTheory::getCustomScaleInfo (0x1891), &withTonic); // bits above the octave are ignored
}

TEST (CustomScaleEntries, ThreadsAskingForANewScaleAtOnceShareOneEntryThatStaysValid)
{
    // Masks no other test asks for, so the first lookups really build entries.
    const std::vector<int> fresh { 0xC93, 0xE1B, 0x3C5, 0x6F1 };
    constexpr int threadCount = 8;

    // Sized in full before any thread starts. Each thread then appends only to its own inner
    // vector, so the outer one never moves and no lock is needed.
    std::vector<std::vector<const ScaleInfo*>> seen ((size_t) threadCount);
    // The two atomics form a starting gate. Threads report in through ready and spin until go is
    // set, so their first lookups fall together instead of one after another.
    std::atomic<int> ready { 0 };
    std::atomic<bool> go { false };

    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
    {
        // t is captured by value because the loop changes it while threads are already running.
        // Between its two rounds of lookups, thread t visits masks 1 + 2t, 17 + 2t and so on, so
        // the eight threads together ask for each of the 2048 odd masks once.
        threads.emplace_back ([&, t]
        {
            ++ready;
            while (! go.load())
                std::this_thread::yield();

            for (const int mask : fresh)
                seen[(size_t) t].push_back (&MusicTheory::getScaleInfo (MusicTheory::makeCustomScaleId (mask)));

            // Grow the cache while others read, then read the first entries again.
            for (int mask = 1 + 2 * t; mask < 4096; mask += 2 * threadCount)
                (void) MusicTheory::getCustomScaleInfo (mask);

            // Appends a second set of addresses behind the first. The entry for scale i then sits
            // at i + fresh.size().
            for (const int mask : fresh)
                seen[(size_t) t].push_back (&MusicTheory::getCustomScaleInfo (mask));
        });
    }

    // Opening the gate earlier would let the first threads finish their lookups before the last
    // had started.
    while (ready.load() < threadCount)
        std::this_thread::yield();
    go = true;

    // The vectors in seen may be read only after this point, when no thread can still be writing
    // to them.
    for (auto& thread : threads)
        thread.join();

    for (size_t i = 0; i < fresh.size(); ++i)
    {
        // The first address seen by thread 0 serves as the reference. The other threads, and the
        // lookups made after the cache has grown, must all return this one.
        const auto* entry = seen[0][i];
        for (int t = 0; t < threadCount; ++t)
        {
            EXPECT_EQ (seen[(size_t) t][i], entry);
            EXPECT_EQ (seen[(size_t) t][i + fresh.size()], entry);
        }
        // The entry handed out first still holds its own scale after 2048 inserts.
        EXPECT_EQ (entry->id, MusicTheory::makeCustomScaleId (fresh[i]));
        // Checks the contents as well as the address, since an entry could stay in place and still
        // be overwritten.
        EXPECT_EQ (entry->getPitchClassMask(), fresh[i]);
        EXPECT_EQ (entry->kind, 3);
    }
}
