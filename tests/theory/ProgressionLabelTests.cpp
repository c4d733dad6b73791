/*
 * Checks three labelling passes that run over a chord list in place and look at a chord together
 * with the one after it: secondary dominants, augmented sixths and Neapolitans. The passes mark
 * their finds through the type field and, apart from secondary dominants, the numeral. That field
 * is also how they respect each other: a chord already typed as a secondary dominant is left alone
 * by the later two. Small helpers build two-chord lists, mostly in C, so that expected roots can
 * be read as distances from the tonic.
 */
#include <core/theory/ProgressionLabels.h>
#include <core/theory/TheorySymbols.h>
#include "support/TestChords.h"

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    using ostinel::testing::utf8;

    std::vector<Chord> pair (Chord first, Chord second) { return { std::move (first), std::move (second) }; }

    // The first pitch class stands for the bass and the order of the rest is free, so callers must
    // list the lowest note first.
    Chord detected (const char* root, const char* quality, std::vector<int> pitchClasses)
    {
        Chord chord (root, quality);
        chord.detectedPitchClasses = std::move (pitchClasses);
        return chord;
    }

    // Returns whether the first chord was marked and also checks that the second was not. EXPECT
    // only records a failure, so the helper still returns its answer and the caller's own message
    // is printed too.
    bool marksSecondaryDominant (const char* root, const char* quality, const char* nextRoot, const char* nextQuality,
                                 const char* mode = "major")
    {
        auto chords = pair (Chord (root, quality), Chord (nextRoot, nextQuality));
        MusicTheory::labelSecondaryDominants (chords, KeyInfo ("C", mode));
        EXPECT_EQ (chords[1].type, "") << "the chord after is never changed";
        return chords[0].type == "secondary_dominant";
    }
}

// The target lies a fourth above the dominant's root: A is 9, and 9 + 5 = 14 wraps to 2, D. The
// target must be a degree the mode accepts, and the tonic is not one, so G7 to C stays unmarked.
// Resolutions elsewhere also depend on the quality of the next chord: from E7 the target is 9, and
// 9 + 8 = 17 wraps to 5, so F counts as maj or maj7 but not as min.
TEST (SecondaryDominantLabels, DominantSeventhsThatResolveToADegreeOfTheKeyAreMarked)
{
    const struct { const char* root; const char* next; const char* nextQuality; const char* mode; bool marked; } cases[] {
        { "A",  "D",  "min",  "major",          true },   // V7/ii resolves to its target
        { "G",  "C",  "maj",  "major",          false },  // the key's own dominant
        { "E",  "F",  "maj7", "major",          true },   // deceptive: target + 8 with maj7
        { "E",  "F",  "maj",  "major",          true },   // the dominant's root + 1 with maj
        { "E",  "F",  "min",  "major",          false },
        { "E",  "C",  "maj",  "major",          true },   // the dominant's root - 4
        { "E",  "D#", "maj7", "major",          true },   // the dominant's root - 1 with maj7
        { "E",  "F#", "min7", "major",          true },   // the dominant's root + 2 with min7
        { "E",  "F#", "min",  "major",          false },
        { "A",  "B",  "min7", "major",          true },   // target + 9 with min7
        { "A",  "B",  "m7b5", "major",          false },
        { "E",  "D#", "m7b5", "major",          true },   // target + 6 with m7b5
        { "D",  "G",  "7",    "harmonic_minor", true },
        { "D",  "G",  "7",    "melodic_minor",  true },
        { "D",  "G",  "7",    "dorian",         true },
        { "A",  "D",  "min",  "minor",          false },  // target 2 is not a target of minor
        { "A",  "D",  "min",  "melodic_minor",  true },
        { "C",  "F",  "maj",  "major",          true },   // V7/IV
        { "B",  "E",  "min",  "major",          true },   // V7/iii
        { "F#", "B",  "dim",  "major",          false },  // vii° is not a target in major
        { "D",  "G",  "maj",  "major",          true },   // V7/V
    };

    // The first quality is fixed at "7", so the table varies only the roots, the following chord
    // and the mode.
    for (const auto& c : cases)
        EXPECT_EQ (marksSecondaryDominant (c.root, "7", c.next, c.nextQuality, c.mode), c.marked)
            << c.root << "7 then " << c.next << " " << c.nextQuality << " in C " << c.mode;
}

