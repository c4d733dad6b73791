/*
 * Turns what the user does in the editor's views into calls on the processor, its playback engine,
 * the pattern and import flows and the settings store. The install methods connect the views and
 * the model to the handlers below them. A choice that persists, such as velocity, scale, theme or
 * sound, is applied first and then written to the settings. File choosers and the pattern intro
 * answer later, when the editor may be gone, so their callbacks hold a SafePointer and test it
 * before touching the editor.
 */
#include "OstinelAudioProcessorEditor.h"
#include "AudioMidiSettingsContent.h"
#include "InstrumentChooserDialog.h"
#include "ui/dialogs/MidiFileChoosers.h"
#include "ui/dialogs/logic/MidiFileFolder.h"

#include "core/model/TempoAndVelocityLimits.h"
#include "processor/ProcessorParameters.h"
#include "core/playback/MelodyMidiEvent.h"
#include "core/voicing/VoiceLeading.h"
#include "hosting/InstrumentChooser.h"
#include "settings/SettingsStore.h"
#include "settings/ShownOnce.h"
#include "synth/SynthPreset.h"
#include "ui/progression/VoicingOptionsContent.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

// What the views' hooks do. The views never reach the processor, the engine or each
// other themselves: every hook is installed here and captures this editor, which owns
// the views, so no hook outlives what it calls. The processor's and the model's hooks
// are cleared again when the editor goes.
namespace ostinel
{

namespace
{
    // The standalone program's blocks come from its audio device: with none open, or one
    // without outputs, nothing plays, sounds or sends MIDI. A host always runs the blocks.
    bool standaloneHasNoAudioOutput()
    {
        // The holder exists only in the standalone program; in a host there is none, and the
        // answer is false.
        auto* holder = juce::StandalonePluginHolder::getInstance();
        if (holder == nullptr)
            return false;

        auto* device = holder->deviceManager.getCurrentAudioDevice();
        // An open device with every output channel switched off counts as no output too.
        return device == nullptr || ! device->isOpen() || device->getActiveOutputChannels().isZero();
    }

    // The file a chosen name writes: ".mid" added when it has another extension or none.
    juce::File midiFileForSaving (const juce::File& chosen)
    {
        // "song.mid" is kept, while "song" and "song.txt" both become "song.mid". The extension
        // test ignores case, so "song.MID" is kept as well.
        return chosen.hasFileExtension ("mid") ? chosen : chosen.withFileExtension ("mid");
    }

    // Import and export share this one remembered folder, so a file chosen in either dialog
    // decides where both open next.
    juce::File midiFileFolder()
    {
        return midiFileDialogFolder (SettingsStore::get().readText (SettingKey::midiFileFolder));
    }

