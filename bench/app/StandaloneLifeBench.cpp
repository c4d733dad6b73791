#include "bench/SavedLibraries.h"
#include "core/library/LibraryFile.h"
#include "platform/PlatformPaths.h"
#include "settings/AppSettings.h"
#include "processor/OstinelAudioProcessor.h"
#include "settings/SharedSettingsFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// What the standalone program's settings cost the window, with a library of 0, 1,000 or
// 10,000 saved progressions (16 chords each):
// - BM_ThreeSettingsWrites: three keys written the way the editor writes them, in the
//   plug-in form and in the standalone program (its settings object's timed save), with
//   a settings file that is small or that holds a state the standalone saved with its
//   library copy (3,400 progressions of 16 chords: 12.9 MB). call_ms is what the calling
//   thread spends, written_ms until the keys are in the file. Goal: call_ms what the keys
//   cost, whatever the file holds.
// - BM_StandaloneQuitAndStart: the standalone's Quit (the processor's state into the
//   settings object, "filterState", and written) and the next start (the settings read,
//   the processor made and the state restored), with the size of the state. Goal: both
//   independent of the library's size.
// - BM_StandaloneAutosave: what writing the open work after an edit costs the window.
// - BM_InstanceBesideSettingsFile: a plug-in instance made, as a host makes one for a
//   project, beside a small settings file or the 12.9 MB one above (the library itself
//   removed, so the settings file is all that differs). Goal: the large file costs the
//   construction one reading of it at the most.

namespace
{
    using namespace ostinel;

    double millisecondsOf (const std::function<void()>& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }

    double medianOf (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    }

    // HOME and the XDG folders are the benchmark's own (AppBenchMain.cpp).
    bool writeLibraryOf (int savedCount)
    {
        const auto tourMarker = getSharedDataFolder().getChildFile (".tour");
        tourMarker.getParentDirectory().createDirectory();
        tourMarker.replaceWithText ("1");

        std::vector<Folder> folders;
        const auto entries = bench::savedLibraryOf (savedCount, folders);
        const auto libraryFile = getLibraryFile();
        libraryFile.deleteFile();
        return savedCount == 0 || writeLibraryFile (libraryFile, entries, folders, {}).written;
    }

