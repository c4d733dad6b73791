#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace ostinel
{

// Collects one block's events from every source of the engine (auditions, chords,
// patterns, melody) and writes them to the block's MIDI buffer sorted by sample and,
// at one sample, note-offs first, then other messages, then note-ons, each group in
// the order it was added. So a note released and struck again at one sample, by one
// source or by two, is never cut. Capacity is reserved on the message thread; a block
// with more events than that is written out in parts.
class BlockEvents
{
public:
    static constexpr size_t capacity = 4096;

    BlockEvents();

    // Audio thread.
    void begin (juce::MidiBuffer& out, int numSamples) noexcept;
    void add (int offset, int status, int first, int second) noexcept;
    void add (int offset, const juce::MidiMessage& message) noexcept;
    void finish() noexcept;

private:
    struct Staged
    {
        int offset;
        int order;
        int sequence;
        std::uint8_t bytes[3];
        std::uint8_t size;
    };

    void stage (int offset, const std::uint8_t* bytes, int size) noexcept;
    void flush() noexcept;

    std::vector<Staged> staged;
    juce::MidiBuffer* out = nullptr;
    int numSamples = 0;
    int sequence = 0;
};

} // namespace ostinel
