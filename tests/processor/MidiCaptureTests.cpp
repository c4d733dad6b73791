#include "processor/MidiCapture.h"

#include "support/AllocationCounting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

constexpr double rate = 48000.0;
constexpr double samplesPerQuarterAt120 = rate / 2.0;

using Position = juce::Optional<juce::AudioPlayHead::PositionInfo>;

// A host at 120 BPM in 4/4, playing from the given quarter note.
Position hostAt (double ppq, bool playing = true)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (120.0);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    info.setPpqPosition (ppq);
    info.setIsPlaying (playing);
    return info;
}

// One block as the audio block hands it over: the bar sync first, then the recording.
void renderBlock (MidiCapture& capture, const juce::MidiBuffer& midi, const Position& position, int numSamples)
{
    capture.followBarSync (position, numSamples, rate);
    if (capture.isCapturing())
        capture.record (midi, position, numSamples, rate);
}

// A note-on 10 samples into the second block: its sample counts from the capture's
// start and its quarter note is the host's; a controller other than the pedal is left out.
TEST (MidiCapture, ANoteOnKeepsItsSampleAndTheHostsQuarterNote)
{
    MidiCapture capture;
    capture.beginMidiCapture();
    ASSERT_TRUE (capture.isCapturing());

    juce::MidiBuffer midi;
    renderBlock (capture, midi, hostAt (2.0), 512);
    midi.addEvent (juce::MidiMessage::noteOn (3, 67, (juce::uint8) 99), 10);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 11);
    const double ppqOfSecondBlock = 2.0 + 512 / samplesPerQuarterAt120;
    renderBlock (capture, midi, hostAt (ppqOfSecondBlock), 512);

    const auto tempoAndMeter = capture.getCaptureTempoAndMeter();
    EXPECT_EQ (tempoAndMeter.tempo, 120.0);
    EXPECT_EQ (tempoAndMeter.numerator, 4);
    EXPECT_EQ (tempoAndMeter.denominator, 4);

    const auto taken = capture.takeCapturedMidi();
    EXPECT_FALSE (capture.isCapturing());
    ASSERT_EQ (taken.size(), 1u);
    EXPECT_EQ (taken[0].samplePosition, 522);
    EXPECT_EQ (taken[0].status, 0x92);
    EXPECT_EQ (taken[0].data1, 67);
    EXPECT_EQ (taken[0].data2, 99);
    EXPECT_DOUBLE_EQ (taken[0].ppqPosition, ppqOfSecondBlock + 10 / samplesPerQuarterAt120);
}

// Armed for one bar with the host at quarter 3.9: the capture starts at the bar line
// 2400 samples into the block, so a note played there is at sample 0, and it is finished
// by the block that reaches quarter 8.
TEST (MidiCapture, ABarSynchronisedCaptureStartsOnTheBarLineAndEndsOneBarLater)
{
    MidiCapture capture;
    capture.armCaptureAtNextBar (1);
    EXPECT_FALSE (capture.isCapturing());

    const int blockSize = 4800;   // 0.2 quarter notes
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 2400);
    renderBlock (capture, midi, hostAt (3.9), blockSize);
    EXPECT_TRUE (capture.takeStarted());
    EXPECT_FALSE (capture.takeStarted()) << "reported once";
    EXPECT_TRUE (capture.isCapturing());

    midi.clear();
    int blocks = 1;
    for (double ppq = 4.1; ! capture.takeFinished(); ppq += 0.2, ++blocks)
    {
        ASSERT_LT (blocks, 30);
        renderBlock (capture, midi, hostAt (ppq), blockSize);
    }
    EXPECT_EQ (blocks, 21) << "the block from quarter 7.9 reaches the bar's end";
    EXPECT_FALSE (capture.takeAborted());

    const auto start = capture.getCaptureStartTempoAndMeter();
    EXPECT_EQ (start.tempo, 120.0);
    EXPECT_EQ (start.numerator, 4);

    const auto taken = capture.takeCapturedMidi();
    ASSERT_EQ (taken.size(), 1u);
    EXPECT_EQ (taken[0].samplePosition, 0);
}

