/*
 * Times whole calls to writeProgressionMidiFile, with the inputs built beforehand and passed in
 * unchanged, so each iteration exports the same music. Three builders make the chords, the pattern
 * bank and the melody, whose length is set by hand to the chords' total. The benchmark runs once
 * for each value of splitVoiceTracks; both runs write to the same path, which is deleted after its
 * size is read.
 */
#include "AllocationCounter.h"

#include "core/midi/ProgressionMidiExport.h"
#include "platform/PlatformPaths.h"

#include <vector>

// The MIDI export as the save command runs it on the message thread: a 64-chord
// progression played through two recorded patterns, with a melody in eighths,
// built and written through a temporary file beside the target.
namespace
{
    using namespace ostinel;

    std::vector<Chord> sixtyFourChords()
    {
        const char* roots[] = { "C", "A", "F", "G", "D", "E", "Bb", "Eb" };
        const char* qualities[] = { "maj7", "min7", "maj", "7", "min", "min7", "maj", "maj7" };
        std::vector<Chord> chords;
        for (int i = 0; i < 64; ++i)
        {
            // Both indices depend only on i % 8, so the same eight chords come round eight times;
            // i = 4 gives D with qualities[12 % 8], "min".
            Chord chord (roots[i % 8], qualities[(i * 3) % 8]);
            // Every four chords last 4 + 4 + 4 + 2 = 14 beats, so all 64 last 224, the length
            // passed to eighthNoteMelody; change the two together.
            chord.duration = i % 4 == 3 ? 2.0f : 4.0f;
            chord.patternSlot = i % 8 == 4 ? PatternSlot (1) : PatternSlot::inherit();
            chords.push_back (chord);
        }
        return chords;
    }

    PatternBank twoPatterns()
    {
        PatternBank bank;
        auto& a = bank.slots[0];
        a.totalBeats = 4.0;
        for (int step = 0; step < 8; ++step)
            a.notes.push_back ({ step * 0.5, 0.45, 60 + (step % 4) * 3, 70 + step, step % 4, 0 });
        a.ccs = { { 0.0, 64, 127 }, { 3.75, 64, 0 } };

        auto& b = bank.slots[1];
        b.totalBeats = 2.0;
        for (int voice = 0; voice < 3; ++voice)
            b.notes.push_back ({ 0.0, 1.0, 60 + voice * 4, 90, voice, 0 });
        return bank;
    }

    std::vector<SavedMelodyEvent> eighthNoteMelody (double beats)
    {
        std::vector<SavedMelodyEvent> melody;
        for (int i = 0; i * 0.5 < beats; ++i)
        {
            const int note = 72 + (i * 5) % 12;
            melody.push_back ({ i * 0.5, true, note, 90 });
            // The release comes 0.05 beats before the next note-on, which keeps the events in time
            // order: 0, 0.45, 0.5, 0.95.
            melody.push_back ({ i * 0.5 + 0.45, false, note, 0 });
        }
        return melody;
    }

    void buildAndWriteSixtyFourChords (benchmark::State& state)
    {
        const auto chords = sixtyFourChords();
        const auto bank = twoPatterns();
        const auto melody = eighthNoteMelody (224.0);
        MidiExportOptions options;
        options.bpm = 110.0f;
        options.splitVoiceTracks = state.range (0) != 0;
        options.bassDoublingOctaves = 1;

        const auto target = platform::getTempFolder().getChildFile ("bench_export.mid");
        bench::AllocationScope allocations;
        for (auto _ : state)
            if (! writeProgressionMidiFile (target, chords, options, &bank, &melody))
                state.SkipWithError ("the export was not written");

        state.counters["bytes"] = (double) target.getSize();
        target.deleteFile();
        bench::reportAllocations (state, allocations, false);
    }
}

BENCHMARK (buildAndWriteSixtyFourChords)->Name ("writeProgressionMidiFile/64 chords, patterns, melody")->ArgName ("split")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
