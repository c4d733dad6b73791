#pragma once

// What the VST3 host tests share: the built bundle loaded as a DAW loads it, a host
// transport, and rendering at the pace of real time until something shows in the output.

#include "../support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ostinel::testing
{

// A host's transport: 120 beats a minute, rolling or stopped, its position moving on
// with every block while it rolls.
struct HostTransport : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setIsPlaying (playing);
        info.setPpqPosition (ppq);
        info.setTimeInSamples (samples);
        info.setTimeInSeconds (samples / 48000.0);
        return info;
    }

    void advance (int numSamples)
    {
        if (playing)
        {
            samples += numSamples;
            ppq += numSamples / 48000.0 * 2.0;
        }
    }

    bool playing = false;
    double ppq = 0.0;
    juce::int64 samples = 0;
};

// What a DAW does with the bundle: scan it for descriptions, then instantiate one.
class OstinelVst3 : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;

    void SetUp() override
    {
        const juce::File bundle (OSTINEL_VST3_BUNDLE);
        ASSERT_TRUE (bundle.isDirectory()) << "no bundle at " << bundle.getFullPathName();
        ASSERT_TRUE (format.fileMightContainThisPluginType (bundle.getFullPathName()));
        format.findAllTypesForFile (descriptions, bundle.getFullPathName());
        ASSERT_EQ (descriptions.size(), 1);
    }

    std::unique_ptr<juce::AudioPluginInstance> instantiate()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // A new instance, prepared to play under the host's transport.
    std::unique_ptr<juce::AudioPluginInstance> instantiatePlaying (HostTransport& transport)
    {
        auto instance = instantiate();
        if (instance != nullptr)
            prepareToPlayUnder (*instance, transport);
        return instance;
    }

    static void prepareToPlayUnder (juce::AudioPluginInstance& instance, HostTransport& transport,
                                    int samplesPerBlock = blockSize)
    {
        instance.setPlayHead (&transport);
        instance.setPlayConfigDetails (0, 2, sampleRate, samplesPerBlock);
        instance.prepareToPlay (sampleRate, samplesPerBlock);
    }

    static juce::MemoryBlock stateOf (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        return state;
    }
};

// Blocks of a prepared instance under a transport, with what came out of them: every
// note-on at its sample since the first block, the notes still on, the audio's peak.
struct HostRender
{
    HostRender (juce::AudioPluginInstance& pluginInstance, HostTransport& hostTransport, int samplesPerBlock)
        : instance (pluginInstance), transport (hostTransport), blockSize (samplesPerBlock), audio (2, samplesPerBlock)
    {
    }

    // The plug-in's own message thread runs its 33 ms timer meanwhile, so blocks are
    // rendered at about the pace of real time until done() holds, then for
    // audioSecondsAfter more (or until ten seconds have passed). True when done() held.
    bool until (const std::function<bool()>& done, double audioSecondsAfter, double sampleRate)
    {
        const auto giveUp = juce::Time::getMillisecondCounter() + 10000;
        int blocksAfter = -1;
        while (blocksAfter != 0 && juce::Time::getMillisecondCounter() < giveUp)
        {
            renderBlock();

            if (blocksAfter > 0)
                --blocksAfter;
            else if (blocksAfter < 0 && done())
                blocksAfter = (int) (audioSecondsAfter * sampleRate / blockSize);

            juce::Thread::sleep (2);
        }
        return blocksAfter == 0;
    }

    // As fast as the blocks render, as an offline export does.
    void renderUntil (juce::int64 sample, bool bypassed = false)
    {
        while (rendered < sample)
            renderBlock (bypassed);
    }

    void renderBlock (bool bypassed = false)
    {
        midi.clear();
        if (bypassed)
            instance.processBlockBypassed (audio, midi);
        else
            instance.processBlock (audio, midi);

        for (const auto meta : midi)
        {
            const auto message = meta.getMessage();
            const auto key = std::make_pair (message.getChannel(), message.getNoteNumber());
            if (message.isNoteOn())
            {
                noteOns.push_back (rendered + meta.samplePosition);
                ++held[key];
            }
            else if (message.isNoteOff())
            {
                ++noteOffs;
                lastNoteOff = rendered + meta.samplePosition;
                if (held[key] == 0)
                    ++unmatchedNoteOffs;
                held[key] = std::max (0, held[key] - 1);
            }
            allNotesOffSeen = allNotesOffSeen || message.isAllNotesOff();
        }

        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float sample = audio.getSample (c, i);
                finite = finite && std::isfinite (sample);
                peak = std::max (peak, std::abs (sample));
            }

        transport.advance (blockSize);
        rendered += blockSize;
    }

    int notesStillOn() const
    {
        int stillOn = 0;
        for (const auto& [key, count] : held)
            stillOn += count;
        return stillOn;
    }

    // Each sample at which notes started, once.
    std::vector<juce::int64> chordStarts() const
    {
        std::vector<juce::int64> starts;
        for (auto sample : noteOns)
            if (starts.empty() || starts.back() != sample)
                starts.push_back (sample);
        return starts;
    }

    juce::AudioPluginInstance& instance;
    HostTransport& transport;
    const int blockSize;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
    juce::int64 rendered = 0;
    std::vector<juce::int64> noteOns; // the sample of each note-on
    juce::int64 lastNoteOff = -1;
    int noteOffs = 0;
    int unmatchedNoteOffs = 0;               // note-offs of notes not on
    std::map<std::pair<int, int>, int> held; // (channel, note) -> notes on
    float peak = 0.0f;
    bool finite = true;
    bool allNotesOffSeen = false;
};

} // namespace ostinel::testing
