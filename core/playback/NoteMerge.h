#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace ostinel
{

// Per-key reference counts of what a MIDI receiver has been told, so that two holders
// of one key (two voices on one note, a melody note doubling a chord tone, two chords
// overlapping at a boundary, a note played in that the output passes on) reach it as one
// note-on when the first starts and one note-off when the last lets go. Owned by
// whoever feeds the receiver; lives across blocks.
struct NoteMergeState
{
    // Channel 2 keeps its own counts and stays on channel 2; otherwise every channel
    // message of what is folded goes to channel 1.
    bool keepChannel2Apart = false;

    // Holders per output channel and key; a count saturates at 255.
    std::array<std::array<std::uint8_t, 128>, 16> counts {};

    // Forgets every holder; keepChannel2Apart stays.
    void reset() noexcept;

    // A note-off at position for every key still held, channel by channel and key by
    // key, and forgets them.
    void releaseAll (juce::MidiBuffer& output, int position) noexcept;
};

// Appends to output the merged translation of every event of input, at its own sample
// position and in input order; events already in output stay. No allocation as long
// as output has room (juce::MidiBuffer::ensureSize).
void mergeOverlappingNotes (NoteMergeState& state, const juce::MidiBuffer& input, juce::MidiBuffer& output);

// The same for two streams at once, in time order (generated first at one sample):
// what is generated, folded as the state says or, with foldGenerated false, on its own
// channels, and notes passed through from an input, which keep their own channels. A
// key that both hold sounds until both have let go.
void mergeWithPassThrough (NoteMergeState& state, const juce::MidiBuffer& generated, bool foldGenerated,
                           const juce::MidiBuffer& passThrough, juce::MidiBuffer& output);

} // namespace ostinel
