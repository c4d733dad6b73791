#pragma once

#include "ChromaticTab.h"
#include "FunctionCatalogue.h"
#include "TransitionTables.h"

#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"
#include "core/theory/ResolvedKey.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ostinel
{

// What the suggestion engine offers in a key before it hears a chord: the key
// resolved, its function catalogue and every candidate list, or part of one,
// that depends on the key alone, made once per key and shared by every request
// in it. A request copies what it offers (each copy with an id of its own) and
// works out only what the progression changes.
struct SuggestionKeyMaterial
{
    ResolvedKey key;

    // "diatonic": one unscored suggestion per catalogue entry, then the six-four
    // before the dominant where the key has one.
    std::vector<FunctionCatalogEntry> catalogue;
    std::vector<ChordSuggestion> catalogueSuggestions;
    bool anyUpperRoot = false;
    double baseScore = 0.4;
    juce::String tonicNumeral;
    std::vector<double> openingScores;        // per entry, for an empty progression
    std::vector<bool> alwaysCharacteristic;   // per entry: scores 0.9 whatever comes before
    const TransitionTable* transitions = nullptr;
    std::map<const TransitionRow*, std::vector<std::optional<double>>> weightsAfterRow; // per entry

    std::vector<ChordSuggestion> secondary;
    std::vector<ChordSuggestion> modal;
    ChromaticKeyChords chromatic;

    // Per tab index: whether the scale offers it, and the categories that stay in it.
    std::array<bool, 7> offersTab {};
    std::array<std::vector<juce::String>, 7> categoriesKept;

    juce::String leadingToneName; // empty when the tonic is no note name

    // Per semitone above the tonic, the numerals of a dominant and a minor seventh
    // on it (the chromatic neighbours of a dominant): the scale's numeral in upper
    // or lower case, then "7".
    std::array<std::array<juce::String, 2>, 12> neighbourNumerals;

    // The weights of the catalogue entries after a row of the key's transition
    // table, or null when there is no such row.
    const std::vector<std::optional<double>>* weightsAfter (const TransitionRow* row) const;
};

namespace MusicTheory
{
    // The material of a key: found in a process-wide cache (guarded by a mutex,
    // emptied whole when it holds 64 keys), or made and put there. The pointer
    // keeps the material alive for its holder, whatever the cache does meanwhile.
    std::shared_ptr<const SuggestionKeyMaterial> getSuggestionKeyMaterial (const KeyInfo& key);

    size_t getSuggestionKeyMaterialCacheSize();
}

} // namespace ostinel
