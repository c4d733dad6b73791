#include "OstinelAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

namespace
{
    using CaptureLock = juce::SpinLock::ScopedLockType;

    // Note-ons, note-offs and the sustain pedal on any channel, as MIDI allows them.
    bool isCapturedMessage (const juce::uint8* data, int size) noexcept
    {
        if (size < 3 || data[1] > 127 || data[2] > 127)
            return false;
        const int type = data[0] & 0xf0;
        return type == 0x80 || type == 0x90 || (type == 0xb0 && data[1] == 64);
    }

    // A host's tempo when it is a usable number, else 0.
    double usableTempo (const juce::AudioPlayHead::PositionInfo& position) noexcept
    {
        const auto bpm = position.getBpm();
        return bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0 ? *bpm : 0.0;
    }

    juce::Optional<double> usablePpq (const juce::AudioPlayHead::PositionInfo& position) noexcept
    {
        const auto ppq = position.getPpqPosition();
        if (ppq.hasValue() && std::isfinite (*ppq))
            return ppq;
        return {};
    }
}

//==============================================================================
// Message thread

void OstinelAudioProcessor::makeRoomForCapture()
{
    {
        const CaptureLock lock (captureLock);
        if (capturedEvents.capacity() >= (size_t) maxCapturedEvents)
            return;
    }

    // Only this thread changes the list's storage, so the room is made outside the
    // lock and swapped in; whatever the list held comes along.
    std::vector<CapturedMidiEvent> room;
    room.reserve ((size_t) maxCapturedEvents);
    {
        const CaptureLock lock (captureLock);
        room.insert (room.end(), capturedEvents.begin(), capturedEvents.end());
        std::swap (room, capturedEvents);
    }
}

void OstinelAudioProcessor::beginMidiCapture()
{
    makeRoomForCapture();
    {
        const CaptureLock lock (captureLock);
        capturedEvents.clear();
        captureSampleOffset = 0;
        captureTempo = 0.0;
        captureNumerator = 0;
        captureDenominator = 0;
        captureFull = false;
    }
    captureLimitReached.store (false);
    capturing.store (true);
}

std::vector<CapturedMidiEvent> OstinelAudioProcessor::takeCapturedMidi()
{
    capturing.store (false);

    std::vector<CapturedMidiEvent> taken;
    {
        const CaptureLock lock (captureLock);
        std::swap (taken, capturedEvents);
    }

    // A capture armed for the next bar still needs its room.
    if (armed.load())
        makeRoomForCapture();

    return taken;
}

OstinelAudioProcessor::CaptureTempoAndMeter OstinelAudioProcessor::getCaptureTempoAndMeter() const
{
    const CaptureLock lock (captureLock);
    return { captureTempo, captureNumerator, captureDenominator };
}

OstinelAudioProcessor::CaptureTempoAndMeter OstinelAudioProcessor::getCaptureStartTempoAndMeter() const
{
    return { (double) startTempo.load(), startNumerator.load(), startDenominator.load() };
}

void OstinelAudioProcessor::armCaptureAtNextBar (int bars)
{
    makeRoomForCapture();

    barSyncedRecording.store (false);
    captureStarted.store (false);
    captureFinished.store (false);
    captureAborted.store (false);
    barsToCapture.store (juce::jlimit (1, 2, bars));
    captureEndPpq.store (0.0);
    armed.store (true);
}

void OstinelAudioProcessor::cancelCaptureArm()
{
    armed.store (false);
    barSyncedRecording.store (false);
    captureStarted.store (false);
    captureFinished.store (false);
    captureAborted.store (false);
    captureEndPpq.store (0.0);
}

//==============================================================================
// Audio thread

void OstinelAudioProcessor::restartCapture (juce::int64 sampleOffset) noexcept
{
    {
        const CaptureLock lock (captureLock);
        capturedEvents.clear(); // keeps its room
        captureSampleOffset = sampleOffset;
        captureTempo = 0.0;
        captureNumerator = 0;
        captureDenominator = 0;
        captureFull = false;
    }
    capturing.store (true);
}

void OstinelAudioProcessor::discardCapture() noexcept
{
    capturing.store (false);
    const CaptureLock lock (captureLock);
    capturedEvents.clear(); // the room stays, to be freed on the message thread
}

