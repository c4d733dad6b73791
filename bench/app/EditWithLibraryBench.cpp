#include "bench/SavedLibraries.h"
#include "core/library/LibraryFile.h"
#include "processor/OstinelAudioProcessor.h"
#include "ui/editor/OstinelAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// One edit in the open window with a library of 0, 1,000 or 10,000 saved progressions
// (16 chords each): the last chord replaced, the broadcast reaching every view (strip,
// suggestions, picker, toolbar, sidebar, toast) and the processor, and the processor's
// next timer tick, which refreshes the state snapshot the host may ask for. A library
// the edit does not touch should cost it nothing. Goal: the edit with 10,000 saved
// progressions within 10% of the same edit with none (median_ms).

namespace
{
    using namespace ostinel;

    // The library as read at start, taken in (a build that reads it within the model's
    // construction has nothing to wait for).
    template <typename Model>
    auto awaitLibrary (Model& model, int) -> decltype (model.finishLibraryWrites(), void()) { model.finishLibraryWrites(); }
    template <typename Model>
    void awaitLibrary (Model&, long) {}

    void BM_EditWithSavedLibrary (benchmark::State& state)
    {
        const int savedCount = (int) state.range (0);

        // HOME and the XDG folders are the benchmark's own (AppBenchMain.cpp).
        const auto tourMarker = getSharedDataFolder().getChildFile (".tour");
        tourMarker.getParentDirectory().createDirectory();
        tourMarker.replaceWithText ("1");

        std::vector<Folder> folders;
        const auto entries = bench::savedLibraryOf (savedCount, folders);
        const auto libraryFile = getLibraryFile();
        libraryFile.deleteFile();
        if (savedCount > 0 && ! writeLibraryFile (libraryFile, entries, folders, {}).written)
        {
            state.SkipWithError ("the library could not be written");
            return;
        }

        {
            OstinelAudioProcessor processor;
            processor.stopTimer();
            processor.getUpdateCheckStarted() = true;
            auto& model = processor.getAppState();
            awaitLibrary (model, 0);

            auto editor = std::make_unique<OstinelAudioProcessorEditor> (processor);
            editor->setSize (1280, 800);
            model.dispatchPendingMessages();
            processor.timerCallback();

            state.counters["saved"] = (double) model.savedProgressions.size();

            const Chord choices[] = { Chord ("G", "7"), Chord ("C", "maj7") };
            std::vector<double> seconds;
            int iteration = 0;

            for (auto _ : state)
            {
                const auto start = std::chrono::steady_clock::now();
                model.replaceChord (model.chords.back().id, choices[iteration++ % 2]);
                model.dispatchPendingMessages();
                processor.timerCallback();
                const auto end = std::chrono::steady_clock::now();
                seconds.push_back (std::chrono::duration<double> (end - start).count());
            }

            std::sort (seconds.begin(), seconds.end());
            state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000.0;
            state.counters["worst_ms"] = seconds.back() * 1000.0;
            editor.reset();
        }

        libraryFile.deleteFile();
    }
}

BENCHMARK (BM_EditWithSavedLibrary)->Arg (0)->Arg (1000)->Arg (10000)->Iterations (100)->Unit (benchmark::kMillisecond);
