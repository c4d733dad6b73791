#include "ChordSynthVoice.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr int melodyChannel = 2;

    // sin (2 pi x) for x in cycles (-1000 < x < 1000): folded to a quarter cycle and a
    // Taylor polynomial to z^11, accurate to about 1e-7, which is all a float output
    // keeps. It has no branch and no library call, so a loop of them vectorises:
    // several times faster than std::sin, and the voices need two per sample.
    inline float sinCycles (float x) noexcept
    {
        const float r = x - ((float) (int) (x + 1000.5f) - 1000.0f);   // -0.5 .. 0.5
        const float q = 0.25f - std::abs (std::abs (r) - 0.25f);        // 0 .. 0.25, same sine
        const float z = (float) twoPi * q;
        const float z2 = z * z;
        const float s = z * (1.0f + z2 * (-1.0f / 6.0f + z2 * (1.0f / 120.0f + z2 * (-1.0f / 5040.0f
                             + z2 * (1.0f / 362880.0f + z2 * (-1.0f / 39916800.0f))))));
        return std::copysign (s, r);
    }

    // Band-limiting step correction (polyBLEP) at a wrap of the phase p in cycles.
    inline double blep (double p, double dt) noexcept
    {
        if (dt <= 0.0)
            return 0.0;

        if (p < dt)
        {
            const double x = p / dt;
            return x + x - x * x - 1.0;
        }

        if (p > 1.0 - dt)
        {
            const double x = (p - 1.0) / dt;
            return x * x + x + x + 1.0;
        }

        return 0.0;
    }

    // One cycle of a waveform at phase p (cycles), band-limited for an increment dt.
    inline double waveformValue (int waveform, double p, double dt) noexcept
    {
        switch (waveform)
        {
            case 1: return std::abs (2.0 * (p - std::floor (p + 0.5))) * 2.0 - 1.0;
            case 2: return 2.0 * p - 1.0 - blep (p, dt);
            case 3:
            {
                double half = p + 0.5;
                if (half >= 1.0)
                    half -= 1.0;
                return (p < 0.5 ? 1.0 : -1.0) + blep (p, dt) - blep (half, dt);
            }
            default: return sinCycles ((float) p);
        }
    }

    inline void advancePhase (double& phase, double increment) noexcept
    {
        phase += increment;
        if (phase >= 1.0)
            phase -= std::floor (phase);
    }

    // The oscillators render this many samples at a time, ahead of the envelopes.
    constexpr int oscillatorBlock = 32;

    // The phases first (a running sum), then the shapes, which then vectorise.
    template <int waveform>
    void addWaveformOf (float* out, int count, float level, double& phase, double increment) noexcept
    {
        double phases[oscillatorBlock];
        for (int i = 0; i < count; ++i)
        {
            phases[i] = phase;
            advancePhase (phase, increment);
        }

        for (int i = 0; i < count; ++i)
            out[i] += level * (float) waveformValue (waveform, phases[i], increment);
    }

    // Adds level x a waveform to count samples, advancing its phase.
    void addWaveform (float* out, int count, int waveform, float level, double& phase, double increment) noexcept
    {
        switch (waveform)
        {
            case 1:  addWaveformOf<1> (out, count, level, phase, increment); break;
            case 2:  addWaveformOf<2> (out, count, level, phase, increment); break;
            case 3:  addWaveformOf<3> (out, count, level, phase, increment); break;
            default: addWaveformOf<0> (out, count, level, phase, increment); break;
        }
    }
}

PluckTuning getPluckTuning (double frequency, double sampleRate)
{
    const double period = sampleRate / juce::jmax (frequency, 1.0);
    auto whole = (int) std::floor (period);
    auto fraction = period - whole;

    // An all-pass tunes badly for fractions near 0: take one sample more into it.
    if (fraction < 0.1)
    {
        fraction += 1.0;
        whole -= 1;
    }

    PluckTuning tuning;
    tuning.length = juce::jlimit (2, 8191, whole);
    tuning.allpassCoefficient = (float) ((1.0 - fraction) / (1.0 + fraction));
    return tuning;
}

double ChordSynthVoice::getTimeLimitSeconds (float chordBeats)
{
    return 2.0 * juce::jmax ((double) chordBeats, 4.0);
}

