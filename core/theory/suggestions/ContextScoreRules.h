#pragma once

#include "core/theory/Chord.h"
#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace ostinel
{

// Raises the idiomatic continuations of the current chord (the last chord as it
// stands in the progression): resolutions of Neapolitan and augmented-sixth
// chords, chromatic mediants and what follows them, the chords after ♯IV and
// after the borrowed minor tonic in "major", and passing, embellishing and
// resolving diminished sevenths. Scores only ever rise.
void applyContextScoreRules (std::vector<ChordSuggestion>& suggestions, const Chord& current, const KeyInfo& key);

// The same, given only what the rules read of the key: whether its scale id is
// exactly "major" (every other scale takes the other rules).
void applyContextScoreRules (std::vector<ChordSuggestion>& suggestions, const Chord& current, bool major);

// The numeral without one of the suffixes "maj7", "7", "6" (the first it ends
// with) and then without one leading accidental: "♭VImaj7" gives "VI".
juce::String reduceContextNumeral (const juce::String& numeral);

} // namespace ostinel