    std::unique_ptr<OstinelAudioProcessor> makeProcessor (juce::AudioProcessor::WrapperType wrapper)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        auto processor = std::make_unique<OstinelAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->stopTimer();
        processor->getUpdateCheckStarted() = true;
        return processor;
    }

    // The state a standalone program with the library in its state saved: what the
    // settings file of a user with 10,000 progressions held.
    juce::String stateWithLibraryCopy()
    {
        auto processor = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        return state.toBase64Encoding();
    }

    void startSettingsFile (const juce::String& filterState)
    {
        waitForSettingsWrites();
        platform::getSettingsFile().deleteFile();
        juce::PropertiesFile file (makeSettingsFileOptions());
        file.setValue ("darkMode", false);
        if (filterState.isNotEmpty())
            file.setValue ("filterState", filterState);
        file.save();
    }

    // range(0): 0 a small file, 1 the large one; range(1): 0 plug-in form, 1 standalone.
    void BM_ThreeSettingsWrites (benchmark::State& state)
    {
        const bool largeFile = state.range (0) != 0;
        const bool standalone = state.range (1) != 0;

        juce::String filterState;
        if (largeFile)
        {
            if (! writeLibraryOf (3400))
                return state.SkipWithError ("the library could not be written");
            filterState = stateWithLibraryCopy();
        }
        startSettingsFile (filterState);
        state.counters["file_mb"] = (double) platform::getSettingsFile().getSize() / 1.0e6;

        std::vector<double> calls, written;
        int round = 0;
        for (auto _ : state)
        {
            ++round;
            if (standalone)
            {
                SharedSettingsFile settings (makeSettingsFileOptions());
                calls.push_back (millisecondsOf ([&]
                {
                    settings.setValue ("darkMode", round % 2 == 0);
                    settings.setValue ("editorScale", 1.0 + round % 3);
                    settings.setValue ("windowX", round);
                    settings.saveInBackground();
                }));
                written.push_back (calls.back() + millisecondsOf ([&] { settings.saveIfNeeded(); }));
            }
            else
            {
                calls.push_back (millisecondsOf ([&]
                {
                    saveAppSetting ("darkMode", round % 2 == 0);
                    saveAppSetting ("editorScale", 1.0 + round % 3);
                    saveAppSetting ("uiVST3_sidebarWidth", 200 + round);
                }));
                written.push_back (calls.back() + millisecondsOf ([] { waitForSettingsWrites(); }));
            }
        }

        state.counters["call_ms"] = medianOf (calls);
        state.counters["written_ms"] = medianOf (written);
        waitForSettingsWrites();
        platform::getSettingsFile().deleteFile();
        getLibraryFile().deleteFile();
    }

    void BM_StandaloneQuitAndStart (benchmark::State& state)
    {
        if (! writeLibraryOf ((int) state.range (0)))
            return state.SkipWithError ("the library could not be written");
        startSettingsFile ({});

        std::vector<double> quits, starts;
        double stateBytes = 0.0;
        for (auto _ : state)
        {
            {
                auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
                processor->getAppState().appendChord (Chord ("G", "7"));
                processor->getAppState().dispatchPendingMessages();
                processor->timerCallback();

                SharedSettingsFile settings (makeSettingsFileOptions());
                quits.push_back (millisecondsOf ([&]
                {
                    juce::MemoryBlock data;
                    processor->getStateInformation (data);
                    stateBytes = (double) data.getSize();
                    settings.setValue ("filterState", data.toBase64Encoding());
                    settings.saveIfNeeded();
                }));
            }

            starts.push_back (millisecondsOf ([&]
            {
                SharedSettingsFile settings (makeSettingsFileOptions());
                auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
                juce::MemoryBlock data;
                if (data.fromBase64Encoding (settings.getValue ("filterState")) && data.getSize() > 0)
                    processor->setStateInformation (data.getData(), (int) data.getSize());
                processor->getAppState().dispatchPendingMessages();
            }));
        }

        state.counters["state_kb"] = stateBytes / 1000.0;
        state.counters["quit_ms"] = medianOf (quits);
        state.counters["start_ms"] = medianOf (starts);
        waitForSettingsWrites();
        platform::getSettingsFile().deleteFile();
        getLibraryFile().deleteFile();
    }

    // range(0): 0 a small file, 1 the large one.
    void BM_InstanceBesideSettingsFile (benchmark::State& state)
    {
        juce::String filterState;
        if (state.range (0) != 0)
        {
            if (! writeLibraryOf (3400))
                return state.SkipWithError ("the library could not be written");
            filterState = stateWithLibraryCopy();
        }
        getLibraryFile().deleteFile();
        startSettingsFile (filterState);
        state.counters["file_mb"] = (double) platform::getSettingsFile().getSize() / 1.0e6;

        std::vector<double> makes;
        for (auto _ : state)
        {
            std::unique_ptr<OstinelAudioProcessor> processor;
            makes.push_back (millisecondsOf ([&] { processor = makeProcessor (juce::AudioProcessor::wrapperType_VST3); }));
            processor.reset();
            waitForSettingsWrites();
        }

        // The first instance of the process reads the file; the later ones may find it read.
        state.counters["first_ms"] = makes.empty() ? 0.0 : makes.front();
        state.counters["make_ms"] = medianOf (makes);
        waitForSettingsWrites();
        platform::getSettingsFile().deleteFile();
    }

    void BM_StandaloneAutosave (benchmark::State& state)
    {
        if (! writeLibraryOf ((int) state.range (0)))
            return state.SkipWithError ("the library could not be written");
        startSettingsFile ({});

        auto processor = makeProcessor (juce::AudioProcessor::wrapperType_Standalone);
        auto& model = processor->getAppState();
        for (int i = 0; i < 31; ++i)
            model.appendChord (Chord (i % 2 == 0 ? "D" : "G", i % 2 == 0 ? "min7" : "7"));
        model.dispatchPendingMessages();
        processor->timerCallback();

        SharedSettingsFile settings (makeSettingsFileOptions());
        const Chord choices[] = { Chord ("G", "7"), Chord ("C", "maj7") };
        std::vector<double> saves;
        int round = 0;
        for (auto _ : state)
        {
            model.replaceChord (model.chords.back().id, choices[round++ % 2]);
            model.dispatchPendingMessages();
            saves.push_back (millisecondsOf ([&]
            {
                juce::MemoryBlock data;
                processor->getStateInformation (data);
                settings.setValue ("filterState", data.toBase64Encoding());
                settings.saveInBackground();
            }));
            settings.saveIfNeeded();
        }

        state.counters["save_ms"] = medianOf (saves);
        processor.reset();
        waitForSettingsWrites();
        platform::getSettingsFile().deleteFile();
        getLibraryFile().deleteFile();
    }
}

BENCHMARK (BM_InstanceBesideSettingsFile)->Arg (0)->Arg (1)->Iterations (10)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ThreeSettingsWrites)->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 0, 1 })->Args ({ 1, 1 })->Iterations (5)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_StandaloneQuitAndStart)->Arg (0)->Arg (1000)->Arg (10000)->Iterations (5)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_StandaloneAutosave)->Arg (0)->Arg (10000)->Iterations (50)->Unit (benchmark::kMillisecond);
