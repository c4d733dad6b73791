#pragma once

#include "synth/BuiltInSynth.h"
#include "synth/OutputStages.h"
#include "synth/SynthPreset.h"

#include <atomic>
#include <cmath>
#include <vector>

namespace ostinel::testing
{
    constexpr double synthSampleRate = 48000.0;

    // A MIDI message at a sample of the whole render.
    struct TimedMidi
    {
        int sample;
        juce::MidiMessage message;
    };

    inline TimedMidi noteOn (int sample, int note, float velocity = 0.8f, int channel = 1)
    {
        return { sample, juce::MidiMessage::noteOn (channel, note, velocity) };
    }

    inline TimedMidi noteOff (int sample, int note, int channel = 1)
    {
        return { sample, juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0) };
    }

    inline int seconds (double s) { return (int) std::lround (s * synthSampleRate); }

    // What the test synthesisers' voices read, as a processor and its engine would give
    // it: one set for the whole test binary, since the tests run one at a time.
    inline std::atomic<int> testChordSoundIndex { 0 };
    inline std::atomic<int> testMelodySoundIndex { 0 };
    inline std::atomic<float> testChordBeats { 4.0f };

    inline VoiceSoundSources testSoundSources()
    {
        return { &testChordSoundIndex, &testMelodySoundIndex, &testChordBeats };
    }

    // A test sets the sounds and the chord length for its own scope and leaves them as
    // it found them.
    struct ScopedSoundChoice
    {
        ScopedSoundChoice (int chordIndex, int melodyIndex, float chordBeats = 4.0f)
            : oldChord (testChordSoundIndex.exchange (chordIndex)),
              oldMelody (testMelodySoundIndex.exchange (melodyIndex)),
              oldBeats (testChordBeats.exchange (chordBeats))
        {
        }

        ~ScopedSoundChoice()
        {
            testChordSoundIndex = oldChord;
            testMelodySoundIndex = oldMelody;
            testChordBeats = oldBeats;
        }

        int oldChord, oldMelody;
        float oldBeats;
    };

    // The MIDI of every host block of a render, made before rendering so that the
    // render itself can be checked for allocations.
    inline std::vector<juce::MidiBuffer> splitIntoBlocks (const std::vector<TimedMidi>& events, int totalSamples, int hostBlock)
    {
        std::vector<juce::MidiBuffer> blocks;
        for (int start = 0; start < totalSamples; start += hostBlock)
        {
            juce::MidiBuffer midi;
            for (const auto& e : events)
                if (e.sample >= start && e.sample < start + hostBlock)
                    midi.addEvent (e.message, e.sample - start);
            blocks.push_back (std::move (midi));
        }
        return blocks;
    }

    // A prepared synthesiser and the host that drives it in blocks of its own size.
    struct SynthRig
    {
        BuiltInSynth synth;
        int channels;

        explicit SynthRig (int voices = 16, int preparedBlock = 512, int numChannels = 2, double tempo = 120.0)
            : channels (numChannels), syncedTempo (tempo)
        {
            getSynthPresets();
            synth.addVoices (voices, testSoundSources());
            synth.prepare ({ synthSampleRate, (juce::uint32) preparedBlock, (juce::uint32) numChannels }, synthSampleRate);
        }

        // Renders [start, end) of out, block after block; end -1 means to the end of out.
        void renderBlocks (const std::vector<juce::MidiBuffer>& blocks, int hostBlock, const SynthPreset& effects,
                           juce::AudioBuffer<float>& out, int start = 0, int end = -1)
        {
            const int total = end < 0 ? out.getNumSamples() : end;
            for (size_t b = 0; b < blocks.size(); ++b)
            {
                const int position = start + (int) b * hostBlock;
                const int length = juce::jmin (hostBlock, total - position);
                if (length <= 0)
                    break;

                juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), out.getNumChannels(), position, length);
                renderSynthVoices (synth, blocks[b], effects, view, length, synthSampleRate, syncedTempo);
            }
        }

        juce::AudioBuffer<float> render (const std::vector<TimedMidi>& events, int totalSamples, const SynthPreset& effects,
                                         int hostBlock = 512)
        {
            juce::AudioBuffer<float> out (channels, totalSamples);
            out.clear();
            renderBlocks (splitIntoBlocks (events, totalSamples, hostBlock), hostBlock, effects, out);
            return out;
        }

        int countSoundingVoices()
        {
            int sounding = 0;
            auto& voices = synth.getSynthesiser();
            for (int i = 0; i < voices.getNumVoices(); ++i)
                sounding += voices.getVoice (i)->isVoiceActive() ? 1 : 0;
            return sounding;
        }

        double syncedTempo;
    };

    // The built-in synthesisers' output stage in the processor, over a whole render.
    inline void applyProcessorLimiter (juce::AudioBuffer<float>& audio)
    {
        BuiltInOutputStage stage;
        stage.prepare ({ synthSampleRate, (juce::uint32) audio.getNumSamples(), (juce::uint32) audio.getNumChannels() });
        juce::dsp::AudioBlock<float> block (audio);
        stage.process (block);
    }

    // The effects of no preset: what a voice renders reaches the output unchanged.
    inline SynthPreset dryEffects() { return SynthPreset(); }

    inline float peak (const juce::AudioBuffer<float>& buffer, int start, int length)
    {
        float largest = 0.0f;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            largest = juce::jmax (largest, buffer.getMagnitude (c, start, length));
        return largest;
    }

    inline bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;
        return true;
    }

    // The largest change between two neighbouring samples of channel 0 in [start, end).
    inline float largestStep (const juce::AudioBuffer<float>& buffer, int start, int end)
    {
        float largest = 0.0f;
        const auto* x = buffer.getReadPointer (0);
        for (int i = juce::jmax (1, start); i < end; ++i)
            largest = juce::jmax (largest, std::abs (x[i] - x[i - 1]));
        return largest;
    }

    // Sixteen notes of C major from C2 up, as the chord synthesiser gets them for a
    // spread voicing with doublings.
    inline std::vector<int> cMajorSixteenNotes()
    {
        std::vector<int> notes;
        for (int octave = 0; notes.size() < 16; ++octave)
            for (int pc : { 0, 4, 7 })
                if (notes.size() < 16)
                    notes.push_back (36 + 12 * octave + pc);
        return notes;
    }
}
