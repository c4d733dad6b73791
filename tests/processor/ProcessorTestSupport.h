#pragma once

#include "settings/AppSettings.h"
#include "processor/OstinelAudioProcessor.h"
#include "platform/PlatformPaths.h"
#include "support/AllocationCounting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace ostinel::testing
{
    // Settings writes are made on the settings writer's thread: a test lets those already
    // asked for land before it takes the file away, so none lands in the next test.
    inline void deleteSettingsFile()
    {
        waitForSettingsWrites();
        platform::getSettingsFile().deleteFile();
    }

    // A pattern of one quarter note (middle C) in a 4/4 bar.
    inline Pattern onePatternNote()
    {
        Pattern pattern;
        PatternNote note;
        note.start = 0.0;
        note.duration = 1.0;
        note.midi = 60;
        note.velocity = 90;
        pattern.notes.push_back (note);
        pattern.totalBeats = 4.0;
        return pattern;
    }

    // The transport a host reports to the processor.
    struct TestPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! present)
                return {};
            return position;
        }

        void set (double bpm, bool playing)
        {
            position.setBpm (bpm);
            position.setIsPlaying (playing);
        }

        PositionInfo position;
        bool present = true;
    };

    // One MIDI message the processor sent, at its sample from the first block rendered.
    struct SentMidi
    {
        juce::int64 sample;
        juce::MidiMessage message;
    };

    // Notes switched on and not off again (by a note-off or an all-notes-off of their
    // channel), per channel and note.
    inline int notesLeftOn (const std::vector<SentMidi>& sent)
    {
        int held[16][128] = {};
        for (const auto& s : sent)
        {
            const auto& m = s.message;
            if (m.isNoteOn())
                ++held[m.getChannel() - 1][m.getNoteNumber()];
            else if (m.isNoteOff())
                held[m.getChannel() - 1][m.getNoteNumber()] = juce::jmax (0, held[m.getChannel() - 1][m.getNoteNumber()] - 1);
            else if (m.isAllNotesOff())
                for (auto& n : held[m.getChannel() - 1])
                    n = 0;
        }
        int left = 0;
        for (auto& channel : held)
            for (int n : channel)
                left += n;
        return left;
    }

    // A processor as the standalone player or a host drives it: prepared, blocks of a
    // fixed size, the MIDI output collected, the timer run by hand.
    struct ProcessorRig
    {
        static constexpr double sampleRate = 48000.0;
        static constexpr int blockSize = 512;

        explicit ProcessorRig (juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined)
        {
            juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
            processor = std::make_unique<OstinelAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            processor->stopTimer(); // the tests tick it themselves
            // The library read at start is taken in before the test looks, and the state a
            // host thread reads follows it, as a host's message loop and the next tick would.
            processor->getAppState().finishLibraryWrites();
            processor->getAppState().dispatchPendingMessages();
            processor->timerCallback();
            processor->setPlayConfigDetails (0, 2, sampleRate, blockSize);
            processor->prepareToPlay (sampleRate, blockSize);
            processor->setPlayHead (&playHead);
            audio.setSize (2, blockSize);
            midi.ensureSize (65536);
        }

        ~ProcessorRig()
        {
            processor->releaseResources();
        }

        OstinelAudioProcessor& operator*() { return *processor; }
        OstinelAudioProcessor* operator->() { return processor.get(); }

        // Renders one block with the given input; its output MIDI joins `sent`.
        void block (const std::vector<juce::MidiMessage>& input = {})
        {
            midi.clear();
            for (const auto& message : input)
                midi.addEvent (message, 0);

            processor->processBlock (audio, midi);

            for (const auto meta : midi)
                sent.push_back ({ renderedSamples + meta.samplePosition, meta.getMessage() });

            for (int c = 0; c < audio.getNumChannels(); ++c)
            {
                peak = juce::jmax (peak, audio.getMagnitude (c, 0, blockSize));
                for (int i = 0; i < blockSize; ++i)
                    finite = finite && std::isfinite (audio.getSample (c, i));
            }

            renderedSamples += blockSize;
        }

        void blocks (int count)
        {
            for (int i = 0; i < count; ++i)
                block();
        }

        // Blocks for about the given seconds, with a timer tick every 33 ms.
        void run (double seconds)
        {
            const int count = (int) std::ceil (seconds * sampleRate / blockSize);
            const int blocksPerTick = juce::jmax (1, (int) std::lround (0.033 * sampleRate / blockSize));
            for (int i = 0; i < count; ++i)
            {
                if (i % blocksPerTick == 0)
                    processor->timerCallback();
                block();
            }
        }

        void tick (int count = 1)
        {
            for (int i = 0; i < count; ++i)
                processor->timerCallback();
        }

        void setParameter (const juce::String& id, float plainValue)
        {
            auto* parameter = processor->getParameterTree().getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        }

        float parameter (const juce::String& id)
        {
            return processor->getParameterTree().getRawParameterValue (id)->load();
        }

        // Plays the progression from its first chord, as the toolbar's play button does.
        void play()
        {
            processor->getPlayback().setProgression (processor->getAppState().chords);
        }

        int countNoteOns() const
        {
            int count = 0;
            for (const auto& s : sent)
                count += s.message.isNoteOn() ? 1 : 0;
            return count;
        }

        int countNotesLeftOn() const { return notesLeftOn (sent); }

        TestPlayHead playHead;
        std::unique_ptr<OstinelAudioProcessor> processor;
        juce::AudioBuffer<float> audio;
        juce::MidiBuffer midi;
        std::vector<SentMidi> sent;
        juce::int64 renderedSamples = 0;
        float peak = 0.0f;
        bool finite = true;
    };

    // Every test of the processor starts and ends without a settings file.
    class ProcessorTest : public ::testing::Test
    {
    protected:
        void SetUp() override { deleteSettingsFile(); }
        void TearDown() override { deleteSettingsFile(); }

        static void writeSettings (const std::vector<std::pair<juce::String, juce::var>>& values)
        {
            waitForSettingsWrites();
            juce::PropertiesFile file (makeSettingsFileOptions());
            for (const auto& [key, value] : values)
                file.setValue (key, value);
            ASSERT_TRUE (file.save());
        }

        static juce::String settingOnDisk (const juce::String& key)
        {
            waitForSettingsWrites();
            juce::PropertiesFile file (makeSettingsFileOptions());
            return file.getValue (key);
        }
    };

    // What the processor's listener allocates for one broadcast of its model.
    inline std::uint64_t allocationsOfProcessorListener (OstinelAudioProcessor& processor)
    {
        CountAllocations count;
        processor.changeListenerCallback (&processor.getAppState());
        return count.counts().allocations;
    }

    inline juce::MemoryBlock stateOf (OstinelAudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }
}
