/*
 * Tests how the processor records live MIDI, both in a capture that starts on request and in one
 * armed to wait for the host's next bar line. The tests queue messages at absolute sample numbers,
 * render audio through a rig with a simulated host transport, then take the captured events and
 * compare their positions, counted from the start of the capture. Starts, ends and aborts are read
 * as counts from the editor hooks, after a timer tick has had the chance to report them. Most
 * tests also require that the rig's heap counters stay at zero.
 */
#include "RenderRig.h"

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using ProcessorCapture = ProcessorTest;

constexpr double rate = 48000.0;
// At 120 BPM a quarter note lasts half a second, so 24000 samples at 48 kHz. Expected positions
// worked out with this hold only while the rig's transport runs at 120 BPM.
constexpr double samplesPerQuarterAt120 = rate / 2.0;

// Counts the hook calls instead of setting flags, so a report made twice fails a test just as a
// missing one does.
struct CaptureEvents
{
    int started = 0, finished = 0, aborted = 0;

    // The hooks keep a pointer to this object, so it must stay alive and in place for as long as
    // the processor can call them.
    void listenTo (OstinelAudioProcessor& processor)
    {
        processor.getEditorHooks().onCaptureStarted = [this] { ++started; };
        processor.getEditorHooks().onCaptureFinished = [this] { ++finished; };
        processor.getEditorHooks().onCaptureAborted = [this] { ++aborted; };
    }
};

// Rebuilds a message from the three stored bytes, so that a captured event can be compared with
// the one played by its description.
juce::MidiMessage messageOf (const CapturedMidiEvent& e) { return juce::MidiMessage (e.status, e.data1, e.data2); }

TEST_F (ProcessorCapture, CapturedEventsKeepTheirSamplePositionsWhateverTheBlockSize)
{
    // The keyboard trigger is on and note 60 starts chord 0: the capture still sees it.
    const std::vector<std::pair<juce::int64, juce::MidiMessage>> played {
        { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
        { 1, juce::MidiMessage::noteOn (2, 64, (juce::uint8) 90) },
        { 63, juce::MidiMessage::noteOff (1, 60) },
        { 64, juce::MidiMessage::controllerEvent (1, 64, 127) },
        { 65, juce::MidiMessage::noteOn (3, 67, (juce::uint8) 0) },   // a note-off too
        { 511, juce::MidiMessage::noteOn (16, 72, (juce::uint8) 1) },
        { 512, juce::MidiMessage::controllerEvent (1, 64, 0) },
        { 513, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 80) },
        { 1000, juce::MidiMessage::noteOff (2, 64, (juce::uint8) 40) },
        { 4799, juce::MidiMessage::noteOff (1, 60) },
    };
    // These fall between the captured messages and must leave no trace. Controllers 7 and 66 show
    // that controller 64, the sustain pedal, is let through by its number and not because it is a
    // controller.
    const std::vector<std::pair<juce::int64, juce::MidiMessage>> notCaptured {
        { 2, juce::MidiMessage::controllerEvent (1, 7, 100) },
        { 600, juce::MidiMessage::pitchWheel (1, 9000) },
        { 700, juce::MidiMessage::programChange (1, 5) },
        { 800, juce::MidiMessage::controllerEvent (1, 66, 127) },
    };

    // The played positions 63, 64, 65 and 511, 512, 513 lie on both sides of a block edge for
    // sizes 64 and 512, where an offset within the block could be mistaken for a position in the
    // capture.
    for (const int blockSize : { 1, 64, 512 })
    {
        for (const bool hostPlays : { false, true })
        {
            SCOPED_TRACE ("block size " + std::to_string (blockSize) + (hostPlays ? ", host playing" : ", no host"));
            RenderRig rig (rate, blockSize);
            rig->getAppState().setKeyboardTriggerEnabled (true);
            rig->getAppState().dispatchPendingMessages();
            rig.tick();
            rig.transport.present = hostPlays;
            rig.transport.playing = true;
            rig.transport.startPpq = 2.0;
            rig.transport.numerator = 3;
            // Three blocks pass first, so the capture begins at a sample other than zero (1536
            // with blocks of 512) and a position counted from the start of the stream would show
            // up as wrong.
            rig.render (blockSize * 3);

            rig->beginMidiCapture();
            const juce::int64 start = rig.rendered;
            for (const auto& [sample, message] : played)
                rig.input (start + sample, message);
            for (const auto& [sample, message] : notCaptured)
                rig.input (start + sample, message);
            rig.render (4800);

            // Taking the events also ends the capture, which the next line checks.
            const auto events = rig->takeCapturedMidi();
            EXPECT_FALSE (rig->isCapturing());
            EXPECT_GE (rig->getLastTriggeredChord(), 0) << "note 60 reached the keyboard trigger as well";

            ASSERT_EQ (events.size(), played.size());
            for (size_t i = 0; i < played.size(); ++i)
            {
                EXPECT_EQ (events[i].samplePosition, played[i].first);
                EXPECT_EQ (messageOf (events[i]).getDescription(), played[i].second.getDescription());
                // The host's position runs from the first rendered sample, not from the start of
                // the capture, so start is added in. With blocks of 512 the event at 4799 is at 2
                // + (1536 + 4799) / 24000, about 2.264 quarter notes. Without a host position the
                // event carries -1.
                const double ppq = hostPlays ? 2.0 + (double) (start + played[i].first) / samplesPerQuarterAt120 : -1.0;
                EXPECT_NEAR (events[i].ppqPosition, ppq, 1.0e-9);
            }

            // The host's tempo and meter are kept with the capture; all three values are zero when
            // there was no host to ask.
            const auto tempoAndMeter = rig->getCaptureTempoAndMeter();
            EXPECT_EQ (tempoAndMeter.tempo, hostPlays ? 120.0 : 0.0);
            EXPECT_EQ (tempoAndMeter.numerator, hostPlays ? 3 : 0);
            EXPECT_EQ (tempoAndMeter.denominator, hostPlays ? 4 : 0);

            // A new capture counts from its own start.
            rig.render (blockSize * 2 + 5);
            rig->beginMidiCapture();
            rig.input (rig.rendered + 7, juce::MidiMessage::noteOn (1, 50, (juce::uint8) 70));
            rig.render (64);
            const auto again = rig->takeCapturedMidi();
            ASSERT_EQ (again.size(), 1u);
            EXPECT_EQ (again[0].samplePosition, 7);
            EXPECT_EQ (rig.heap.allocations, 0u);
            EXPECT_EQ (rig.heap.frees, 0u);
        }
    }
}

