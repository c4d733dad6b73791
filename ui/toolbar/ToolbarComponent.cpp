/*
 * Connects the bar's controls to AppState, to three host parameters and to the editor's hooks, and
 * keeps them showing the current state. User actions go out through the click handlers and the
 * text fields' focus loss. Changes come back by two paths: changeListenerCallback copies AppState
 * into the controls, and the parameter attachments update tempo, output mode and host sync. A host
 * tempo on show takes precedence over the tempo parameter, both for display and for committing.
 * Layout comes from layoutToolbar, which also decides which controls are hidden because they have
 * folded into the menu.
 */
#include "ToolbarComponent.h"

#include "ui/look/Theme.h"

#include "ui/dialogs/ComponentSearches.h"
#include "ui/toolbar/logic/ToolbarLayout.h"
#include "ui/toolbar/logic/ToolbarRules.h"

namespace ostinel
{

namespace
{
    juce::Rectangle<int> toRectangle (const IntBox& box)
    {
        return { box.x, box.y, box.width, box.height };
    }

    bool isPluginWrapper (const juce::AudioProcessor& processor)
    {
        // Any wrapper type but the standalone one counts as a plug-in, including an undefined one.
        return processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone;
    }
}

//==============================================================================
void ToolbarComponent::TriggerFieldChip::lookAndFeelChanged()
{
    // Applying the shared look comes first and the hook second, so that the colour chosen for the
    // note text is the one that stays. The hook is empty until setUpTriggerField installs it,
    // hence the check.
    applyChipFieldLook (editor, *this);
    if (onLookApplied != nullptr)
        onLookApplied();
}

void ToolbarComponent::TriggerFieldChip::parentHierarchyChanged()
{
    // A new parent can bring a different inherited look-and-feel, so the look is applied again
    // here, in the same order.
    applyChipFieldLook (editor, *this);
    if (onLookApplied != nullptr)
        onLookApplied();
}

//==============================================================================
ToolbarComponent::ToolbarComponent (AppState& state, juce::AudioProcessorValueTreeState& parameterTree,
                                    ToolbarParameterIds ids, std::function<void()> playFunction,
                                    std::function<void (const juce::String&)> exportFunction)
    : onPlayClicked (std::move (playFunction)),
      onExportMidi (std::move (exportFunction)),
      appState (state),
      parameters (parameterTree),
      parameterIds (std::move (ids)),
      pluginForm (isPluginWrapper (parameterTree.processor))
{
    // Registers a control under the id that findControl looks for. A control passed as not visible
    // is listed but never becomes a child: in the standalone program the host sync button can
    // still be found and updated, but has no parent.
    const auto add = [this] (juce::Component& child, const char* id, bool visible = true)
    {
        child.setComponentID (id);
        controls.add (&child);
        if (visible)
            addAndMakeVisible (child);
    };

    title.setText ("Ostinel", juce::dontSendNotification);
    title.setBorderSize ({});
    title.setJustificationType (juce::Justification::centredLeft);
    title.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    title.onClick = [this] { showAboutWindow(); };
    add (title, "title");

    redoButton.mirrored = true;
    undoButton.onClick = [this] { appState.undo(); };
    redoButton.onClick = [this] { appState.redo(); };
    add (undoButton, "undo");
    add (redoButton, "redo");

    midiListenButton.setTooltip ("MIDI Listen");
    midiListenButton.onClick = [this] { toggleMidiListen(); };
    add (midiListenButton, "midiListen");

    captureButton.setTooltip ("Capture MIDI");
    // The hook is tested at each click, not here, because the editor installs it after
    // construction.
    captureButton.onClick = [this] { if (onCaptureMidi != nullptr) onCaptureMidi(); };
    add (captureButton, "capture");

    patternButton.setTooltip ("Pattern Mode");
    patternButton.onClick = [this] { if (onShowPatterns != nullptr) onShowPatterns(); };
    add (patternButton, "pattern");

    keyChip.caption = "KEY";
    keyChip.onClick = [this] { showKeyPopup(); };
    add (keyChip, "key");

    if (pluginForm)
    {
        tempoChip.setTooltip ("Click BPM to match the host tempo");
        tempoChip.onCaptionClicked = [this] { if (onMatchHostTempo != nullptr) onMatchHostTempo(); };
    }
    // Return only gives the focus away; the commit hangs on the focus loss. Return and a click
    // elsewhere therefore share one path, and Return does not commit twice.
    tempoChip.editor.onReturnKey = [this] { tempoChip.editor.giveAwayKeyboardFocus(); };
    tempoChip.editor.onFocusLost = [this] { commitTempoField(); };
    add (tempoChip, "tempo");

    meterChip.caption = "METER";
    meterChip.value = "Free";
    meterChip.onClick = [this] { showMeterMenu(); };
    add (meterChip, "meter");

    keyboardTriggerButton.setTooltip ("Key Trigger Mode");
    keyboardTriggerButton.onClick = [this] { toggleKeyboardTrigger(); };
    add (keyboardTriggerButton, "keyboardTrigger");

    setUpTriggerField (triggerChip);
    add (triggerChip, "trigger");

    hostSyncButton.setTooltip ("DAW Playback Sync");
    hostSyncButton.onClick = [this] { toggleHostSync(); };
    add (hostSyncButton, "hostSync", pluginForm);

    playButton.getProperties().set ("useMediumFont", true);
    playButton.onClick = [this] { if (onPlayClicked != nullptr) onPlayClicked(); };
    add (playButton, "play");

    volumeButton.getProperties().set ("borderWidth", 1.0);
    volumeButton.onClick = [this] { showVolumePopup(); };
    add (volumeButton, "volume");

    outputChip.caption = "OUTPUT";
    outputChip.onClick = [this] { showOutputMenu(); };
    add (outputChip, "output");

    menuButton.onClick = [this] { showMainMenu(); };
    add (menuButton, "menu");

    // The last three steps need the controls set up above. The attachments send their initial
    // values straight into the chips, and the listener callback is called by hand because state
    // that already exists brings no change message of its own.
    appState.addChangeListener (this);
    createAttachments();
    changeListenerCallback (&appState);
}

ToolbarComponent::~ToolbarComponent()
{
    appState.removeChangeListener (this);
    // The attachments' callbacks capture this toolbar and write to its controls, so they are
    // released before the rest is taken down.
    hostSyncAttachment.reset();
    outputModeAttachment.reset();
    tempoAttachment.reset();

    // Panels that have closed themselves read as null, which delete ignores. An open one deletes
    // its licences overlay in its own destructor.
    for (auto& overlay : windowOverlays)
        delete overlay.getComponent();
}

void ToolbarComponent::createAttachments()
{
    // An id the tree does not know gives null. The attachment then stays empty, which is why the
    // code that writes through it tests it first.
    if (auto* tempo = parameters.getParameter (parameterIds.tempo))
    {
        tempoAttachment = std::make_unique<juce::ParameterAttachment> (*tempo, [this] (float value)
        {
            // Remembered before the test below, even when the field is not updated, so that
            // showHostTempo can return to the latest parameter value once the host's tempo is
            // gone.
            tempoParameterShown = value;
            // Never over what the user is typing, nor over the host's tempo in force.
            if (! tempoChip.editor.hasKeyboardFocus (true) && ! hostTempoShown)
                tempoChip.editor.setText (juce::String (juce::roundToInt (value)), false);
        });
        tempoAttachment->sendInitialUpdate();
    }

    if (auto* outputMode = parameters.getParameter (parameterIds.outputMode))
    {
        outputModeAttachment = std::make_unique<juce::ParameterAttachment> (*outputMode, [this] (float value)
        {
            outputChip.setText (outputModeName (value));
        });
        outputModeAttachment->sendInitialUpdate();
    }

    if (auto* hostSync = parameters.getParameter (parameterIds.hostSync))
    {
        hostSyncAttachment = std::make_unique<juce::ParameterAttachment> (*hostSync, [this] (float value)
        {
            // The switch arrives as a float, so the halfway point separates off (0) from on (1).
            // toggleHostSync writes only the parameter and leaves the button to this callback, so
            // a click and a change from the host look the same.
            hostSyncButton.on = value >= 0.5f;
            hostSyncButton.recolour();
            hostSyncButton.repaint();
        });
        hostSyncAttachment->sendInitialUpdate();
    }
}

//==============================================================================
void ToolbarComponent::applyTheme()
{
    title.setFont (theme::displayFont (*this, 30.0f));
    title.setColour (juce::Label::textColourId, theme::text (*this));

    playButton.setColour (juce::TextButton::buttonColourId, theme::accent (*this));
    playButton.setColour (juce::TextButton::textColourOffId, theme::onAccent (*this));
    playButton.getProperties().set ("useMediumFont", true);

    hostSyncButton.recolour();
    patternButton.recolour();
    keyboardTriggerButton.recolour();
    volumeButton.setColour (juce::TextButton::buttonColourId, theme::panel (*this));
    captureButton.setColour (juce::TextButton::buttonColourId, theme::panel (*this));
    // No repaint of its own is needed, since the repaint at the end covers the whole bar with its
    // children.
    updateVolumeLook (false);

    // Setting the colour id affects only text typed later; the text already in the field has to be
    // recoloured as well.
    for (auto* field : { &tempoChip.editor, &triggerChip.editor })
    {
        field->setColour (juce::TextEditor::textColourId, theme::text (*this));
        field->applyColourToAllText (theme::text (*this));
    }
    // Must follow the loop, which has just given the trigger field the plain text colour even if
    // its text names no note.
    updateTriggerTextColour (triggerChip);

    repaint();
}

void ToolbarComponent::setPlaying (bool isPlayingNow)
{
    if (isPlayingNow == playing)
        return;

    playing = isPlayingNow;
    playButton.setButtonText (playing ? "Playing" : "Play");
}

void ToolbarComponent::showHostTempo (std::optional<double> bpm)
{
    // What the user was typing is committed first, as the instance's own tempo.
    auto& field = tempoChip.editor;
    if (bpm.has_value() && field.hasKeyboardFocus (true))
        field.giveAwayKeyboardFocus();

    hostTempoShown = bpm.has_value();
    field.setReadOnly (hostTempoShown);

    // Without a host tempo the last parameter value comes back. Both are rounded for display only:
    // a host tempo of 127.6 shows as 128.
    const int shown = hostTempoShown ? juce::roundToInt (*bpm) : juce::roundToInt (tempoParameterShown);
    field.setText (juce::String (shown), false);
}

void ToolbarComponent::setPatternModeActive (bool active)
{
    patternButton.on = active;
    patternButton.recolour();
    patternButton.repaint();
}

//==============================================================================
void ToolbarComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Anything shown below must therefore raise the work revision when it changes, or the bar
    // keeps the old value until the next change that does.
    if (! modelShown.isNew (appState.getWorkRevision()))
        return; // a status text alone

