#pragma once

#include "BuiltInSynth.h"
#include "HostedInstrument.h"
#include "OutputStages.h"
#include "PluginScannerService.h"
#include "PreviewEvent.h"
#include "UpdateCheckThreads.h"

#include "core/model/AppState.h"
#include "core/model/OutputMode.h"
#include "core/model/Patterns.h"
#include "midi/CapturedMidiEvent.h"
#include "midi/ImportedMidi.h"
#include "processor/playback/HostTransport.h"
#include "processor/playback/NoteMerge.h"
#include "processor/playback/PlaybackEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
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
class OstinelAudioProcessor : public juce::AudioProcessor,
                              public juce::AudioProcessorValueTreeState::Listener,
                              public juce::ChangeListener,
                              public juce::Timer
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

    //==============================================================================
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Message thread: created on the first call.
    PluginScannerService& getScannerService();

    // Copies AppState's voicing options, velocities and meter to the engine and the
    // audio block. Message thread.
    void syncEngineSettings();

    // Message thread: sets "tempo" to the host's tempo (40..240) and stops following
    // the host's tempo from then on unless "hostSync" is on. False, with nothing
    // changed, when the host reported no tempo.
    bool adoptHostTempo();

    // Forgets the last imported MIDI (after AppState loads or clears the work).
    void resetImportedMidi();

    // The hosted instrument's load result (message thread).
    void onHostedInstrumentLoaded (bool ok, const juce::String& text);

    // Message thread: the hosted instrument was chosen or unloaded outside a restore; the
    // state a host thread reads is brought up to date at the next tick.
    void hostedInstrumentChanged() noexcept { snapshotOutOfDate = true; }

    // The prefix of the editor layout keys for this wrapper: "uiStandalone_",
    // "uiVST3_", "uiAU_" or "uiOther_".
    juce::String getLayoutKeyPrefix() const;

    //==============================================================================
    // MIDI capture (ProcessorCapture.cpp). Message thread. The audio block records
    // every note-on, note-off and sustain-pedal message of the input, at most
    // maxCapturedEvents of them; the room for them is made here, before a capture
    // starts, so the audio thread never grows or frees the list. A capture that runs
    // out of room keeps what it has, records nothing more and the timer says so.
    static constexpr int maxCapturedEvents = 50000;

    struct CaptureTempoAndMeter
    {
        double tempo = 0.0;     // BPM, 0 when none
        int numerator = 0;      // 0/0 when none
        int denominator = 0;
    };

    // Starts recording now; positions count from the next block rendered.
    void beginMidiCapture();
    // Ends the capture and hands over what it recorded.
    std::vector<CapturedMidiEvent> takeCapturedMidi();
    bool isCapturing() const noexcept { return capturing.load(); }
    // The first host tempo and meter the capture saw.
    CaptureTempoAndMeter getCaptureTempoAndMeter() const;
    // The host's tempo and meter at the bar where a bar-synchronised capture began
    // (120 BPM and 4/4 where the host gave none).
    CaptureTempoAndMeter getCaptureStartTempoAndMeter() const;

    // A capture of 1 or 2 bars that the audio block begins at the next bar line of the
    // host's transport; onCaptureStarted, onCaptureFinished (still capturing until
    // takeCapturedMidi) and onCaptureAborted (the host stopped: nothing kept) follow
    // from the timer. Cancelling leaves a free-running capture alone.
    void armCaptureAtNextBar (int bars);
    void cancelCaptureArm();

    //==============================================================================
    // Preview and metronome click (ProcessorPreview.cpp, ProcessorClick.cpp). Message
    // thread.

    // Plays the events once, in time order, into the generated MIDI. Starting or
    // stopping a preview first releases every note and pedal the last one left on.
    void setPreviewEvents (std::vector<PreviewEvent>&& events, juce::int64 lengthSamples);
    void stopPreview();
    bool isPreviewPlaying() const noexcept { return previewActive.load(); }

    // A click on every beat (tempo in quarter notes per minute, a beat one 1/beatUnit
    // note), accented at each group start of the grouping, added to the audio after
    // the limiter in every output mode. A tempo or beat unit that is not a positive
    // number gives no click. A second start restarts the grid at its first beat.
    void startClick (float tempo, int barBeats, int beatUnit, const TimeSigGrouping& grouping);
    void stopClick();

    //==============================================================================
    bool openHostedEditorOnLoad = false;
    bool updateCheckStarted = false;
    // The editors' update checks run here, so no check's thread outlives the processor.
    UpdateCheckThreads updateCheckThreads;
    std::function<void (bool)> onPlayStateChanged;
    std::function<void()> onCaptureStarted;
    std::function<void()> onCaptureFinished;
    std::function<void()> onCaptureAborted;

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

    // The editor layout, read from the settings at construction and kept current by
    // the editor while it is open.
    float editorScale = 1.0f;
    int progressionHeight = 180;
    int pickerHeight = 266;
    int pickerHeightSaved = 266;
    bool suggestionsCollapsed = false;
    bool pickerCollapsed = false;
    bool sidebarCollapsed = false;
    int sidebarWidth = 208;
    int logicalHeight = 0;

    // Mirrors of the parameters and options for the audio block.
    std::atomic<int> outputMode { 2 };         // the parameter's choice index (OutputMode.h)
    std::atomic<bool> hostSync { false };
    std::atomic<bool> sendMelodyOnChannel2 { false };
    std::atomic<float> tempoBpm { 96.0f };

    // This instance's built-in sounds (indices into getSynthPresets()).
    std::atomic<int> chordSoundIndex { 0 };
    std::atomic<int> melodySoundIndex { 0 };

    // News from the audio block.
    std::atomic<float> hostTempo { 0.0f };     // 0: none seen
    std::atomic<int> lastTriggeredChord { -1 };

    std::atomic<bool> hostTempoAdopted { false };
    std::atomic<bool> stateRestored { false };
    std::atomic<int> stateRestoreCount { 0 };  // the editor polls it to rebuild its views

