#include "bench/SavedLibraries.h"
#include "core/library/LibraryFile.h"
#include "processor/OstinelAudioProcessor.h"
#include "ui/editor/OstinelAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

// A library of 0, 1,000 or 10,000 saved progressions (16 chords each) beside the open
// window, and what the message thread spends on it:
// - a change: a progression saved or deleted (in turns, so the library keeps its size),
//   the broadcast reaching every view and the processor, and the processor's next timer
//   tick. Goal: under 16.7 ms at 10,000 (median_ms and worst_ms).
// - opening the editor, and closing one that is on screen. Goal: the same at every size.
// Run under a display (xvfb-run -a). The build before wrote the file inside the change;
// a build that writes it on a thread of its own is given the time to do so between
// changes, outside what is measured.

namespace
{
    using namespace ostinel;
    using Clock = std::chrono::steady_clock;

    // The writer's own thread ends its write here (nothing to wait for in a build without one).
    template <typename Model>
    auto finishWrites (Model& model, int) -> decltype (model.finishLibraryWrites(), void()) { model.finishLibraryWrites(); }
    template <typename Model>
    void finishWrites (Model&, long) {}

    // The processor and the library file of one benchmark case.
    struct LibraryRig
    {
        explicit LibraryRig (int savedCount)
        {
            // HOME and the XDG folders are the benchmark's own (AppBenchMain.cpp).
            const auto tourMarker = getSharedDataFolder().getChildFile (".tour");
            tourMarker.getParentDirectory().createDirectory();
            tourMarker.replaceWithText ("1");

            std::vector<Folder> folders;
            const auto entries = bench::savedLibraryOf (savedCount, folders);
            libraryFile = getLibraryFile();
            libraryFile.deleteFile();
            if (savedCount > 0)
                written = writeLibraryFile (libraryFile, entries, folders, {}).written;

            processor = std::make_unique<OstinelAudioProcessor>();
            processor->stopTimer();
            processor->getUpdateCheckStarted() = true;
            finishWrites (processor->getAppState(), 0); // the library as read at start
        }

        ~LibraryRig()
        {
            processor.reset();
            libraryFile.deleteFile();
        }

        std::unique_ptr<OstinelAudioProcessorEditor> openEditor()
        {
            auto editor = std::make_unique<OstinelAudioProcessorEditor> (*processor);
            editor->setSize (1280, 800);
            return editor;
        }

        void settle()
        {
            processor->getAppState().dispatchPendingMessages();
            processor->timerCallback();
        }

        juce::File libraryFile;
        bool written = true;
        std::unique_ptr<OstinelAudioProcessor> processor;
    };

    void reportTimes (benchmark::State& state, std::vector<double> seconds)
    {
        if (seconds.empty())
            return;
        std::sort (seconds.begin(), seconds.end());
        state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000.0;
        state.counters["worst_ms"] = seconds.back() * 1000.0;
    }

    void BM_LibraryChangeWithSavedLibrary (benchmark::State& state)
    {
        LibraryRig rig ((int) state.range (0));
        if (! rig.written)
        {
            state.SkipWithError ("the library could not be written");
            return;
        }

        auto& model = rig.processor->getAppState();
        auto editor = rig.openEditor();
        rig.settle();
        state.counters["saved"] = (double) model.savedProgressions.size();

        std::vector<double> seconds;
        bool save = true;
        for (auto _ : state)
        {
            const auto start = Clock::now();
            if (save)
                model.saveAsNew ("Benchmark take", {});
            else
                model.deleteSaved (model.activeId);
            rig.settle();
            seconds.push_back (std::chrono::duration<double> (Clock::now() - start).count());
            save = ! save;

            state.PauseTiming();
            finishWrites (model, 0);
            model.dispatchPendingMessages();
            state.ResumeTiming();
        }

        reportTimes (state, seconds);
        editor.reset();
    }

    // 32 chords on the strip and 1,000 saved progressions: what the message thread spends
    // on one change that is no edit of the work, broadcast to every view and the processor
    // (0: a progression saved or deleted, in turns; 1: a key held on the MIDI input or let
    // go; 2: a status text; 3: slash inversions shown or hidden from the settings menu; 4:
    // the melody included on export or not, from the same menu).
    void BM_ChangeBesideThirtyTwoChords (benchmark::State& state)
    {
        LibraryRig rig (1000);
        auto& model = rig.processor->getAppState();
        const char* roots[] { "C", "A", "F", "G" };
        for (int i = 0; i < 32; ++i)
            model.appendChord (Chord (roots[i % 4], i % 4 == 3 ? "7" : "maj7"));
        auto editor = rig.openEditor();
        rig.settle();

        const auto kind = state.range (0);
        std::vector<double> seconds;
        bool on = true;
        for (auto _ : state)
        {
            const auto start = Clock::now();
            if (kind == 0 && on)
                model.saveAsNew ("Benchmark take", {});
            else if (kind == 0)
                model.deleteSaved (model.activeId);
            else if (kind == 1)
                model.setHeldNotes (on ? std::vector<int> { 60, 64, 67 } : std::vector<int>());
            else if (kind == 2)
                model.postStatus (on ? "Exported" : "Copied");
            else
                editor->getToolbar().handleMainMenuResult (kind == 3 ? 704 : 700);
            rig.settle();
            seconds.push_back (std::chrono::duration<double> (Clock::now() - start).count());
            on = ! on;

            state.PauseTiming();
            finishWrites (model, 0);
            model.dispatchPendingMessages();
            model.takeStatusText();
            state.ResumeTiming();
        }

        reportTimes (state, seconds);
        editor.reset();
    }

    void BM_OpenEditorWithSavedLibrary (benchmark::State& state)
    {
        LibraryRig rig ((int) state.range (0));
        std::vector<double> seconds;

        for (auto _ : state)
        {
            const auto start = Clock::now();
            auto editor = rig.openEditor();
            seconds.push_back (std::chrono::duration<double> (Clock::now() - start).count());

            state.PauseTiming();
            editor.reset();
            state.ResumeTiming();
        }

        reportTimes (state, seconds);
    }

    // Closing a window on screen: every row that goes asks the X server whether it is shown.
    void BM_CloseEditorOnScreenWithSavedLibrary (benchmark::State& state)
    {
        LibraryRig rig ((int) state.range (0));
        std::vector<double> seconds;

        for (auto _ : state)
        {
            state.PauseTiming();
            auto editor = rig.openEditor();
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            rig.settle();
            state.ResumeTiming();

            const auto start = Clock::now();
            editor.reset();
            seconds.push_back (std::chrono::duration<double> (Clock::now() - start).count());
        }

        reportTimes (state, seconds);
    }
}

BENCHMARK (BM_LibraryChangeWithSavedLibrary)->Arg (0)->Arg (1000)->Arg (10000)->Iterations (40)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ChangeBesideThirtyTwoChords)->Arg (0)->Arg (1)->Arg (2)->Arg (3)->Arg (4)->Iterations (40)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_OpenEditorWithSavedLibrary)->Arg (0)->Arg (1000)->Arg (10000)->Iterations (10)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CloseEditorOnScreenWithSavedLibrary)->Arg (0)->Arg (1000)->Arg (10000)->Iterations (10)->Unit (benchmark::kMillisecond);
