#include "OutputStages.h"

#include <cfloat>
#include <cmath>

namespace ostinel
{

namespace
{
    constexpr float thresholdDb = -3.0f;
    constexpr float releaseMs = 50.0f;

    // JUCE's limiter releases its first compressor over 200 ms whatever release it is given.
    constexpr double limiterFirstStageReleaseMs = 200.0;

    void clipToFullScale (juce::dsp::AudioBlock<float>& block) noexcept
    {
        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
            juce::FloatVectorOperations::clip (block.getChannelPointer (channel), block.getChannelPointer (channel),
                                               -1.0f, 1.0f, (int) block.getNumSamples());
    }

    bool isSilent (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        for (size_t c = 0; c < block.getNumChannels(); ++c)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (block.getChannelPointer (c),
                                                                           (int) block.getNumSamples());
            if (range.getStart() != 0.0f || range.getEnd() != 0.0f)
                return false;
        }
        return true;
    }
}

void SilenceRest::prepare (double sampleRate, double slowestReleaseMs)
{
    // An envelope falls by e every release / (2 pi) of time: from the largest float to
    // below the smallest normal one takes ln (FLT_MAX / FLT_MIN) such steps.
    const double steps = std::log ((double) FLT_MAX / (double) FLT_MIN);
    settleSamples = (juce::int64) std::ceil (steps * slowestReleaseMs / 1000.0 / juce::MathConstants<double>::twoPi * sampleRate) + 1;
    silentSamples = 0;
}

bool SilenceRest::mayLeaveOut (const juce::dsp::AudioBlock<float>& block, bool knownSilent) noexcept
{
    if (! knownSilent && ! isSilent (block))
    {
        silentSamples = 0;
        return false;
    }

    if (isResting())
        return true;

    silentSamples += (juce::int64) block.getNumSamples();
    return false;
}

void BuiltInOutputStage::prepare (const juce::dsp::ProcessSpec& setup)
{
    limiter.prepare (setup);
    limiter.setThreshold (thresholdDb);
    limiter.setRelease (releaseMs);

    // Without it the make-up gain would glide down for a millisecond from the one of the
    // default threshold (x4.9).
    limiter.reset();
    rest.prepare (setup.sampleRate, juce::jmax (limiterFirstStageReleaseMs, (double) releaseMs));
}

void BuiltInOutputStage::reset()
{
    limiter.reset();
    rest.reset();
}

void BuiltInOutputStage::process (juce::dsp::AudioBlock<float>& block, bool knownSilent) noexcept
{
    if (! rest.mayLeaveOut (block, knownSilent))
        limiter.process (juce::dsp::ProcessContextReplacing<float> (block));
}

void PeakLimiter::prepare (const juce::dsp::ProcessSpec& setup)
{
    // The settings of the second stage of juce::dsp::Limiter.
    compressor.prepare (setup);
    compressor.setThreshold (thresholdDb);
    compressor.setRatio (1000.0f);
    compressor.setAttack (0.001f);
    compressor.setRelease (releaseMs);
    rest.prepare (setup.sampleRate, releaseMs);
}

void PeakLimiter::reset()
{
    compressor.reset();
    rest.reset();
}

void PeakLimiter::process (juce::dsp::AudioBlock<float>& block, bool knownSilent) noexcept
{
    if (rest.mayLeaveOut (block, knownSilent))
        return;

    compressor.process (juce::dsp::ProcessContextReplacing<float> (block));
    clipToFullScale (block);
}

} // namespace ostinel
