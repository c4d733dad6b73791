/*
 * Stages a block's MIDI events in a fixed-capacity vector and writes them out in sorted order. The
 * calls go begin, any number of add, then finish; both add overloads end in stage, which ranks the
 * event, and flush sorts and writes what is staged. The buffer pointer is held only between begin
 * and finish.
 */
#include "BlockEvents.h"

#include <algorithm>

namespace ostinel
{

BlockEvents::BlockEvents()
{
    staged.reserve (capacity);
}

void BlockEvents::begin (juce::MidiBuffer& buffer, int samples) noexcept
{
    out = &buffer;
    numSamples = samples;
    staged.clear();
    sequence = 0;
}

void BlockEvents::add (int offset, int status, int first, int second) noexcept
{
    const std::uint8_t bytes[3] = { (std::uint8_t) status, (std::uint8_t) first, (std::uint8_t) second };
    stage (offset, bytes, 3);
}

void BlockEvents::add (int offset, const juce::MidiMessage& message) noexcept
{
    stage (offset, message.getRawData(), std::min (message.getRawDataSize(), 3));
}

void BlockEvents::stage (int offset, const std::uint8_t* bytes, int size) noexcept
{
    // Flushing when full keeps push_back from allocating. Sorting then holds only within each part
    // written.
    if (staged.size() == staged.capacity())
        flush();

    const int kind = bytes[0] & 0xF0;
    // A note-on with velocity 0 is a note-off in MIDI, so it must sort with the releases.
    const bool noteOff = kind == 0x80 || (kind == 0x90 && size >= 3 && bytes[2] == 0);
    const bool noteOn = kind == 0x90 && ! noteOff;

    Staged event {};
    // With 512 samples, an offset of 600 becomes 511; an empty block gives 0.
    event.offset = juce::jlimit (0, std::max (numSamples - 1, 0), offset);
    event.order = noteOff ? 0 : (noteOn ? 2 : 1);
    event.sequence = sequence++;
    event.size = (std::uint8_t) size;
    std::copy (bytes, bytes + size, event.bytes);
    staged.push_back (event);
}

void BlockEvents::flush() noexcept
{
    // std::sort works in place: no allocation on the audio thread.
    std::sort (staged.begin(), staged.end(), [] (const Staged& a, const Staged& b)
    {
        if (a.offset != b.offset)
            return a.offset < b.offset;
        if (a.order != b.order)
            return a.order < b.order;
        // std::sort is not stable, so the running number keeps the order of adding.
        return a.sequence < b.sequence;
    });

    if (out != nullptr)
        for (const auto& event : staged)
            out->addEvent (event.bytes, event.size, event.offset);

    staged.clear();
}

void BlockEvents::finish() noexcept
{
    flush();
    out = nullptr;
}

} // namespace ostinel
