#include "OstinelAudioProcessor.h"

#include "settings/OptionSettings.h"
#include "settings/SettingsStore.h"
#include "synth/SynthPreset.h"

#include "core/model/EditorLayoutBounds.h"
#include "core/model/Patterns.h"
#include "core/model/TempoAndVelocityLimits.h"

namespace ostinel
{

namespace
{
    constexpr int chordVoices = 16;
    constexpr int melodyVoices = 8;

}

OstinelAudioProcessor::OstinelAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Ostinel", makeParameterLayout()),
      // Neither the start nor a library change waits for the disk on the message thread,
      // and nothing of the library is touched before the start.
      appState (AppState::LibraryWork::inBackground),
      hostedInstrument (*this),
      parameterValues (parameters)
{
    // The audio thread must never build the preset table.
    getSynthPresets();

    for (const auto& row : parameterTable())
        parameters.addParameterListener (row.id, this);
    engine.setHostSync (parameterValues.hostSync());
    engine.setLoopRestEnabled (appState.getOptions().loopRestEnabled);

    chordSynth.addVoices (chordVoices, { &chordSoundIndex, &melodySoundIndex, &engine.getCurrentChordBeats() });
    melodySynth.addVoices (melodyVoices, { &chordSoundIndex, &melodySoundIndex, &engine.getCurrentChordBeats() });

    appState.addChangeListener (this);
    syncEngineSettings();

    hostedInstrument.onLoadFinished = [this] (bool ok, const juce::String& text) { onHostedInstrumentLoaded (ok, text); };

    installHooks();
    handOverProgression();
    engine.setTriggerChords (resolvePatternSlots (appState.chords));
    appState.setMakesLibraryStateCopy (keepsLibraryCopyInState());

    // JUCE's VST3 wrapper on Linux builds the processor on the host's thread while the
    // plug-in's message thread runs: what reads files or broadcasts waits for that thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        startOnMessageThread();
        refreshStateSnapshot();
    }
    else
    {
        // The model is the message thread's: until its first tick a host thread's save
        // holds everything but the model.
        editorSnapshot = makeEditorTree();
    }
    sendMelodyOnChannel2Seen = sendMelodyOnChannel2.load();

    startTimer (timerIntervalMs);
}

void OstinelAudioProcessor::startOnMessageThread()
{
    if (startedOnMessageThread)
        return;

    startedOnMessageThread = true;

    // In a host no window is being made: the library is read at once, beside the host.
    if (wrapperType != wrapperType_Standalone)
        appState.startReadingLibrary();

    // The options the engine plays by, in force before the first block.
    readOptionSettings (OptionReadMoment::processorStart, appState);
    copyPlayingOptions();

    readLayoutSettings();
    readSoundAndVelocitySettings();
    snapshotOutOfDate = true;
}

void OstinelAudioProcessor::startReadingLibrary()
{
    startOnMessageThread();
    appState.startReadingLibrary();
    snapshotOutOfDate = true;
}

OstinelAudioProcessor::~OstinelAudioProcessor()
{
    // JUCE's VST3 controller may drop the last reference on a host's thread while the
    // message thread is inside timerCallback, and stopTimer does not wait for that. No
    // wake starts the timer again once this has begun.
    {
        const juce::ScopedLock pace (timerPaceLock);
        ending.store (true);
    }
    stopTimer();
    {
        const juce::ScopedLock waitForTheRunningCallback (timerCallbackLock);
    }

    appState.removeChangeListener (this);
    for (const auto& row : parameterTable())
        parameters.removeParameterListener (row.id, this);
    appState.afterLoadOrClearHook = nullptr;
    appState.melodyMutedHook = nullptr;
}

juce::String OstinelAudioProcessor::getLayoutKeyPrefix() const
{
    switch (wrapperType)
    {
        case wrapperType_Standalone: return "uiStandalone_";
        case wrapperType_VST3:       return "uiVST3_";
        case wrapperType_AudioUnit:  return "uiAU_";
        default:                     return "uiOther_";
    }
}

void OstinelAudioProcessor::readLayoutSettings()
{
    readKeptLayoutSettings (keptLayout, getLayoutKeyPrefix());
}

void OstinelAudioProcessor::readSoundAndVelocitySettings()
{
    auto& settings = SettingsStore::get();
    const auto keeping = [] (auto current, std::optional<double> highest = {}) { return SettingQuery { {}, (double) current, highest }; };

    // The model keeps the volume's 0 as the user left it; only the engine plays louder.
    const int chordVelocity = settings.readInt (SettingKey::chordVelocity, keeping (appState.chordVelocity));
    if (chordVelocity != appState.chordVelocity)
        appState.setChordVelocity (chordVelocity);

    const int melodyVelocity = settings.readInt (SettingKey::melodyVelocity, keeping (appState.melodyVelocity));
    if (melodyVelocity != appState.melodyVelocity)
        appState.setMelodyVelocity (melodyVelocity);

    engine.setChordVelocity (engineVelocity (appState.chordVelocity));
    engine.setMelodyVelocity (engineVelocity (appState.melodyVelocity));

    const double lastPreset = (double) getSynthPresets().size() - 1;
    chordSoundIndex.store (settings.readInt (SettingKey::chordSound, keeping (chordSoundIndex.load(), lastPreset)));
    melodySoundIndex.store (settings.readInt (SettingKey::melodySound, keeping (melodySoundIndex.load(), lastPreset)));
}

void OstinelAudioProcessor::installHooks()
{
    appState.afterLoadOrClearHook = [this] { resetImportedMidi(); };
    appState.melodyMutedHook = [this] (bool muted) { engine.setMelodyMuted (muted); };
}

void OstinelAudioProcessor::resetImportedMidi()
{
    importedMidi = ImportedMidi();
}

PluginScannerService& OstinelAudioProcessor::getScannerService()
{
    if (scannerService == nullptr)
    {
        ScanSettingsCallbacks callbacks;
        callbacks.loadKnownList = [] { return SettingsStore::get().readText (SettingKey::knownPlugins); };
        callbacks.saveKnownList = [] (const juce::String& xml) { SettingsStore::get().write (SettingKey::knownPlugins, xml); };
        callbacks.hasScanned = [] { return SettingsStore::get().readFlag (SettingKey::hasScannedVst3); };
        callbacks.markScanned = [] { SettingsStore::get().write (SettingKey::hasScannedVst3, "1"); };
        callbacks.pedalFile = defaultScanPedalFile();
        scannerService = std::make_unique<PluginScannerService> (std::move (callbacks));
    }

    return *scannerService;
}

const juce::String OstinelAudioProcessor::getName() const { return "Ostinel"; }
double OstinelAudioProcessor::getTailLengthSeconds() const { return 1.5; }
bool OstinelAudioProcessor::acceptsMidi() const { return true; }
bool OstinelAudioProcessor::producesMidi() const { return true; }
bool OstinelAudioProcessor::isMidiEffect() const { return false; }

bool OstinelAudioProcessor::hasEditor() const { return true; }
int OstinelAudioProcessor::getNumPrograms() { return 1; }
int OstinelAudioProcessor::getCurrentProgram() { return 0; }
void OstinelAudioProcessor::setCurrentProgram (int) {}
const juce::String OstinelAudioProcessor::getProgramName (int) { return {}; }
void OstinelAudioProcessor::changeProgramName (int, const juce::String&) {}

} // namespace ostinel
