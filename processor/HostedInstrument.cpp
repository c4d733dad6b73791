/*
 * Keeps the description and saved state of one hosted instrument so that both can be handed back
 * when the plug-in state is saved. loadFromXml checks and stores the description, while the state
 * lies in pendingState, which the owner fills beforehand. No instance is created here, and ready
 * is only ever cleared.
 */
#include "HostedInstrument.h"

namespace ostinel
{

HostedInstrument::HostedInstrument (juce::AudioProcessor& owner) : processor (owner) {}

HostedInstrument::~HostedInstrument()
{
    unload();
}

void HostedInstrument::loadFromXml (const juce::String& descriptionXmlText, double rate, int blockSize)
{
    juce::PluginDescription description;
    const auto xml = juce::parseXML (descriptionXmlText);

    // A text that fails here leaves the earlier description and its flag untouched.
    if (xml == nullptr || ! description.loadFromXml (*xml))
    {
        if (onLoadFinished)
            onLoadFinished (false, "Invalid instrument description");
        return;
    }

    ++loadGeneration;
    sampleRate = rate;
    preparedBlockSize = blockSize;
    // The text is written anew from the parsed description, so getDescriptionXml may differ in
    // layout from what was passed in.
    descriptionXml = description.createXml()->toString (juce::XmlElement::TextFormat().singleLine());
    pluginName = description.name;
    pluginIdentifier = description.createIdentifierString();
    hasDescription.store (descriptionXml.isNotEmpty());
}

void HostedInstrument::unload()
{
    ++loadGeneration;
    closeEditorWindow();
    ready.store (false);
    descriptionXml = {};
    pluginName = {};
    pluginIdentifier = {};
    // This also empties what getState returns, so a state meant for the next load must be written
    // after unload.
    pendingState.reset();
    hasDescription.store (false);
}

void HostedInstrument::prepareToPlay (double rate, int blockSize)
{
    sampleRate = rate;
    preparedBlockSize = blockSize;
}

void HostedInstrument::releaseResources()
{
    const juce::ScopedLock lock (processor.getCallbackLock());
    ready.store (false);
}

juce::MemoryBlock HostedInstrument::getState() const
{
    return pendingState;
}

void HostedInstrument::renderBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&,
                                    const juce::AudioPlayHead::PositionInfo&) noexcept
{
}

void HostedInstrument::showEditorWindow() {}

void HostedInstrument::closeEditorWindow() {}

juce::String HostedInstrument::getDescriptionXml() const
{
    return descriptionXml;
}

} // namespace ostinel
