#pragma once

#include "core/theory/Chord.h"
#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"
#include "core/theory/ResolvedKey.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace ostinel
{

namespace MusicTheory
{
    // Candidates of the "polychord" tab: triads written over the last chord's
    // root ("V|Imaj7", "♭VI|V7" ...), first those over a non-dominant chord of
    // the key, then those over a dominant seventh. Empty for an empty progression.
    std::vector<ChordSuggestion> getPolychordSuggestions (const std::vector<Chord>& progression, const KeyInfo& key);
    std::vector<ChordSuggestion> getPolychordSuggestions (const std::vector<Chord>& progression, const ResolvedKey& key);

    // Candidates of the "tritone" tab: the tritone substitute of a dominant
    // seventh ("SubV7", "SubV7/x"), and after a substitute its related ii.
    std::vector<ChordSuggestion> getTritoneSubstitutions (const std::vector<Chord>& progression, const KeyInfo& key);
    std::vector<ChordSuggestion> getTritoneSubstitutions (const std::vector<Chord>& progression, const ResolvedKey& key);
}

// A chord of type "secondary_dominant" that resolves somewhere other than the
// tonic: a "7" not a fifth above it, a "dim7" not a semitone below it, any other
// quality always. False for every other type.
bool isSecondaryDominantAwayFromTonic (const Chord& chord, const KeyInfo& key);
bool isSecondaryDominantAwayFromTonic (const Chord& chord, const ResolvedKey& key);

// Appends one polychord entry (upper triad over the lower chord, score 0.85).
void addPolychord (std::vector<ChordSuggestion>& suggestions,
                   const juce::String& lowerRoot,
                   const juce::String& lowerQuality,
                   const juce::String& upperRoot,
                   const juce::String& upperQuality,
                   const juce::String& numeral);

} // namespace ostinel
