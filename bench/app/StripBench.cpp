#include "core/model/AppState.h"
#include "core/library/LibraryFile.h"
#include "ui/progression/Strip.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// Rebuilding the progression strip, as it happens after every edit: all cards,
// indicators, badges and connectors made anew and laid out, in the notation view (a
// staff layout per card) and in the guitar view (shapes fitted across the progression).
// Goal: a 64-chord progression under one 60 Hz frame (16.7 ms) at the median; 256
// chords, in every display mode (symbols, notation, guitar), under one frame as well,
// which a strip that grows linearly with its chords reaches.

namespace
{
    using namespace ostinel;

    // A sixteen-bar form in C with a turn to A, repeated: 64 chords (four times), some repeated.
    std::vector<Chord> formRepeated (int passes)
    {
        const std::pair<const char*, const char*> form[] = {
            { "C", "maj7" }, { "A", "min7" }, { "D", "min7" }, { "G", "7" },
            { "E", "min7" }, { "A", "7" },    { "D", "min9" }, { "G", "13" },
            { "C", "maj7" }, { "C", "7" },    { "F", "maj7" }, { "F", "min6" },
            { "E", "7" },    { "A", "maj7" }, { "D", "7" },    { "G", "sus4" },
        };

        std::vector<Chord> chords;
        for (int pass = 0; pass < passes; ++pass)
            for (const auto& [root, quality] : form)
            {
                chords.emplace_back (root, quality);
                chords.back().duration = chords.size() % 3 == 0 ? 2.0f : 4.0f;
            }
        return chords;
    }

    // The library is pointed at a folder of the benchmark's own: the user's is never read.
    struct ScratchLibrary
    {
        ScratchLibrary()
        {
            folder.createDirectory();
            getLibraryPathOverride() = folder.getChildFile ("saved_progressions.xml");
        }

        ~ScratchLibrary()
        {
            getLibraryPathOverride() = juce::File();
            folder.deleteRecursively();
        }

        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ostinel-strip-bench", "");
    };

    const char* labelOf (int displayMode)
    {
        return displayMode == 0 ? "symbol view" : displayMode == 1 ? "notation view" : "guitar view";
    }

    void rebuildStrip (benchmark::State& state, int chordCount)
    {
        const int displayMode = (int) state.range (0);
        state.SetLabel (labelOf (displayMode));

        ScratchLibrary library;
        AppState model;
        model.chords = formRepeated (chordCount / 16);
        model.meterNum = 4;
        model.meterDen = 4;
        model.setOption (&AppOptions::cardDisplay, cardDisplayFromNumber (displayMode));
        model.keyChanges.push_back ({ model.chords[12].id.toString(), KeyInfo ("A", "major") });

        ProgressionComponent::Strip strip (model, [] (const Chord&) {}, [] (const Chord&) {});
        strip.availableWidth = 1100;
        strip.availableHeight = 600;
        strip.setBounds (0, 0, 1100, 600);

        // The first rebuild also fills the guitar candidate cache.
        const auto coldStart = std::chrono::steady_clock::now();
        strip.rebuild();
        const double coldMs = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - coldStart).count();

        std::vector<double> rebuildMs;
        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            strip.rebuild();
            rebuildMs.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
            benchmark::DoNotOptimize (strip.getCards().size());
        }

        std::sort (rebuildMs.begin(), rebuildMs.end());
        state.counters["median_ms"] = rebuildMs[rebuildMs.size() / 2];
        state.counters["worst_ms"] = rebuildMs.back();
        state.counters["first_ms"] = coldMs;
    }

    void BM_StripRebuild64Chords (benchmark::State& state) { rebuildStrip (state, 64); }
    void BM_StripRebuild256Chords (benchmark::State& state) { rebuildStrip (state, 256); }
}

BENCHMARK (BM_StripRebuild64Chords)->Arg (1)->Arg (2)->Iterations (200)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_StripRebuild256Chords)->DenseRange (0, 2)->Iterations (50)->Unit (benchmark::kMillisecond);