// A rest is a chord with an empty root. It must be ruled out by hand on both sides, because an
// empty name reads as pitch class 0 and would otherwise act as a C.
TEST (SecondaryDominantLabels, OnlyDominantSeventhsBeforeAChordAreMarked)
{
    EXPECT_FALSE (marksSecondaryDominant ("A", "maj", "D", "min"));
    EXPECT_FALSE (marksSecondaryDominant ("A", "maj7", "D", "min"));
    EXPECT_FALSE (marksSecondaryDominant ("A", "7", "", "min")) << "a rest after the chord";
    EXPECT_FALSE (marksSecondaryDominant ("", "7", "D", "min")) << "a rest";

    // With one chord there is no successor to look at, so a loop over pairs must not run at all.
    std::vector<Chord> single { Chord ("A", "7") };
    MusicTheory::labelSecondaryDominants (single, KeyInfo ("C", "major"));
    EXPECT_EQ (single[0].type, "");

    // The last chord has no successor and is never marked, whatever precedes it.
    std::vector<Chord> chords { Chord ("A", "7"), Chord ("D", "min"), Chord ("A", "7") };
    MusicTheory::labelSecondaryDominants (chords, KeyInfo ("C", "major"));
    // The first and last chords are the same A7; only the one with a D minor after it is marked.
    EXPECT_EQ (chords[0].type, "secondary_dominant");
    EXPECT_EQ (chords[1].type, "");
    EXPECT_EQ (chords[2].type, "");
}

TEST (SecondaryDominantLabels, MarkingKeepsTheNumeral)
{
    auto chords = pair (Chord ("A", "7"), Chord ("D", "min"));
    // The pass writes the type only. A numeral set earlier has to survive, because it is not
    // worked out again here.
    chords[0].numeral = "VI7";
    MusicTheory::labelSecondaryDominants (chords, KeyInfo ("C", "major"));
    EXPECT_EQ (chords[0].type, "secondary_dominant");
    EXPECT_EQ (chords[0].numeral, "VI7");
}

// In C the bass is 8, the lowered sixth degree. Above it 0 is the major third and 6 lies ten
// semitones up, the augmented sixth. These three make the Italian chord; an added 2 makes it
// French and an added 3 German. Repeated notes don't matter, and only the first entry is tied to a
// place.
TEST (AugmentedSixthLabels, TheLoweredSixthInTheBassWithItsAugmentedSixthIsNamedByItsKind)
{
    const juce::String plusSix = TheorySymbols::superscriptPlus + TheorySymbols::superscriptSix;
    const struct { std::vector<int> pitchClasses; const char* quality; juce::String numeral; } cases[] {
        { { 8, 0, 6 },     "it6",  "It" + plusSix },
        { { 8, 0, 2, 6 },  "fr6",  "Fr" + plusSix },
        { { 8, 0, 3, 6 },  "ger6", "Ger" + plusSix },
        { { 8, 6, 0, 8 },  "it6",  "It" + plusSix }, // doubled bass, upper tones in any order
    };

    // Both accepted resolutions are tried: to the dominant, and to the tonic chord.
    for (const char* nextRoot : { "G", "C" })
        for (const auto& c : cases)
        {
            // The chord comes in as a detector might name it, as a G# dominant seventh. The pass
            // replaces the root with the spelling Ab, so code that keeps the old root text will no
            // longer match.
            auto chords = pair (detected ("G#", "7", c.pitchClasses), Chord (nextRoot, "maj"));
            // The extension and the inversion are set only so that clearing them can be seen; left
            // at their defaults, the checks on them would prove nothing.
            chords[0].extensions = { "9" };
            chords[0].inversion = 2;
            chords[0].bass = "Ab";
            MusicTheory::labelAugmentedSixthChords (chords, KeyInfo ("C", "minor"));

            SCOPED_TRACE (juce::String (c.quality) + " before " + nextRoot);
            EXPECT_EQ (chords[0].root, "Ab");
            EXPECT_EQ (chords[0].quality, c.quality);
            EXPECT_TRUE (chords[0].extensions.isEmpty());
            EXPECT_EQ (chords[0].inversion, 0);
            EXPECT_EQ (chords[0].display, "Ab" + plusSix);
            EXPECT_EQ (chords[0].type, "chromatic");
            EXPECT_EQ (chords[0].numeral, c.numeral);
            EXPECT_EQ (chords[0].bass, "Ab") << "the bass is not the pass's to change";
        }
}

