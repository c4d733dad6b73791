#pragma once

#include "Patterns.h"
#include "Records.h"
#include "core/theory/Chord.h"
#include "core/theory/KeyInfo.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace ostinel
{

// One entry of the saved library: a progression with everything needed to reopen it.
struct SavedProgression
{
    juce::String id;       // a random UUID as 32 lowercase hex digits
    juce::String name;
    juce::String folder;
    std::vector<Chord> chords;
    float bpm = 0.0f;      // 0: no tempo stored
    PatternBank patterns;
    std::vector<SavedMelodyEvent> melody;
    std::optional<KeyInfo> key;
    std::vector<KeyChange> keyChanges;
    int meterNum = 0;      // 0 and 0: no meter
    int meterDen = 0;
    bool equalVoices = false;
    bool dupBass = false;
    int dupBassOct = 1;    // -1, 1 or 2
    bool lowRoot = false;
    int lowRootOct = 1;    // 1 or 2
    bool openVoicingEnabled = false;
    bool voiceLeading = false;
    bool holdCommon = false;
    int maxHoldBars = 0;   // 0 to 4

    SavedProgression() = default;
};

// Every field, in order; a plain copy.
void copySavedProgression (SavedProgression& target, const SavedProgression& source);

// Takes strings, lists and the key from source (left empty there), moves the pattern
// slots one by one and copies the scalars.
void moveSavedProgression (SavedProgression& target, SavedProgression& source);

// One folder of the library.
struct Folder
{
    juce::String name;
    int color = 0;         // index into the library view's palette
    bool collapsed = false;
};

} // namespace ostinel
