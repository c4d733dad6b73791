#pragma once

// Editors over real processors, as the standalone program and a host open them.

#include "../processor/ProcessorTestSupport.h"
#include "UiTestSupport.h"

#include "settings/ShownOnce.h"
#include "ui/editor/OstinelAudioProcessorEditor.h"

#include <memory>

namespace ostinel::testing
{
    // A processor and its editor; the settings file is gone before and after each test.
    class EditorTest : public ProcessorTest
    {
    protected:
        // The interface tour counts as seen, so it does not lie over every editor of the
        // tests (also those a fixture opens in its constructor); the tour's own tests
        // delete the marker.
        EditorTest()
        {
            const auto marker = getSharedDataFile (".tour");
            marker.getParentDirectory().createDirectory();
            marker.replaceWithText ("1");
        }

        // The processor's silent update check counts as done: no test asks the maker's
        // server.
        static std::unique_ptr<OstinelAudioProcessorEditor> openEditor (OstinelAudioProcessor& processor)
        {
            processor.getUpdateCheckStarted() = true;
            auto editor = std::make_unique<OstinelAudioProcessorEditor> (processor);
            runPendingMessages (20);   // the start-up tasks it posts
            return editor;
        }

        // The editor's state in the host's hands and back: what a project reopened in a
        // new instance gives the processor.
        static juce::MemoryBlock stateBytesWith (const std::function<void (juce::ValueTree&)>& change,
                                                 OstinelAudioProcessor& source)
        {
            auto root = juce::ValueTree::readFromData (stateOf (source).getData(), stateOf (source).getSize());
            change (root);
            juce::MemoryBlock block;
            juce::MemoryOutputStream out (block, false);
            root.writeToStream (out);
            return block;
        }
    };

    // The centre of a component's grip, or a point left of it, in its own coordinates.
    inline juce::Point<float> gripOf (const juce::Component& bar) { return { bar.getWidth() / 2.0f, 3.0f }; }
    inline juce::Point<float> offGripOf (const juce::Component& bar) { return { 20.0f, 3.0f }; }
}
