#include "OstinelAudioProcessorEditor.h"
#include "ToolbarParameters.h"

#include "ui/look/Theme.h"
#include "CaptureOverlay.h"

#include "processor/ProcessorParameters.h"
#include "settings/OptionSettings.h"
#include "settings/SettingsStore.h"

namespace ostinel
{

namespace
{
    constexpr float cornerRadius = 12.0f;
}

ToolbarParameterIds toolbarParameterIds()
{
    return { parameterIdText (ParameterId::tempo), parameterIdText (ParameterId::outputMode),
             parameterIdText (ParameterId::hostSync) };
}

//==============================================================================
OstinelAudioProcessorEditor::OstinelAudioProcessorEditor (ProcessorForEditor& p)
    : juce::AudioProcessorEditor (p.getAudioProcessor()),
      processorRef (p),
      toolbar (p.getAppState(), p.getParameterTree(), toolbarParameterIds(), [this] { togglePlayback(); }, [this] (const juce::String&) { exportMidi(); }),
      sidebar (p.getAppState()),
      progressionView (p.getAppState(),
                       [this] (const Chord& chord) { processorRef.getPlayback().auditionChord (chord, true); },
                       [this] (const Chord& chord) { chordPicker.loadChord (chord); }),
      suggestionsPanel (p.getAppState(),
                        [this] (const Chord& chord) { auditionSuggestion (chord); },
                        [this] (const ChordSuggestion& suggestion) { chordPicker.loadSuggestion (suggestion); }),
      chordPicker (p.getAppState(),
                   [this] (const Chord& chord) { processorRef.getPlayback().auditionChord (chord, false); },
                   [this] (const Chord& chord, bool applyOptions) { return processorRef.getPlayback().getVoicedNotes (chord, applyOptions); }),
      toast (p.getAppState()),
      updateCheck (*this, p.getUpdateCheckThreads())
{
    // The look-and-feel is this editor's only, never JUCE's process-wide default, which
    // another editor in the same host would then draw with and lose when this one closes.
    setLookAndFeel (&lookAndFeel);

    setSize (EditorSizes::baseWidth, EditorSizes::baseHeight);
    setResizable (true, true);
    setResizeLimits (scaledWindowLength (EditorSizes::baseWidth, EditorLayoutBounds::minScale),
                     scaledWindowLength (EditorSizes::baseHeight, EditorLayoutBounds::minScale),
                     scaledWindowLength (EditorSizes::baseWidth, EditorLayoutBounds::maxScale),
                     scaledWindowLength (EditorSizes::baseHeight, EditorLayoutBounds::maxScale));

    installViewHooks();

    // The engine's open voicing and velocities as the model has them.
    processorRef.syncEngineSettings();

    for (auto* panel : std::initializer_list<juce::Component*> { &toolbar, &sidebar, &progressionView, &suggestionsPanel,
                                                                 &chordPicker, &upperSplitter, &lowerSplitter })
        contentComponent.addAndMakeVisible (panel);

    installSplitterHooks();
    contentComponent.addAndMakeVisible (toast);
    addAndMakeVisible (contentComponent);

    installToolbarHooks();
    toolbar.chordSoundIndex = processorRef.getBuiltInSound (false);
    toolbar.melodySoundIndex = processorRef.getBuiltInSound (true);

    readSettingsIntoModel();
    applyThemeToViews();

    restoreLayoutFromProcessor();

    refreshFromState();
    processorRef.getStateRestoredNotice().addChangeListener (this);
    processorRef.getAppState().addChangeListener (this);

    installModelHooks();
    installHostedWindowRequests();

    layoutReady = true;

    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer (this)]
    {
        if (safeThis != nullptr)
            safeThis->tour.maybeStartInterfaceTour();
    });
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer (this)]
    {
        if (safeThis != nullptr)
            safeThis->runDailyUpdateCheck();
    });
}

