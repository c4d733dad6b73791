#include "RenderRig.h"

#include <set>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using ProcessorTransport = ProcessorTest;

constexpr double rate = 48000.0;
constexpr double samplesPerBeat = rate / 2.0;   // the host plays at 120 BPM
constexpr double passBeats = 4.0 + 2.0 + 2.0 + 4.0; // the three chords below and the rest after them

// C for four beats, A minor and F for two each: a pass of 12 beats with the rest.
void playThreeChordsInSync (RenderRig& rig)
{
    Chord c ("C", "maj", {}, {}), a ("A", "min", {}, {}), f ("F", "maj", {}, {});
    a.duration = 2.0f;
    f.duration = 2.0f;
    rig->getAppState().replaceProgression ({ c, a, f });
    rig->getAppState().dispatchPendingMessages();
    rig->getParameterTree().getParameter ("hostSync")->setValueNotifyingHost (1.0f);
}

// The beats, from the start of playback, at which the chords of the passes start.
std::vector<double> chordBeatsOfPasses (int passes)
{
    std::vector<double> beats;
    for (int pass = 0; pass < passes; ++pass)
        for (double beat : { 0.0, 4.0, 6.0 })
            beats.push_back (pass * passBeats + beat);
    return beats;
}

juce::int64 sampleOfBeat (juce::int64 start, double beat)
{
    return start + (juce::int64) std::ceil (beat * samplesPerBeat - 1e-6);
}

// Every sample at which a note starts, once.
std::vector<juce::int64> noteOnSamples (const RenderRig& rig)
{
    std::set<juce::int64> samples;
    for (const auto& s : rig.sent)
        if (s.message.isNoteOn())
            samples.insert (s.sample);
    return { samples.begin(), samples.end() };
}

// Renders up to the sample, in whole blocks, with the timer ticking every 33 ms of
// audio when asked; offline a host renders faster than real time and the timer barely runs.
void renderUntil (RenderRig& rig, juce::int64 sample, bool timerTicks)
{
    const auto samplesPerTick = (juce::int64) (0.033 * rate);
    while (rig.rendered < sample)
    {
        const auto before = rig.rendered;
        rig.block();
        if (timerTicks && rig.rendered / samplesPerTick != before / samplesPerTick)
            rig.tick();
    }
}

