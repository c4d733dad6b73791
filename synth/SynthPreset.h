#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

namespace ostinel
{

// One sound of the built-in synthesisers: the voice (oscillators, FM pair or plucked
// string), its envelopes and filter, and the effect chain behind the synthesiser.
// A new record is a plain sine voice with everything else off; a preset overrides
// what it needs. Values are used as the voice and the effects bound them.
struct SynthPreset
{
    const char* name = "Sound";

    int waveform = 0;           // 0 sine, 1 triangle, 2 saw, 3 square; anything else sine
    int subWaveform = 0;        // third component, at the main phase
    float subLevel = 0.0f;      // <= 0: off

    bool fm = false;            // two-operator FM pair instead of `waveform`
    float fmRatio = 1.0f;       // modulator frequency / note frequency
    float fmIndex = 0.0f;       // radians, at the base note
    float fmIndexDecay = 0.3f;  // s, time constant; <= 0: gone after the first sample

    float filterCutoff = 0.0f;  // Hz at the base note; <= 0: no filter
    float filterQ = 0.707f;
    float filterVelocityOctaves = 0.0f;
    float filterEnvOctaves = 0.0f;  // 0: no filter envelope
    float filterEnvAttack = 0.0f;
    float filterEnvDecay = 0.2f;
    float filterEnvSustain = 0.0f;
    float filterEnvRelease = 0.2f;

    int baseNote = 60;          // MIDI note where key scaling is neutral
    float fmIndexKeyScale = 1.0f;
    float cutoffKeyScale = 1.0f;

    float ampAttack = 0.003f;
    float ampDecay = 1.2f;
    float ampSustain = 0.4f;
    float ampRelease = 0.3f;
    float decayVelocityScale = 0.0f;

    float level = 0.8f;
    float melodyGain = 0.25f;   // note gain factor on channel 2

    float chorusMix = 0.0f;     // <= 0: chorus off
    float reverbWet = 0.0f;     // <= 0: reverb off
    float reverbRoomSize = 0.45f;
    float tremoloDepth = 0.0f;  // <= 0: off
    float tremoloRate = 5.0f;

    float delayMix = 0.0f;      // <= 0: delay off
    float delayTimeMs = 300.0f;
    float delayFeedback = 0.0f;
    bool delaySynced = false;   // tempo-synced ping-pong instead of the free echo
    float delayBeatsLeft = 0.5f;
    float delayBeatsRight = 1.0f;
    float delayFeedbackLeft = 0.0f;
    float delayFeedbackRight = 0.0f;
    float delayDampingHz = 0.0f;

    float osc2DetuneCents = 0.0f;
    float osc2Level = 0.0f;     // <= 0: off

    bool pluck = false;         // Karplus-Strong string instead of oscillators
    float pluckDecay = 0.996f;
    float pluckDamping = 0.5f;
    float pluckBrightness = 0.5f;
    float pluckPosition = 0.15f;
    float bodyMix = 0.0f;       // <= 0: no body resonances
    float body1Hz = 110.0f, body1Q = 1.0f, body1GainDb = 0.0f;
    float body2Hz = 200.0f, body2Q = 1.2f, body2GainDb = 0.0f;
};

// The four built-in sounds in menu order: "E-Piano", "Warm Pad", "Organ", "Pluck".
// Built once on first use; the processor's constructor asks first, so the audio
// thread never builds it.
const std::vector<SynthPreset>& getSynthPresets();

// The preset at index; an index outside the list means preset 0.
const SynthPreset& getSynthPreset (int index);

// The built-in sounds' names, in menu order.
juce::StringArray builtInSoundNames();

} // namespace ostinel