void OstinelAudioProcessorEditor::installSplitterHooks()
{
    upperSplitter.clearDirection();
    upperSplitter.setOnDrag ([this] (int delta)
    {
        dragUpperSplitter (layout, delta, contentComponent.getHeight(), panelMinimums());
        resized();
    });
    upperSplitter.setOnToggle ([this]
    {
        toggleSuggestionsPanel (layout);
        upperSplitter.setCollapsed (layout.suggestionsCollapsed);
        resized();
    });

    lowerSplitter.clearDirection();
    lowerSplitter.setOnDrag ([this] (int delta)
    {
        dragLowerSplitter (layout, delta, contentComponent.getHeight(), panelMinimums());
        lowerSplitter.setCollapsed (layout.pickerCollapsed);
        resized();
    });
    lowerSplitter.setOnToggle ([this]
    {
        togglePickerPanel (layout);
        lowerSplitter.setCollapsed (layout.pickerCollapsed);
        resized();
    });
}

// The options the editor reads from the settings file into the model.
void OstinelAudioProcessorEditor::readSettingsIntoModel()
{
    auto& appState = processorRef.getAppState();
    readOptionSettings (OptionReadMoment::editorOpen, appState);
    optionsWritten = appState.getOptions();
    optionsSeen.note (appState.getOptionsRevision());
    chordPicker.syncKeyboardSettings();
    const bool dark = SettingsStore::get().readFlag (SettingKey::darkMode);
    lookAndFeel.setMode (dark ? theme::Mode::dark : theme::Mode::light);
    toolbar.darkTheme = dark;
}

void OstinelAudioProcessorEditor::setDarkTheme (bool dark)
{
    if (dark == lookAndFeel.isDark())
        return;

    lookAndFeel.setMode (dark ? theme::Mode::dark : theme::Mode::light);
    toolbar.darkTheme = dark;
    applyThemeToViews();
    repaint();
}

void OstinelAudioProcessorEditor::applyThemeToViews()
{
    sendLookAndFeelChange();
    toolbar.applyTheme();
    sidebar.applyThemeColours();
    progressionView.applyThemeColours();
    suggestionsPanel.applyThemeColours();
    chordPicker.applyThemeColours();
    updateWindowBackground();
    layoutPanels();
    contentComponent.repaint();
}

// The layout the processor kept from the last editor (or read from the settings file).
void OstinelAudioProcessorEditor::restoreLayoutFromProcessor()
{
    const auto& kept = processorRef.getKeptLayout();
    layout.editorScale = EditorLayoutBounds::boundedScale (kept.editorScale);
    layout.progressionHeight = kept.progressionHeight;
    layout.progressionExtraHeight = 0;

    if (processorRef.getAppState().getOptions().cardDisplay != CardDisplay::symbols)
    {
        layout.progressionExtraHeight = EditorSizes::cardDiagramExtraHeight;
        layout.progressionHeight += layout.progressionExtraHeight;
    }

    layout.pickerHeight = kept.pickerHeight;
    layout.pickerHeightSaved = kept.pickerHeightSaved;
    sidebar.setSidebarWidth (kept.sidebarWidth);
    sidebar.setCollapsed (kept.sidebarCollapsed);
    layout.suggestionsCollapsed = kept.suggestionsCollapsed;
    layout.pickerCollapsed = kept.pickerCollapsed;
    upperSplitter.setCollapsed (layout.suggestionsCollapsed);
    lowerSplitter.setCollapsed (layout.pickerCollapsed);

    setSize (scaledWindowLength (EditorSizes::baseWidth, layout.editorScale),
             scaledWindowLength (EditorSizes::baseHeight, layout.editorScale));

    if (kept.logicalHeight > 0)
        layout.logicalHeight = kept.logicalHeight;
}

//==============================================================================
OstinelAudioProcessorEditor::~OstinelAudioProcessorEditor()
{
    processorRef.getStateRestoredNotice().removeChangeListener (this);
    processorRef.getAppState().removeChangeListener (this);
    // An option chosen just before the window closed is kept all the same.
    writeChangedOptionSettings (processorRef.getAppState().getOptions(), optionsWritten);
    saveLayoutSettings();

    patternFlow.closeWindows();
    midiImportFlow.closeWindows();

    // This editor's dialogs only: another instance's editor in the same host keeps its own.
    OstinelDialogOverlay::closeAll (*this);
    closeCallOutBoxes();
    processorRef.getHostedInstrument().closeEditorWindow();
    processorRef.setHostedWindowRequests ({});

    clearHooks();
    stopMidiCaptureForTeardown();
    captureOverlay = nullptr;
    storeLayoutInProcessor();

    // The look-and-feel goes with the editor; components that are left (a call-out box
    // still being dismissed) fall back to JUCE's.
    setLookAndFeel (nullptr);
}

