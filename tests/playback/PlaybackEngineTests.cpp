/*
 * Runs PlaybackEngine through EngineRig, which renders blocks up to a given sample and collects
 * the MIDI events, then checks their exact samples, notes and velocities. Tests alternate between
 * changing the engine and rendering on, because the moment of a change decides when it is heard:
 * at the next block, the next chord boundary or the next pass of the loop. Chords go out on
 * channel 1 and the melody on channel 2. Where notes must not hang, a NoteLedger weighs note-ons
 * against note-offs.
 */
#include "PlaybackTestRig.h"
#include "voicing/VoicingTestChords.h"


#include <gtest/gtest.h>

using namespace ostinel;
using namespace ostinel::playbacktest;
using namespace ostinel::testchords;

namespace
{
    // 48 kHz at 96 BPM: 30000 samples a beat.
    constexpr std::int64_t beat = 30000;

    // A note event without its channel and velocity, with the status reduced to 0x90 or 0x80.
    // Tests that care about velocity or the melody channel check those separately.
    struct Expected
    {
        std::int64_t sample;
        int status;
        int note;
    };

    void expectNotes (const std::vector<Event>& events, const std::vector<Expected>& expected, const char* what)
    {
        std::vector<Expected> actual;
        for (const auto& e : events)
            if (e.isNoteOn() || e.isNoteOff())
                actual.push_back ({ e.sample, e.isNoteOn() ? 0x90 : 0x80, e.first });

        // Ends this helper when the counts differ, so the loop below cannot index past the shorter
        // list. The calling test carries on.
        ASSERT_EQ (actual.size(), expected.size()) << what;
        for (size_t i = 0; i < actual.size(); ++i)
        {
            EXPECT_EQ (actual[i].sample, expected[i].sample) << what << ", event " << i;
            EXPECT_EQ (actual[i].status, expected[i].status) << what << ", event " << i;
            EXPECT_EQ (actual[i].note, expected[i].note) << what << ", event " << i;
        }
    }

    // Gives the velocities in the order the notes were sent, which lets a test tell a pattern from
    // a block chord without looking at pitches.
    std::vector<int> velocitiesOfNoteOns (const std::vector<Event>& events)
    {
        std::vector<int> result;
        for (const auto& e : events)
            if (e.isNoteOn())
                result.push_back (e.second);
        return result;
    }

    PatternBank bankWith (std::initializer_list<std::pair<int, Pattern>> slots)
    {
        PatternBank bank;
        // The elements of an initializer list are const, so a pattern is copied into its slot, not
        // moved. Slots that are not named stay as the bank creates them.
        for (const auto& [slot, pattern] : slots)
            bank.slots[(size_t) slot].copyAssign (pattern);
        return bank;
    }

    // One note on the lowest voice at the start, its velocity telling which slot plays.
    Pattern markerPattern (int velocity)
    {
        auto pattern = onePattern ({ { 0.0, 1.0, 60, velocity, 0, 0 } }, 4.0);
        // Without strict the other chord tones would borrow this rhythm and sound too. With it a
        // chord gives one note-on per cycle, whose velocity identifies the slot.
        pattern.strict = true;
        return pattern;
    }
}

TEST (PlaybackEngine, AtNinetySixBeatsAMinuteTwoChordsStartAtSamples0And120000ThenRestFourBeats)
{
    // 48000 x 60 / 96 = 30000 samples a beat, so a chord of four beats lasts 120000. That is no
    // multiple of the block size 512, so the second chord has to start inside a block at the right
    // offset.
    EngineRig rig (48000.0, 96.0, 512);
    rig.engine.setProgression ({ voiced ({ 60, 64, 67 }), voiced ({ 65, 69, 72 }) });

    rig.renderUntil (2 * beat);
    EXPECT_EQ (rig.engine.getPlayingChordIndex(), 0);
    // The two chords end at beat 8, sample 240000. The ten samples more make sure the rest has
    // begun before the index is read.
    rig.renderUntil (8 * beat + 10);
    EXPECT_EQ (rig.engine.getPlayingChordIndex(), -1) << "the loop rest";
    rig.renderUntil (12 * beat + 10);
    EXPECT_EQ (rig.engine.getPlayingChordIndex(), 0) << "the second pass";

    expectNotes (rig.events,
                 { { 0, 0x90, 60 }, { 0, 0x90, 64 }, { 0, 0x90, 67 },
                   { 120000, 0x80, 60 }, { 120000, 0x80, 64 }, { 120000, 0x80, 67 },
                   { 120000, 0x90, 65 }, { 120000, 0x90, 69 }, { 120000, 0x90, 72 },
                   { 240000, 0x80, 65 }, { 240000, 0x80, 69 }, { 240000, 0x80, 72 },
                   { 360000, 0x90, 60 }, { 360000, 0x90, 64 }, { 360000, 0x90, 67 } },
                 "two chords and a rest");
    // Nine note-ons, three for each chord heard including the repeat, at the default chord
    // velocity of 100.
    EXPECT_EQ (velocitiesOfNoteOns (rig.events), std::vector<int> (9, 100));
    EXPECT_EQ (rig.engine.getCurrentChordBeats().load(), 4.0f);
}

