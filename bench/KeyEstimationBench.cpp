#include "AllocationCounter.h"

#include "core/theory/KeyEstimation.h"

#include <vector>

namespace
{
    using namespace ostinel;

    // Sixteen bars of a tune in Bb: sevenths, a secondary dominant, a borrowed iv
    // and a suspended chord, so every scoring branch is taken.
    std::vector<Chord> sixteenChords()
    {
        return {
            { "Bb", "maj7" }, { "G",  "min7" }, { "C",  "min7" }, { "F",  "7" },
            { "D",  "min7" }, { "G",  "7" },    { "C",  "min7" }, { "F",  "7" },
            { "Eb", "maj7" }, { "Eb", "min6" }, { "D",  "min7" }, { "G",  "7" },
            { "C",  "min7" }, { "F",  "sus4" }, { "Bb", "6" },    { "Bb", "maj" },
        };
    }

    void estimateKeyOfSixteenChords (benchmark::State& state)
    {
        const auto chords = sixteenChords();
        bench::AllocationScope allocations;

        for (auto _ : state)
            benchmark::DoNotOptimize (MusicTheory::estimateKey (chords));

        bench::reportAllocations (state, allocations, false);
    }
}

BENCHMARK (estimateKeyOfSixteenChords)->Name ("MusicTheory::estimateKey/16 chords");
