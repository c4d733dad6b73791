#pragma once

#include <juce_core/juce_core.h>
#include <map>
#include <optional>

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

// The row of the chord just played: its numeral, else its numeral shortened to the
// form the tables hold, keeping the diminished mark of a half-diminished seventh
// ("iiø7" reads as "ii°"). Null when neither is a row.
const TransitionRow* findTransitionRow (const TransitionTable& table, const juce::String& lastNumeral);

// The weight of a next chord in a row: by its numeral, else shortened without the
// diminished mark ("viiø7" reads as "vii"), else that without a leading flat.
std::optional<double> findTransitionWeight (const TransitionRow& row, const juce::String& numeral);

} // namespace ostinel
