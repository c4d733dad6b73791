/*
 * Fills in the methods juce::AudioProcessor requires with fixed answers and empty bodies, so that
 * a processor can be created and run without state, MIDI or an editor of its own.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostinel::testing
{

// A processor that only clears its stereo output: the editor's processor in view tests,
// and the empty plug-in the benchmarks set Ostinel against.
class StubProcessor : public juce::AudioProcessor
{
public:
    StubProcessor() : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)) {}

    const juce::String getName() const override { return "Stub"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // The buffer may arrive with old samples in it, so silence has to be written; returning
    // without touching it would let them through.
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&) override { audio.clear(); }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    // Null agrees with hasEditor() returning false.
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    // One program and not zero, as some hosts cope badly with a plug-in that reports none.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

} // namespace ostinel::testing
