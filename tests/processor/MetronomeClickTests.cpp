/*
 * Renders the metronome click into plain buffers and checks it sample by sample. startClick sets
 * tempo, meter and accents, and each add call continues where the last one ended, so a run of
 * blocks must go through the same click object. The tests cover tick positions and pitches at
 * several block sizes, starts that must give silence, and heap use while blocks render.
 */
#include "processor/MetronomeClick.h"

#include "support/AllocationCounting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

constexpr double rate = 48000.0;

// The count serves as the next free index: { 3, 3 } fills groups[0] and groups[1] and leaves count
// at 2. The sizes must fit into the groups array.
TimeSigGrouping groupsOf (std::initializer_list<int> sizes)
{
    TimeSigGrouping grouping;
    for (int size : sizes)
        grouping.groups[(size_t) grouping.count++] = size;
    return grouping;
}

// The click's first channel over the given samples, rendered in blocks.
std::vector<float> render (MetronomeClick& click, int numSamples, int blockSize)
{
    juce::AudioBuffer<float> block (2, blockSize);
    std::vector<float> out;
    for (int done = 0; done < numSamples; done += blockSize)
    {
        const int n = std::min (blockSize, numSamples - done);
        block.clear();
        click.add (block, n, rate);
        EXPECT_EQ (block.getSample (0, n - 1), block.getSample (1, n - 1)) << "every channel hears the same click";
        for (int i = 0; i < n; ++i)
            out.push_back (block.getSample (0, i));
    }
    return out;
}

// The value one sample into a tick, the first that tells the pitches apart, as both start at 0:
// about 0.0624 at 1500 Hz and 0.0376 at 900 Hz.
float firstSampleAt (double frequency)
{
    const double t = 1.0 / rate;
    return (float) (std::sin (juce::MathConstants<double>::twoPi * frequency * t) * std::exp (-45.0 * t) * 0.32);
}

// 6/8 at 90 quarter notes a minute: an eighth is 16000 samples, and the first beat of
// each group of three is accented.
TEST (MetronomeClick, EachTickStartsOnItsBeatSampleAndTheGroupStartsAreAccented)
{
    // With 100 samples each tick falls on a block's start; with 512, beat 1 falls 128 samples into
    // a block (31 * 512 = 15872).
    for (const int blockSize : { 1, 100, 512 })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (blockSize));
        MetronomeClick click;
        click.startClick (90.0f, 6, 8, groupsOf ({ 3, 3 }), rate);
        const auto audio = render (click, 8 * 16000, blockSize);

        for (int beat = 0; beat < 8; ++beat)
        {
            const auto tick = (size_t) beat * 16000;
            const bool accented = beat % 6 % 3 == 0;   // beat 6 is the next bar's first
            EXPECT_EQ (audio[tick], 0.0f) << "a tick starts at sin(0), beat " << beat;
            EXPECT_FLOAT_EQ (audio[tick + 1], firstSampleAt (accented ? 1500.0 : 900.0)) << "beat " << beat;
            if (beat > 0)
            {
                // Exactly zero, so the tick must have ended by then: its decay alone would still
                // leave a tiny value after a third of a second.
                EXPECT_EQ (audio[tick - 1], 0.0f) << "the last tick has died away before beat " << beat;
            }
        }
    }
}

TEST (MetronomeClick, ATempoOrBeatThatIsNoPositiveNumberGivesNoClick)
{
    struct Case
    {
        float tempo;
        int beatUnit;
        const char* what;
    };
    const Case cases[] = {
        { 0.0f, 4, "tempo 0" },
        { -96.0f, 4, "a negative tempo" },
        { std::numeric_limits<float>::quiet_NaN(), 4, "a tempo that is no number" },
        { 96.0f, 0, "beat unit 0" },
        { 96.0f, 1 << 20, "a beat shorter than a sample" },
    };

    for (const auto& c : cases)
    {
        MetronomeClick click;
        // A valid click runs first. Its opening tick would sound within the 4096 samples, so
        // silence shows that the refused start also stopped it.
        click.startClick (120.0f, 4, 4, groupsOf ({ 4 }), rate);
        click.startClick (c.tempo, 4, c.beatUnit, groupsOf ({ 4 }), rate);
        const auto audio = render (click, 4096, 512);
        EXPECT_TRUE (std::all_of (audio.begin(), audio.end(), [] (float s) { return s == 0.0f; })) << c.what << " also stops the last click";
    }
}

// Started, restarted and stopped around the blocks: the block itself never allocates
// or frees.
TEST (MetronomeClick, TheClickNeverTouchesTheHeap)
{
    MetronomeClick click;
    juce::AudioBuffer<float> block (2, 512);
    AllocationCounts counts;

    const auto renderCounted = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            block.clear();
            // Counting begins after the clear and covers the add call alone; startClick and
            // stopClick stay outside it.
            CountAllocations scope;
            click.add (block, 512, rate);
            const auto c = scope.counts();
            counts.allocations += c.allocations;
            counts.frees += c.frees;
        }
    };

    click.startClick (240.0f, 7, 8, groupsOf ({ 2, 2, 3 }), rate);
    renderCounted (2000);
    // An empty grouping, at 72000 samples a beat: 500 blocks reach just into the second bar.
    click.startClick (40.0f, 3, 4, TimeSigGrouping {}, rate);
    renderCounted (500);
    click.stopClick();
    renderCounted (10);

    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.frees, 0u);
}

} // namespace