    void rememberMidiFileFolder (const juce::File& chosen)
    {
        SettingsStore::get().write (SettingKey::midiFileFolder, midiFileFolderToRemember (chosen));
    }
}

//==============================================================================
// Sidebar and progression view: the constructor installs these first, before the panels
// join the window.
void OstinelAudioProcessorEditor::installViewHooks()
{
    auto& appState = processorRef.getAppState();

    sidebar.onLayoutChanged = [this] { resized(); };
    // Slot 0 is slot A, the default of every chord; by the slot rules, clearing it clears B to D
    // as well.
    sidebar.onNewProgression = [this]
    {
        if (patternFlow.isPatternModeActive())
            patternFlow.clearPattern (0);
    };
    sidebar.isPatternModeActive = [this] { return patternFlow.isPatternModeActive(); };

    // The new value itself is not used here; the processor is asked to bring the engine's settings
    // up to date.
    progressionView.onOpenVoicingChanged = [this] (bool) { processorRef.syncEngineSettings(); };
    progressionView.onShowVoicingOptions = [this]
    {
        showVoicingOptionsDialog (&progressionView, processorRef.getAppState(), patternFlow.isPatternModeActive());
    };
    // The view gets its voicings from the playback engine, so it needs no voicing rules of its
    // own.
    progressionView.setVoicingProvider ([this] (const Chord& chord)
                                        { return processorRef.getPlayback().getVoicingLayers (chord, true); });
    progressionView.onCardDisplayModeChanged = [this] (bool detailed, int rows) { changeCardDisplay (detailed, rows); };
    progressionView.onBarBandShownChanged = [this] { resized(); };

    // The engine gets the velocity converted by engineVelocity, while the settings keep the
    // toolbar's own value. Storing the converted one would have it converted again when it is next
    // applied.
    toolbar.onChordVelocityChanged = [this] (int velocity)
    {
        processorRef.getPlayback().setChordVelocity (engineVelocity (velocity));
        SettingsStore::get().write (SettingKey::chordVelocity, velocity);
    };
    // The hook above runs only on a change, so the velocity the model already holds is given to
    // the engine here. The melody velocity below is handled in the same way.
    processorRef.getPlayback().setChordVelocity (engineVelocity (appState.chordVelocity));
    toolbar.onMelodyVelocityChanged = [this] (int velocity)
    {
        processorRef.getPlayback().setMelodyVelocity (engineVelocity (velocity));
        SettingsStore::get().write (SettingKey::melodyVelocity, velocity);
    };
    processorRef.getPlayback().setMelodyVelocity (engineVelocity (appState.melodyVelocity));

    // A file made of the progression plays at the tempo it is heard at.
    progressionView.getTempo = [this] { return (float) processorRef.getTempoInForce(); };
    // A null bank means pattern mode is off. Otherwise the pointer leads into the pattern flow's
    // own bank, so a caller should ask again each time rather than keep it.
    progressionView.getPatternBank = [this]() -> const PatternBank*
    {
        return patternFlow.isPatternModeActive() ? &patternFlow.getPatternBank() : nullptr;
    };
    progressionView.onRecordPatternVariation = [this] (int chordIndex, int slot) { recordPatternVariation (chordIndex, slot); };
    progressionView.isReanalyzeAvailable = [this]
    {
        return processorRef.getImportedMidi().isAvailable (processorRef.getAppState().chords);
    };
    progressionView.onReanalyzeMidi = [this] { midiImportFlow.showReanalyzeMidiDialog(); };
    // Refreshed after the availability hook is set, so that the button has something to ask.
    progressionView.updateReanalyzeButton();
}

// Toolbar: installed once the panels are in the window, before the settings are read.
void OstinelAudioProcessorEditor::installToolbarHooks()
{
    toolbar.onScaleChosen = [this] (float scale) { chooseScale (scale); };
    toolbar.onImportMidi = [this] { chooseMidiFileToImport(); };
    toolbar.onCaptureMidi = [this] { midiImportFlow.startCountInCapture(); };

    // The standalone program has no host tempo to adopt, so there the hook stays empty.
    if (processorRef.isPluginForm())
        toolbar.onMatchHostTempo = [this]
        {
            if (! processorRef.adoptHostTempo())
                processorRef.getAppState().postStatus ("Host tempo unavailable");
        };

    // With pattern mode on, the button opens the Patterns dialog; with it off, there is nothing to
    // manage yet and the button starts a first recording instead.
    toolbar.onShowPatterns = [this]
    {
        if (patternFlow.isPatternModeActive())
            patternFlow.showPatternsDialog();
        else
            startPatternFromToolbar();
    };
    toolbar.onThemeChanged = [this] (bool dark) { applyTheme (dark); };
    toolbar.onWatchTour = [this] { tour.startInterfaceTour(); };
    // True marks a check the user asked for, as opposed to the daily one.
    toolbar.onCheckForUpdates = [this] { startUpdateCheck (true); };
    toolbar.onAudioMidiSettings = [this] { showAudioMidiSettings(); };
    toolbar.builtInSoundNames = builtInSoundNames();
    // The index counts into builtInSoundNames. The flag picks the part: false for the chords, true
    // for the melody.
    toolbar.onChordSoundChosen = [this] (int index) { chooseBuiltInSound (false, index); };
    toolbar.onMelodySoundChosen = [this] (int index) { chooseBuiltInSound (true, index); };

    // The state is put together anew on each call, so scan progress and the loaded instrument are
    // current whenever the toolbar asks.
    toolbar.getVst3MenuState = [this] { return makeVst3MenuState(); };
    toolbar.onScanVst3 = [this] { scanVst3Plugins(); };
    toolbar.onChooseVst3 = [this] { showInstrumentChooser(); };
    toolbar.onEditVst3 = [this] { processorRef.getHostedInstrument().showEditorWindow(); };
}

// The processor's play-state and host tempo hooks and the model's six: installed last, once the views
// show the model and the restored layout.
void OstinelAudioProcessorEditor::installModelHooks()
{
    auto& appState = processorRef.getAppState();

    processorRef.getEditorHooks().onPlayStateChanged = [this] (bool playing) { toolbar.setPlaying (playing); };
    processorRef.getEditorHooks().onHostTempoInForceChanged = [this] (std::optional<double> bpm) { toolbar.showHostTempo (bpm); };
    // The hook reports only later changes, so the host tempo already in force is shown once by
    // hand.
    toolbar.showHostTempo (processorRef.getHostTempoInForce());
    processorRef.getEditorHooks().onLibraryNotKeptAtQuit = [this] (const juce::String& problem, std::function<void (ProcessorForEditor::QuitAnswer)> answer)
    {
        askBeforeQuittingWithoutLibraryChanges (problem, std::move (answer));
    };
    // The model sees 0 when the tempo parameter can't be read, so 0 stands for "unknown" and not
    // for a real tempo.
    appState.getTempoHook = [this] { return currentTempo (0.0f); };
    appState.setTempoHook = [this] (float bpm) { setTempoFromModel (bpm); };
    // Reading takes the bank straight from the engine, but writing goes through the pattern flow,
    // which keeps a bank of its own. Writing to the engine directly would leave the two different.
    appState.getPatternsHook = [this] { return processorRef.getPlayback().getPatternBank(); };
    appState.setPatternsHook = [this] (const PatternBank& bank) { patternFlow.takePatternBankFromModel (bank); };
    appState.getMelodyHook = [this] { return melodyForModel(); };
    appState.setMelodyHook = [this] (const std::vector<SavedMelodyEvent>& events) { setMelodyFromModel (events); };
}

// "Try Again" asks the processor once more (the user may have made room meanwhile);
// dismissing the dialog leaves the program open.
void OstinelAudioProcessorEditor::askBeforeQuittingWithoutLibraryChanges (const juce::String& problem,
                                                                       std::function<void (ProcessorForEditor::QuitAnswer)> answer)
{
    using QuitAnswer = ProcessorForEditor::QuitAnswer;
    // The result is the index of the pressed button, so the order of this list matters: 0 is "Try
    // Again" and 1 is "Quit Anyway". Any other result means the dialog was dismissed and answers
    // stay. A button added in front would shift these meanings.
    OstinelDialogOverlay::showMessage (this, "Library Changes Not Saved", problem, { { "Try Again", true }, { "Quit Anyway" } },
                                       [answer = std::move (answer)] (int result)
                                       {
                                           answer (result == 0 ? QuitAnswer::tryAgain
                                                               : result == 1 ? QuitAnswer::quitAnyway : QuitAnswer::stay);
                                       });
}

//==============================================================================
void OstinelAudioProcessorEditor::togglePlayback()
{
    auto& engine = processorRef.getPlayback();

    if (engine.isPlaying())
    {
        engine.stop();
        toolbar.setPlaying (false);
        return;
    }

    // Checked only when starting, so playback can still be stopped after the device has gone.
    if (standaloneHasNoAudioOutput())
    {
        processorRef.getAppState().postStatus ("No audio output: choose a device in the menu under Audio / MIDI");
        // Puts the button back to stopped, since nothing was started.
        toolbar.setPlaying (false);
        return;
    }

    // The engine is given the chords as they are now, on every start, so edits made while stopped
    // are heard.
    engine.setProgression (processorRef.getAppState().chords);
    processorRef.wakeTimer();
    // The button shows what the engine reports, not what was asked for: if the engine did not
    // start, the button stays at stopped.
    toolbar.setPlaying (engine.isPlaying());
}

void OstinelAudioProcessorEditor::exportMidi()
{
    const auto folder = midiFileFolder();
    const juce::String name ("Ostinel-progression.mid");
    // The chooser is a member because launchAsync returns at once; a local one would be destroyed,
    // and its dialog with it, before the user answers. With no usable folder, only the file name
    // is suggested.
    saveChooser = makeSaveMidiFileChooser (folder.isDirectory() ? folder.getChildFile (name) : juce::File (name));

    saveChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [safeThis = juce::Component::SafePointer (this)] (const juce::FileChooser& chooser)
                              {
                                  const auto chosen = chooser.getResult();
                                  // A cancelled dialog gives an empty File. Returning here keeps
                                  // the remembered folder as it was.
                                  if (safeThis == nullptr || chosen == juce::File())
                                      return;

                                  rememberMidiFileFolder (chosen);
                                  safeThis->saveMidiTo (chosen);
                              });
}

