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

// Beats against samples for one time line (the progression, the melody of a pass, a
// chord's pattern, a pattern audition). Positions are computed from the anchor, never
// accumulated step by step, so they do not depend on how the samples were cut into
// blocks; a tempo change moves the anchor to the block where it happened.
struct BeatClock
{
    std::int64_t anchorSample = 0;
    double anchorBeat = 0.0;

    void start (std::int64_t sample) noexcept
    {
        anchorSample = sample;
        anchorBeat = 0.0;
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
