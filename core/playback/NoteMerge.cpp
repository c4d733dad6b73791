/*
 * Merges MIDI streams so that overlapping holders of one key reach the receiver as a single note.
 * Both public functions walk their input in time order, choose an output channel for each event
 * and pass it to mergeEvent, which updates the shared counts and writes to the output. The counts
 * live in the caller's state and carry over from block to block, while the memory of the last
 * controller lasts for one call. releaseAll ends whatever the counts say still sounds.
 */
#include "NoteMerge.h"

#include <algorithm>

namespace ostinel
{

void NoteMergeState::reset() noexcept
{
    for (auto& channel : counts)
        channel.fill (0);
}

void NoteMergeState::releaseAll (juce::MidiBuffer& output, int position) noexcept
{
    // One note-off per key is enough however many holders it has, because the receiver was sent
    // only one note-on.
    for (int channel = 0; channel < 16; ++channel)
        for (int key = 0; key < 128; ++key)
            if (counts[(size_t) channel][(size_t) key] > 0)
            {
                const std::uint8_t bytes[3] = { (std::uint8_t) (0x80 | channel), (std::uint8_t) key, 0 };
                output.addEvent (bytes, 3, position);
            }
    reset();
}

namespace
{
    // One merge pass's memory of the controller it sent last, so that two layers sending
    // the same controller at one sample reach the receiver once.
    struct ControllerSent
    {
        bool any = false;
        int position = 0, status = 0, number = 0, value = 0;
    };

    void mergeEvent (NoteMergeState& state, const juce::MidiMessageMetadata& event, int channelNibble,
                     ControllerSent& lastController, juce::MidiBuffer& output)
    {
        const auto* bytes = event.data;
        const int size = event.numBytes;
        const int position = event.samplePosition;
        if (size <= 0)
            return;

        const int status = bytes[0];
        // System messages carry no channel in their low four bits, so they must leave before the
        // channel is rewritten; they pass unchanged.
        if (status >= 0xF0)
        {
            output.addEvent (bytes, size, position);
            return;
        }

        auto& counts = state.counts[(size_t) channelNibble];
        const int kind = status & 0xF0;
        const int d1 = size > 1 ? bytes[1] : 0;
        const int d2 = size > 2 ? bytes[2] : 0;

        const auto add = [&] (int newStatus, int first, int second)
        {
            const std::uint8_t out[3] = { (std::uint8_t) newStatus, (std::uint8_t) first, (std::uint8_t) second };
            output.addEvent (out, 3, position);
        };

        // Both kinds take the same path, because a note-on with velocity 0 releases a key just as
        // a note-off does.
        const bool isNote = (kind == 0x80 || kind == 0x90) && size >= 3;

        // A key byte above 127 comes from no device; it passes through uncounted.
        if (isNote && d1 > 127)
        {
            add (kind | channelNibble, d1, d2);
            return;
        }

        // Two layers holding key 60: the first note-on takes the count from 0 to 1 and is sent,
        // the second makes it 2 silently. The first release brings it to 1 silently, the second to
        // 0 and sends the note-off.
        if (isNote && kind == 0x90 && d2 > 0)
        {
            auto& count = counts[(size_t) d1];
            if (count == 0)
                add (0x90 | channelNibble, d1 & 0x7F, std::min (d2, 127));
            // Stopping at 255 keeps the byte from wrapping to 0, which would make a held key look
            // free.
            if (count < 255)
                ++count;
            return;
        }

        if (isNote)
        {
            // A velocity-0 note-on has no release velocity of its own, so 0 is sent.
            const int velocity = kind == 0x80 ? d2 : 0;
            auto& count = counts[(size_t) d1];
            if (count > 0)
                --count;
            // A release for a key nobody holds is still sent, as its count is already 0.
            if (count == 0)
                add (0x80 | channelNibble, d1 & 0x7F, std::min (velocity, 127));
            return;
        }

        if (kind == 0xB0 && size >= 3)
        {
            // Controllers 120 (all sound off) and 123 (all notes off) silence the receiver's
            // channel, so its holders are forgotten. Otherwise the next note-on of a key still
            // counted would be swallowed.
            if (d1 == 120 || d1 == 123)
                counts.fill (0);

            const ControllerSent controller { true, position, 0xB0 | channelNibble, d1 & 0x7F, d2 & 0x7F };
            // Only the controller sent last is compared, so the same value at a later sample, or
            // after a different controller, goes out again.
            if (lastController.any && controller.position == lastController.position
                && controller.status == lastController.status && controller.number == lastController.number
                && controller.value == lastController.value)
                return;

            add (controller.status, controller.number, controller.value);
            lastController = controller;
            return;
        }

        // Pressure, program change, pitch bend: only the channel changes.
        std::uint8_t out[3] = { (std::uint8_t) (kind | channelNibble), (std::uint8_t) d1, (std::uint8_t) d2 };
        // The size is kept up to 3 bytes, so a two-byte program change stays two bytes long.
        output.addEvent (out, std::min (size, 3), position);
    }

    int foldedChannel (const NoteMergeState& state, const juce::MidiMessageMetadata& event) noexcept
    {
        // The low four bits count channels from 0, so 1 here means channel 2.
        const int channel = event.numBytes > 0 ? event.data[0] & 0x0F : 0;
        return state.keepChannel2Apart && channel == 1 ? 1 : 0;
    }

    int ownChannel (const juce::MidiMessageMetadata& event) noexcept
    {
        return event.numBytes > 0 ? event.data[0] & 0x0F : 0;
    }
}

void mergeOverlappingNotes (NoteMergeState& state, const juce::MidiBuffer& input, juce::MidiBuffer& output)
{
    ControllerSent lastController;
    for (const auto event : input)
        mergeEvent (state, event, foldedChannel (state, event), lastController, output);
}

void mergeWithPassThrough (NoteMergeState& state, const juce::MidiBuffer& generated, bool foldGenerated,
                           const juce::MidiBuffer& passThrough, juce::MidiBuffer& output)
{
    // One memory serves both streams, so a controller that arrives from both at one sample is sent
    // once if no other controller comes between.
    ControllerSent lastController;
    auto fromGenerated = generated.cbegin();
    auto fromInput = passThrough.cbegin();

    while (fromGenerated != generated.cend() || fromInput != passThrough.cend())
    {
        // The end of the input is tested first, so neither iterator is read past its end; the loop
        // condition guarantees a generated event in that case. With both at sample 64, the <=
        // takes the generated one first.
        const bool takeGenerated = fromInput == passThrough.cend()
                                || (fromGenerated != generated.cend() && (*fromGenerated).samplePosition <= (*fromInput).samplePosition);
        if (takeGenerated)
        {
            const auto event = *fromGenerated++;
            mergeEvent (state, event, foldGenerated ? foldedChannel (state, event) : ownChannel (event), lastController, output);
        }
        else
        {
            const auto event = *fromInput++;
            mergeEvent (state, event, ownChannel (event), lastController, output);
        }
    }
}

} // namespace ostinel