void OstinelAudioProcessor::followBarSyncedCapture (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                                                    int numSamples) noexcept
{
    if (! (armed.load() || barSyncedRecording.load()) || ! position.hasValue())
        return;

    const double hostTempo = usableTempo (*position);
    const double tempo = hostTempo > 0.0 ? hostTempo : 120.0;
    const auto signature = position->getTimeSignature();
    const int numerator = signature.hasValue() ? juce::jmax (signature->numerator, 1) : 4;
    const int denominator = signature.hasValue() ? juce::jmax (signature->denominator, 1) : 4;
    const double barLength = numerator * 4.0 / denominator;
    const double ppq = usablePpq (*position).orFallback (0.0);
    const double rate = getSampleRate();
    const double samplesPerQuarter = (std::isfinite (rate) && rate > 1.0 ? rate : 1.0) * 60.0 / juce::jmax (tempo, 20.0);
    const double blockQuarters = numSamples / samplesPerQuarter;
    const bool playing = position->getIsPlaying();

    if (armed.load() && playing)
    {
        // A bar line exactly at the block's start belongs to this block.
        const double nextBar = std::ceil (ppq / barLength - 1.0e-9) * barLength;
        if (nextBar >= ppq - 1.0e-6 && ppq + blockQuarters - 1.0e-9 > nextBar)
        {
            const auto offset = std::clamp<juce::int64> (std::llround ((nextBar - ppq) * samplesPerQuarter), 0,
                                                         juce::jmax (numSamples - 1, 0));
            restartCapture (-offset);
            startNumerator.store (numerator);
            startDenominator.store (denominator);
            startTempo.store ((float) tempo);
            const int bars = juce::jlimit (1, 2, barsToCapture.load());
            barsToCapture.store (bars);
            captureEndPpq.store (nextBar + bars * barLength);
            barSyncedRecording.store (true);
            armed.store (false);
            captureStarted.store (true);
        }
        return;
    }

    if (! barSyncedRecording.load())
        return;

    if (! playing)
    {
        barSyncedRecording.store (false);
        discardCapture();
        captureAborted.store (true);
    }
    else if (const double end = captureEndPpq.load(); end > 0.0 && ppq + blockQuarters >= end - 1.0e-9)
    {
        barSyncedRecording.store (false);
        captureFinished.store (true);
    }
}

void OstinelAudioProcessor::recordCapturedInput (const juce::MidiBuffer& midi,
                                                 const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                                                 int numSamples) noexcept
{
    double blockTempo = 0.0;
    int numerator = 0, denominator = 0;
    double ppq = -1.0, samplesPerQuarter = 0.0;

    if (position.hasValue())
    {
        blockTempo = usableTempo (*position);
        if (const auto signature = position->getTimeSignature(); signature.hasValue())
        {
            numerator = signature->numerator;
            denominator = signature->denominator;
        }

        const auto hostPpq = usablePpq (*position);
        const double sampleRate = getSampleRate();
        if (position->getIsPlaying() && hostPpq.hasValue() && blockTempo > 0.0 && std::isfinite (sampleRate) && sampleRate > 0.0)
        {
            ppq = *hostPpq;
            samplesPerQuarter = sampleRate * 60.0 / blockTempo;
        }
    }

    const CaptureLock lock (captureLock);

    // takeCapturedMidi may have ended the capture since the block looked.
    if (! capturing.load())
        return;

    if (captureTempo <= 0.0 && blockTempo > 0.0)
    {
        captureTempo = blockTempo;
        captureNumerator = numerator;
        captureDenominator = denominator;
    }

    const size_t room = juce::jmin (capturedEvents.capacity(), (size_t) maxCapturedEvents);
    for (const auto meta : midi)
    {
        if (! isCapturedMessage (meta.data, meta.numBytes))
            continue;

        if (capturedEvents.size() >= room)
        {
            if (! captureFull)
            {
                captureFull = true;
                captureLimitReached.store (true);
            }
            break;
        }

        CapturedMidiEvent event;
        event.samplePosition = captureSampleOffset + meta.samplePosition;
        event.status = meta.data[0];
        event.data1 = meta.data[1];
        event.data2 = meta.data[2];
        event.ppqPosition = ppq >= 0.0 && samplesPerQuarter > 0.0 ? ppq + meta.samplePosition / samplesPerQuarter : -1.0;
        capturedEvents.push_back (event);
    }

    // Advanced under the same lock as the recording, so that a capture the message
    // thread begins while this block runs counts from the next block.
    captureSampleOffset += numSamples;
}

} // namespace ostinel
