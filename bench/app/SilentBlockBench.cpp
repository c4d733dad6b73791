#include "processor/OstinelAudioProcessor.h"
#include "tests/fixtures/FixtureSynthProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

// An instance that plays nothing, as one waiting for its part in a DAW project: the CPU
// time of one 512-sample block at 48 kHz of Ostinel after its progression has played
// and stopped and every tail has died away, next to the fixture sine instrument of the
// tests (tests/fixtures) with no note, both rendered in the same run, batch by batch in
// turn, so that both see the same machine. Each block gets the host's own channels, as
// a plug-in wrapper hands them over (a buffer referring to them, not known to be clear).
// Goal: Ostinel's silent block at most twice the sine instrument's (ratio_median at most 2).

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int blocksPerBatch = 64;
    constexpr int batches = 400;

    double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + now.tv_nsec * 1e-9;
    }

    struct Rendered
    {
        juce::AudioProcessor& processor;
        juce::AudioBuffer<float> hostChannels { 2, blockSize };
        juce::AudioBuffer<float> audio;
        juce::MidiBuffer midi;
        std::vector<double> blockSeconds;

        explicit Rendered (juce::AudioProcessor& p) : processor (p)
        {
            processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);
            midi.ensureSize (4096);
        }

        ~Rendered() { processor.releaseResources(); }

        void render (int blocks)
        {
            for (int i = 0; i < blocks; ++i)
            {
                midi.clear();
                audio.setDataToReferTo (hostChannels.getArrayOfWritePointers(), 2, blockSize);
                processor.processBlock (audio, midi);
                benchmark::DoNotOptimize (audio.getReadPointer (0)[blockSize - 1]);
            }
        }

        void renderBatch()
        {
            const double start = threadCpuSeconds();
            render (blocksPerBatch);
            blockSeconds.push_back ((threadCpuSeconds() - start) / blocksPerBatch);
        }

        double median()
        {
            std::sort (blockSeconds.begin(), blockSeconds.end());
            return blockSeconds[blockSeconds.size() / 2];
        }
    };

    void BM_SilentBlockNextToSineInstrument (benchmark::State& state)
    {
        ostinel::OstinelAudioProcessor ostinel;
        ostinel.stopTimer();
        fixturesynth::FixtureSynthProcessor sine;

        Rendered silentOstinel (ostinel), silentSine (sine);

        // Eight seconds of the default progression, then a stop and half a minute for
        // the release, the echoes and the reverb to die away.
        ostinel.getPlayback().setProgression (ostinel.getAppState().chords);
        silentOstinel.render ((int) (8.0 * sampleRate / blockSize));
        ostinel.getPlayback().stop();
        silentOstinel.render ((int) (30.0 * sampleRate / blockSize));

        for (auto _ : state)
        {
            for (int batch = 0; batch < batches; ++batch)
            {
                silentOstinel.renderBatch();
                silentSine.renderBatch();
            }
        }

        const double ostinelMedian = silentOstinel.median();
        const double sineMedian = silentSine.median();
        state.counters["ostinel_us"] = ostinelMedian * 1e6;
        state.counters["sine_us"] = sineMedian * 1e6;
        state.counters["ratio_median"] = ostinelMedian / sineMedian;
        state.counters["ostinel_fraction"] = ostinelMedian / (blockSize / sampleRate);
    }
}

BENCHMARK (BM_SilentBlockNextToSineInstrument)->Iterations (1)->Unit (benchmark::kMillisecond);
