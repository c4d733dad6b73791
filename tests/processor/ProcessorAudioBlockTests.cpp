#include "ProcessorTestSupport.h"
#include "RenderRig.h"

#include "support/AllocationCounting.h"

#include "synth/SynthPreset.h"

#include <thread>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using ProcessorAudioBlock = ProcessorTest;

juce::MidiMessage controller (int channel, int number) { return juce::MidiMessage::controllerEvent (channel, number, 0); }

bool sentAt (const ProcessorRig& rig, juce::int64 sample, const juce::MidiMessage& wanted)
{
    for (const auto& s : rig.sent)
        if (s.sample == sample && s.message.getDescription() == wanted.getDescription())
            return true;
    return false;
}

TEST_F (ProcessorAudioBlock, EachOutputModeRoutesAudioAndMidiAsItSays)
{
    struct Case
    {
        int mode;
        bool audio;
        bool generatedMidi;
        bool inputPassesThrough;
    };

    const Case cases[] = {
        { 0, false, true, true },   // "MIDI only"
        { 1, true, false, false },  // "Audio only": the host's MIDI output is empty
        { 2, true, true, true },    // "Both"
    };

    for (const auto& c : cases)
    {
        ProcessorRig rig;
        rig.setParameter ("outputMode", (float) c.mode);
        rig.play();
        rig.block ({ juce::MidiMessage::controllerEvent (5, 7, 99) });
        rig.blocks (20);

        const bool inputSeen = std::any_of (rig.sent.begin(), rig.sent.end(),
                                            [] (const SentMidi& s) { return s.message.isControllerOfType (7) && s.message.getChannel() == 5; });

        EXPECT_EQ (rig.peak > 0.01f, c.audio) << "mode " << c.mode;
        EXPECT_EQ (rig.countNoteOns() > 0, c.generatedMidi) << "mode " << c.mode;
        EXPECT_EQ (inputSeen, c.inputPassesThrough) << "mode " << c.mode;
        EXPECT_TRUE (rig.finite);
        EXPECT_LE (rig.peak, 1.0f) << "the limiter's last stage clips";
    }
}

TEST_F (ProcessorAudioBlock, AStopReleasesSustainAndEveryNoteOnChannelsOneAndTwo)
{
    ProcessorRig rig;
    rig.play();
    rig.blocks (20);
    ASSERT_GT (rig.countNoteOns(), 0);

    rig->getPlayback().stop();
    const auto stopBlock = rig.renderedSamples;
    rig.blocks (2);

    std::vector<juce::String> atStop;
    for (const auto& s : rig.sent)
        if (s.sample == stopBlock && s.message.isController())
            atStop.push_back (s.message.getDescription());

    const std::vector<juce::String> expected { controller (1, 64).getDescription(), controller (1, 123).getDescription(),
                                               controller (2, 64).getDescription(), controller (2, 123).getDescription() };
    EXPECT_EQ (atStop, expected);
    EXPECT_EQ (rig.countNotesLeftOn(), 0);

    // Every built-in voice lets go: a second later the synthesisers are quiet.
    rig.peak = 0.0f;
    rig.blocks (200);
    rig.peak = 0.0f;
    rig.blocks (10);
    EXPECT_LT (rig.peak, 0.001f);
}

TEST_F (ProcessorAudioBlock, NotesFromTheTriggerRootStartChordsAndOthersPassThrough)
{
    ProcessorRig rig;
    rig->getAppState().replaceProgression ({ Chord ("C", "maj", {}, {}), Chord ("F", "maj", {}, {}),
                                        Chord ("G", "maj", {}, {}), Chord ("A", "min", {}, {}) });
    rig->getAppState().setKeyboardTriggerEnabled (true);
    rig->getAppState().setTriggerRootNote ("C2"); // MIDI 48
    rig->getAppState().dispatchPendingMessages();
    rig.tick();
    rig.block(); // the engine takes the new trigger chords over
    ASSERT_EQ (rig->getPlayback().getTriggerChordCount(), 4);

    struct Case
    {
        juce::MidiMessage input;
        bool passes;
        int startsChord;
    };

    const Case cases[] = {
        { juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), false, 0 },
        { juce::MidiMessage::noteOn (3, 51, (juce::uint8) 100), false, 3 },   // any channel
        { juce::MidiMessage::noteOn (1, 52, (juce::uint8) 100), true, -1 },   // past the last chord
        { juce::MidiMessage::noteOn (1, 47, (juce::uint8) 100), true, -1 },   // below the root
        { juce::MidiMessage::noteOff (1, 49), false, -1 },                    // swallowed
        { juce::MidiMessage::noteOn (1, 49, (juce::uint8) 0), false, -1 },    // a note-off too
        { juce::MidiMessage::controllerEvent (1, 49, 64), true, -1 },         // not a note
    };

    for (const auto& c : cases)
    {
        rig->setLastTriggeredChord (-1);
        rig.sent.clear();
        rig.block ({ c.input });
        rig.block();

        const bool passed = std::any_of (rig.sent.begin(), rig.sent.end(),
                                         [&] (const SentMidi& s) { return s.message.getDescription() == c.input.getDescription(); });
        EXPECT_EQ (passed, c.passes) << c.input.getDescription();
        EXPECT_EQ (rig->getLastTriggeredChord(), c.startsChord) << c.input.getDescription();
        if (c.startsChord >= 0)
        {
            EXPECT_GT (rig.countNoteOns(), 0) << "the chord sounds: " << c.input.getDescription();
        }
    }
}