ChordSynthVoice::ChordSynthVoice (juce::int64 noiseSeed, VoiceSoundSources soundSources)
    : sources (soundSources), random (noiseSeed)
{
    jassert (sources.chordSoundIndex != nullptr && sources.melodySoundIndex != nullptr && sources.chordBeats != nullptr);
}

bool ChordSynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<ChordSynthSound*> (sound) != nullptr;
}

void ChordSynthVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int)
{
    const double sr = getSampleRate();
    if (sr <= 0.0)
    {
        clearCurrentNote(); // a voice that cannot sound must not stay taken
        return;
    }

    noteSampleRate = sr;
    const bool melody = isPlayingChannel (melodyChannel);
    preset = getSynthPreset ((melody ? *sources.melodySoundIndex : *sources.chordSoundIndex).load (std::memory_order_relaxed));

    // A restarted voice glides from where it was, so neither a retrigger nor a
    // stolen voice steps.
    fadeValue = sounding ? lastOutput : 0.0f;
    fadeCounter = sounding ? retriggerFadeSamples : 0;

    frequency = 440.0 * std::pow (2.0, (midiNoteNumber - 69) / 12.0);
    mainPhase = modulatorPhase = osc2Phase = 0.0;
    elapsedSeconds = 0.0;
    released = false;

    noteGain = melody ? velocity * preset.melodyGain : velocity * velocity * 0.2f;
    sounding = true;
    timeLimitSeconds = getTimeLimitSeconds (sources.chordBeats->load (std::memory_order_relaxed));
    fmEnvelope = 1.0f;

    if (preset.pluck)
        startString();
    else
        startOscillators (midiNoteNumber, velocity);

    ampEnvelope.setSampleRate (sr);
    ampEnvelope.setParameters ({ juce::jmax (0.0f, preset.ampAttack),
                                 juce::jmax (0.0f, preset.ampDecay * (1.0f + velocity * preset.decayVelocityScale)),
                                 juce::jlimit (0.0f, 1.0f, preset.ampSustain),
                                 juce::jmax (0.0f, preset.ampRelease) });
    ampEnvelope.reset();
    ampEnvelope.noteOn();
}

void ChordSynthVoice::startString()
{
    const double sr = noteSampleRate;
    const auto tuning = getPluckTuning (frequency, sr);
    stringLength = tuning.length;
    allpassCoefficient = tuning.allpassCoefficient;

    // Low strings ring longer and darker than a fixed loop would make them.
    const double keyFactor = std::pow (2.0, -0.7 * std::log2 (frequency / 261.6256));
    const double decay = juce::jlimit (0.8, 0.9999, (double) preset.pluckDecay);
    loopGain = (float) juce::jlimit (0.8, 0.9999, 1.0 - (1.0 - decay) * keyFactor);
    stringDamping = (float) juce::jlimit (0.0, 0.98, juce::jlimit (0.0, 0.98, (double) preset.pluckDamping) * keyFactor);
    stringIndex = 0;
    loopLowPass = allpassPreviousInput = allpassPreviousOutput = 0.0f;

    const float smoothing = juce::jlimit (0.0f, 0.99f, preset.pluckBrightness);
    float previous = 0.0f;
    for (int i = 0; i < stringLength; ++i)
    {
        const float r = juce::jmin (random.nextFloat(), 0.9999999f) * 2.0f - 1.0f;
        previous = r * (1.0f - smoothing) + previous * smoothing;
        stringLine[(size_t) i] = previous;
    }

    // Picking at a point of the string cancels the harmonics that have a node there.
    const int pick = juce::jlimit (1, stringLength - 1, (int) std::round (preset.pluckPosition * stringLength));
    for (int i = stringLength - 1; i >= pick; --i)
        stringLine[(size_t) i] -= stringLine[(size_t) (i - pick)];

    float largest = 1.0e-6f;
    for (int i = 0; i < stringLength; ++i)
        largest = juce::jmax (largest, std::abs (stringLine[(size_t) i]));

    const float scale = 0.9f / largest;
    for (int i = 0; i < stringLength; ++i)
        stringLine[(size_t) i] *= scale;

    bodyOn = preset.bodyMix > 0.0f;
    bodyMix = juce::jlimit (0.0f, 1.0f, preset.bodyMix);
    const double highest = 0.45 * sr;
    body1.setPeaking (juce::jlimit (20.0, highest, (double) preset.body1Hz), juce::jmax (0.1, (double) preset.body1Q),
                      preset.body1GainDb, sr);
    body2.setPeaking (juce::jlimit (20.0, highest, (double) preset.body2Hz), juce::jmax (0.1, (double) preset.body2Q),
                      preset.body2GainDb, sr);
}

