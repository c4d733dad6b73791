#pragma once

#include "Chord.h"
#include "KeyInfo.h"

#include <juce_core/juce_core.h>
#include <map>
#include <vector>

namespace ostinel
{

// A chord written in jazz numeral notation ("bVII7", "ii-7(b5)"), read back as
// the root's semitones above the tonic and a quality id.
struct JazzNumeral
{
    int semitones = 0;
    juce::String quality;
};

// One row of a tension table: tensions of the first and of the second group.
struct JazzNumeralTensions
{
    juce::String numeral;
    juce::StringArray firstGroup;
    juce::StringArray secondGroup;
};

// Tension id ("b9", "9", "#9", "11", "#11", "b13", "13") → 1 for the first
// group, 2 for the second; tensions that do not suit the chord are absent.
using TensionMap = std::map<juce::String, int>;

namespace MusicTheory
{
    // The tensions that suit a chord (its root and quality) in a key.
    TensionMap getAvailableTensions (const Chord& chord, const KeyInfo& key);

    // Tensions taken from the key's scale itself: empty unless the root and
    // every chord tone are scale degrees. With allowDominantAlterations, b9 and
    // b13 on a dominant chord stay in the first group.
    TensionMap getScaleTensions (const Chord& chord, const KeyInfo& key, bool allowDominantAlterations);

    JazzNumeral parseJazzNumeral (const juce::String& numeral);

    // Root of "V7/<target>" in semitones above the tonic, or -1 for any other text.
    int parseSecondaryTarget (const juce::String& numeral);

    const std::vector<JazzNumeralTensions>& getMajorSecondaryDominantTensions();
    const std::vector<JazzNumeralTensions>& getMinorSecondaryDominantTensions();
    const std::vector<JazzNumeralTensions>& getMajorSeventhChordTensions();
    const std::vector<JazzNumeralTensions>& getMinorSeventhChordTensions();
}

} // namespace ostinel
