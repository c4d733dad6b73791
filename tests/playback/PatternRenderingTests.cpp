#include "PlaybackTestRig.h"
#include "voicing/VoicingTestChords.h"

#include <core/playback/PatternRendering.h>

#include <gtest/gtest.h>

using namespace ostinel;
using namespace ostinel::playbacktest;
using namespace ostinel::testchords;

namespace
{
    struct Played
    {
        double start;
        double duration;
        int note;
        int voice;
    };

    std::vector<Played> played (const std::vector<RenderedPatternNote>& notes)
    {
        std::vector<Played> result;
        for (const auto& n : notes)
            result.push_back ({ n.start, n.duration, n.note, n.voiceIndex });
        return result;
    }

    void expectPlayed (const std::vector<RenderedPatternNote>& notes, const std::vector<Played>& expected, const char* what)
    {
        const auto actual = played (notes);
        ASSERT_EQ (actual.size(), expected.size()) << what;
        for (size_t i = 0; i < actual.size(); ++i)
        {
            EXPECT_NEAR (actual[i].start, expected[i].start, 1e-9) << what << ", note " << i;
            EXPECT_NEAR (actual[i].duration, expected[i].duration, 1e-9) << what << ", note " << i;
            EXPECT_EQ (actual[i].note, expected[i].note) << what << ", note " << i;
            EXPECT_EQ (actual[i].voice, expected[i].voice) << what << ", note " << i;
        }
    }

    std::vector<RenderedPatternNote> render (const Pattern& pattern, const Chord& chord, double beats,
                                             int bassDoubling = 0, int lowRoot = 0)
    {
        return renderPatternNotes (pattern, chord, beats, false, 0, bassDoubling, lowRoot);
    }
}

TEST (PatternRendering, TheNearestNoteOfAPitchClassGoesDownAtATritone)
{
    struct Case
    {
        int pitchClass, reference, expected;
    };
    const Case cases[] = {
        { 4, 67, 64 }, // E nearest G
        { 4, 70, 64 }, // six semitones either way: the lower
        { 4, 71, 76 },
        { 4, 64, 64 },
        { 11, 0, -1 }, // may leave the MIDI range; the sender clamps
    };
    for (const auto& c : cases)
        EXPECT_EQ (nearestWithPitchClass (c.pitchClass, c.reference), c.expected) << c.pitchClass << " near " << c.reference;
}

TEST (PatternRendering, APatternRepeatsOverTheChordAndIsCutWhereTheChordEnds)
{
    auto pattern = onePattern ({ { 0.0, 0.5, 60, 90, 0, 0 }, { 1.0, 0.5, 64, 80, 1, 0 } }, 2.0);
    pattern.strict = true;
    const auto c = make ({ "C", "maj" });

    expectPlayed (render (pattern, c, 4.0),
                  { { 0, 0.5, 60, 0 }, { 1, 0.5, 64, 1 }, { 2, 0.5, 60, 0 }, { 3, 0.5, 64, 1 } },
                  "two cycles over four beats");

    // The second cycle is cut at beat 3: the note due at 3 is dropped, and its voice,
    // which started nothing in the cut cycle, sounds once over what is left of it.
    expectPlayed (render (pattern, c, 3.0),
                  { { 0, 0.5, 60, 0 }, { 1, 0.5, 64, 1 }, { 2, 0.5, 60, 0 }, { 2, 1.0, 64, 1 } },
                  "a cycle cut at three beats");

    // A note running past the chord's end stops there; a very short one lasts 1/12 beat.
    auto edges = onePattern ({ { 3.5, 2.0, 60, 90, 0, 0 }, { 0.0, 0.01, 64, 80, 1, 0 } }, 4.0);
    edges.strict = true;
    expectPlayed (render (edges, c, 4.0), { { 3.5, 0.5, 60, 0 }, { 0.0, 1.0 / 12.0, 64, 1 } }, "cut and shortest notes");

    EXPECT_TRUE (render (pattern, c, 0.0).empty());
    EXPECT_TRUE (render (onePattern ({ { 0.0, 1.0, 60, 90, 0, 0 } }, 0.0), c, 4.0).empty());
    EXPECT_TRUE (render (pattern, rest(), 4.0).empty());
}

TEST (PatternRendering, EachPatternVoicePlaysTheMatchingChordToneNearestToWhereItWasRecorded)
{
    // Over A minor (69 72 76) voice 2 is the E.
    const auto am = make ({ "A", "min" });
    struct Case
    {
        int voiceIndex, recorded, expected;
    };
    const Case cases[] = {
        { 2, 67, 64 },
        { 2, 70, 64 },
        { 2, 71, 76 },
        { 3, 60, 57 },  // voice 3 of three wraps to voice 0, the A
        { -1, 77, 76 }, // voice -1 is the top voice, the E
    };
    for (const auto& c : cases)
    {
        auto pattern = onePattern ({ { 0.0, 1.0, c.recorded, 90, c.voiceIndex, 0 } }, 4.0);
        pattern.strict = true;
        const auto notes = render (pattern, am, 4.0);
        ASSERT_EQ (notes.size(), 1u) << c.voiceIndex;
        EXPECT_EQ (notes[0].note, c.expected) << "voice " << c.voiceIndex << " recorded at " << c.recorded;
    }
}

