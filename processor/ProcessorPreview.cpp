#include "OstinelAudioProcessor.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    using PreviewLock = juce::SpinLock::ScopedLockType;

    // A block's generated MIDI has room for the engine's events, a release of every
    // held preview note and pedal, and this many preview events; a burst beyond it
    // goes out in the following blocks instead of growing the buffer.
    constexpr int previewEventsPerBlock = 256;
}

//==============================================================================
// Message thread

void OstinelAudioProcessor::setPreviewEvents (std::vector<PreviewEvent>&& events, juce::int64 lengthSamples)
{
    std::vector<PreviewEvent> previous;
    {
        const PreviewLock lock (previewLock);
        previous = std::move (previewEvents);
        previewEvents = std::move (events);
        previewPosition = 0;
        previewNextIndex = 0;
        previewLength = std::max<juce::int64> (lengthSamples, 1);
        previewNoteOffRequest.store (true);
        previewActive.store (true);
    }
    events.clear();
    // `previous` is freed here, on this thread.
}

void OstinelAudioProcessor::stopPreview()
{
    std::vector<PreviewEvent> previous;
    {
        const PreviewLock lock (previewLock);
        previewActive.store (false);
        previewNoteOffRequest.store (true);
        previous = std::move (previewEvents);
        previewEvents.clear();
    }
}

//==============================================================================
// Audio thread

void OstinelAudioProcessor::releasePreviewNotes() noexcept
{
    for (int channel = 0; channel < 16; ++channel)
    {
        auto& notes = heldPreviewNotes[(size_t) channel];
        for (int note = 0; note < 128; ++note)
        {
            if (notes[(size_t) note])
            {
                const juce::uint8 noteOff[3] = { (juce::uint8) (0x80 | channel), (juce::uint8) note, 0 };
                generatedMidi.addEvent (noteOff, 3, 0);
                notes[(size_t) note] = false;
            }
        }

        if (previewPedalDown[(size_t) channel])
        {
            const juce::uint8 pedalUp[3] = { (juce::uint8) (0xb0 | channel), 64, 0 };
            generatedMidi.addEvent (pedalUp, 3, 0);
            previewPedalDown[(size_t) channel] = false;
        }
    }
}

void OstinelAudioProcessor::playPreview (int numSamples) noexcept
{
    if (! previewNoteOffRequest.load() && ! previewActive.load())
        return;

    const PreviewLock lock (previewLock);

    if (previewNoteOffRequest.exchange (false))
        releasePreviewNotes();

    if (! previewActive.load())
        return;

    const juce::int64 blockEnd = previewPosition + numSamples;
    const auto eventCount = (juce::int64) previewEvents.size();

    for (int sent = 0; sent < previewEventsPerBlock && previewNextIndex < eventCount; ++sent)
    {
        const auto& event = previewEvents[(size_t) previewNextIndex];
        if (event.sampleTime >= blockEnd)
            break;

        const juce::uint8 bytes[3] = { event.status, event.data1, event.data2 };
        const auto offset = std::clamp<juce::int64> (event.sampleTime - previewPosition, 0, numSamples - 1);
        generatedMidi.addEvent (bytes, 3, (int) offset);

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
