#include "HostTransport.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

namespace
{
    constexpr double jumpToleranceBeats = 0.01;

    bool usable (double value) noexcept { return std::isfinite (value); }
}

HostTransport::Change HostTransport::follow (const juce::AudioPlayHead::PositionInfo& position, int numSamples,
                                              double sampleRate) noexcept
{
    const bool nowPlaying = position.getIsPlaying();
    const auto ppq = position.getPpqPosition();
    const auto bpm = position.getBpm();
    const bool measurable = ppq.hasValue() && usable (*ppq) && bpm.hasValue() && usable (*bpm) && *bpm > 0.0;

    auto change = Change::none;
    if (nowPlaying != playing)
        change = nowPlaying ? Change::started : Change::stopped;
    else if (nowPlaying && hasPrevious && measurable && jumpedTo (*ppq, *bpm))
        change = Change::jumped;

    playing = nowPlaying;
    hasPrevious = nowPlaying && measurable && sampleRate > 0.0 && numSamples > 0;
    if (hasPrevious)
    {
        previousPpq = *ppq;
        previousBpm = *bpm;
        previousMinutes = numSamples / sampleRate / 60.0;
    }

    return change;
}

bool HostTransport::jumpedTo (double ppq, double bpm) const noexcept
{
    if (ppq == previousPpq)
        return false;

    const double slowest = previousPpq + previousMinutes * std::min (previousBpm, bpm);
    const double fastest = previousPpq + previousMinutes * std::max (previousBpm, bpm);
    return ppq < slowest - jumpToleranceBeats || ppq > fastest + jumpToleranceBeats;
}

void HostTransport::reset() noexcept
{
    playing = false;
    hasPrevious = false;
}

} // namespace ostinel