private:
    //==============================================================================
    void readLayoutSettings();
    void readSoundAndVelocitySettings();
    void installHooks();
    void followHost();
    void handOverProgression();
    void publishPlayingChord();
    void publishHeldInputNotes();
    void performPendingHostedRequest();
    void consumeCaptureEvents();
    void makeRoomForCapture();
    void saveHostSyncSetting();

    // State (ProcessorState.cpp).
    juce::ValueTree makeEditorTree() const;
    juce::ValueTree makeHostedTree();
    void restoreParameters (const juce::ValueTree& root);
    void applyState (const juce::ValueTree& root);
    void applyPendingRestore();
    void refreshStateSnapshot();

    // Audio block (ProcessorAudioBlock.cpp).
    bool followHostTransport (const juce::AudioPlayHead::PositionInfo& position, int numSamples) noexcept;
    void addStopControllers() noexcept;
    void endNotesForBypass (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi, int numSamples) noexcept;
    void triggerChordsFromInput (juce::MidiBuffer& midi) noexcept;
    void trackHeldInputNotes (const juce::MidiBuffer& midi) noexcept;
    juce::AudioPlayHead::PositionInfo makeOwnPosition (bool enginePlaying, int numSamples) noexcept;
    void renderBuiltInSynths (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& input, int numSamples) noexcept;
    void renderHostedInstrument (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& input, int numSamples,
                                 const juce::AudioPlayHead::PositionInfo& position, bool channelsChanged) noexcept;
    void writeMidiOutput (juce::MidiBuffer& midi, int numSamples, bool channelsChanged) noexcept;
    void followBarSyncedCapture (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position, int numSamples) noexcept;
    void recordCapturedInput (const juce::MidiBuffer& midi, const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                              int numSamples) noexcept;
    void restartCapture (juce::int64 sampleOffset) noexcept;
    void discardCapture() noexcept;
    void playPreview (int numSamples) noexcept;
    void releasePreviewNotes() noexcept;
    void addClick (juce::AudioBuffer<float>& audio, int numSamples) noexcept;

    //==============================================================================
    bool hostedWasInUse = false;
    NoteMergeState hostedMergeState;
    int hostedInstanceVersionSeen = 0;
    juce::AudioBuffer<float> scratchBuffer;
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
    HostTransport hostTransport;              // audio thread, while "hostSync" is on
    // Audio thread: blocks go to processBlockBypassed; the first one after them plays on
    // as after a start.
    bool bypassed = false;
    BuiltInOutputStage builtInOutputStage;
    PeakLimiter hostedOutputLimiter;
    int limiterChannels = 1;                  // as prepared
    BuiltInSynth chordSynth;
    BuiltInSynth melodySynth;

    bool sendMelodyOnChannel2Seen = false;
    NoteMergeState hostOutputMergeState;

    std::atomic<bool> listenToInput { false };
    std::array<std::atomic<juce::uint32>, 4> heldInputNotes {};
    std::atomic<int> lowestHeldInputNote { -1 };
    std::atomic<bool> newInputNote { false };
    std::atomic<bool> triggerEnabled { false };
    std::atomic<int> triggerRootMidiNote { -1 };
    int shownTriggeredChord = -1;
    int triggerDisplayTicks = 0;
    int libraryCheckTicks = 0;

    // MIDI capture. The list and everything else under captureLock are written by the
    // audio block and by the message thread's capture calls.
    std::atomic<bool> capturing { false };
    std::vector<CapturedMidiEvent> capturedEvents;
    mutable juce::SpinLock captureLock;
    juce::int64 captureSampleOffset = 0;      // added to a block's sample positions
    double captureTempo = 0.0;                // the first host tempo and meter seen
    int captureNumerator = 0;
    int captureDenominator = 0;
    bool captureFull = false;                 // something was dropped; reported once
    std::atomic<bool> armed { false };
    std::atomic<bool> barSyncedRecording { false };
    // Capture events for the timer.
    std::atomic<bool> captureStarted { false };
    std::atomic<bool> captureFinished { false };
    std::atomic<bool> captureAborted { false };
    std::atomic<bool> captureLimitReached { false };
    std::atomic<int> barsToCapture { 1 };
    std::atomic<double> captureEndPpq { 0.0 };
    std::atomic<int> startNumerator { 4 };
    std::atomic<int> startDenominator { 4 };
    std::atomic<float> startTempo { 120.0f };

    // Preview. The list, its position and the two flags change under previewLock, so
    // a block sees a start or a stop whole; the held notes belong to the audio block.
    std::atomic<bool> previewActive { false };
    std::vector<PreviewEvent> previewEvents;
    juce::SpinLock previewLock;
    juce::int64 previewPosition = 0;
    juce::int64 previewLength = 0;
    juce::int64 previewNextIndex = 0;
    std::array<std::array<bool, 128>, 16> heldPreviewNotes {};   // channel, note
    std::array<bool, 16> previewPedalDown {};
    std::atomic<bool> previewNoteOffRequest { false };

    // Metronome click: the atomics are set by startClick, the rest belongs to the
    // audio block, which restarts the grid when it sees clickRestart.
    std::atomic<bool> clickActive { false };
    std::atomic<bool> clickRestart { false };
    std::atomic<double> clickSamplesPerBeat { 22050.0 };
    std::atomic<int> clickBeatsPerBar { 4 };
    std::atomic<int> clickAccentMask { 1 };   // bit i: beat i of the bar starts a group
    double clickCountdown = 0.0;              // samples to the next tick
    int clickBeatIndex = 0;
    double clickTimeSinceTick = 0.0;          // seconds
    double clickFrequency = 800.0;
    bool clickSounding = false;

    // What the host's transport last did to playback, for the timer to tell the editor:
    // 1 started, -1 stopped, 0 nothing new.
    std::atomic<int> hostPlayStateNews { 0 };

    // A "hostSync" change made on another thread, to be saved by the timer.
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
    // The model's tree without the library's copy, which is kept apart and made again
    // only when the library revision moves on; the state writer puts it in its place.
    juce::ValueTree modelSnapshot, librarySnapshot, editorSnapshot, hostedSnapshot;
    RevisionSeen librarySnapshotShown;        // message thread
    bool snapshotOutOfDate = true;            // message thread
    RevisionSeen modelHandedOver;             // message thread
    int snapshotRefreshTicks = 0;             // message thread

    // The block's MIDI, sized in prepareToPlay so that adding events never allocates.
    juce::MidiBuffer generatedMidi, stopControllers, chordMidi, melodyMidi, hostedMidi, mergedMidi, inputMidi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstinelAudioProcessor)
};

} // namespace ostinel
