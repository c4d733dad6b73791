#pragma once

#include "core/model/AppState.h"
#include "ui/look/logic/OverlayGeometry.h"

#include <juce_core/juce_core.h>

#include <array>

// The chord-tone filter as its dialog offers it: twelve pitch-class toggles, C to B,
// stored in AppState as sharp note names. Message thread only, like AppState.
namespace ostinel
{

struct ChordToneName
{
    juce::String toggleText;   // "C#/Db"
    juce::String storedName;   // "C#"
};

// Index = pitch class.
const std::array<ChordToneName, 12>& chordToneNames();

using ChordToneToggles = std::array<bool, 12>;

// Which toggles a filter lights: any spelling of a pitch class ("Db" lights "C#/Db").
ChordToneToggles chordTonesOf (const juce::StringArray& filter);

// The stored names of the toggles that are on, in pitch-class order.
juce::StringArray chosenChordToneNames (const ChordToneToggles& toggles);

// "OK" in the dialog: the chosen names become the filter (broadcasting even when they are
// the same); none clears it, broadcasting only when it held names.
void applyChordToneChoice (AppState& state, const juce::StringArray& names);

// Toggle i of the dialog's content width x height: six to a line, C to F then F# to B.
IntBox chordToneToggleBounds (int index, int width, int height) noexcept;

} // namespace ostinel
