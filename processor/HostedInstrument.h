#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ostinel
{

// The processor's holder of the one hosted VST3 instrument: its description and saved
// state, which travel in the plug-in state, and the instance the audio block renders
// through while `ready` is set. The instance is installed, replaced and removed only
// under the owning processor's callback lock.
//
// This holder keeps the description and state it is given but creates no instance
// yet, so `ready` stays false and the built-in synthesisers play.
class HostedInstrument
{
public:
    explicit HostedInstrument (juce::AudioProcessor& owner);
    ~HostedInstrument();

    // Message thread: called when the newest load finishes (true and the plug-in's
    // name, or false and an error text).
    std::function<void (bool ok, const juce::String& text)> onLoadFinished;

    // Restores a saved instrument: the description as XML text, loaded with
    // pendingState. A text that is no plug-in description reports
    // "Invalid instrument description" through onLoadFinished.
    void loadFromXml (const juce::String& descriptionXmlText, double sampleRate, int blockSize);
    void unload();

    void prepareToPlay (double sampleRate, int blockSize);
    void releaseResources();
    void setNonRealtime (bool nonRealtime) noexcept { offlineRendering.store (nonRealtime); }

    // The instance's own state while one is loaded, else a copy of pendingState.
    juce::MemoryBlock getState() const;

    // Audio thread, only while `ready`.
    void renderBlock (juce::AudioBuffer<float>& output, juce::MidiBuffer& midi,
                      const juce::AudioPlayHead::PositionInfo& position) noexcept;

    void showEditorWindow();
    void closeEditorWindow();

    juce::String getDescriptionXml() const;

    std::atomic<bool> ready { false };
    std::atomic<int> instanceVersion { 0 };
    std::atomic<bool> hasDescription { false };
    std::atomic<bool> offlineRendering { false };

    // Written by the processor before loadFromXml for a restored state.
    juce::MemoryBlock pendingState;

private:
    juce::AudioProcessor& processor;
    int loadGeneration = 0;
    juce::String descriptionXml, pluginName, pluginIdentifier;
    double sampleRate = 0.0;
    int preparedBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE (HostedInstrument)
};

} // namespace ostinel
