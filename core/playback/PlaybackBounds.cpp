/*
 * Brings tempo, rate, chords, patterns and melody events into ranges the playback code can compute
 * with. The functions share no state and return bounded values or copies, so a caller must use the
 * result in place of what it passed in. Numeric settings are clamped or replaced by a fallback,
 * while list entries that cannot be repaired are removed. The melody path has a required order:
 * messages are filtered and rebuilt, sorted, and only then checked for notes that are too short.
 */
#include "PlaybackBounds.h"

#include "core/model/ChordDuration.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <deque>
#include <map>

namespace ostinel::PlaybackBounds
{

namespace
{
    // Far enough out that every note lands outside 0..127, near enough that octave
    // arithmetic on it never overflows.
    constexpr int furthestOctave = 11;
    // The explicit note range is wider than 0..127 on both sides, so an unplayable note stays
    // unplayable instead of being clamped to an audible edge note.
    constexpr int lowestExplicitNote = -128;
    constexpr int highestExplicitNote = 255;

    void boundExplicitNotes (std::vector<int>& notes)
    {
        for (auto& note : notes)
            note = juce::jlimit (lowestExplicitNote, highestExplicitNote, note);
    }

    // Program change (0xC0) and channel pressure (0xD0) carry one data byte; the other channel
    // messages carry two.
    int expectedSize (int status)
    {
        const int kind = status & 0xF0;
        return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
    }

    // Every melody note gets a length, so its note-off cannot share its note-on's sample.
    void lengthenShortNotes (std::vector<MelodyMidiEvent>& events)
    {
        // Open note-ons per channel and pitch, oldest first, so a note-off closes the earliest one
        // still open. This pairing needs the events in playback order.
        std::map<int, std::deque<size_t>> sounding;
        bool moved = false;

        for (size_t i = 0; i < events.size(); ++i)
        {
            const auto& message = events[i].message;
            if (! message.isNoteOnOrOff())
                continue;

            // Gives channel and pitch a key of their own: note 60 is 60 on channel 1 and 188 on
            // channel 2.
            auto& starts = sounding[(message.getChannel() - 1) * 128 + message.getNoteNumber()];
            if (message.isNoteOn())
            {
                starts.push_back (i);
                continue;
            }
            if (starts.empty())
                continue;

            // A note-on and note-off both at beat 2 move the note-off to 2.015625.
            const double earliestEnd = events[starts.front()].beat + shortestMelodyNote;
            starts.pop_front();
            if (events[i].beat < earliestEnd)
            {
                events[i].beat = earliestEnd;
                moved = true;
            }
        }

        // Sorting waits until the scan is over, because the queues hold indices into this vector.
        if (moved)
            orderForPlayback (events);
    }
}

double tempo (double bpm, double fallbackBpm) noexcept
{
    const auto usable = [] (double value) { return std::isfinite (value) && value > 0.0; };
    // Fallback comes before clamping: a tempo of 0 gives way to the second argument, whereas 5
    // counts as usable and is raised to the slowest tempo.
    const double chosen = usable (bpm) ? bpm : (usable (fallbackBpm) ? fallbackBpm : fallbackTempo);
    return juce::jlimit (slowestTempo, fastestTempo, chosen);
}

double sampleRate (double rate) noexcept
{
    if (! std::isfinite (rate) || rate <= 0.0)
        return fallbackSampleRate;
    return juce::jlimit (lowestSampleRate, highestSampleRate, rate);
}

int velocity (int value) noexcept { return juce::jlimit (0, 127, value); }
int noteNumber (int note) noexcept { return juce::jlimit (0, 127, note); }

Chord chord (Chord chord)
{
    ChordDuration::clampIn (chord);
    chord.octave = juce::jlimit (-furthestOctave, furthestOctave, chord.octave);
    boundExplicitNotes (chord.voicingNotes);
    boundExplicitNotes (chord.capturedMidi);
    return chord;
}

Pattern pattern (const Pattern& source)
{
    Pattern bounded;
    bounded.copyAssign (source);

    // A length of 0 is the marker for an unusable cycle, on which renderPatternNotes and
    // expandPatternControllers return nothing.
    if (! std::isfinite (bounded.totalBeats) || bounded.totalBeats <= 0.0)
        bounded.totalBeats = 0.0;
    else
        bounded.totalBeats = std::max (bounded.totalBeats, shortestPatternCycle);

    auto& notes = bounded.notes;
    notes.erase (std::remove_if (notes.begin(), notes.end(), [] (const PatternNote& note)
                 {
                     return ! std::isfinite (note.start) || ! std::isfinite (note.duration);
                 }),
                 notes.end());
    for (auto& note : notes)
    {
        // Controller numbers and values below reuse noteNumber because they share the 0..127
        // range.
        note.midi = noteNumber (note.midi);
        note.velocity = juce::jlimit (1, 127, note.velocity);
    }

    auto& ccs = bounded.ccs;
    ccs.erase (std::remove_if (ccs.begin(), ccs.end(), [] (const PatternControlEvent& e) { return ! std::isfinite (e.beat); }),
               ccs.end());
    for (auto& e : ccs)
    {
        e.num = noteNumber (e.num);
        e.value = noteNumber (e.value);
    }

    return bounded;
}

PatternBank bank (const PatternBank& source)
{
    PatternBank bounded;
    for (size_t slot = 0; slot < bounded.slots.size(); ++slot)
    {
        auto slotPattern = pattern (source.slots[slot]);
        bounded.slots[slot].moveAssign (slotPattern);
    }
    return bounded;
}

std::vector<MelodyMidiEvent> melody (std::vector<MelodyMidiEvent> events)
{
    std::vector<MelodyMidiEvent> kept;
    kept.reserve (events.size());

    for (auto& event : events)
    {
        const auto* bytes = event.message.getRawData();
        const int size = event.message.getRawDataSize();
        if (! std::isfinite (event.beat) || size < 1)
            continue;

        const int status = bytes[0];
        // Rejects data without a leading status byte, system messages from 0xF0 up, and messages
        // too short for the data bytes read below.
        if (status < 0x80 || status >= 0xF0 || size < expectedSize (status))
            continue;

        const int kind = status & 0xF0;
        const int first = bytes[1] & 0x7F;
        if (expectedSize (status) == 2)
        {
            kept.push_back ({ event.beat, juce::MidiMessage (status, first) });
            continue;
        }

        // A velocity byte out of range is held to 127 rather than masked, which could
        // turn a note-on into a note-off.
        const int second = (kind == 0x90 || kind == 0x80) ? std::min ((int) bytes[2], 127) : bytes[2] & 0x7F;
        kept.push_back ({ event.beat, juce::MidiMessage (status, first, second) });
    }

    orderForPlayback (kept);
    // Must follow the sort, as its pairing of note-ons and note-offs reads the events in time
    // order.
    lengthenShortNotes (kept);
    return kept;
}

std::vector<int> playableNotes (const std::vector<int>& notes)
{
    std::vector<int> playable;
    std::bitset<128> seen;
    for (int note : notes)
    {
        // The range test comes first so that the bitset is not indexed out of bounds.
        if (note < 0 || note > 127 || seen[(size_t) note])
            continue;
        seen[(size_t) note] = true;
        playable.push_back (note);
    }
    return playable;
}

} // namespace ostinel::PlaybackBounds
