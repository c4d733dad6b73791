#include "processor/PreviewPlayer.h"

#include "support/AllocationCounting.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

struct SentEvent
{
    juce::int64 sample;
    juce::uint8 status, data1, data2;

    bool operator== (const SentEvent& other) const
    {
        return sample == other.sample && status == other.status && data1 == other.data1 && data2 == other.data2;
    }
};

std::ostream& operator<< (std::ostream& out, const SentEvent& e)
{
    return out << "{" << e.sample << ": " << (int) e.status << " " << (int) e.data1 << " " << (int) e.data2 << "}";
}

// Every event the player sends in the given blocks, at its sample from the first block.
std::vector<SentEvent> playBlocks (PreviewPlayer& player, int blocks, int blockSize, juce::int64 firstSample = 0)
{
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    std::vector<SentEvent> sent;
    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();
        player.play (midi, blockSize);
        for (const auto meta : midi)
            sent.push_back ({ firstSample + (juce::int64) b * blockSize + meta.samplePosition, meta.data[0], meta.data[1], meta.data[2] });
    }
    return sent;
}

// A preview of a chord held with the pedal: its events at their samples, then, in the
// block after its length, a note-off for what it left on and a pedal-up.
TEST (PreviewPlayer, APreviewPlaysOnceAndLetsGoOfWhatItLeftOn)
{
    PreviewPlayer player;
    player.setPreviewEvents ({ { 10, 0x90, 60, 100 },
                        { 10, 0x91, 64, 90 },
                        { 300, 0xb0, 64, 127 },
                        { 700, 0x80, 60, 0 } },
                      1000);
    ASSERT_TRUE (player.isPreviewPlaying());

    const std::vector<SentEvent> expected {
        { 10, 0x90, 60, 100 },
        { 10, 0x91, 64, 90 },
        { 300, 0xb0, 64, 127 },
        { 700, 0x80, 60, 0 },
        { 1024, 0xb0, 64, 0 },
        { 1024, 0x81, 64, 0 },
    };
    // 256-sample blocks: the fourth ends at 1024, the release comes in the fifth.
    EXPECT_EQ (playBlocks (player, 6, 256), expected);
    EXPECT_FALSE (player.isPreviewPlaying());
}

TEST (PreviewPlayer, StoppingReleasesTheNotesAtTheNextBlock)
{
    PreviewPlayer player;
    player.setPreviewEvents ({ { 0, 0x92, 48, 80 }, { 2000, 0x82, 48, 0 } }, 4000);
    playBlocks (player, 2, 128);
    player.stopPreview();
    EXPECT_FALSE (player.isPreviewPlaying());
    EXPECT_EQ (playBlocks (player, 2, 128), (std::vector<SentEvent> { { 0, 0x82, 48, 0 } }));
}

// Previews started over and stopped between the blocks: the blocks never touch the heap,
// the lists are made and let go on the calling thread.
TEST (PreviewPlayer, PlayingNeverTouchesTheHeap)
{
    PreviewPlayer player;
    juce::MidiBuffer midi;
    midi.ensureSize (16384);
    AllocationCounts counts;

    const auto playCounted = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            CountAllocations scope;
            player.play (midi, 64);
            if (b % 7 == 3)
                player.releaseNotes (midi);
            const auto c = scope.counts();
            counts.allocations += c.allocations;
            counts.frees += c.frees;
        }
    };

    for (int round = 0; round < 3; ++round)
    {
        std::vector<PreviewEvent> events;
        for (int i = 0; i < 600; ++i)
            events.push_back ({ i * 20, (juce::uint8) ((i % 2 == 0 ? 0x90 : 0x80) | (i % 16)), (juce::uint8) (36 + i % 60), 100 });
        player.setPreviewEvents (std::move (events), 600 * 20);
        playCounted (100);
        if (round == 1)
            player.stopPreview();
        playCounted (200);
    }

    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.frees, 0u);
}

} // namespace
