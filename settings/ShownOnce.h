#pragma once

#include "SettingsSchema.h"

#include <juce_core/juce_core.h>

// One-time screens (the interface tour, the pattern introduction) are remembered twice:
// by a marker file in the shared data folder, which the standalone program and every
// plug-in of every user setting share, and by a key in the settings file. The marker
// decides when it exists. Message thread only.
namespace ostinel
{
    // The child of the shared data folder (the saved library's folder) with that name;
    // an empty File when that folder is unknown.
    juce::File getSharedDataFile (const juce::String& name);

    // Records that a screen was shown: the marker file (".tour", ".patternintro")
    // holds "1" and the key ("interfaceTourShown", "patternIntroShown") is true.
    void markShownOnce (const juce::String& markerName, const juce::String& key);

    // Whether it was shown before: the marker file exists, or else the key is true.
    bool wasShownOnce (const juce::String& markerName, const juce::String& key);

    // The same for a one-time screen's key, with the marker of its row.
    void markShownOnce (SettingKey);
    bool wasShownOnce (SettingKey);
}
