// The key-change popup's work on the message thread: opening it with the common-chord
// marks, and choosing each of the 24 major and minor target keys in turn, each choice
// running the stop-at-first pathway check once (the full searches go to the starter,
// which here only takes them). Reports the slowest single call against a 16.7-ms frame.

#include "core/theory/pathways/ColourPivots.h"
#include "ui/keychange/logic/KeyChangeModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
    using namespace ostinel;
    using Clock = std::chrono::steady_clock;

    // The popup's model without a window: the hooks that would resize, repaint or start clocks do
    // nothing, so the timings cover the model's own work and no drawing.
    class BenchPopup : public KeyChangeModel
    {
    public:
        using KeyChangeModel::KeyChangeModel;
        // Shut down here and not in the base destructor, where these overrides would already be
        // gone and a virtual call could no longer reach them.
        ~BenchPopup() override { shutDown(); }

    protected:
        void popupHeightChanged() override {}
        void contentChanged() override {}
        void requestClose() override {}
        void grabFocus() override {}
        void showPointingHand (bool) override {}
        void startPreviewClock (int) override {}
        void stopPreviewClock() override {}
        void startBarClock (int) override {}
        void stopBarClock() override {}
        void scheduleSearchingText (int, int) override {}
        // A fixed 7 per character keeps text widths independent of installed fonts: "major"
        // measures 35.
        int measureText (TextRole, const juce::String& text) const override { return 7 * text.length(); }
        double nowMs() const override { return 0.0; }
    };

    // Repeats the four chords up to the length: 6 gives C, Am, Dm7, G7, C, Am. The length must be
    // at least 1, as the benchmark takes the last chord's address.
    std::vector<Chord> progressionOf (int length)
    {
        const std::vector<Chord> cadence { { "C", "maj" }, { "A", "min" }, { "D", "min7" }, { "G", "7" } };
        std::vector<Chord> chords;
        for (int i = 0; i < length; ++i)
            chords.push_back (cadence[(size_t) i % cadence.size()]);
        return chords;
    }

    template <typename Action>
    double timeMs (Action&& action)
    {
        const auto start = Clock::now();
        action();
        // A double keeps fractions of a millisecond: 1500 microseconds give 1.5.
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    // The scale list's rows by id: a click on one chooses it.
    IntBox rowOf (const juce::String& scaleId)
    {
        for (const auto& item : buildScaleGroups())
            if (item.scaleId == scaleId)
                return item.bounds;
        // An id that no group holds yields a default box instead of an error.
        return {};
    }

    void chooseEveryTargetKey (benchmark::State& state)
    {
        const auto chords = progressionOf ((int) state.range (0));
        const KeyInfo source ("C", "major", 1.0);
        double slowest = 0.0, total = 0.0;
        int calls = 0;

        for (auto _ : state)
        {
            state.PauseTiming();
            // Each iteration starts with an empty cache, or later ones would reuse what the first
            // computed. Clearing it is kept out of the measured time.
            clearColourPivotCache();
            state.ResumeTiming();

            std::unique_ptr<BenchPopup> popup;
            // Opening counts towards the slowest call but not the mean, which covers only the
            // clicks below.
            slowest = std::max (slowest, timeMs ([&] { popup = std::make_unique<BenchPopup> (source, false, &chords.back(), true); }));
            popup->progression = chords;
            // Hands back a flag and never calls the callback, so no full search runs or delivers
            // results during the measurement.
            popup->startSearch = [] (const KeyInfo&, PathwaysCallback) { return std::make_shared<std::atomic<bool>> (false); };
            popup->pathwaysEnabled = true;

            for (const char* scale : { "major", "minor" })
            {
                const auto row = rowOf (scale);
                // This click is outside timeMs: it enters neither the slowest call nor the mean,
                // though the benchmark's overall time includes it.
                popup->handleMouseUp (100, 430);
                const double ms = timeMs ([&] { popup->handleMouseUp (row.x + 5, row.y + 5); });
                slowest = std::max (slowest, ms);
                total += ms;
                ++calls;

                for (int index = 0; index < circleKeyCount; ++index)
                {
                    const auto centre = circleKeyCentre (index);
                    const double keyMs = timeMs ([&] { popup->handleMouseUp ((int) centre.x, (int) centre.y); });
                    slowest = std::max (slowest, keyMs);
                    total += keyMs;
                    ++calls;
                }
            }
        }

        // The maximum over all iterations, to be held against frameMs, 1000 / 60 = 16.67.
        state.counters["slowestCallMs"] = slowest;
        state.counters["meanCallMs"] = calls > 0 ? total / calls : 0.0;
        state.counters["frameMs"] = 1000.0 / 60.0;
    }
}

// The arguments are chord counts: 4, 16 and 64 chords are 1, 4 and 16 rounds of the cadence. The
// iteration count is fixed at five, so the slowest call is taken from equally many clicks at each
// length.
BENCHMARK (chooseEveryTargetKey)->Name ("KeyChangePopup/chooseEveryTargetKey")->Arg (4)->Arg (16)->Arg (64)
    ->Unit (benchmark::kMillisecond)->Iterations (5);