// The rows start from the accepted { 8, 0, 6 } before G in minor and break a condition. An
// unchanged quality and an empty type together show that the pass did not touch the chord, not
// even in part.
TEST (AugmentedSixthLabels, OtherSoundsBassesResolutionsAndKeysAreLeftAlone)
{
    const struct { std::vector<int> pitchClasses; const char* nextRoot; const char* mode; const char* why; } cases[] {
        { { 8, 0, 2, 3, 6 }, "G", "minor",          "both the French and the German tone" },
        { { 8, 0, 6, 11 },   "G", "minor",          "a tone outside the chord" },
        { { 8, 0 },          "G", "minor",          "no augmented sixth" },
        { { 8, 6 },          "G", "minor",          "no major third" },
        { { 0, 8, 6 },       "G", "minor",          "the bass is not Ab" },
        { { 8, 0, 6 },       "F", "minor",          "the next chord is not on G or C" },
        { { 8, 0, 6 },       "G", "major",          "major keys have no augmented sixths here" },
        { { 8, 0, 6 },       "G", "dorian",         "nor the modes" },
        { {},                "G", "minor",          "nothing detected" },
    };

    for (const auto& c : cases)
    {
        auto chords = pair (detected ("Ab", "7", c.pitchClasses), Chord (c.nextRoot, "maj"));
        MusicTheory::labelAugmentedSixthChords (chords, KeyInfo ("C", c.mode));
        EXPECT_EQ (chords[0].quality, "7") << c.why;
        EXPECT_EQ (chords[0].type, "") << c.why;
    }

    // The rest has a quality but no root. Its empty name would read as 0, which is C and one of
    // the two accepted resolutions, so it needs a check of its own.
    auto beforeRest = pair (detected ("Ab", "7", { 8, 0, 6 }), Chord ("", "maj"));
    MusicTheory::labelAugmentedSixthChords (beforeRest, KeyInfo ("C", "minor"));
    EXPECT_EQ (beforeRest[0].quality, "7") << "a rest after the chord";
}

TEST (AugmentedSixthLabels, HarmonicMinorKeysOnAnyTonicHaveThem)
{
    // E harmonic minor: C in the bass with E and A# above it, then B.
    auto chords = pair (detected ("C", "7", { 0, 4, 10 }), Chord ("B", "7"));
    // The distances follow the tonic: 4 + 8 = 12 wraps to 0 for the bass, and the dominant is 4 +
    // 7 = 11, B. A pass with the numbers of C built in would fail here.
    MusicTheory::labelAugmentedSixthChords (chords, KeyInfo ("E", "harmonic_minor"));
    EXPECT_EQ (chords[0].root, "C");
    EXPECT_EQ (chords[0].quality, "it6");
}