    const auto key = appState.getEffectiveKey();
    keyChip.setText (key.getDisplayName());
    keyChip.setTooltip (key.getDisplayName());
    // The hint marks a key that was not set by the user's override.
    keyChip.hint = appState.keyOverride.has_value() ? juce::String() : juce::String ("(auto)");
    keyChip.repaint();

    meterChip.setText (meterChipText (appState.meterNum, appState.meterDen));

    // An empty progression has nothing to play.
    playButton.setEnabled (! appState.chords.empty());

    undoButton.enabled = appState.canUndo();
    redoButton.enabled = appState.canRedo();
    undoButton.repaint();
    redoButton.repaint();

    // This button and the next are repainted only when their state differs, as this callback runs
    // for every kind of edit.
    if (midiListenButton.listening != appState.midiListenEnabled)
    {
        midiListenButton.listening = appState.midiListenEnabled;
        midiListenButton.repaint();
    }

    if (keyboardTriggerButton.on != appState.keyboardTriggerEnabled)
    {
        keyboardTriggerButton.on = appState.keyboardTriggerEnabled;
        keyboardTriggerButton.recolour();
        keyboardTriggerButton.repaint();
    }

    auto& triggerField = triggerChip.editor;
    // Text being typed is left alone, and equal text is not set again. The colour below is
    // refreshed in either case.
    if (! triggerField.hasKeyboardFocus (true) && triggerField.getText() != appState.triggerRootNote)
        triggerField.setText (appState.triggerRootNote, false);
    updateTriggerTextColour (triggerChip);

