// The toolbar's main menu (the three dots) and its VST3 scan item.

#include "ToolbarComponent.h"

#include "ui/look/Theme.h"

#include "update/logic/MakerSite.h"
#include "ui/toolbar/logic/ToolbarRules.h"
#include "ui/look/PopupMenuEntries.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace ostinel
{

namespace
{
    // The Sound menu's first entry: starts a scan, or shows the running one's progress.
    // It asks for the state every 100 ms while the menu is open, so the count goes up
    // live, and it ignores clicks while a scan runs, so none is started twice.
    class Vst3ScanMenuItem : public juce::PopupMenu::CustomComponent,
                             private juce::Timer
    {
    public:
        // Passing false turns off JUCE's automatic triggering, so a click neither picks the item
        // nor closes the menu by itself; mouseUp decides that.
        explicit Vst3ScanMenuItem (std::function<Vst3MenuState()> stateFunction)
            : juce::PopupMenu::CustomComponent (false), getState (std::move (stateFunction))
        {
            // The state is read before the menu first measures the item, because getIdealSize
            // needs the scan's total.
            fetch();
            startTimer (100);
        }

        void paint (juce::Graphics& g) override
        {
            auto& lookAndFeel = getLookAndFeel();
            const int border = lookAndFeel.getPopupMenuBorderSize();
            // The area reaches past the item by one border on each side: with a width of 200 and a
            // border of 2 it runs from -2 to 202. The jmax calls keep the size from going negative
            // before the item has been laid out.
            const juce::Rectangle<int> area (-border, 0, juce::jmax (getWidth() + 2 * border, 0), juce::jmax (getHeight(), 0));
            // While a scan runs the item is drawn as inactive, matching the clicks that mouseUp
            // drops then.
            lookAndFeel.drawPopupMenuItem (g, area, false, ! shown.scanning, isItemHighlighted(), false, false,
                                           vst3ScanItemLabel (shown), {}, nullptr, nullptr);
        }

        void getIdealSize (int& idealWidth, int& idealHeight) override
        {
            // Measured for the widest label of this scan, so the item keeps its size while
            // its label counts up.
            const auto font = theme::sansFont (*this, 14.0f);
            const juce::String rescan ("Re-scan VST3 Plugins");
            // The total stands in for the running count because it has at least as many digits:
            // for 120 files the text measured is "120 of 120 plugins scanned", even while the
            // label still shows a single digit.
            const auto finished = juce::String (shown.filesTotal) + " of " + juce::String (shown.filesTotal) + " plugins scanned";
            const auto& widest = theme::textAdvanceWidth (font, finished) > theme::textAdvanceWidth (font, rescan) ? finished : rescan;

            auto& lookAndFeel = getLookAndFeel();
            // 28 is the standard item height handed to the look-and-feel, which writes both
            // results; the border is then added twice to the width, for the strip paint covers on
            // each side.
            lookAndFeel.getIdealPopupMenuItemSize (widest, false, 28, idealWidth, idealHeight);
            idealWidth += 2 * lookAndFeel.getPopupMenuBorderSize();
        }

        void mouseUp (const juce::MouseEvent&) override
        {
            // The test uses the last state fetched, which is also the one on screen.
            // triggerMenuItem closes the menu and returns this item's id as its result, so the
            // scan itself starts in handleMainMenuResult.
            if (! shown.scanning)
                triggerMenuItem();
        }

    private:
        void timerCallback() override
        {
            const auto next = getState();
            // Ticks that change nothing visible end here, which spares ten repaints a second while
            // the menu just stays open.
            if (! vst3ScanItemChanged (shown, next))
                return;

            shown = next;
            repaint();
        }

        void fetch()
        {
            if (getState != nullptr)
                shown = getState();
        }

        // The item's own copy of the function, so polling doesn't depend on the std::function
        // object it was made from.
        std::function<Vst3MenuState()> getState;
        Vst3MenuState shown;
    };

    void addEntries (juce::PopupMenu& menu, const std::vector<MenuEntry>& entries,
                     const std::function<Vst3MenuState()>& vst3State)
    {
        // Entries and their children go through the shared builder; this callback only supplies
        // the one kind that needs a live component. The entry's text is passed along as the item's
        // plain title beside the custom component.
        addPopupMenuEntries (menu, entries, &MenuEntry::children, [&vst3State] (juce::PopupMenu& into, const MenuEntry& entry)
        {
            if (entry.kind == MenuEntry::Kind::vst3ScanItem)
                into.addCustomItem (entry.id, std::make_unique<Vst3ScanMenuItem> (vst3State), nullptr, entry.text);
        });
    }
}

//==============================================================================
MainMenuInputs ToolbarComponent::mainMenuInputs()
{
    // A snapshot of the toolbar and the model at the moment of opening. Apart from the scan item,
    // which polls for itself, the menu is built from these values and won't follow later changes.
    MainMenuInputs inputs;
    inputs.offersCapture = onCaptureMidi != nullptr;
    inputs.progressionHasChords = ! appState.chords.empty();
    inputs.uiScale = uiScale;
    inputs.darkTheme = darkTheme;
    inputs.soundNames = builtInSoundNames;
    inputs.chordSoundIndex = chordSoundIndex;
    inputs.melodySoundIndex = melodySoundIndex;

    // Never cached: every opening asks afresh.
    if (getVst3MenuState != nullptr)
        inputs.vst3 = getVst3MenuState();

    // Flags are pushed in the order of settingsMenuOptions, so a flag's position is what ties it
    // to its option. Each option holds a pointer to a member, which is applied to the current
    // options here.
    for (const auto& option : settingsMenuOptions())
        inputs.optionFlags.push_back (appState.getOptions().*(option.flag));

    // The holder exists only when the program runs as a standalone application, so inside a plugin
    // host this is false.
    inputs.standalone = juce::StandalonePluginHolder::getInstance() != nullptr;

    auto& controls = inputs.foldedControls;
    controls.folded = folded;
    controls.pluginForm = pluginForm;
    controls.canUndo = appState.canUndo();
    controls.canRedo = appState.canRedo();
    controls.midiListening = appState.midiListenEnabled;
    controls.patternModeOn = patternButton.on;
    controls.keyboardTriggerOn = appState.keyboardTriggerEnabled;
    controls.hostSyncOn = hostSyncButton.on;
    // getValue is normalised to 0..1 and must be converted to the parameter's own range first: in
    // a range of 0 to 2, 0.5 becomes 1. If no parameter has this id, outputMode keeps its default.
    if (auto* outputMode = parameters.getParameter (parameterIds.outputMode))
        controls.outputMode = outputModeIndex (outputMode->convertFrom0to1 (outputMode->getValue()));
    return inputs;
}

juce::PopupMenu ToolbarComponent::makeMainMenu()
{
    juce::PopupMenu menu;
    // The state function is passed besides the inputs: they hold one reading, while the scan item
    // needs to ask again and again.
    addEntries (menu, buildMainMenu (mainMenuInputs()), getVst3MenuState);
    menu.setLookAndFeel (&getLookAndFeel());
    return menu;
}

void ToolbarComponent::showMainMenu()
{
    auto menu = makeMainMenu();
    // showMenuAsync returns at once and the choice comes later, when the toolbar may already be
    // deleted. The SafePointer turns null in that case and the result is dropped.
    juce::Component::SafePointer<ToolbarComponent> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (&menuButton)
                            .withTargetScreenArea (menuButton.getScreenBounds())
                            .withParentComponent (popupParent()),
                        [safeThis] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->handleMainMenuResult (result);
                        });
}

