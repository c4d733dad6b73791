#pragma once

#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace ostinel
{

// One chord that a key's scale offers, with the function label that groups it.
// The suggestion driver turns each entry into a "diatonic" candidate (a
// "polychord" one when it has an upper root) and carries the label over as the
// suggestion's category; the pathway search reads root, quality and upper root.
struct FunctionCatalogEntry
{
    juce::String root;       // note name, spelled for the key
    juce::String quality;    // quality id
    juce::String numeral;    // empty for octatonic entries and scales without numerals
    juce::String function;   // function label ("tonic", "triads", "petrushka", "custom_scale" ...)
    bool inKey = false;      // every catalogue entry sets it
    juce::StringArray extensions;
    std::vector<ChordVariant> variants; // alternative forms, in offer order
    juce::String upperRoot;  // upper chord of a two-chord sonority; empty elsewhere
    juce::String upperQuality;
    juce::String bass;       // slash bass; empty elsewhere
};

namespace MusicTheory
{
    // The chords of a key in catalogue order, built afresh on every call from the
    // key alone. Never fails: an unrecognised scale id reads as "major".
    std::vector<FunctionCatalogEntry> getFunctionCatalog (const KeyInfo& key);
}

// The catalogue of a custom-scale key; empty when the key's mode is not a valid
// custom id.
std::vector<FunctionCatalogEntry> getCustomScaleCatalog (const KeyInfo& key);

// Semitones of a row above the major-scale step of its degree (0..6), 0..11.
// A degree outside 0..6 is measured from the tonic.
int semitoneOffsetFromMajorDegree (int degreeIndex, int semitones);

// +1 for a raised degree (offset 1), -1 for a lowered one (offset 11), else 0.
int accidentalFromOffset (int offset);

// Numeral of a sixth or seventh form of a chord given its plain numeral
// ("vii°" with "m7b5" gives "viiø7", "ii" with "min7" gives "ii7").
juce::String variantNumeral (const juce::String& numeral, const juce::String& quality);

} // namespace ostinel
