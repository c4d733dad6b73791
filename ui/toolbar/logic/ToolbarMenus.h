#pragma once

#include "ui/look/logic/DialogOptionMenus.h"
#include "ToolbarLayout.h"

#include "core/model/AppOptions.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// What the toolbar's menus offer and what their results mean: the main menu (the three
// dots), the METER chip's menu and the VST3 scan item's text. The components that show
// them are in ui/toolbar/ToolbarComponent.h. Any thread.
namespace ostinel
{

// What the Sound menu knows of VST3 instruments. The default record (all zero and false)
// stands for no information.
struct Vst3MenuState
{
    bool scanning = false;             // a scan is running
    juce::int32 filesScanned = 0;      // files finished in the running scan
    juce::int32 filesTotal = 0;        // candidate files of the running scan
    bool hasScanned = false;           // a scan has completed at least once ("hasScannedVst3" is "1")
    juce::int32 instrumentCount = 0;   // known instruments that can be chosen
    bool instrumentEnabled = false;    // playing through a hosted instrument, not the built-in synths
    bool instrumentLoaded = false;     // a hosted instrument is loaded
};

// The scan item's text: "12 of 40 plugins scanned" while scanning, else "Re-scan VST3
// Plugins" after a completed scan and "Scan VST3 Plugins" before one.
juce::String vst3ScanItemLabel (const Vst3MenuState& state);

// Whether the scan item shows something else for next than for shown (the instrument
// fields are not on it).
bool vst3ScanItemChanged (const Vst3MenuState& shown, const Vst3MenuState& next) noexcept;

//==============================================================================
// Result ids of the main menu; 0 is a dismissed menu.
namespace MainMenuIds
{
    constexpr int scaleFirst = 50, scaleStep = 10, scaleLast = 150;   // the scale in percent
    constexpr int themeLight = 201, themeDark = 202;
    constexpr int audioMidiSettings = 300;
    constexpr int importMidi = 400, exportMidi = 401, captureMidi = 402;
    constexpr int watchTour = 500, manual = 501, quit = 502, checkForUpdates = 503;
    constexpr int chordSoundFirst = 600, melodySoundFirst = 650;     // + preset index
    constexpr int scanVst3 = 800, editVst3 = 801, chooseVst3 = 802;
    // The controls a narrow bar folds into the menu.
    constexpr int undo = 900, redo = 901, midiListen = 902, patternMode = 903, keyboardTrigger = 904,
                  triggerNote = 905, hostSync = 906, volume = 907, about = 920;
    constexpr int outputFirst = 910;                                 // + the "outputMode" value 0..2
}

// One entry of a menu, in menu order.
struct MenuEntry
{
    enum class Kind
    {
        item,
        separator,
        subMenu,
        vst3ScanItem     // the custom item that follows a running scan
    };

    Kind kind = Kind::item;
    int id = 0;
    juce::String text;
    bool enabled = true;
    bool ticked = false;
    std::vector<MenuEntry> children;   // of a sub-menu
};

// The eight ticked options of the "Settings" sub-menu, in menu order: the item's id and
// text and the option it shows and toggles (AppState::setOption).
struct SettingsOption
{
    int id;
    const char* text;
    bool AppOptions::* flag;
};

const std::vector<SettingsOption>& settingsMenuOptions();

// The option row of a result id, or null.
const SettingsOption* findSettingsOption (int id);

// The bar's controls that it folded into the menu (ToolbarLayout::folded) and what they
// show, for the menu's entries in their place.
struct FoldedToolbarControls
{
    std::array<bool, toolbarFoldCount> folded {};
    bool pluginForm = false;           // host sync exists only in a host
    bool canUndo = false;
    bool canRedo = false;
    bool midiListening = false;
    bool patternModeOn = false;
    bool keyboardTriggerOn = false;
    bool hostSyncOn = false;
    int outputMode = 2;                // "outputMode": 0 MIDI only, 1 Audio only, 2 Both

    bool isFolded (ToolbarFold fold) const noexcept { return folded[(std::size_t) fold]; }
};

struct MainMenuInputs
{
    bool offersCapture = false;        // the capture hook is installed
    bool progressionHasChords = false;
    float uiScale = 1.0f;
    bool darkTheme = false;
    juce::StringArray soundNames;      // the built-in presets, in preset order
    int chordSoundIndex = 1;
    int melodySoundIndex = 1;
    std::optional<Vst3MenuState> vst3; // none when the editor gives no VST3 state
    std::vector<bool> optionFlags;     // one per settingsMenuOptions() row
    bool standalone = false;           // the standalone program's wrapper exists
    FoldedToolbarControls foldedControls;
};

// The whole main menu, top to bottom; the controls the bar folded come first (About
// Ostinel beside the manual), each as its button does it.
std::vector<MenuEntry> buildMainMenu (const MainMenuInputs& inputs);

// What a main menu result asks for.
struct MainMenuCommand
{
    enum class Kind
    {
        none,
        scale, theme, audioMidiSettings,
        importMidi, exportMidi, captureMidi,
        watchTour, manual, quit, checkForUpdates,
        chordSound, melodySound, option,
        scanVst3, editVst3, chooseVst3,
        undo, redo, midiListen, patternMode, keyboardTrigger, triggerNote, hostSync, volume, outputMode, about
    };

    Kind kind = Kind::none;
    float scale = 1.0f;    // scale
    bool dark = false;     // theme
    int index = 0;         // chordSound, melodySound: the preset; option: the result id; outputMode: the value
};

MainMenuCommand mainMenuCommandFor (int resultId, int soundCount);

//==============================================================================
// The METER chip's menu: "Free" (1), a separator, then the fourteen meters (2 to 15)
// of the dialogs' meter menu, the meters over 8 in a second column.
std::vector<OptionMenuItem> toolbarMeterMenuItems (int numerator, int denominator);

// The meter a METER menu result sets: {0, 0} for "Free"; none for a dismissed menu or
// an id that is not in the menu.
std::optional<OfferedMeter> toolbarMeterForMenuResult (int result);

} // namespace ostinel
