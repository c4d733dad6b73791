#include "OstinelAudioProcessor.h"

#include "settings/SettingsStore.h"
#include "settings/AppSettings.h"

#include "core/model/Patterns.h"
#include "core/model/TempoAndVelocityLimits.h"
#include "core/playback/PlaybackBounds.h"
#include "core/voicing/ChordVoicing.h"

namespace ostinel
{

namespace
{
    constexpr int libraryCheckEveryTicks = 30;
    constexpr int triggerDisplayTickCount = 15;
    constexpr int snapshotRefreshEveryTicks = 30;
}

void OstinelAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    wakeTimer();

    if (source != &appState)
        return;

    // An option is no part of the state: the engine and the audio block take their copies.
    if (optionsCopied.isNew (appState.getOptionsRevision()))
        copyPlayingOptions();

    // A status text alone changes nothing the audio thread or the state holds; a library
    // change only the state.
    if (! modelHandedOver.isNew (appState.getWorkRevision()))
    {
        if (libraryNoticed.isNew (appState.getLibraryRevision()))
            snapshotOutOfDate = true;
        return;
    }
    libraryNoticed.note (appState.getLibraryRevision());

    // AppState led the voices before it broadcast.
    handOverProgression();
    syncEngineSettings();
    engine.setTriggerChords (resolvePatternSlots (appState.chords));
    snapshotOutOfDate = true;
}

void OstinelAudioProcessor::copyPlayingOptions()
{
    const auto& options = appState.getOptions();
    engine.setLoopRestEnabled (options.loopRestEnabled);
    sendMelodyOnChannel2.store (options.sendMelodyOnChannel2);
}

void OstinelAudioProcessor::handOverProgression()
{
    // Also while stopped: a host's start plays it on the audio thread, which builds nothing.
    engine.updateProgression (appState.chords);
}

void OstinelAudioProcessor::syncEngineSettings()
{
    VoicingOptions options;
    options.openVoicing = appState.openVoicingEnabled;
    options.equalVoiceCount = appState.equalVoices ? juce::jmax (0, maxVoiceCount (appState.chords, options.openVoicing)) : 0;
    options.bassDoublingOctave = appState.dupBass ? juce::jlimit (-1, 2, appState.dupBassOct) : 0;
    options.lowRootOctave = appState.lowRoot ? juce::jlimit (0, 2, appState.lowRootOct) : 0;
    engine.setVoicingOptions (options);
    engine.setHoldCommonTones (appState.holdCommon);
    engine.setMaxHoldBars (juce::jmax (0, appState.maxHoldBars));

    const bool hasMeter = appState.meterNum > 0 && appState.meterDen > 0;
    const double beatsPerBar = hasMeter ? appState.meterNum * 4.0 / appState.meterDen : 4.0;
    engine.setBeatsPerBar (beatsPerBar > 0.0 ? beatsPerBar : 4.0);
    playHeadMeterNumerator.store (hasMeter ? appState.meterNum : 0);
    playHeadMeterDenominator.store (hasMeter ? appState.meterDen : 0);

    // A restored state brings its velocities with it; playback hears them at once.
    engine.setChordVelocity (engineVelocity (appState.chordVelocity));
    engine.setMelodyVelocity (engineVelocity (appState.melodyVelocity));
}

void OstinelAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // The audio block reads the tree's own values (ParameterValues): only effects beyond
    // them run here, on whatever thread the host set the parameter from.
    if (const auto* row = findParameterRow (parameterID))
    {
        switch (row->which)
        {
            case ParameterId::tempo:
            case ParameterId::outputMode:
                break;

            case ParameterId::hostSync:
                engine.setHostSync (newValue >= 0.5f);
                // Never written here: JUCE holds its parameter lock around this call (a
                // host's getState waits on it) and the audio thread calls it for automation.
                hostSyncSettingPending.store (true);
                break;
        }
    }

    // A host's automation comes on the audio thread, which takes no lock: what it
    // changed waits for the next tick.
    if (juce::MessageManager::existsAndIsCurrentThread())
        wakeTimer();
}

