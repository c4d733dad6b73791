#include "AllocationCounter.h"

#include "core/theory/ChordIdentification.h"

#include <vector>

// Chord identification as the MIDI analysis and the chord picker's live view
// call it: MIDI notes of one window, with and without a bass.
namespace
{
    using namespace ostinel;

    // Am7 over C is C6: a four-note set with two complete readings.
    const std::vector<int>& fourNoteSet()
    {
        static const std::vector<int> notes { 48, 57, 64, 67 };
        return notes;
    }

    // C13 with its ninth, voiced over two octaves.
    const std::vector<int>& sixNoteSet()
    {
        static const std::vector<int> notes { 48, 58, 64, 69, 74, 79 };
        return notes;
    }

    void identifyChord (benchmark::State& state, const std::vector<int>& notes, int bass)
    {
        bench::AllocationScope allocations;

        for (auto _ : state)
        {
            int score = 0;
            std::vector<Chord> alternatives;
            benchmark::DoNotOptimize (MusicTheory::identifyChord (notes, bass, &score, &alternatives));
            benchmark::DoNotOptimize (score);
        }

        bench::reportAllocations (state, allocations, false);
    }

    void identifyFourNotes (benchmark::State& state) { identifyChord (state, fourNoteSet(), 0); }
    void identifySixNotes (benchmark::State& state) { identifyChord (state, sixNoteSet(), -1); }
}

BENCHMARK (identifyFourNotes)->Name ("MusicTheory::identifyChord/4 notes");
BENCHMARK (identifySixNotes)->Name ("MusicTheory::identifyChord/6 notes");
