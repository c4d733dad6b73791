/*
 * Sorts twice: by beat alone, so that nearly equal beats become neighbours and can be levelled,
 * then by beat and kind of message. Both sorts are stable, so remaining ties keep their given
 * order.
 */
#include "MelodyMidiEvent.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    constexpr double sameBeatTolerance = 1e-9;

    int orderAtOneBeat (const juce::MidiMessage& message)
    {
        // A note-on with velocity 0 also counts as a note-off here.
        if (message.isNoteOff())
            return 0;
        return message.isNoteOn() ? 2 : 1;
    }
}

void orderForPlayback (std::vector<MelodyMidiEvent>& events)
{
    const auto byBeat = [] (const MelodyMidiEvent& a, const MelodyMidiEvent& b) { return a.beat < b.beat; };
    std::stable_sort (events.begin(), events.end(), byBeat);

    for (size_t i = 1; i < events.size(); ++i)
        if (events[i].beat - events[i - 1].beat < sameBeatTolerance)
            events[i].beat = events[i - 1].beat;

    std::stable_sort (events.begin(), events.end(), [] (const MelodyMidiEvent& a, const MelodyMidiEvent& b)
    {
        if (a.beat != b.beat)
            return a.beat < b.beat;
        return orderAtOneBeat (a.message) < orderAtOneBeat (b.message);
    });
}

} // namespace ostinel