TEST (PlaybackEngine, TheLoopRestIsFourBeatsInEveryMeterAndWithoutItTheFirstChordFollowsAtOnce)
{
    struct Case
    {
        const char* what;
        bool rest;
        double beatsPerBar;
        std::int64_t secondPass;
    };
    // Two chords of three beats end at beat 6, and the rest moves the second pass to beat 10. A
    // rest measured in bars would put it at beat 9 in 3/4.
    const Case cases[] = {
        { "4/4 with the rest", true, 4.0, 10 * beat },
        { "3/4 with the rest: still four beats", true, 3.0, 10 * beat },
        { "no rest", false, 4.0, 6 * beat },
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.engine.setLoopRestEnabled (c.rest);
        rig.engine.setBeatsPerBar (c.beatsPerBar);
        rig.engine.setProgression ({ voiced ({ 60 }, 3.0f), voiced ({ 62 }, 3.0f) });
        // One sample further, so that the first sample of the second pass is rendered as well.
        rig.renderUntil (c.secondPass + 1);

        EXPECT_EQ (rig.noteOnSamples (60), (std::vector<std::int64_t> { 0, c.secondPass })) << c.what;
        const auto atSecondPass = rig.at (c.secondPass);
        ASSERT_FALSE (atSecondPass.empty()) << c.what;
        // Without the rest, 62 ends on the very sample where 60 starts. The last event there has
        // to be the note-on, or a chord that repeats a note would cut off its own new start.
        EXPECT_TRUE (atSecondPass.back().isNoteOn()) << c.what << ": note-offs come first";
    }
}

TEST (PlaybackEngine, ATiedRepeatOfTheSameChordSoundsAsOneChordAndItsPatternRunsOnce)
{
    auto first = make ({ "C", "maj" });
    auto tied = make ({ "C", "maj" });
    tied.tied = true;

    {
        EngineRig rig;
        rig.engine.setProgression ({ first, tied, make ({ "F", "maj" }) });
        rig.renderUntil (8 * beat + 1);
        EXPECT_EQ (rig.noteOnSamples (60), (std::vector<std::int64_t> { 0 }));
        // The tied chord neither releases nor strikes anything, so the C major chord lasts eight
        // beats, and its note-offs come with the F chord.
        EXPECT_TRUE (rig.at (4 * beat).empty()) << "nothing at the tie";
        EXPECT_EQ (rig.engine.getPlayingChordIndex(), 2);
        EXPECT_EQ (rig.at (8 * beat).front(), (Event { 8 * beat, 0x80, 60, 0 }));
    }

    {
        // A three-beat pattern over the eight beats of the run: cycles at 0, 3 and 6
        // (cut at 8), not a new start at beat 4.
        auto threeBeats = markerPattern (80);
        threeBeats.totalBeats = 3.0;
        threeBeats.notes[0].duration = 0.5;

        EngineRig rig;
        rig.engine.setPatternBank (bankWith ({ { 0, threeBeats } }));
        rig.engine.setPatternsEnabled (true);
        rig.engine.setProgression ({ first, tied, make ({ "F", "maj" }) });
        rig.renderUntil (8 * beat);
        // A pattern started again at the tie would give notes at beats 0, 3, 4 and 7 instead.
        EXPECT_EQ (rig.noteOnSamples (60), (std::vector<std::int64_t> { 0, 3 * beat, 6 * beat }));
    }
}

