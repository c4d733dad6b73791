/*
 * Orders beat-stamped MIDI events for playback and converts melodies to and from their saved
 * records. The two conversions are not exact inverses: a record has no channel, so everything
 * comes back on channel 2, and whatever was not a note-on comes back as a note-off.
 * fromSavedMelodyEvents sorts by beat alone; only orderForPlayback puts note-offs first at one
 * beat.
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
        // JUCE's isNoteOff is also true for a note-on with velocity 0, so this test comes first.
        if (message.isNoteOff())
            return 0;
        return message.isNoteOn() ? 2 : 1;
    }
}

void orderForPlayback (std::vector<MelodyMidiEvent>& events)
{
    const auto byBeat = [] (const MelodyMidiEvent& a, const MelodyMidiEvent& b) { return a.beat < b.beat; };
    std::stable_sort (events.begin(), events.end(), byBeat);

    // Each beat is compared with its already adjusted neighbour, so a run cannot drift: 0, 0.8e-9
    // and 1.6e-9 become 0, 0 and 1.6e-9. The comparison needs the sort above.
    for (size_t i = 1; i < events.size(); ++i)
        if (events[i].beat - events[i - 1].beat < sameBeatTolerance)
            events[i].beat = events[i - 1].beat;

    // Exact comparison is enough once near beats are equal, and it keeps the ordering consistent,
    // which a tolerance inside the comparator would not.
    std::stable_sort (events.begin(), events.end(), [] (const MelodyMidiEvent& a, const MelodyMidiEvent& b)
    {
        if (a.beat != b.beat)
            return a.beat < b.beat;
        return orderAtOneBeat (a.message) < orderAtOneBeat (b.message);
    });
}

std::vector<SavedMelodyEvent> toSavedMelodyEvents (const std::vector<MelodyMidiEvent>& events)
{
    std::vector<SavedMelodyEvent> saved;
    saved.reserve (events.size());
    for (const auto& event : events)
    {
        const auto& message = event.message;
        SavedMelodyEvent record;
        record.beat = event.beat;
        record.on = message.isNoteOn();
        record.note = message.getRawDataSize() >= 2 ? (int) message.getRawData()[1] : 0;
        record.velocity = record.on ? (int) message.getVelocity() : 0;
        saved.push_back (record);
    }
    return saved;
}

std::vector<MelodyMidiEvent> fromSavedMelodyEvents (const std::vector<SavedMelodyEvent>& events)
{
    constexpr int melodyChannel = 2;

    std::vector<MelodyMidiEvent> midi;
    midi.reserve (events.size());
    for (const auto& record : events)
    {
        const int note = record.note & 0x7f;
        MelodyMidiEvent event;
        event.beat = record.beat;
        // The lower bound of 1 matters: a note-on with velocity 0 would act as a note-off.
        event.message = record.on ? juce::MidiMessage::noteOn (melodyChannel, note, (juce::uint8) juce::jlimit (1, 127, record.velocity))
                                  : juce::MidiMessage::noteOff (melodyChannel, note, (juce::uint8) 0);
        midi.push_back (std::move (event));
    }

    std::stable_sort (midi.begin(), midi.end(), [] (const MelodyMidiEvent& a, const MelodyMidiEvent& b) { return a.beat < b.beat; });
    return midi;
}

} // namespace ostinel
