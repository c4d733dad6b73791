/*
 * Collects notes and sustain-pedal messages from the audio block into a list whose storage the
 * message thread reserves beforehand. In each block followBarSync() may start, finish or abort a
 * capture at the host's bar lines, and record() then appends while capturing is set. An armed
 * capture goes from armed to barSyncedRecording and on to finished or aborted, which the message
 * thread learns by polling flags. The spin lock guards the list with its offset, tempo, meter and
 * full mark; the rest of the shared state is atomic.
 */
#include "MidiCapture.h"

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
        // The size is tested first, so data[1] and data[2] are not read from a shorter message.
        if (size < 3 || data[1] > 127 || data[2] > 127)
            return false;
        // Masking drops the channel: 0x93, a note-on on channel 4, becomes 0x90. A note-on with
        // velocity 0 is kept as it came.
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

void MidiCapture::makeRoom()
{
    {
        const CaptureLock held (captureLock);
        if (capturedEvents.capacity() >= (size_t) maxEvents)
            return;
    }

    // Only this thread changes the list's storage, so the room is made outside the
    // lock and swapped in; whatever the list held comes along.
    std::vector<CapturedMidiEvent> room;
    room.reserve ((size_t) maxEvents);
    {
        const CaptureLock held (captureLock);
        // The copy fits the reserved room, so nothing is allocated under the lock, and the old
        // storage is freed after the lock is released.
        room.insert (room.end(), capturedEvents.begin(), capturedEvents.end());
        std::swap (room, capturedEvents);
    }
}

void MidiCapture::beginMidiCapture()
{
    makeRoom();
    {
        const CaptureLock held (captureLock);
        capturedEvents.clear();
        captureSampleOffset = 0;
        captureTempo = 0.0;
        captureNumerator = 0;
        captureDenominator = 0;
        full = false;
    }
    limitReached.store (false);
    // Set last, so that the audio block can't record into a list that has not been reset.
    capturing.store (true);
}

std::vector<CapturedMidiEvent> MidiCapture::takeCapturedMidi()
{
    // A capture armed for the next bar may start in any block, also while this runs:
    // its room is made first and goes in as the taken list comes out.
    std::vector<CapturedMidiEvent> taken, room;
    // Without an armed capture the list is left with no storage, so whatever starts the next one
    // must call makeRoom() first.
    if (armed.load())
        room.reserve ((size_t) maxEvents);

    // record() tests this flag again under the lock, so once the swap is done a block can't add to
    // the capture that was taken.
    capturing.store (false);
    {
        const CaptureLock held (captureLock);
        std::swap (taken, capturedEvents);
        std::swap (capturedEvents, room);
    }

    return taken;
}

MidiCapture::TempoAndMeter MidiCapture::getCaptureTempoAndMeter() const
{
    const CaptureLock held (captureLock);
    return { captureTempo, captureNumerator, captureDenominator };
}

MidiCapture::TempoAndMeter MidiCapture::getCaptureStartTempoAndMeter() const
{
    return { (double) startTempo.load(), startNumerator.load(), startDenominator.load() };
}

void MidiCapture::armCaptureAtNextBar (int bars)
{
    // A capture already running goes on while this one waits; restart() drops its events at the
    // bar line.
    makeRoom();

    barSyncedRecording.store (false);
    captureStarted.store (false);
    captureFinished.store (false);
    captureAborted.store (false);
    barsToCapture.store (juce::jlimit (1, 2, bars));
    captureEndPpq.store (0.0);
    // Set last: a block that sees the arm also sees the cleared flags and the number of bars.
    armed.store (true);
}

void MidiCapture::cancelCaptureArm()
{
    // The capturing flag is left alone, so a capture that has already begun records on until
    // takeCapturedMidi().
    armed.store (false);
    barSyncedRecording.store (false);
    captureStarted.store (false);
    captureFinished.store (false);
    captureAborted.store (false);
    captureEndPpq.store (0.0);
}

//==============================================================================
// Audio thread

void MidiCapture::restart (juce::int64 offset) noexcept
{
    {
        const CaptureLock held (captureLock);
        capturedEvents.clear(); // keeps its room
        // A bar line at sample 100 of the block gives -100, so an event at sample 150 is stored at
        // 50 and one at sample 20 at -80.
        captureSampleOffset = offset;
        captureTempo = 0.0;
        captureNumerator = 0;
        captureDenominator = 0;
        full = false;
    }
    capturing.store (true);
}

void MidiCapture::discard() noexcept
{
    capturing.store (false);
    const CaptureLock held (captureLock);
    capturedEvents.clear(); // the room stays, to be freed on the message thread
}

