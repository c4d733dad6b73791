/*
 * Checks how a tonic name and a mode id become a choice of sharps or flats, a signature direction
 * and a display name, then how single notes are named within a key. The tests are mostly tables: a
 * row builds a temporary KeyInfo or calls a MusicTheory function, and the streamed text tells
 * which row failed. No state passes between tests, so they can run in any order. The later tests
 * tie the naming functions to noteNameToPitchClass and to the scale masks, so a change to a name
 * table can fail here in several places.
 */
#include <core/theory/KeyInfo.h>
#include <core/theory/Notes.h>
#include <core/theory/ScaleCatalogue.h>
#include "support/TestChords.h"

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    using ostinel::testing::utf8;
}

// Fifteen rows cover twelve pitch classes, because B/Cb, F#/Gb and C#/Db are three pairs that
// sound alike. The two members of a pair expect opposite directions, so the lookup has to go by
// the written tonic and not by its pitch class.
TEST (KeySpelling, TheFifteenMajorKeySignatures)
{
    // Direction is the side of the signature; flats are preferred only on the
    // six flat tonics, so Cb major spells with sharps though it is written with flats.
    const struct { const char* tonic; bool flats; int direction; } keys[] {
        { "C",  false,  0 },
        { "G",  false, +1 }, { "D",  false, +1 }, { "A",  false, +1 }, { "E",  false, +1 },
        { "B",  false, +1 }, { "F#", false, +1 }, { "C#", false, +1 },
        { "F",  true,  -1 }, { "Bb", true,  -1 }, { "Eb", true,  -1 }, { "Ab", true,  -1 },
        { "Db", true,  -1 }, { "Gb", true,  -1 }, { "Cb", false, -1 },
    };
    for (const auto& k : keys)
    {
        const KeyInfo key { k.tonic, "major" };
        EXPECT_EQ (key.prefersFlats(), k.flats) << k.tonic << " major";
        EXPECT_EQ (key.getSignatureDirection(), k.direction) << k.tonic << " major";
        EXPECT_EQ (key.getDisplayName(), juce::String (k.tonic) + " major");
    }
}

// Unlike Cb in major, Ab belongs to the flat tonics here, so both edges of the minor circle follow
// their signature. The pairs D#/Eb, G#/Ab and A#/Bb again differ only in how the tonic is written.
TEST (KeySpelling, TheFifteenMinorKeySignatures)
{
    const struct { const char* tonic; bool flats; int direction; } keys[] {
        { "A",  false,  0 },
        { "E",  false, +1 }, { "B",  false, +1 }, { "F#", false, +1 }, { "C#", false, +1 },
        { "G#", false, +1 }, { "D#", false, +1 }, { "A#", false, +1 },
        { "D",  true,  -1 }, { "G",  true,  -1 }, { "C",  true,  -1 }, { "F",  true,  -1 },
        { "Bb", true,  -1 }, { "Eb", true,  -1 }, { "Ab", true,  -1 },
    };
    for (const auto& k : keys)
    {
        const KeyInfo key { k.tonic, "minor" };
        EXPECT_EQ (key.prefersFlats(), k.flats) << k.tonic << " minor";
        EXPECT_EQ (key.getSignatureDirection(), k.direction) << k.tonic << " minor";
        EXPECT_EQ (key.getDisplayName(), juce::String (k.tonic) + " minor");
    }
}

// Modes that are neither "major" nor a church mode share the lists of the minor keys. The custom
// row shows it best: its digits mark 0 2 4 5 7 9 11, the steps of a major scale, yet on G it
// expects flats and -1 as G minor does, not the +1 of G major.
TEST (KeySpelling, OtherScalesUseTheMinorListsButNeverTheirOwnParentKey)
{
    const struct { const char* tonic; const char* mode; bool flats; int direction; } keys[] {
        { "E",  "harmonic_minor",    false, +1 },
        { "D",  "melodic_minor",     true,  -1 },
        { "A",  "harmonic_major",    false,  0 },
        { "C",  "whole_tone",        true,  -1 },
        { "Db", "minor",             false, -1 }, // not in the flat list, yet written with flats
        { "Db", "phrygian_dominant", false, -1 },
        { "G",  "custom:101011010101", true, -1 },
        { "E",  "not_a_scale",       false, +1 }, // unknown ids take the last branches
        { "F",  "not_a_scale",       true,  -1 },
    };
    for (const auto& k : keys)
    {
        const KeyInfo key { k.tonic, k.mode };
        EXPECT_EQ (key.prefersFlats(), k.flats) << k.tonic << " " << k.mode;
        EXPECT_EQ (key.getSignatureDirection(), k.direction) << k.tonic << " " << k.mode;
    }
}