TEST (PatternRendering, AChordToneNoVoiceWasRecordedOnBorrowsTheNearestVoiceUnlessStrict)
{
    // Three recorded voices over C7 (60 64 67 70): the seventh borrows the rhythm of the
    // fifth, its nearest voice.
    auto pattern = onePattern ({ { 0.0, 0.5, 60, 90, 0, 0 }, { 1.0, 0.5, 64, 80, 1, 0 }, { 2.0, 0.5, 67, 70, 2, 0 } }, 4.0);
    const auto c7 = make ({ "C", "7" });

    expectPlayed (render (pattern, c7, 4.0),
                  { { 0, 0.5, 60, 0 }, { 1, 0.5, 64, 1 }, { 2, 0.5, 67, 2 }, { 2, 0.5, 70, 3 } }, "borrowed");

    pattern.strict = true;
    expectPlayed (render (pattern, c7, 4.0), { { 0, 0.5, 60, 0 }, { 1, 0.5, 64, 1 }, { 2, 0.5, 67, 2 } }, "strict");
}

TEST (PatternRendering, ABorrowedNoteASemitoneFromAnotherMovesAnOctaveOrIsDropped)
{
    auto chord = make ({ "C", "maj7" });
    chord.voicingNotes = { 60, 64, 67, 71 };

    // The borrowed B (71) would rub against the recorded C at 72: it moves up to 83.
    const auto moves = onePattern ({ { 0.0, 1.0, 72, 90, 0, 0 }, { 0.0, 1.0, 64, 90, 1, 0 }, { 0.0, 1.0, 67, 90, 2, 0 } }, 4.0);
    expectPlayed (render (moves, chord, 4.0),
                  { { 0, 1, 72, 0 }, { 0, 1, 64, 1 }, { 0, 1, 67, 2 }, { 0, 1, 83, 3 } }, "moved an octave up");

    // With Cs at 60, 72 and 84 every octave of that B rubs: it is dropped; the borrowed
    // E, clear of them, stays.
    const auto drops = onePattern ({ { 0.0, 1.0, 72, 90, 0, 0 }, { 0.0, 1.0, 60, 90, 0, 0 },
                                     { 0.0, 1.0, 84, 90, 4, 0 }, { 0.0, 1.0, 67, 90, 2, 0 } }, 4.0);
    const auto notes = render (drops, chord, 4.0);
    for (const auto& n : notes)
        EXPECT_NE (n.voiceIndex, 3) << "the B at " << n.note << " should have been dropped";
    EXPECT_TRUE (std::any_of (notes.begin(), notes.end(), [] (const auto& n) { return n.voiceIndex == 1 && n.note == 64; }));
}

TEST (PatternRendering, BassDoublingCopiesTheLowestVoiceAndTheLowRootSustainsThroughTheChord)
{
    auto pattern = onePattern ({ { 0.0, 0.5, 60, 90, 0, 0 }, { 1.0, 0.5, 64, 60, 1, 0 } }, 2.0);
    pattern.strict = true;
    const auto c = make ({ "C", "maj" });

    expectPlayed (render (pattern, c, 4.0, 1),
                  { { 0, 0.5, 60, 0 }, { 1, 0.5, 64, 1 }, { 2, 0.5, 60, 0 }, { 3, 0.5, 64, 1 }, { 0, 0.5, 48, 0 }, { 2, 0.5, 48, 0 } },
                  "an octave below every voice-0 note");

    // The low root C2 (48) replaces every note of its pitch and sounds from 0 to the end,
    // at the pattern's mean velocity.
    const auto withRoot = render (pattern, c, 4.0, 1, 1);
    const auto lowRoots = std::count_if (withRoot.begin(), withRoot.end(), [] (const auto& n) { return n.note == 48; });
    EXPECT_EQ (lowRoots, 1);
    const auto& root = withRoot.back();
    EXPECT_EQ (root.note, 48);
    EXPECT_DOUBLE_EQ (root.start, 0.0);
    EXPECT_DOUBLE_EQ (root.duration, 4.0);
    EXPECT_EQ (root.velocity, 75);
}

TEST (PatternRendering, TwoVoicesLandingOnOneNoteAtOneTimeBecomeOneNote)
{
    // Voice 3 of a three-note chord wraps onto voice 0, recorded at the same place.
    auto pattern = onePattern ({ { 0.0, 0.5, 60, 70, 0, 0 }, { 0.0, 1.5, 60, 100, 3, 0 } }, 4.0);
    pattern.strict = true;
    const auto notes = render (pattern, make ({ "C", "maj" }), 4.0);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_DOUBLE_EQ (notes[0].duration, 1.5);
    EXPECT_EQ (notes[0].velocity, 100);
}

TEST (PatternRendering, ControllersRepeatWithThePatternAndAPedalLeftDownIsLiftedBeforeTheChordEnds)
{
    Pattern pattern;
    pattern.totalBeats = 2.0;
    pattern.ccs = { { 0.0, 64, 127 }, { 1.5, 1, 40 } };

    const auto events = expandPatternControllers (pattern, 3.0);
    ASSERT_EQ (events.size(), 4u);
    EXPECT_DOUBLE_EQ (events[0].beat, 0.0);
    EXPECT_DOUBLE_EQ (events[1].beat, 1.5);
    EXPECT_DOUBLE_EQ (events[2].beat, 2.0);
    EXPECT_EQ (events[2].value, 127);
    EXPECT_NEAR (events[3].beat, 3.0 - 1e-4, 1e-12);
    EXPECT_EQ (events[3].num, 64);
    EXPECT_EQ (events[3].value, 0);

    pattern.ccs.push_back ({ 1.8, 64, 0 });
    EXPECT_EQ (expandPatternControllers (pattern, 2.0).size(), 3u) << "a pedal already up is left alone";
    EXPECT_TRUE (expandPatternControllers (pattern, 0.0).empty());
}
