/*
 * Plays one piece through a single PlaybackEngine and times each block on its own, so that slow
 * blocks stay visible instead of vanishing in a mean. The helpers build the patterns, the chords
 * and a melody as long as the chords, and all of it is handed over before the first block. The
 * engine is not set up again between iterations, so each carries on from the state the last one
 * left.
 */
#include "AllocationCounter.h"

#include "core/playback/PlaybackEngine.h"

#include <algorithm>
#include <chrono>
#include <vector>

// What the audio thread spends in PlaybackEngine::renderBlock: ten minutes of a
// 64-chord progression with rhythm patterns and a melody, 48 kHz, 512-sample blocks.
// The counters give the median and the worst block as a fraction of the block's own
// duration (10.67 ms); the goal is the median under 0.001 (0.1 % of real time). On a
// shared machine the worst block measures the scheduler as much as the engine, so the
// 99.9th percentile is given too.
namespace
{
    using namespace ostinel;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double tempo = 120.0;

    Pattern sixteenthArpeggio (int voices)
    {
        Pattern pattern;
        pattern.totalBeats = 4.0;
        // With three voices the steps don't divide evenly: step 15 falls on voice 0 and so does
        // step 0 when the pattern starts over.
        for (int step = 0; step < 16; ++step)
            pattern.notes.push_back ({ step * 0.25, 0.25, 60 + 4 * (step % voices), 70 + step % 4 * 10, step % voices, 0 });
        pattern.ccs = { { 0.0, 64, 127 }, { 1.95, 64, 0 }, { 2.0, 64, 127 } };
        return pattern;
    }

    std::vector<Chord> sixtyFourChords()
    {
        const char* roots[] = { "C", "A", "F", "G", "D", "E", "Bb", "Eb" };
        const char* qualities[] = { "maj7", "min7", "maj", "7", "min9", "min", "maj", "7" };
        std::vector<Chord> chords;
        for (int k = 0; k < 64; ++k)
        {
            // Adding k / 8 moves the qualities on by one in each row of eight, so C is maj7 at k =
            // 0 but min7 at k = 8.
            Chord chord (roots[k % 8], qualities[(k / 8 + k) % 8]);
            chord.duration = k % 3 == 0 ? 2.0f : 4.0f;
            chord.patternSlot = k % 5 == 4 ? PatternSlot::none() : PatternSlot (k % 7 == 3 ? 1 : 0);
            if (k % 16 == 9)
            {
                // The copy also replaces the duration and slot set above: chord 9 takes the 4
                // beats of chord 8, not its own 2. The total is therefore summed from the finished
                // list.
                chord = chords.back();
                chord.tied = true;
            }
            chords.push_back (chord);
        }
        return chords;
    }

    std::vector<MelodyMidiEvent> eighthNoteMelody (double beats)
    {
        std::vector<MelodyMidiEvent> melody;
        for (int i = 0; i * 0.5 < beats; ++i)
        {
            const int note = 72 + (i * 5) % 12;
            melody.push_back ({ i * 0.5, juce::MidiMessage::noteOn (2, note, (juce::uint8) 90) });
            melody.push_back ({ i * 0.5 + 0.45, juce::MidiMessage::noteOff (2, note) });
        }
        return melody;
    }

    void renderTenMinutes (benchmark::State& state)
    {
        PlaybackEngine engine;
        engine.prepare (sampleRate);

        PatternBank bank;
        bank.slots[0] = sixteenthArpeggio (4);
        bank.slots[1] = sixteenthArpeggio (3);
        engine.setPatternBank (std::move (bank));
        engine.setPatternsEnabled (true);

        const auto chords = sixtyFourChords();
        double passBeats = 0.0;
        for (const auto& chord : chords)
            passBeats += chord.duration;
        engine.setMelodyEvents (eighthNoteMelody (passBeats));
        engine.setProgression (chords);

        juce::MidiBuffer out;
        // Reserved in bytes: a three-byte message takes nine in JUCE's buffer with its time and
        // size, so 16 an event leaves room. clear() keeps this storage.
        out.ensureSize (BlockEvents::capacity * 16);

        const auto blocks = (int) (10 * 60 * sampleRate / blockSize);
        std::vector<double> seconds;
        // An iteration is 56,250 blocks, so the three registered below store 168,750 times. More
        // than four iterations would make push_back grow the vector while allocations are being
        // counted.
        seconds.reserve ((size_t) blocks * 4);
        std::int64_t events = 0;

        bench::AllocationScope allocations;
        for (auto _ : state)
        {
            for (int block = 0; block < blocks; ++block)
            {
                out.clear();
                const auto started = std::chrono::steady_clock::now();
                engine.renderBlock (out, blockSize, {}, tempo);
                const auto finished = std::chrono::steady_clock::now();
                seconds.push_back (std::chrono::duration<double> (finished - started).count());
                events += out.getNumEvents();
            }
        }
        bench::reportAllocations (state, allocations, true);

        const double blockSeconds = blockSize / sampleRate;
        std::sort (seconds.begin(), seconds.end());
        state.counters["median_of_block"] = seconds[seconds.size() / 2] / blockSeconds;
        // For 168,750 sorted times this is index 168,581, which leaves 168 blocks above it.
        state.counters["p999_of_block"] = seconds[seconds.size() * 999 / 1000] / blockSeconds;
        state.counters["worst_of_block"] = seconds.back() / blockSeconds;
        state.counters["events"] = (double) events / (double) state.iterations();
    }
}

BENCHMARK (renderTenMinutes)->Name ("PlaybackEngine::renderBlock/10 min, 64 chords, patterns, melody")
    ->Iterations (3)->Unit (benchmark::kMillisecond);
