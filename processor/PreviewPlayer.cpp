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

void PreviewPlayer::setEvents (std::vector<PreviewEvent>&& newEvents, juce::int64 lengthSamples)
{
    std::vector<PreviewEvent> previous;
    {
        const PreviewLock held (lock);
        previous = std::move (events);
        events = std::move (newEvents);
        position = 0;
        nextIndex = 0;
        length = std::max<juce::int64> (lengthSamples, 1);
        noteOffRequest.store (true);
        active.store (true);
    }
    newEvents.clear();
    // `previous` is freed here, on this thread.
}

void PreviewPlayer::stop()
{
    std::vector<PreviewEvent> previous;
    {
        const PreviewLock held (lock);
        active.store (false);
        noteOffRequest.store (true);
        previous = std::move (events);
        events.clear();
    }
}

//==============================================================================
// Audio thread

void PreviewPlayer::releaseNotes (juce::MidiBuffer& midi) noexcept
{
    for (int channel = 0; channel < 16; ++channel)
    {
        auto& notes = heldNotes[(size_t) channel];
        for (int note = 0; note < 128; ++note)
        {
            if (notes[(size_t) note])
            {
                const juce::uint8 noteOff[3] = { (juce::uint8) (0x80 | channel), (juce::uint8) note, 0 };
                midi.addEvent (noteOff, 3, 0);
                notes[(size_t) note] = false;
            }
        }

        if (pedalDown[(size_t) channel])
        {
            const juce::uint8 pedalUp[3] = { (juce::uint8) (0xb0 | channel), 64, 0 };
            midi.addEvent (pedalUp, 3, 0);
            pedalDown[(size_t) channel] = false;
        }
    }
}

void PreviewPlayer::play (juce::MidiBuffer& midi, int numSamples) noexcept
{
    if (! noteOffRequest.load() && ! active.load())
        return;

    const PreviewLock held (lock);

    if (noteOffRequest.exchange (false))
        releaseNotes (midi);

    if (! active.load())
        return;

    const juce::int64 blockEnd = position + numSamples;
    const auto eventCount = (juce::int64) events.size();

    for (int sent = 0; sent < eventsPerBlock && nextIndex < eventCount; ++sent)
    {
        const auto& event = events[(size_t) nextIndex];
        if (event.sampleTime >= blockEnd)
            break;

        const juce::uint8 bytes[3] = { event.status, event.data1, event.data2 };
        const auto offset = std::clamp<juce::int64> (event.sampleTime - position, 0, numSamples - 1);
        midi.addEvent (bytes, 3, (int) offset);

        // A system message counts as channel 1; a note past 127 is sent but not tracked.
        const auto channel = (size_t) (event.status < 0xf0 ? (event.status & 0x0f) : 0);
        const int type = event.status & 0xf0;
        if (type == 0x90 && event.data2 > 0)
        {
            if (event.data1 < 128)
                heldNotes[channel][event.data1] = true;
        }
        else if (type == 0x80 || type == 0x90)
        {
            if (event.data1 < 128)
                heldNotes[channel][event.data1] = false;
        }
        else if (type == 0xb0 && event.data1 == 64)
        {
            pedalDown[channel] = event.data2 >= 64;
        }

        ++nextIndex;
    }

    position = blockEnd;

    // The preview plays once. Whatever it left on is let go in the next block.
    if (blockEnd >= length && nextIndex >= eventCount)
    {
        active.store (false);
        noteOffRequest.store (true);
    }
}

} // namespace ostinel