void OstinelAudioProcessor::saveHostSyncSetting()
{
    hostSyncSettingPending.store (false);
    SettingsStore::get().write (SettingKey::hostSync, juce::var (parameterValues.hostSync()));
}

void OstinelAudioProcessor::timerCallback()
{
    const juce::ScopedLock running (timerCallbackLock);
    if (ending.load())
        return;

    startOnMessageThread();
    applyPendingRestore();

    // A resting tick stands for a second of ticks.
    const int ticks = timerResting.load() ? ticksPerRestingTick : 1;

    // Without a window to wait for, the library is read soon after the start anyway.
    if (libraryReadTicks < libraryReadAfterTicks && (libraryReadTicks += ticks) >= libraryReadAfterTicks)
        startReadingLibrary();

    if ((libraryCheckTicks += ticks) >= libraryCheckEveryTicks)
    {
        libraryCheckTicks = 0;
        appState.checkLibraryFileChanged();

        if (const auto problem = takeSettingsLockProblem(); problem.isNotEmpty())
            appState.postStatus (problem);
    }

    performPendingHostedRequest();
    publishPlayingChord();

    listenToInput.store (appState.midiListenEnabled || appState.precisionCaptureEnabled);
    triggerEnabled.store (appState.keyboardTriggerEnabled);
    triggerRootMidiNote.store (parseNoteNameToMidi (appState.triggerRootNote));

    publishHeldInputNotes();
    followHost();
    consumeCaptureEvents();

    if (hostSyncSettingPending.load())
        saveHostSyncSetting();

    ticksSinceHostedSnapshot += ticks;
    if (hostedInstrument.takeReportedStateChange() || hostThreadAskedForState.exchange (false))
        hostedChangeWaiting = true;
    if (hostedChangeWaiting && ticksSinceHostedSnapshot >= snapshotRefreshEveryTicks)
        hostedSnapshotOutOfDate = true;

    if (snapshotOutOfDate || hostedSnapshotOutOfDate || (snapshotRefreshTicks += ticks) >= snapshotRefreshEveryTicks)
        refreshStateSnapshot();

    paceTimer();
}

bool OstinelAudioProcessor::timerMayRest() const
{
    if (wrapperType != wrapperType_Standalone && getActiveEditor() != nullptr)
        return false;

    const bool heldFromInput = ! appState.heldNotes.empty() || ! appState.heldPitchClasses.empty() || newInputNote.load();
    const bool playing = engine.isPlaying() || appState.playingChordIndex.has_value() || triggerDisplayTicks > 0
                         || hostPlayStateNews.load() != 0;
    const bool capturing = capture.isCapturing() || capture.isArmed();
    const bool waiting = hostSyncSettingPending.load() || pendingHostedRequest.load() || snapshotOutOfDate
                         || hostedSnapshotOutOfDate || libraryReadTicks < libraryReadAfterTicks
                         || ! (hostTempoAdopted.load() || stateRestored.load() || ! (hostTempo.load() > 0.0f));
    return ! (heldFromInput || playing || capturing || waiting);
}

void OstinelAudioProcessor::paceTimer()
{
    // A quiet tick after a wake is the first of the second the timer waits.
    const bool woken = timerWoken.exchange (false);
    if (! timerMayRest())
        ticksAtRest = 0;
    else
        ticksAtRest = woken ? 1 : ticksAtRest + 1;

    const bool rest = ticksAtRest >= ticksPerRestingTick;
    if (rest == timerResting.load())
        return;

    const juce::ScopedLock pace (timerPaceLock);
    // Once the destructor has begun, or while a test ticks the timer by hand, it stays stopped.
    if (ending.load() || ! isTimerRunning())
        return;

    timerResting.store (rest);
    if (rest)
    {
        // Told to rest first, then asked: a wake from another thread since this tick began
        // (a restore it queued among them) either sees the rest and ends it, or is seen here.
        bool restoreWaiting = false;
        {
            const juce::ScopedLock restoreLock (pendingRestoreLock);
            restoreWaiting = pendingRestore.isValid();
        }
        if (timerWoken.load() || restoreWaiting)
        {
            timerResting.store (false);
            return;
        }
    }

    startTimer (rest ? restingTimerIntervalMs : timerIntervalMs);
}

