// How the key-change popup's circle names keys: where a tonic sits, which of two names a
// key takes, which spellings no musician writes, and the names of the symmetric scales.

#include "ui/keychange/logic/KeyCircle.h"

#include <gtest/gtest.h>

namespace
{

using namespace ostinel;

TEST (KeyCircle, ATonicFindsItsPlaceByNameThenByAlternateNameThenByPitchClass)
{
    struct Case { const char* tonic; int index; bool alternate; };
    const Case cases[] = {
        { "C",  0,  false },
        { "F#", 6,  false },
        { "Gb", 6,  true },
        { "C#", 7,  true },
        { "D#", 9,  true },
        { "A#", 10, false }, // no circle name: B-flat's place, spelled Bb
        { "Cb", 5,  false },
        { "E#", 11, false },
        { "H",  0,  false }, // no note name: C
        { "",   0,  false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (circleSpellingOfTonic (c.tonic), (CircleSpelling { c.index, c.alternate })) << c.tonic;
}

TEST (KeyCircle, KeysWhoseSignatureWouldNeedMoreThanSevenAccidentalsAreTheoretical)
{
    struct Case { const char* tonic; const char* scale; bool theoretical; };
    const Case cases[] = {
        { "G#", "major",          true },  // eight sharps
        { "D#", "major",          true },
        { "A#", "major",          true },
        { "C#", "major",          false }, // seven sharps
        { "Cb", "major",          false }, // seven flats
        { "Gb", "minor",          true },  // the relative major would be B double-flat
        { "Db", "minor",          true },
        { "Ab", "minor",          false },
        { "A#", "minor",          false },
        { "G#", "harmonic_minor", false }, // its F double-sharp is an accidental, not the signature
        { "D#", "lydian",         true },  // parent A# major
        { "Db", "phrygian",       true },  // parent B double-flat major
        { "C#", "dorian",         false }, // parent B major
        { "Gb", "dorian",         true },  // parent F-flat major
    };
    for (const auto& c : cases)
        EXPECT_EQ (isTheoreticalKey (c.tonic, c.scale), c.theoretical) << c.tonic << " " << c.scale;
}

TEST (KeyCircle, EachKeyTakesTheNameWithFewerAccidentalsInTheMajorMinorScalesAndModes)
{
    struct Case { int index; const char* scale; bool alternate; };
    const Case cases[] = {
        { 6, "major",          false }, // F# major (six sharps against six flats: the sharps)
        { 7, "major",          false }, // Db major
        { 8, "major",          false }, // Ab major
        { 9, "major",          false }, // Eb major
        { 6, "minor",          false }, // F# minor
        { 7, "minor",          true },  // C# minor, not Db minor
        { 8, "minor",          true },  // G# minor
        { 9, "minor",          false }, // Eb minor
        { 8, "harmonic_minor", true },
        { 6, "lydian",         true },  // Gb Lydian (parent Db major), not F# Lydian (parent C#)
        { 9, "phrygian",       true },  // D# Phrygian (parent B major), not Eb Phrygian (parent Cb)
        { 7, "whole_tone",     false }, // the other scales keep the circle's names
        { 8, "custom:101101010110", false },
        { 3, "minor",          false }, // A has no other name
    };
    for (const auto& c : cases)
        EXPECT_EQ (prefersAlternateName (c.index, c.scale), c.alternate) << c.index << " " << c.scale;
}

TEST (KeyCircle, ATheoreticalSpellingTurnsIntoTheOtherNameOfItsKey)
{
    struct Case { int index; bool alternate; const char* scale; bool shown; };
    const Case cases[] = {
        { 9, true,  "major", false }, // D# major is written Eb major
        { 8, true,  "major", false }, // G# major: Ab major
        { 7, true,  "major", true },  // C# major exists
        { 6, true,  "major", true },  // Gb major exists
        { 9, true,  "minor", true },  // D# minor exists
        { 6, true,  "minor", false }, // Gb minor: F# minor
        { 7, false, "minor", true },  // Db minor: C# minor
        { 3, true,  "minor", false }, // no other name to take
    };
    for (const auto& c : cases)
        EXPECT_EQ (usualAlternateFlag (c.index, c.alternate, c.scale), c.shown) << c.index << " " << c.scale;
}

TEST (KeyCircle, WholeToneTonicsAreSpelledByTheirCollectionAndOctatonicOnesByTheirs)
{
    struct Case { int index; bool alternate; const char* scale; const char* tonic; };
    const Case cases[] = {
        { 8,  false, "whole_tone",   "G#" }, // even pitch classes: C D E F# G# A#
        { 10, false, "whole_tone",   "A#" },
        { 7,  true,  "whole_tone",   "Db" }, // odd ones: Db Eb F G A B
        { 9,  true,  "whole_tone",   "Eb" },
        { 7,  false, "octatonic_hw", "C#" },
        { 9,  true,  "octatonic_hw", "Eb" },
        { 9,  true,  "minor",        "D#" }, // every other scale: the circle's name
        { 1,  false, "major",        "G" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (displayTonicName (c.index, c.alternate, c.scale), juce::String (c.tonic)) << c.index << " " << c.scale;
}

TEST (KeyCircle, AKeyIsHitWithin25PixelsOfItsCentre)
{
    for (int i = 0; i < circleKeyCount; ++i)
    {
        const auto centre = circleKeyCentre (i);
        EXPECT_EQ (circleKeyAt ((int) std::lround (centre.x), (int) std::lround (centre.y)), i);
    }

    EXPECT_EQ (circleKeyAt (170, 64), 0);  // top of C's circle
    EXPECT_EQ (circleKeyAt (170, 63), -1);
    EXPECT_EQ (circleKeyAt (170, 209), -1); // the centre disc
    EXPECT_EQ (circleKeyAt (290, 209), 3);  // A at three o'clock
}

} // namespace

namespace
{

TEST (KeyCircle, ThePopupWritesItsTonicsWithFlatAndSharpSigns)
{
    const juce::String flat = juce::String::fromUTF8 ("\xe2\x99\xad"), sharp = juce::String::fromUTF8 ("\xe2\x99\xaf");
    const juce::String defaults[circleKeyCount] = { "C", "G", "D", "A", "E", "B", "F" + sharp, "D" + flat, "A" + flat,
                                                    "E" + flat, "B" + flat, "F" };
    const juce::String alternates[circleKeyCount] = { {}, {}, {}, {}, {}, {}, "G" + flat, "C" + sharp, "G" + sharp,
                                                      "D" + sharp, {}, {} };

    for (int i = 0; i < circleKeyCount; ++i)
    {
        EXPECT_EQ (withSignedTonic (circleKeyName (i, false)), defaults[i]) << i;
        if (circleKeyHasAlternateName (i))
        {
            EXPECT_EQ (withSignedTonic (circleKeyName (i, true)), alternates[i]) << i;
        }
    }

    const std::pair<const char*, juce::String> keys[] = {
        { "Bb major", "B" + flat + " major" },
        { "F# minor", "F" + sharp + " minor" },
        { "Cb major", "C" + flat + " major" },
        { "C major", "C major" },
        { "Eb Harmonic Minor", "E" + flat + " Harmonic Minor" },
    };
    for (const auto& [name, shown] : keys)
        EXPECT_EQ (withSignedTonic (name), shown) << name;
}

} // namespace
