/*
 * Checks the allocation counter against known work: a scope is opened, the work is done, and the
 * counts are copied out before the scope closes. The expectations follow outside the scope, so
 * what the test framework allocates for itself stays out of the numbers.
 */
#include "support/AllocationCounting.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <thread>

namespace
{

using ostinel::testing::CountAllocations;

// Stored through a volatile pointer so the compiler cannot elide the new/delete pair.
int* volatile keptAlive = nullptr;

// The real-time tests are only as good as the counter: it must see what JUCE's
// containers do as well as what operator new does.
TEST (AllocationCounter, SeesOperatorNewAndDelete)
{
    ostinel::testing::AllocationCounts counts;
    {
        CountAllocations scope;
        keptAlive = new int (3);
        delete keptAlive;
        counts = scope.counts();
    }
    EXPECT_EQ (counts.allocations, 1u);
    EXPECT_EQ (counts.frees, 1u);
}

TEST (AllocationCounter, SeesAMidiBufferThatGrows)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizer builds count operator new only";
#endif
    juce::MidiBuffer buffer;
    ostinel::testing::AllocationCounts counts;
    {
        CountAllocations scope;
        for (int i = 0; i < 64; ++i)
            buffer.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), i);
        counts = scope.counts();
    }
    EXPECT_GT (counts.allocations, 0u);
}

TEST (AllocationCounter, SeesNothingWhenAReservedMidiBufferIsRefilled)
{
    juce::MidiBuffer buffer;
    // An event takes a few bytes more than its 3 of MIDI data, so 64 of them fit well within 4096,
    // and clear keeps the storage: no round has to grow it.
    buffer.ensureSize (4096);
    ostinel::testing::AllocationCounts counts;
    {
        CountAllocations scope;
        for (int round = 0; round < 4; ++round)
        {
            buffer.clear();
            for (int i = 0; i < 64; ++i)
                buffer.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), i);
        }
        counts = scope.counts();
    }
    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.frees, 0u);
}

TEST (AllocationCounter, CountsOnlyTheThreadThatOpenedTheScope)
{
    std::thread other;
    ostinel::testing::AllocationCounts counts;
    {
        CountAllocations scope;
        other = std::thread ([] { for (int i = 0; i < 100; ++i) { keptAlive = new int (i); delete keptAlive; } });
        // Starting a thread may allocate on this one, so the counts up to here are subtracted
        // below. What is left covers the join, where pairs the other thread still makes would show
        // if they were counted.
        const auto beforeJoin = scope.counts();
        other.join();
        counts = scope.counts();
        counts.allocations -= beforeJoin.allocations;
        counts.frees -= beforeJoin.frees;
    }
    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.frees, 0u);
}

} // namespace
