/*
 * Keeps chord lengths finite and within the playable bounds.
 */
#include "ChordDuration.h"

#include <cmath>

namespace ostinel::ChordDuration
{

float clamp (float beats) noexcept
{
    // NaN fails every comparison, so jlimit would pass it through.
    if (std::isnan (beats))
        return defaultBeats;

    return juce::jlimit (shortestBeats, longestBeats, beats);
}

Chord& clampIn (Chord& chord) noexcept
{
    chord.duration = clamp (chord.duration);
    return chord;
}

} // namespace ostinel::ChordDuration
