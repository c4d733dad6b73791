/*
 * Compares each block's reported position with the one the previous block predicts and names the
 * change. follow reads the old state first and only then overwrites it for the next block.
 * beatsIntoRoll measures from the roll start that follow last recorded, so within a block it
 * belongs after follow. interrupt and reset only alter flags that the next follow reads.
 */
#include "HostTransport.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

namespace
{
    constexpr double jumpToleranceBeats = 0.01;

    bool usable (double value) noexcept { return std::isfinite (value); }

    juce::Optional<double> usablePpq (const juce::AudioPlayHead::PositionInfo& position) noexcept
    {
        const auto ppq = position.getPpqPosition();
        if (ppq.hasValue() && usable (*ppq))
            return ppq;
        return {};
    }
}

HostTransport::Change HostTransport::follow (const juce::AudioPlayHead::PositionInfo& position, int numSamples,
                                              double sampleRate) noexcept
{
    const bool nowPlaying = position.getIsPlaying();
    const auto ppq = usablePpq (position);
    const auto bpm = position.getBpm();
    const bool measurable = ppq.hasValue() && bpm.hasValue() && usable (*bpm) && *bpm > 0.0;

    auto change = Change::none;
    // A change of the playing flag outranks the rest, so a stop during an interruption is reported
    // as stopped.
    if (nowPlaying != playing)
        change = nowPlaying ? Change::started : Change::stopped;
    else if (nowPlaying && hasPrevious && measurable && jumpedTo (*ppq, *bpm))
        change = Change::jumped;
    else if (nowPlaying && interrupted)
        change = rollKnown && ppq.hasValue() && *ppq < rollStartPpq - jumpToleranceBeats ? Change::jumped : Change::resumed;

    // A resumed roll keeps its old start, so its beats go on counting from there.
    if (change == Change::started || change == Change::jumped)
        beginRoll (ppq);

    interrupted = false;
    playing = nowPlaying;
    // Without a full measurement the next block has nothing to be compared with and cannot count
    // as a jump.
    hasPrevious = nowPlaying && measurable && sampleRate > 0.0 && numSamples > 0;
    if (hasPrevious)
    {
        previousPpq = *ppq;
        previousBpm = *bpm;
        previousMinutes = numSamples / sampleRate / 60.0;
    }

    return change;
}

void HostTransport::beginRoll (const juce::Optional<double>& ppq) noexcept
{
    rollKnown = ppq.hasValue();
    rollStartPpq = rollKnown ? *ppq : 0.0;
}

double HostTransport::beatsIntoRoll (const juce::AudioPlayHead::PositionInfo& position) const noexcept
{
    const auto ppq = usablePpq (position);
    if (! rollKnown || ! ppq.hasValue())
        return 0.0;
    // A roll begun at 8 is 2 beats in at 10; one begun at -4 counts from 0, so -2 gives -2.
    return *ppq - std::max (rollStartPpq, 0.0);
}

bool HostTransport::jumpedTo (double ppq, double bpm) const noexcept
{
    if (ppq == previousPpq)
        return false;

    // For 480 samples at 48000 Hz from beat 4, with the tempo going from 120 to 180, the block
    // covers 0.02 to 0.03 beats, so about 4.01 to 4.04 passes as continuous.
    const double slowest = previousPpq + previousMinutes * std::min (previousBpm, bpm);
    const double fastest = previousPpq + previousMinutes * std::max (previousBpm, bpm);
    return ppq < slowest - jumpToleranceBeats || ppq > fastest + jumpToleranceBeats;
}

void HostTransport::interrupt (bool blocksWereMissed) noexcept
{
    interrupted = true;
    if (blocksWereMissed)
        hasPrevious = false;
}

void HostTransport::reset() noexcept
{
    playing = false;
    hasPrevious = false;
    interrupted = false;
    rollKnown = false;
}

} // namespace ostinel