// The parent is the major key whose notes the mode uses, found by going down from the tonic by the
// mode's offset: G dorian is 7 - 2 = 5, F, hence flats. A sign in the tonic wins over the parent:
// F# lydian gives 6 - 5 = 1, a flat key when written Db, but still expects sharps.
TEST (KeySpelling, ChurchModesFollowTheirParentMajorKey)
{
    const struct { const char* tonic; const char* mode; bool flats; int direction; } keys[] {
        { "G",  "dorian",     true,  -1 }, // parent F
        { "D",  "dorian",     false,  0 }, // parent C
        { "C",  "dorian",     true,  -1 }, // parent Bb
        { "B",  "locrian",    false,  0 },
        { "E",  "phrygian",   false,  0 },
        { "A",  "mixolydian", false, +1 }, // parent D
        { "F",  "lydian",     false,  0 },
        { "F",  "mixolydian", true,  -1 }, // parent Bb
        { "G",  "ionian",     false, +1 },
        { "C",  "aeolian",    true,  -1 }, // parent Eb
        { "E",  "locrian",    true,  -1 }, // parent F
        { "Bb", "lydian",     true,  -1 }, // a flat tonic always prefers flats
        { "Bb", "locrian",    true,  -1 }, // parent Cb, still flats
        { "F#", "phrygian",   false, +1 }, // a sharp tonic always prefers sharps
        { "F#", "lydian",     false, +1 },
    };
    for (const auto& k : keys)
    {
        const KeyInfo key { k.tonic, k.mode };
        EXPECT_TRUE (key.isChurchMode()) << k.mode;
        EXPECT_EQ (key.prefersFlats(), k.flats) << k.tonic << " " << k.mode;
        EXPECT_EQ (key.getSignatureDirection(), k.direction) << k.tonic << " " << k.mode;
    }
}

// Only natural tonics are used, since a tonic with a sign of its own settles the direction before
// its parent is asked. The test works out the parent separately and does not copy 49 expected
// values by hand.
TEST (KeySpelling, ChurchModeDirectionMatchesTheParentSignatureOnEveryNaturalTonic)
{
    // Signature direction of every major key by its tonic pitch class.
    const int majorDirection[12] = { 0, -1, +1, -1, +1, -1, +1, +1, -1, +1, -1, +1 };
    // The offset is the number of semitones from the parent's tonic up to the mode's tonic, so
    // dorian starts 2 above and locrian 11 above.
    const struct { const char* mode; int offset; } modes[] {
        { "ionian", 0 }, { "dorian", 2 }, { "phrygian", 4 }, { "lydian", 5 },
        { "mixolydian", 7 }, { "aeolian", 9 }, { "locrian", 11 },
    };
    for (auto* tonic : { "C", "D", "E", "F", "G", "A", "B" })
        for (const auto& m : modes)
        {
            // The difference can be negative and must be wrapped before it indexes the table: C
            // locrian gives 0 - 11 = -11, which wraps to 1, so the expected direction is -1.
            const int parent = MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (tonic) - m.offset);
            EXPECT_EQ ((KeyInfo { tonic, m.mode }).getSignatureDirection(), majorDirection[parent]) << tonic << " " << m.mode;
        }
}

// noteNameToPitchClass answers 0 for text it can't read, the same as for C. Taken at face value,
// an empty tonic in dorian would act like C dorian and prefer flats; these results hold only if
// the unreadable tonic is told apart from a real C.
TEST (KeySpelling, AnUnreadableTonicInAChurchModeFallsThroughToTheFixedLists)
{
    EXPECT_FALSE ((KeyInfo { "", "dorian" }).prefersFlats());
    EXPECT_FALSE ((KeyInfo { "H", "dorian" }).prefersFlats());
    EXPECT_EQ ((KeyInfo { "", "dorian" }).getSignatureDirection(), +1);
    // Direction 0 needs a tonic that is really listed as having no signature. An empty one gets +1
    // even in major, so +1 does not prove that the key has sharps.
    EXPECT_EQ ((KeyInfo { "", "major" }).getSignatureDirection(), +1);
    EXPECT_FALSE ((KeyInfo { "", "major" }).prefersFlats());
}

TEST (KeySpelling, TheDefaultKeyIsCMajor)
{
    const auto key = makeDefaultKeyInfo();
    EXPECT_EQ (key.tonic, "C");
    EXPECT_EQ (key.mode, "major");
    EXPECT_EQ (key.confidence, 0.0);
    // The factory and the default constructor must agree, otherwise a key made one way would
    // compare unequal to one made the other way.
    EXPECT_EQ (key, KeyInfo());
    EXPECT_EQ (key.getDisplayName(), "C major");
    EXPECT_FALSE (key.prefersFlats());
    EXPECT_EQ (key.getSignatureDirection(), 0);
}

