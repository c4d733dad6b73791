#pragma once

#include "core/theory/Chord.h"
#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"
#include "core/theory/ResolvedKey.h"

#include <vector>

namespace ostinel
{

// Raises the candidates that usually follow the context chord: degree-to-degree
// moves, resolutions of secondary dominants, substitutes and leading-tone
// sevenths, an in-scale floor in "major", and the continuations of a tonic
// six-four (which also caps repeats of the tonic and, outside "major", pins the
// predominants at 0.6). Only scores change; nothing happens for an empty
// context root.
void applyProgressionScoreRules (std::vector<ChordSuggestion>& candidates, const Chord& context, const KeyInfo& key);
void applyProgressionScoreRules (std::vector<ChordSuggestion>& candidates, const Chord& context, const ResolvedKey& key);

} // namespace ostinel