TEST (PlaybackEngine, HeldCommonTonesKeepSoundingUntilTheHoldLimitRestrikesThem)
{
    EngineRig rig;
    rig.engine.setHoldCommonTones (true);
    // One bar of four beats is the limit. With chords of two beats, a tone common to all three
    // chords reaches it exactly at the start of the third.
    rig.engine.setMaxHoldBars (1);
    rig.engine.setBeatsPerBar (4.0);
    rig.engine.setProgression ({ voiced ({ 60, 64, 67 }, 2.0f), voiced ({ 60, 64, 69 }, 2.0f), voiced ({ 60, 64, 67 }, 2.0f) });
    rig.renderUntil (4 * beat + 1);

    // At beat 2 only the G gives way to the A; at beat 4 the C and E have sounded one
    // bar and are struck again, released first at the same sample.
    expectNotes (rig.events,
                 { { 0, 0x90, 60 }, { 0, 0x90, 64 }, { 0, 0x90, 67 },
                   { 2 * beat, 0x80, 67 }, { 2 * beat, 0x90, 69 },
                   { 4 * beat, 0x80, 60 }, { 4 * beat, 0x80, 64 }, { 4 * beat, 0x80, 69 },
                   { 4 * beat, 0x90, 60 }, { 4 * beat, 0x90, 64 }, { 4 * beat, 0x90, 67 } },
                 "held, then struck again");
}

TEST (PlaybackEngine, ChordsPlayThePatternSlotInForceAndSlotAIsEveryChordsFallback)
{
    // The slot numbers on a chord: 0 and up name a slot, with 2 for slot C, -1 means no pattern,
    // and -2 takes over what is in force from the chord before.
    auto c = [] (int slot) { auto chord = make ({ "C", "maj" }); chord.patternSlot = slot; return chord; };
    const auto slotA = markerPattern (40);
    const auto slotC = markerPattern (90);

    struct Case
    {
        const char* what;
        PatternBank bank;
        // What played can be read from these: one 40 for slot A, one 90 for slot C, three 100s for
        // a block chord. In the first case two chords play slot C and two play as blocks, 2 + 6
        // values. In the second, slot A is empty, so even the chord that names slot C plays as a
        // block: 4 x 3 = 12 values.
        std::vector<int> velocities;
    };
    const Case cases[] = {
        // Slots 2, -2, -1, -2: the second chord inherits slot C, the fourth inherits
        // "none" from the third.
        { "A and C recorded", bankWith ({ { 0, slotA }, { 2, slotC } }), { 90, 90, 100, 100, 100, 100, 100, 100 } },
        { "only C recorded: no chord plays a pattern", bankWith ({ { 2, slotC } }), std::vector<int> (12, 100) },
    };

    for (const auto& c2 : cases)
    {
        EngineRig rig;
        PatternBank bank;
        // The cases are const and the engine is given its bank by move, so it gets a copy.
        bank.copyAssign (c2.bank);
        rig.engine.setPatternBank (std::move (bank));
        rig.engine.setPatternsEnabled (true);
        rig.engine.setProgression ({ c (2), c (-2), c (-1), c (-2) });
        rig.renderUntil (16 * beat);
        EXPECT_EQ (velocitiesOfNoteOns (rig.events), c2.velocities) << c2.what;
    }

    EngineRig rig;
    rig.engine.setPatternBank (bankWith ({ { 0, slotA }, { 2, slotC } }));
    rig.engine.setPatternsEnabled (true);
    // The first chord has no chord before it to inherit from, so -2 falls back to slot A.
    rig.engine.setProgression ({ c (-2), c (2) });
    rig.renderUntil (8 * beat);
    EXPECT_EQ (velocitiesOfNoteOns (rig.events), (std::vector<int> { 40, 90 })) << "the first chord inherits slot A";
}

