#pragma once

#include "core/model/AppOptions.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

// Every key of the settings file that the processor and the editor read or write, one row
// each: its text in the file, how a stored text reads, its default and bounds, where a
// read looks and where a write goes. A key's text is written only here.
namespace ostinel
{
    enum class SettingKey
    {
        hostSync, loopRestEnabled, sendMelodyOnChannel2, editorScale, chordVelocity, melodyVelocity, chordSound, melodySound,
        progressionHeight, pickerHeight, pickerHeightSaved, suggestionsCollapsed, pickerCollapsed, sidebarCollapsed,
        sidebarWidth, logicalHeight,
        includeMelodyOnExport, showSlashInversions, showChordKeyboard, chordKeyboardOffset, guitarShowTones,
        autoChordToneFilter, splitVoiceTracksOnExport, autoTrimImportSilence, darkMode,
        updateCheckLastDay, knownPlugins, hasScannedVst3, midiFileFolder, interfaceTourShown, patternIntroShown
    };

    // How a stored text reads. Files written by older versions hold all of these forms,
    // so each key keeps the rule it has always been read by.
    enum class SettingReading
    {
        integerFlag,  // empty or absent: the default; else whether its integer is not 0 ("true" reads false)
        textFlag,     // trimmed; empty or absent: the default; else its integer is not 0, or it is "true" in any case
        propertyBool, // absent: the default; else whether its integer is not 0 (empty reads false)
        boundedInt,   // absent: the default; else its integer (a word reads 0), within the bounds
        plainInt,     // trimmed; empty or absent: the default; else its integer, unbounded
        boundedScale, // absent: the default; else its number (a word reads 0), within the editor's scales; infinite or NaN: 1
        exactOne,     // absent: the default; else whether it is "1" exactly, as the scanner writes it
        text          // as stored, empty when absent
    };

    // Where a read looks first: the standalone program's settings object (while there is
    // one), or the file with the keys still on their way to it.
    enum class SettingSource { programObjectFirst, fileWithNotedKeys };

    // Where a write goes: through the standalone program's settings object (while there is
    // one), or to the file at once (the one-time screens' keys, which another process must
    // see before the program quits).
    enum class SettingRoute { programObjectFirst, fileDirect };

    // When a menu option's key is read into the model: as the processor starts (what the
    // engine plays by), or as an editor opens (what the window shows, as it always was).
    enum class OptionReadMoment { notAnOption, processorStart, editorOpen };

    struct SettingRow
    {
        SettingKey key;
        const char* name;          // the key's text in the file
        bool perWrapper;           // written after the wrapper's prefix ("uiStandalone_", "uiVST3_", ...)
        SettingReading reading;
        double defaultValue, lowest, highest;
        SettingSource source;
        SettingRoute route;
        const char* shownOnceMarker; // the marker file of a one-time screen, beside the library
        OptionMember option;         // the menu option the key keeps
        OptionReadMoment readAt;
    };

    inline constexpr int numSettingKeys = (int) SettingKey::patternIntroShown + 1;

    const std::array<SettingRow, (size_t) numSettingKeys>& settingsTable();
    const SettingRow& settingRow (SettingKey);

    // The key's text in the file, after the prefix for the keys kept per wrapper.
    juce::String settingName (SettingKey, const juce::String& wrapperPrefix = {});

    // What a read may set beside the row: the wrapper's prefix, a default of the moment
    // (the value the reader holds now, for a key it keeps when the file has none) and an
    // upper bound only the reader knows (the number of built-in sounds).
    struct SettingQuery
    {
        juce::String wrapperPrefix;
        std::optional<double> fallback;
        std::optional<double> highest;
    };

    // What a stored text (nothing: the key is absent) reads as by the row's rule; flags
    // read 1 or 0. Any thread.
    double readStoredSetting (const SettingRow&, const std::optional<juce::String>& stored, const SettingQuery& = {});
}
