#pragma once

#include "BlockEvents.h"

#include <array>
#include <cstdint>

namespace ostinel
{

// Fixed-size bookkeeping of sounding notes for the audio thread: nothing here ever
// allocates.

// The notes of a block chord, each 0..127 and at most once, in order, with the beats
// each has been held over chord changes.
class SoundingNotes
{
public:
    int size() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }
    int note (int i) const noexcept { return notes[(size_t) i]; }
    double heldBeats (int i) const noexcept { return held[(size_t) i]; }

    void clear() noexcept { count = 0; }

    void add (int note, double heldBeats = 0.0) noexcept
    {
        if (count < (int) notes.size())
        {
            notes[(size_t) count] = (std::uint8_t) note;
            held[(size_t) count] = heldBeats;
            ++count;
        }
    }

    int indexOf (int note) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (notes[(size_t) i] == note)
                return i;
        return -1;
    }

    void addHeldBeats (double beats) noexcept
    {
        for (int i = 0; i < count; ++i)
            held[(size_t) i] += beats;
    }

private:
    std::array<std::uint8_t, 128> notes {};
    std::array<double, 128> held {};
    int count = 0;
};

// How many note-ons of each key of one channel are still waiting for their note-off.
// A sweep sends one note-off per waiting note-on, so a receiver that counts holders
// (NoteMergeState) lets go of every one.
class NoteCounts
{
public:
    bool isEmpty() const noexcept { return total == 0; }
    bool holds (int note) const noexcept { return counts[(size_t) (note & 0x7F)] > 0; }

    void noteOn (int note) noexcept
    {
        if (counts[(size_t) note] < UINT16_MAX)
        {
            ++counts[(size_t) note];
            ++total;
        }
    }

    void noteOff (int note) noexcept
    {
        if (counts[(size_t) note] > 0)
        {
            --counts[(size_t) note];
            --total;
        }
    }

    // The note-on and note-off bookkeeping of one event about to be sent.
    void track (const std::uint8_t* bytes, int size) noexcept
    {
        if (size < 3)
            return;
        const int kind = bytes[0] & 0xF0;
        if (kind == 0x90 && bytes[2] > 0)
            noteOn (bytes[1] & 0x7F);
        else if (kind == 0x80 || kind == 0x90)
            noteOff (bytes[1] & 0x7F);
    }

    void releaseAll (BlockEvents& events, int offset, int noteOffStatus) noexcept
    {
        if (total == 0)
            return;
        for (int note = 0; note < 128; ++note)
            for (; counts[(size_t) note] > 0; --counts[(size_t) note])
                events.add (offset, noteOffStatus, note, 0);
        total = 0;
    }

private:
    std::array<std::uint16_t, 128> counts {};
    int total = 0;
};

// What a stream of MIDI holds after the blocks it was shown: per channel and key the
// note-ons still waiting for their note-off (with the velocity of the last), and the
// sustain pedals down; so that a receiver that starts listening mid-stream can be
// brought to the same place.
class NotesInForce
{
public:
    void track (const juce::MidiBuffer& midi) noexcept
    {
        for (const auto meta : midi)
        {
            if (meta.numBytes < 3 || meta.data[0] >= 0xF0)
                continue;
            const auto channel = (size_t) (meta.data[0] & 0x0F);
            const int kind = meta.data[0] & 0xF0;
            const auto key = (size_t) (meta.data[1] & 0x7F);
            auto& count = counts[channel][key];

            if (kind == 0x90 && meta.data[2] > 0)
            {
                if (count < 255)
                    ++count;
                velocities[channel][key] = meta.data[2];
            }
            else if ((kind == 0x80 || kind == 0x90) && count > 0)
            {
                --count;
            }
            else if (kind == 0xB0 && (meta.data[1] == 120 || meta.data[1] == 123))
            {
                counts[channel].fill (0);
            }
            else if (kind == 0xB0 && meta.data[1] == 64)
            {
                pedalDown[channel] = meta.data[2] >= 64;
            }
        }
    }

    void reset() noexcept
    {
        for (auto& channel : counts)
            channel.fill (0);
        pedalDown.fill (false);
    }

    // At position: each pedal down, then a note-on for every note held, as often as held.
    void addNoteOns (juce::MidiBuffer& out, int position) const noexcept
    {
        for (size_t channel = 0; channel < 16; ++channel)
        {
            if (pedalDown[channel])
            {
                const std::uint8_t pedal[3] = { (std::uint8_t) (0xB0 | channel), 64, 127 };
                out.addEvent (pedal, 3, position);
            }
            for (size_t key = 0; key < 128; ++key)
                for (int i = 0; i < counts[channel][key]; ++i)
                {
                    const std::uint8_t on[3] = { (std::uint8_t) (0x90 | channel), (std::uint8_t) key, velocities[channel][key] };
                    out.addEvent (on, 3, position);
                }
        }
    }

private:
    std::array<std::array<std::uint8_t, 128>, 16> counts {};
    std::array<std::array<std::uint8_t, 128>, 16> velocities {};
    std::array<bool, 16> pedalDown {};
};

// Beats against samples for one time line (the progression, the melody of a pass, a
// chord's pattern, a pattern audition). Positions are computed from the anchor, never
// accumulated step by step, so they do not depend on how the samples were cut into
// blocks; a tempo change moves the anchor to the block where it happened.
struct BeatClock
{
    std::int64_t anchorSample = 0;
    double anchorBeat = 0.0;

    void start (std::int64_t sample, double beat = 0.0) noexcept
    {
        anchorSample = sample;
        anchorBeat = beat;
    }

    double sampleAt (double beat, double samplesPerBeat) const noexcept
    {
        return (double) anchorSample + (beat - anchorBeat) * samplesPerBeat;
    }

    void retime (std::int64_t sample, double oldSamplesPerBeat) noexcept
    {
        anchorBeat += (double) (sample - anchorSample) / oldSamplesPerBeat;
        anchorSample = sample;
    }
};

} // namespace ostinel