TEST (PlaybackEngine, PatternVelocitiesFollowTheChordVelocity)
{
    struct Case
    {
        // Pattern velocities are scaled by this value over 100, so 100 leaves them as recorded and
        // more makes them louder: 81 x 1.27 = 102.87, sent as 103.
        int chordVelocity;
        std::vector<int> velocities;
    };
    // 81 x 0.5 = 40.5 rounds away from zero; 0 silences patterns and plays silent block chords.
    const Case cases[] = { { 100, { 81 } }, { 50, { 41 } }, { 127, { 103 } }, { 0, {} } };

    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.engine.setPatternBank (bankWith ({ { 0, markerPattern (81) } }));
        rig.engine.setPatternsEnabled (true);
        rig.engine.setChordVelocity (c.chordVelocity);
        rig.engine.setProgression ({ make ({ "C", "maj" }) });
        rig.renderUntil (beat);
        EXPECT_EQ (velocitiesOfNoteOns (rig.events), c.velocities) << c.chordVelocity;
    }
}

TEST (PlaybackEngine, ANewChordListOrPatternBankIsHeardFromTheNextChordBoundary)
{
    EngineRig rig;
    rig.engine.setProgression ({ voiced ({ 60 }), voiced ({ 62 }), voiced ({ 64 }) });
    rig.renderUntil (beat);
    // Replaces the list in the middle of the first chord. Playback keeps its place, so beat 4
    // brings the second chord of the new list, 72, and its first chord, 70, is not heard in this
    // pass.
    rig.engine.updateProgression ({ voiced ({ 70 }), voiced ({ 72 }), voiced ({ 74 }) });
    rig.renderUntil (5 * beat);
    // Set at beat 5, when the second chord has already been struck as a block. It sounds on to
    // beat 8, where the pattern takes over.
    rig.engine.setPatternBank (bankWith ({ { 0, markerPattern (33) } }));
    rig.engine.setPatternsEnabled (true);
    rig.renderUntil (8 * beat + 1);

    // The first chord plays on; the new list is heard from beat 4, the pattern from beat 8
    // (its C recorded at 60 lands on the nearest D of the voicing 74).
    expectNotes (rig.events,
                 { { 0, 0x90, 60 }, { 4 * beat, 0x80, 60 }, { 4 * beat, 0x90, 72 },
                   { 8 * beat, 0x80, 72 }, { 8 * beat, 0x90, 62 } },
                 "hand-overs at chord boundaries");
    EXPECT_EQ (velocitiesOfNoteOns (rig.events).back(), 33);
}

TEST (PlaybackEngine, ANewMelodyIsHeardFromTheStartOfTheNextPass)
{
    EngineRig rig;
    // Makes a pass exactly eight beats long, so the second one starts at beat 8.
    rig.engine.setLoopRestEnabled (false);
    // The arguments are the beat, the note and the velocity, and a velocity of 0 is the note-off.
    rig.engine.setMelodyEvents ({ melodyNote (1.0, 76, 100), melodyNote (1.5, 76, 0) });
    rig.engine.setProgression ({ voiced ({ 60 }), voiced ({ 62 }) });
    rig.renderUntil (beat / 2);
    // Handed over before the first melody has played anything, yet 76 still comes at beat 1. The
    // new melody waits for the second pass, where its beat 0.5 falls on beat 8.5.
    rig.engine.setMelodyEvents ({ melodyNote (0.5, 79, 100), melodyNote (1.0, 79, 0) });
    rig.renderUntil (8 * beat + beat);

    std::vector<Event> melodyEvents;
    for (const auto& e : rig.events)
        if (e.channel() == 2)
            melodyEvents.push_back (e);
    // The default melody velocity 100 rescales 100 to 79.
    EXPECT_EQ (melodyEvents, (std::vector<Event> { { beat, 0x91, 76, 79 }, { beat + beat / 2, 0x81, 76, 0 },
                                                   { 8 * beat + beat / 2, 0x91, 79, 79 } }));
    EXPECT_EQ (rig.engine.getMelodyEvents().size(), 2u);
}