// The capture begins at the sample of the bar line; events of that block before it
// count backwards, and two bars later the end is reported while capturing goes on.
TEST_F (ProcessorCapture, ABarSynchronisedCaptureStartsOnTheBarLine)
{
    struct Case
    {
        int numerator, denominator;
        double startPpq;
        double barPpq;
    };

    const Case cases[] = {
        { 4, 4, 7.5, 8.0 },
        { 4, 4, 8.0, 8.0 },   // a host exactly on a bar line starts there, not a bar later
        { 6, 8, 1.0, 3.0 },   // a bar of 6/8 is three quarter notes
        { 3, 4, 0.25, 3.0 },
    };

    for (const auto& c : cases)
    {
        for (const int blockSize : { 1, 64, 512 })
        {
            SCOPED_TRACE (juce::String (c.numerator) + "/" + juce::String (c.denominator) + " from " + juce::String (c.startPpq)
                          + ", block size " + juce::String (blockSize));
            RenderRig rig (rate, blockSize);
            CaptureEvents seen;
            seen.listenTo (*rig.processor);
            rig.transport.playing = true;
            rig.transport.numerator = c.numerator;
            rig.transport.denominator = c.denominator;
            rig.transport.startPpq = c.startPpq;
            rig->armCaptureAtNextBar (2);

            // Samples from the start of rendering to the bar line: from 7.5 to 8.0 quarter notes
            // is 0.5 * 24000 = 12000.
            const auto bar = (juce::int64) std::llround ((c.barPpq - c.startPpq) * samplesPerQuarterAt120);
            // Integer division rounds down to the start of the block that holds the bar line:
            // 12000 / 512 gives 23, so that block starts at 11776.
            const auto barBlock = bar / blockSize * blockSize;
            if (bar >= 3)
                rig.input (bar - 3, juce::MidiMessage::noteOn (1, 40, (juce::uint8) 90));
            rig.input (bar, juce::MidiMessage::noteOn (1, 41, (juce::uint8) 90));
            rig.input (bar + 100, juce::MidiMessage::noteOff (1, 41));

            rig.render (barBlock);
            // The tick gives a start the chance to be reported before the count is read; without
            // it a count of zero would prove nothing.
            rig.tick();
            EXPECT_EQ (seen.started, 0);
            EXPECT_FALSE (rig->isCapturing());

            rig.block();
            rig.tick();
            EXPECT_EQ (seen.started, 1);
            EXPECT_TRUE (rig->isCapturing());
            const auto start = rig->getCaptureStartTempoAndMeter();
            EXPECT_EQ (start.tempo, 120.0);
            EXPECT_EQ (start.numerator, c.numerator);
            EXPECT_EQ (start.denominator, c.denominator);

            // The end: the first block whose end reaches two bars after the start.
            const double barLength = c.numerator * 4.0 / c.denominator;
            const auto end = (juce::int64) std::llround ((c.barPpq + 2 * barLength - c.startPpq) * samplesPerQuarterAt120);
            // A block that ends exactly on the end counts as reaching it, hence end - 1. In 6/8
            // the end is sample 192000, and with blocks of 512 the last block starts at 374 * 512
            // = 191488 and stops right at 192000. Dividing end itself would give 375, one block
            // too late.
            const auto lastBlock = std::max<juce::int64> (0, (end - 1) / blockSize) * blockSize;
            rig.render (lastBlock - rig.rendered);
            rig.tick();
            EXPECT_EQ (seen.finished, 0);
            rig.block();
            rig.tick();
            EXPECT_EQ (seen.finished, 1);
            EXPECT_TRUE (rig->isCapturing()) << "until the events are taken";

            // Played after the end was reported, this note must still be recorded, because only
            // taking the events closes the capture.
            rig.input (rig.rendered, juce::MidiMessage::noteOn (1, 42, (juce::uint8) 90));
            rig.block();
            const auto events = rig->takeCapturedMidi();

            std::vector<std::pair<juce::int64, int>> positionsAndNotes;
            for (const auto& e : events)
                positionsAndNotes.emplace_back (e.samplePosition, e.data1);

            std::vector<std::pair<juce::int64, int>> expected;
            // Whether the early note is kept depends on the block size. For a bar line at 12000 it
            // is at 11997: blocks of 512 and 64 start at 11776 and 11968 and include it, while a
            // block of one sample starts at 12000 and leaves it out.
            if (bar >= 3 && bar - 3 >= barBlock)
                expected.emplace_back (-3, 40);   // in the bar line's block, before it
            expected.emplace_back (0, 41);
            expected.emplace_back (100, 41);
            // The note was queued at the first sample of the block just rendered, so that block's
            // length is taken off again before counting from the bar line.
            expected.emplace_back (rig.rendered - blockSize - bar, 42);
            EXPECT_EQ (positionsAndNotes, expected);
            EXPECT_EQ (seen.aborted, 0);
            EXPECT_EQ (rig.heap.allocations, 0u);
            EXPECT_EQ (rig.heap.frees, 0u);
        }
    }
}

