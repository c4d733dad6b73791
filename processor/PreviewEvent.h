#pragma once

#include <juce_core/juce_core.h>

namespace ostinel
{

// One timed MIDI message of a pattern or melody preview, which the processor plays
// into its generated MIDI.
struct PreviewEvent
{
    juce::int64 sampleTime = 0; // samples from the preview's start
    juce::uint8 status = 0;
    juce::uint8 data1 = 0;
    juce::uint8 data2 = 0;
};

} // namespace ostinel
