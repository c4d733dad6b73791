#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostinel
{

// The one processor behind the standalone app and the VST3 module: an instrument
// with one audio output bus "Output" (stereo, mono accepted), MIDI in and MIDI out.
// It renders silence, sends no MIDI and shows JUCE's generic editor.
class OstinelAudioProcessor : public juce::AudioProcessor
{
public:
    OstinelAudioProcessor();
    ~OstinelAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    const juce::String getName() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    double getTailLengthSeconds() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    // The state is a binary value tree with the root "OstinelRoot". Data that is
    // not such a tree is ignored and the current state kept. Hosts may call these
    // from any thread.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

private:
    juce::CriticalSection stateLock;
    juce::ValueTree state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstinelAudioProcessor)
};

} // namespace ostinel
