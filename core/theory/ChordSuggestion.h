#pragma once

#include "Chord.h"
#include "RandomId.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace ostinel
{

// One alternative form of a suggested chord. It stands for its suggestion with
// these four fields replaced; root, bass, upper structure, labels, score and
// flags stay the suggestion's.
struct ChordVariant
{
    juce::String quality;
    juce::String display;
    juce::String numeral;
    juce::StringArray extensions;
};

// One chord that could come next, as the suggestion engine produces it.
// A copy carries the id along; a new record draws a new random id.
struct ChordSuggestion
{
    juce::Uuid id = newRandomId();
    juce::String root;
    juce::String quality;
    juce::String display;
    juce::String numeral;   // a pivot holds "<old numeral> → <new numeral>"
    juce::String category;
    juce::String type;
    double score = 0.0;
    bool inKey = false;     // taken from the key's own chord material; set by the producer
    juce::StringArray extensions;
    int inversion = 0;
    bool insertBefore = false; // offered to go before the chord the suggestions follow
    juce::String bass;
    juce::String upperRoot;    // empty: not a polychord
    juce::String upperQuality;
    std::vector<ChordVariant> variants;
};

namespace MusicTheory
{
    // Builds a suggestion with its display symbol and the score clamped to 0..1.
    // A polychord reads "<upper> | <lower>" without extensions or bass; any other
    // chord reads its symbol, then "/<bass>" when it has a slash bass.
    ChordSuggestion makeSuggestion (const juce::String& root,
                                    const juce::String& quality,
                                    const juce::String& numeral,
                                    const juce::String& category,
                                    const juce::String& type,
                                    double score,
                                    bool inKey,
                                    const juce::StringArray& extensions,
                                    std::vector<ChordVariant> variants,
                                    const juce::String& upperRoot,
                                    const juce::String& upperQuality,
                                    const juce::String& bass);

    // The progression chord of a suggestion (new chord id). A pivot's numeral
    // keeps only what follows its first " → ", the numeral in the new key.
    Chord chordFromSuggestion (const ChordSuggestion& suggestion);

    // Appends copies of prepared suggestions, each drawing an id of its own, as a
    // suggestion made afresh would.
    void appendCopiesWithNewIds (std::vector<ChordSuggestion>& list, const std::vector<ChordSuggestion>& entries);

    // Lifts the score to the floor; a higher score stays.
    void raiseScoreTo (ChordSuggestion& suggestion, double floor) noexcept;

    // Stable sort on score, highest first; equal scores keep production order.
    void sortSuggestionsByScore (std::vector<ChordSuggestion>& suggestions);
}

} // namespace ostinel
