#include "AllocationCounter.h"

#include "core/theory/pathways/ColourPivots.h"
#include "core/theory/pathways/PathwaySearch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
    using namespace ostinel;
    using Clock = std::chrono::steady_clock;

    const KeyInfo& sourceKey()
    {
        static const KeyInfo cMajor ("C", "major");
        return cMajor;
    }

    // The 23 other major and minor keys, by benchmark argument 0..22.
    const std::vector<KeyInfo>& targetKeys()
    {
        static const std::vector<KeyInfo> keys = [] {
            std::vector<KeyInfo> all;
            for (const char* mode : { "major", "minor" })
                for (const char* tonic : { "C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" })
                    if (! (juce::String (tonic) == "C" && juce::String (mode) == "major"))
                        all.emplace_back (tonic, mode);
            return all;
        }();
        return keys;
    }

    // A short progression in C, as the user has it when opening the key-change popup.
    const std::vector<Chord>& progression()
    {
        static const std::vector<Chord> chords { { "C", "maj" }, { "A", "min" }, { "F", "maj" }, { "G", "7" } };
        return chords;
    }

    // Cold: the colour-pivot cache has never seen the pair. Warm: it holds the pair,
    // as on every search after the first for the same keys.
    void search (benchmark::State& state, bool stopAtFirst, bool warm)
    {
        const auto& to = targetKeys()[(size_t) state.range (0)];
        state.SetLabel ((to.tonic + " " + to.mode).toStdString());

        if (warm)
            getCachedColourPivotGroups (sourceKey(), to);

        size_t pathways = 0;
        for (auto _ : state)
        {
            if (! warm)
            {
                state.PauseTiming();
                clearColourPivotCache();
                state.ResumeTiming();
            }

            const auto result = MusicTheory::findModulationPathways (progression(), sourceKey(), to, stopAtFirst, nullptr);
            pathways = result.pathways.size();
            benchmark::DoNotOptimize (pathways);
        }
        state.counters["pathways"] = (double) pathways;
    }

    void fullSearchCold (benchmark::State& state)        { search (state, false, false); }
    void fullSearchWarm (benchmark::State& state)        { search (state, false, true); }
    void stopAtFirstSearchCold (benchmark::State& state) { search (state, true, false); }
    void stopAtFirstSearchWarm (benchmark::State& state) { search (state, true, true); }

    // How long one full search for the target takes here, uncancelled: the median of a few.
    double fullSearchSeconds (const KeyInfo& to, bool cold)
    {
        std::vector<double> seconds;
        for (int i = 0; i < 7; ++i)
        {
            if (cold)
                clearColourPivotCache();
            else
                getCachedColourPivotGroups (sourceKey(), to);

            // On a thread of its own, as each case's search runs.
            double length = 0.0;
            std::thread worker ([&] {
                const auto start = Clock::now();
                const auto result = MusicTheory::findModulationPathways (progression(), sourceKey(), to, false, nullptr);
                benchmark::DoNotOptimize (result.pathways.size());
                length = std::chrono::duration<double> (Clock::now() - start).count();
            });
            worker.join();
            seconds.push_back (length);
        }
        std::sort (seconds.begin(), seconds.end());
        return seconds[seconds.size() / 2];
    }

    // Time from setting the flag on this thread to the search returning on a worker, with
    // the flag set a given share (in per mille) of the search's own length into it: the
    // length is measured first, so that the case cancels a search that is still running
    // on a fast machine and a slow one alike. With the colour-pivot cache cold, an early
    // flag lands in the colour build. A search that still ends before its flag (a worker
    // held up by the machine) is run again; "finishedFirst" counts those runs.
    void cancelLatency (benchmark::State& state)
    {
        const double share = (double) state.range (0) / 1000.0;
        const bool cold = state.range (1) != 0;
        const KeyInfo to ("F", "minor");
        const auto searchLength = fullSearchSeconds (to, cold);
        const auto delay = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (searchLength * share));

        int finishedFirst = 0;
        for (auto _ : state)
        {
            double latency = 0.0;
            for (int attempt = 0; attempt < 100; ++attempt)
            {
                if (cold)
                    clearColourPivotCache();
                else
                    getCachedColourPivotGroups (sourceKey(), to);

                std::atomic<bool> cancel { false }, started { false };
                Clock::time_point returned;
                bool cancelledResult = false;

                std::thread worker ([&] {
                    started = true;
                    const auto result = MusicTheory::findModulationPathways (progression(), sourceKey(), to, false, &cancel);
                    returned = Clock::now();
                    cancelledResult = result.pathways.empty() && result.candidates.empty();
                });

                while (! started)
                    std::this_thread::yield();
                const auto startedAt = Clock::now();
                while (Clock::now() - startedAt < delay)
                    std::this_thread::yield();

                const auto flagSet = Clock::now();
                cancel = true;
                worker.join();

                latency = std::max (0.0, std::chrono::duration<double> (returned - flagSet).count());
                if (cancelledResult)
                    break;
                ++finishedFirst;
            }
            state.SetIterationTime (latency);
        }

        state.counters["searchMs"] = searchLength * 1000.0;
        state.counters["finishedFirst"] = (double) finishedFirst;
    }
}

BENCHMARK (fullSearchCold)->Name ("findModulationPathways/full/cold")->DenseRange (0, 22)->Unit (benchmark::kMillisecond);
BENCHMARK (fullSearchWarm)->Name ("findModulationPathways/full/warm")->DenseRange (0, 22)->Unit (benchmark::kMillisecond);
BENCHMARK (stopAtFirstSearchCold)->Name ("findModulationPathways/stopAtFirst/cold")->DenseRange (0, 22)->Unit (benchmark::kMillisecond);
BENCHMARK (stopAtFirstSearchWarm)->Name ("findModulationPathways/stopAtFirst/warm")->DenseRange (0, 22)->Unit (benchmark::kMillisecond);
BENCHMARK (cancelLatency)->Name ("findModulationPathways/cancelLatency")
    ->Args ({ 50, 1 })->Args ({ 100, 0 })->Args ({ 400, 0 })->Args ({ 800, 0 })
    ->UseManualTime()->Unit (benchmark::kMicrosecond)->Iterations (20)->Repetitions (3);