TEST_F (ProcessorCapture, AnArmedCaptureWaitsForAPlayingHostAndAHostStopDiscardsIt)
{
    RenderRig rig (rate, 512);
    CaptureEvents seen;
    seen.listenTo (*rig.processor);

    // No position, then a stopped transport: nothing starts.
    rig->armCaptureAtNextBar (1);
    rig.transport.present = false;
    rig.render (4096);
    rig.transport.present = true;
    rig.render (4096);
    rig.tick();
    EXPECT_EQ (seen.started, 0);

    // The host starts on a bar line, the player plays, the host stops.
    rig.transport.playing = true;
    // Ties the transport's start position to the next sample to be rendered, so the samples
    // rendered while waiting do not move the host past its bar line.
    rig.transport.startSample = rig.rendered;
    rig.input (rig.rendered + 10, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));
    rig.render (2048);
    rig.tick();
    EXPECT_EQ (seen.started, 1);
    ASSERT_TRUE (rig->isCapturing());

    rig.transport.playing = false;
    rig.block();
    rig.tick();
    EXPECT_EQ (seen.aborted, 1);
    EXPECT_EQ (seen.finished, 0);
    EXPECT_FALSE (rig->isCapturing());
    // The note played ten samples after the start was part of the capture, so an empty list shows
    // that the abort threw it away.
    EXPECT_TRUE (rig->takeCapturedMidi().empty());
    EXPECT_EQ (rig.heap.allocations, 0u) << "the audio thread discards without freeing";
    EXPECT_EQ (rig.heap.frees, 0u);
}

