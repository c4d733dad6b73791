/*
 * Defines the one atomic that the header's extern declaration refers to.
 */
#include "CurrentChordBeats.h"

namespace ostinel
{
    std::atomic<float> currentChordBeats { 4.0f };
}
