/*
 * Builds the toolbar's menus as plain data and turns the chosen result ids back into commands;
 * nothing here shows a menu or carries out a command. buildMainMenu gathers the state in
 * MainMenuInputs into a tree of MenuEntry records, and mainMenuCommandFor reads an id from that
 * tree, so the two must agree on the ids in MainMenuIds and on the number of sounds. The settings
 * table serves both directions: it supplies the rows of the sub-menu and recognises their ids. The
 * METER menu has its own such pair, which shares a shift of one in the ids. Apart from the
 * constant settings table, no state is kept between calls.
 */
#include "ToolbarMenus.h"

#include "ToolbarRules.h"

#include <cmath>

namespace ostinel
{

// A running scan takes precedence over hasScanned, so a re-scan shows its progress too.
juce::String vst3ScanItemLabel (const Vst3MenuState& state)
{
    if (state.scanning)
        return juce::String (state.filesScanned) + " of " + juce::String (state.filesTotal) + " plugins scanned";

    return state.hasScanned ? "Re-scan VST3 Plugins" : "Scan VST3 Plugins";
}

// The counts are compared even when neither state is scanning, so true can come back although the
// label text is the same.
bool vst3ScanItemChanged (const Vst3MenuState& shown, const Vst3MenuState& next) noexcept
{
    return shown.scanning != next.scanning || shown.filesScanned != next.filesScanned
        || shown.filesTotal != next.filesTotal || shown.hasScanned != next.hasScanned;
}

//==============================================================================
const std::vector<SettingsOption>& settingsMenuOptions()
{
    // Built on the first call and constant afterwards. The rows are in display order, not id
    // order, and MainMenuInputs::optionFlags is matched to them by position, so moving a row here
    // moves the flag it reads.
    static const std::vector<SettingsOption> options = {
        { 701, "Enable auto chord tone filtering for melody harmonization", &AppOptions::autoChordToneFilter },
        { 707, "Send melody on MIDI channel 2",                             &AppOptions::sendMelodyOnChannel2 },
        { 700, "Include melody on export",                                  &AppOptions::includeMelodyOnExport },
        { 702, "Split voices into individual MIDI tracks on export",        &AppOptions::splitVoiceTracksOnExport },
        { 703, "Auto-trim starting silence for capture and import MIDI",    &AppOptions::autoTrimImportSilence },
        { 704, "Show inversions as slash chords when possible",             &AppOptions::showSlashInversions },
        { 705, "Show full chord keyboard in Build a chord",                 &AppOptions::showChordKeyboard },
        { 706, "Playback pauses for 1 bar before looping",                  &AppOptions::loopRestEnabled },
    };
    return options;
}

// The pointer refers to the static table, so it stays valid after the call and must not be
// deleted. A linear search is enough for so few rows.
const SettingsOption* findSettingsOption (int id)
{
    for (const auto& option : settingsMenuOptions())
        if (option.id == id)
            return &option;

    return nullptr;
}

namespace
{
    // Leaves kind at its default, Kind::item; callers that need another kind change it afterwards,
    // as soundMenu does for the scan entry.
    MenuEntry item (int id, const juce::String& text, bool enabled = true, bool ticked = false)
    {
        MenuEntry entry;
        entry.id = id;
        entry.text = text;
        entry.enabled = enabled;
        entry.ticked = ticked;
        return entry;
    }

    // Keeps id 0, the same value as a dismissed menu, so it can never stand for a command.
    MenuEntry separator()
    {
        MenuEntry entry;
        entry.kind = MenuEntry::Kind::separator;
        return entry;
    }

    MenuEntry subMenu (const juce::String& text, std::vector<MenuEntry> children)
    {
        MenuEntry entry;
        entry.kind = MenuEntry::Kind::subMenu;
        entry.text = text;
        entry.children = std::move (children);
        return entry;
    }

