#pragma once

#include "core/theory/Chord.h"

namespace ostinel
{

// A chord lasts between an eighth (half a beat) and a double whole (8 beats), the
// shortest and longest note values a chord can be given. A length of 0, a negative
// one or NaN would stall the playback engine on one chord or flood it with
// attacks, so every duration is bounded where it enters the model.
namespace ChordDuration
{
    constexpr float shortestBeats = 0.5f;
    constexpr float longestBeats = 8.0f;
    constexpr float defaultBeats = 4.0f;

    // NaN becomes the default length; everything else is clamped to the bounds.
    float clamp (float beats) noexcept;

    // Clamps the chord's own duration in place and returns the chord.
    Chord& clampIn (Chord& chord) noexcept;
}

} // namespace ostinel
