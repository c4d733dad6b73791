#include "OutputStages.h"

namespace ostinel
{

namespace
{
    constexpr float thresholdDb = -3.0f;
    constexpr float releaseMs = 50.0f;

    void clipToFullScale (juce::dsp::AudioBlock<float>& block) noexcept
    {
        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
            juce::FloatVectorOperations::clip (block.getChannelPointer (channel), block.getChannelPointer (channel),
                                               -1.0f, 1.0f, (int) block.getNumSamples());
    }
}

void BuiltInOutputStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    limiter.prepare (spec);
    limiter.setThreshold (thresholdDb);
    limiter.setRelease (releaseMs);

    // Without it the make-up gain would glide down for a millisecond from the one of the
    // default threshold (x4.9).
    limiter.reset();
}

void BuiltInOutputStage::reset()
{
    limiter.reset();
}

void BuiltInOutputStage::process (juce::dsp::AudioBlock<float>& block) noexcept
{
    limiter.process (juce::dsp::ProcessContextReplacing<float> (block));
}

void PeakLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The settings of the second stage of juce::dsp::Limiter.
    compressor.prepare (spec);
    compressor.setThreshold (thresholdDb);
    compressor.setRatio (1000.0f);
    compressor.setAttack (0.001f);
    compressor.setRelease (releaseMs);
}

void PeakLimiter::reset()
{
    compressor.reset();
}

void PeakLimiter::process (juce::dsp::AudioBlock<float>& block) noexcept
{
    compressor.process (juce::dsp::ProcessContextReplacing<float> (block));
    clipToFullScale (block);
}

} // namespace ostinel