    updateVolumeLook (true);
}

bool ToolbarComponent::progressionHasMelody() const
{
    return appState.hasAnyMelodyNote();
}

void ToolbarComponent::updateVolumeLook (bool repaintWhenChanged)
{
    const bool muted = volumeLooksMuted (appState.chordVelocity, appState.melodyVelocity, progressionHasMelody());
    // An unchanged look returns before any repaint. The callers choose whether a change repaints
    // the button, because applyTheme repaints everything anyway.
    if (muted == volumeButton.muted)
        return;

    volumeButton.muted = muted;
    if (repaintWhenChanged)
        volumeButton.repaint();
}

void ToolbarComponent::setUpTriggerField (TriggerFieldChip& chip)
{
    // The popup's chip may lose the focus while its call-out goes with a closing editor.
    auto& field = chip.editor;
    // The handlers below are stored in the chip and its field, so they may refer to the chip
    // directly, but they reach the toolbar only through the safe pointer.
    const juce::Component::SafePointer<ToolbarComponent> safeThis (this);
    // This limits the characters and their number, not their order. Something like "#4C" can still
    // be typed, and it is the parse in updateTriggerTextColour that judges it.
    field.setInputRestrictions (5, "ABCDEFGabcdefg#b-0123456789");
    field.setText (appState.triggerRootNote, juce::dontSendNotification);
    field.onTextChange = [safeThis, &chip] { if (safeThis != nullptr) safeThis->updateTriggerTextColour (chip); };
    field.onReturnKey = [&chip] { chip.editor.giveAwayKeyboardFocus(); };
    field.onFocusLost = [safeThis, &chip] { if (safeThis != nullptr) safeThis->commitTriggerField (chip); };
    chip.onLookApplied = [safeThis, &chip] { if (safeThis != nullptr) safeThis->updateTriggerTextColour (chip); };
}