    // Makes one entry per sound name, with the preset index added to firstId: index 3 of the chord
    // sounds becomes 603, which mainMenuCommandFor turns back into 3. The chord and melody ranges
    // start 50 apart, and the settings ids begin 50 after the melody's, so more than 50 names
    // would make ids overlap.
    std::vector<MenuEntry> soundPresets (const MainMenuInputs& inputs, int firstId, int chosenIndex)
    {
        // While a hosted instrument is enabled no preset is ticked, because the built-in synths
        // are not what is heard. With no VST3 state at all the built-in sounds count as playing.
        const bool builtInPlays = ! (inputs.vst3.has_value() && inputs.vst3->instrumentEnabled);

        std::vector<MenuEntry> presets;
        for (int i = 0; i < inputs.soundNames.size(); ++i)
            presets.push_back (item (firstId + i, inputs.soundNames[i], true, builtInPlays && i == chosenIndex));

        return presets;
    }

    std::vector<MenuEntry> soundMenu (const MainMenuInputs& inputs)
    {
        std::vector<MenuEntry> sound;
        sound.push_back (subMenu ("Ostinel Sounds", {
            subMenu ("Chords", soundPresets (inputs, MainMenuIds::chordSoundFirst, inputs.chordSoundIndex)),
            subMenu ("Melody", soundPresets (inputs, MainMenuIds::melodySoundFirst, inputs.melodySoundIndex)),
        }));

        if (inputs.vst3.has_value())
        {
            const auto& vst3 = *inputs.vst3;
            // The text is only the plain form and is not taken from vst3ScanItemLabel; the kind
            // marks the entry as the one whose text follows the scan.
            MenuEntry scan = item (MainMenuIds::scanVst3, "Scan VST3 Plugins");
            scan.kind = MenuEntry::Kind::vst3ScanItem;

            sound.push_back (separator());
            sound.push_back (scan);
            // The escaped bytes are the UTF-8 form of an ellipsis. They go through fromUTF8
            // because juce::String's plain const char* constructor expects ASCII. Choosing needs
            // at least one known instrument, while editing needs one that is loaded.
            sound.push_back (item (MainMenuIds::chooseVst3, juce::String::fromUTF8 ("Choose VST3 Plugin\xe2\x80\xa6"),
                                   vst3.instrumentCount > 0));
            sound.push_back (item (MainMenuIds::editVst3, "Edit VST3 Plugin", vst3.instrumentLoaded));
        }

        return sound;
    }
}

namespace
{
    // The folded controls in the bar's reading order, then a separator when there is any.
    void addFoldedControls (std::vector<MenuEntry>& menu, const FoldedToolbarControls& controls)
    {
        using F = ToolbarFold;
        // Remembered so that the separator at the end depends on entries really added, not on fold
        // flags: capture and title can be folded without adding anything here.
        const auto before = menu.size();

        if (controls.isFolded (F::undoRedo))
        {
            menu.push_back (item (MainMenuIds::undo, "Undo", controls.canUndo));
            menu.push_back (item (MainMenuIds::redo, "Redo", controls.canRedo));
        }

        if (controls.isFolded (F::midiListen))
            menu.push_back (item (MainMenuIds::midiListen, "MIDI Listen", true, controls.midiListening));

        if (controls.isFolded (F::pattern))
            menu.push_back (item (MainMenuIds::patternMode, juce::String::fromUTF8 ("Pattern Mode\xe2\x80\xa6"), true,
                                  controls.patternModeOn));

        if (controls.isFolded (F::keyboardTrigger))
        {
            menu.push_back (item (MainMenuIds::keyboardTrigger, "Key Trigger Mode", true, controls.keyboardTriggerOn));
            menu.push_back (item (MainMenuIds::triggerNote, juce::String::fromUTF8 ("Trigger Note\xe2\x80\xa6")));
        }

        // The fold flag alone is not enough. layoutToolbar sets folds strictly in order, so a
        // narrow bar without host sync can still have the hostSync flag set on its way to folding
        // capture.
        if (controls.pluginForm && controls.isFolded (F::hostSync))
            menu.push_back (item (MainMenuIds::hostSync, "DAW Playback Sync", true, controls.hostSyncOn));

        if (controls.isFolded (F::volume))
            menu.push_back (item (MainMenuIds::volume, juce::String::fromUTF8 ("Volume\xe2\x80\xa6")));

        if (controls.isFolded (F::output))
        {
            // Ticked here, unlike the chip's menu: no chip shows the mode in force.
            std::vector<MenuEntry> modes;
            // The values 0 to 2 give ids 910 to 912, the range that mainMenuCommandFor accepts. An
            // outputMode outside 0 to 2 ticks none of them.
            for (int value = 0; value <= 2; ++value)
                modes.push_back (item (MainMenuIds::outputFirst + value, outputModeName ((float) value), true,
                                       value == controls.outputMode));
            menu.push_back (subMenu ("Output", std::move (modes)));
        }

        if (menu.size() > before)
            menu.push_back (separator());
    }
}

// The order of the push_back calls is the order on screen. Entries that do not apply are either
// left out or disabled: Quit is absent outside the standalone program, whereas Export MIDI stays
// visible but disabled without chords.
std::vector<MenuEntry> buildMainMenu (const MainMenuInputs& inputs)
{
    std::vector<MenuEntry> menu;
    addFoldedControls (menu, inputs.foldedControls);

    // Offered whether or not the bar has folded its capture button, which is why addFoldedControls
    // has no capture entry; adding one there would list it twice.
    if (inputs.offersCapture)
    {
        menu.push_back (item (MainMenuIds::captureMidi, "Capture MIDI"));
        menu.push_back (separator());
    }

    menu.push_back (item (MainMenuIds::importMidi, "Import MIDI"));
    menu.push_back (item (MainMenuIds::exportMidi, "Export MIDI", inputs.progressionHasChords));
    menu.push_back (separator());

    std::vector<MenuEntry> scales;
    // Rounded to a whole percent so that float error cannot miss a match: 1.1f gives 110 and ticks
    // "110%". A scale between the steps, such as 1.25 (125), ticks nothing.
    const int tickedScale = juce::roundToInt (inputs.uiScale * 100.0f);
    // The percentage itself is the result id, so the ids 50 to 150 are taken by this sub-menu.
    for (int percent = MainMenuIds::scaleFirst; percent <= MainMenuIds::scaleLast; percent += MainMenuIds::scaleStep)
        scales.push_back (item (percent, juce::String (percent) + "%", true, percent == tickedScale));
    menu.push_back (subMenu ("Scale UI", std::move (scales)));

    menu.push_back (subMenu ("Theme", {
        item (MainMenuIds::themeLight, "Light", true, ! inputs.darkTheme),
        item (MainMenuIds::themeDark, "Dark", true, inputs.darkTheme),
    }));

    menu.push_back (subMenu ("Sound", soundMenu (inputs)));
    menu.push_back (separator());

    std::vector<MenuEntry> settings;
    const auto& options = settingsMenuOptions();
    // The bounds check lets optionFlags be shorter than the table, even empty; rows without a flag
    // appear unticked.
    for (size_t i = 0; i < options.size(); ++i)
        settings.push_back (item (options[i].id, options[i].text, true,
                                  i < inputs.optionFlags.size() && inputs.optionFlags[i]));
    menu.push_back (subMenu ("Settings", std::move (settings)));

    if (inputs.standalone)
        menu.push_back (item (MainMenuIds::audioMidiSettings, "Audio / MIDI"));

    menu.push_back (separator());
    menu.push_back (item (MainMenuIds::manual, "Manual"));
    menu.push_back (item (MainMenuIds::watchTour, "Watch Tour"));
    menu.push_back (item (MainMenuIds::checkForUpdates, juce::String::fromUTF8 ("Check for Updates\xe2\x80\xa6")));

    if (inputs.foldedControls.isFolded (ToolbarFold::title))
        menu.push_back (item (MainMenuIds::about, "About Ostinel"));

    if (inputs.standalone)
    {
        menu.push_back (separator());
        menu.push_back (item (MainMenuIds::quit, "Quit"));
    }

    return menu;
}

// Tests the id ranges first, then the single ids. soundCount must be the number of names the menu
// was built with, or valid presets are refused or ids past the last one accepted. A dismissed menu
// (0) or an unknown id comes back as Kind::none.
MainMenuCommand mainMenuCommandFor (int id, int soundCount)
{
    using Kind = MainMenuCommand::Kind;
    MainMenuCommand command;

    // Returns a copy of command, so scale, index or dark must be set before this is called.
    const auto is = [&command] (Kind kind) { command.kind = kind; return command; };

    // The remainder test refuses ids between the steps: 70 gives a scale of 0.7, but 75 leaves a
    // remainder of 5 and ends as Kind::none.
    if (id >= MainMenuIds::scaleFirst && id <= MainMenuIds::scaleLast
        && (id - MainMenuIds::scaleFirst) % MainMenuIds::scaleStep == 0)
    {
        command.scale = (float) id / 100.0f;
        return is (Kind::scale);
    }

    if (id >= MainMenuIds::chordSoundFirst && id < MainMenuIds::chordSoundFirst + soundCount)
    {
        command.index = id - MainMenuIds::chordSoundFirst;
        return is (Kind::chordSound);
    }

    if (id >= MainMenuIds::melodySoundFirst && id < MainMenuIds::melodySoundFirst + soundCount)
    {
        command.index = id - MainMenuIds::melodySoundFirst;
        return is (Kind::melodySound);
    }

    if (id >= MainMenuIds::outputFirst && id <= MainMenuIds::outputFirst + 2)
    {
        command.index = id - MainMenuIds::outputFirst;
        return is (Kind::outputMode);
    }

    if (findSettingsOption (id) != nullptr)
    {
        // This is the result id, not a row number; findSettingsOption turns it into the option.
        command.index = id;
        return is (Kind::option);
    }

    switch (id)
    {
        case MainMenuIds::themeLight:        command.dark = false; return is (Kind::theme);
        case MainMenuIds::themeDark:         command.dark = true;  return is (Kind::theme);
        case MainMenuIds::audioMidiSettings: return is (Kind::audioMidiSettings);
        case MainMenuIds::importMidi:        return is (Kind::importMidi);
        case MainMenuIds::exportMidi:        return is (Kind::exportMidi);
        case MainMenuIds::captureMidi:       return is (Kind::captureMidi);
        case MainMenuIds::watchTour:         return is (Kind::watchTour);
        case MainMenuIds::manual:            return is (Kind::manual);
        case MainMenuIds::quit:              return is (Kind::quit);
        case MainMenuIds::checkForUpdates:   return is (Kind::checkForUpdates);
        case MainMenuIds::scanVst3:          return is (Kind::scanVst3);
        case MainMenuIds::editVst3:          return is (Kind::editVst3);
        case MainMenuIds::chooseVst3:        return is (Kind::chooseVst3);
        case MainMenuIds::undo:              return is (Kind::undo);
        case MainMenuIds::redo:              return is (Kind::redo);
        case MainMenuIds::midiListen:        return is (Kind::midiListen);
        case MainMenuIds::patternMode:       return is (Kind::patternMode);
        case MainMenuIds::keyboardTrigger:   return is (Kind::keyboardTrigger);
        case MainMenuIds::triggerNote:       return is (Kind::triggerNote);
        case MainMenuIds::hostSync:          return is (Kind::hostSync);
        case MainMenuIds::volume:            return is (Kind::volume);
        case MainMenuIds::about:             return is (Kind::about);
        default:                             return command;
    }
}

//==============================================================================
std::vector<OptionMenuItem> toolbarMeterMenuItems (int numerator, int denominator)
{
    // One part below 1 is enough to mean "Free", so 4 over 0 is treated like 0 over 0, and both
    // parts are then passed on as 0.
    const bool free = numerator < 1 || denominator < 1;

    std::vector<OptionMenuItem> items;
    items.push_back ({ 1, "Free", free, false, false });

    for (auto meterItem : meterMenuItems (free ? 0 : numerator, free ? 0 : denominator))
    {
        // Id 1 belongs to "Free", so each meter moves up by one; toolbarMeterForMenuResult takes
        // the one off again. The loop variable is a copy, so changing it is local.
        meterItem.id += 1;
        items.push_back (meterItem);
    }

    // Draws the line between "Free" and the first meter. It relies on meterMenuItems returning at
    // least one item.
    items[1].separatorBefore = true;
    return items;
}

// Result 2 becomes 1, the first id of the dialogs' meter menu. A dismissed menu (0) is passed on
// as -1.
std::optional<OfferedMeter> toolbarMeterForMenuResult (int result)
{
    if (result == 1)
        return OfferedMeter { 0, 0 };

    return meterForMenuResult (result - 1);
}

} // namespace ostinel
