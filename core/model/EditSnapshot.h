#pragma once

#include "Patterns.h"
#include "Records.h"
#include "VoicingSettings.h"

#include "core/theory/Chord.h"
#include "core/theory/KeyInfo.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace ostinel
{

// What a load of a saved progression replaces beyond chords, keys and melody:
// meter, voicing options, the active entry and the mute flag. Only the undo step
// recorded before a load holds these, so that undoing the load gives all of it back.
struct SnapshotWorkSettings : VoicingSettings
{
    juce::String activeId;
    int meterNum = 0;
    int meterDen = 0;
    bool melodyMuted = false;
};

// One entry of the undo and redo stacks. Chords, key changes and the key override
// are always held; the optional parts only when the step was recorded for an edit
// that replaces them (and the hook that reads them was installed).
struct EditSnapshot
{
    std::vector<Chord> chords;
    std::vector<KeyChange> keyChanges;
    std::optional<KeyInfo> keyOverride;
    std::optional<std::vector<SavedMelodyEvent>> melody;
    std::optional<SnapshotWorkSettings> settings;
    std::optional<float> tempo;
    std::optional<PatternBank> patterns;
};

} // namespace ostinel
