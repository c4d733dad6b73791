#pragma once

#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace ostinel
{

// A titled list of suggestions: one block of the suggestions panel's pivot
// view, or one source of pivot chords for the route builder.
struct SuggestionGroup
{
    juce::String title;
    std::vector<ChordSuggestion> chords;
};

// The panel order of the pivot group titles: "Diatonic", "Modal",
// "Neapolitan", "Ger+6", "Chromatic Mediant", "Ascending Dim", "Descending Dim".
const std::vector<juce::String>& pivotGroupOrder();

namespace MusicTheory
{
    // Chords diatonic to both keys, at most one per source degree, spelled with
    // the source key's names; numeral "<source numeral> → <target numeral>".
    std::vector<ChordSuggestion> getCommonPivotChords (const KeyInfo& from, const KeyInfo& to);

    // The basic groups merged with the colour groups of the two keys, in panel
    // order; a title's basic chords come before its colour chords.
    std::vector<SuggestionGroup> getPivotChordGroups (const KeyInfo& from, const KeyInfo& to);
}

// Chords borrowed from a parallel church mode of the source tonic that are
// diatonic in the target key; numeral "<numeral> (<mode>) → <target numeral>".
std::vector<ChordSuggestion> getModalPivotChords (const KeyInfo& from, const KeyInfo& to);

// "Neapolitan", "Ger+6", "Chromatic Mediant", "Ascending Dim" and "Descending
// Dim": chords chromatic in the source key that the target hears diatonically,
// kept only when the source scale enables their category.
std::vector<SuggestionGroup> getChromaticPivotGroups (const KeyInfo& from, const KeyInfo& to);

// "Diatonic", "Modal", then the chromatic groups; empty groups are left out,
// and everything is empty when either key is a custom scale.
std::vector<SuggestionGroup> collectPivotGroups (const KeyInfo& from, const KeyInfo& to);

bool eitherKeyIsCustomScale (const KeyInfo& a, const KeyInfo& b);

// The degree (0 = I … 6 = VII) one side of a pathway chord's numeral names
// ("♭VI (Phrygian)", "N", "V7"): an augmented sixth stands on the sixth; -1 for a
// text that names none.
int degreeOfNumeralSide (const juce::String& numeralSide);

// A chromatic pivot of the key on the source tonic: its root on the letter the
// numeral's source side (before " → ") names, or from the flat names for a
// negative sign and the sharp names otherwise where it names none; type
// "chromatic", score 0.6.
ChordSuggestion makeChromaticPivotSuggestion (const juce::String& sourceTonic, int pitchClass, const juce::String& quality,
                                              int sign, const juce::String& numeral, const juce::String& categoryId);

} // namespace ostinel
