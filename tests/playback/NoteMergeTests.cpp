/*
 * Sends small MIDI streams through mergeOverlappingNotes and compares what comes out. The merge
 * folds channels onto channel 1 and counts in NoteMergeState how many holders a key has: the first
 * note-on and the last note-off go out, those between are swallowed. The counts outlive a call, so
 * blocks of one stream must share one state, and unrelated streams need their own or a reset.
 */
#include "PlaybackTestRig.h"

#include <core/playback/NoteMerge.h>

#include <gtest/gtest.h>

using namespace ostinel;
using namespace ostinel::playbacktest;

namespace
{
    // One three-byte message. The low four bits of the status are the channel counted from 0, so
    // 0x91 is a note-on on channel 2.
    struct In
    {
        int sample, status, first, second;
    };

    std::vector<Event> merge (NoteMergeState& state, std::initializer_list<In> input)
    {
        juce::MidiBuffer in, out;
        for (const auto& e : input)
        {
            // Raw bytes let data above 127, such as a velocity of 200, reach the merge unchanged.
            const juce::uint8 bytes[3] = { (juce::uint8) e.status, (juce::uint8) e.first, (juce::uint8) e.second };
            in.addEvent (bytes, 3, e.sample);
        }
        mergeOverlappingNotes (state, in, out);

        std::vector<Event> events;
        for (const auto m : out)
            events.push_back ({ m.samplePosition, m.data[0], m.numBytes > 1 ? m.data[1] : 0, m.numBytes > 2 ? m.data[2] : 0 });
        return events;
    }
}

TEST (NoteMerge, AKeyHeldOnTwoChannelsReachesAFoldingReceiverOnceAndIsReleasedByItsLastHolder)
{
    const std::initializer_list<In> input = { { 0, 0x90, 60, 90 }, { 10, 0x91, 60, 70 }, { 20, 0x80, 60, 0 }, { 30, 0x81, 60, 0 } };

    NoteMergeState folded;
    EXPECT_EQ (merge (folded, input), (std::vector<Event> { { 0, 0x90, 60, 90 }, { 30, 0x80, 60, 0 } }));

    NoteMergeState apart;
    // Channel 2 now has its own counts and keeps its channel on output, so the same four messages
    // pass untouched.
    apart.keepChannel2Apart = true;
    EXPECT_EQ (merge (apart, input),
               (std::vector<Event> { { 0, 0x90, 60, 90 }, { 10, 0x91, 60, 70 }, { 20, 0x80, 60, 0 }, { 30, 0x81, 60, 0 } }));
}

TEST (NoteMerge, CountsSaturateAt255AndLaterNoteOffsPassUnmatched)
{
    NoteMergeState state;
    juce::MidiBuffer in, out;
    // The count stops at 255 of the 300 note-ons. The first 254 note-offs bring it down to 1, the
    // one at index 254 ends the note, and the 45 after it find no holder and pass: 1 + 45 = 46.
    for (int i = 0; i < 300; ++i)
        in.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), i);
    for (int i = 0; i < 300; ++i)
        in.addEvent (juce::MidiMessage::noteOff (1, 64), 1000 + i);
    mergeOverlappingNotes (state, in, out);

    int ons = 0;
    std::vector<int> offs;
    for (const auto m : out)
    {
        const auto message = m.getMessage();
        if (message.isNoteOn())
            ++ons;
        else if (message.isNoteOff())
            offs.push_back (m.samplePosition - 1000);
    }
    EXPECT_EQ (ons, 1);
    ASSERT_EQ (offs.size(), 46u) << "the 255th note-off and the 45 unmatched after it";
    EXPECT_EQ (offs.front(), 254);
    EXPECT_EQ (offs.back(), 299);
}

TEST (NoteMerge, OtherMessagesKeepTheirBytesOnTheOutputChannel)
{
    struct Case
    {
        const char* what;
        std::initializer_list<In> input;
        std::vector<Event> expected;
    };
    // Velocity is clamped, but controller bytes are masked: 200 becomes 200 - 128 = 72 and 129
    // becomes 1. A key of 200 is neither clamped nor masked, and both its messages go through.
    const Case cases[] = {
        { "a note-off for a key never started passes", { { 5, 0x82, 61, 40 } }, { { 5, 0x80, 61, 40 } } },
        { "a duplicate pedal at one sample is dropped once on channel 1",
          { { 7, 0xB0, 64, 0 }, { 7, 0xB2, 64, 0 } }, { { 7, 0xB0, 64, 0 } } },
        { "pitch bend moves to channel 1 with its data", { { 3, 0xE4, 11, 77 } }, { { 3, 0xE0, 11, 77 } } },
        { "a velocity above 127 is sent as 127", { { 0, 0x90, 62, 200 } }, { { 0, 0x90, 62, 127 } } },
        { "controller number and value keep their low seven bits", { { 0, 0xB0, 200, 129 } }, { { 0, 0xB0, 72, 1 } } },
        { "a key above 127 passes uncounted", { { 0, 0x90, 200, 90 }, { 1, 0x80, 200, 0 } },
          { { 0, 0x90, 200, 90 }, { 1, 0x80, 200, 0 } } },
        { "all notes off clears the counts, so the later note-off passes",
          { { 0, 0x90, 60, 90 }, { 0, 0x90, 60, 90 }, { 1, 0xB0, 123, 0 }, { 2, 0x80, 60, 0 } },
          { { 0, 0x90, 60, 90 }, { 1, 0xB0, 123, 0 }, { 2, 0x80, 60, 0 } } },
    };

    for (const auto& c : cases)
    {
        NoteMergeState state;
        EXPECT_EQ (merge (state, c.input), c.expected) << c.what;
    }
}

TEST (NoteMerge, CountsCarryFromBlockToBlockUntilReset)
{
    NoteMergeState state;
    merge (state, { { 0, 0x90, 60, 90 }, { 1, 0x90, 60, 90 } });
    EXPECT_TRUE (merge (state, { { 0, 0x80, 60, 0 } }).empty()) << "one holder is left";
    EXPECT_EQ (merge (state, { { 0, 0x80, 60, 0 } }).size(), 1u);

    // Leaves one holder behind. Without the reset below, the next note-on would count as a second
    // holder and be swallowed.
    merge (state, { { 0, 0x90, 60, 90 } });
    state.reset();
    EXPECT_EQ (merge (state, { { 0, 0x90, 60, 90 } }).size(), 1u) << "after a reset the key starts again";
}
