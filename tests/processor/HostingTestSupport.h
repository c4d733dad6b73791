#pragma once

#include "ProcessorTestSupport.h"
#include "scan/ScanTestSupport.h"

#include "hosting/InstrumentChooser.h"

#include <cstdlib>

namespace ostinel::testing
{
    // The fixture instrument as a scan describes it, at the given bundle (the build
    // tree's one unless told otherwise).
    inline juce::PluginDescription describePlugin (const juce::File& bundle = fixtureSynthBundle)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle.getFullPathName());
        EXPECT_EQ (found.size(), 1) << bundle.getFullPathName();
        return found.isEmpty() ? juce::PluginDescription() : *found[0];
    }

    inline juce::String singleLine (const juce::PluginDescription& description)
    {
        return description.createXml()->toString (juce::XmlElement::TextFormat().singleLine());
    }

    // The settings as a finished scan leaves them, knowing exactly these plug-ins. Write
    // them before the processor's scanner service is first used.
    inline void writeKnownPlugins (const juce::Array<juce::PluginDescription>& plugins)
    {
        juce::KnownPluginList list;
        for (const auto& plugin : plugins)
            list.addType (plugin);

        waitForSettingsWrites();
        juce::PropertiesFile file (makeSettingsFileOptions());
        file.setValue ("knownPluginsXml", list.createXml()->toString (juce::XmlElement::TextFormat().singleLine()));
        file.setValue ("hasScannedVst3", "1");
        EXPECT_TRUE (file.save());
    }

    // Runs the message loop until the hosted instrument's load under way has finished.
    inline bool waitForLoad (OstinelAudioProcessor& processor, int timeoutMs = 20000)
    {
        return pumpMessagesUntil ([&] { return ! processor.getHostedInstrument().isLoading(); }, timeoutMs);
    }

    // Chooses the known plug-in at index as the user does in the chooser and waits for it.
    inline bool chooseAndWait (OstinelAudioProcessor& processor, int index = 0)
    {
        processor.applyInstrumentChoice (processor.getInstrumentChoices(), index);
        return waitForLoad (processor) && processor.getHostedInstrument().ready.load();
    }

    // The fixture's own state with its "gain" parameter at the given value.
    inline juce::MemoryBlock fixtureStateWithGain (float gain)
    {
        juce::XmlElement state ("FixtureSynth");
        auto* parameter = state.createNewChildElement ("PARAM");
        parameter->setAttribute ("id", "gain");
        parameter->setAttribute ("value", (double) gain);

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        return block;
    }

    // The "gain" inside a state the fixture wrote; -1 when there is none.
    inline double gainInFixtureState (const juce::MemoryBlock& block)
    {
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
            if (const auto* parameter = xml->getChildByAttribute ("id", "gain"))
                return parameter->getDoubleAttribute ("value", -1.0);
        return -1.0;
    }

    // The hosted fixture's state as the host keeps it: JUCE's VST3 host wraps the
    // component's own state, in base 64, in an XML block.
    inline juce::MemoryBlock hostedFixtureStateWithGain (float gain)
    {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (fixtureStateWithGain (gain).toBase64Encoding());

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        return block;
    }

    inline double gainInHostedFixtureState (const juce::MemoryBlock& block)
    {
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
            if (const auto* component = xml->getChildByName ("IComponent"))
            {
                juce::MemoryBlock own;
                if (own.fromBase64Encoding (component->getAllSubText()))
                    return gainInFixtureState (own);
            }
        return -1.0;
    }

    // The "state" of a saved "HostedVst3", decoded.
    inline juce::MemoryBlock instrumentStateIn (const juce::ValueTree& hosted)
    {
        juce::MemoryBlock block;
        block.fromBase64Encoding (hosted["state"].toString());
        return block;
    }

    inline juce::ValueTree treeOfState (const juce::MemoryBlock& state)
    {
        return juce::ValueTree::readFromData (state.getData(), state.getSize());
    }

    inline juce::MemoryBlock bytesOfTree (const juce::ValueTree& tree)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        tree.writeToStream (out);
        return block;
    }

    // A state of processor with its "HostedVst3" replaced by one naming description.
    inline juce::MemoryBlock stateNaming (OstinelAudioProcessor& processor, const juce::String& descriptionXml,
                                          const juce::MemoryBlock& instrumentState, bool active = true)
    {
        auto root = treeOfState (stateOf (processor));
        root.removeChild (root.getChildWithName ("HostedVst3"), nullptr);
        auto hosted = makeHostedInstrumentTree (descriptionXml, instrumentState);
        hosted.setProperty ("active", active, nullptr);
        root.appendChild (hosted, nullptr);
        return bytesOfTree (root);
    }

    inline void restoreState (OstinelAudioProcessor& processor, const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    // Restores into rig a state that names the fixture with its "gain" at the given value,
    // as a host reopening a project does, and waits until the instrument is ready.
    inline bool restoreFixtureAndWait (ProcessorRig& rig, const juce::PluginDescription& fixture, float gain)
    {
        ProcessorRig donor;
        restoreState (*rig, stateNaming (*donor, singleLine (fixture), hostedFixtureStateWithGain (gain)));
        rig.tick();
        return waitForLoad (*rig) && rig->getHostedInstrument().ready.load();
    }

    // Sets an environment variable for one scope.
    struct ScopedEnvironment
    {
        ScopedEnvironment (const char* nameToSet, const char* value) : name (nameToSet) { setenv (name, value, 1); }
        ~ScopedEnvironment() { unsetenv (name); }
        const char* name;
    };

    // The loudest sample of the blocks rendered from now on.
    inline float peakOfBlocks (ProcessorRig& rig, int count)
    {
        rig.peak = 0.0f;
        rig.blocks (count);
        return rig.peak;
    }
}