TEST (PlaybackEngine, MelodyVelocityRescalesNoteOnsAndMutingSilencesTheMelody)
{
    struct Case
    {
        const char* what;
        int melodyVelocity;
        bool muted;
        std::vector<Event> expected;
    };
    // A melody velocity of 127 leaves the recorded one alone; lower values scale it by value /
    // 127. At 0 the note-on is left out, since in MIDI a note-on with velocity 0 means a note-off.
    // Muting holds back both kinds of event.
    const Case cases[] = {
        { "full", 127, false, { { 0, 0x91, 72, 90 }, { beat, 0x81, 72, 0 } } },
        { "half: 50 / 127 x 90 = 35.4", 50, false, { { 0, 0x91, 72, 35 }, { beat, 0x81, 72, 0 } } },
        { "velocity 0 drops the note-on, the note-off passes", 0, false, { { beat, 0x81, 72, 0 } } },
        { "muted", 100, true, {} },
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.engine.setMelodyVelocity (c.melodyVelocity);
        rig.engine.setMelodyMuted (c.muted);
        rig.engine.setMelodyEvents ({ melodyNote (0.0, 72, 90), melodyNote (1.0, 72, 0) });
        rig.engine.setProgression ({ voiced ({ 60 }) });
        rig.renderUntil (2 * beat);

        std::vector<Event> melodyEvents;
        for (const auto& e : rig.events)
            if (e.channel() == 2)
                melodyEvents.push_back (e);
        EXPECT_EQ (melodyEvents, c.expected) << c.what;
    }
}

TEST (PlaybackEngine, ABlockAuditionLastsOnePointTwoSecondsAndASecondOneSilencesTheFirstBeforeItsOwnNotes)
{
    // With blocks of 500 samples, 60000 and 70000 are block starts, so the auditions asked for
    // there begin on exactly those samples.
    EngineRig rig (48000.0, 96.0, 500);
    rig.engine.auditionChord (make ({ "C", "maj" }), false);
    rig.renderUntil (1000);
    rig.renderUntil (60000);
    // Three note-ons at the start and three note-offs at 57600, without a progression ever being
    // set.
    EXPECT_EQ (rig.events.size(), 6u);
    EXPECT_EQ (rig.events[3], (Event { 57600, 0x80, 60, 0 })) << "trunc (1.2 x 48000) samples after its block started";

    rig.events.clear();
    rig.engine.auditionChord (make ({ "C", "maj" }), false);
    rig.renderUntil (70000);
    // The audition running since 60000 would last until 117600. The new one ends it after 10000
    // samples, with its note-offs ahead of the new notes at the same sample.
    rig.engine.auditionChord (make ({ "D", "min" }), false);
    rig.renderUntil (70500);
    expectNotes (rig.events,
                 { { 60000, 0x90, 60 }, { 60000, 0x90, 64 }, { 60000, 0x90, 67 },
                   { 70000, 0x80, 60 }, { 70000, 0x80, 64 }, { 70000, 0x80, 67 },
                   { 70000, 0x90, 62 }, { 70000, 0x90, 65 }, { 70000, 0x90, 69 } },
                 "the second audition");
}

TEST (PlaybackEngine, AuditionsApplyTheVoicingOptionsOnlyWhenAsked)
{
    EngineRig rig;
    VoicingOptions options;
    options.bassDoublingOctave = 1;
    rig.engine.setVoicingOptions (options);

    // The doubled bass lies one octave below the lowest note, 60 - 12 = 48. The layers below
    // report it apart from the notes the chord has by itself.
    EXPECT_EQ (rig.engine.getVoicedNotes (make ({ "C", "maj" }), true), (Notes { 48, 60, 64, 67 }));
    const auto layers = rig.engine.getVoicingLayers (make ({ "C", "maj" }), true);
    EXPECT_EQ (layers.added, (Notes { 48 }));

    rig.engine.auditionChord (make ({ "C", "maj" }), true);
    rig.renderUntil (512);
    rig.engine.auditionChord (make ({ "C", "maj" }), false);
    rig.renderUntil (1024);
    // The second audition leaves the options out, so 48 is heard once, while 60, which belongs to
    // the chord itself, is struck both times.
    EXPECT_EQ (rig.noteOnSamples (48), (std::vector<std::int64_t> { 0 }));
    EXPECT_EQ (rig.noteOnSamples (60), (std::vector<std::int64_t> { 0, 512 }));
}