void ToolbarComponent::updateTriggerTextColour (TriggerFieldChip& chip)
{
    auto& field = chip.editor;
    // A negative result means no note. The test includes 0 because that is a valid MIDI note
    // number, the lowest one.
    const auto colour = parseNoteNameToMidi (field.getText()) >= 0 ? theme::text (*this) : theme::accentCoral (*this);
    field.setColour (juce::TextEditor::textColourId, colour);
    field.applyColourToAllText (colour);
}

void ToolbarComponent::commitTempoField()
{
    // The host's tempo on show is not the user's to commit.
    if (hostTempoShown)
        return;

    // The field is rewritten with the number actually committed. It cannot be left to the
    // attachment's callback, because setting the parameter to the value it already has brings no
    // callback.
    const int bpm = committedTempo (tempoChip.editor.getText());
    tempoChip.editor.setText (juce::String (bpm), false);

    // A complete gesture begins, sets and ends in one call, so the host sees a single edit.
    if (tempoAttachment != nullptr)
        tempoAttachment->setValueAsCompleteGesture ((float) bpm);
}

void ToolbarComponent::commitTriggerField (TriggerFieldChip& chip)
{
    // Stored even when it names no note: the coral text shows it.
    appState.setTriggerRootNote (chip.editor.getText().trim());
}

void ToolbarComponent::toggleMidiListen()
{
    // Only the model is changed here; the button's own flag follows in changeListenerCallback.
    // toggleKeyboardTrigger works the same way.
    appState.setMidiListenEnabled (! appState.midiListenEnabled);
}

void ToolbarComponent::toggleKeyboardTrigger()
{
    appState.setKeyboardTriggerEnabled (! appState.keyboardTriggerEnabled);
}

void ToolbarComponent::toggleHostSync()
{
    // Sends the opposite of what the button shows: 0 when it is on, 1 when it is off.
    if (hostSyncAttachment != nullptr)
        hostSyncAttachment->setValueAsCompleteGesture (hostSyncButton.on ? 0.0f : 1.0f);
}