TEST_F (ProcessorCapture, CancellingAnArmLeavesAFreeRunningCaptureAlone)
{
    RenderRig rig (rate, 512);
    rig.transport.playing = true;
    rig->beginMidiCapture();
    rig->armCaptureAtNextBar (1);
    rig->cancelCaptureArm();

    rig.input (100, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));
    rig.input (30000, juce::MidiMessage::noteOff (1, 60));   // past the next bar line
    rig.render (48000);

    EXPECT_TRUE (rig->isCapturing());
    const auto events = rig->takeCapturedMidi();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].samplePosition, 100);
    EXPECT_EQ (events[1].samplePosition, 30000);
}

// Taking an old capture's events while a new one waits for its bar line leaves it
// room to record in.
TEST_F (ProcessorCapture, TakingEventsWhileArmedKeepsRoomForTheArmedCapture)
{
    RenderRig rig (rate, 512);
    rig->beginMidiCapture();
    rig->armCaptureAtNextBar (1);
    // This take closes the old capture but must leave the arm in place: the note queued below is
    // recorded only if the armed capture still starts.
    EXPECT_TRUE (rig->takeCapturedMidi().empty());

    rig.transport.playing = true;
    rig.input (5, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));
    rig.render (1024);

    const auto events = rig->takeCapturedMidi();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].samplePosition, 5);
    EXPECT_EQ (rig.heap.allocations, 0u);
}

// A capture that runs out of room keeps every event up to the limit, in order, adds
// nothing after it, never grows its list on the audio thread, and the timer says so
// once.
TEST_F (ProcessorCapture, AFullCaptureKeepsEverythingUpToTheLimitAndSaysSoOnce)
{
    RenderRig rig (rate, 512);
    rig.transport.present = false;
    rig->beginMidiCapture();

    // One event per sample, 700 more than fit, so the limit is passed in the middle of rendering.
    const int played = OstinelAudioProcessor::maxCapturedEvents + 700;
    for (int i = 0; i < played; ++i)
        rig.input (i, i % 2 == 0 ? juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90) : juce::MidiMessage::noteOff (1, 60));
    rig.render (played + 512);
    rig.tick();

    EXPECT_TRUE (rig->getAppState().takeStatusText().contains ("full"));
    // One more event for the list that is already full; it must be dropped without raising the
    // notice again.
    rig.input (rig.rendered + 1, juce::MidiMessage::noteOn (1, 61, (juce::uint8) 90));
    rig.render (512);
    rig.tick();
    EXPECT_TRUE (rig->getAppState().takeStatusText().isEmpty()) << "said once";

    EXPECT_EQ (rig.heap.allocations, 0u);
    EXPECT_EQ (rig.heap.frees, 0u);

    const auto events = rig->takeCapturedMidi();
    ASSERT_EQ ((int) events.size(), OstinelAudioProcessor::maxCapturedEvents);
    for (int i = 0; i < OstinelAudioProcessor::maxCapturedEvents; ++i)
    {
        // Event i was played at sample i, so a lost, repeated or reordered event shows at the
        // first index where the two differ.
        ASSERT_EQ (events[(size_t) i].samplePosition, i);
        ASSERT_EQ (events[(size_t) i].status, i % 2 == 0 ? 0x90 : 0x80);
    }

    // The next capture starts empty, with its own limit.
    rig->beginMidiCapture();
    rig.input (rig.rendered + 3, juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90));
    rig.render (512);
    // A count left over from the full capture would leave no room for this note, and old events
    // left in the list would make the size larger than one.
    EXPECT_EQ (rig->takeCapturedMidi().size(), 1u);
}

} // namespace
