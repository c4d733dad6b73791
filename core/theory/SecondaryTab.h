#pragma once

#include "Chord.h"
#include "ChordSuggestion.h"
#include "KeyInfo.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace ostinel
{

namespace MusicTheory
{
    // Candidates of the "secondary" tab: per target chord of the key's scale, the
    // dominant seventh a fifth above it ("V7/x") and the diminished seventh a
    // semitone below it ("vii°7/x"), with fixed weights; then, for most scales,
    // the dominant of the Neapolitan ("V7/N"). Reads no progression.
    std::vector<ChordSuggestion> getSecondarySuggestions (const KeyInfo& key);

    // The ii chord that goes before a secondary dominant (insertBefore set):
    // "iiø7" when the dominant's target is minor, else "ii7". The context chord's
    // numeral must begin with "V7/".
    ChordSuggestion getRelatedIiSuggestion (const Chord& contextChord, const KeyInfo& key);
}

} // namespace ostinel