//==============================================================================
void ToolbarComponent::mouseDown (const juce::MouseEvent& event)
{
    // In the standalone program an empty part of the bar moves the window. Events that began on
    // another component are ignored, and a bar without a parent has no window to move.
    if (! pluginForm && event.eventComponent == this)
        if (auto* window = getTopLevelComponent(); window != this)
            windowDragger.startDraggingComponent (window, event);
}

void ToolbarComponent::mouseDrag (const juce::MouseEvent& event)
{
    // The conditions match those in mouseDown, so that a drag continues only where one was
    // started. No constrainer is passed, so the position is not limited here.
    if (! pluginForm && event.eventComponent == this)
        if (auto* window = getTopLevelComponent(); window != this)
            windowDragger.dragComponent (window, event, nullptr);
}

void ToolbarComponent::paint (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    g.setGradientFill (juce::ColourGradient::vertical (toolbarColours::barTop (mode), 0.0f,
                                                       toolbarColours::barBottom (mode), (float) getHeight()));
    g.fillAll();

    g.setColour (theme::border (*this));
    // Half a logical pixel along the bottom edge: at a height of 52 it runs from 51.5 to 52, which
    // is one physical pixel on a display scaled by two.
    g.fillRect (0.0f, (float) getHeight() - 0.5f, (float) getWidth(), 0.5f);
}

void ToolbarComponent::resized()
{
    const auto layout = layoutToolbar (getWidth(), getHeight(), pluginForm);
    // Kept after the layout so that isFolded can answer for the menu.
    folded = layout.folded;

    title.setBounds (toRectangle (layout.title));
    undoButton.setBounds (toRectangle (layout.undo));
    redoButton.setBounds (toRectangle (layout.redo));
    midiListenButton.setBounds (toRectangle (layout.midiListen));
    captureButton.setBounds (toRectangle (layout.capture));
    patternButton.setBounds (toRectangle (layout.pattern));
    keyChip.setBounds (toRectangle (layout.key));
    tempoChip.setBounds (toRectangle (layout.tempo));
    meterChip.setBounds (toRectangle (layout.meter));
    keyboardTriggerButton.setBounds (toRectangle (layout.keyboardTrigger));
    triggerChip.setBounds (toRectangle (layout.triggerField));
    hostSyncButton.setBounds (toRectangle (layout.hostSync));
    playButton.setBounds (toRectangle (layout.play));
    volumeButton.setBounds (toRectangle (layout.volume));
    outputChip.setBounds (toRectangle (layout.output));
    menuButton.setBounds (toRectangle (layout.menu));

    // A folded control waits in the menu.
    const auto showUnless = [&layout] (juce::Component& control, ToolbarFold fold, bool offered = true)
    {
        // A control that is not offered stays hidden even when there is room for it, as host sync
        // does in the standalone program.
        control.setVisible (offered && ! layout.isFolded (fold));
    };
    showUnless (title, ToolbarFold::title);
    // Undo and redo share one fold, as do the keyboard trigger button and its field, so each pair
    // appears and disappears together. The key, tempo and meter chips, play and the menu button
    // have no fold here and keep their visibility.
    showUnless (undoButton, ToolbarFold::undoRedo);
    showUnless (redoButton, ToolbarFold::undoRedo);
    showUnless (midiListenButton, ToolbarFold::midiListen);
    showUnless (captureButton, ToolbarFold::capture);
    showUnless (patternButton, ToolbarFold::pattern);
    showUnless (keyboardTriggerButton, ToolbarFold::keyboardTrigger);
    showUnless (triggerChip, ToolbarFold::keyboardTrigger);
    showUnless (hostSyncButton, ToolbarFold::hostSync, pluginForm);
    showUnless (volumeButton, ToolbarFold::volume);
    showUnless (outputChip, ToolbarFold::output);
}

juce::Component* ToolbarComponent::popupParent()
{
    // The enclosing editor is preferred as the parent. Without one the top-level component serves,
    // which is the toolbar itself if it has no parent, so the result is never null.
    if (auto* editor = findParentEditor (this))
        return editor;

    return getTopLevelComponent();
}

} // namespace ostinel