void ToolbarComponent::handleMainMenuResult (int id)
{
    using Kind = MainMenuCommand::Kind;

    // Calling an empty std::function throws, so hooks nobody has set are skipped and their menu
    // entries do nothing.
    const auto call = [] (const std::function<void()>& hook) { if (hook != nullptr) hook(); };
    // The size comes from the same list of names that mainMenuInputs put into the menu, so the id
    // is decoded against the sounds the menu offered.
    const auto command = mainMenuCommandFor (id, builtInSoundNames.size());

    switch (command.kind)
    {
        case Kind::none:
            break;

        case Kind::scale:
            // Stored before the hook runs, so the next menu opened is built with the new scale;
            // theme and sound choices below follow the same order.
            uiScale = command.scale;
            if (onScaleChosen != nullptr)
                onScaleChosen (uiScale);
            break;

        case Kind::theme:
            // The editor switches its look-and-feel: the theme belongs to the editor.
            darkTheme = command.dark;
            if (onThemeChanged != nullptr)
                onThemeChanged (darkTheme);
            break;

        case Kind::audioMidiSettings: call (onAudioMidiSettings); break;

        case Kind::importMidi:      call (onImportMidi); break;
        case Kind::captureMidi:     call (onCaptureMidi); break;
        case Kind::watchTour:       call (onWatchTour); break;
        case Kind::checkForUpdates: call (onCheckForUpdates); break;
        case Kind::scanVst3:        call (onScanVst3); break;
        case Kind::editVst3:        call (onEditVst3); break;
        case Kind::chooseVst3:      call (onChooseVst3); break;
        case Kind::patternMode:     call (onShowPatterns); break;
        case Kind::undo:            appState.undo(); break;
        case Kind::redo:            appState.redo(); break;
        case Kind::midiListen:      toggleMidiListen(); break;
        case Kind::keyboardTrigger: toggleKeyboardTrigger(); break;
        case Kind::triggerNote:     showTriggerNotePopup(); break;
        case Kind::hostSync:        toggleHostSync(); break;
        case Kind::volume:          showVolumePopup(); break;
        // The output menu's ids start at 1 and command.index at 0: index 2 becomes id 3, which
        // handleOutputMenuResult turns back into the value 2.
        case Kind::outputMode:      handleOutputMenuResult (command.index + 1); break;
        case Kind::about:           showAboutWindow(); break;

        case Kind::exportMidi:
            if (onExportMidi != nullptr)
                onExportMidi ("MIDI file");
            break;

        case Kind::manual:
            juce::URL (juce::String (makerSite::address) + makerSite::manualPath).launchInDefaultBrowser();
            break;

        case Kind::quit:
            // The program's own quit: the state saved, the library's changes kept first.
            if (juce::StandalonePluginHolder::getInstance() != nullptr)
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            break;

        case Kind::chordSound:
            chordSoundIndex = command.index;
            if (onChordSoundChosen != nullptr)
                onChordSoundChosen (command.index);
            break;

        case Kind::melodySound:
            melodySoundIndex = command.index;
            if (onMelodySoundChosen != nullptr)
                onMelodySoundChosen (command.index);
            break;

        case Kind::option:
            // The settings menu's options are the model's; the editor keeps them in the file.
            if (const auto* option = findSettingsOption (command.index))
                appState.setOption (option->flag, ! (appState.getOptions().*(option->flag)));
            break;
    }
}

} // namespace ostinel
