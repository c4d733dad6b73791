#pragma once

#include <juce_dsp/juce_dsp.h>

namespace ostinel
{

// The processor's output limiter (a juce::dsp::Limiter, whose last stage clips to
// [-1, 1]) that leaves out blocks of silence once it has settled. A limiter gives
// silence for silence; what it keeps from earlier blocks is the envelope of its two
// compressors, which falls with their release and, on the audio thread (denormals
// flushed to zero), reaches exactly zero within a few seconds from any level a float
// can hold. From then on a silent block would change nothing, so it is not processed,
// and the limiter costs nothing while the instance is quiet.
//
// Prepared and reset where the processor prepares and releases; processed on the audio thread.
class OutputLimiter
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();

    void setThreshold (float thresholdDb) { limiter.setThreshold (thresholdDb); }
    void setRelease (float releaseMs);

    // knownSilent: the caller knows every sample of the block is zero (a buffer cleared
    // and not written since), which saves looking.
    void process (const juce::dsp::ProcessContextReplacing<float>& context, bool knownSilent = false) noexcept;

    // True while silent blocks are left out.
    bool isResting() const noexcept { return silentSamples >= settleSamples; }

private:
    void updateSettleTime();

    juce::dsp::Limiter<float> limiter;
    double sampleRate = 44100.0;
    float releaseMs = 100.0f;
    juce::int64 silentSamples = 0;   // since the last sample that was not zero
    juce::int64 settleSamples = 0;
};

} // namespace ostinel
