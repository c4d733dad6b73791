#pragma once

#include <atomic>

// The length in beats of the chord the playback engine started last (4.0 before any),
// one value for the whole process: the engine writes it, the built-in voices read it
// at note start to bound how long a note may hang.
namespace ostinel { extern std::atomic<float> currentChordBeats; }
