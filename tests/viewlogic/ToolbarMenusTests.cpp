/*
 * Checks the rules behind the toolbar's menus: which entries are built for a given state, how they
 * are ticked and enabled, and which command a chosen id leads to. Most tests fill a
 * MainMenuInputs, build the tree with buildMainMenu and search it by text or id; each build
 * returns a new tree, so changed inputs show only after building again. The ids tie the two halves
 * together, because mainMenuCommandFor has to understand what the builder hands out. The meter
 * menu and the label of the VST3 scan item are tested apart from that tree.
 */
#include "ui/toolbar/logic/ToolbarMenus.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using namespace ostinel;

// Searches depth first and returns the first exact match, so a text used in two submenus yields
// the earlier one. The pointer refers into the given vector and is valid only while that vector
// lives unchanged.
const MenuEntry* findEntry (const std::vector<MenuEntry>& entries, const juce::String& text)
{
    for (const auto& entry : entries)
    {
        if (entry.text == text)
            return &entry;
        if (const auto* inner = findEntry (entry.children, text))
            return inner;
    }
    return nullptr;
}

const MenuEntry* findId (const std::vector<MenuEntry>& entries, int id)
{
    for (const auto& entry : entries)
    {
        // Submenus and separators are passed over even if their id field happens to match, since
        // they are not commands. The submenu's children are still searched below.
        if (entry.kind != MenuEntry::Kind::subMenu && entry.kind != MenuEntry::Kind::separator && entry.id == id)
            return &entry;
        if (const auto* inner = findId (entry.children, id))
            return inner;
    }
    return nullptr;
}

juce::StringArray topLevelTexts (const std::vector<MenuEntry>& menu)
{
    juce::StringArray texts;
    // Separators become a dash so that the joined string shows the grouping as well as the order.
    for (const auto& entry : menu)
        texts.add (entry.kind == MenuEntry::Kind::separator ? "-" : entry.text);
    return texts;
}

MainMenuInputs pluginInputs()
{
    MainMenuInputs inputs;
    inputs.soundNames = { "E-Piano", "Warm Pad", "Organ", "Pluck" };
    // One flag per settings option, all off. Sizing it from settingsMenuOptions keeps the two
    // lists the same length when an option is added.
    inputs.optionFlags.assign (settingsMenuOptions().size(), false);
    return inputs;
}

TEST (ToolbarMainMenu, TheStandaloneAddsAudioMidiAndQuitAndACaptureHookAddsCaptureOnTop)
{
    auto inputs = pluginInputs();
    EXPECT_EQ (topLevelTexts (buildMainMenu (inputs)).joinIntoString ("|"),
               juce::String::fromUTF8 ("Import MIDI|Export MIDI|-|Scale UI|Theme|Sound|-|Settings|-|Manual|Watch Tour|Check for Updates\xe2\x80\xa6"));

    // Both switches are set together, and the expected text shows where each one acts: capture
    // opens the menu in a group of its own, Audio / MIDI joins Settings, and Quit closes the menu.
    inputs.standalone = true;
    inputs.offersCapture = true;
    EXPECT_EQ (topLevelTexts (buildMainMenu (inputs)).joinIntoString ("|"),
               juce::String::fromUTF8 ("Capture MIDI|-|Import MIDI|Export MIDI|-|Scale UI|Theme|Sound|-|Settings|Audio / MIDI|-"
                                       "|Manual|Watch Tour|Check for Updates\xe2\x80\xa6|-|Quit"));
}