// Runs after the chooser has answered and posts the outcome as a status, naming the file actually
// written, with its extension.
void OstinelAudioProcessorEditor::saveMidiTo (const juce::File& chosen)
{
    const auto file = midiFileForSaving (chosen);
    auto& appState = processorRef.getAppState();

    // The writer reports a file it could not open or write; only then is it "Saved".
    const bool saved = ! appState.chords.empty() && progressionView.writeMidiFile (file);
    appState.postStatus (saved ? "Saved " + file.getFileName() : juce::String ("Couldn't save MIDI"));
}

void OstinelAudioProcessorEditor::chooseMidiFileToImport()
{
    // Kept as a member for the same reason as the save chooser, and separate from it, so opening
    // one dialog does not destroy the other.
    importChooser = makeImportMidiFileChooser (midiFileFolder());

    importChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                [safeThis = juce::Component::SafePointer (this)] (const juce::FileChooser& chooser)
                                {
                                    const auto chosen = chooser.getResult();
                                    if (safeThis == nullptr || chosen == juce::File())
                                        return;

                                    rememberMidiFileFolder (chosen);
                                    safeThis->midiImportFlow.promptProcessImportedMidi (chosen);
                                });
}

void OstinelAudioProcessorEditor::showAudioMidiSettings()
{
    // In a host the audio device belongs to the host, so there is no device manager to show and
    // the call does nothing.
    auto* holder = juce::StandalonePluginHolder::getInstance();
    if (holder == nullptr)
        return;

    // The first output bus sets how many output channels the selector offers: a stereo default
    // layout gives 2, which is also the fallback when there is no output bus.
    const auto* output = processorRef.getAudioProcessor().getBus (false, 0);
    const int outputs = output != nullptr ? output->getDefaultLayout().size() : 2;
    OstinelDialogOverlay::showContent (this, "Audio / MIDI",
                                       std::make_unique<AudioMidiSettingsContent> (holder->deviceManager, outputs,
                                                                                   processorRef.getAudioProcessor().producesMidi()),
                                       { { "Done", true } }, nullptr);
}

