#include "ui/progression/logic/PathwaySearchPool.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    using namespace ostinel;
    using Clock = std::chrono::steady_clock;

    const std::vector<Chord>& progression()
    {
        static const std::vector<Chord> chords { { "C", "maj" }, { "A", "min" }, { "F", "maj" }, { "G", "7" } };
        return chords;
    }

    // How long closing the progression view holds the message thread when a pathway
    // search is running: the pool's end sets the flags and waits for the running search
    // to notice, with the search the given number of microseconds in. Five more
    // searches wait in the queue and are dropped.
    void endWhileSearching (benchmark::State& state)
    {
        const auto delay = std::chrono::microseconds (state.range (0));
        const KeyInfo from ("C", "major");

        for (auto _ : state)
        {
            std::atomic<bool> started { false };
            auto pool = std::make_unique<PathwaySearchPool> (
                [&started] (const std::vector<Chord>& chords, const KeyInfo& source, const KeyInfo& target,
                            const std::atomic<bool>* cancel)
                {
                    started = true;
                    return MusicTheory::findModulationPathways (chords, source, target, false, cancel);
                });

            for (const char* tonic : { "F", "G", "D", "A", "E", "B" })
                pool->start (progression(), from, KeyInfo (tonic, "minor"), [] (MusicTheory::ModulationPathwaysResult) {});

            while (! started)
                std::this_thread::yield();
            const auto startedAt = Clock::now();
            while (Clock::now() - startedAt < delay)
                std::this_thread::yield();

            const auto closing = Clock::now();
            pool.reset();
            state.SetIterationTime (std::chrono::duration<double> (Clock::now() - closing).count());
        }
    }
}

BENCHMARK (endWhileSearching)->Name ("PathwaySearchPool/endWhileSearching")
    ->Arg (200)->Arg (2000)->Arg (20000)
    ->UseManualTime()->Unit (benchmark::kMicrosecond)->Iterations (20)->Repetitions (3);