TEST (PlaybackEngine, AKeyboardTriggerPlaysItsChordAtTheKeysVelocityOrItsPatternOnce)
{
    EngineRig rig;
    rig.engine.setTriggerChords ({ make ({ "C", "maj" }), make ({ "G", "maj" }) });
    rig.renderUntil (512);
    ASSERT_EQ (rig.engine.getTriggerChordCount(), 2);
    // Indices count from 0, so with two chords 2 is past the end. The call returns false.
    EXPECT_FALSE (rig.engine.triggerChord (2, 100));

    // A note-on with velocity 0 would be read as a note-off, so the key's velocity is raised to 1.
    EXPECT_TRUE (rig.engine.triggerChord (1, 0));
    rig.renderUntil (1024);
    EXPECT_EQ (velocitiesOfNoteOns (rig.events), (std::vector<int> { 1, 1, 1 })) << "velocity 0 plays at 1";
    EXPECT_EQ (rig.noteOnSamples (67), (std::vector<std::int64_t> { 512 }));

    // With patterns on, slot A plays one cycle, its velocities scaled by the key's.
    rig.events.clear();
    // Two notes a beat apart with different velocities, which show that the key scales what was
    // recorded and does not replace it: 100 x 64 / 127 = 50.4 gives 50, and 50 x 64 / 127 = 25.2
    // gives 25.
    auto pattern = onePattern ({ { 0.0, 0.5, 60, 100, 0, 0 }, { 1.0, 0.5, 60, 50, 0, 0 } }, 2.0);
    pattern.strict = true;
    rig.engine.setPatternBank (bankWith ({ { 0, pattern } }));
    rig.engine.setPatternsEnabled (true);
    rig.renderUntil (1536);
    rig.engine.triggerChord (0, 64);
    // Goes one beat past the two-beat cycle, so a second cycle would show up among the events.
    rig.renderUntil (1536 + 3 * beat);
    expectNotes (rig.events,
                 { { 1024 + 512, 0x80, 67 }, { 1024 + 512, 0x80, 71 }, { 1024 + 512, 0x80, 74 },
                   { 1536, 0x90, 60 }, { 1536 + beat / 2, 0x80, 60 },
                   { 1536 + beat, 0x90, 60 }, { 1536 + beat + beat / 2, 0x80, 60 } },
                 "the pattern audition");
    EXPECT_EQ (velocitiesOfNoteOns (rig.events), (std::vector<int> { 50, 25 }));
}

TEST (PlaybackEngine, TheHostTempoCountsOnlyWithHostSyncAndATempoFromTheHost)
{
    struct Case
    {
        const char* what;
        bool sync;
        bool hostReportsTempo;
        std::int64_t secondChord;
    };
    // The host says 120 BPM (24000 samples a beat), the tempo parameter 96.
    const Case cases[] = {
        { "synced, host tempo", true, true, 4 * 24000 },
        { "synced, host without tempo", true, false, 4 * beat },
        { "not synced", false, true, 4 * beat },
    };

    for (const auto& c : cases)
    {
        EngineRig rig;
        juce::AudioPlayHead::PositionInfo position;
        if (c.hostReportsTempo)
            position.setBpm (120.0);
        // The position does not say that the host is playing. With sync on, its tempo is used all
        // the same.
        rig.host = position;
        rig.engine.setHostSync (c.sync);
        rig.engine.setProgression ({ voiced ({ 60 }), voiced ({ 62 }) });
        // Far enough for both outcomes: the second chord comes at 96000 with the host's tempo and
        // at 120000 with the parameter's.
        rig.renderUntil (4 * beat + 1);
        EXPECT_EQ (rig.noteOnSamples (62), (std::vector<std::int64_t> { c.secondChord })) << c.what;
    }
}

TEST (PlaybackEngine, StoppingReleasesEverythingAtTheStartOfTheNextBlock)
{
    EngineRig rig;
    // The melody note lasts until beat 3, so at the stop after one beat it is still held together
    // with the two chord notes.
    rig.engine.setMelodyEvents ({ melodyNote (0.0, 76, 100), melodyNote (3.0, 76, 0) });
    rig.engine.setProgression ({ voiced ({ 60, 64 }) });
    rig.renderUntil (beat);
    rig.engine.stop();
    // The engine reports the stop at once, although the note-offs wait for the next block.
    EXPECT_FALSE (rig.engine.isPlaying());
    rig.renderUntil (beat + 512);

    NoteLedger ledger;
    ledger.add (rig.events);
    EXPECT_EQ (ledger.stillHeld(), 0);
    EXPECT_EQ (rig.events.back().sample, beat) << "the first sample of the next block";
    EXPECT_EQ (rig.engine.getPlayingChordIndex(), -1);

    rig.engine.setProgression ({});
    rig.renderUntil (beat + 1024);
    EXPECT_FALSE (rig.engine.isPlaying()) << "an empty list stops, it does not start";
}