// The host starts its transport, plays two passes and a half and stops a little before a
// chord would change: each chord starts on the sample of its beat, counted from the
// block where the host started, whatever the block size, the start position or the
// timer, nothing starts after the stop, and no block touches the heap.
TEST_F (ProcessorTransport, ChordsStartOnTheSampleOfTheirBeatFromTheHostsStartAndNothingAfterItsStop)
{
    struct Case
    {
        const char* name;
        double startPpq;
        int blockSize;
        bool timerTicks;
    };

    const Case cases[] = {
        { "from ppq 0 in blocks of 512", 0.0, 512, true },
        { "from ppq 6 in blocks of 512", 6.0, 512, true },
        { "from ppq 0 in blocks of 32", 0.0, 32, true },
        { "from ppq 6 in blocks of 4096", 6.0, 4096, true },
        { "offline in blocks of 512", 0.0, 512, false },
        { "offline from ppq 6 in blocks of 4096", 6.0, 4096, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderRig rig (rate, c.blockSize);
        playThreeChordsInSync (rig);
        std::vector<bool> playStates;
        rig->getEditorHooks().onPlayStateChanged = [&] (bool playing) { playStates.push_back (playing); };

        renderUntil (rig, 3 * 4096, c.timerTicks);
        const auto start = rig.rendered;
        rig.transport.startAt (start, c.startPpq);

        // The third pass's A minor would start at beat 28: the host stops in the block
        // before the one that holds it.
        const auto change = sampleOfBeat (start, 2 * passBeats + 4.0);
        renderUntil (rig, change - c.blockSize, c.timerTicks);
        rig.transport.playing = false;
        const auto stop = rig.rendered;
        ASSERT_LT (stop, change);
        renderUntil (rig, stop + (juce::int64) rate, c.timerTicks);
        rig.tick();

        std::vector<juce::int64> expected;
        for (double beat : chordBeatsOfPasses (3))
            if (sampleOfBeat (start, beat) < stop)
                expected.push_back (sampleOfBeat (start, beat));

        EXPECT_EQ (noteOnSamples (rig), expected);
        EXPECT_EQ (notesLeftOn (rig.sent), 0);
        juce::int64 lastNoteOff = 0;
        for (const auto& s : rig.sent)
            if (s.message.isNoteOff())
                lastNoteOff = std::max (lastNoteOff, s.sample);
        EXPECT_EQ (lastNoteOff, stop) << "every note ends in the block where the host stopped, at its start";
        EXPECT_FALSE (rig->getPlayback().isPlaying());
        // The timer tells the editor after the fact: offline only where playback ended up.
        const auto told = c.timerTicks ? std::vector<bool> { true, false } : std::vector<bool> { false };
        EXPECT_EQ (playStates, told);
        EXPECT_EQ (rig.heap.allocations, 0u);
        EXPECT_EQ (rig.heap.frees, 0u);
    }
}

// A host looping 8 beats: at each wrap (where it splits its block) the progression
// starts again from its first chord, as after a stop and a start.
TEST_F (ProcessorTransport, AHostLoopStartsTheProgressionAgainAtEachWrap)
{
    for (const int blockSize : { 512, 4096 })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (blockSize));
        RenderRig rig (rate, blockSize);
        playThreeChordsInSync (rig);
        rig.block();

        const auto start = rig.rendered;
        const auto loopSamples = (juce::int64) (8.0 * samplesPerBeat);
        rig.transport.startAt (start, 0.0);

        std::vector<juce::int64> expected;
        for (int wrap = 0; wrap < 3; ++wrap)
        {
            const auto loopStart = start + wrap * loopSamples;
            for (double beat : { 0.0, 4.0, 6.0 })
                expected.push_back (sampleOfBeat (loopStart, beat));

            while (rig.rendered < loopStart + loopSamples)
                rig.block ((int) std::min<juce::int64> (blockSize, loopStart + loopSamples - rig.rendered));
            rig.transport.relocate (rig.rendered, 0.0);
        }

        EXPECT_EQ (noteOnSamples (rig), expected);

        // At each wrap the chord that sounded ends before the first one starts again.
        rig.transport.playing = false;
        rig.block();
        EXPECT_EQ (notesLeftOn (rig.sent), 0);
        EXPECT_EQ (rig.heap.allocations, 0u);
        EXPECT_EQ (rig.heap.frees, 0u);
    }
}

TEST_F (ProcessorTransport, AHostThatRelocatesWhilePlayingStartsTheProgressionThereAndLeavesNoNoteOn)
{
    RenderRig rig (rate, 512);
    playThreeChordsInSync (rig);
    rig.transport.startAt (0, 0.0);
    renderUntil (rig, sampleOfBeat (0, 5.0), false);   // into A minor

    const auto jump = rig.rendered;
    rig.transport.relocate (jump, 40.0);
    renderUntil (rig, jump + sampleOfBeat (0, 5.0), false);

    const std::vector<juce::int64> expected { 0, sampleOfBeat (0, 4.0), jump, sampleOfBeat (jump, 4.0) };
    EXPECT_EQ (noteOnSamples (rig), expected);

    std::vector<SentMidi> upToTheJump;
    for (const auto& s : rig.sent)
        if (s.sample < jump || (s.sample == jump && ! s.message.isNoteOn()))
            upToTheJump.push_back (s);
    EXPECT_EQ (notesLeftOn (upToTheJump), 0) << "A minor ends where the host jumped, before C starts";

    // A tempo change between blocks is no jump: A minor goes on and F follows at the
    // new tempo, a little less than a beat of 90 BPM later.
    rig.sent.clear();
    const auto change = rig.rendered;
    rig.transport.relocate (change, rig.transport.ppqAt (change));
    rig.transport.bpm = 90.0;
    renderUntil (rig, change + (juce::int64) rate, false);
    const auto starts = noteOnSamples (rig);
    ASSERT_EQ (starts.size(), 1u) << "only F starts";
    EXPECT_NEAR ((double) (starts[0] - change), (6.0 - (double) (change - jump) / samplesPerBeat) * rate * 60.0 / 90.0, 1.0);
    EXPECT_EQ (rig.heap.allocations, 0u);
}

