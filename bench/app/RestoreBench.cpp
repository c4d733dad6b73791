#include "processor/OstinelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <vector>

// A host reopening a project whose progression holds many chords: one restore on the
// message thread (setStateInformation, applied at once: the model, the voicings, the
// hand-over to the engine and the keyboard trigger's chords), the time the message
// thread and every other instance waiting for it stall, with the processor's answer to
// the broadcast that follows. The first chord chooses pattern B and every other one
// inherits it, some as tied repeats, as a long arrangement does.
// Goal: grows with the chords, not with their square.

namespace
{
    std::vector<ostinel::Chord> longProgression (int count)
    {
        const char* const roots[] = { "C", "A", "F", "G", "D", "E" };
        std::vector<ostinel::Chord> chords;
        chords.reserve ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            ostinel::Chord chord (roots[i % 6], i % 2 == 0 ? "maj7" : "min7", {}, {});
            if (i == 0)
                chord.patternSlot = ostinel::PatternSlot (1);
            if (i % 7 == 6 && ! chords.empty())
            {
                chord = chords.back();
                chord.id = juce::Uuid();
                chord.tied = true;
            }
            chords.push_back (chord);
        }
        return chords;
    }

    void restoreOfChords (benchmark::State& state)
    {
        ostinel::OstinelAudioProcessor source;
        source.stopTimer();
        source.getAppState().replaceProgression (longProgression ((int) state.range (0)));
        juce::MemoryBlock saved;
        source.getStateInformation (saved);

        ostinel::OstinelAudioProcessor restored;
        restored.stopTimer();
        for (auto _ : state)
        {
            restored.setStateInformation (saved.getData(), (int) saved.getSize());
            restored.getAppState().dispatchPendingMessages();
        }

        state.counters["chords"] = (double) restored.getAppState().chords.size();
        state.counters["state_bytes"] = (double) saved.getSize();
    }
}

BENCHMARK (restoreOfChords)->Arg (1000)->Arg (4000)->Arg (20000)->Unit (benchmark::kMillisecond)->Iterations (1);
