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
// The chain rests while nothing sounds: once every voice has ended and the chain's own
// output has stayed below quietLevel for longer than its longest loop (the echoes, the
// reverb's combs, the smoothing of its settings), its state is cleared and it is left
// out until a voice sounds again, when it starts as a newly prepared chain does. A silent
// instance then costs next to nothing.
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

    // Ends every voice at once and clears the effects: for a synthesiser whose output
    // has just faded out, so that nothing of it sounds when it is heard again.
    void silence() noexcept;

    // -100 dBFS. Below it for longer than the chain's longest loop, what the chain still
    // holds never reaches -90 dBFS again. It must lie above the floor at which JUCE's
    // reverb settles instead of silence (near -116 dBFS for the presets' rooms).
    static constexpr float quietLevel = 1.0e-5f;

    // On by default; the tests turn it off to hear the chain that never rests.
    void setEffectsRestWhenSilent (bool shouldRest) noexcept { effectsMayRest = shouldRest; }
    bool areEffectsResting() const noexcept { return effectsResting; }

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

        bool isAnyVoiceActive() const noexcept;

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
    void applyEffects (const SynthPreset& preset, int numSamples, double sampleRate, double syncedTempo);
    void stayAtRest (const SynthPreset& preset, int numSamples, double sampleRate);
    void restEffects();
    int longestLoopSamples (const SynthPreset& preset, double sampleRate, double syncedTempo) const;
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

    bool effectsMayRest = true;
    bool effectsResting = false;
    bool voicesMayBeActive = true; // false only while resting with every voice ended
    int quietSamples = 0;         // of the chain's output since the voices ended
    float chorusMixGiven = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSynth)
};

// Renders numSamples of the synthesiser with the block's MIDI (sample positions from
// 0) and the preset's effects, and adds the result to the first channels of output
// (as many as both have). A block longer than the prepared size is rendered in
// chunks of that size, so no buffer is overrun. Audio thread; never allocates.
void renderSynthVoices (BuiltInSynth& synth, const juce::MidiBuffer& midi, const SynthPreset& preset,
                        juce::AudioBuffer<float>& output, int numSamples, double sampleRate, double syncedTempo);

} // namespace ostinel
