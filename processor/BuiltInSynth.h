#pragma once

#include "ChordSynthVoice.h"
#include "SynthPreset.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace ostinel
{

// One built-in synthesiser: a juce::Synthesiser of ChordSynthVoices followed by the
// preset's effect chain (chorus, delay, reverb, tremolo). The processor owns two,
// the chord synthesiser (16 voices) and the melody synthesiser (8 voices).
//
// Audio thread only after construction: addVoices runs while the processor is
// built, prepare and reset before and after playback.
class BuiltInSynth
{
public:
    BuiltInSynth() = default;

    // Adds count voices, reading their sound and chord length from sources, and then
    // the one sound.
    void addVoices (int count, VoiceSoundSources sources);

    // Sizes the render buffer to the set-up's channels x block size and the delay line
    // to 2 s (plus one sample); clears every effect. A sample rate of 0 or less
    // leaves the synthesiser unprepared: it renders nothing until prepared again.
    void prepare (const juce::dsp::ProcessSpec& setup, double sampleRate);

    // Clears the effects' state (chorus, reverb, delay); voices keep sounding.
    void reset();

    // For note-offs of every channel on a transport stop or instrument switch.
    juce::Synthesiser& getSynthesiser() noexcept { return synthesiser; }

    // The samples of the last chunk rendered (at most one prepared block).
    const juce::AudioBuffer<float>& getRenderBuffer() const noexcept { return renderBuffer; }

private:
    // juce::Synthesiser with two changes: it renders one chunk of a longer block into
    // the start of a buffer, each event at its own sample, and it steals voices by
    // JUCE's own rule without the heap (JUCE 7 frees and regrows its list of
    // candidates on every steal).
    class Voices : public juce::Synthesiser
    {
    public:
        void reserveStealCandidates();

        // Renders [chunkStart, chunkStart + chunkLength) of the block into target from
        // sample 0. Events before the block are played at the start of the first chunk
        // and events past its end after the last one, so no note-off is lost.
        void renderChunk (juce::AudioBuffer<float>& target, const juce::MidiBuffer& midi,
                          int chunkStart, int chunkLength, bool firstChunk, bool lastChunk);

    protected:
        juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound*, int midiChannel, int midiNoteNumber) const override;

    private:
        void renderVoicesInto (juce::AudioBuffer<float>& target, int start, int length);

        mutable std::vector<juce::SynthesiserVoice*> stealCandidates;
    };

    friend void renderSynthVoices (BuiltInSynth&, const juce::MidiBuffer&, const SynthPreset&,
                                   juce::AudioBuffer<float>&, int, double, double);

    void renderChunk (const juce::MidiBuffer& midi, int chunkStart, int chunkLength, bool lastChunk,
                      const SynthPreset& preset, double sampleRate, double syncedTempo);
    void applyDelay (const SynthPreset& preset, int numSamples, double sampleRate, double syncedTempo);
    void applyReverb (const SynthPreset& preset, int numSamples);
    void applyTremolo (const SynthPreset& preset, int numSamples, double sampleRate);

    Voices synthesiser;
    juce::dsp::Chorus<float> chorus;
    juce::dsp::Reverb reverb;
    juce::AudioBuffer<float> delayLine;
    int delayWriteIndex = 0;
    float echoLowPassLeft = 0.0f, echoLowPassRight = 0.0f;
    double tremoloPhase = 0.0;
    juce::AudioBuffer<float> renderBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSynth)
};

// Renders numSamples of the synthesiser with the block's MIDI (sample positions from
// 0) and the preset's effects, and adds the result to the first channels of output
// (as many as both have). A block longer than the prepared size is rendered in
// chunks of that size, so no buffer is overrun. Audio thread; never allocates.
void renderSynthVoices (BuiltInSynth& synth, const juce::MidiBuffer& midi, const SynthPreset& preset,
                        juce::AudioBuffer<float>& output, int numSamples, double sampleRate, double syncedTempo);

} // namespace ostinel