void OstinelAudioProcessorEditor::showInstrumentChooser()
{
    showInstrumentChooserDialog (*this, processorRef);
}

void OstinelAudioProcessorEditor::chooseScale (float scale)
{
    setEditorScale (scale);
    // Stores the scale the layout holds after the change, not the one passed in, so the settings
    // match what is on screen. It must therefore follow setEditorScale.
    SettingsStore::get().write (SettingKey::editorScale, layout.editorScale);
}

void OstinelAudioProcessorEditor::applyTheme (bool dark)
{
    setDarkTheme (dark);
    SettingsStore::get().write (SettingKey::darkMode, dark);
}

// The sound is recorded in three places that have to agree: the processor plays it, the toolbar's
// index marks it in the menu, and the settings keep it. The melody flag selects the same part in
// all three.
void OstinelAudioProcessorEditor::chooseBuiltInSound (bool melody, int index)
{
    processorRef.useBuiltInSound (melody, index);
    (melody ? toolbar.melodySoundIndex : toolbar.chordSoundIndex) = index;
    SettingsStore::get().write (melody ? SettingKey::melodySound : SettingKey::chordSound, index);
}

Vst3MenuState OstinelAudioProcessorEditor::makeVst3MenuState()
{
    auto& scanner = processorRef.getScannerService();
    // Loads the known plugins before anything is read, so that the scanned flag and the instrument
    // count below take them into account.
    scanner.loadKnownPlugins();

    Vst3MenuState state;
    state.scanning = scanner.isScanning();
    state.filesScanned = scanner.getFilesScanned();
    state.filesTotal = scanner.getFilesTotal();
    state.hasScanned = scanner.hasScanned();
    state.instrumentCount = scanner.getInstrumentList().size();
    // In use and loaded are separate answers, because an instrument can be chosen for use without
    // an instance being there, or the other way round.
    state.instrumentEnabled = processorRef.isHostedInstrumentInUse();
    state.instrumentLoaded = processorRef.getHostedInstrument().hasInstance();
    return state;
}

void OstinelAudioProcessorEditor::scanVst3Plugins()
{
    auto& appState = processorRef.getAppState();
    // The literal holds the UTF-8 bytes of an ellipsis; a plain juce::String constructor expects
    // ASCII, so fromUTF8 is needed.
    appState.postStatus (juce::String::fromUTF8 ("Scanning VST3 plugins\xe2\x80\xa6"));

    // The service belongs to the processor and reports on the message thread; the model
    // lives as long as the service, the editor maybe not.
    processorRef.getScannerService().startScan ([&appState] (int instrumentsFound)
                                                { appState.postStatus (scanCompleteStatus (instrumentsFound)); });
}

// The row count matters only for detailed cards. Both branches change the layout alone, so resized
// has to follow to place the views by it.
void OstinelAudioProcessorEditor::changeCardDisplay (bool detailed, int rows)
{
    if (detailed)
        showCardDiagramRows (layout, rows);
    else
        hideCardDiagramRows (layout);

    resized();
}