TEST (ToolbarMainMenu, ExportNeedsChordsAndTheScaleAndThemeTicksFollowTheEditor)
{
    auto inputs = pluginInputs();
    EXPECT_FALSE (findId (buildMainMenu (inputs), MainMenuIds::exportMidi)->enabled);   // read before the menu goes
    inputs.progressionHasChords = true;
    EXPECT_TRUE (findId (buildMainMenu (inputs), MainMenuIds::exportMidi)->enabled);

    struct Case { float scale; int tickedId; };
    // An item's id is its percentage, so 1.3 ticks 130. The 1.25 case expects id 0, which no item
    // has: a scale between two steps ticks nothing and is not rounded to a neighbour.
    for (const auto& c : { Case { 1.0f, 100 }, Case { 1.3f, 130 }, Case { 1.25f, 0 }, Case { 0.5f, 50 }, Case { 1.5f, 150 } })
    {
        inputs.uiScale = c.scale;
        const auto menu = buildMainMenu (inputs);
        const auto* scaleMenu = findEntry (menu, "Scale UI");
        ASSERT_NE (scaleMenu, nullptr);
        ASSERT_EQ (scaleMenu->children.size(), 11u);
        // The steps run from 50 in tens, so index 8 is 50 + 8 * 10 = 130.
        EXPECT_EQ (scaleMenu->children[8].text, "130%");
        for (const auto& item : scaleMenu->children)
            EXPECT_EQ (item.ticked, item.id == c.tickedId) << "scale " << c.scale << ", item " << item.id;
    }

    for (const bool dark : { false, true })
    {
        inputs.darkTheme = dark;
        const auto menu = buildMainMenu (inputs);
        EXPECT_EQ (findId (menu, MainMenuIds::themeLight)->ticked, ! dark);
        EXPECT_EQ (findId (menu, MainMenuIds::themeDark)->ticked, dark);
    }
}

TEST (ToolbarMainMenu, TheSoundMenuTicksTheBuiltInPresetsOnlyWhileNoHostedInstrumentPlays)
{
    // The two indices differ on purpose, so a menu that used the chord index for both parts would
    // fail.
    auto inputs = pluginInputs();
    inputs.chordSoundIndex = 2;
    inputs.melodySoundIndex = 0;

    auto menu = buildMainMenu (inputs);
    const auto* chords = findEntry (menu, "Chords");
    const auto* melody = findEntry (menu, "Melody");
    ASSERT_NE (chords, nullptr);
    ASSERT_NE (melody, nullptr);
    ASSERT_EQ (chords->children.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        // Each part has its own range of ids, starting at 600 for chords and 650 for melody, with
        // the offset being the preset's place in soundNames. Melody preset 3 is thus 653.
        EXPECT_EQ (chords->children[(size_t) i].id, 600 + i);
        EXPECT_EQ (melody->children[(size_t) i].id, 650 + i);
        EXPECT_EQ (chords->children[(size_t) i].ticked, i == 2);
        EXPECT_EQ (melody->children[(size_t) i].ticked, i == 0);
    }
    EXPECT_EQ (chords->children[3].text, "Pluck");
    EXPECT_EQ (findId (menu, MainMenuIds::scanVst3), nullptr) << "no VST3 entries without the editor's state";

    Vst3MenuState hosted;
    // Enabling is enough to clear the ticks. No instrument is marked as loaded here, so the ticks
    // depend on this flag and not on instrumentLoaded.
    hosted.instrumentEnabled = true;
    inputs.vst3 = hosted;
    // Assigning a new tree ends the life of the old entries, so the chords and melody pointers
    // above must not be used from here on. The loops below look both submenus up again.
    menu = buildMainMenu (inputs);
    for (const auto& preset : findEntry (menu, "Chords")->children)
        EXPECT_FALSE (preset.ticked) << preset.text;
    for (const auto& preset : findEntry (menu, "Melody")->children)
        EXPECT_FALSE (preset.ticked) << preset.text;
}

TEST (ToolbarMainMenu, TheVst3EntriesFollowTheScanAndTheLoadedInstrument)
{
    auto inputs = pluginInputs();

    // Choosing depends on the scan having found at least one instrument, editing on one being
    // loaded. The middle case, 3 found and none loaded, tells the two conditions apart.
    struct Case { int instruments; bool loaded; bool chooseEnabled, editEnabled; };
    for (const auto& c : { Case { 0, false, false, false }, Case { 3, false, true, false }, Case { 3, true, true, true } })
    {
        Vst3MenuState state;
        state.instrumentCount = c.instruments;
        state.instrumentLoaded = c.loaded;
        inputs.vst3 = state;

        // The tree needs a name here, because the reference taken next points into it. Calling
        // buildMainMenu inside the lookup would leave that reference dangling.
        const auto menu = buildMainMenu (inputs);
        const auto& sound = findEntry (menu, "Sound")->children;
        ASSERT_EQ (sound.size(), 5u);
        EXPECT_EQ (sound[0].text, "Ostinel Sounds");
        EXPECT_EQ (sound[1].kind, MenuEntry::Kind::separator);
        EXPECT_EQ (sound[2].kind, MenuEntry::Kind::vst3ScanItem);
        EXPECT_EQ (sound[2].id, 800);
        // The entries run 800, 802, 801, so the place in the menu cannot be worked out from the
        // id.
        EXPECT_EQ (sound[3].id, 802);
        EXPECT_EQ (sound[3].enabled, c.chooseEnabled);
        EXPECT_EQ (sound[4].id, 801);
        EXPECT_EQ (sound[4].enabled, c.editEnabled);
    }
}