// A note from the host that starts a chord starts it on its own sample, so a render
// does not depend on the buffer size: one near the end of a long block, and two in one
// block, the second taking over from the first where it is played.
TEST_F (ProcessorAudioBlock, AChordTheKeyboardStartsSoundsFromTheNotesOwnSample)
{
    for (const int blockSize : { 32, 512, 4096 })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (blockSize));
        RenderRig rig (48000.0, blockSize);
        rig->getAppState().replaceProgression ({ Chord ("C", "maj", {}, {}), Chord ("F", "maj", {}, {}) });
        rig->getAppState().setKeyboardTriggerEnabled (true);
        rig->getAppState().setTriggerRootNote ("C2"); // MIDI 48
        rig->getAppState().dispatchPendingMessages();
        rig.tick();
        rig.block();
        const auto start = rig.rendered;

        rig.input (start + 14405, juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100));   // C
        rig.input (start + 20000, juce::MidiMessage::noteOn (1, 49, (juce::uint8) 100));   // F
        rig.input (start + 20100, juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100));   // C again
        rig.render (30000);

        std::vector<std::pair<juce::int64, int>> noteOns, noteOffs;
        for (const auto& s : rig.sent)
        {
            if (s.message.isNoteOn())
                noteOns.emplace_back (s.sample - start, s.message.getNoteNumber());
            else if (s.message.isNoteOff())
                noteOffs.emplace_back (s.sample - start, s.message.getNoteNumber());
        }

        const std::vector<std::pair<juce::int64, int>> expectedOns {
            { 14405, 60 }, { 14405, 64 }, { 14405, 67 },
            { 20000, 65 }, { 20000, 69 }, { 20000, 72 },
            { 20100, 60 }, { 20100, 64 }, { 20100, 67 },
        };
        const std::vector<std::pair<juce::int64, int>> expectedOffs {
            { 20000, 60 }, { 20000, 64 }, { 20000, 67 },
            { 20100, 65 }, { 20100, 69 }, { 20100, 72 },
        };
        EXPECT_EQ (noteOns, expectedOns);
        EXPECT_EQ (noteOffs, expectedOffs);
        EXPECT_EQ (rig.heap.allocations, 0u);
    }
}

TEST_F (ProcessorAudioBlock, MovingTheMelodyToChannelTwoFirstSilencesBothChannels)
{
    ProcessorRig rig;
    rig.play();
    rig.blocks (10);

    for (bool onChannel2 : { true, false })
    {
        rig->setMelodyOnChannel2 (onChannel2);
        const auto changeBlock = rig.renderedSamples;
        rig.blocks (2);
        EXPECT_TRUE (sentAt (rig, changeBlock, controller (1, 123))) << onChannel2;
        EXPECT_TRUE (sentAt (rig, changeBlock, controller (2, 123))) << onChannel2;
    }
}

TEST_F (ProcessorAudioBlock, HostTempoOfZeroOrNotANumberAndARateOfZeroAreNoValues)
{
    ProcessorRig rig;
    rig.playHead.set (120.0, false);
    rig.block();
    EXPECT_EQ (rig->getHostTempo(), 120.0f);

    for (double bad : { 0.0, -5.0, std::nan (""), std::numeric_limits<double>::infinity() })
    {
        rig.playHead.set (bad, false);
        rig.block();
        EXPECT_EQ (rig->getHostTempo(), 120.0f) << bad;
    }

    // A host that prepares at a rate of 0 gets finite silence, not a division by zero.
    rig->prepareToPlay (0.0, 0);
    rig.play();
    rig.blocks (10);
    EXPECT_TRUE (rig.finite);
}

TEST_F (ProcessorAudioBlock, AMonoOutputGetsTheSynthesisers)
{
    ProcessorRig rig;
    rig->setPlayConfigDetails (0, 1, ProcessorRig::sampleRate, ProcessorRig::blockSize);
    rig->prepareToPlay (ProcessorRig::sampleRate, ProcessorRig::blockSize);
    rig.audio.setSize (1, ProcessorRig::blockSize);
    rig.play();
    rig.blocks (20);
    EXPECT_GT (rig.peak, 0.01f);
    EXPECT_TRUE (rig.finite);
}

