#pragma once

#include <juce_core/juce_core.h>
#include <map>

namespace ostinel
{

// How strongly the chord just played (row numeral) leads to a next chord
// (entry numeral), as a weight 0..1. Numerals are matched as exact text: the
// tables do no normalising, the caller shortens numerals between tries.
using TransitionRow = std::map<juce::String, double>;
using TransitionTable = std::map<juce::String, TransitionRow>;

namespace MusicTheory
{
    // The table of a scale's transitionTableId. Every name without data, the
    // empty one included, gives the same shared empty table. Each table is built
    // on its first request and never changes; the reference stays valid.
    const TransitionTable& getTransitionTable (const juce::String& name);
}

} // namespace ostinel
