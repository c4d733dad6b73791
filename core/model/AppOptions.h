#pragma once

#include "CardDisplay.h"

namespace ostinel
{

// The options of the menus and views: how the work is shown, exported, imported and
// played back. No part of the work, its state or its undo steps; the settings file keeps
// them (settings/SettingsSchema: each key's row names its member).
struct AppOptions
{
    bool includeMelodyOnExport = false;
    bool sendMelodyOnChannel2 = false;
    bool showSlashInversions = false;
    bool showChordKeyboard = false;
    bool guitarShowTones = false;
    CardDisplay cardDisplay = CardDisplay::symbols;
    int chordKeyboardOffset = 0;
    bool autoChordToneFilter = true;
    bool autoTrimImportSilence = true;
    bool loopRestEnabled = true;
    bool splitVoiceTracksOnExport = false;
};

// The option a settings key keeps: a flag or a number (none for the other keys).
struct OptionMember
{
    bool AppOptions::* flag = nullptr;
    int AppOptions::* number = nullptr;
};

} // namespace ostinel
