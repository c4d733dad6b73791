#pragma once

#include "ChordQualityId.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace ostinel
{

// One tone of a chord formula: semitones above the root and its degree number
// (1, 2, 3, 4, 5, 6, 7, 9, 11 or 13), which decides its letter when spelled.
struct ChordToneDegree
{
    int semitones = 0;
    int degree = 1;

    bool operator== (const ChordToneDegree& other) const noexcept
    {
        return semitones == other.semitones && degree == other.degree;
    }
};

struct ChordQualityInfo
{
    juce::String id;
    juce::String label;
    juce::String suffix;
};

struct ExtensionLabel
{
    juce::String id;
    juce::String buttonLabel;
    juce::String symbolLabel;
    int semitones = 0;
};

// A tension: its extension id and its semitones above the root, within the octave.
struct TensionInterval
{
    const char* id;
    int semitones;
};

namespace MusicTheory
{
    // The seven tensions in tension order, shared by the voicing labels, the
    // available tensions and chord identification.
    inline constexpr TensionInterval tensionIntervals[] = {
        { "b9", 1 },
        { "9", 2 },
        { "#9", 3 },
        { "11", 5 },
        { "#11", 6 },
        { "b13", 8 },
        { "13", 9 },
    };

    std::vector<int> getChordIntervals (const juce::String& quality, const juce::StringArray& extensions);

    // The position of a quality id in chordQualityTexts, or -1 for any other text.
    // Allocates nothing and compares no text.
    int findQualityId (const juce::String& quality) noexcept;

    // The pitch classes of a quality's formula over a root on C as bits 0..11,
    // extensions aside; an unknown quality reads as the major triad. Allocates nothing.
    int getQualityPitchClassMask (const juce::String& quality);

    // The number of tones in a quality's formula, extensions aside: the size of
    // getChordIntervals (quality, {}). Allocates nothing.
    int getQualityToneCount (const juce::String& quality);
    std::vector<ChordToneDegree> getChordToneDegrees (const juce::String& quality, const juce::StringArray& extensions);
    const std::vector<ChordQualityInfo>& getChordQualityTable();
    const std::vector<ExtensionLabel>& getExtensionLabels();
    const std::vector<juce::StringArray>& getExclusiveExtensionGroups();

    // The Italian, French and German sixths: spelled with an augmented sixth above
    // the bass, never a minor seventh.
    bool isAugmentedSixthQuality (const juce::String& quality) noexcept;
}

} // namespace ostinel