TEST (ToolbarMainMenu, SettingsListsTheEightOptionsInMenuOrderEachTickedByItsFlag)
{
    auto inputs = pluginInputs();
    // The flags follow the order of the menu, not of the ids. Positions 0, 2, 5 and 7 are on,
    // which must tick 701, 700, 704 and 706.
    inputs.optionFlags = { true, false, true, false, false, true, false, true };

    const auto menu = buildMainMenu (inputs);
    const auto* settings = findEntry (menu, "Settings");
    ASSERT_NE (settings, nullptr);
    const int ids[] = { 701, 707, 700, 702, 703, 704, 705, 706 };
    ASSERT_EQ (settings->children.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (settings->children[i].id, ids[i]);
        EXPECT_EQ (settings->children[i].ticked, inputs.optionFlags[i]) << settings->children[i].text;
    }
    EXPECT_EQ (settings->children[7].text, "Playback pauses for 1 bar before looping");
    // The option holds a pointer to a member of AppOptions, so this checks that the id leads to
    // the right setting and not just to some option. An id past the last one gives null.
    EXPECT_EQ (findSettingsOption (706)->flag, &AppOptions::loopRestEnabled);
    EXPECT_EQ (findSettingsOption (707)->flag, &AppOptions::sendMelodyOnChannel2);
    EXPECT_EQ (findSettingsOption (708), nullptr);
}

TEST (ToolbarMainMenu, EveryItemHasItsOwnIdAndEveryIdMeansItsCommand)
{
    // Every switch that adds entries is turned on, so the collected ids cover the fullest menu and
    // a clash between rarely shown entries cannot hide.
    auto inputs = pluginInputs();
    inputs.standalone = true;
    inputs.offersCapture = true;
    inputs.vst3 = Vst3MenuState {};
    inputs.foldedControls.folded.fill (true);
    inputs.foldedControls.pluginForm = true;

    std::set<int> seen;
    // A named std::function is needed because the lambda calls itself for submenus. It captures by
    // reference, so all levels add to the same set.
    std::function<void (const std::vector<MenuEntry>&)> collect = [&] (const std::vector<MenuEntry>& entries)
    {
        for (const auto& entry : entries)
        {
            if (entry.kind == MenuEntry::Kind::subMenu)
                collect (entry.children);
            else if (entry.kind != MenuEntry::Kind::separator)
            {
                // The insert reports false for an id that is already in the set, which is how a
                // duplicate is caught. Separators are skipped beforehand, as they carry no
                // command.
                EXPECT_TRUE (seen.insert (entry.id).second) << "id " << entry.id << " twice";
                // The 4 is the number of built-in presets and matches the names from pluginInputs.
                // It bounds the ids that are accepted: 603 and 653 are valid, 604 and 654 are not.
                EXPECT_NE (mainMenuCommandFor (entry.id, 4).kind, MainMenuCommand::Kind::none) << entry.text;
            }
        }
    };
    // The expected total is 52. Of that, the presets give 8, four for chords and four for melody,
    // and the folded controls give 11, because the trigger fold adds two items and the output fold
    // three.
    collect (buildMainMenu (inputs));
    // the folded controls (undo, redo, listen, pattern, trigger mode and note, sync, volume, three outputs);
    // capture, import, export; scales; themes; presets; scan, choose, edit; options; audio; manual, tour,
    // updates, about; quit
    EXPECT_EQ (seen.size(), 11u + 3u + 11u + 2u + 8u + 3u + 8u + 1u + 4u + 1u);

    using Kind = MainMenuCommand::Kind;
    // The cases sit on the edges of the id ranges: 55 falls between two scale steps, 160 lies past
    // the last one, and 909 and 913 enclose the output modes 910 to 912. Such ids must give none
    // instead of the nearest command.
    struct Case { int id; Kind kind; };
    for (const auto& c : { Case { 0, Kind::none }, Case { 55, Kind::none }, Case { 160, Kind::none }, Case { 604, Kind::none },
                           Case { 654, Kind::none }, Case { 708, Kind::none }, Case { 999, Kind::none },
                           Case { 603, Kind::chordSound }, Case { 650, Kind::melodySound }, Case { 300, Kind::audioMidiSettings },
                           Case { 502, Kind::quit }, Case { 801, Kind::editVst3 }, Case { 802, Kind::chooseVst3 },
                           Case { 909, Kind::none }, Case { 913, Kind::none }, Case { 912, Kind::outputMode },
                           Case { 920, Kind::about }, Case { 905, Kind::triggerNote } })
        EXPECT_EQ (mainMenuCommandFor (c.id, 4).kind, c.kind) << c.id;

    EXPECT_FLOAT_EQ (mainMenuCommandFor (130, 4).scale, 1.3f);
    EXPECT_TRUE (mainMenuCommandFor (202, 4).dark);
    EXPECT_FALSE (mainMenuCommandFor (201, 4).dark);
    // The index counts from the start of its own range: 653 - 650 = 3 for the melody preset and
    // 911 - 910 = 1 for the output mode.
    EXPECT_EQ (mainMenuCommandFor (653, 4).index, 3);
    EXPECT_EQ (mainMenuCommandFor (911, 4).index, 1);
}