// The ids "major" and "minor" appear in lower case as they are, while other known scales show
// their catalogue name. Ids are case-sensitive: "Major" does not match "major" and shows the same
// "Major" as an unknown id, so a capital in the result can point to a mistyped mode.
TEST (KeySpelling, DisplayNamesUseTheScalesOwnName)
{
    const struct { const char* tonic; const char* mode; const char* expected; } cases[] {
        { "C",  "major",               "C major" },
        { "F#", "minor",               "F# minor" },
        { "D",  "dorian",              "D Dorian" },
        { "E",  "harmonic_minor",      "E Harmonic Minor" },
        { "A",  "mixolydian_b6",       "A Mixolydian ♭6" },
        { "C",  "custom:100100010000", "C Custom" },
        { "C",  "not_a_scale",         "C Major" },
        { "C",  "Major",               "C Major" },
    };
    for (const auto& c : cases)
        EXPECT_EQ ((KeyInfo { c.tonic, c.mode }).getDisplayName(), utf8 (c.expected));
}

// Both predicates go by the id and not by the sound. "ionian" is a church mode although "major" is
// not, and "aeolian" is a church mode but no member of the minor family. Code that means any
// minor-sounding key therefore can't rely on isMinorFamily alone.
TEST (KeySpelling, ChurchModesAndTheMinorFamily)
{
    for (auto* mode : { "ionian", "dorian", "phrygian", "lydian", "mixolydian", "aeolian", "locrian" })
        EXPECT_TRUE ((KeyInfo { "C", mode }).isChurchMode()) << mode;
    for (auto* mode : { "major", "minor", "harmonic_minor", "whole_tone", "custom:101011010101", "Dorian", "" })
        EXPECT_FALSE ((KeyInfo { "C", mode }).isChurchMode()) << mode;

    for (auto* mode : { "minor", "harmonic_minor", "melodic_minor" })
        EXPECT_TRUE ((KeyInfo { "A", mode }).isMinorFamily()) << mode;
    for (auto* mode : { "aeolian", "dorian", "major", "Minor", "custom:100100010000" })
        EXPECT_FALSE ((KeyInfo { "A", mode }).isMinorFamily()) << mode;
}

TEST (KeySpelling, CopiesAndOptionalKeysHoldTheSameKey)
{
    // The tonic, mode and confidence all differ from the defaults, so a copy or an assign that did
    // nothing would show up as unequal.
    const KeyInfo estimated { "Eb", "dorian", 0.75 };
    EXPECT_EQ (copyKeyInfo (estimated), estimated);

    KeyInfo target;
    target.assign (estimated);
    EXPECT_EQ (target, estimated);

    auto optionalKey = makeOptionalKeyInfo (estimated);
    // ASSERT leaves the test at once, which matters because reading an empty optional on the next
    // line would be undefined behaviour.
    ASSERT_TRUE (optionalKey.has_value());
    EXPECT_EQ (*optionalKey, estimated);

    OptionalKeyInfo empty;
    // Assigning to an empty optional has to create the value; the later assign to optionalKey
    // covers the other path, where a value is already there and is replaced.
    OptionalKeyInfoOps::assign (empty, estimated);
    ASSERT_TRUE (empty.has_value());
    EXPECT_EQ (*empty, estimated);

    const KeyInfo override { "G", "major", 1.0 };
    OptionalKeyInfoOps::assign (optionalKey, override);
    EXPECT_EQ (*optionalKey, override);
}

// The expected name depends on the mode as well as on the pitch class. Pitch class 6 is F# in
// major but Gb in lydian: Gb lydian has the parent Db with five flats, while F# lydian would need
// C# with seven sharps. In the same way 3 in phrygian is D#, from B major with five sharps, and
// not Eb from Cb with seven flats.
TEST (KeySpelling, EveryKeyHasTheUsualNameOfItsTonic)
{
    // Names by pitch class 0..11: the spelling with fewer accidentals in the key
    // signature; F-sharp major and E-flat minor where six sharps meet six flats.
    const struct { const char* mode; const char* names; } keys[] {
        { "major",          "C Db D Eb E F F# G Ab A Bb B" },
        { "minor",          "C C# D Eb E F F# G G# A Bb B" },
        { "harmonic_minor", "C C# D Eb E F F# G G# A Bb B" },
        { "melodic_minor",  "C C# D Eb E F F# G G# A Bb B" },
        { "harmonic_major", "C Db D Eb E F F# G Ab A Bb B" },
        { "aeolian",        "C C# D Eb E F F# G G# A Bb B" },
        // a mode by its parent: C# dorian (B major), Eb dorian (Db major), Ab dorian (Gb major)
        { "dorian",         "C C# D Eb E F F# G Ab A Bb B" },
        { "phrygian",       "C C# D D# E F F# G G# A Bb B" },
        { "lydian",         "C Db D Eb E F Gb G Ab A Bb B" },
        { "mixolydian",     "C C# D Eb E F F# G Ab A Bb B" },
        { "locrian",        "C C# D D# E F F# G G# A A# B" },
    };

    for (const auto& k : keys)
    {
        const auto names = juce::StringArray::fromTokens (k.names, " ", {});
        // The names are read by index below, and juce::StringArray returns an empty string for an
        // index out of range. Stopping here reports a row with a missing name as such and not as a
        // run of odd mismatches.
        ASSERT_EQ (names.size(), 12);
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
        {
            EXPECT_EQ (MusicTheory::getUsualTonicName (pitchClass, k.mode), names[pitchClass]) << k.mode << " on " << pitchClass;
            // The same pitch class an octave lower, from -12 to -1, must give the same name, so
            // callers may pass a plain difference without wrapping it first.
            EXPECT_EQ (MusicTheory::getUsualTonicName (pitchClass - 12, k.mode), names[pitchClass]) << "wraps";
        }
    }
}

