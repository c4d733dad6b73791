#pragma once

#include "hosting/HostedInstrument.h"
#include "hosting/InstrumentChooser.h"
#include "KeptEditorLayout.h"
#include "MidiCapture.h"
#include "scan/PluginScannerService.h"
#include "PreviewEvent.h"
#include "update/UpdateCheckThreads.h"

#include "core/model/AppState.h"
#include "core/model/Patterns.h"
#include "core/playback/PlaybackEngine.h"
#include "core/midi/CapturedMidiEvent.h"
#include "core/midi/ImportedMidi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <vector>

namespace ostinel
{

// What the window may ask of the processor: the editor and its flows reach the
// processor through this alone. Message thread, unless a member says otherwise.
class ProcessorForEditor
{
public:
    virtual ~ProcessorForEditor() = default;

    // The processor as JUCE's editor base and the host's bus layout see it.
    virtual juce::AudioProcessor& getAudioProcessor() noexcept = 0;
    virtual AppState& getAppState() noexcept = 0;
    virtual PlaybackEngine& getPlayback() noexcept = 0;
    // The last imported or captured MIDI, for re-analysis.
    virtual ImportedMidi& getImportedMidi() noexcept = 0;
    // The host's parameters, for the toolbar's attachments and the tempo reads.
    virtual juce::AudioProcessorValueTreeState& getParameterTree() noexcept = 0;
    // A host's plug-in rather than the standalone program.
    virtual bool isPluginForm() const noexcept = 0;
    // The rate previews and captures are timed at.
    virtual double getPreviewSampleRate() const noexcept = 0;

    // The tempo (OstinelAudioProcessor says how each is bounded and notified).
    virtual bool adoptHostTempo() = 0;
    virtual void setTempoAsGesture (float bpm) = 0;
    virtual std::optional<double> getHostTempoInForce() const noexcept = 0;
    virtual double getTempoInForce() const noexcept = 0;
    virtual void syncEngineSettings() = 0;
    virtual void wakeTimer() = 0;
    virtual void startReadingLibrary() = 0;

    // What the processor tells or asks the open editor. The editor installs them and
    // clears them before it goes.
    enum class QuitAnswer { tryAgain, quitAnyway, stay };
    struct EditorHooks
    {
        std::function<void (bool)> onPlayStateChanged;
        // The timer's, when the host's tempo in force (whole beats a minute) changes or ends.
        std::function<void (std::optional<double>)> onHostTempoInForceChanged;
        std::function<void()> onCaptureStarted;
        std::function<void()> onCaptureFinished;
        std::function<void()> onCaptureAborted;
        std::function<void (const juce::String& problem, std::function<void (QuitAnswer)> answer)> onLibraryNotKeptAtQuit;
    };
    virtual EditorHooks& getEditorHooks() noexcept = 0;
    // Told after each restore applied on the message thread.
    virtual juce::ChangeBroadcaster& getStateRestoredNotice() noexcept = 0;

    // MIDI capture, preview and the metronome click.
    using CaptureTempoAndMeter = MidiCapture::TempoAndMeter;
    virtual void beginMidiCapture() = 0;
    virtual std::vector<CapturedMidiEvent> takeCapturedMidi() = 0;
    virtual bool isCapturing() const noexcept = 0;
    virtual CaptureTempoAndMeter getCaptureTempoAndMeter() const = 0;
    virtual CaptureTempoAndMeter getCaptureStartTempoAndMeter() const = 0;
    virtual void armCaptureAtNextBar (int bars) = 0;
    virtual void cancelCaptureArm() = 0;
    virtual void setPreviewEvents (std::vector<PreviewEvent>&& events, juce::int64 lengthSamples) = 0;
    virtual void stopPreview() = 0;
    virtual bool isPreviewPlaying() const noexcept = 0;
    virtual void startClick (float tempo, int barBeats, int beatUnit, const TimeSigGrouping& grouping) = 0;
    virtual void stopClick() = 0;

    // Sounds and instruments.
    virtual int getBuiltInSound (bool melody) const noexcept = 0;
    // Plays the built-in sound (an index into getSynthPresets()), leaving a hosted
    // instrument in use.
    virtual void useBuiltInSound (bool melody, int index) = 0;
    virtual PluginScannerService& getScannerService() = 0;
    virtual HostedInstrument& getHostedInstrument() noexcept = 0;
    virtual bool isHostedInstrumentInUse() const noexcept = 0;
    virtual InstrumentChoices getInstrumentChoices() = 0;
    virtual void applyInstrumentChoice (const InstrumentChoices& shown, int index) = 0;
    // The hosted instrument's window is the open editor's: it installs the requests for
    // its life and clears them ({}) before it goes.
    virtual void setHostedWindowRequests (EditorWindowRequests requests) = 0;

    // The layout kept between editors, and the prefix of its settings keys.
    virtual KeptEditorLayout& getKeptLayout() noexcept = 0;
    virtual juce::String getLayoutKeyPrefix() const = 0;

    // The editors' update checks run on the processor's threads; the flag is set by the
    // first daily check of this processor.
    virtual UpdateCheckThreads& getUpdateCheckThreads() noexcept = 0;
    virtual bool& getUpdateCheckStarted() noexcept = 0;
};

} // namespace ostinel