// The host's bypass on while C sounds, for a second and a half: every note ends in the
// first bypassed block, nothing sounds or starts while bypassed, and when the bypass
// ends playback goes on: in sync, from the chord due in the host's roll (A minor, from
// beat 4) with F on its beat, unless the host's transport stopped meanwhile; played from
// the editor, as after a start, from the first chord.
TEST_F (ProcessorTransport, BypassEndsEverySoundingNoteAndHoldsTheEngineUntilPlaybackGoesOnWhereItIsDue)
{
    struct Case
    {
        const char* name;
        bool hostSync;
        bool hostStopsWhileBypassed;
        bool playsAfter;
    };

    const Case cases[] = {
        { "in sync, the host plays on", true, false, true },
        { "in sync, the host stops meanwhile", true, true, false },
        { "played from the editor", false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderRig rig (rate, 512);
        playThreeChordsInSync (rig);
        if (! c.hostSync)
            rig->getParameterTree().getParameter ("hostSync")->setValueNotifyingHost (0.0f);

        rig.transport.startAt (0, 0.0);
        if (! c.hostSync)
            rig->getPlayback().setProgression (rig->getAppState().chords);
        renderUntil (rig, sampleOfBeat (0, 1.0), true);
        ASSERT_FALSE (noteOnSamples (rig).empty());

        rig.bypassed = true;
        const auto bypass = rig.rendered;
        const auto audioBefore = rig.left.size();
        renderUntil (rig, bypass + (juce::int64) (0.75 * rate), true);
        if (c.hostStopsWhileBypassed)
            rig.transport.playing = false;
        renderUntil (rig, bypass + (juce::int64) (1.5 * rate), true);

        EXPECT_EQ (notesLeftOn (rig.sent), 0) << "C ends as the bypass begins";
        const bool silentAfterItsFirstBlock = std::all_of (rig.sent.begin(), rig.sent.end(), [&] (const SentMidi& s)
                                                           { return s.sample <= bypass; });
        EXPECT_TRUE (silentAfterItsFirstBlock);
        const bool allNotesOff = std::any_of (rig.sent.begin(), rig.sent.end(), [&] (const SentMidi& s)
                                              { return s.sample == bypass && s.message.isAllNotesOff(); });
        EXPECT_TRUE (allNotesOff);
        EXPECT_TRUE (std::all_of (rig.left.begin() + (long) audioBefore, rig.left.end(), [] (float x) { return x == 0.0f; }));

        rig.bypassed = false;
        rig.sent.clear();
        const auto release = rig.rendered;
        renderUntil (rig, release + sampleOfBeat (0, 5.0), true);

        const auto expected = ! c.playsAfter ? std::vector<juce::int64> {}
                            : c.hostSync ? std::vector<juce::int64> { release, sampleOfBeat (0, 6.0) }
                                         : std::vector<juce::int64> { release, sampleOfBeat (release, 4.0) };
        EXPECT_EQ (noteOnSamples (rig), expected);
        EXPECT_EQ (rig->getPlayback().isPlaying(), c.playsAfter);
        EXPECT_EQ (rig.heap.allocations, 0u);
        EXPECT_EQ (rig.heap.frees, 0u);
    }
}
} // namespace