TEST (PlaybackEngine, PreparingAgainReleasesWhatWasSoundingInsteadOfForgettingIt)
{
    EngineRig rig;
    rig.engine.setMelodyEvents ({ melodyNote (0.0, 76, 100), melodyNote (3.0, 76, 0) });
    rig.engine.setProgression ({ voiced ({ 60, 64 }) });
    // The audition lasts 57600 samples and rendering stops at 30000, so chord, melody and audition
    // are all sounding when the engine is prepared again.
    rig.engine.auditionChord (make ({ "D", "min" }), false);
    rig.renderUntil (beat);

    // Preparing with a new rate restarts the engine's timing, but the receiver still holds the
    // notes. The engine has to remember them until a block can carry their note-offs.
    rig.engine.prepare (44100.0);
    rig.engine.stop();
    juce::MidiBuffer out;
    // Rendered into a buffer of its own, not through the rig, so that the events of this one block
    // can be counted.
    rig.engine.renderBlock (out, 256, {}, 96.0);

    NoteLedger ledger;
    ledger.add (rig.events);
    // The note-ons are in the rig's events and the note-offs in this buffer. The ledger needs
    // both, with the buffer's positions shifted by the samples already rendered.
    ledger.add (out, rig.rendered);
    EXPECT_EQ (ledger.stillHeld(), 0);
    EXPECT_EQ (out.getNumEvents(), 6) << "two chord notes, the melody note and three audition notes";
}

// What a host's transport does on the audio thread: the progression the message thread
// handed over while stopped starts from its first chord at the next block, and again
// when it already plays; with nothing handed over a start changes nothing.
TEST (PlaybackEngine, APreparedProgressionStartsFromItsFirstChordWhenTheAudioThreadSaysSo)
{
    EngineRig rig;
    EXPECT_FALSE (rig.engine.startPrepared()) << "no progression yet";
    // An empty list counts as nothing handed over, so the start is refused and the engine stays
    // stopped.
    rig.engine.updateProgression ({});
    EXPECT_FALSE (rig.engine.startPrepared());
    EXPECT_FALSE (rig.engine.isPlaying());

    // While stopped, updateProgression hands the chords over without starting them. The thousand
    // silent samples that follow prove it and move the later start to sample 1000.
    rig.engine.updateProgression ({ voiced ({ 60 }), voiced ({ 62 }) });
    rig.renderUntil (1000);
    EXPECT_FALSE (rig.engine.isPlaying()) << "handed over, not started";

    ASSERT_TRUE (rig.engine.startPrepared());
    rig.renderUntil (1000 + 5 * beat);
    // Comes one beat into the second chord. Playback goes back to the first chord in the next
    // block, which also has to release 62.
    rig.engine.startPrepared();
    rig.renderUntil (2000 + 5 * beat);

    EXPECT_EQ (rig.noteOnSamples (60), (std::vector<std::int64_t> { 1000, 1000 + 5 * beat }));
    EXPECT_EQ (rig.noteOnSamples (62), (std::vector<std::int64_t> { 1000 + 4 * beat }));
    NoteLedger ledger;
    ledger.add (rig.events);
    // The one note held is the restarted 60. A count of 2 would mean that 62 was left hanging.
    EXPECT_EQ (ledger.stillHeld(), 1) << "62 ended where 60 started again";
}

