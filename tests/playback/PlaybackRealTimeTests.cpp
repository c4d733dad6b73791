/*
 * Checks that PlaybackEngine neither allocates nor frees while rendering. Small builders make
 * patterns, chords, melodies and banks from a variant number, so successive hand-overs carry
 * changed data. The first test runs on one thread and counts just around the trigger and render
 * calls; the second renders on its own thread while the main thread keeps replacing the data. Both
 * feed the rendered MIDI to a NoteLedger and expect no note cut at its own start.
 */
#include "PlaybackTestRig.h"
#include "voicing/VoicingTestChords.h"

#include <support/AllocationCounting.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace ostinel;
using namespace ostinel::playbacktest;
using namespace ostinel::testchords;

namespace
{
    // Four notes of one pitch, each starting where the last ended, so a release and a new strike
    // fall on the same beat, the case NoteLedger counts as a cut when written in the wrong order.
    Pattern busyPattern (int shift)
    {
        Pattern pattern;
        pattern.totalBeats = 1.0;
        for (int i = 0; i < 4; ++i)
            pattern.notes.push_back ({ i * 0.25, 0.25, 60 + shift, 100 - 5 * i, i % 3, 0 });
        pattern.ccs = { { 0.0, 64, 127 }, { 0.5, 1, 30 } };
        return pattern;
    }

    PatternBank bankOf (int shift)
    {
        PatternBank bank;
        bank.slots[0] = busyPattern (shift);
        bank.slots[1] = busyPattern (shift + 3);
        return bank;
    }

    // Short chords of every kind: patterns, block chords, a tie, a slash chord.
    std::vector<Chord> shortChords (int variant)
    {
        auto c = make ({ "C", "maj" });
        c.duration = 0.5f;
        auto tied = c;
        tied.tied = true;
        // Odd variants use A and even ones E, so a list built for round + 1 really differs from
        // the one for round.
        auto a = make ({ variant % 2 ? "A" : "E", "min7" });
        a.duration = 1.0f;
        a.patternSlot = 1;
        auto f = make ({ "F", "maj", 0, 0, "A" });
        f.duration = 0.5f;
        f.patternSlot = -1;
        return { c, tied, a, f };
    }

    std::vector<MelodyMidiEvent> melodyOf (int variant)
    {
        // The off of one note shares its beat with the on of the next and is listed first. Twelve
        // quarter beats make three, longer than the 2.5 beats of shortChords.
        std::vector<MelodyMidiEvent> melody;
        for (int i = 0; i < 12; ++i)
        {
            melody.push_back (melodyNote (i * 0.25, 70 + (i + variant) % 7, 80));
            melody.push_back (melodyNote (i * 0.25 + 0.25, 70 + (i + variant) % 7, 0));
        }
        return melody;
    }

}

TEST (PlaybackRealTime, RenderingNeverAllocatesOrFreesThroughBoundariesLoopsAuditionsAndHandOvers)
{
    PlaybackEngine engine;
    engine.prepare (48000.0);
    engine.setPatternsEnabled (true);
    engine.setPatternBank (bankOf (0));
    engine.setMelodyEvents (melodyOf (0));
    engine.setTriggerChords (shortChords (0));
    engine.setProgression (shortChords (0));

    juce::MidiBuffer out;
    out.ensureSize (BlockEvents::capacity * 16);
    NoteLedger ledger;
    ostinel::testing::AllocationCounts counted;
    int boundaries = 0, passes = 0, lastIndex = -1;

    // 180 BPM: a chord boundary every 16000 samples or sooner, a pass every 2.5 beats
    // plus the rest, so twenty thousand 256-sample blocks hold hundreds of each.
    for (int block = 0; block < 20000; ++block)
    {
        // The periods are primes, so calls with different periods drift against each other and
        // meet in changing combinations rather than one fixed order.
        const auto every = [block] (int period, int phase) { return block % period == phase; };

        // The message thread's side: builds and hands over, outside the count.
        if (every (37, 1))
            engine.updateProgression (shortChords (block));
        if (every (53, 2))
            engine.setPatternBank (bankOf (block % 5));
        if (every (61, 3))
            engine.setMelodyEvents (melodyOf (block));
        if (every (29, 4))
            engine.auditionChord (make ({ "D", "min" }), true);
        if (every (97, 5))
            engine.setTriggerChords (shortChords (block + 1));
        if (every (89, 6))
        {
            VoicingOptions options;
            options.bassDoublingOctave = block % 3 - 1;
            options.equalVoiceCount = block % 2 ? 5 : 0;
            engine.setVoicingOptions (options);
        }
        if (every (211, 7))
            engine.setProgression (shortChords (block));
        if (every (401, 8))
            engine.stop();
        if (every (401, 20))
            engine.setProgression (shortChords (block));
        out.clear();

        {
            ostinel::testing::CountAllocations scope;
            if (every (23, 9))
                engine.triggerChord (block % 4, 100);
            engine.renderBlock (out, 256, {}, block % 500 < 250 ? 180.0 : 171.0);
            const auto counts = scope.counts();
            counted.allocations += counts.allocations;
            counted.frees += counts.frees;
        }

        ledger.add (out, block * 256LL);
        const int index = engine.getPlayingChordIndex();
        // Starting from -1 counts the first chord as a boundary without counting the idle state
        // before it as a pass.
        if (index != lastIndex)
        {
            ++boundaries;
            if (index == -1)
                ++passes;
            lastIndex = index;
        }
    }

    EXPECT_EQ (counted.allocations, 0u);
    EXPECT_EQ (counted.frees, 0u);
    EXPECT_GT (boundaries, 200);
    EXPECT_GT (passes, 30);
    EXPECT_EQ (ledger.cuts, 0);
}

