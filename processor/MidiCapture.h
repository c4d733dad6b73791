#pragma once

#include "core/midi/CapturedMidiEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

namespace ostinel
{

// Records the live MIDI input for the editor's capture: every note-on, note-off and
// sustain-pedal message, at most maxEvents of them. The room for them is made on the
// message thread before a capture starts, so the audio thread never grows or frees the
// list; a capture that runs out of room keeps what it has, records nothing more and
// says so once. A capture may also wait for the next bar line of the host's transport
// and end by itself 1 or 2 bars later.
//
// Threads: the functions under "Message thread" run there, the two under "Audio thread"
// in the audio block. The list and the values kept with it change under a spin lock held
// only for a copy or one block's recording.
class MidiCapture
{
public:
    static constexpr int maxEvents = 50000;

    struct TempoAndMeter
    {
        double tempo = 0.0;     // BPM, 0 when none
        int numerator = 0;      // 0/0 when none
        int denominator = 0;
    };

    // Message thread.
    void beginMidiCapture();
    std::vector<CapturedMidiEvent> takeCapturedMidi();
    bool isCapturing() const noexcept { return capturing.load(); }
    // Waiting for the next bar to begin a capture.
    bool isArmed() const noexcept { return armed.load(); }
    // The first host tempo and meter the capture saw.
    TempoAndMeter getCaptureTempoAndMeter() const;
    // The host's tempo and meter at the bar where a bar-synchronised capture began
    // (120 BPM and 4/4 where the host gave none).
    TempoAndMeter getCaptureStartTempoAndMeter() const;
    void armCaptureAtNextBar (int bars);
    void cancelCaptureArm();

    // What the audio block did since the last call, each reported once: a bar-synchronised
    // capture began, recorded its bars (it still captures until takeCapturedMidi) or was
    // aborted by the host's stop (nothing kept); the list became full.
    bool takeStarted() noexcept { return captureStarted.exchange (false); }
    bool takeFinished() noexcept { return captureFinished.exchange (false); }
    bool takeAborted() noexcept { return captureAborted.exchange (false); }
    bool takeLimitReached() noexcept { return limitReached.exchange (false); }

    // Audio thread, in this order, before anything takes events out of the input.
    void followBarSync (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position, int numSamples,
                        double sampleRate) noexcept;
    void record (const juce::MidiBuffer& midi, const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                 int numSamples, double sampleRate) noexcept;

private:
    void makeRoom();
    void restart (juce::int64 sampleOffset) noexcept;
    void discard() noexcept;

    std::atomic<bool> capturing { false };
    std::vector<CapturedMidiEvent> capturedEvents;
    mutable juce::SpinLock captureLock;
    juce::int64 captureSampleOffset = 0;      // added to a block's sample positions
    double captureTempo = 0.0;                // the first host tempo and meter seen
    int captureNumerator = 0;
    int captureDenominator = 0;
    bool full = false;                        // something was dropped; reported once

    std::atomic<bool> armed { false };
    std::atomic<bool> barSyncedRecording { false };
    std::atomic<bool> captureStarted { false };
    std::atomic<bool> captureFinished { false };
    std::atomic<bool> captureAborted { false };
    std::atomic<bool> limitReached { false };
    std::atomic<int> barsToCapture { 1 };
    std::atomic<double> captureEndPpq { 0.0 };
    std::atomic<int> startNumerator { 4 };
    std::atomic<int> startDenominator { 4 };
    std::atomic<float> startTempo { 120.0f };
};

} // namespace ostinel
