#pragma once

#include <juce_core/juce_core.h>

namespace ostinel
{

// A new random id (version 4 form, as juce::Uuid makes). Drawn from a generator
// of the calling thread, seeded once: juce::Uuid's own constructor seeds a fresh
// generator from several clock reads for every id, which cost more than building
// the thousands of chords and suggestions a request or a library load makes.
juce::Uuid newRandomId();

} // namespace ostinel