TEST (ToolbarMainMenu, WhatANarrowBarFoldedComesFirstInItsReadingOrderEachShowingItsState)
{
    auto inputs = pluginInputs();
    inputs.offersCapture = true;
    // A reference, so each later change to controls is seen by the next buildMainMenu call on
    // inputs.
    auto& controls = inputs.foldedControls;

    EXPECT_EQ (buildMainMenu (inputs).front().text, "Capture MIDI") << "a bar that folds nothing adds nothing";

    // What the plug-in's bar folds at the window's minimum width.
    for (const auto fold : { ToolbarFold::keyboardTrigger, ToolbarFold::hostSync, ToolbarFold::capture, ToolbarFold::output,
                             ToolbarFold::midiListen, ToolbarFold::pattern, ToolbarFold::volume, ToolbarFold::title })
        controls.folded[(size_t) fold] = true;
    controls.pluginForm = true;
    controls.midiListening = true;
    controls.hostSyncOn = true;
    controls.outputMode = 1;

    // Eight folds do not give eight entries at the top. The keyboard trigger adds both its mode
    // and its note, the title returns as About at the bottom, and capture adds no second entry
    // because offersCapture already puts it there.
    const auto menu = buildMainMenu (inputs);
    EXPECT_EQ (topLevelTexts (menu).joinIntoString ("|"),
               juce::String::fromUTF8 ("MIDI Listen|Pattern Mode\xe2\x80\xa6|Key Trigger Mode|Trigger Note\xe2\x80\xa6|DAW Playback Sync"
                                       "|Volume\xe2\x80\xa6|Output|-|Capture MIDI|-|Import MIDI|Export MIDI|-|Scale UI|Theme|Sound|-"
                                       "|Settings|-|Manual|Watch Tour|Check for Updates\xe2\x80\xa6|About Ostinel"));
    EXPECT_TRUE (findId (menu, MainMenuIds::midiListen)->ticked);
    EXPECT_FALSE (findId (menu, MainMenuIds::patternMode)->ticked);
    EXPECT_TRUE (findId (menu, MainMenuIds::hostSync)->ticked);
    const auto* output = findEntry (menu, "Output");
    ASSERT_EQ (output->children.size(), 3u);
    EXPECT_FALSE (output->children[0].ticked);
    EXPECT_TRUE (output->children[1].ticked) << "Audio only: no chip shows it now";
    EXPECT_EQ (output->children[1].text, "Audio only");

    // Undo and redo go last, enabled as their stacks allow; the standalone has no host sync.
    controls.folded[(size_t) ToolbarFold::undoRedo] = true;
    controls.pluginForm = false;
    controls.canUndo = true;
    // The host sync fold is still set here, so its entry is missing only because pluginForm is now
    // false. Redo must appear disabled, since canUndo is the only one of the two that was switched
    // on.
    const auto narrower = buildMainMenu (inputs);
    EXPECT_EQ (narrower[0].text, "Undo");
    EXPECT_TRUE (narrower[0].enabled);
    EXPECT_EQ (narrower[1].text, "Redo");
    EXPECT_FALSE (narrower[1].enabled);
    EXPECT_EQ (findId (narrower, MainMenuIds::hostSync), nullptr);
}

