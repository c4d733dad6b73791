#include "NoteMerge.h"

#include <algorithm>

namespace ostinel
{

void NoteMergeState::reset() noexcept
{
    channel1Counts.fill (0);
    channel2Counts.fill (0);
}

void mergeOverlappingNotes (NoteMergeState& state, const juce::MidiBuffer& input, juce::MidiBuffer& output)
{
    struct Controller
    {
        int position, status, number, value;
    };
    bool controllerAdded = false;
    Controller lastController {};

    for (const auto event : input)
    {
        const auto* bytes = event.data;
        const int size = event.numBytes;
        const int position = event.samplePosition;
        if (size <= 0)
            continue;

        const int status = bytes[0];
        if (status >= 0xF0)
        {
            output.addEvent (bytes, size, position);
            continue;
        }

        const bool toChannel2 = state.keepChannel2Apart && (status & 0x0F) == 1;
        auto& counts = toChannel2 ? state.channel2Counts : state.channel1Counts;
        const int channelNibble = toChannel2 ? 1 : 0;
        const int kind = status & 0xF0;
        const int d1 = size > 1 ? bytes[1] : 0;
        const int d2 = size > 2 ? bytes[2] : 0;

        const auto add = [&] (int newStatus, int first, int second)
        {
            const std::uint8_t out[3] = { (std::uint8_t) newStatus, (std::uint8_t) first, (std::uint8_t) second };
            output.addEvent (out, 3, position);
        };

        const bool isNote = (kind == 0x80 || kind == 0x90) && size >= 3;

        // A key byte above 127 comes from no device; it passes through uncounted.
        if (isNote && d1 > 127)
        {
            add (kind | channelNibble, d1, d2);
            continue;
        }

        if (isNote && kind == 0x90 && d2 > 0)
        {
            auto& count = counts[(size_t) d1];
            if (count == 0)
                add (0x90 | channelNibble, d1 & 0x7F, std::min (d2, 127));
            if (count < 255)
                ++count;
            continue;
        }

        if (isNote)
        {
            const int velocity = kind == 0x80 ? d2 : 0;
            auto& count = counts[(size_t) d1];
            if (count > 0)
                --count;
            if (count == 0)
                add (0x80 | channelNibble, d1 & 0x7F, std::min (velocity, 127));
            continue;
        }

        if (kind == 0xB0 && size >= 3)
        {
            if (d1 == 120 || d1 == 123)
                counts.fill (0);

            const Controller controller { position, 0xB0 | channelNibble, d1 & 0x7F, d2 & 0x7F };
            if (controllerAdded && controller.position == lastController.position
                && controller.status == lastController.status && controller.number == lastController.number
                && controller.value == lastController.value)
                continue;

            add (controller.status, controller.number, controller.value);
            lastController = controller;
            controllerAdded = true;
            continue;
        }

        // Pressure, program change, pitch bend: only the channel changes.
        std::uint8_t out[3] = { (std::uint8_t) (kind | channelNibble), (std::uint8_t) d1, (std::uint8_t) d2 };
        output.addEvent (out, std::min (size, 3), position);
    }
}

} // namespace ostinel