void MidiCapture::followBarSync (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position, int numSamples,
                                 double sampleRate) noexcept
{
    if (! (armed.load() || barSyncedRecording.load()) || ! position.hasValue())
        return;

    const double hostTempo = usableTempo (*position);
    const double tempo = hostTempo > 0.0 ? hostTempo : 120.0;
    const auto signature = position->getTimeSignature();
    const int numerator = signature.hasValue() ? juce::jmax (signature->numerator, 1) : 4;
    const int denominator = signature.hasValue() ? juce::jmax (signature->denominator, 1) : 4;
    // In quarter notes, as the host's position is: 4 for 4/4, 3 for 6/8.
    const double barLength = numerator * 4.0 / denominator;
    // A host that gives no position counts as standing at 0, which is a bar line, so an armed
    // capture starts as soon as it plays.
    const double ppq = usablePpq (*position).orFallback (0.0);
    // At 48000 Hz and 120 BPM this is 24000, so a block of 512 samples spans about 0.0213
    // quarters.
    const double samplesPerQuarter = (std::isfinite (sampleRate) && sampleRate > 1.0 ? sampleRate : 1.0) * 60.0
                                     / juce::jmax (tempo, 20.0);
    const double blockQuarters = numSamples / samplesPerQuarter;
    const bool playing = position->getIsPlaying();

    if (armed.load() && playing)
    {
        // A bar line exactly at the block's start belongs to this block.
        const double nextBar = std::ceil (ppq / barLength - 1.0e-9) * barLength;
        // A bar line exactly at the block's end is left to the next block. With the numbers above,
        // 4/4 and a position of 7.99, the bar at 8 lies 0.01 quarters ahead and the capture starts
        // at sample 240.
        if (nextBar >= ppq - 1.0e-6 && ppq + blockQuarters - 1.0e-9 > nextBar)
        {
            const auto offset = std::clamp<juce::int64> (std::llround ((nextBar - ppq) * samplesPerQuarter), 0,
                                                         juce::jmax (numSamples - 1, 0));
            restart (-offset);
            startNumerator.store (numerator);
            startDenominator.store (denominator);
            startTempo.store ((float) tempo);
            const int bars = juce::jlimit (1, 2, barsToCapture.load());
            barsToCapture.store (bars);
            // Two bars of 4/4 from position 8 end at 16.
            captureEndPpq.store (nextBar + bars * barLength);
            barSyncedRecording.store (true);
            armed.store (false);
            // Raised after the start tempo and meter are stored, so a reader who sees the flag
            // gets the values of this capture.
            captureStarted.store (true);
        }
        return;
    }

    if (! barSyncedRecording.load())
        return;

    if (! playing)
    {
        barSyncedRecording.store (false);
        // Done before the abort is reported, so the events are gone by the time the message thread
        // hears of it.
        discard();
        captureAborted.store (true);
    }
    else if (const double end = captureEndPpq.load(); end > 0.0 && ppq + blockQuarters >= end - 1.0e-9)
    {
        // With this off, the end is reported once and a later stop of the host no longer discards
        // the events.
        barSyncedRecording.store (false);
        captureFinished.store (true);
    }
}

void MidiCapture::record (const juce::MidiBuffer& midi, const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                          int numSamples, double sampleRate) noexcept
{
    double blockTempo = 0.0;
    int numerator = 0, denominator = 0;
    // A ppq of -1 marks events without a musical position.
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
        if (position->getIsPlaying() && hostPpq.hasValue() && blockTempo > 0.0 && std::isfinite (sampleRate) && sampleRate > 0.0)
        {
            // The position and tempo are worked out before the lock is taken, to keep the time
            // under it short.
            ppq = *hostPpq;
            samplesPerQuarter = sampleRate * 60.0 / blockTempo;
        }
    }

    const CaptureLock held (captureLock);

    // takeCapturedMidi() may have ended the capture since the block looked.
    if (! capturing.load())
        return;

    // Only the first block with a usable tempo sets these. The meter is taken from that same block
    // and stays 0/0 if the host gave none there.
    if (captureTempo <= 0.0 && blockTempo > 0.0)
    {
        captureTempo = blockTempo;
        captureNumerator = numerator;
        captureDenominator = denominator;
    }

    // Bounded by the capacity as well as maxEvents, so push_back can't reallocate on the audio
    // thread.
    const size_t room = juce::jmin (capturedEvents.capacity(), (size_t) maxEvents);
    for (const auto meta : midi)
    {
        if (! isCapturedMessage (meta.data, meta.numBytes))
            continue;

        if (capturedEvents.size() >= room)
        {
            if (! full)
            {
                full = true;
                limitReached.store (true);
            }
            // Only the loop ends here; the sample offset below still advances.
            break;
        }

        CapturedMidiEvent event;
        event.samplePosition = captureSampleOffset + meta.samplePosition;
        event.status = meta.data[0];
        event.data1 = meta.data[1];
        event.data2 = meta.data[2];
        // At 24000 samples per quarter, an event at sample 240 of a block at 8.0 lands on 8.01. A
        // block that starts before position 0, as in a pre-roll, gives -1 for its events.
        event.ppqPosition = ppq >= 0.0 && samplesPerQuarter > 0.0 ? ppq + meta.samplePosition / samplesPerQuarter : -1.0;
        capturedEvents.push_back (event);
    }

    // Advanced under the same lock as the recording, so that a capture the message
    // thread begins while this block runs counts from the next block.
    captureSampleOffset += numSamples;
}

} // namespace ostinel
