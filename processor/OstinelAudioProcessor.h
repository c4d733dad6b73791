#pragma once

#include "synth/BuiltInSynth.h"
#include "hosting/HostedInstrument.h"
#include "KeptEditorLayout.h"
#include "MetronomeClick.h"
#include "MidiCapture.h"
#include "synth/OutputStages.h"
#include "scan/PluginScannerService.h"
#include "ProcessorForEditor.h"
#include "ProcessorParameters.h"
#include "PreviewPlayer.h"
#include "update/UpdateCheckThreads.h"

#include "core/model/AppState.h"
#include "core/library/LibraryWriter.h"
#include "core/model/OutputMode.h"
#include "core/model/Patterns.h"
#include "core/playback/HostTransport.h"
#include "core/playback/NoteMerge.h"
#include "core/playback/PlaybackEngine.h"
#include "core/midi/CapturedMidiEvent.h"
#include "core/midi/ImportedMidi.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace ostinel
{

// The plug-in state's "HostedVst3" child: "enabled", "desc" and, for a state that is
// not empty, "state" in base 64.
juce::ValueTree makeHostedInstrumentTree (const juce::String& descriptionXml, const juce::MemoryBlock& state);

// The one processor behind the standalone app and the VST3 module: an instrument with
// one audio output bus "Output" (stereo, mono accepted), MIDI in and MIDI out. It owns
// the open work (AppState), the playback engine, the two built-in synthesisers and the
// hosted instrument, and every value that crosses to the audio thread.
//
// Threads. AppState is touched on the message thread only: the change listener, the
// 33 ms timer and the hooks run there. processBlock runs on the audio thread and
// reads only atomics and the engine's own copies; what it has to tell the model it
// leaves in atomics the timer polls. A host may call the state functions and change
// parameters on threads of its own: a restore from such a thread sets the parameters
// at once and queues the rest for the timer, and the state written there comes from the
// snapshot the message thread keeps (or from the restore still waiting).
//
// Its data members are private: the editor reaches them through ProcessorForEditor, tests
// and benchmarks through that and the few readers beside getParameterValues.
class OstinelAudioProcessor : public juce::AudioProcessor,
                              public juce::AudioProcessorValueTreeState::Listener,
                              public juce::ChangeListener,
                              public juce::Timer,
                              public ProcessorForEditor
{
public:
    OstinelAudioProcessor();
    ~OstinelAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    void setNonRealtime (bool isNonRealtime) noexcept override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    // The timer ticks every timerIntervalMs while anything may need it, and once a
    // resting interval after a second in which nothing did: nothing plays, sounds from a
    // trigger, is captured or armed, waits (a restore, a hosted request, a setting, the
    // library's first read) or is held from the input, and no plug-in editor is open
    // (its host's transport and notes reach the instance only through the audio blocks,
    // which cannot wake the timer). A resting tick does what a second of ticks would
    // (the library check, the snapshot's refresh). Whatever needs the timer wakes it at
    // once (wakeTimer): a model broadcast, a parameter changed on the message thread, a
    // restore queued by a host thread, the editor made, playback or a capture begun, a
    // hosted instrument's load, and in the standalone program every MIDI message of its
    // devices.
    static constexpr int timerIntervalMs = 33;
    static constexpr int ticksPerRestingTick = 30;
    static constexpr int restingTimerIntervalMs = timerIntervalMs * ticksPerRestingTick;

    // Back to the full pace, at once, and a second before the timer may rest again. Any
    // thread but the audio thread (it takes a lock while the timer rests).
    void wakeTimer() override;

    //==============================================================================
    // Message thread: created on the first call.
    PluginScannerService& getScannerService() override;

    // Copies AppState's voicing options, velocities and meter to the engine and the
    // audio block. Message thread.
    void syncEngineSettings() override;

    // Message thread: sets "tempo" to the host's tempo (40..240), as one gesture, and
    // stops taking the host's tempo from then on. False, with nothing changed, when the
    // host reported no tempo.
    bool adoptHostTempo() override;

    // Message thread: "tempo" set to bpm (40..240) as one complete gesture, which a host
    // records as an edit of the user's.
    void setTempoAsGesture (float bpm) override;

    // The host's tempo, as playback plays it, while "hostSync" is on and the host gives
    // one; "tempo" itself stays the instance's own. Any thread.
    std::optional<double> getHostTempoInForce() const noexcept override;
    // The tempo playback plays at: the host's in force, else "tempo". Any thread.
    double getTempoInForce() const noexcept override;

    // Message thread: the hosted instrument was chosen or unloaded outside a restore; the
    // state a host thread reads is brought up to date at the next tick.
    void hostedInstrumentChanged()
    {
        hostedSnapshotOutOfDate = true;
        wakeTimer();
    }

    // The prefix of the editor layout keys for this wrapper: "uiStandalone_",
    // "uiVST3_", "uiAU_" or "uiOther_".
    juce::String getLayoutKeyPrefix() const override;

    //==============================================================================
    // MIDI capture (MidiCapture, forwarded in ProcessorCapture.cpp). Message thread. The
    // audio block records every note-on, note-off and sustain-pedal message of the
    // input, at most maxCapturedEvents of them; a capture that runs out of room keeps
    // what it has, records nothing more and the timer says so.
    static constexpr int maxCapturedEvents = MidiCapture::maxEvents;
    using CaptureTempoAndMeter = MidiCapture::TempoAndMeter;

    // Starts recording now; positions count from the next block rendered.
    void beginMidiCapture() override;
    // Ends the capture and hands over what it recorded.
    std::vector<CapturedMidiEvent> takeCapturedMidi() override;
    bool isCapturing() const noexcept override { return capture.isCapturing(); }
    // The first host tempo and meter the capture saw.
    CaptureTempoAndMeter getCaptureTempoAndMeter() const override;
    // The host's tempo and meter at the bar where a bar-synchronised capture began
    // (120 BPM and 4/4 where the host gave none).
    CaptureTempoAndMeter getCaptureStartTempoAndMeter() const override;

    // A capture of 1 or 2 bars that the audio block begins at the next bar line of the
    // host's transport; onCaptureStarted, onCaptureFinished (still capturing until
    // takeCapturedMidi) and onCaptureAborted (the host stopped: nothing kept) follow
    // from the timer. Cancelling leaves a free-running capture alone.
    void armCaptureAtNextBar (int bars) override;
    void cancelCaptureArm() override;

    //==============================================================================
    // Preview and metronome click (PreviewPlayer and MetronomeClick, forwarded in
    // ProcessorPreview.cpp and ProcessorClick.cpp). Message thread.

    // Plays the events once, in time order, into the generated MIDI. Starting or
    // stopping a preview first releases every note and pedal the last one left on.
    void setPreviewEvents (std::vector<PreviewEvent>&& events, juce::int64 lengthSamples) override;
    void stopPreview() override;
    bool isPreviewPlaying() const noexcept override { return preview.isPreviewPlaying(); }

    // A click on every beat (tempo in quarter notes per minute, a beat one 1/beatUnit
    // note), accented at each group start of the grouping, added to the audio after
    // the limiter in every output mode. A tempo or beat unit that is not a positive
    // number gives no click. A second start restarts the grid at its first beat.
    void startClick (float tempo, int barBeats, int beatUnit, const TimeSigGrouping& grouping) override;
    void stopClick() override;

    // The parameters as the audio block reads them (the tree's own values). Any thread.
    const ParameterValues& getParameterValues() const noexcept { return parameterValues; }

    // What the audio block and the timer leave for each other, read (and, where a test
    // stands in for one side, set) as they are. Any thread.
    float getHostTempo() const noexcept { return hostTempo.load(); }   // 0: none seen
    int getLastTriggeredChord() const noexcept { return lastTriggeredChord.load(); }
    void setLastTriggeredChord (int index) noexcept { lastTriggeredChord.store (index); }
    bool isMelodyOnChannel2() const noexcept { return sendMelodyOnChannel2.load(); }
    void setMelodyOnChannel2 (bool apart) noexcept { sendMelodyOnChannel2.store (apart); }
    // The flag alone, as the audio block plays by it: nothing is loaded or unloaded.
    void setHostedInstrumentInUse (bool inUse) noexcept { hostedActive.store (inUse); }
    bool hasAdoptedHostTempo() const noexcept { return hostTempoAdopted.load(); }
    bool wasStateRestored() const noexcept { return stateRestored.load(); }
    int getStateRestoreCount() const noexcept { return stateRestoreCount.load(); }

    // Message thread: the hosted instrument's editor opens once the chosen one has loaded.
    bool opensHostedEditorOnLoad() const noexcept { return openHostedEditorOnLoad; }

private:
    //==============================================================================
    bool openHostedEditorOnLoad = false;
    bool updateCheckStarted = false;
    // The editors' update checks run here, so no check's thread outlives the processor.
    UpdateCheckThreads updateCheckThreads;
    EditorHooks editorHooks;
    KeptEditorLayout keptLayout;

    juce::AudioProcessorValueTreeState parameters;
    AppState appState;
    ImportedMidi importedMidi;                 // the last imported or captured MIDI, for re-analysis
    PlaybackEngine engine;
    HostedInstrument hostedInstrument;
    std::atomic<bool> hostedActive { false };

    // Message thread: the "active" of a restored instrument that did not load. The
    // built-in synthesisers play meanwhile, but the state saved again keeps the
    // instrument as the project had it. Any new choice or restore forgets it.
    bool hostedActiveKept = false;

    // The option the audio block plays by, mirrored from AppState.
    std::atomic<bool> sendMelodyOnChannel2 { false };

    // This instance's built-in sounds (indices into getSynthPresets()).
    std::atomic<int> chordSoundIndex { 0 };
    std::atomic<int> melodySoundIndex { 0 };

    // News from the audio block.
    std::atomic<float> hostTempo { 0.0f };     // 0: none seen
    std::atomic<int> lastTriggeredChord { -1 };

    // A new instance takes the host's tempo once with "hostSync" off, unless a state was
    // restored first.
    std::atomic<bool> hostTempoAdopted { false };
    std::atomic<bool> stateRestored { false };
    std::atomic<int> stateRestoreCount { 0 };
    // What each restore's parameter step puts in "tempo" (NaN: it leaves it as it is),
    // stored before its generation moves on, so an adoption that met a restore can hand
    // the restore's tempo back.
    std::atomic<float> restoredTempo { std::numeric_limits<float>::quiet_NaN() };
    std::atomic<std::uint32_t> restoreGeneration { 0 };

    // Told (asynchronously, coalesced) after each restore applied on the message thread,
    // so that the open editor takes the restored state in without polling for it.
    juce::ChangeBroadcaster stateRestoredNotice;

public:
    //==============================================================================
    // Before the standalone program quits: the library's changes are in its file or kept
    // for the next start (AppState::keepLibraryChangesForQuit), else the user is asked,
    // through the editor's onLibraryNotKeptAtQuit, whether to try again once there is
    // room, to quit without them, or to stay. quit runs once the program may quit.
    // Message thread.
    void quitOnceLibraryIsKept (std::function<void()> quit);

    // The start's file reads and first broadcasts, once, on the first message-thread call
    // (the timer, the editor, a state call there); at construction when it runs there.
    // In a host the library's read begins there too; the standalone program's waits for
    // its window (startReadingLibrary).
    void startOnMessageThread();

    // Begins the library's read at start on its thread, once (AppState::startReadingLibrary):
    // the standalone program's editor asks once its first frame is painted, the timer after
    // a few ticks without one. Message thread.
    void startReadingLibrary() override;

    //==============================================================================
    // The editor's side (ProcessorEditorSide.cpp).
    juce::AudioProcessor& getAudioProcessor() noexcept override { return *this; }
    AppState& getAppState() noexcept override { return appState; }
    PlaybackEngine& getPlayback() noexcept override { return engine; }
    ImportedMidi& getImportedMidi() noexcept override { return importedMidi; }
    juce::AudioProcessorValueTreeState& getParameterTree() noexcept override { return parameters; }
    bool isPluginForm() const noexcept override { return wrapperType != wrapperType_Standalone; }
    double getPreviewSampleRate() const noexcept override { return getSampleRate(); }
    EditorHooks& getEditorHooks() noexcept override { return editorHooks; }
    juce::ChangeBroadcaster& getStateRestoredNotice() noexcept override { return stateRestoredNotice; }
    int getBuiltInSound (bool melody) const noexcept override { return (melody ? melodySoundIndex : chordSoundIndex).load(); }
    void useBuiltInSound (bool melody, int index) override;
    HostedInstrument& getHostedInstrument() noexcept override { return hostedInstrument; }
    bool isHostedInstrumentInUse() const noexcept override { return hostedActive.load(); }
    InstrumentChoices getInstrumentChoices() override;
    void applyInstrumentChoice (const InstrumentChoices& shown, int index) override;
    void setHostedWindowRequests (EditorWindowRequests requests) override { hostedInstrument.setEditorWindowRequests (std::move (requests)); }
    KeptEditorLayout& getKeptLayout() noexcept override { return keptLayout; }
    UpdateCheckThreads& getUpdateCheckThreads() noexcept override { return updateCheckThreads; }
    bool& getUpdateCheckStarted() noexcept override { return updateCheckStarted; }

private:
    // Forgets the last imported MIDI (after AppState loads or clears the work).
    void resetImportedMidi();

    // The hosted instrument's load result (message thread).
    void onHostedInstrumentLoaded (bool ok, const juce::String& text);

    // Back to the built-in sounds: the hosted instrument unloaded and the state told.
    void leaveHostedInstrument();

    //==============================================================================
    ParameterValues parameterValues;

    void readLayoutSettings();
    void readSoundAndVelocitySettings();
    void installHooks();
    void followHost();
    void publishHostTempoInForce();
    void handOverProgression();
    // Loop rest to the engine, the melody's channel to the audio block.
    void copyPlayingOptions();
    void publishPlayingChord();
    void publishHeldInputNotes();
    void performPendingHostedRequest();
    juce::String hostedIdentifierInUse() const;
    void consumeCaptureEvents();
    void saveHostSyncSetting();

    // State (ProcessorState.cpp).
    juce::ValueTree makeEditorTree() const;
    juce::ValueTree makeHostedTree();
    bool keepsLibraryCopyInState() const noexcept;
    void restoreParameters (const juce::ValueTree& root);
    float tempoTheTreeSets (const juce::ValueTree& parameterTree) const;
    void applyState (const juce::ValueTree& root);
    void applyPendingRestore();
    void refreshStateSnapshot();

    // Audio block (ProcessorAudioBlock.cpp).
    bool followHostTransport (HostTransport::Change change, const juce::AudioPlayHead::PositionInfo& position,
                              bool followFromHere) noexcept;
    void stopWithHost() noexcept;
    void addStopControllers() noexcept;
    void endNotesForBypass (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi, int numSamples) noexcept;
    void triggerChordsFromInput (juce::MidiBuffer& midi) noexcept;
    void trackHeldInputNotes (const juce::MidiBuffer& midi) noexcept;
    juce::AudioPlayHead::PositionInfo makeOwnPosition (bool enginePlaying, int numSamples) noexcept;
    void renderAudio (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& input, const juce::MidiBuffer& generated,
                      int numSamples, OutputMode mode, const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                      bool enginePlaying, bool channelsChanged) noexcept;
    void fadeOutAudio (juce::AudioBuffer<float>& audio, int numSamples) noexcept;
    void renderBuiltInSynths (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& input,
                              const juce::MidiBuffer& generated, int numSamples) noexcept;
    void renderHostedInstrument (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& input,
                                 const juce::MidiBuffer& generated, int numSamples,
                                 const juce::AudioPlayHead::PositionInfo& position, bool channelsChanged) noexcept;
    void writeMidiOutput (juce::MidiBuffer& midi, const juce::MidiBuffer& generated, int numSamples, OutputMode mode,
                          bool channelsChanged) noexcept;

    //==============================================================================
    bool hostedWasInUse = false;
    NoteMergeState hostedMergeState;
    int hostedInstanceVersionSeen = 0;
    double ownTransportPosition = 0.0;
    bool ownTransportWasPlaying = false;
    std::atomic<int> playHeadMeterNumerator { 0 };
    std::atomic<int> playHeadMeterDenominator { 0 };

    juce::CriticalSection pendingHostedLock;
    juce::String pendingHostedDescription;
    juce::MemoryBlock pendingHostedState;
    bool pendingHostedActive = false;
    std::atomic<bool> pendingHostedRequest { false };

    std::unique_ptr<PluginScannerService> scannerService;
    bool engineWasPlaying = false;
    HostTransport hostTransport;              // audio thread, followed whether "hostSync" is on or not
    bool hostSyncSeen = false;                // "hostSync" as the last block saw it
    bool playsUntilHostStops = false;         // "hostSync" went off while the host rolled
    bool hostStartedWhileBypassed = false;
    // Audio thread: blocks go to processBlockBypassed; the first one after them plays on
    // as after a start.
    bool bypassed = false;
    BuiltInOutputStage builtInOutputStage;
    PeakLimiter hostedOutputLimiter;
    int limiterChannels = 1;                  // as prepared
    BuiltInSynth chordSynth;
    BuiltInSynth melodySynth;

    bool startedOnMessageThread = false;      // message thread
    // Held through every timer callback: a destructor on another thread waits for the
    // one running, and none starts once it has begun.
    juce::CriticalSection timerCallbackLock;
    std::atomic<bool> ending { false };
    // The timer's pace (wakeTimer). The lock is held around every change of the pace, so
    // that a wake from another thread is never overtaken by the timer going to rest.
    void paceTimer();
    bool timerMayRest() const;
    juce::CriticalSection timerPaceLock;
    std::atomic<bool> timerResting { false };
    std::atomic<bool> timerWoken { false };
    int ticksAtRest = 0;                      // message thread
    bool sendMelodyOnChannel2Seen = false;    // audio thread
    NoteMergeState hostOutputMergeState;

    // The two sides of "outputMode" as the blocks last played them (audio thread): a side
    // switched off ends what it sounds (audio with a short fade), a side switched on
    // starts from the generated notes in force.
    enum class AudioSide { off, on, fadingOut };
    AudioSide audioSide = AudioSide::off;
    int audioFadeLeft = 0, audioFadeLength = 1;   // samples
    bool midiSideOn = false;
    NotesInForce generatedInForce;

    std::atomic<bool> listenToInput { false };
    std::array<std::atomic<juce::uint32>, 4> heldInputNotes {};
    std::atomic<int> lowestHeldInputNote { -1 };
    std::atomic<bool> newInputNote { false };
    std::atomic<bool> triggerEnabled { false };
    std::atomic<int> triggerRootMidiNote { -1 };
    int shownTriggeredChord = -1;
    int triggerDisplayTicks = 0;
    int libraryCheckTicks = 0;
    std::optional<int> hostTempoShown;        // message thread: as onHostTempoInForceChanged last told it
    int libraryReadTicks = 0;                 // message thread: ticks until the library is read
    static constexpr int libraryReadAfterTicks = 10;

    MidiCapture capture;
    PreviewPlayer preview;
    MetronomeClick click;

    // What the host's transport last did to playback, for the timer to tell the editor:
    // 1 started, -1 stopped, 0 nothing new.
    std::atomic<int> hostPlayStateNews { 0 };

    // A "hostSync" change, saved in the settings file by the timer: never by the listener.
    std::atomic<bool> hostSyncSettingPending { false };

    // A restore from a host thread waits here for the timer; its tree, with the
    // parameters as they are, answers getStateInformation until the snapshot has it.
    juce::CriticalSection pendingRestoreLock;
    juce::ValueTree pendingRestore;
    juce::ValueTree restoreAnswer;

    // The parts of the state only the message thread may build, as it last built
    // them, for getStateInformation on a host thread. Each tree is replaced whole,
    // never changed once published.
    juce::CriticalSection snapshotLock;
    // The model's tree without the library's copy, which is kept apart (AppState keeps it
    // entry by entry) and taken again only when the library revision moves on; the state
    // writer puts it in its place.
    juce::ValueTree modelSnapshot, editorSnapshot, hostedSnapshot;
    // Null until the model has taken the library read at start in; a host thread asking
    // before waits for that read (published with the model's first snapshot, in a host
    // begun before it) and writes the copy it made. Neither is used where the state
    // leaves the library out (keepsLibraryCopyInState).
    std::shared_ptr<const LibraryStateCopy::Entries> librarySnapshot;
    std::shared_future<std::shared_ptr<LibraryAtStart>> libraryAtStart;
    RevisionSeen librarySnapshotShown;        // message thread
    bool snapshotOutOfDate = true;            // message thread
    RevisionSeen modelHandedOver;             // message thread
    RevisionSeen libraryNoticed;              // message thread
    RevisionSeen optionsCopied;               // message thread
    int snapshotRefreshTicks = 0;             // message thread
    // The hosted instrument's state is serialised only when the host asks on the message
    // thread, after a load, unload or restore, or (at most once a second) after the
    // instrument reported a change or a host thread asked: never on a clock.
    bool hostedSnapshotOutOfDate = true;      // message thread
    bool hostedChangeWaiting = false;         // message thread
    int ticksSinceHostedSnapshot = 0;         // message thread
    std::atomic<bool> hostThreadAskedForState { false };

    // The block's MIDI, sized in prepareToPlay so that adding events never allocates.
    juce::MidiBuffer generatedMidi, stopControllers, chordMidi, melodyMidi, hostedMidi, mergedMidi, inputMidi;
    juce::MidiBuffer resumeMidi;               // the notes in force and the block's generated MIDI
    const juce::MidiBuffer noMidi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstinelAudioProcessor)
};

} // namespace ostinel
