#pragma once

#include "SynthPreset.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace ostinel
{

// The one sound of the built-in synthesisers: every note on every channel.
class ChordSynthSound : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

// The string of a plucked note at a frequency: the delay-line length in samples and
// the all-pass coefficient that tunes the fraction of a sample the length leaves out.
struct PluckTuning
{
    int length = 2;
    float allpassCoefficient = 0.0f;
};

PluckTuning getPluckTuning (double frequency, double sampleRate);

// What the voices of one processor read when a note starts: the sound chosen for the
// chords and for the melody (indices may be out of range: getSynthPreset falls back)
// and the length in beats of the chord that processor's playback engine started last.
// Each processor gives its own, so instances in one host never change each other's
// sound or release lengths. The values must outlive the voices.
struct VoiceSoundSources
{
    const std::atomic<int>* chordSoundIndex = nullptr;
    const std::atomic<int>* melodySoundIndex = nullptr;
    const std::atomic<float>* chordBeats = nullptr;
};

// A voice of the built-in synthesisers: an oscillator voice (waveforms, FM pair,
// second oscillator, state-variable low-pass) or a plucked string, as the preset of
// the note's channel says (the melody's preset on channel 2, the chords' elsewhere).
// Everything it renders with lives inside the object, the string included, so no
// note ever allocates.
class ChordSynthVoice : public juce::SynthesiserVoice
{
public:
    // The seed of the noise that excites plucked strings, so a render is repeatable.
    ChordSynthVoice (juce::int64 noiseSeed, VoiceSoundSources sources);

    bool canPlaySound (juce::SynthesiserSound*) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    // Samples over which a restarted voice glides from its last output to the new note.
    static constexpr int retriggerFadeSamples = 220;

    // Whether the voice still renders (from its note start until its envelope ends).
    bool isSounding() const noexcept { return sounding; }

    // Ends the note at once, without a release: only for a voice whose output has
    // already faded out.
    void cut() noexcept { endNote(); }

    // The seconds a note may sound at most: twice the chord's length in beats, read
    // as seconds, and never less than 8.
    static double getTimeLimitSeconds (float chordBeats);

private:
    struct Biquad
    {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float z1 = 0, z2 = 0;

        void setPeaking (double frequency, double q, double gainDb, double sampleRate);
        float process (float x) noexcept;
    };

    void startString();
    void startOscillators (int midiNoteNumber, float velocity);
    void setFilterCoefficients (double cutoff) noexcept;
    float renderStringSample() noexcept;
    void renderOscillators (float* out, int count) noexcept;
    void releaseEnvelopes();
    void endNote();

    const VoiceSoundSources sources;
    double noteSampleRate = 0.0;
    SynthPreset preset;

    double frequency = 440.0;
    double mainPhase = 0.0, modulatorPhase = 0.0, osc2Phase = 0.0;  // cycles, 0..1
    double mainIncrement = 0.0, modulatorIncrement = 0.0, osc2Increment = 0.0;
    double osc2Ratio = 1.0;

    float fmIndex = 0.0f;
    float fmIndexCycles = 0.0f; // the index as a phase offset in cycles
    float fmDecayFactor = 0.0f;
    float fmEnvelope = 1.0f;

    float noteGain = 0.0f;
    bool sounding = false;

    float lastOutput = 0.0f;
    float fadeValue = 0.0f;
    int fadeCounter = 0;

    double elapsedSeconds = 0.0;
    double timeLimitSeconds = 8.0;
    bool released = false;

    juce::ADSR ampEnvelope, filterEnvelope;
    bool filterEnvelopeOn = false;

    bool filterOn = false;
    double baseCutoff = 0.0;
    double filterDamping = 1.0;
    float a1 = 0, a2 = 0, a3 = 0;
    float s1 = 0, s2 = 0;

    juce::Random random;

    static constexpr int maxStringLength = 8192;
    std::array<float, maxStringLength> stringLine {};
    int stringLength = 2;
    int stringIndex = 0;
    float loopLowPass = 0.0f;
    float allpassPreviousInput = 0.0f, allpassPreviousOutput = 0.0f;
    float allpassCoefficient = 0.0f;
    float stringDamping = 0.0f;
    float loopGain = 0.0f;

    Biquad body1, body2;
    bool bodyOn = false;
    float bodyMix = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordSynthVoice)
};

} // namespace ostinel
