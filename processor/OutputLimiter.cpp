#include "OutputLimiter.h"

#include <cfloat>
#include <cmath>

namespace ostinel
{

namespace
{
    // JUCE's limiter releases its first compressor over 200 ms whatever release it is given.
    constexpr double firstStageReleaseMs = 200.0;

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

void OutputLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    limiter.prepare (spec);
    updateSettleTime();
    silentSamples = 0;
}

void OutputLimiter::reset()
{
    limiter.reset();
    silentSamples = 0;
}

void OutputLimiter::setRelease (float newReleaseMs)
{
    releaseMs = newReleaseMs;
    limiter.setRelease (newReleaseMs);
    updateSettleTime();
}

void OutputLimiter::updateSettleTime()
{
    // An envelope falls by e every release / (2 pi) of time: from the largest float to
    // below the smallest normal one takes ln (FLT_MAX / FLT_MIN) such steps.
    const double slowestReleaseSeconds = juce::jmax (firstStageReleaseMs, (double) releaseMs) / 1000.0;
    const double steps = std::log ((double) FLT_MAX / (double) FLT_MIN);
    settleSamples = (juce::int64) std::ceil (steps * slowestReleaseSeconds / juce::MathConstants<double>::twoPi * sampleRate) + 1;
}

void OutputLimiter::process (const juce::dsp::ProcessContextReplacing<float>& context, bool knownSilent) noexcept
{
    const auto& block = context.getOutputBlock();

    if (! knownSilent && ! isSilent (block))
    {
        silentSamples = 0;
    }
    else
    {
        if (isResting())
            return;
        silentSamples += (juce::int64) block.getNumSamples();
    }

    limiter.process (context);
}

} // namespace ostinel
