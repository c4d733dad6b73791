#pragma once

#include "core/theory/Chord.h"
#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"

#include "SuggestionFilterIds.h"
#include "SuggestionKeyMaterial.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace ostinel
{

namespace MusicTheory
{
    // The chords that could follow the progression in one suggestion tab, scored
    // against the last chord and the key, strongest first (equal scores in the
    // order they were produced), each "V7/x" followed by its "vii°7/x", and
    // restricted to the tab. An unrecognised tab id reads as "diatonic"; a key
    // whose scale does not offer the tab gives an empty list. Re-entrant: any
    // thread may call it at any time.
    std::vector<ChordSuggestion> getSuggestions (const std::vector<Chord>& progression,
                                                 const KeyInfo& key,
                                                 const juce::String& tabId);
    std::vector<ChordSuggestion> getSuggestions (const std::vector<Chord>& progression,
                                                 const KeyInfo& key,
                                                 SuggestionTabId tab);

    // The same in a key whose material the caller already holds
    // (getSuggestionKeyMaterial): the pathway search asks many times in one key.
    std::vector<ChordSuggestion> getSuggestions (const std::vector<Chord>& progression,
                                                 const SuggestionKeyMaterial& material,
                                                 const juce::String& tabId);
    std::vector<ChordSuggestion> getSuggestions (const std::vector<Chord>& progression,
                                                 const SuggestionKeyMaterial& material,
                                                 SuggestionTabId tab);
}

} // namespace ostinel