// An empty string means that the note is not in the scale. The whole-half pattern on C holds 0 2 3
// 5 6 8 9 11, so the gaps fall on 1, 4, 7 and 10.
TEST (KeySpelling, OctatonicNamesSpellEachCollectionOnce)
{
    // "octatonic_wh" on C: C D Eb F F# G# A B.
    const char* whOnC[12] = { "C", "", "D", "Eb", "", "F", "F#", "", "G#", "A", "", "B" };
    for (int pc = 0; pc < 12; ++pc)
        EXPECT_EQ (MusicTheory::getOctatonicNoteName ("octatonic_wh", 0, pc), whOnC[pc]) << pc;

    EXPECT_EQ (MusicTheory::getOctatonicNoteName ("octatonic_hw", 1, 2), "D");
    // The tonic 13 wraps to 1 and the note -10 wraps to 2, which is the same question as the line
    // before.
    EXPECT_EQ (MusicTheory::getOctatonicNoteName ("octatonic_hw", 13, -10), "D"); // both wrap
    // Other scales get an empty name even for their own tonic, and so does the bare "octatonic",
    // which is not one of the two ids. A caller can't tell an unsuitable scale from a note outside
    // the scale by the result.
    EXPECT_EQ (MusicTheory::getOctatonicNoteName ("major", 0, 0), "");
    EXPECT_EQ (MusicTheory::getOctatonicNoteName ("octatonic", 0, 0), "");
}

TEST (KeySpelling, OctatonicNamesCoverExactlyTheScaleOnEveryTonic)
{
    for (auto* id : { "octatonic_hw", "octatonic_wh" })
    {
        // Bit n of the mask is set when the note n semitones above the tonic belongs to the scale.
        // The mask is relative to the tonic, so one value serves all twelve.
        const int mask = MusicTheory::getScaleInfo (id).getPitchClassMask();
        for (int tonic = 0; tonic < 12; ++tonic)
            for (int pc = 0; pc < 12; ++pc)
            {
                const auto name = MusicTheory::getOctatonicNoteName (id, tonic, pc);
                // Brings the absolute note down to its distance from the tonic before testing the
                // bit. With tonic 10 and note 1 this is 1 - 10 = -9, wrapped to 3, so bit 3
                // decides.
                const bool inScale = (mask & (1 << MusicTheory::wrapPitchClass (pc - tonic))) != 0;
                EXPECT_EQ (name.isNotEmpty(), inScale) << id << " tonic " << tonic << " pc " << pc;
                if (inScale)
                {
                    // Reads the name back to be sure that its letter and sign sound the right
                    // note. This is asked only inside the scale, because an empty name would read
                    // as 0 and pass by chance for C.
                    EXPECT_EQ (MusicTheory::noteNameToPitchClass (name), pc) << id << " " << name;
                }
            }
    }
}

// One sign comes off the front, as a glyph or as the ASCII "b" or "#", so a double flat keeps its
// second sign. Only the lower-case letter counts as a flat: "Bb" starts with a capital B and comes
// back whole. A lone sign leaves an empty string.
TEST (KeySpelling, StripLeadingAccidentalRemovesOneSign)
{
    const struct { const char* text; const char* expected; } cases[] {
        { "♭VII", "VII" },
        { "♯iv",  "iv" },
        { "bIII", "III" },
        { "#V",   "V" },
        { "♭♭VI", "♭VI" },
        { "bbVI", "bVI" },
        { "Bb",   "Bb" },
        { "VI",   "VI" },
        { "♭",    "" },
        { "",     "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::stripLeadingAccidental (utf8 (c.text)), utf8 (c.expected)) << c.text;
}
