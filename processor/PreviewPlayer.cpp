/*
 * Passes a list of timed events from the message thread to the audio block, which walks it with a
 * position in samples and an index of the next event. Starting and stopping only swap the list and
 * raise flags; the note-offs themselves are written by the next block that calls play. What play
 * sends it also records per channel, and releaseNotes turns that record into note-offs and
 * pedal-ups.
 */
#include "PreviewPlayer.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    using PreviewLock = juce::SpinLock::ScopedLockType;
}

//==============================================================================
// Message thread

void PreviewPlayer::setPreviewEvents (std::vector<PreviewEvent>&& newEvents, juce::int64 lengthSamples)
{
    std::vector<PreviewEvent> previous;
    {
        // The old list is only moved out while the lock is held; freeing it here would keep a
        // waiting audio block spinning.
        const PreviewLock held (previewLock);
        previous = std::move (previewEvents);
        previewEvents = std::move (newEvents);
        previewPosition = 0;
        previewNextIndex = 0;
        previewLength = std::max<juce::int64> (lengthSamples, 1);
        previewNoteOffRequest.store (true);
        previewActive.store (true);
    }
    newEvents.clear();
    // `previous` is freed here, on this thread.
}

void PreviewPlayer::stopPreview()
{
    std::vector<PreviewEvent> previous;
    {
        const PreviewLock held (previewLock);
        previewActive.store (false);
        previewNoteOffRequest.store (true);
        previous = std::move (previewEvents);
        previewEvents.clear();
    }
}

//==============================================================================
// Audio thread

void PreviewPlayer::releaseNotes (juce::MidiBuffer& midi) noexcept
{
    for (int channel = 0; channel < 16; ++channel)
    {
        auto& notes = heldPreviewNotes[(size_t) channel];
        for (int note = 0; note < 128; ++note)
        {
            if (notes[(size_t) note])
            {
                const juce::uint8 noteOff[3] = { (juce::uint8) (0x80 | channel), (juce::uint8) note, 0 };
                midi.addEvent (noteOff, 3, 0);
                notes[(size_t) note] = false;
            }
        }

        if (previewPedalDown[(size_t) channel])
        {
            const juce::uint8 pedalUp[3] = { (juce::uint8) (0xb0 | channel), 64, 0 };
            midi.addEvent (pedalUp, 3, 0);
            previewPedalDown[(size_t) channel] = false;
        }
    }
}

void PreviewPlayer::play (juce::MidiBuffer& midi, int numSamples) noexcept
{
    // Checked without the lock, so an idle block never contends for it. Both flags are read again
    // below, where they agree with the list.
    if (! previewNoteOffRequest.load() && ! previewActive.load())
        return;

    const PreviewLock held (previewLock);

    // Comes before the active check because a stop leaves only this request behind, and before the
    // new events so that a first note at sample 0 follows the release.
    if (previewNoteOffRequest.exchange (false))
        releaseNotes (midi);

    if (! previewActive.load())
        return;

    const juce::int64 blockEnd = previewPosition + numSamples;
    const auto eventCount = (juce::int64) previewEvents.size();

    for (int sent = 0; sent < eventsPerBlock && previewNextIndex < eventCount; ++sent)
    {
        const auto& event = previewEvents[(size_t) previewNextIndex];
        // Relies on the list being in time order: the first event due later ends the search.
        if (event.sampleTime >= blockEnd)
            break;

        const juce::uint8 bytes[3] = { event.status, event.data1, event.data2 };
        // An event held back by the per-block limit is already late: at position 1024, one timed
        // 1000 gives -24 and goes out at sample 0.
        const auto offset = std::clamp<juce::int64> (event.sampleTime - previewPosition, 0, numSamples - 1);
        midi.addEvent (bytes, 3, (int) offset);

        // A system message counts as channel 1; a note past 127 is sent but not tracked.
        const auto channel = (size_t) (event.status < 0xf0 ? (event.status & 0x0f) : 0);
        const int type = event.status & 0xf0;
        if (type == 0x90 && event.data2 > 0)
        {
            if (event.data1 < 128)
                heldPreviewNotes[channel][event.data1] = true;
        }
        else if (type == 0x80 || type == 0x90)
        {
            if (event.data1 < 128)
                heldPreviewNotes[channel][event.data1] = false;
        }
        else if (type == 0xb0 && event.data1 == 64)
        {
            previewPedalDown[channel] = event.data2 >= 64;
        }

        ++previewNextIndex;
    }

    previewPosition = blockEnd;

    // The preview plays once. Whatever it left on is let go in the next block.
    if (blockEnd >= previewLength && previewNextIndex >= eventCount)
    {
        previewActive.store (false);
        previewNoteOffRequest.store (true);
    }
}

} // namespace ostinel
