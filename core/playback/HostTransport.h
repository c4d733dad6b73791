#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ostinel
{

// What a host's transport did between two audio blocks, read from the positions it
// reports, so that playback that follows it starts and stops on the audio thread, on
// the first sample of the block where the change shows.
//
// A host that goes on playing from somewhere else than where the previous block left
// off (a loop wrapping, a relocate) has jumped. Where it should be is known only
// between two tempos: the previous block's and this one's (a tempo that changes inside
// a block lands between them), so only a position outside that range, by more than a
// hundredth of a beat, is a jump. A host that reports no quarter-note position or no
// tempo never jumps, nor one that reports the same position again (a host may split a
// block without moving its position on).
class HostTransport
{
public:
    enum class Change
    {
        none,
        started,
        stopped,
        jumped
    };

    // Audio thread, once per block, with the block's position and length.
    Change follow (const juce::AudioPlayHead::PositionInfo& position, int numSamples, double sampleRate) noexcept;

    // Forgets the transport: the next block that plays is a start.
    void reset() noexcept;

    bool isPlaying() const noexcept { return playing; }

private:
    bool jumpedTo (double ppq, double bpm) const noexcept;

    bool playing = false;
    bool hasPrevious = false;   // the previous block played with a position and a tempo
    double previousPpq = 0.0;
    double previousBpm = 0.0;
    double previousMinutes = 0.0; // the previous block's length
};

} // namespace ostinel
