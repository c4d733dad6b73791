#include "core/model/AppState.h"
#include "core/model/ChordTree.h"
#include "ui/suggestions/SuggestionList.h"
#include "ui/suggestions/SuggestionsComponent.h"

#include "tests/model/AppStateTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// The suggestions panel's refresh after an edit of a 32-chord progression: the edit, the
// broadcast reaching the panel, the engine calls of its rebuild (every tab's context and
// availability, the suggestions, the pivot chords after a key change) and the new rows and
// titles, laid out. Each iteration replaces the last chord, alternating between two, so the
// suggestions change every time. Goal: median under 5 ms, inside one frame.

namespace
{
    using namespace ostinel;

    Chord chord (const char* root, const char* quality, const char* type, const char* numeral)
    {
        Chord c (root, quality);
        c.type = type;
        c.numeral = juce::String::fromUTF8 (numeral);
        c.display = MusicTheory::buildChordSymbol (c.root, c.quality, {});
        return c;
    }

    // Four times eight bars with a secondary dominant, a borrowed chord and a cadence.
    std::vector<Chord> thirtyTwoChords()
    {
        const std::vector<Chord> eight {
            chord ("C", "maj7", "diatonic", "Imaj7"),          chord ("A", "min7", "diatonic", "vi7"),
            chord ("D", "min7", "diatonic", "ii7"),            chord ("G", "7", "diatonic", "V7"),
            chord ("E", "7", "secondary_dominant", "V7/vi"),   chord ("A", "min", "diatonic", "vi"),
            chord ("F", "min7", "modal", "iv7"),               chord ("G", "7", "diatonic", "V7"),
        };
        std::vector<Chord> chords;
        for (int i = 0; i < 4; ++i)
            for (auto c : eight)
            {
                c.id = juce::Uuid();
                chords.push_back (c);
            }
        return chords;
    }

    enum Setting
    {
        typeView,
        chromaticTab,
        strengthView,
        pivotView
    };

    const char* labelOf (Setting setting)
    {
        switch (setting)
        {
            case typeView:     return "type view, diatonic";
            case chromaticTab: return "type view, chromatic (the most rows)";
            case strengthView: return "strength view, all tabs merged";
            case pivotView:    return "pivot view after a key change";
        }
        return "";
    }

    void BM_SuggestionsPanelRefreshAfterEdit (benchmark::State& state)
    {
        const auto setting = (Setting) state.range (0);
        state.SetLabel (labelOf (setting));

        testsupport::ScopedLibraryFile library;   // reads and writes no real library
        AppState model;
        model.chords = thirtyTwoChords();
        if (setting == strengthView)
            model.setViewMode (SuggestionView::strength);
        if (setting == chromaticTab)
            model.filter = SuggestionFilterId::chromatic;

        // The key changes after chord 30, so the chord after it (the one replaced) has pivots.
        if (setting == pivotView)
        {
            model.keyChanges.push_back ({ chordIdText (model.chords[30]), KeyInfo ("G", "major") });
            model.insertPosition = 31;
            model.filter = SuggestionFilterId::pivot;
        }

        SuggestionsComponent panel (model, {}, {});
        panel.setBounds (0, 0, 1000, 560);
        model.dispatchPendingMessages();

        const Chord choices[] = { chord ("G", "7", "diatonic", "V7"), chord ("C", "maj7", "diatonic", "Imaj7") };
        std::vector<double> seconds;
        int rows = 0, iteration = 0;

        for (auto _ : state)
        {
            const auto start = std::chrono::steady_clock::now();
            model.replaceChord (juce::Uuid (model.chords.back().id), choices[iteration++ % 2]);
            if (setting == pivotView)
                model.insertPosition = 31;   // the edit clears it; the card stays selected
            model.dispatchPendingMessages();
            const auto end = std::chrono::steady_clock::now();

            rows += panel.getList().getNumItems();
            seconds.push_back (std::chrono::duration<double> (end - start).count());
        }

        std::sort (seconds.begin(), seconds.end());
        state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000.0;
        state.counters["worst_ms"] = seconds.back() * 1000.0;
        state.counters["rows"] = benchmark::Counter ((double) rows, benchmark::Counter::kAvgIterations);
        // The undo history is capped; the edits above keep replacing its oldest step.
        benchmark::DoNotOptimize (model.undoStack.size());
    }
}

BENCHMARK (BM_SuggestionsPanelRefreshAfterEdit)->DenseRange (0, 3)->Iterations (400)->Unit (benchmark::kMillisecond);