// The hosted instrument's window: floating over the host in the plug-in form, its title
// bar in this editor's theme, closed by a message so that its button's click is over.
void OstinelAudioProcessorEditor::installHostedWindowRequests()
{
    EditorWindowRequests requests;
    requests.show = [this] (juce::AudioPluginInstance& instance)
    {
        if (hostedWindow != nullptr)
        {
            if (hostedWindow->isMinimised())
                hostedWindow->setMinimised (false);
            hostedWindow->toFront (true);
            return;
        }

        hostedWindow = std::make_unique<HostedPluginWindow> (instance, processorRef.isPluginForm(), [this]
        {
            return hostedWindowLook (theme::modeOf (*this));
        });
        hostedWindow->onClose = [safeThis = juce::Component::SafePointer (this)]
        {
            juce::MessageManager::callAsync ([safeThis]
            {
                if (safeThis != nullptr)
                    safeThis->hostedWindow.reset();
            });
        };
    };
    requests.close = [this] { hostedWindow.reset(); };
    processorRef.setHostedWindowRequests (std::move (requests));
}

void OstinelAudioProcessorEditor::saveLayoutSettings()
{
    writeKeptLayoutSettings (keptLayout(), processorRef.getLayoutKeyPrefix());
}

void OstinelAudioProcessorEditor::closeCallOutBoxes()
{
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        if (auto* box = dynamic_cast<juce::CallOutBox*> (getChildComponent (i)))
        {
            box->exitModalState (0);
            box->setVisible (false);
        }
    }
}

void OstinelAudioProcessorEditor::clearHooks()
{
    processorRef.getEditorHooks().onPlayStateChanged = nullptr;
    processorRef.getEditorHooks().onHostTempoInForceChanged = nullptr;
    processorRef.getEditorHooks().onLibraryNotKeptAtQuit = nullptr;

    auto& appState = processorRef.getAppState();
    appState.getTempoHook = nullptr;
    appState.setTempoHook = nullptr;
    appState.getPatternsHook = nullptr;
    appState.setPatternsHook = nullptr;
    appState.getMelodyHook = nullptr;
    appState.setMelodyHook = nullptr;

    // The capture flows' reports reach the editor; the processor's timer must not call
    // them once it is gone.
    processorRef.getEditorHooks().onCaptureStarted = nullptr;
    processorRef.getEditorHooks().onCaptureFinished = nullptr;
    processorRef.getEditorHooks().onCaptureAborted = nullptr;
}

void OstinelAudioProcessorEditor::stopMidiCaptureForTeardown()
{
    // A capture armed for the host's next bar would start with no one to take it.
    processorRef.cancelCaptureArm();

    if (processorRef.isCapturing())
        processorRef.takeCapturedMidi();

    // Only a capture's count-in and metronome run the click.
    if (captureOverlay != nullptr)
        processorRef.stopClick();
}

//==============================================================================
// The capture screen both capture flows show, over the whole window.
CaptureOverlay* OstinelAudioProcessorEditor::getCaptureOverlay() const noexcept
{
    return dynamic_cast<CaptureOverlay*> (captureOverlay.get());
}

CaptureOverlay& OstinelAudioProcessorEditor::showCaptureOverlay (std::unique_ptr<CaptureOverlay> overlay, bool takeFocus)
{
    overlay->setBounds (getLocalBounds());
    auto& shown = *overlay;
    captureOverlay = std::move (overlay);
    addAndMakeVisible (shown);
    shown.toFront (takeFocus);
    return shown;
}

void OstinelAudioProcessorEditor::removeCaptureOverlay()
{
    if (captureOverlay != nullptr)
        removeChildComponent (captureOverlay.get());
    captureOverlay = nullptr;
}