void ChordSynthVoice::startOscillators (int midiNoteNumber, float velocity)
{
    const double sr = noteSampleRate;
    fmDecayFactor = preset.fmIndexDecay > 0.0f ? (float) std::exp (-1.0 / (preset.fmIndexDecay * sr)) : 0.0f;

    const double octaves = juce::jlimit (-1.0, 3.0, (midiNoteNumber - preset.baseNote) / 12.0);
    fmIndex = (float) (std::pow ((double) preset.fmIndexKeyScale, octaves) * preset.fmIndex);
    fmIndexCycles = (float) (fmIndex / twoPi);

    double cutoff = preset.filterCutoff;
    if (cutoff > 0.0 && preset.cutoffKeyScale != 1.0f)
        cutoff *= std::pow ((double) preset.cutoffKeyScale, octaves);
    if (cutoff > 0.0 && preset.filterVelocityOctaves != 0.0f)
        cutoff *= std::pow (2.0, (double) preset.filterVelocityOctaves * velocity);

    s1 = s2 = 0.0f;
    filterOn = cutoff > 0.0;
    filterEnvelopeOn = false;

    if (filterOn)
    {
        filterDamping = 1.0 / juce::jlimit (0.5, 8.0, (double) preset.filterQ);
        baseCutoff = cutoff;
        setFilterCoefficients (cutoff);

        if (preset.filterEnvOctaves != 0.0f)
        {
            filterEnvelopeOn = true;
            filterEnvelope.setSampleRate (sr);
            filterEnvelope.setParameters ({ juce::jmax (0.0f, preset.filterEnvAttack),
                                            juce::jmax (0.0f, preset.filterEnvDecay),
                                            juce::jlimit (0.0f, 1.0f, preset.filterEnvSustain),
                                            juce::jmax (0.0f, preset.filterEnvRelease) });
            filterEnvelope.reset();
            filterEnvelope.noteOn();
        }
    }

    osc2Ratio = std::pow (2.0, preset.osc2DetuneCents / 1200.0);
    mainIncrement = frequency / sr;
    modulatorIncrement = preset.fmRatio * frequency / sr;
    osc2Increment = osc2Ratio * frequency / sr;
}

// Trapezoidal state-variable low-pass (the topology-preserving form): stable at any
// cutoff below Nyquist and when the cutoff moves every sample.
void ChordSynthVoice::setFilterCoefficients (double cutoff) noexcept
{
    const double sr = noteSampleRate;
    const double g = std::tan (juce::MathConstants<double>::pi * juce::jlimit (20.0, 0.45 * sr, cutoff) / sr);
    const double c1 = 1.0 / (1.0 + g * (g + filterDamping));
    a1 = (float) c1;
    a2 = (float) (g * c1);
    a3 = (float) (g * g * c1);
}

void ChordSynthVoice::Biquad::setPeaking (double f, double q, double gainDb, double sampleRate)
{
    const double a = std::pow (10.0, gainDb / 40.0);
    const double w = twoPi * f / sampleRate;
    const double alpha = std::sin (w) / (2.0 * q);
    const double cosW = std::cos (w);
    const double norm = 1.0 + alpha / a;

    b0 = (float) ((1.0 + alpha * a) / norm);
    b1 = (float) (-2.0 * cosW / norm);
    b2 = (float) ((1.0 - alpha * a) / norm);
    a1 = (float) (-2.0 * cosW / norm);
    a2 = (float) ((1.0 - alpha / a) / norm);
    z1 = z2 = 0.0f;
}

