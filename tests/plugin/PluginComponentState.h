#pragma once

// The plug-in's own part of what a host keeps, read and handed back through the bundle's
// IComponent as a DAW does, JUCE's VST3 wrapper included.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace ostinel::testing
{

// The plug-in's IComponent, which the host hands the state to.
inline Steinberg::Vst::IComponent& componentOf (juce::AudioPluginInstance& instance)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    instance.getExtensions (visitor);
    EXPECT_NE (visitor.component, nullptr);
    return *visitor.component;
}

// What the component wrote, as a host keeps it in its project.
inline juce::MemoryBlock componentStateOf (juce::AudioPluginInstance& instance)
{
    Steinberg::MemoryStream stream;
    EXPECT_EQ (componentOf (instance).getState (&stream), Steinberg::kResultOk);
    return { stream.getData(), (size_t) stream.getSize() };
}

// Hands bytes to the component, as a host reopening its project does.
inline void setComponentState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block)
{
    Steinberg::MemoryStream stream (const_cast<void*> (block.getData()), (Steinberg::TSize) block.getSize());
    componentOf (instance).setState (&stream);
}

// The processor's own tree at the front of a component state (the wrapper's data follows it).
inline juce::ValueTree processorTreeOf (const juce::MemoryBlock& component)
{
    return juce::ValueTree::readFromData (component.getData(), component.getSize());
}

// A new instance reads its library at its first tick on the plug-in's message thread,
// never on the host's thread that made it; the states a DAW keeps hold it from then on.
inline bool waitUntilStarted (juce::AudioPluginInstance& instance)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + 10000;
    while (juce::Time::getMillisecondCounter() < giveUp)
    {
        const auto model = processorTreeOf (componentStateOf (instance)).getChildWithName ("OstinelState");
        if (model.getChildWithName ("Saved").getNumChildren() > 0)
            return true;
        juce::Thread::sleep (5);
    }
    return false;
}

} // namespace ostinel::testing
