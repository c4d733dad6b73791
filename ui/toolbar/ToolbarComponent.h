#pragma once

#include "ui/look/BpmChip.h"
#include "ui/look/Chips.h"
#include "ui/look/ToolbarButtons.h"
#include "ToolbarStateButtons.h"

#include "ui/toolbar/logic/ToolbarLayout.h"
#include "ui/toolbar/logic/ToolbarMenus.h"

#include "core/model/AppState.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace ostinel
{

// The ids of the host parameters the toolbar drives, as the processor's parameter table
// gives them: the toolbar never writes them itself.
struct ToolbarParameterIds
{
    juce::String tempo, outputMode, hostSync;
};

// The editor's top bar, 52 logical pixels high: the title (the about panel), undo and
// redo, MIDI listen, capture, pattern mode, the KEY, tempo and METER chips, keyboard
// trigger with its TRIGGER field, host sync (plug-in only), play, volume, the OUTPUT chip
// and the main menu.
//
// It edits AppState directly for its own controls, drives the tempo, output mode and host
// sync parameters through parameter attachments, and hands every other action to a hook that
// the editor installs; an empty hook makes its control or menu item do nothing. The
// editor calls applyTheme after construction and on every theme switch, setPlaying from
// the processor's play-state hook and setPatternModeActive when pattern mode changes.
// Whether it is the standalone program or a plug-in it learns from the processor that
// owns the parameter tree.
//
// Message thread only. Popups and menu results reach it through safe pointers; the about
// panel, which lies over the whole window, is deleted with it.
class ToolbarComponent : public juce::Component,
                         public juce::ChangeListener
{
public:
    using IconButton = ToolbarIconButton;
    using KebabButton = ToolbarKebabButton;
    using TitleLabel = ToolbarTitleLabel;
    using RecordButton = ToolbarRecordButton;
    using CaptureButton = ToolbarCaptureButton;
    using PatternButton = ToolbarPatternButton;
    using KbdTriggerButton = ToolbarKbdTriggerButton;
    using SyncButton = ToolbarSyncButton;
    using VolumeButton = ToolbarVolumeButton;
    using Vst3MenuState = ostinel::Vst3MenuState;

    //==============================================================================
    // Hooks, installed by the editor.
    std::function<void()> onImportMidi;
    std::function<void()> onCaptureMidi;
    std::function<void()> onMatchHostTempo;                  // the tempo chip's caption, plug-in only
    std::function<void (float)> onScaleChosen;
    std::function<void (bool)> onThemeChanged;               // dark
    // The built-in sounds' names by index, for the sound menus: the editor hands them in.
    juce::StringArray builtInSoundNames;
    std::function<void (int)> onChordSoundChosen;
    std::function<void (int)> onMelodySoundChosen;
    std::function<Vst3MenuState()> getVst3MenuState;         // empty: no VST3 entries in the menu
    std::function<void()> onScanVst3;
    std::function<void()> onChooseVst3;
    std::function<void()> onEditVst3;
    // The volume popup's, called once per gesture with the value it ended on (AppState has
    // followed every step already): the editor stores them in the settings file.
    std::function<void (int)> onChordVelocityChanged;
    std::function<void (int)> onMelodyVelocityChanged;
    std::function<void()> onShowPatterns;
    std::function<void()> onWatchTour;
    std::function<void()> onCheckForUpdates;
    std::function<void()> onAudioMidiSettings;             // the standalone program's devices

    // Given to the constructor: the play button, and the menu's "Export MIDI" (always with
    // the kind "MIDI file").
    std::function<void()> onPlayClicked;
    std::function<void (const juce::String&)> onExportMidi;

    //==============================================================================
    ToolbarComponent (AppState& state, juce::AudioProcessorValueTreeState& parameters, ToolbarParameterIds parameterIds,
                      std::function<void()> playFunction, std::function<void (const juce::String&)> exportFunction);
    ~ToolbarComponent() override;

    void applyTheme();
    void setPlaying (bool isPlaying);
    void setPatternModeActive (bool active);
    // While the host's tempo is in force (Sync on, a host tempo given) the tempo chip shows
    // it and takes no typing; the tempo parameter is shown again when none is.
    void showHostTempo (std::optional<double> bpm);

    // What the title, the chips, the volume button and the menu button open; the menu's
    // "Trigger Note…", while the TRIGGER field is folded into it, opens the field beside
    // the menu button.
    void showAboutWindow();
    void showTriggerNotePopup();
    void showKeyPopup();
    void showMeterMenu();
    void showVolumePopup();
    void showOutputMenu();
    void showMainMenu();

    // The menus as showMainMenu, showMeterMenu and showOutputMenu show them, and what their
    // results do (0, dismissed, does nothing).
    juce::PopupMenu makeMainMenu();
    juce::PopupMenu makeMeterMenu();
    juce::PopupMenu makeOutputMenu();
    void handleMainMenuResult (int id);
    void handleMeterMenuResult (int id);
    void handleOutputMenuResult (int id);

    // A key picked in the key chooser: set at once, or asked about in the "Set Key or
    // Transpose" dialog.
    void chooseKey (const KeyInfo& key);

    // Kept equal to the editor's by the editor; the menus tick them.
    float uiScale = 1.0f;
    bool darkTheme = false;
    int chordSoundIndex = 1;
    int melodySoundIndex = 1;

    // What the MIDI listen, keyboard trigger and host sync buttons do, also from the menu.
    void toggleMidiListen();
    void toggleKeyboardTrigger();
    void toggleHostSync();

    // The controls a narrow bar folded into the menu at the last layout.
    bool isFolded (ToolbarFold fold) const noexcept { return folded[(size_t) fold]; }

    bool isPlaying() const noexcept { return playing; }
    bool isPluginForm() const noexcept { return pluginForm; }

    // Children by component id: "title", "undo", "redo", "midiListen", "capture", "pattern",
    // "key", "tempo", "meter", "keyboardTrigger", "trigger", "hostSync", "play", "volume",
    // "output", "menu".
    template <typename Type>
    Type* findControl (const juce::String& id) const
    {
        for (auto* child : controls)
            if (child->getComponentID() == id)
                return dynamic_cast<Type*> (child);

        return nullptr;
    }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // The TRIGGER chip, which keeps its text's colour (coral for no valid note) when the
    // chip re-applies its look.
    class TriggerFieldChip : public LabeledFieldChip
    {
    public:
        TriggerFieldChip() : LabeledFieldChip ("TRIGGER") {}
        std::function<void()> onLookApplied;

    private:
        void lookAndFeelChanged() override;
        void parentHierarchyChanged() override;
    };

private:
    // The bar's chip and the popup's: five note characters, coral for no note, the text
    // stored in AppState when the field loses the focus.
    void setUpTriggerField (TriggerFieldChip& chip);
    void updateTriggerTextColour (TriggerFieldChip& chip);

    juce::Component* popupParent();
    void createAttachments();
    void commitTempoField();
    void commitTriggerField (TriggerFieldChip& chip);
    void updateVolumeLook (bool repaintWhenChanged);
    bool progressionHasMelody() const;
    MainMenuInputs mainMenuInputs();

    AppState& appState;
    RevisionSeen modelShown;
    juce::AudioProcessorValueTreeState& parameters;
    const ToolbarParameterIds parameterIds;
    const bool pluginForm;

    TitleLabel title;
    IconButton undoButton, redoButton;
    RecordButton midiListenButton;
    CaptureButton captureButton;
    PatternButton patternButton;
    ChipButton keyChip;
    BpmChip tempoChip;
    ChipButton meterChip;
    KbdTriggerButton keyboardTriggerButton;
    TriggerFieldChip triggerChip;
    SyncButton hostSyncButton;
    juce::TextButton playButton { "Play" };
    VolumeButton volumeButton;
    ChipButton outputChip;
    KebabButton menuButton;
    juce::Array<juce::Component*> controls;

    std::unique_ptr<juce::ParameterAttachment> tempoAttachment, outputModeAttachment, hostSyncAttachment;

    bool playing = false;
    bool hostTempoShown = false;
    float tempoParameterShown = 0.0f;
    std::array<bool, toolbarFoldCount> folded {};
    juce::ComponentDragger windowDragger;
    juce::Array<juce::Component::SafePointer<juce::Component>> windowOverlays;   // the about panels

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolbarComponent)
};

} // namespace ostinel