// Playback started some beats into itself (a host that plays on after preparing again,
// a count-in before the song): the chord in force sounds at once, or the first chord
// where beat 0 comes, and every later chord, rest and melody note keeps its beat; a
// melody note begun before the start is not played, nor its note-off.
TEST (PlaybackEngine, AStartInsidePlaybackStrikesTheChordInForceAndKeepsEverythingElseOnItsBeat)
{
    struct Case
    {
        const char* name;
        // Beats wrap at the pass of 12: 16.5 - 12 = 4.5 lies half a beat into A minor, which is
        // struck at once. The 79 begun at beat 4 is skipped, 77 follows after 0.5, F after 1.5,
        // and the next pass after 7.5. From 9.0 the rest has three beats left, and from -4.0 beat
        // 0 is four beats away.
        double fromBeat;
        std::vector<std::pair<double, int>> noteOns;   // (beats from the start, note)
    };

    // C for 4 beats, A minor and F for 2, the rest of 4: a pass of 12. The melody on
    // channel 2: 76 over beat 1, 79 over beats 4 and 5, 77 from beat 5.
    const Case cases[] = {
        { "in A minor of the second pass", 16.5,
          { { 0.0, 57 }, { 0.0, 60 }, { 0.0, 64 }, { 0.5, 77 }, { 1.5, 65 }, { 1.5, 69 }, { 1.5, 72 },
            { 7.5, 60 }, { 7.5, 64 }, { 7.5, 67 }, { 8.5, 76 } } },
        { "in the rest", 9.0, { { 3.0, 60 }, { 3.0, 64 }, { 3.0, 67 }, { 4.0, 76 }, { 7.0, 57 }, { 7.0, 60 }, { 7.0, 64 }, { 7.0, 79 }, { 8.0, 77 } } },
        { "four beats before the first", -4.0, { { 4.0, 60 }, { 4.0, 64 }, { 4.0, 67 }, { 5.0, 76 }, { 8.0, 57 }, { 8.0, 60 }, { 8.0, 64 }, { 8.0, 79 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EngineRig rig;
        rig.engine.updateProgression ({ voiced ({ 60, 64, 67 }), voiced ({ 57, 60, 64 }, 2.0f), voiced ({ 65, 69, 72 }, 2.0f) });
        rig.engine.setMelodyEvents ({ melodyNote (1.0, 76, 127), melodyNote (1.5, 76, 0), melodyNote (4.0, 79, 127),
                                      melodyNote (5.0, 79, 0), melodyNote (5.0, 77, 127), melodyNote (5.5, 77, 0) });
        rig.renderUntil (1024);
        ASSERT_TRUE (rig.engine.startPrepared (c.fromBeat));
        // Stops one sample short of nine beats. Started at 9.0, the F chord would fall exactly on
        // that sample, and started at -4.0, the melody's 77 would; neither is in the lists.
        rig.renderUntil (1024 + 9 * beat - 1);

        std::vector<std::pair<double, int>> heard;
        for (const auto& e : rig.events)
            if (e.isNoteOn())
                heard.emplace_back ((double) (e.sample - 1024) / beat, e.first);
        EXPECT_EQ (heard, c.noteOns);

        NoteLedger ledger;
        ledger.add (rig.events);
        // Looks at the first four beats only. A start at 16.5 skips the 79, whose note-off would
        // come after 0.5. The other two starts do play it, at 7.0 and 8.0, and their note-offs
        // come later than this limit.
        for (const auto& e : rig.events)
            EXPECT_FALSE (e.isNoteOff() && e.channel() == 2 && e.first == 79 && e.sample - 1024 < 4 * beat)
                << "the note-off of a melody note never played";
    }
}

TEST (PlaybackEngine, ReleasingEverythingEndsChordMelodyAndAuditionWithoutMovingPlaybackOn)
{
    EngineRig rig;
    rig.engine.setMelodyEvents ({ melodyNote (0.0, 76, 100), melodyNote (3.0, 76, 0) });
    rig.engine.setProgression ({ voiced ({ 60, 64 }), voiced ({ 67 }) });
    rig.engine.auditionChord (make ({ "D", "min" }), false);
    rig.renderUntil (beat);

    juce::MidiBuffer out;
    // Room is reserved beforehand, 16 bytes for each of the events a block can hold, so that
    // adding the note-offs need not allocate.
    out.ensureSize (BlockEvents::capacity * 16);
    // Writes the note-offs without rendering a block, so no time passes for the engine and the
    // beat count stays where it was.
    rig.engine.releaseAll (out);

    NoteLedger ledger;
    ledger.add (rig.events);
    ledger.add (out, rig.rendered);
    EXPECT_EQ (ledger.stillHeld(), 0);
    EXPECT_EQ (out.getNumEvents(), 6) << "two chord notes, the melody note and three audition notes";

    // Playback goes on from where it was: the next chord comes on its beat.
    rig.renderUntil (4 * beat + 1);
    EXPECT_EQ (rig.noteOnSamples (67), (std::vector<std::int64_t> { 4 * beat }));
    // The released chord stays silent for the rest of its four beats: playback going on does not
    // strike it again.
    EXPECT_EQ (rig.noteOnSamples (60).size(), 1u);
}
