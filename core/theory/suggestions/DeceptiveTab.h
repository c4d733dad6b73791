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
    // Candidates of the "deceptive" tab: what may follow a dominant seventh that
    // expects a resolution (the key's V7, a "V7/" secondary dominant, a "SubV7"
    // substitute) instead of the expected chord. Every entry is category
    // "deceptive_resolution", score 0.9. Empty when the current chord is no
    // such dominant seventh.
    std::vector<ChordSuggestion> getDeceptiveResolutions (const std::vector<Chord>& progression, const KeyInfo& key);
    std::vector<ChordSuggestion> getDeceptiveResolutions (const std::vector<Chord>& progression, const ResolvedKey& key);
}

// A numeral for a chord on any semitone above the tonic, and the spelling sign
// of its root (-1 flat names, otherwise sharp names).
struct SemitoneNumeral
{
    juce::String numeral;
    int sign = 0;
};

// Semitones are reduced into 0..11. The base numeral is lower-cased for "min",
// "min7", "dim" and "m7b5"; "7", "maj7" or "ø7" follow for the seventh qualities.
SemitoneNumeral numeralForSemitone (int semitones, const juce::String& quality);

} // namespace ostinel
