#pragma once

#include "ScaleCatalogue.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace ostinel
{

// Custom scales are 12-bit pitch-class masks: bit i set means the pitch class
// i semitones above the tonic belongs to the scale. Their text form, carried by
// a KeyInfo's mode, is "custom:" followed by the twelve bits as "0"/"1".

// A catalogue scale close to a mask.
struct ScaleMatch
{
    const ScaleInfo* scale = nullptr; // catalogue entry, not owned
    int distance = 0;                 // 1 or 2
    int matchedMask = 0;              // the scale's mask that gave the distance
};

struct ClosestScales
{
    const ScaleInfo* exact = nullptr; // catalogue entry with exactly this mask
    std::vector<ScaleMatch> near;     // at most three, empty when exact is set
};

// Chord qualities tried on each step of a custom scale, by group:
// 0 triads, 1 suspended, 2 sevenths, 3 sixths.
struct QualityGroup
{
    int group = 0;
    std::vector<juce::String> qualities;
};

// One chord that fits a mask.
struct ScaleChord
{
    int rootPitchClass = 0; // above the tonic
    juce::String quality;
    int group = 0;
};

namespace MusicTheory
{
    // Ids and masks
    std::optional<int> parseCustomScaleId (const juce::String& scaleId); // bit 0 always set
    juce::String makeCustomScaleId (int mask);                            // bits written as they are
    bool hasCustomScalePrefix (const juce::String& text);
    juce::String getScaleIdForMask (int mask);
    std::vector<int> getScalePitchClassMasks (const ScaleInfo& scale);
    int pitchClassSetDistance (int maskA, int maskB);
    int countScaleSteps (int mask);
    int toggleScaleStep (int mask, int semitones);
    bool isValidCustomScaleMask (int mask);
    // wrapPitchClass lives in Notes.h.

    // Closest catalogue scales
    std::vector<const ScaleInfo*> getSelectableScalesByKind();
    ClosestScales findClosestScales (int mask);

    // Chords in a mask
    const std::vector<QualityGroup>& getCustomScaleQualityGroups();
    bool chordFitsScaleMask (int mask, int rootPitchClass, const juce::String& quality);
    std::vector<ScaleChord> getChordsInScaleMask (int mask);
    int countChordsInScaleMask (int mask); // triads and sevenths only

    // Labels and spelling
    juce::String getScaleStepLabel (int semitones);
    int parseNumeralDegree (const juce::String& numeral); // 0..6, or -1
    juce::String spellNoteAboveTonic (const juce::String& tonic, int semitones);
    juce::String spellNoteForNumeral (const juce::String& tonic, int semitones, const juce::String& numeral);

    // Derived scale entries of custom masks. getCustomScaleInfo caches one entry
    // per mask (bit 0 set) for the life of the program; any thread may call it.
    const ScaleInfo& getCustomScaleInfo (int mask);
    ScaleInfo makeCustomScaleInfo (int mask);
    HarmonicFunctionEntry makeCustomDegreeEntry (int mask, int pitchClass);
    ScaleNumerals makeCustomNumerals (int mask);
}

} // namespace ostinel
