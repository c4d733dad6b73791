#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <utility>
#include <vector>

namespace ostinel
{

// One degree of a scale: its distance above the tonic, the chords it carries
// (quality ids, empty where the scale gives none) and its function word.
struct HarmonicFunctionEntry
{
    int semitones = 0;
    juce::String triadQuality;      // "maj", "min", "dim", "aug" or empty
    juce::String seventhQuality;    // "maj7", "7", "min7", "minmaj7", "aug7", "augmaj7", "dim7", "7b5" or empty
    juce::String sixthQuality;      // "6", "min6" or empty
    juce::String altSeventhQuality; // used when seventhQuality is empty ("m7b5", "dim7")
    juce::String function;          // "tonic", "subdominant", "dominant", "ostinel", "supporting", "characteristic" or empty
};

// Roman numeral for each semitone position 0..11 above the tonic.
using ScaleNumerals = std::array<juce::String, 12>;

// One suggestion-category switch of a scale: category id, on.
using CategorySwitch = std::pair<juce::String, bool>;

// One scale of the catalogue, or the derived entry of a custom pitch set.
// A default-constructed record is the "fresh" state every entry starts from.
struct ScaleInfo
{
    juce::String id;
    juce::String displayName;
    int kind = 2; // 0 common, 1 church mode, 2 exotic, 3 custom
    std::vector<HarmonicFunctionEntry> degrees; // ascending by semitones, at most one per semitone
    ScaleNumerals numerals;
    std::vector<juce::String> borrowModes;
    bool selectable = false;
    std::vector<juce::String> tabs;                  // in suggestion-tab order
    std::vector<CategorySwitch> categorySwitches;
    std::vector<juce::String> enabledCategories;     // derived from categorySwitches
    juce::String transitionTableId;
    bool showsNumerals = true;
    std::vector<int> sixthChordDegrees;

    ScaleInfo() = default;

    // Full scale (the octatonic scales): selectable, borrows all seven church
    // modes, tabs "diatonic", "modal", "chromatic", only the colour categories
    // on, transition table "octatonic", no numerals shown on cards.
    ScaleInfo (juce::String scaleId, juce::String name, std::vector<HarmonicFunctionEntry> scaleDegrees, ScaleNumerals scaleNumerals);

    // Church mode: kind 1, everything else left in the fresh state.
    ScaleInfo (juce::String scaleId, juce::String name, std::vector<HarmonicFunctionEntry> scaleDegrees);

    bool isCategoryEnabled (const juce::String& categoryId) const;

    // First degree with exactly these semitones (no reduction), or null.
    const HarmonicFunctionEntry* findDegree (int semitones) const;

    // The degree on 0 exists and carries a major triad.
    bool hasMajorTonic() const;

    void updateEnabledCategories();

    // Tonic of the major scale with the same pitch classes (7-degree scales
    // only); the tonic itself when there is none.
    int getParentMajorTonic (int tonicPitchClass) const;

    // 12-bit mask of the degrees (bit i = i semitones above the tonic).
    // Defined with the custom-scale tools.
    int getPitchClassMask() const;

    // Whether the scale offers a suggestion tab. Defined with the suggestion
    // tab table, which owns the category-to-tab mapping.
    bool scaleAllowsTab (const juce::String& tabId) const;
};

// A church mode that scales may borrow chords from.
struct BorrowableMode
{
    juce::String id;
    juce::String displayName;
    std::vector<int> semitones; // of the mode's degrees, in degree order
};

namespace MusicTheory
{
    // The 21 catalogue entries, built once; entries never change and references
    // stay valid for the life of the program.
    const std::vector<ScaleInfo>& getScaleCatalogue();

    // Any scale id, custom ids included; an unrecognised id gives "major".
    const ScaleInfo& getScaleInfo (const juce::String& scaleId);

    // Selectable entries in catalogue order (all but "ionian" and "locrian").
    std::vector<const ScaleInfo*> getSelectableScales();

    const std::vector<BorrowableMode>& getBorrowableModes();
    const BorrowableMode* findBorrowableMode (const juce::String& modeId);

    // The seven suggestion-tab ids in tab-table order and the 17 suggestion
    // category ids in registry order, as the catalogue writes its tab lists and
    // switches. The suggestion engine lists the same ids.
    const std::vector<juce::String>& getCatalogueTabIds();
    const std::vector<juce::String>& getCatalogueCategoryIds();
}

} // namespace ostinel
