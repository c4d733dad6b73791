#pragma once

#include <atomic>

namespace ostinel
{

// The length in beats of the chord a playback engine started last: the chord's tied
// length for a block chord, 4 for auditions and pattern chords. One value for the
// whole process, written by every engine instance; the built-in voices read it when a
// note starts to scale their release.
extern std::atomic<float> currentChordBeats;

} // namespace ostinel