//==============================================================================
void OstinelAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &processorRef.getAppState())
    {
        followOptions();
        return;
    }

    // The processor applied a restore (a host's, or the standalone program's at start).
    refreshFromState();
}

// The one listener that keeps the options in the settings file; the full chord keyboard
// also takes its rows from the picker's height.
void OstinelAudioProcessorEditor::followOptions()
{
    const auto& appState = processorRef.getAppState();
    if (! optionsSeen.isNew (appState.getOptionsRevision()))
        return;

    const auto& options = appState.getOptions();
    const bool keyboardChanged = options.showChordKeyboard != optionsWritten.showChordKeyboard;
    writeChangedOptionSettings (options, optionsWritten);

    if (keyboardChanged)
    {
        changeChordKeyboardHeight (layout, options.showChordKeyboard);
        resized();
    }
}

void OstinelAudioProcessorEditor::refreshFromState()
{
    patternFlow.takePatternBankFromProcessor (processorRef.getPlayback().arePatternsEnabled());
    progressionView.refreshStrip();
    contentComponent.repaint();
    resized();
}

// The library is read on a thread of its own, which would slow down the window's making:
// it begins once the first frame has been painted (and shown, after this call).
void OstinelAudioProcessorEditor::readLibraryOnceOnScreen()
{
    if (libraryReadAsked)
        return;

    libraryReadAsked = true;
    juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<OstinelAudioProcessorEditor> (this)]
    {
        if (editor != nullptr)
            editor->processorRef.startReadingLibrary();
    });
}

//==============================================================================
void OstinelAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The corners stay unpainted: the standalone window is transparent behind them where
    // the desktop can show it.
    g.setColour (theme::background (*this));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerRadius);
}

void OstinelAudioProcessorEditor::parentHierarchyChanged()
{
    juce::AudioProcessorEditor::parentHierarchyChanged();

    if (windowAdapted)
        return;

    // Only the standalone program's window is a DocumentWindow; a host's is not, and then
    // the next change of hierarchy looks again.
    if (auto* window = dynamic_cast<juce::DocumentWindow*> (getTopLevelComponent()))
        adaptStandaloneWindow (*window);
}

void OstinelAudioProcessorEditor::adaptStandaloneWindow (juce::DocumentWindow& window)
{
    // The window passes through sizes of its own on the way (the content grows into the
    // title bar's room before the window shrinks to it); laid out there, the panels would
    // lose their heights to the minimums.
    {
        const juce::ScopedValueSetter<bool> holdLayout (adaptingWindow, true);
        adaptWindowFrame (window);
    }

    windowAdapted = true;
    updateWindowBackground();
    resized();
}

void OstinelAudioProcessorEditor::adaptWindowFrame (juce::DocumentWindow& window)
{
    // The toolbar drags the window instead of a title bar. The window then hugs its
    // content: its size is taken before the content grows into the title bar's room.
    auto* content = window.getContentComponent();
    const auto contentSize = content != nullptr ? content->getBounds().getBottomRight() - content->getPosition()
                                                : juce::Point<int>();
    window.setTitleBarHeight (0);

    if (content != nullptr)
    {
        const auto border = window.getContentComponentBorder();
        window.setSize (contentSize.x + border.getLeftAndRight(), contentSize.y + border.getTopAndBottom());
    }

    if (window.isDropShadowEnabled())
        window.setDropShadowEnabled (false);
}

// A transparent window shows the rounded corners over the desktop. Without a compositing
// window manager (X11 without one, a virtual display) its transparent pixels come out
// black, so the window stays opaque in the theme's background there.
void OstinelAudioProcessorEditor::updateWindowBackground()
{
    if (! windowAdapted)
        return;

    auto* window = dynamic_cast<juce::DocumentWindow*> (getTopLevelComponent());
    if (window == nullptr)
        return;

    if (juce::Desktop::canUseSemiTransparentWindows())
    {
        window->setOpaque (false);
        window->setBackgroundColour (juce::Colours::transparentBlack);
    }
    else
    {
        window->setBackgroundColour (theme::background (*this));
        window->setOpaque (true);
    }
}

} // namespace ostinel

