/*
 * Fixes the exact MIDI notes a chord turns into, from the plain voicing to the optional layers
 * around it. Notes stored with a chord take the place of computed ones; otherwise padding, bass
 * doubling and a low root extend the voicing. A separate pass edits inversions and octaves of a
 * chord list in place, looking at the following chord where a resolution matters. Expected notes
 * are literal vectors, so their order counts as well as their content.
 */
#include "VoicingTestChords.h"

#include <core/theory/ChordQualities.h>
#include <core/voicing/ChordVoicing.h>

#include <gtest/gtest.h>

using namespace ostinel;
using namespace ostinel::testchords;

TEST (ChordVoicing, ChordsAreVoicedFromMiddleC)
{
    struct Case
    {
        const char* what;
        // The initializers fill this by position: root, quality, inversion, octave, slash bass,
        // upper root, upper quality, degree. Setting a later field means writing out those before
        // it, hence the runs of 0 and empty strings.
        TestChord chord;
        bool open;
        Notes expected;
    };

    // Middle C is 60. The open form lifts the third an octave, so 60 64 67 becomes 60 67 76, and
    // C7 lifts its seventh as well, from 70 to 82. Inversions are limited to what the chord has:
    // -1 becomes 0, and 5 becomes 2 for a triad. The hybrid label lowers G7 by 12 and octave 1
    // adds 12 back, so its lowest note is 67 again.
    const Case cases[] = {
        { "C close",                          { "C", "maj" },                         false, { 60, 64, 67 } },
        { "C first inversion",                { "C", "maj", 1 },                      false, { 64, 67, 72 } },
        { "C second inversion",               { "C", "maj", 2 },                      false, { 67, 72, 76 } },
        { "inversion 5 of a triad is the second", { "C", "maj", 5 },                  false, { 67, 72, 76 } },
        { "a negative inversion is root position", { "C", "maj", -1 },                false, { 60, 64, 67 } },
        { "Am close",                         { "A", "min" },                         false, { 69, 72, 76 } },
        { "C open: root, fifth, third",       { "C", "maj" },                         true,  { 60, 67, 76 } },
        { "C7 open",                          { "C", "7" },                           true,  { 60, 67, 76, 82 } },
        { "C open first inversion",           { "C", "maj", 1 },                      true,  { 64, 67, 72 } },
        { "C/E: the bass, then C above 71",   { "C", "maj", 0, 0, "E" },              false, { 64, 72, 76, 79 } },
        { "V7 sits where it is",              { "G", "7", 0, 0, "", "", "", "V7" },   false, { 67, 71, 74, 77 } },
        { "Hyb V7 sits an octave lower",      { "G", "7", 0, 0, "", "", "", "Hyb V7" }, false, { 55, 59, 62, 65 } },
        { "octave 1 raises after the hybrid shift", { "G", "7", 0, 1, "", "", "", "Hyb V7" }, false, { 67, 71, 74, 77 } },
        { "octave -2",                        { "C", "maj", 0, -2 },                  false, { 36, 40, 43 } },
        // E over C would start the upper part at 76; the whole chord moves down so it starts at 64.
        { "polychord E | C",                  { "C", "maj", 0, 0, "", "E", "maj" },   false, { 48, 52, 55, 64, 68, 71 } },
        { "polychord G | C: G above 67 starts at 79", { "C", "maj", 0, 0, "", "G", "maj" }, false, { 48, 52, 55, 67, 71, 74 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (voiceChord (make (c.chord), c.open), c.expected) << c.what;
}

TEST (ChordVoicing, AnExplicitVoicingIsPlayedAsStoredEvenWhereOctaveOrHybridWouldMoveIt)
{
    // The octave, the hybrid label and the open flag are all set, so an effect of one of them on
    // stored notes would show. Both note lists are filled to test precedence: voicingNotes wins,
    // and capturedMidi is used once voicingNotes is empty.
    auto chord = make ({ "G", "7", 0, 1, "", "", "", "Hyb V7" });
    chord.voicingNotes = { 50, 62, 65, 71 };
    chord.capturedMidi = { 40, 41 };
    EXPECT_EQ (voiceChord (chord, true), (Notes { 50, 62, 65, 71 }));

    chord.voicingNotes.clear();
    EXPECT_EQ (voiceChord (chord, true), (Notes { 40, 41 }));
}

TEST (ChordVoicing, ARestHasNoNotes)
{
    EXPECT_TRUE (voiceChord (rest(), false).empty());
    // The chords count 0, 4 and 3 notes. A rest takes part as zero, so a list with nothing but a
    // rest gives 0.
    EXPECT_EQ (maxVoiceCount ({ rest(), make ({ "C", "7" }), make ({ "F", "maj" }) }, false), 4);
    EXPECT_EQ (maxVoiceCount ({ rest() }, false), 0);
}

// The arguments are root pitch class, intervals, inversion, floor and open. The first note is the
// nearest one above the floor, 72 for C over 71. The result follows the interval order rather than
// pitch, so the ninth at 74 stays last although it lies below 76.
TEST (ChordVoicing, ANinthInCloseVoicingAboveAFloorLandsBetweenFirstNoteAndThird)
{
    // C with a ninth over 71: C 72, then E, G, D each within the octave above 72.
    EXPECT_EQ (voiceChordAbove (0, { 0, 4, 7, 14 }, 0, 71, false), (Notes { 72, 76, 79, 74 }));
    // Open spread within two octaves stays open.
    EXPECT_EQ (voiceChordAbove (0, { 0, 4, 7 }, 0, 71, true), (Notes { 72, 79, 88 }));
    // Without intervals there is no first note to place, so not even the root is returned.
    EXPECT_TRUE (voiceChordAbove (0, {}, 0, 60, false).empty());
}

TEST (ChordVoicing, AnOpenSpreadOfExactlyTwoOctavesStaysOpen)
{
    // C6 with its 13th over A (third inversion): A 81, G, C, E, then the 13th two
    // octaves above the first note.
    const auto intervals = MusicTheory::getChordIntervals ("6", { "13" });
    EXPECT_EQ (voiceChordAbove (0, intervals, 3, 71, true), (Notes { 81, 91, 96, 100, 105 }));
    // The 13th has the same pitch class as the first note, so the close form sets it an octave up
    // at 93 instead of repeating 81. The notes again run in interval order, starting from the
    // inversion's tone.
    EXPECT_EQ (voiceChordAbove (0, intervals, 3, 71, false), (Notes { 81, 93, 84, 88, 91 }));

    // C(9) stacks to 26 semitones above its root: the close form.
    const auto ninth = MusicTheory::getChordIntervals ("maj", { "9" });
    EXPECT_EQ (voiceChordAbove (0, ninth, 0, 71, true), voiceChordAbove (0, ninth, 0, 71, false));
}

TEST (ChordVoicing, AnOpenSpreadWiderThanTwoOctavesFallsBackToClose)
{
    // C13 stacked open spans far beyond 24 semitones.
    const Notes intervals { 0, 4, 7, 10, 14, 17, 21 };
    // The fallback replaces the whole chord: the result must equal the complete close form, not an
    // open one with its top notes folded down.
    const auto notes = voiceChordAbove (0, intervals, 0, 59, true);
    EXPECT_EQ (notes, voiceChordAbove (0, intervals, 0, 59, false));
}

TEST (ChordVoicing, UpperStructureIsTheTopOfTheVoicing)
{
    // Slash chord: every note above the bass.
    EXPECT_EQ (upperStructureNotes (make ({ "C", "maj", 0, 0, "E" }), false), (Notes { 72, 76, 79 }));
    // Polychord: as many notes as the upper triad has.
    EXPECT_EQ (upperStructureNotes (make ({ "C", "maj", 0, 0, "", "G", "maj" }), false), (Notes { 67, 71, 74 }));
    // A slash bass is left out of the notes used for leading, while a chord without one hands over
    // its whole voicing.
    EXPECT_EQ (voiceForLeading (make ({ "C", "maj", 0, 0, "E" }), false), (Notes { 72, 76, 79 }));
    EXPECT_EQ (voiceForLeading (make ({ "C", "maj" }), false), (Notes { 60, 64, 67 }));
}

TEST (ChordVoicing, EqualVoicesDoubleLowerNotesAndNearerOctavesFirst)
{
    // Doubling works upward from the lowest note: 60 gives 72, then 64 gives 76, which makes five.
    EXPECT_EQ (padToVoiceCount ({ 60, 64, 67 }, 5), (Notes { 60, 64, 67, 72, 76 }));
    EXPECT_EQ (padToVoiceCount ({ 67, 60, 64 }, 3), (Notes { 67, 60, 64 })) << "enough voices: left as given";
    // 100 gives 112, 115 gives 127, which is present, and 127 gives 139, which is out of range.
    // The fifth voice then comes from the second octave: 100 + 24 = 124. Added notes are sorted in
    // among the given ones.
    EXPECT_EQ (padToVoiceCount ({ 100, 115, 127 }, 5), (Notes { 100, 112, 115, 124, 127 })) << "127 + 12 is not added; 115 + 12 is there";
    EXPECT_EQ (padToVoiceCount ({ 120, 124, 127 }, 5), (Notes { 120, 124, 127 })) << "no room above: stops short";
    EXPECT_TRUE (padToVoiceCount ({}, 4).empty());
}

TEST (ChordVoicing, BassDoublingAndLowRoot)
{
    // A positive octave doubles downward and a negative one upward: 48 - 12 = 36, 60 + 12 = 72.
    // When the double is already present or falls below 0, the chord stays as given.
    EXPECT_EQ (doubleBassNote ({ 48, 55 }, 1), (Notes { 36, 48, 55 }));
    EXPECT_EQ (doubleBassNote ({ 60 }, -1), (Notes { 60, 72 }));
    EXPECT_EQ (doubleBassNote ({ 48, 60 }, -1), (Notes { 48, 60 })) << "60 is already there";
    EXPECT_EQ (doubleBassNote ({ 5, 60 }, 1), (Notes { 5, 60 })) << "below note 0";

    // The second argument is the root's pitch class, the last the note it is placed under: the C
    // at or below 64 is 60, and one octave lower is 48. An octave of 0 adds nothing.
    EXPECT_EQ (addLowRoot ({ 64, 67, 72 }, 0, 1, 64), (Notes { 48, 64, 67, 72 }));
    EXPECT_EQ (addLowRoot ({ 10, 14 }, 0, 1, 10), (Notes { 10, 14 })) << "the low root would be below 0";
    EXPECT_EQ (addLowRoot ({ 64, 67 }, 0, 0, 64), (Notes { 64, 67 }));
}

TEST (ChordVoicing, LayersShowWhatTheOptionsAdded)
{
    VoicingOptions options;
    options.equalVoiceCount = 4;
    options.bassDoublingOctave = 1;
    options.lowRootOctave = 2;

    const auto layers = getVoicingLayers (make ({ "C", "maj" }), true, options);
    // The padded fourth voice, 72, belongs to the base and is not reported as added. Bass doubling
    // supplies 60 - 12 = 48 and the low root 60 - 24 = 36.
    EXPECT_EQ (layers.base, (Notes { 60, 64, 67, 72 }));
    EXPECT_EQ (layers.final, (Notes { 36, 48, 60, 64, 67, 72 }));
    EXPECT_EQ (layers.added, (Notes { 36, 48 }));
    EXPECT_EQ (getVoicedNotes (make ({ "C", "maj" }), true, options), layers.final);

    // With the flag false the same options have no effect, the padding to four voices included.
    const auto plain = getVoicingLayers (make ({ "C", "maj" }), false, options);
    EXPECT_EQ (plain.base, (Notes { 60, 64, 67 }));
    EXPECT_EQ (plain.final, plain.base);
    EXPECT_TRUE (plain.added.empty());
}

TEST (ChordVoicing, ALowRootOfASlashChordIsItsBass)
{
    VoicingOptions options;
    options.lowRootOctave = 1;
    const auto layers = getVoicingLayers (make ({ "C", "maj", 0, 0, "E" }), true, options);
    // The bass E at 64 gives 52 one octave down; the root C would have given 48.
    EXPECT_EQ (layers.added, (Notes { 52 }));
}

TEST (ChordVoicing, CapturedNotesTakeNoOptions)
{
    VoicingOptions options;
    options.equalVoiceCount = 6;
    options.bassDoublingOctave = 1;
    options.lowRootOctave = 1;

    auto chord = make ({ "C", "maj" });
    chord.capturedMidi = { 48, 64, 67 };
    const auto layers = getVoicingLayers (chord, true, options);
    // Even the padding to six voices is skipped, so the captured chord keeps its three notes.
    EXPECT_EQ (layers.final, (Notes { 48, 64, 67 }));
    EXPECT_TRUE (layers.added.empty());
}

TEST (ChordVoicing, TheNeapolitanBecomesASixthChord)
{
    std::vector<Chord> chords { make ({ "Db", "maj", 0, 0, "", "", "", "N" }),
                                make ({ "Db", "maj", 0, 0, "C", "", "", "N" }),
                                make ({ "Db", "min", 0, 0, "", "", "", "N" }) };
    // The vector is edited in place. The label N is not enough by itself: first inversion also
    // needs a major quality and no slash bass.
    applySpecialInversions (chords, false);
    EXPECT_EQ (chords[0].inversion, 1);
    EXPECT_EQ (chords[1].inversion, 0) << "a slash chord keeps its bass";
    EXPECT_EQ (chords[2].inversion, 0) << "only a major Neapolitan";
}

TEST (ChordVoicing, ACadentialSixFourTakesTheOctaveNearestItsResolution)
{
    const TestChord sixFour { "C", "maj", 2, 0, "", "", "", "I(6-4)" };

    std::vector<Chord> high { make (sixFour), make ({ "G", "maj" }) };          // G at 67, C64 bass at 67
    applySpecialInversions (high, false);
    EXPECT_EQ (high[0].octave, 0);

    std::vector<Chord> low { make (sixFour), make ({ "G", "maj", 0, -1 }) };    // G at 55
    applySpecialInversions (low, false);
    EXPECT_EQ (low[0].octave, -1);

    // C64 voices from G 67 at octave 0 and from 55 at octave -1: a D-flat at 61 lies
    // six semitones from both, and octave 0 wins the tie; C at 60 is nearer 55.
    const struct { const char* next; int octave; } resolutions[] { { "Db", 0 }, { "D", 0 }, { "C", -1 } };
    // D at 62 is five semitones from 67 and seven from 55, so octave 0 stays.
    for (const auto& r : resolutions)
    {
        std::vector<Chord> chords { make (sixFour), make ({ r.next, "maj" }) };
        applySpecialInversions (chords, false);
        EXPECT_EQ (chords[0].octave, r.octave) << "before " << r.next;
    }

    // The stored octave is 1 rather than 0, so a reset to the default would be noticed.
    std::vector<Chord> last { make ({ "C", "maj", 2, 1, "", "", "", "I(6-4)" }) };
    applySpecialInversions (last, false);
    EXPECT_EQ (last[0].octave, 1) << "no chord after it: unchanged";
}