void OstinelAudioProcessor::wakeTimer()
{
    timerWoken.store (true);
    if (! timerResting.load())
        return;

    const juce::ScopedLock pace (timerPaceLock);
    if (! timerResting.load() || ending.load())
        return;

    timerResting.store (false);
    startTimer (timerIntervalMs);
}

void OstinelAudioProcessor::publishPlayingChord()
{
    const int playingIndex = engine.getPlayingChordIndex();
    if (playingIndex >= 0)
    {
        appState.setPlayingChordIndex (playingIndex);
        triggerDisplayTicks = 0;
        shownTriggeredChord = -1;
        return;
    }

    const int triggered = lastTriggeredChord.exchange (-1);
    if (triggered >= 0)
    {
        shownTriggeredChord = triggered;
        triggerDisplayTicks = triggerDisplayTickCount;
    }

    if (triggerDisplayTicks > 0)
    {
        appState.setPlayingChordIndex (shownTriggeredChord);
        if (--triggerDisplayTicks == 0)
        {
            appState.setPlayingChordIndex (std::nullopt);
            shownTriggeredChord = -1;
        }
    }
    else
    {
        appState.setPlayingChordIndex (std::nullopt);
    }
}

void OstinelAudioProcessor::publishHeldInputNotes()
{
    const bool newNote = newInputNote.exchange (false);
    std::array<juce::uint32, 4> words;
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = heldInputNotes[i].load();
    const int lowest = lowestHeldInputNote.load();

    const bool anyHeld = (words[0] | words[1] | words[2] | words[3]) != 0;

    if (! anyHeld)
    {
        if (! appState.heldPitchClasses.empty())
            appState.setHeldPitchClasses ({});
        appState.setLowestHeldPitchClass (-1);
        if (! appState.heldNotes.empty())
            appState.setHeldNotes ({});
        return;
    }

    // Notes let go without a new one leave the lists as they were.
    if (! newNote)
        return;

    std::vector<int> notes, pitchClasses;
    bool pitchClassHeld[12] = {};
    for (int note = 0; note < 128; ++note)
        if ((words[(size_t) note / 32] >> (note % 32)) & 1u)
        {
            notes.push_back (note);
            pitchClassHeld[note % 12] = true;
        }

    for (int pc = 0; pc < 12; ++pc)
        if (pitchClassHeld[pc])
            pitchClasses.push_back (pc);

    if (pitchClasses != appState.heldPitchClasses)
        appState.setHeldPitchClasses (pitchClasses);
    appState.setLowestHeldPitchClass (lowest >= 0 ? lowest % 12 : -1);
    if (notes != appState.heldNotes)
        appState.setHeldNotes (notes);
}