// The built-in sounds are heard through their own output stage at the level they have
// always had: each preset's peak and RMS over the default progression, and over a loud
// six-note chord at full velocity, as measured before a hosted instrument stopped
// sharing that stage.
TEST_F (ProcessorAudioBlock, EachBuiltInSoundKeepsItsLevel)
{
    struct Case
    {
        int preset;
        bool loud;
        double peakDb, rmsDb;   // dB of full scale
    };

    const Case cases[] = {
        { 0, false, -11.548, -25.145 },   // E-Piano
        { 1, false, -14.041, -31.694 },   // Warm Pad
        { 2, false, -9.506, -20.665 },    // Organ
        { 3, false, -12.319, -34.586 },   // Pluck
        { 0, true, -3.680, -19.296 },    // E-Piano
        { 1, true, -8.877, -25.667 },    // Warm Pad
        { 2, true, -1.409, -15.364 },     // Organ
        { 3, true, -5.345, -28.024 },    // Pluck
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (getSynthPreset (c.preset).name) + (c.loud ? ", loud" : ""));
        ProcessorRig rig;
        rig->useBuiltInSound (false, c.preset);
        rig->useBuiltInSound (true, c.preset);
        if (c.loud)
        {
            rig->getAppState().replaceProgression ({ Chord ("C", "7", { "9", "13" }, {}) });
            rig->getAppState().setChordVelocity (127);
            rig->getAppState().dispatchPendingMessages();
        }
        rig.play();

        double sumOfSquares = 0.0;
        float loudest = 0.0f;
        const int blocks = (int) (6.0 * ProcessorRig::sampleRate / ProcessorRig::blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            rig.block();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < ProcessorRig::blockSize; ++i)
                {
                    const float x = rig.audio.getSample (ch, i);
                    sumOfSquares += (double) x * x;
                    loudest = std::max (loudest, std::abs (x));
                }
        }

        const double peakDb = juce::Decibels::gainToDecibels ((double) loudest);
        const double rmsDb = juce::Decibels::gainToDecibels (std::sqrt (sumOfSquares / (2.0 * blocks * ProcessorRig::blockSize)));
        EXPECT_NEAR (peakDb, c.peakDb, 0.1);
        EXPECT_NEAR (rmsDb, c.rmsDb, 0.1);
    }
}

// Ten minutes of the default progression through the whole block, played, stopped,
// restarted with the melody moved to its own channel: not one allocation or free on
// the thread that renders once the processor is prepared.
TEST_F (ProcessorAudioBlock, TenMinutesOfBlocksNeverTouchTheHeap)
{
    ProcessorRig rig;
    rig->getAppState().setKeyboardTriggerEnabled (true);
    rig->getAppState().dispatchPendingMessages();
    rig.tick();
    rig.play();

    const int blocksPerMinute = (int) (60.0 * ProcessorRig::sampleRate / ProcessorRig::blockSize);
    juce::MidiBuffer input;
    input.ensureSize (4096);
    AllocationCounts counts;

    const auto render = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            rig.midi.clear();
            if (b % 500 == 0)
            {
                rig.midi.addEvent (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 90), 3);  // passes through
                rig.midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 7);  // triggers chord 0
            }
            if (b % 500 == 100)
                rig.midi.addEvent (juce::MidiMessage::noteOff (1, 70), 0);

            CountAllocations scope;
            rig->processBlock (rig.audio, rig.midi);
            const auto c = scope.counts();
            counts.allocations += c.allocations;
            counts.frees += c.frees;
        }
    };

    render (4 * blocksPerMinute);
    rig->getPlayback().stop();
    render (blocksPerMinute);

    rig->setMelodyOnChannel2 (true);
    rig.play();
    render (5 * blocksPerMinute);

    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.frees, 0u);
}

// A host automates every parameter of the instance, from the thread that renders, while
// the progression plays with the host's transport rolling: each change and each block
// after it leave the heap alone. Every parameter the processor has is moved, so one
// added later is held to the same rule.
TEST_F (ProcessorAudioBlock, AutomatingEveryParameterWhileBlocksRenderAllocatesNothing)
{
    ProcessorRig rig;
    rig.playHead.set (128.0, true);
    rig.tick();
    rig.play();
    rig.blocks (4);

    const auto& parameters = rig->getParameters();
    ASSERT_FALSE (parameters.isEmpty());
    const float automation[] = { 0.0f, 1.0f, 0.5f, 0.25f, 1.0f, 0.0f, 0.75f };
    AllocationCounts counts;

    // Five rounds at a time on a rendering thread, then the message thread's side of the
    // changes, outside the count.
    for (int first = 0; first < 600; first += 5)
    {
        std::thread renderer ([&]
        {
            for (int round = first; round < first + 5; ++round)
            {
                CountAllocations scope;
                for (int i = 0; i < parameters.size(); ++i)
                    if (round % (i + 1) == 0)
                        parameters[i]->setValueNotifyingHost (automation[(size_t) ((round / (i + 1) + i) % 7)]);
                rig->processBlock (rig.audio, rig.midi);
                rig.midi.clear();
                const auto c = scope.counts();
                counts.allocations += c.allocations;
                counts.frees += c.frees;
            }
        });
        renderer.join();
        rig.tick();
    }

    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.frees, 0u);
}

} // namespace
