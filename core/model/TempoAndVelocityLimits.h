#pragma once

#include <juce_core/juce_core.h>

// The limits the tempo and the playing velocities are held to wherever they reach the
// "tempo" parameter, playback, the synthesisers or a written file.
namespace ostinel
{

// The "tempo" parameter's range, in BPM.
struct TempoRange
{
    float lowest;
    float highest;
};

inline constexpr TempoRange tempoRange { 40.0f, 240.0f };

// A tempo within the range; one that is no number stays so (the caller decides what it
// means).
template <typename Number>
Number boundedTempo (Number bpm) noexcept
{
    return juce::jlimit ((Number) tempoRange.lowest, (Number) tempoRange.highest, bpm);
}

// The quietest velocity the engine plays a chord or a melody with: the volume popup's 0
// is its quietest step, never silence (the model and the settings keep the 0).
inline constexpr int quietestEngineVelocity = 1;

inline int engineVelocity (int velocity) noexcept
{
    return juce::jlimit (quietestEngineVelocity, 127, velocity);
}

} // namespace ostinel
