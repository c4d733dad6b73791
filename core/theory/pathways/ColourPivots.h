#pragma once

#include "PivotGroups.h"

#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>
#include <vector>

namespace ostinel
{

// One reverse pivot candidate: a chord that the modal and chromatic finders
// find from the target key back to the source key, turned around to read from
// the source key to the target key.
struct ColourCandidate
{
    ChordSuggestion chord;
    juce::String title;      // "Modal" or the chromatic group title
    juce::String source;     // mode display name ("Dorian", "Locrian") or the group title
    double followUpScore = 0.0;
};

// At most this many pairs of keys are cached; a new pair arriving at a full
// cache empties it first.
constexpr size_t colourPivotCacheLimit = 2048;

// Chords of the source key that the target key hears as colour (its
// Neapolitan, German sixth, a chromatic mediant, a diminished passing chord, a
// modal borrowing) and after which the suggestion engine strongly offers the
// new tonic or its dominant. Groups in the order "Modal", "Neapolitan",
// "Ger+6", "Chromatic Mediant", "Ascending Dim", "Descending Dim", each only
// when it holds a chord.
std::vector<SuggestionGroup> buildColourPivotGroups (const KeyInfo& from, const KeyInfo& to);

// The same build, abandoned between two runs of the suggestion engine once the
// flag is set: then gives nothing.
std::optional<std::vector<SuggestionGroup>> buildColourPivotGroups (const KeyInfo& from, const KeyInfo& to,
                                                                    const std::atomic<bool>* cancel);

// The colour groups of two keys from the process-wide cache, built on a miss
// without holding the cache's lock. Custom scales on either side give nothing
// and leave the cache alone.
std::vector<SuggestionGroup> getCachedColourPivotGroups (const KeyInfo& from, const KeyInfo& to);

// As above; a build cancelled through the flag stores nothing and gives nothing.
std::optional<std::vector<SuggestionGroup>> getCachedColourPivotGroups (const KeyInfo& from, const KeyInfo& to,
                                                                        const std::atomic<bool>* cancel);

// The number of pairs of keys in the cache, and emptying it: for tests and
// benchmarks that need a known cache.
size_t getColourPivotCacheSize();
void clearColourPivotCache();

} // namespace ostinel
