/*
 * Checks how a recorded MIDI capture becomes a Pattern: which notes survive, where they start, how
 * long they last and which settings travel along. Each test builds a PatternCaptureRequest, passes
 * it with a list of timed events to extractPatternFromCapture and compares the result. Most tests
 * write their events in beats after the count-in, and capture() turns those into the sample
 * positions the extraction expects. The beat-to-sample factor and the count-in length must
 * therefore agree with the request's tempo, sample rate and preCount, or every expected beat is
 * off.
 */
#include <core/midi/PatternExtraction.h>

#include <core/voicing/ChordVoicing.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace ostinel;

namespace
{
    constexpr double sampleRate = 48000.0;

    // 4/4 at 120 bpm: two beats a second, 24,000 samples a beat.
    PatternCaptureRequest oneBarWithCountIn()
    {
        PatternCaptureRequest request;
        request.bpm = 120.0f;
        request.preCount = true;
        request.bars = 1;
        return request;
    }

    // Every setting but soft quantize away from its default.
    PatternCaptureRequest sevenEightFromTheDaw()
    {
        PatternCaptureRequest request;
        request.bpm = 93.0f;
        request.tsNum = 7;
        request.tsDen = 8;
        request.metronome = false;
        request.preCount = false;
        request.recordFromDaw = true;
        request.bars = 2;
        // The groups add up to the seven eighths of the bar, and count leaves out the trailing 0.
        request.grouping.groups = { 2, 2, 3, 0 };
        request.grouping.count = 3;
        return request;
    }

    // One MIDI message placed in beats, so that the cases read like music. A negative beat lies
    // inside the count-in.
    struct Played
    {
        double beat; // after the count-in
        std::uint8_t status;
        std::uint8_t data1;
        std::uint8_t data2;
    };

    // The default of 8 count-in beats is two 4/4 bars and belongs to requests with preCount set;
    // without a count-in, pass 0. The default of 24,000 samples a beat holds only for 120 bpm at
    // 48,000 Hz. Beat 1 becomes (1 + 8) * 24000 = sample 216,000. Events keep the order given, so
    // list them by time.
    std::vector<CapturedMidiEvent> capture (const std::vector<Played>& played, double countInBeats = 8.0, double samplesPerBeat = 24000.0)
    {
        std::vector<CapturedMidiEvent> events;
        for (const auto& p : played)
            events.push_back ({ (juce::int64) std::llround ((p.beat + countInBeats) * samplesPerBeat), p.status, p.data1, p.data2, -1.0 });
        return events;
    }

    // These three write to channel 1. A velocity of 0 would make this a note-off, as MIDI defines
    // it.
    Played on (double beat, int note, int velocity = 100) { return { beat, 0x90, (std::uint8_t) note, (std::uint8_t) velocity }; }
    Played off (double beat, int note) { return { beat, 0x80, (std::uint8_t) note, 0 }; }
    // Controller 64 is the sustain pedal.
    Played pedal (double beat, int value) { return { beat, 0xb0, 64, (std::uint8_t) value }; }

    // The chord most tests play against. Its tones are C, E and G, so 60, 64 and 67 are kept in
    // any octave, while 61, 65 and 66 count as dropped.
    const Chord& cMajor()
    {
        static const Chord chord ("C", "maj");
        return chord;
    }

    struct ExpectedNote
    {
        double start;
        double duration;
        int midi;
    };

    // Compares by position, so the order of the notes is part of the expectation: by start, and in
    // the cases here the note released first comes first when two start together.
    void expectNotes (const Pattern& pattern, const std::vector<ExpectedNote>& expected, double tolerance = 1e-9)
    {
        // A difference in size ends the helper here, before the loop could index past the shorter
        // list.
        ASSERT_EQ (pattern.notes.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_NEAR (pattern.notes[i].start, expected[i].start, tolerance);
            EXPECT_NEAR (pattern.notes[i].duration, expected[i].duration, tolerance);
            EXPECT_EQ (pattern.notes[i].midi, expected[i].midi);
        }
    }
}

