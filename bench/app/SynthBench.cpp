#include "synth/BuiltInSynth.h"
#include "synth/SynthPreset.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

// The chord synthesiser with all 16 voices sounding, in 512-sample blocks at 48 kHz:
// the cost of one block as a fraction of the block's own duration, at the median and
// at the worst block. Goal: the most expensive preset under 0.02 at the median.
//
// And the same synthesiser once everything has died away: one chord held for a second,
// released, then ten seconds of silence, and then the cost of a silent block. Goal: a
// small fraction of a sounding block (the effects do not run for silence).

namespace
{
    using namespace ostinel;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int blocksPerRun = 20000;        // about 3.5 minutes of audio
    constexpr int blocksBetweenChords = 188;   // a new chord every 2 s keeps every voice busy

    // Sixteen notes of a C major chord spread from C2 to C7.
    juce::MidiBuffer sixteenNoteOns (float velocity)
    {
        juce::MidiBuffer midi;
        int count = 0;
        for (int octave = 0; count < 16; ++octave)
            for (int pc : { 0, 4, 7 })
                if (count++ < 16)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 12 * octave + pc, velocity), 0);
        return midi;
    }

    // The chord synthesiser with 16 voices on the benchmark's preset, prepared for the
    // benchmark's blocks.
    struct PreparedSynth
    {
        explicit PreparedSynth (benchmark::State& state)
            : chordSoundIndex ((int) state.range (0)), preset (getSynthPreset (chordSoundIndex.load()))
        {
            state.SetLabel (preset.name);
            synth.addVoices (16, { &chordSoundIndex, &melodySoundIndex, &chordBeats });
            synth.prepare ({ sampleRate, (juce::uint32) blockSize, 2 }, sampleRate);
        }

        const std::atomic<int> chordSoundIndex;
        const std::atomic<int> melodySoundIndex { 0 };
        const std::atomic<float> chordBeats { 4.0f };
        const SynthPreset& preset;
        BuiltInSynth synth;
    };

    void BM_ChordSynthSixteenVoices (benchmark::State& state)
    {
        PreparedSynth prepared (state);
        auto& synth = prepared.synth;
        const auto& preset = prepared.preset;

        const auto chord = sixteenNoteOns (0.8f);
        const juce::MidiBuffer nothing;
        juce::AudioBuffer<float> output (2, blockSize);

        // As in the processor's block: denormals flushed to zero.
        juce::ScopedNoDenormals noDenormals;
        std::vector<double> blockSeconds;
        blockSeconds.reserve ((size_t) blocksPerRun);
        int block = 0;

        for (auto _ : state)
        {
            output.clear();
            const auto& midi = block % blocksBetweenChords == 0 ? chord : nothing;

            const auto start = std::chrono::steady_clock::now();
            renderSynthVoices (synth, midi, preset, output, blockSize, sampleRate, 120.0);
            const auto end = std::chrono::steady_clock::now();

            benchmark::DoNotOptimize (output.getReadPointer (0)[blockSize - 1]);
            blockSeconds.push_back (std::chrono::duration<double> (end - start).count());
            ++block;
        }

        const double blockDuration = blockSize / sampleRate;
        std::sort (blockSeconds.begin(), blockSeconds.end());
        state.counters["median_fraction"] = blockSeconds[blockSeconds.size() / 2] / blockDuration;
        state.counters["worst_fraction"] = blockSeconds.back() / blockDuration;
    }

    void BM_ChordSynthSilenceAfterChord (benchmark::State& state)
    {
        PreparedSynth prepared (state);
        auto& synth = prepared.synth;
        const auto& preset = prepared.preset;

        juce::ScopedNoDenormals noDenormals;
        juce::AudioBuffer<float> output (2, blockSize);
        const juce::MidiBuffer nothing;
        juce::MidiBuffer release;
        for (int note : { 48, 52, 55, 60 })
            release.addEvent (juce::MidiMessage::noteOff (1, note), 0);

        juce::MidiBuffer chord;
        for (int note : { 48, 52, 55, 60 })
            chord.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);

        const int blocksPerSecond = (int) (sampleRate / blockSize);
        for (int block = 0; block < 11 * blocksPerSecond; ++block)
            renderSynthVoices (synth, block == 0 ? chord : block == blocksPerSecond ? release : nothing,
                               preset, output, blockSize, sampleRate, 120.0);

        std::vector<double> blockSeconds;
        blockSeconds.reserve ((size_t) blocksPerRun);
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            renderSynthVoices (synth, nothing, preset, output, blockSize, sampleRate, 120.0);
            const auto end = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize (output.getReadPointer (0)[blockSize - 1]);
            blockSeconds.push_back (std::chrono::duration<double> (end - start).count());
        }

        std::sort (blockSeconds.begin(), blockSeconds.end());
        state.counters["median_fraction"] = blockSeconds[blockSeconds.size() / 2] / (blockSize / sampleRate);
        state.counters["median_us"] = blockSeconds[blockSeconds.size() / 2] * 1e6;
    }
}

BENCHMARK (BM_ChordSynthSixteenVoices)->DenseRange (0, 3)->Iterations (blocksPerRun)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ChordSynthSilenceAfterChord)->DenseRange (0, 3)->Iterations (blocksPerRun)->Unit (benchmark::kMicrosecond);
