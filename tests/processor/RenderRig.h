#pragma once

#include "ProcessorTestSupport.h"

#include "support/AllocationCounting.h"

#include <algorithm>
#include <utility>

namespace ostinel::testing
{
    // A host transport that moves with the samples rendered: while it plays, the
    // quarter-note position is startPpq plus the samples rendered since it started.
    struct MovingTransport : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! present)
                return {};

            PositionInfo position;
            position.setBpm (bpm);
            position.setTimeSignature (TimeSignature { numerator, denominator });
            position.setIsPlaying (playing);
            position.setPpqPosition (ppqAt (sample));
            return position;
        }

        // The script of a host: it starts, stops and relocates at the start of a block.
        void startAt (juce::int64 renderedSample, double ppq)
        {
            playing = true;
            relocate (renderedSample, ppq);
        }

        void relocate (juce::int64 renderedSample, double ppq)
        {
            startPpq = ppq;
            startSample = renderedSample;
        }

        double ppqAt (juce::int64 renderedSample) const
        {
            return startPpq + (double) (renderedSample - startSample) * bpm / 60.0 / sampleRate;
        }

        bool present = true;
        bool playing = false;
        double bpm = 120.0;
        int numerator = 4;
        int denominator = 4;
        double startPpq = 0.0;
        double sampleRate = 48000.0;
        juce::int64 startSample = 0;  // the rendered sample at which startPpq holds
        juce::int64 sample = 0;       // set by the rig before each block
    };

    // A processor rendered at any rate and block size, with input MIDI placed at
    // absolute samples, its first output channel and its MIDI output kept whole, and
    // the heap use of its blocks counted.
    struct RenderRig
    {
        RenderRig (double rate, int blockSize) : sampleRate (rate), blockSize (blockSize)
        {
            processor = std::make_unique<OstinelAudioProcessor>();
            processor->stopTimer();
            // The library read at start is taken in before the test looks (a host's message
            // loop would take it in at its next turn).
            processor->getAppState().finishLibraryWrites();
            processor->setPlayConfigDetails (0, 2, rate, blockSize);
            processor->prepareToPlay (rate, blockSize);
            processor->setPlayHead (&transport);
            transport.sampleRate = rate;
            audio.setSize (2, blockSize);
            midi.ensureSize (65536);
        }

        ~RenderRig() { processor->releaseResources(); }

        OstinelAudioProcessor* operator->() { return processor.get(); }

        // Input to be played when rendering reaches its sample.
        void input (juce::int64 sample, const juce::MidiMessage& message) { pending.emplace_back (sample, message); }

        // Renders whole blocks until at least `samples` more have been rendered.
        void render (juce::int64 samples)
        {
            std::stable_sort (pending.begin(), pending.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
            const juce::int64 end = rendered + samples;
            while (rendered < end)
                block();
        }

        // One block of the prepared size, or a shorter one (a host splits a block where
        // its loop wraps).
        void block (int length = -1)
        {
            if (length < 0 || length > blockSize)
                length = blockSize;

            midi.clear();
            while (nextInput < pending.size() && pending[nextInput].first < rendered + length)
            {
                const auto& [sample, message] = pending[nextInput++];
                midi.addEvent (message, (int) (sample - rendered));
            }

            transport.sample = rendered;
            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), audio.getNumChannels(), length);
            {
                CountAllocations scope;
                if (bypassed)
                    processor->processBlockBypassed (view, midi);
                else
                    processor->processBlock (view, midi);
                const auto c = scope.counts();
                heap.allocations += c.allocations;
                heap.frees += c.frees;
            }

            for (const auto meta : midi)
                sent.push_back ({ rendered + meta.samplePosition, meta.getMessage() });
            left.insert (left.end(), audio.getReadPointer (0), audio.getReadPointer (0) + length);
            rendered += length;
        }

        void tick() { processor->timerCallback(); }

        const double sampleRate;
        const int blockSize;
        MovingTransport transport;
        std::unique_ptr<OstinelAudioProcessor> processor;
        juce::AudioBuffer<float> audio;
        juce::MidiBuffer midi;
        std::vector<std::pair<juce::int64, juce::MidiMessage>> pending;
        size_t nextInput = 0;
        std::vector<SentMidi> sent;
        std::vector<float> left;
        juce::int64 rendered = 0;
        bool bypassed = false;   // the host's bypass: blocks go to processBlockBypassed
        AllocationCounts heap;
    };
}