inline float ChordSynthVoice::Biquad::process (float x) noexcept
{
    const float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

void ChordSynthVoice::stopNote (float, bool)
{
    // Every stop releases, also JUCE's stop without tail-off: voices never cut.
    releaseEnvelopes();

    if (! ampEnvelope.isActive())
        endNote();
}

void ChordSynthVoice::releaseEnvelopes()
{
    released = true;
    ampEnvelope.noteOff();
    if (filterEnvelopeOn)
        filterEnvelope.noteOff();
}

void ChordSynthVoice::endNote()
{
    sounding = false;
    fadeCounter = 0;
    clearCurrentNote();
}

inline float ChordSynthVoice::renderStringSample() noexcept
{
    const float y = stringLine[(size_t) stringIndex];
    loopLowPass = (1.0f - stringDamping) * y + stringDamping * loopLowPass;
    const float z = allpassCoefficient * loopLowPass + allpassPreviousInput - allpassCoefficient * allpassPreviousOutput;
    allpassPreviousInput = loopLowPass;
    allpassPreviousOutput = z;
    stringLine[(size_t) stringIndex] = z * loopGain;

    if (++stringIndex >= stringLength)
        stringIndex = 0;

    if (! bodyOn)
        return y;

    const float filtered = body2.process (body1.process (y));
    return y + (filtered - y) * bodyMix;
}

// The oscillators of a few samples at once, before the envelope and the filter: the
// samples do not depend on each other, so the processor overlaps their sines.
void ChordSynthVoice::renderOscillators (float* out, int count) noexcept
{
    const double blockStartPhase = mainPhase;

    if (preset.fm)
    {
        // Phases and envelope first (a running sum), then the sines, which vectorise.
        float phase[oscillatorBlock], depth[oscillatorBlock];
        for (int i = 0; i < count; ++i)
        {
            phase[i] = (float) modulatorPhase;
            depth[i] = fmEnvelope * fmIndexCycles;
            advancePhase (modulatorPhase, modulatorIncrement);
            fmEnvelope *= fmDecayFactor;
        }

        for (int i = 0; i < count; ++i)
            out[i] = sinCycles (phase[i]) * depth[i];

        for (int i = 0; i < count; ++i)
        {
            phase[i] = (float) mainPhase + out[i];
            advancePhase (mainPhase, mainIncrement);
        }

        for (int i = 0; i < count; ++i)
            out[i] = sinCycles (phase[i]);
    }
    else
    {
        std::fill (out, out + count, 0.0f);
        addWaveform (out, count, preset.waveform, 1.0f, mainPhase, mainIncrement);
    }

    if (preset.subLevel > 0.0f)
    {
        double subPhase = blockStartPhase; // the third component runs at the main phase
        addWaveform (out, count, preset.subWaveform, preset.subLevel, subPhase, mainIncrement);
    }

    if (preset.osc2Level > 0.0f)
        addWaveform (out, count, preset.waveform, preset.osc2Level, osc2Phase, osc2Increment);
}

void ChordSynthVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (! sounding || noteSampleRate <= 0.0 || numSamples < 1)
        return;

    const int channels = outputBuffer.getNumChannels();
    auto* const* channelData = outputBuffer.getArrayOfWritePointers();
    const double secondsPerSample = 1.0 / noteSampleRate;
    const float gain = noteGain * preset.level;

    constexpr int stride = oscillatorBlock;
    float oscillators[stride];

    for (int done = 0; done < numSamples; done += stride)
    {
        const int count = juce::jmin (stride, numSamples - done);
        if (! preset.pluck)
            renderOscillators (oscillators, count);

        for (int j = 0; j < count; ++j)
        {
            const int i = done + j;
            const float envelope = ampEnvelope.getNextSample();
            float sample;

            if (preset.pluck)
            {
                sample = renderStringSample() * envelope * gain;
            }
            else
            {
                sample = oscillators[j] * envelope * gain;

                if (filterOn)
                {
                    if (filterEnvelopeOn)
                        setFilterCoefficients (baseCutoff * std::pow (2.0, filterEnvelope.getNextSample() * preset.filterEnvOctaves));

                    const float t = sample - s2;
                    const float m1 = a1 * s1 + a2 * t;
                    const float m2 = s2 + a2 * s1 + a3 * t;
                    s1 = 2.0f * m1 - s1;
                    s2 = 2.0f * m2 - s2;
                    sample = m2;
                }
            }

            if (fadeCounter > 0)
            {
                sample += ((float) fadeCounter / (float) retriggerFadeSamples) * (fadeValue - sample);
                --fadeCounter;
            }

            lastOutput = sample;
            for (int c = 0; c < channels; ++c)
                channelData[c][startSample + i] += sample;

            elapsedSeconds += secondsPerSample;

            // A note held past its time limit (a lost note-off, a key held down for
            // ever) is released rather than cut, so it ends without a click.
            if (! released && elapsedSeconds > timeLimitSeconds)
                releaseEnvelopes();

            if (! ampEnvelope.isActive())
            {
                endNote();
                return;
            }
        }
    }
}

} // namespace ostinel