TEST (PatternExtraction, TheWorkedExampleOfOneBarWithACountIn)
{
    // A C from 4.075 s to 4.2 s after the capture began, and an F that is no chord tone.
    std::vector<CapturedMidiEvent> events {
        { 195600, 0x90, 60, 90, -1 },
        { 201600, 0x80, 60, 0, -1 },
        { 240000, 0x90, 65, 80, -1 },
        { 252000, 0x80, 65, 0, -1 },
    };
    const auto pattern = extractPatternFromCapture (events, oneBarWithCountIn(), sampleRate, cMajor(), false);

    // 195600 / 24000 is beat 8.15, or 0.15 after the count-in. The nearest grid point is 0.25, so
    // everything moves by 0.1. The release at 0.4 moves to 0.5 and the length stays 0.25.
    expectNotes (pattern, { { 0.25, 0.25, 60 } });
    EXPECT_EQ (pattern.notes[0].velocity, 90);
    EXPECT_EQ (pattern.droppedNoteCount, 1);
    EXPECT_EQ (pattern.totalBeats, 4.0);
    EXPECT_TRUE (pattern.ccs.empty());
}

// The first onset that counts lies on the beat grid in each case, or is pulled to the downbeat, so
// no snap shift blurs the lengths expected here.
TEST (PatternExtraction, NotesArePairedByNoteNumberAndCutToTheCountIn)
{
    struct Case
    {
        const char* name;
        std::vector<Played> played;
        std::vector<ExpectedNote> notes;
    };

    // A note never released gets one beat, not the time to the last event or to the bar's end. A
    // note pulled to the downbeat keeps its release, so 1.3 beats played become 1. The two lower
    // limits differ: 0.05 beat for a short note, 1/12 for one cut at the count-in. The drum notes
    // 36 and 64 are a C and an E on purpose: the chord would let them through, so only their
    // channel can keep them out.
    const std::vector<Case> cases {
        { "a note-on of velocity 0 ends a note", { on (1, 60), { 2, 0x90, 60, 0 } }, { { 1, 1, 60 } } },
        { "the second of two note-ons starts the note", { on (1, 60), on (1.5, 60), off (2, 60) }, { { 1.5, 0.5, 60 } } },
        { "released within 0.05 beat", { on (1, 60), off (1.02, 60) }, { { 1, 0.05, 60 } } },
        { "still down at the end", { on (1, 60), on (1, 64), off (1.5, 64) }, { { 1, 0.5, 64 }, { 1, 1.0, 60 } } },
        { "note-offs come in their own order", { on (1, 67), on (1, 60), off (2, 60), off (3, 67) }, { { 1, 1, 60 }, { 1, 2, 67 } } },
        { "0.3 beat early: from the downbeat, shortened", { on (-0.3, 60), off (1, 60) }, { { 0, 1, 60 } } },
        { "0.3 beat early and short: never below 1/12", { on (-0.3, 60), off (-0.28, 60) }, { { 0, 1.0 / 12.0, 60 } } },
        { "0.6 beat early: dropped", { on (-0.6, 64), off (1, 64), on (2, 60), off (3, 60) }, { { 2, 1, 60 } } },
        { "a note-off without a note-on is ignored", { off (0.5, 67), on (1, 67), off (2, 67) }, { { 1, 1, 67 } } },
        { "channels are not told apart", { { 1, 0x91, 60, 90 }, { 2, 0x83, 60, 0 } }, { { 1, 1, 60 } } },
        { "drums on channel 10 are left out", { { 0.5, 0x99, 36, 120 }, on (1, 60), { 0.75, 0x89, 36, 0 }, { 1.5, 0x99, 64, 90 },
                                                 off (2, 60), { 3, 0x89, 64, 0 } }, { { 1, 1, 60 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectNotes (extractPatternFromCapture (capture (c.played), oneBarWithCountIn(), sampleRate, cMajor(), false), c.notes);
    }
}

// The grid holds the quarters and the thirds of a beat. The first onset goes to the nearest point,
// and that one shift is added to the later notes, which keeps the played timing between them.
TEST (PatternExtraction, TheFirstOnsetSnapsToTheBeatGridAndTheOthersMoveWithIt)
{
    struct Case
    {
        double firstBeat;
        double shift;
    };

    // 0.3 is 0.033 from 1/3 but 0.05 from 1/4, so the third wins. 0.6 is 0.067 from 2/3 and 0.1
    // from 1/2.
    const std::vector<Case> cases {
        { 0.9,  0.1 },        // to 1
        { 0.3,  1.0 / 30.0 }, // to 1/3
        { 0.5,  0.0 },
        { 1.15, 0.1 },        // to 1.25
        { 2.125, -0.125 },    // halfway between 0 and 1/4: the earlier one
        { 0.6,  2.0 / 3.0 - 0.6 },
    };

    // 60 bpm at 32,768 samples a second: beats come out of the samples exactly.
    auto request = oneBarWithCountIn();
    // The tie at 2.125 needs this: (2.125 + 8) * 32768 is a whole number, so no rounding tips it
    // to one side.
    request.bpm = 60.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.firstBeat);
        const auto pattern = extractPatternFromCapture (capture ({ on (c.firstBeat, 60), off (c.firstBeat + 0.5, 60),
                                                                   on (c.firstBeat + 1.2, 64), off (c.firstBeat + 1.4, 64) },
                                                                 8.0, 32768.0),
                                                        request, 32768.0, cMajor(), false);
        // Onsets land on whole samples: the later note is within one of where it was played.
        EXPECT_DOUBLE_EQ (pattern.notes[0].start, c.firstBeat + c.shift);
        // The tolerance is two samples. The first onset could be compared more strictly above,
        // because snapping puts it on the grid whatever its sample was rounded to.
        expectNotes (pattern, { { c.firstBeat + c.shift, 0.5, 60 }, { c.firstBeat + 1.2 + c.shift, 0.2, 64 } }, 1.0 / 16384.0);
    }

    // A note outside the chord still decides the snap, then only counts as dropped.
    const auto pattern = extractPatternFromCapture (capture ({ on (0.2, 65), off (0.4, 65), on (1.2, 60), off (2.2, 60) }),
                                                    oneBarWithCountIn(), sampleRate, cMajor(), false);
    expectNotes (pattern, { { 1.25, 1, 60 } });
    EXPECT_EQ (pattern.droppedNoteCount, 1);
}

TEST (PatternExtraction, ThePatternStartsAtTheBarOfTheFirstChordToneAndEndsAfterItsBars)
{
    // Bar 1 holds only an F; the C major tones start in bar 2.
    const auto played = capture ({ on (1, 65), off (2, 65),
                                   on (4.5, 60), off (5, 60),
                                   on (7.5, 67), off (9, 67),
                                   on (8.5, 64), off (9, 64) });

    auto request = oneBarWithCountIn();
    auto pattern = extractPatternFromCapture (played, request, sampleRate, cMajor(), false);
    // The C at 4.5 puts the start at beat 4. The G then runs from 3.5 to 5 and loses what lies
    // past 4; the E would start at 4.5.
    expectNotes (pattern, { { 0.5, 0.5, 60 }, { 3.5, 0.5, 67 } }); // the G is cut at the bar's end, the E is past it
    EXPECT_EQ (pattern.totalBeats, 4.0);

    request.bars = 2;
    pattern = extractPatternFromCapture (played, request, sampleRate, cMajor(), false);
    expectNotes (pattern, { { 0.5, 0.5, 60 }, { 3.5, 1.5, 67 }, { 4.5, 0.5, 64 } });
    EXPECT_EQ (pattern.totalBeats, 8.0);

    // 6/8: a bar of three beats; no count-in.
    request = {};
    // The request was reset, so tempo and bar count are the defaults. The result relies on these
    // being 120 bpm, which capture() assumes, and one bar.
    request.tsNum = 6;
    request.tsDen = 8;
    request.preCount = false;
    pattern = extractPatternFromCapture (capture ({ on (3.5, 60), off (4, 60) }, 0.0), request, sampleRate, cMajor(), false);
    // Six eighths are 6 * 4 / 8 = 3 beats, so 3.5 is half a beat into the second bar.
    expectNotes (pattern, { { 0.5, 0.5, 60 } });
    EXPECT_EQ (pattern.totalBeats, 3.0);
}

TEST (PatternExtraction, SoftQuantizeRoundsOnsetsAndEndsToSixteenths)
{
    auto request = oneBarWithCountIn();
    request.softQuantize = true;
    const auto pattern = extractPatternFromCapture (capture ({ on (1, 60), off (1.6, 60), on (2.1, 64), off (2.14, 64),
                                                               on (2.9, 67), off (3.4, 67) }),
                                                    request, sampleRate, cMajor(), false);
    // Start and end are rounded separately, not the length. The E from 2.1 to 2.14 becomes 2 to
    // 2.25, where its length of 0.04 alone would round to nothing. The C starts on the beat, so
    // the snap adds no shift.
    expectNotes (pattern, { { 1, 0.5, 60 }, { 2, 0.25, 64 }, { 3, 0.5, 67 } });
    EXPECT_TRUE (pattern.softQuantize);
}

TEST (PatternExtraction, TheSustainPedalComesWithThePatternAndIsLiftedWhenLeftDown)
{
    struct Case
    {
        const char* name;
        std::vector<Played> played;
        std::vector<std::pair<double, int>> pedal; // beat and value
    };

    // A pedal left down is lifted 0.001 beat before the pattern ends at 4. Values pass through as
    // played, 100 included. How early a press may come is measured from the end of the count-in,
    // not from the pattern's start: two beats before the downbeat is ignored, yet three beats
    // before a pattern that starts in bar 2 is kept. Such earlier moves all land on beat 0 in
    // their played order, so the last one decides whether the pedal is down.
    const std::vector<Case> cases {
        { "pressed at beat 1, never released", { on (0, 60), off (1, 60), pedal (1, 127) }, { { 1, 127 }, { 3.999, 0 } } },
        { "pressed and released", { on (0, 60), off (1, 60), pedal (1, 100), pedal (2, 0) }, { { 1, 100 }, { 2, 0 } } },
        { "pressed in the count-in just before the downbeat", { pedal (-0.25, 127), on (0, 60), off (1, 60), pedal (3, 0) }, { { 0, 127 }, { 3, 0 } } },
        { "pressed early in the count-in", { pedal (-2, 127), on (0, 60), off (1, 60) }, {} },
        { "after the pattern's end", { on (0, 60), off (1, 60), pedal (4, 127) }, {} },
        // The chord tones start in bar 2: what the pedal did in bar 1 stands at the start.
        { "moved in the bar before the pattern", { pedal (1, 127), pedal (2, 0), pedal (3, 127), on (4, 60), off (5, 60), pedal (6, 0) },
          { { 0, 127 }, { 0, 0 }, { 0, 127 }, { 2, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto pattern = extractPatternFromCapture (capture (c.played), oneBarWithCountIn(), sampleRate, cMajor(), false);
        ASSERT_EQ (pattern.ccs.size(), c.pedal.size());
        for (size_t i = 0; i < c.pedal.size(); ++i)
        {
            EXPECT_NEAR (pattern.ccs[i].beat, c.pedal[i].first, 1e-9);
            EXPECT_EQ (pattern.ccs[i].num, 64);
            EXPECT_EQ (pattern.ccs[i].value, c.pedal[i].second);
        }
    }
}

// octaveShift is in semitones: the voice's note plus the shift gives back the note played, as 48 +
// 12 = 60.
TEST (PatternExtraction, EachNoteGoesToTheNearestVoiceOfItsPitchClassTheLowerOnATie)
{
    Chord chord ("C", "maj");
    // Two Cs, so that a played C has a choice of voices; E and G have one each.
    chord.voicingNotes = { 48, 64, 67, 72 };

    struct Case
    {
        int played;
        int voiceIndex;
        int octaveShift;
    };

    const std::vector<Case> cases {
        { 72, 3, 0 },
        { 60, 0, 12 },  // 12 from both Cs: the lower
        { 84, 3, 12 },
        { 36, 0, -12 },
        { 52, 1, -12 },
        { 79, 2, 12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.played);
        const auto pattern = extractPatternFromCapture (capture ({ on (0, c.played), off (1, c.played) }), oneBarWithCountIn(),
                                                        sampleRate, chord, false);
        ASSERT_EQ (pattern.notes.size(), 1u);
        EXPECT_EQ (pattern.notes[0].voiceIndex, c.voiceIndex);
        EXPECT_EQ (pattern.notes[0].octaveShift, c.octaveShift);
    }
}

TEST (PatternExtraction, AnUnusableCaptureGivesNoNotesButKeepsTheSettings)
{
    const auto request = sevenEightFromTheDaw();

    struct Case
    {
        const char* name;
        std::vector<CapturedMidiEvent> events;
        double sampleRate;
        int dropped;
    };

    // The count-in is 0 because the request has none. The beats do not fit its 93 bpm, which is
    // harmless here since no note comes out. Without a usable sample rate the notes are not even
    // counted as dropped; with one, the two notes outside the chord are.
    const std::vector<Case> cases {
        { "nothing captured", {}, sampleRate, 0 },
        { "no sample rate yet", capture ({ on (0, 60), off (1, 60) }, 0), 0.0, 0 },
        { "a sample rate that is no number", capture ({ on (0, 60), off (1, 60) }, 0), std::nan (""), 0 },
        { "only note-offs", capture ({ off (0, 60), off (1, 64) }, 0), sampleRate, 0 },
        { "only the pedal", capture ({ pedal (0, 127), pedal (1, 0) }, 0), sampleRate, 0 },
        { "no chord tone", capture ({ on (0, 61), off (1, 61), on (1, 66), off (2, 66) }, 0), sampleRate, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto pattern = extractPatternFromCapture (c.events, request, c.sampleRate, cMajor(), false);
        EXPECT_TRUE (pattern.notes.empty());
        EXPECT_TRUE (pattern.ccs.empty());
        // Not the 7 beats that two bars of 7/8 would give: a pattern without notes has no length.
        EXPECT_EQ (pattern.totalBeats, 0.0);
        EXPECT_EQ (pattern.droppedNoteCount, c.dropped);
        EXPECT_EQ (pattern.bpm, 93.0f);
        EXPECT_EQ (pattern.tsNum, 7);
        EXPECT_EQ (pattern.tsDen, 8);
        EXPECT_FALSE (pattern.metronome);
        EXPECT_FALSE (pattern.preCount);
        EXPECT_TRUE (pattern.recordFromDaw);
        EXPECT_EQ (pattern.bars, 2);
        EXPECT_EQ (pattern.grouping, request.grouping);
        EXPECT_FALSE (pattern.strict);
        EXPECT_TRUE (pattern.ref.isEmpty());
    }
}

// An empty capture is enough, since the settings are carried over even when no notes are found.
TEST (PatternExtraction, APatternGivesBackTheSettingsItWasRecordedWith)
{
    auto request = sevenEightFromTheDaw();
    // Now every setting differs from its default, so one that is lost on the way there or back
    // shows up as a mismatch.
    request.softQuantize = true;

    const auto again = captureSettingsOf (extractPatternFromCapture ({}, request, sampleRate, cMajor(), false));

    EXPECT_EQ (again.bpm, request.bpm);
    EXPECT_EQ (again.tsNum, request.tsNum);
    EXPECT_EQ (again.tsDen, request.tsDen);
    EXPECT_EQ (again.metronome, request.metronome);
    EXPECT_EQ (again.preCount, request.preCount);
    EXPECT_EQ (again.recordFromDaw, request.recordFromDaw);
    EXPECT_EQ (again.bars, request.bars);
    EXPECT_EQ (again.grouping, request.grouping);
    EXPECT_EQ (again.softQuantize, request.softQuantize);
}