void OstinelAudioProcessorEditor::recordPatternVariation (int chordIndex, int slot)
{
    const auto& chords = processorRef.getAppState().chords;
    // The index comes from a view, so it is checked against the model's chords: with 4 chords, 0
    // to 3 pass. A chord without a root has nothing to record a pattern on and is skipped as well.
    if (chordIndex < 0 || chordIndex >= (int) chords.size() || chords[(size_t) chordIndex].root.isEmpty())
        return;

    // Copied out of the list, so the target does not depend on the progression staying unchanged
    // while the flow is set up.
    const auto chord = chords[(size_t) chordIndex];
    // The chord's id goes along to tie the recording to this very chord. The target must be set
    // before the dialog opens.
    patternFlow.setPatternRecordTarget (slot, chord, chord.id.toString());
    patternFlow.showCreatePatternDialog();
}

void OstinelAudioProcessorEditor::startPatternFromToolbar()
{
    // A first pattern goes to slot A, the default for all chords, so it is tied to no particular
    // chord: the id stays empty, and the first chord with a root serves only as the one to record
    // on.
    patternFlow.setPatternRecordTarget (0, patternFlow.firstChordWithRoot(), {});

    if (wasShownOnce (SettingKey::patternIntroShown))
    {
        patternFlow.showCreatePatternDialog();
        return;
    }

    // Marked before the intro opens, so it counts as shown even if the user closes it without
    // going on.
    markShownOnce (SettingKey::patternIntroShown);
    patternFlow.showPatternIntro ([safeThis = juce::Component::SafePointer (this)]
                      {
                          if (safeThis != nullptr)
                              safeThis->patternFlow.showCreatePatternDialog();
                      });
}

// A suggestion sounds as it would follow the progression: voice-led from the last chord.
void OstinelAudioProcessorEditor::auditionSuggestion (const Chord& suggestion)
{
    const auto& appState = processorRef.getAppState();
    // Works on a copy, so the suggestion on offer does not take on the voicing made for this one
    // hearing.
    auto chord = suggestion;

    // A suggestion that brings its own voicing notes keeps them. Without voice leading, or with no
    // chord to lead from, it is played as it is.
    if (appState.voiceLeading && ! appState.chords.empty() && chord.voicingNotes.empty())
    {
        const auto lastIndex = (int) appState.chords.size() - 1;
        const auto key = appState.getKeyAfterChord (lastIndex);
        // Leads a progression of just two chords, the last one and the suggestion, both in the key
        // in force after the last chord. Result 0 belongs to the last chord and is dropped; result
        // 1 is the suggestion's. With 8 chords, lastIndex is 7.
        const auto voicings = voiceLeadChords ({ appState.chords.back(), chord }, { key, key },
                                               appState.openVoicingEnabled, 0);
        // If the result does not hold one voicing per chord, the suggestion is played without a
        // led voicing.
        if (voicings.size() == 2)
            chord.voicingNotes = voicings[1];
    }

    processorRef.getPlayback().auditionChord (chord, false);
}

float OstinelAudioProcessorEditor::currentTempo (float fallback) const
{
    // The parameter tree returns null for an id it does not know; only then is the fallback used.
    // The value is atomic, since the audio thread may use it too.
    if (auto* tempo = processorRef.getParameterTree().getRawParameterValue (parameterIdText (ParameterId::tempo)))
        return tempo->load();

    return fallback;
}

void OstinelAudioProcessorEditor::setTempoFromModel (float bpm)
{
    processorRef.setTempoAsGesture (bpm);
}

std::vector<SavedMelodyEvent> OstinelAudioProcessorEditor::melodyForModel() const
{
    // Converts the engine's events to the saved form; setMelodyFromModel does the reverse. A field
    // added to one conversion must be added to the other, or it is lost when the model reads the
    // melody and sets it again.
    return toSavedMelodyEvents (processorRef.getPlayback().getMelodyEvents());
}

void OstinelAudioProcessorEditor::setMelodyFromModel (const std::vector<SavedMelodyEvent>& events)
{
    processorRef.getPlayback().setMelodyEvents (fromSavedMelodyEvents (events));
}

//==============================================================================
void OstinelAudioProcessorEditor::runDailyUpdateCheck()
{
    // The started marker comes from the processor, which outlives its editors, so closing and
    // reopening the window does not lose it.
    updateCheck.runDailyUpdateCheck (processorRef.getUpdateCheckStarted());
}

void OstinelAudioProcessorEditor::startUpdateCheck (bool manual)
{
    updateCheck.startUpdateCheck (manual);
}

} // namespace ostinel
