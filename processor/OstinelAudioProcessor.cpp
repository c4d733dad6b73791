#include "OstinelAudioProcessor.h"

namespace ostinel
{

namespace
{
    constexpr const char* stateRootType = "OstinelRoot";
}

OstinelAudioProcessor::OstinelAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      state (stateRootType)
{
}

OstinelAudioProcessor::~OstinelAudioProcessor() = default;

void OstinelAudioProcessor::prepareToPlay (double, int) {}

void OstinelAudioProcessor::releaseResources() {}

bool OstinelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.inputBuses.size() > 0 && ! layouts.getMainInputChannelSet().isDisabled())
        return false;

    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void OstinelAudioProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    audio.clear();

    // The host's buffer still holds the MIDI that came in; leaving it would echo
    // the input to the MIDI output.
    midi.clear();
}

juce::AudioProcessorEditor* OstinelAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool OstinelAudioProcessor::hasEditor() const { return true; }

const juce::String OstinelAudioProcessor::getName() const { return JucePlugin_Name; }

bool OstinelAudioProcessor::acceptsMidi() const { return true; }

bool OstinelAudioProcessor::producesMidi() const { return true; }

bool OstinelAudioProcessor::isMidiEffect() const { return false; }

double OstinelAudioProcessor::getTailLengthSeconds() const { return 0.0; }

int OstinelAudioProcessor::getNumPrograms() { return 1; }

int OstinelAudioProcessor::getCurrentProgram() { return 0; }

void OstinelAudioProcessor::setCurrentProgram (int) {}

const juce::String OstinelAudioProcessor::getProgramName (int) { return {}; }

void OstinelAudioProcessor::changeProgramName (int, const juce::String&) {}

void OstinelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree snapshot;
    {
        const juce::ScopedLock lock (stateLock);
        snapshot = state.createCopy();
    }

    juce::MemoryOutputStream stream (destData, false);
    snapshot.writeToStream (stream);
}

void OstinelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    auto restored = juce::ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));

    if (! restored.hasType (stateRootType))
        return;

    const juce::ScopedLock lock (stateLock);
    state = restored;
}

} // namespace ostinel

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ostinel::OstinelAudioProcessor();
}
