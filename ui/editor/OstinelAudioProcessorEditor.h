#pragma once

#include "HoverTooltips.h"
#include "SplitterBar.h"
#include "ui/toolbar/ToolbarComponent.h"
#include "UpdateCheck.h"
#include "logic/CapturedMidiFile.h"
#include "logic/EditorLayout.h"
#include "logic/MidiImport.h"
#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/OstinelLookAndFeel.h"
#include "ui/look/ToastOverlay.h"

#include "core/model/Patterns.h"
#include "ui/editor/MidiImportFlowController.h"
#include "ui/editor/PatternFlowController.h"
#include "ui/editor/FlowHosts.h"
#include "ui/editor/TourController.h"
#include "core/midi/PatternExtraction.h"
#include "processor/ProcessorForEditor.h"
#include "ui/dialogs/logic/PatternSlots.h"
#include "ui/hostedwindow/HostedPluginWindow.h"
#include "ui/library/SidebarComponent.h"
#include "ui/picker/ChordPickerComponent.h"
#include "ui/suggestions/SuggestionsComponent.h"
#include "ui/progression/ProgressionComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace ostinel
{

class CaptureOverlay;

// The window: the content of the standalone program's main window and the plug-in's view
// in a host. It owns every view (toolbar, saved-library sidebar, progression view,
// suggestions panel, chord picker), the toast, the two splitter bars of the right-hand
// column, the tooltip window, its look-and-feel (and with it its theme) and the state of
// the file choosers and the capture screen; its flows (MIDI import and capture, pattern
// recording, the tour) run in the controllers it owns: MidiImportFlowController,
// PatternFlowController and TourController. The views
// reach the processor and each other only through the hooks it installs.
//
// It lives only while the window is open; the processor and its AppState outlive it, and
// the processor keeps the layout for the next editor (storeLayoutInProcessor). Several
// editors of several processors may be open in one host process: each has its own
// look-and-feel and theme, closes only its own dialogs and never touches JUCE's
// process-wide default look-and-feel.
//
// The panels are laid out in logical pixels (1280 x 860 at scale 1) inside a content
// component drawn at `editorScale`; the arithmetic is EditorLayout's. It is the window's
// juce::DragAndDropContainer (a suggestion dragged onto the strip) and its MIDI file drop
// target. Message thread only.
class OstinelAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::DragAndDropContainer,
                                    public juce::FileDragAndDropTarget,
                                    private juce::ChangeListener
{
public:
    using SplitterBar = EditorSplitterBar;

    explicit OstinelAudioProcessorEditor (ProcessorForEditor& processor);
    ~OstinelAudioProcessorEditor() override;

    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // Takes over the processor's pattern bank and what follows from it, and rebuilds the
    // views: after construction and after a host or the standalone program restored a state.
    void refreshFromState();

    //==============================================================================
    // Layout (EditorLayout.cpp).
    void layoutPanels();
    void storeLayoutInProcessor();
    int minProgressionHeight() const;
    int minPickerHeight() const;
    PanelMinimums panelMinimums() const;

    // The scale chosen in the toolbar's menu: the window becomes 1280 x 860 times scale.
    void setEditorScale (float scale);

    //==============================================================================
    // Theme: the mode of this editor's look-and-feel, applied to every view.
    void setDarkTheme (bool dark);
    bool isDarkTheme() const noexcept { return lookAndFeel.isDark(); }

    // The silent update check, at most once a day, and the menu's manual one.
    void runDailyUpdateCheck();
    void startUpdateCheck (bool manual);

    //==============================================================================
    // What the views' hooks do (EditorCallbacks.cpp).
    void togglePlayback();
    // "Save MIDI file": the chooser, and what its chosen file gets.
    void exportMidi();
    void saveMidiTo (const juce::File& chosen);
    void chooseMidiFileToImport();
    // The standalone program's "Audio / MIDI" dialog, in this editor's look.
    void showAudioMidiSettings();
    void chooseScale (float scale);
    void applyTheme (bool dark);
    void chooseBuiltInSound (bool melody, int index);
    void scanVst3Plugins();
    Vst3MenuState makeVst3MenuState();
    void changeCardDisplay (bool detailed, int rows);
    void recordPatternVariation (int chordIndex, int slot);
    void startPatternFromToolbar();
    void auditionSuggestion (const Chord& chord);
    float currentTempo (float fallback) const;
    void setTempoFromModel (float bpm);
    std::vector<SavedMelodyEvent> melodyForModel() const;
    void setMelodyFromModel (const std::vector<SavedMelodyEvent>& events);

    //==============================================================================
    // MIDI import, melody harmonization and MIDI capture: the editor's
    // MidiImportFlowController runs them.
    MidiImportFlowController& getMidiImportFlow() noexcept { return midiImportFlow; }
    // The full-window capture screen both capture flows show, while one is shown.
    CaptureOverlay* getCaptureOverlay() const noexcept;

    //==============================================================================
    // Rhythm patterns: the editor's PatternFlowController runs them.
    PatternFlowController& getPatternFlow() noexcept { return patternFlow; }

    //==============================================================================
    // The interface tour (TourController) and the instrument chooser.
    TourController& getTour() noexcept { return tour; }

    // "Choose VST3 Plugin" (InstrumentChooserDialog) over this window.
    void showInstrumentChooser();

    //==============================================================================
    // The parts, for tests and the flows.
    ProcessorForEditor& getProcessor() noexcept { return processorRef; }
    OstinelLookAndFeel& getOstinelLookAndFeel() noexcept { return lookAndFeel; }
    juce::Component& getContentComponent() noexcept { return contentComponent; }
    ToolbarComponent& getToolbar() noexcept { return toolbar; }
    ProgressionComponent& getProgressionView() noexcept { return progressionView; }
    SidebarComponent& getSidebar() noexcept { return sidebar; }
    SuggestionsComponent& getSuggestionsPanel() noexcept { return suggestionsPanel; }
    ChordPickerComponent& getChordPicker() noexcept { return chordPicker; }
    ToastOverlay& getToast() noexcept { return toast; }
    SplitterBar& getUpperSplitter() noexcept { return upperSplitter; }
    SplitterBar& getLowerSplitter() noexcept { return lowerSplitter; }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltips.getTooltipWindow(); }
    const EditorLayoutState& getLayout() const noexcept { return layout; }
    bool isLayoutReady() const noexcept { return layoutReady; }
    bool isWindowAdapted() const noexcept { return windowAdapted; }
    bool isFileDragActive() const noexcept { return fileDragActive; }
    bool isPatternModeActive() const noexcept { return patternFlow.isPatternModeActive(); }
    const PatternBank& getPatternBank() const noexcept { return patternFlow.getPatternBank(); }
    UpdateCheck& getUpdateCheck() noexcept { return updateCheck; }
    // The hosted instrument's own editor, while its window is open.
    HostedPluginWindow* getHostedWindow() const noexcept { return hostedWindow.get(); }

private:
    // The full-window capture screen of MIDI capture and pattern recording, shown and
    // removed for the flows (their host, below).
    CaptureOverlay& showCaptureOverlay (std::unique_ptr<CaptureOverlay> overlay, bool takeFocus);
    void removeCaptureOverlay();

    void installSplitterHooks();
    void readSettingsIntoModel();
    void applyThemeToViews();
    void restoreLayoutFromProcessor();
    void adaptStandaloneWindow (juce::DocumentWindow& window);
    void adaptWindowFrame (juce::DocumentWindow& window);
    void updateWindowBackground();
    void saveLayoutSettings();
    KeptEditorLayout keptLayout() const;
    void closeCallOutBoxes();
    void clearHooks();
    void stopMidiCaptureForTeardown();
    void installViewHooks();
    void installToolbarHooks();
    void installModelHooks();
    void installHostedWindowRequests();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void followOptions();
    void readLibraryOnceOnScreen();
    void askBeforeQuittingWithoutLibraryChanges (const juce::String& problem,
                                                 std::function<void (ProcessorForEditor::QuitAnswer)> answer);

    //==============================================================================
    ProcessorForEditor& processorRef;
    OstinelLookAndFeel lookAndFeel;
    juce::Component contentComponent;
    ToolbarComponent toolbar;
    SidebarComponent sidebar;
    ProgressionComponent progressionView;
    SuggestionsComponent suggestionsPanel;
    ChordPickerComponent chordPicker;
    ToastOverlay toast;
    SplitterBar upperSplitter, lowerSplitter;

    // progressionHeight, progressionExtraHeight, pickerHeight, pickerHeightSaved,
    // suggestionsCollapsed, pickerCollapsed, editorScale, logicalHeight.
    EditorLayoutState layout;
    bool layoutReady = false;
    bool windowAdapted = false;
    bool adaptingWindow = false;   // no layouts while the standalone window is adapted

    std::unique_ptr<juce::FileChooser> saveChooser, importChooser;
    static constexpr int tooltipDelayMs = 1000;
    HoverTooltips tooltips { *this, tooltipDelayMs };
    bool fileDragActive = false;

    // The capture screen of MIDI capture or a pattern recording while one runs.
    std::unique_ptr<juce::Component> captureOverlay;
    bool libraryReadAsked = false;

    // The options as their keys were last read or written (followOptions).
    AppOptions optionsWritten;
    RevisionSeen optionsSeen;

    // One check at a time for this editor; its thread is the processor's.
    UpdateCheck updateCheck;

    // The hosted instrument's window: this editor's, and closed before its instance goes
    // (installHostedWindowRequests).
    std::unique_ptr<HostedPluginWindow> hostedWindow;

    // The window as each flow sees it (EditorFlowHosts.cpp), kept out of the editor's
    // own interface.
    class WindowForFlows final : public PatternFlowHost, public MidiImportFlowHost, public TourHost
    {
    public:
        explicit WindowForFlows (OstinelAudioProcessorEditor& owner) : editor (owner) {}

        juce::Component& getWindow() override { return editor; }
        CaptureOverlay& showCaptureOverlay (std::unique_ptr<CaptureOverlay> overlay, bool takeFocus) override;
        CaptureOverlay* getCaptureOverlay() const override;
        void removeCaptureOverlay() override;
        void showPatternMode (bool active) override;
        void showPatternBank() override;
        void suspendKeyboardTrigger() override;
        void restoreKeyboardTrigger() override;
        juce::Component* findTourTarget (const TourStepRow& row) override;

    private:
        OstinelAudioProcessorEditor& editor;
    };
    WindowForFlows windowForFlows { *this };

    // The MIDI flows and their state.
    MidiImportFlowController midiImportFlow { windowForFlows, processorRef };

    // The pattern flows and their state.
    PatternFlowController patternFlow { windowForFlows, processorRef };

    // The tour and its state.
    TourController tour { windowForFlows };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstinelAudioProcessorEditor)
};

} // namespace ostinel