TEST (ToolbarMeterMenu, FreeComesFirstAndTheMetersFollowFromId2)
{
    // A meter of 0/0 stands for Free. The ids are one more than the index: Free is 1, 2/2 at index
    // 1 is 2, and 12/8 at index 14 is 15.
    const auto items = toolbarMeterMenuItems (0, 0);
    ASSERT_EQ (items.size(), 15u);
    EXPECT_EQ (items[0].text, "Free");
    EXPECT_TRUE (items[0].ticked);
    EXPECT_TRUE (items[1].separatorBefore) << "Free, separator, 2/2";
    EXPECT_EQ (items[1].text, "2/2");
    EXPECT_EQ (items[1].id, 2);
    EXPECT_TRUE (items[2].separatorBefore) << "2/2, separator, 2/4";
    EXPECT_EQ (items[7].text, "7/4");
    // The break after index 7 ends the first column with 7/4, and the remaining seven meters form
    // the second.
    EXPECT_TRUE (items[7].columnBreakAfter);
    EXPECT_EQ (items[14].text, "12/8");
    EXPECT_EQ (items[14].id, 15);
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_FALSE (items[i].ticked);

    for (const auto& item : toolbarMeterMenuItems (6, 8))
        EXPECT_EQ (item.ticked, item.text == "6/8") << item.text;
    for (const auto& item : toolbarMeterMenuItems (4, 0))
        EXPECT_EQ (item.ticked, item.text == "Free") << "half a meter is free: " << item.text;

    // The way back from a chosen id to a meter, which has to agree with the item list above. Free
    // returns a real value of 0/0, so it can be told from no choice at all.
    struct Case { int result; int num, den; };
    for (const auto& c : { Case { 1, 0, 0 }, Case { 2, 2, 2 }, Case { 5, 4, 4 }, Case { 12, 6, 8 }, Case { 15, 12, 8 } })
    {
        const auto meter = toolbarMeterForMenuResult (c.result);
        ASSERT_TRUE (meter.has_value()) << c.result;
        EXPECT_EQ (meter->numerator, c.num);
        EXPECT_EQ (meter->denominator, c.den);
    }
    // A JUCE popup menu returns 0 when it is dismissed, so 0 must not be taken for a meter. 16 is
    // one past the last id.
    for (const int nothing : { 0, 16, -1 })
        EXPECT_FALSE (toolbarMeterForMenuResult (nothing).has_value()) << nothing;
}

TEST (Vst3ScanMenuItemRules, TheLabelCountsARunningScanAndOnlyScanFieldsChangeIt)
{
    struct Case { bool scanning; int scanned, total; bool hasScanned; const char* label; };
    // A running scan outranks hasScanned: the third case has both set and still shows the count. A
    // scan that does not know its total yet shows 0 of 0.
    for (const auto& c : { Case { false, 0, 0, false, "Scan VST3 Plugins" }, Case { false, 0, 0, true, "Re-scan VST3 Plugins" },
                           Case { true, 12, 40, true, "12 of 40 plugins scanned" }, Case { true, 0, 0, false, "0 of 0 plugins scanned" } })
    {
        Vst3MenuState state;
        state.scanning = c.scanning;
        state.filesScanned = c.scanned;
        state.filesTotal = c.total;
        state.hasScanned = c.hasScanned;
        EXPECT_EQ (vst3ScanItemLabel (state), c.label);
    }

    Vst3MenuState shown;
    auto next = shown;
    next.instrumentCount = 5;
    next.instrumentLoaded = true;
    EXPECT_FALSE (vst3ScanItemChanged (shown, next)) << "instrument fields alone";
    // The scanning flag is off, so the label would read the same for both states. The change is
    // still reported, which means the scan fields are compared and not the label text.
    next.filesScanned = 1;
    EXPECT_TRUE (vst3ScanItemChanged (shown, next));
}

} // namespace