void OstinelAudioProcessor::followHost()
{
    // The audio block starts and stops playback with the host's transport; the editor
    // hears of it here, after the fact.
    if (const int news = hostPlayStateNews.exchange (0); news != 0 && editorHooks.onPlayStateChanged)
        editorHooks.onPlayStateChanged (news > 0);

    // With "hostSync" on the engine plays the host's tempo itself: "tempo" is never
    // written for it, so a restore on a host thread cannot meet a write of the timer's.
    publishHostTempoInForce();

    // A new instance takes the first host tempo it sees as its own, unless "hostSync"
    // has it in force then; a restored one keeps its own.
    if (hostTempoAdopted.load() || stateRestored.load())
        return;

    const float tempo = hostTempo.load();
    if (! (std::isfinite (tempo) && tempo > 0.0f))
        return;

    hostTempoAdopted.store (true);
    if (parameterValues.hostSync())
        return;

    const float bpm = std::round (boundedTempo (tempo));
    if (std::abs (parameterValues.tempo() - boundedTempo (tempo)) < 0.5f)
        return;

    auto* parameter = parameters.getParameter (parameterIdText (ParameterId::tempo));
    parameter->beginChangeGesture();
    // Checked again just before the write: a restore that began since keeps its tempo.
    if (const auto generation = restoreGeneration.load(); ! stateRestored.load())
    {
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (bpm));

        // A restore on a host thread may have written its tempo between the check and
        // the write: the restore's tempo is put back, as often as restores came meanwhile.
        for (auto seen = generation; restoreGeneration.load() != seen;)
        {
            seen = restoreGeneration.load();
            if (const float restored = restoredTempo.load(); std::isfinite (restored))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (restored));
        }
    }
    parameter->endChangeGesture();
}

void OstinelAudioProcessor::publishHostTempoInForce()
{
    const auto inForce = getHostTempoInForce();
    const auto shown = inForce.has_value() ? std::optional<int> (juce::roundToInt (*inForce)) : std::nullopt;
    if (shown == hostTempoShown)
        return;

    hostTempoShown = shown;
    if (editorHooks.onHostTempoInForceChanged)
        editorHooks.onHostTempoInForceChanged (inForce);
}

std::optional<double> OstinelAudioProcessor::getHostTempoInForce() const noexcept
{
    const float tempo = hostTempo.load();
    if (! parameterValues.hostSync() || ! (std::isfinite (tempo) && tempo > 0.0f))
        return std::nullopt;
    return PlaybackBounds::tempo ((double) tempo, (double) parameterValues.tempo());
}

double OstinelAudioProcessor::getTempoInForce() const noexcept
{
    if (const auto host = getHostTempoInForce())
        return *host;
    return PlaybackBounds::tempo (0.0, (double) parameterValues.tempo());
}

void OstinelAudioProcessor::consumeCaptureEvents()
{
    if (capture.takeLimitReached())
        appState.postStatus ("MIDI capture full: the first " + juce::String (maxCapturedEvents) + " events were kept");

    if (capture.takeStarted() && editorHooks.onCaptureStarted)
        editorHooks.onCaptureStarted();
    if (capture.takeFinished() && editorHooks.onCaptureFinished)
        editorHooks.onCaptureFinished();
    if (capture.takeAborted() && editorHooks.onCaptureAborted)
        editorHooks.onCaptureAborted();
}

bool OstinelAudioProcessor::adoptHostTempo()
{
    const float tempo = hostTempo.load();
    if (! (std::isfinite (tempo) && tempo > 0.0f))
        return false;

    hostTempoAdopted.store (true);
    setTempoAsGesture (tempo);
    return true;
}

void OstinelAudioProcessor::setTempoAsGesture (float bpm)
{
    auto* parameter = parameters.getParameter (parameterIdText (ParameterId::tempo));
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (boundedTempo (bpm)));
    parameter->endChangeGesture();
}

void OstinelAudioProcessor::quitOnceLibraryIsKept (std::function<void()> quit)
{
    const auto problem = appState.keepLibraryChangesForQuit();
    if (problem.isEmpty() || editorHooks.onLibraryNotKeptAtQuit == nullptr)
    {
        quit();
        return;
    }

    editorHooks.onLibraryNotKeptAtQuit (problem, [this, quit] (QuitAnswer answer)
    {
        if (answer == QuitAnswer::tryAgain)
            quitOnceLibraryIsKept (quit);
        else if (answer == QuitAnswer::quitAnyway)
            quit();
    });
}

} // namespace ostinel
