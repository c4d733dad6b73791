#pragma once

#include <juce_dsp/juce_dsp.h>

namespace ostinel
{

// The last stage the audio passes through before it leaves the processor, one for each
// source. Both catch what rises above -3 dB (release 50 ms) and end by clipping every
// sample to [-1, 1]. Audio thread once prepared; process never allocates.
//
// Both leave out blocks of silence once they have settled. A compressor gives silence
// for silence; what it keeps from earlier blocks is its envelope, which falls with its
// release and, on the audio thread (denormals flushed to zero), reaches exactly zero
// within a few seconds from any level a float can hold. From then on a silent block
// would change nothing, so it is not processed, and the stage costs nothing while the
// instance is quiet.
class SilenceRest
{
public:
    // slowestReleaseMs: the longest release among the stage's envelopes.
    void prepare (double sampleRate, double slowestReleaseMs);
    void reset() noexcept { silentSamples = 0; }

    // Counts the block and tells whether the stage may leave it out. knownSilent: the
    // caller knows every sample is zero (a buffer cleared and not written since), which
    // saves looking.
    bool mayLeaveOut (const juce::dsp::AudioBlock<float>& block, bool knownSilent) noexcept;

    // True while silent blocks are left out.
    bool isResting() const noexcept { return silentSamples >= settleSamples; }

private:
    juce::int64 silentSamples = 0; // since the last sample that was not zero
    juce::int64 settleSamples = 0;
};

// After the built-in synthesisers: JUCE's limiter whole. Its first compressor and its
// make-up gain (x2.175 for this threshold in JUCE 7.0.5) are part of how loud the
// built-in sounds were made: a gain alone ahead of a -3 dB limiter would cut their
// loudest chords (an organ chord of six notes at full velocity by 1.6 dB).
class BuiltInOutputStage
{
public:
    void prepare (const juce::dsp::ProcessSpec& setup);
    void reset();
    void process (juce::dsp::AudioBlock<float>& block, bool knownSilent = false) noexcept;
    bool isResting() const noexcept { return rest.isResting(); }

private:
    juce::dsp::Limiter<float> limiter;
    SilenceRest rest;
};

// After a hosted instrument: the instrument's own level passes unchanged below the
// threshold and only its peaks above are caught, by the second compressor of JUCE's
// limiter without the first one and without the make-up gain.
class PeakLimiter
{
public:
    void prepare (const juce::dsp::ProcessSpec& setup);
    void reset();
    void process (juce::dsp::AudioBlock<float>& block, bool knownSilent = false) noexcept;
    bool isResting() const noexcept { return rest.isResting(); }

private:
    juce::dsp::Compressor<float> compressor;
    SilenceRest rest;
};

} // namespace ostinel