namespace
{
// What interrupts the blocks while the host's roll goes on.
enum class Interruption { none, preparedAgain, newBlockSize, reactivated, bypassed };

void interrupt (RenderRig& rig, Interruption what, int& blockLength)
{
    switch (what)
    {
        case Interruption::none:
            break;
        case Interruption::preparedAgain:
            rig->prepareToPlay (rate, rig.blockSize);
            break;
        case Interruption::newBlockSize:
            blockLength = 256;
            rig->setPlayConfigDetails (0, 2, rate, blockLength);
            rig->prepareToPlay (rate, blockLength);
            break;
        case Interruption::reactivated:
            rig->releaseResources();
            rig->prepareToPlay (rate, rig.blockSize);
            break;
        case Interruption::bypassed:
            rig.bypassed = true;
            for (int i = 0; i < 10; ++i)
                rig.block (blockLength);
            rig.bypassed = false;
            break;
    }
}

// While the host's roll goes on, playback stays on the song's grid through whatever the
// host does to the plug-in: the block after a new prepare, a new block size, a
// deactivation or a bypass strikes the chord due where the host stands and every later
// chord lands on its beat of the roll. A roll from before the song's first beat (a
// count-in from beat -4) starts the progression at beat 0, through a new prepare too.
TEST_F (ProcessorTransport, ThroughAPrepareOrABypassMidRollTheChordInForceIsTheOneDueInTheHostsRoll)
{
    struct Case
    {
        const char* name;
        double rollFromPpq;
        Interruption interruption;
        double atBeat;   // of the song, where the host does it
    };

    const Case cases[] = {
        { "prepared again in A minor", 0.0, Interruption::preparedAgain, 5.0 },
        { "a new block size in F", 6.0, Interruption::newBlockSize, 7.0 },
        { "deactivated and activated in the rest", 0.0, Interruption::reactivated, 9.5 },
        { "bypassed in C of the second pass", 0.0, Interruption::bypassed, 13.0 },
        { "a count-in", -4.0, Interruption::none, 0.0 },
        { "a count-in prepared again during it", -4.0, Interruption::preparedAgain, -2.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderRig rig (rate, 512);
        playThreeChordsInSync (rig);
        rig.render (2048);

        const auto rollStart = rig.rendered;
        rig.transport.startAt (rollStart, c.rollFromPpq);
        const auto songStart = rollStart + (juce::int64) (std::max (0.0, -c.rollFromPpq) * samplesPerBeat);
        const auto song = [&] (double beat) { return c.rollFromPpq < 0.0 ? sampleOfBeat (songStart, beat) : sampleOfBeat (rollStart, beat); };

        int blockLength = rig.blockSize;
        while (rig.rendered < song (c.atBeat))
            rig.block (blockLength);
        interrupt (rig, c.interruption, blockLength);
        const auto resumed = rig.rendered;
        while (rig.rendered < song (2 * passBeats))
            rig.block (blockLength);

        // Every chord on its beat of the roll, and the one in force struck again where
        // the blocks go on after the interruption.
        std::vector<juce::int64> expected;
        for (double beat : chordBeatsOfPasses (3))
            if (song (beat) < rig.rendered)
                expected.push_back (song (beat));
        const bool inAChord = c.atBeat >= 0.0 && std::fmod (c.atBeat, passBeats) < passBeats - 4.0;
        if (c.interruption != Interruption::none && inAChord)
            expected.push_back (resumed);
        std::sort (expected.begin(), expected.end());
        expected.erase (std::unique (expected.begin(), expected.end()), expected.end());

        EXPECT_EQ (noteOnSamples (rig), expected);
        rig.transport.playing = false;
        rig.block (blockLength);
        EXPECT_EQ (notesLeftOn (rig.sent), 0);
        EXPECT_EQ (rig.heap.allocations, 0u);
        EXPECT_EQ (rig.heap.frees, 0u);
    }
}

// "Sync to host" switched off while the host rolls: playback goes on from where it is at
// the instrument's own tempo (the "tempo" parameter as it is then), and the host's next
// stop stops it, telling the editor, with nothing left on; also a stop the host makes
// while it bypasses the plug-in.
TEST_F (ProcessorTransport, SyncSwitchedOffMidRollPlaysOnAtItsOwnTempoUntilTheHostsNextStop)
{
    for (const bool stopsWhileBypassed : { false, true })
    {
        SCOPED_TRACE (stopsWhileBypassed ? "stopped while bypassed" : "stopped");
        RenderRig rig (rate, 512);
        playThreeChordsInSync (rig);
        std::vector<bool> playStates;
        rig->getEditorHooks().onPlayStateChanged = [&] (bool playing) { playStates.push_back (playing); };
        rig.transport.startAt (0, 0.0);
        renderUntil (rig, sampleOfBeat (0, 5.0), true);

        const auto off = rig.rendered;
        const double beatAtOff = (double) off / samplesPerBeat;
        rig->getParameterTree().getParameter ("hostSync")->setValueNotifyingHost (0.0f);
        renderUntil (rig, off + (juce::int64) (10.0 * samplesPerBeat), true);
        const auto ownBeat = rate * 60.0 / rig->getParameterTree().getRawParameterValue ("tempo")->load();
        const auto fStarts = off + (juce::int64) std::ceil ((6.0 - beatAtOff) * ownBeat - 1e-6);
        const auto nextC = fStarts + (juce::int64) std::ceil (6.0 * ownBeat - 1e-6);
        EXPECT_EQ (noteOnSamples (rig), (std::vector<juce::int64> { 0, sampleOfBeat (0, 4.0), fStarts, nextC }));

        rig.bypassed = stopsWhileBypassed;
        rig.block();
        rig.transport.playing = false;
        rig.block();
        rig.bypassed = false;
        const auto stop = rig.rendered;
        renderUntil (rig, stop + (juce::int64) (12.0 * ownBeat), true);
        rig.tick();
        EXPECT_EQ (noteOnSamples (rig).back(), nextC) << "nothing starts after the host's stop";
        EXPECT_EQ (notesLeftOn (rig.sent), 0);
        EXPECT_FALSE (rig->getPlayback().isPlaying());
        ASSERT_FALSE (playStates.empty());
        EXPECT_FALSE (playStates.back());
        EXPECT_EQ (rig.heap.allocations, 0u);
    }
}

// "Sync to host" switched on: playback follows the host from that block. A stopped host
// stops what Ostinel played on its own, there, with every note ended; a rolling one
// starts it with the chord due in its roll (A minor at beat 5) and F on beat 6.
TEST_F (ProcessorTransport, SyncSwitchedOnFollowsTheHostFromThatBlock)
{
    for (const bool hostRolls : { false, true })
    {
        SCOPED_TRACE (hostRolls ? "the host rolls" : "the host is stopped");
        RenderRig rig (rate, 512);
        playThreeChordsInSync (rig);
        rig->getParameterTree().getParameter ("hostSync")->setValueNotifyingHost (0.0f);
        if (hostRolls)
            rig.transport.startAt (0, 0.0);
        else
            rig->getPlayback().setProgression (rig->getAppState().chords);
        renderUntil (rig, sampleOfBeat (0, 5.0), true);

        const auto on = rig.rendered;
        rig->getParameterTree().getParameter ("hostSync")->setValueNotifyingHost (1.0f);
        renderUntil (rig, on + (juce::int64) (4.0 * samplesPerBeat), true);

        std::vector<juce::int64> after;
        for (auto sample : noteOnSamples (rig))
            if (sample >= on)
                after.push_back (sample);

        if (hostRolls)
        {
            EXPECT_EQ (after, (std::vector<juce::int64> { on, sampleOfBeat (0, 6.0) }));
        }
        else
        {
            EXPECT_TRUE (after.empty());
            EXPECT_EQ (notesLeftOn (rig.sent), 0);
            EXPECT_FALSE (rig->getPlayback().isPlaying());
            juce::int64 lastNoteOff = 0;
            for (const auto& s : rig.sent)
                if (s.message.isNoteOff())
                    lastNoteOff = std::max (lastNoteOff, s.sample);
            EXPECT_EQ (lastNoteOff, on);
        }
        EXPECT_EQ (rig.heap.allocations, 0u);
    }
}
} // namespace

namespace
{
double strengthOf (const std::vector<float>& samples, size_t from, size_t count, int note)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * juce::MidiMessage::getMidiNoteInHertz (note) / rate;
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < from + count; ++i)
    {
        const double s0 = samples[i] + 2.0 * std::cos (w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt (s1 * s1 + s2 * s2 - 2.0 * std::cos (w) * s1 * s2) / (double) count;
}

// A jump of the host's transport (a loop wrapping, a relocate) is a stop and a start on
// one sample: the MIDI output gets the stop's sustain-off and all-notes-off on channels
// 1 and 2 there before any note of the new start, and the built-in synthesisers let go
// of everything, even of notes a held sustain pedal keeps (F sharp, on the organ with its
// short release, has faded a quarter of a second after the jump).
TEST_F (ProcessorTransport, AJumpStopsCleanlyBeforeTheProgressionStartsAgain)
{
    for (const double jumpTo : { 0.0, 40.0 })
    {
        SCOPED_TRACE ("to beat " + std::to_string (jumpTo));
        RenderRig rig (rate, 512);
        rig->useBuiltInSound (false, 2);   // Organ
        rig->getAppState().replaceProgression ({ Chord ("C", "maj", {}, {}), Chord ("F#", "maj", {}, {}) });
        rig->getAppState().setMidiListenEnabled (true);
        rig->getAppState().dispatchPendingMessages();
        rig->getParameterTree().getParameter ("hostSync")->setValueNotifyingHost (1.0f);
        rig.tick();

        rig.transport.startAt (0, 0.0);
        rig.input (0, juce::MidiMessage::controllerEvent (1, 64, 127));   // the player holds the pedal
        renderUntil (rig, sampleOfBeat (0, 6.0), false);                  // into F sharp
        const auto jump = rig.rendered;
        rig.transport.relocate (jump, jumpTo);
        renderUntil (rig, jump + (juce::int64) (0.5 * rate), false);

        std::vector<juce::String> atJump;
        for (const auto& s : rig.sent)
            if (s.sample == jump && (s.message.isController() || s.message.isNoteOn()))
                atJump.push_back (s.message.isNoteOn() ? juce::String ("note-on") : s.message.getDescription());
        const std::vector<juce::String> stopFirst { juce::MidiMessage::controllerEvent (1, 64, 0).getDescription(),
                                                    juce::MidiMessage::controllerEvent (1, 123, 0).getDescription(),
                                                    juce::MidiMessage::controllerEvent (2, 64, 0).getDescription(),
                                                    juce::MidiMessage::controllerEvent (2, 123, 0).getDescription() };
        EXPECT_EQ (std::vector<juce::String> (atJump.begin(), atJump.begin() + (long) std::min (atJump.size(), stopFirst.size())), stopFirst);
        EXPECT_TRUE (! atJump.empty() && atJump.back() == "note-on") << "C starts again after the stop";

        const int fSharp = 66;
        const auto window = (size_t) (0.1 * rate);
        const double before = strengthOf (rig.left, (size_t) (jump - (juce::int64) (0.15 * rate)), window, fSharp);
        const double after = strengthOf (rig.left, (size_t) (jump + (juce::int64) (0.25 * rate)), window, fSharp);
        EXPECT_GT (before, 0.001);
        // Held on by the pedal it would keep three quarters of its strength; what is left
        // of it is C's neighbouring partials and the room's tail.
        EXPECT_LT (after, before * 0.25) << "before " << before << ", after " << after;
        EXPECT_EQ (rig.heap.allocations, 0u);
    }
}
} // namespace
