/*
 * Feeds HostTransport made-up playhead positions block by block and checks the change it reports.
 * The follower compares a position with the one from the block before, using the tempo, the block
 * length and the sample rate to judge how far the host can have moved. The results therefore
 * depend on the order of calls: a first block sets the scene and a later one is judged against it,
 * unless a reset or an interruption comes between.
 */
#include <core/playback/HostTransport.h>

#include <gtest/gtest.h>

#include <optional>

using namespace ostinel;

namespace
{
    using Change = HostTransport::Change;

    constexpr double rate = 48000.0;
    constexpr int block = 4800; // a tenth of a second: a fifth of a beat at 120 BPM

    juce::AudioPlayHead::PositionInfo at (bool playing, std::optional<double> ppq, std::optional<double> bpm)
    {
        juce::AudioPlayHead::PositionInfo position;
        position.setIsPlaying (playing);
        // A missing value stays unset, which the follower can tell from a position or tempo of 0.
        if (ppq)
            position.setPpqPosition (*ppq);
        if (bpm)
            position.setBpm (*bpm);
        return position;
    }
}

// Two blocks of a host, the second one's change as the follower reads it.
TEST (HostTransport, AJumpIsAPositionNoTempoBetweenTwoBlocksCouldReach)
{
    struct Case
    {
        const char* what;
        juce::AudioPlayHead::PositionInfo first, second;
        Change expected;
    };

    // From 3.0 a block reaches 3.2 at 120 BPM and 3.1 at 60, so with a tempo change between them
    // 3.15 and 3.17 are still playing on. 3.205 is within the tolerance, 3.45 lies 0.25 past the
    // furthest point. Standing still is accepted, going back is not. Without a position or a tempo
    // above 0 there is nothing to compare, so even 3.0 to 40.0 is no change.
    const Case cases[] = {
        { "a start", at (false, 3.0, 120.0), at (true, 3.0, 120.0), Change::started },
        { "a stop", at (true, 3.0, 120.0), at (false, 3.2, 120.0), Change::stopped },
        { "playing on", at (true, 3.0, 120.0), at (true, 3.2, 120.0), Change::none },
        { "a tempo change between the blocks", at (true, 3.0, 120.0), at (true, 3.2, 60.0), Change::none },
        { "a tempo change inside the first block", at (true, 3.0, 120.0), at (true, 3.15, 60.0), Change::none },
        { "a tempo raised inside the first block", at (true, 3.0, 60.0), at (true, 3.17, 120.0), Change::none },
        { "less than a hundredth of a beat off", at (true, 3.0, 120.0), at (true, 3.205, 120.0), Change::none },
        { "a loop wrapping", at (true, 7.8, 120.0), at (true, 0.0, 120.0), Change::jumped },
        { "a relocate forward", at (true, 3.0, 120.0), at (true, 40.0, 120.0), Change::jumped },
        { "a quarter of a beat ahead", at (true, 3.0, 120.0), at (true, 3.45, 120.0), Change::jumped },
        { "the same position again", at (true, 3.0, 120.0), at (true, 3.0, 120.0), Change::none },
        { "a step back", at (true, 3.0, 120.0), at (true, 2.9, 120.0), Change::jumped },
        { "no position", at (true, std::nullopt, 120.0), at (true, std::nullopt, 120.0), Change::none },
        { "no tempo", at (true, 3.0, std::nullopt), at (true, 40.0, std::nullopt), Change::none },
        { "a tempo of 0", at (true, 3.0, 0.0), at (true, 40.0, 0.0), Change::none },
    };

    for (const auto& c : cases)
    {
        // A new follower for each case, so the first block is judged without leftovers from the
        // case before.
        HostTransport transport;
        transport.follow (c.first, block, rate);
        EXPECT_EQ (transport.follow (c.second, block, rate), c.expected) << c.what;
    }
}

TEST (HostTransport, AfterAResetOrWithoutARateAPlayingHostIsAStartNotAJump)
{
    HostTransport transport;
    EXPECT_EQ (transport.follow (at (true, 0.0, 120.0), block, rate), Change::started);
    transport.reset();
    EXPECT_FALSE (transport.isPlaying());
    // From 0.0 to 30.0 would be a jump if the reset had kept the earlier position.
    EXPECT_EQ (transport.follow (at (true, 30.0, 120.0), block, rate), Change::started);

    HostTransport unprepared;
    unprepared.follow (at (true, 0.0, 120.0), block, 0.0);
    EXPECT_EQ (unprepared.follow (at (true, 90.0, 120.0), block, 0.0), Change::none) << "nothing to measure a block by";
}

// A roll begins where the host started or jumped to, at beat 0 of the song for a roll
// from before it; after an interruption the first block that plays on resumes the roll
// with its beats counted from there, unless it stands before where the roll began.
TEST (HostTransport, ARollResumedAfterAnInterruptionCountsItsBeatsFromWhereItBegan)
{
    struct Case
    {
        const char* what;
        double startPpq, resumePpq;
        bool blocksWereMissed;
        Change expected;
        double beatsIntoRoll;
    };

    // Beats count from the later of the start and beat 0: 11.5 - 6.0 = 5.5, while a roll from -4.0
    // resumed at 3.0 is 3.0 beats in, not 7.0. Resuming at 2.0 lies before the start at 6.0, so a
    // new roll begins there with 0.0 beats.
    const Case cases[] = {
        { "on through a new prepare", 6.0, 11.5, true, Change::resumed, 5.5 },
        { "on through a bypass", 0.0, 0.2, false, Change::resumed, 0.2 },
        { "a count-in resumed in it", -4.0, -2.0, true, Change::resumed, -2.0 },
        { "a count-in resumed after it", -4.0, 3.0, true, Change::resumed, 3.0 },
        { "back before where it began", 6.0, 2.0, true, Change::jumped, 0.0 },
    };

    for (const auto& c : cases)
    {
        HostTransport transport;
        EXPECT_EQ (transport.follow (at (true, c.startPpq, 120.0), block, rate), Change::started) << c.what;
        transport.interrupt (c.blocksWereMissed);
        const auto resumed = at (true, c.resumePpq, 120.0);
        EXPECT_EQ (transport.follow (resumed, block, rate), c.expected) << c.what;
        EXPECT_DOUBLE_EQ (transport.beatsIntoRoll (resumed), c.beatsIntoRoll) << c.what;
        // The next block, 0.2 beat on, is ordinary playing: an interruption is reported once.
        EXPECT_EQ (transport.follow (at (true, c.resumePpq + 0.2, 120.0), block, rate), Change::none) << c.what;
    }

    HostTransport started;
    const auto countIn = at (true, -4.0, 120.0);
    started.follow (countIn, block, rate);
    EXPECT_DOUBLE_EQ (started.beatsIntoRoll (countIn), -4.0) << "the song's first beat is four beats away";
}