TEST (MidiCapture, AHostThatStopsDuringABarSynchronisedCaptureAbortsIt)
{
    MidiCapture capture;
    capture.armCaptureAtNextBar (2);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    renderBlock (capture, midi, hostAt (0.0), 512);
    ASSERT_TRUE (capture.takeStarted());

    renderBlock (capture, midi, hostAt (1.0, false), 512);
    EXPECT_TRUE (capture.takeAborted());
    EXPECT_FALSE (capture.isCapturing());
    EXPECT_TRUE (capture.takeCapturedMidi().empty()) << "nothing of it is kept";
}

// The free capture is taken while one armed for the next bar waits, and the host's bar
// line comes on the audio thread right then (the thread sanitizer build runs this too):
// the armed capture records into room made before, never into none ("MIDI capture full"
// with nothing kept).
TEST (MidiCaptureThreads, ACaptureArmedForTheNextBarHasItsRoomWhileTheOneBeforeIsTaken)
{
    MidiCapture capture;
    std::atomic<bool> rendering { true }, barLines { false };
    std::thread audio ([&]
    {
        // Silent blocks inside a bar, then, once allowed, blocks that each start on a bar
        // line, the first few of them with a note: never enough to fill the list, however
        // long a loaded machine leaves the test's thread waiting.
        juce::MidiBuffer note, none;
        note.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        int notesLeft = 0;
        for (double bar = 0.0; rendering.load(); bar += 4.0)
        {
            const bool onBarLines = barLines.load();
            notesLeft = onBarLines ? notesLeft - 1 : 16;
            renderBlock (capture, onBarLines && notesLeft > 0 ? note : none, hostAt (onBarLines ? bar : bar + 1.0), 64);
        }
    });

    // Rounds until enough bar lines came while a capture was taken: a loaded machine may
    // let the audio thread in there only rarely (the start then came before or after).
    constexpr int enoughStarts = 20, mostRounds = 20000;
    int startedWhileTaking = 0, cutShort = 0;
    for (int round = 0; round < mostRounds && startedWhileTaking < enoughStarts; ++round)
    {
        barLines.store (false);
        capture.beginMidiCapture();
        capture.armCaptureAtNextBar (1);
        barLines.store (true);
        capture.takeCapturedMidi();
        while (! capture.takeStarted())
            std::this_thread::yield();

        // A start before take() was taken with the free capture: only the others count.
        if (! capture.isCapturing())
            continue;

        ++startedWhileTaking;
        while (! capture.takeFinished())
            std::this_thread::yield();
        if (capture.takeLimitReached())
            ++cutShort;
        capture.takeCapturedMidi();
    }

    rendering.store (false);
    audio.join();
    EXPECT_GT (startedWhileTaking, 0) << "the bar line never came while a capture was taken";
    EXPECT_EQ (cutShort, 0) << "of " << startedWhileTaking << " captures that started while the one before was taken found no room";
}

// The audio thread's part of every kind of capture, up to a full list: recording,
// a bar-synchronised start and a host's stop never allocate or free.
TEST (MidiCapture, RecordingNeverTouchesTheHeap)
{
    MidiCapture capture;
    juce::MidiBuffer midi;
    for (int i = 0; i < 100; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i % 40, (juce::uint8) 90), i * 5);
    AllocationCounts counts;

    const auto renderCounted = [&] (int blocks, double firstPpq, bool playing)
    {
        for (int b = 0; b < blocks; ++b)
        {
            const auto position = hostAt (firstPpq + b * 512 / samplesPerQuarterAt120, playing);
            CountAllocations scope;
            renderBlock (capture, midi, position, 512);
            const auto c = scope.counts();
            counts.allocations += c.allocations;
            counts.frees += c.frees;
        }
    };

    capture.beginMidiCapture();
    renderCounted (MidiCapture::maxEvents / 100 + 10, 0.0, true);
    EXPECT_TRUE (capture.takeLimitReached()) << "the list filled up";
    EXPECT_EQ (capture.takeCapturedMidi().size(), (size_t) MidiCapture::maxEvents);

    capture.armCaptureAtNextBar (2);
    renderCounted (200, 0.5, true);
    EXPECT_TRUE (capture.takeStarted());
    renderCounted (5, 40.0, false);
    EXPECT_TRUE (capture.takeAborted());

    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.frees, 0u);
}

} // namespace
