/*
 * Times voiceLeadChords on 16 and 64 seventh chords in C major, once with the arguments false and
 * 0 and once with true and 5. Both benchmarks take their chords from the same repeating table, so
 * for a given length their results differ by those two arguments alone. Chords and keys are built
 * before the timed loop and reused unchanged by each iteration.
 */
#include "AllocationCounter.h"

#include "core/theory/Chord.h"
#include "core/theory/KeyInfo.h"
#include "core/voicing/VoiceLeading.h"

#include <vector>

namespace
{
    using namespace ostinel;

    // Four-note seventh chords through the circle of fifths and back in C: every
    // chord is searched with three bass choices and 27 placements of its upper voices.
    std::vector<Chord> seventhChords (int count)
    {
        struct ChordRow
        {
            const char* root;
            const char* quality;
        };
        static const ChordRow cycle[] = {
            { "C", "maj7" }, { "A", "min7" }, { "D", "min7" }, { "G", "7" },
            { "E", "min7" }, { "A", "7" },    { "B", "m7b5" }, { "E", "7" },
            { "F", "maj7" }, { "D", "7" },    { "G", "min7" }, { "C", "7" },
            { "Bb", "maj7" }, { "Eb", "maj7" }, { "D", "m7b5" }, { "G", "7" },
        };

        std::vector<Chord> chords;
        // The index wraps at the table's 16 rows: i = 16 gives C maj7 again after the closing G 7,
        // and 64 chords make four passes. The modulus must change with the number of rows. A count
        // of zero gives an empty list.
        for (int i = 0; i < count; ++i)
            chords.emplace_back (cycle[i % 16].root, cycle[i % 16].quality);
        return chords;
    }

    void voiceLeadSeventhChords (benchmark::State& state)
    {
        const auto chords = seventhChords ((int) state.range (0));
        const std::vector<KeyInfo> keys { KeyInfo ("C", "major") };
        bench::AllocationScope allocations;

        // The result is a temporary, so freeing it is timed along with the call; DoNotOptimize
        // keeps the compiler from dropping the unused result.
        for (auto _ : state)
            benchmark::DoNotOptimize (voiceLeadChords (chords, keys, false, 0));

        bench::reportAllocations (state, allocations, false);
    }

    void voiceLeadSeventhChordsOpenEqualVoices (benchmark::State& state)
    {
        const auto chords = seventhChords ((int) state.range (0));
        const std::vector<KeyInfo> keys { KeyInfo ("C", "major") };
        bench::AllocationScope allocations;

        for (auto _ : state)
            benchmark::DoNotOptimize (voiceLeadChords (chords, keys, true, 5));

        bench::reportAllocations (state, allocations, false);
    }
}

// With four times the chords in the second case, a cost linear in length would show about four
// times the time.
BENCHMARK (voiceLeadSeventhChords)->Name ("voiceLeadChords/four-note chords")->Arg (16)->Arg (64)->Unit (benchmark::kMicrosecond);
BENCHMARK (voiceLeadSeventhChordsOpenEqualVoices)->Name ("voiceLeadChords/four-note chords, open, five voices")->Arg (16)->Arg (64)->Unit (benchmark::kMicrosecond);
