#pragma once

#include <juce_dsp/juce_dsp.h>

namespace ostinel
{

// The last stage the audio passes through before it leaves the processor, one for each
// source. Both catch what rises above -3 dB (release 50 ms) and end by clipping every
// sample to [-1, 1]. Audio thread once prepared; process never allocates.

// After the built-in synthesisers: JUCE's limiter whole. Its first compressor and its
// make-up gain (x2.175 for this threshold in JUCE 7.0.5) are part of how loud the
// built-in sounds were made: a gain alone ahead of a -3 dB limiter would cut their
// loudest chords (an organ chord of six notes at full velocity by 1.6 dB).
class BuiltInOutputStage
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (juce::dsp::AudioBlock<float>& block) noexcept;

private:
    juce::dsp::Limiter<float> limiter;
};

// After a hosted instrument: the instrument's own level passes unchanged below the
// threshold and only its peaks above are caught, by the second compressor of JUCE's
// limiter without the first one and without the make-up gain.
class PeakLimiter
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (juce::dsp::AudioBlock<float>& block) noexcept;

private:
    juce::dsp::Compressor<float> compressor;
};

} // namespace ostinel