// The root must lie one semitone above the tonic, compared by pitch so that C# counts as Db, and
// the chord must be major. The next chord is either on the dominant or a diminished type on the
// leading tone: B with "dim", "dim7" or "m7b5" counts, B minor does not. Only the first inversion
// adds a 6; the second is still plain "N".
TEST (NeapolitanLabels, TheFlatSupertonicBeforeTheDominantIsNamedN)
{
    const struct { const char* root; const char* quality; int inversion; const char* nextRoot; const char* nextQuality;
                   const char* mode; const char* numeral; } cases[] {
        { "Db", "maj", 0, "G",  "7",    "minor",          "N" },
        { "Db", "maj", 1, "G",  "7",    "minor",          "N6" },
        { "C#", "maj", 0, "G",  "min",  "harmonic_minor", "N" },
        { "Db", "maj", 0, "B",  "dim7", "minor",          "N" },
        { "Db", "maj", 2, "B",  "dim",  "minor",          "N" },
        { "Db", "maj", 0, "B",  "m7b5", "minor",          "N" },
        { "Db", "maj", 0, "B",  "min",  "minor",          "" },
        { "Db", "maj", 0, "F",  "min",  "minor",          "" },
        { "Db", "maj", 0, "G",  "7",    "major",          "" },
        { "Db", "min", 0, "G",  "7",    "minor",          "" },
        { "D",  "maj", 0, "G",  "7",    "minor",          "" },
        { "Db", "maj", 0, "",   "7",    "minor",          "" },
    };

    for (const auto& c : cases)
    {
        auto chords = pair (Chord (c.root, c.quality), Chord (c.nextRoot, c.nextQuality));
        chords[0].inversion = c.inversion;
        MusicTheory::labelNeapolitanChords (chords, KeyInfo ("C", c.mode));

        SCOPED_TRACE (juce::String (c.root) + " " + c.quality + " then " + c.nextRoot + " " + c.nextQuality + " in " + c.mode);
        EXPECT_EQ (chords[0].numeral, c.numeral);
        // Type and numeral go together: a chord gets both or neither.
        EXPECT_EQ (chords[0].type, juce::String (c.numeral).isEmpty() ? "" : "chromatic");
        // The root keeps its own spelling, so C# stays C#. This differs from the augmented sixth
        // pass, which rewrites the root.
        EXPECT_EQ (chords[0].root, c.root);
        EXPECT_EQ (chords[0].inversion, c.inversion);
    }
}

TEST (ProgressionLabels, ASecondaryDominantKeepsEverythingThroughTheLaterPasses)
{
    // Db major before G is a Neapolitan in C minor, but not once it is a secondary dominant.
    Chord marked ("Db", "maj");
    // The type is set by hand to stand for the result of an earlier pass. The detected notes match
    // an Italian sixth, so both later passes would have a reason to change these chords if they
    // ignored the type.
    marked.type = "secondary_dominant";
    marked.detectedPitchClasses = { 8, 0, 6 };
    Chord augmentedSixth = detected ("Ab", "7", { 8, 0, 6 });
    augmentedSixth.type = "secondary_dominant";

    std::vector<Chord> chords { marked, Chord ("G", "7"), augmentedSixth, Chord ("G", "maj") };
    // A full copy is taken before the passes, since they change the list in place.
    const auto before = chords;

    const KeyInfo cMinor ("C", "minor");
    // The passes run in this order because the first one sets the type that the other two look at.
    // Run last, it would come too late to hold them back.
    MusicTheory::labelSecondaryDominants (chords, cMinor);
    MusicTheory::labelAugmentedSixthChords (chords, cMinor);
    MusicTheory::labelNeapolitanChords (chords, cMinor);

    // Stops before the loop, which uses one index for both lists and would read past the end if a
    // pass had added a chord.
    ASSERT_EQ (chords.size(), before.size());
    for (size_t i = 0; i < chords.size(); ++i)
    {
        EXPECT_TRUE (chords[i].isSameChordAs (before[i])) << i;
        // Type, numeral and display are compared on their own, so the test does not depend on
        // which fields isSameChordAs looks at.
        EXPECT_EQ (chords[i].type, before[i].type) << i;
        EXPECT_EQ (chords[i].numeral, before[i].numeral) << i;
        EXPECT_EQ (chords[i].display, before[i].display) << i;
    }
}

// The same pair with an empty type would become "N". The type "chromatic" together with a stored
// numeral tells the pass that the chord has been named already.
TEST (NeapolitanLabels, AChordAlreadyNamedChromaticKeepsItsNumeral)
{
    auto chords = pair (Chord ("Db", "maj"), Chord ("G", "7"));
    chords[0].type = "chromatic";
    chords[0].numeral = utf8 ("♭II");
    MusicTheory::labelNeapolitanChords (chords, KeyInfo ("C", "minor"));
    EXPECT_EQ (chords[0].numeral, utf8 ("♭II"));
}
