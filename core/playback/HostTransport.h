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
//
// A start or a jump begins a roll: the progression's first beat lies where it began, or
// at the song's first beat for a roll that began before it (a count-in). A roll goes on
// through an interruption (a new prepare, a bypass, following switched on): the first
// block after it that plays on is resumed, not a start, unless it stands before where
// the roll began.
class HostTransport
{
public:
    enum class Change
    {
        none,
        started,
        stopped,
        jumped,
        resumed
    };

    // Audio thread, once per block, with the block's position and length.
    Change follow (const juce::AudioPlayHead::PositionInfo& position, int numSamples, double sampleRate) noexcept;

    // The next block that plays on resumes the roll. blocksWereMissed: the position of
    // the last block followed says nothing of the next (a new prepare), so no jump is seen.
    void interrupt (bool blocksWereMissed) noexcept;

    // Forgets the transport: the next block that plays is a start.
    void reset() noexcept;

    bool isPlaying() const noexcept { return playing; }

    // Beats from the progression's first beat in this roll to the position (negative
    // during a count-in); 0 when the host gives no quarter-note position.
    double beatsIntoRoll (const juce::AudioPlayHead::PositionInfo& position) const noexcept;

private:
    bool jumpedTo (double ppq, double bpm) const noexcept;
    void beginRoll (const juce::Optional<double>& ppq) noexcept;

    bool playing = false;
    bool hasPrevious = false;   // the previous block played with a position and a tempo
    bool interrupted = false;
    double previousPpq = 0.0;
    double previousBpm = 0.0;
    double previousMinutes = 0.0; // the previous block's length
    bool rollKnown = false;       // the roll began with a quarter-note position
    double rollStartPpq = 0.0;
};

} // namespace ostinel
