#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace ostinel
{

// Per-key reference counts of what a MIDI receiver has been told, so that two holders
// of one key (two voices on one note, a melody note doubling a chord tone, two chords
// overlapping at a boundary) reach it as one note-on when the first starts and one
// note-off when the last lets go. Owned by whoever feeds the receiver; lives across
// blocks.
struct NoteMergeState
{
    // Channel 2 keeps its own counts and stays on channel 2; otherwise every channel
    // message goes to channel 1.
    bool keepChannel2Apart = false;

    // Holders per key on output channel 1 and 2; a count saturates at 255.
    std::array<std::uint8_t, 128> channel1Counts {};
    std::array<std::uint8_t, 128> channel2Counts {};

    // Forgets every holder; keepChannel2Apart stays.
    void reset() noexcept;
};

// Appends to output the merged translation of every event of input, at its own sample
// position and in input order; events already in output stay. No allocation as long
// as output has room (juce::MidiBuffer::ensureSize).
void mergeOverlappingNotes (NoteMergeState& state, const juce::MidiBuffer& input, juce::MidiBuffer& output);

} // namespace ostinel