TEST (PlaybackRealTime, TheMessageThreadHandsOverWhileAnotherThreadRenders)
{
    PlaybackEngine engine;
    engine.prepare (44100.0);
    engine.setPatternsEnabled (true);
    engine.setTriggerChords (shortChords (0));

    // Two flags because the end has two steps: windDown ends the triggers while blocks go on, so
    // releases can still be written, and finish then ends the loop.
    std::atomic<bool> windDown { false }, finish { false };
    std::atomic<std::int64_t> blocksRendered { 0 };
    ostinel::testing::AllocationCounts renderThreadCounts;
    NoteLedger ledger;

    std::thread renderer ([&]
    {
        juce::MidiBuffer out;
        out.ensureSize (BlockEvents::capacity * 16);
        // Opened after the buffer has its space, and covering the ledger too, which therefore must
        // not allocate. The main thread allocates throughout, so zero can be expected here only if
        // the scope counts its own thread.
        ostinel::testing::CountAllocations scope;
        for (std::int64_t block = 0; ! finish.load(); ++block)
        {
            out.clear();
            if (block % 17 == 0 && ! windDown.load())
                engine.triggerChord ((int) (block % 4), 90);
            engine.renderBlock (out, 128, {}, 240.0);
            ledger.add (out, block * 128);
            blocksRendered.store (block + 1);
        }
        renderThreadCounts = scope.counts();
    });

    for (int round = 0; round < 400; ++round)
    {
        engine.setProgression (shortChords (round));
        engine.setPatternBank (bankOf (round % 4));
        engine.auditionChord (make ({ "G", "7" }), round % 2 == 0);
        engine.setMelodyEvents (melodyOf (round));
        engine.updateProgression (shortChords (round + 1));
        engine.setTriggerChords (shortChords (round + 2));
        (void) engine.getPatternBank();
        (void) engine.getMelodyEvents();
        if (round % 50 == 49)
            engine.stop();
        // Paced by the renderer, not the clock, so a loaded machine still interleaves
        // every hand-over with rendered blocks and triggers.
        while (blocksRendered.load() < (round + 1) * 8)
            std::this_thread::yield();
    }

    // Stop, and let the renderer run the blocks that release everything.
    windDown.store (true);
    engine.stop();
    const auto stoppedAt = blocksRendered.load();
    // 2000 blocks of 128 samples are 256000 samples, about 5.8 seconds at 44.1 kHz, for the
    // remaining note-offs.
    while (blocksRendered.load() < stoppedAt + 2000)
        std::this_thread::yield();
    finish.store (true);
    renderer.join();

    // The counts and the ledger are plain objects written by the renderer; reading them before
    // join would be a data race.
    EXPECT_EQ (renderThreadCounts.allocations, 0u);
    EXPECT_EQ (renderThreadCounts.frees, 0u);
    EXPECT_GT (ledger.noteOns, 100);
    EXPECT_EQ (ledger.stillHeld(), 0);
    EXPECT_EQ (ledger.cuts, 0);
}
