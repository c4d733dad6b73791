#pragma once

#include <juce_core/juce_core.h>

namespace ostinel
{

// One MIDI message that arrived while a capture ran, as the audio thread records it.
struct CapturedMidiEvent
{
    juce::int64 samplePosition = 0; // samples from the capture's start (negative before a bar-synchronised start)
    juce::uint8 status = 0;
    juce::uint8 data1 = 0;
    juce::uint8 data2 = 0;
    double ppqPosition = -1.0;      // the host's position in quarter notes, -1 when it gave none
};

} // namespace ostinel
