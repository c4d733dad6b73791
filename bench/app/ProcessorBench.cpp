#include "processor/OstinelAudioProcessor.h"
#include "tests/support/StubProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

// Ten minutes of offline rendering through processBlock in 512-sample blocks at 48 kHz,
// as a host drives the plug-in: the cost of one block as a fraction of the block's own
// duration, at the median and at the worst block. Ostinel plays its default
// progression with a melody through the built-in synthesisers and sends its MIDI; the
// empty plug-in beside it is a JUCE processor that only clears its buffer, rendered
// in the same run. Goal: Ostinel's worst block under 0.1. Wall-clock times include
// whatever else the machine ran meanwhile; the cpu_ counters take the rendering
// thread's own CPU time, which a preemption does not count.

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int blocksInTenMinutes = (int) (600.0 * sampleRate / blockSize);

    // Takes and sends MIDI, as Ostinel does.
    struct EmptyProcessor : ostinel::testing::StubProcessor
    {
        bool acceptsMidi() const override { return true; }
        bool producesMidi() const override { return true; }
    };

    double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + now.tv_nsec * 1e-9;
    }

    void renderTenMinutes (benchmark::State& state, juce::AudioProcessor& processor)
    {
        processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (65536);
        std::vector<double> blockSeconds, blockCpuSeconds;
        blockSeconds.reserve ((size_t) blocksInTenMinutes);
        blockCpuSeconds.reserve ((size_t) blocksInTenMinutes);

        for (auto _ : state)
        {
            for (int block = 0; block < blocksInTenMinutes; ++block)
            {
                midi.clear();
                const double cpuStart = threadCpuSeconds();
                const auto start = std::chrono::steady_clock::now();
                processor.processBlock (audio, midi);
                const auto end = std::chrono::steady_clock::now();
                blockCpuSeconds.push_back (threadCpuSeconds() - cpuStart);
                benchmark::DoNotOptimize (audio.getReadPointer (0)[blockSize - 1]);
                blockSeconds.push_back (std::chrono::duration<double> (end - start).count());
            }
        }

        processor.releaseResources();

        const double blockDuration = blockSize / sampleRate;
        const auto worst = std::max_element (blockSeconds.begin(), blockSeconds.end());
        state.counters["worst_block"] = (double) (worst - blockSeconds.begin());
        std::sort (blockSeconds.begin(), blockSeconds.end());
        state.counters["p999_fraction"] = blockSeconds[blockSeconds.size() * 999 / 1000] / blockDuration;
        state.counters["median_fraction"] = blockSeconds[blockSeconds.size() / 2] / blockDuration;
        state.counters["worst_fraction"] = blockSeconds.back() / blockDuration;
        state.counters["blocks"] = (double) blockSeconds.size();
        std::sort (blockCpuSeconds.begin(), blockCpuSeconds.end());
        state.counters["cpu_median_fraction"] = blockCpuSeconds[blockCpuSeconds.size() / 2] / blockDuration;
        state.counters["cpu_worst_fraction"] = blockCpuSeconds.back() / blockDuration;
    }

    void BM_OstinelTenMinutes (benchmark::State& state)
    {
        ostinel::OstinelAudioProcessor processor;
        processor.stopTimer();

        std::vector<ostinel::MelodyMidiEvent> melody;
        for (int beat = 0; beat < 8; ++beat)
        {
            melody.push_back ({ (double) beat, juce::MidiMessage::noteOn (2, 72 + (beat % 4) * 2, (juce::uint8) 90) });
            melody.push_back ({ beat + 0.5, juce::MidiMessage::noteOff (2, 72 + (beat % 4) * 2) });
        }
        processor.getPlayback().setMelodyEvents (melody);
        processor.getPlayback().setProgression (processor.getAppState().chords);

        renderTenMinutes (state, processor);
    }

    void BM_EmptyPluginTenMinutes (benchmark::State& state)
    {
        EmptyProcessor processor;
        renderTenMinutes (state, processor);
    }
}

BENCHMARK (BM_EmptyPluginTenMinutes)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OstinelTenMinutes)->Iterations (1)->Unit (benchmark::kMillisecond);
