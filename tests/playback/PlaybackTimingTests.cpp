/*
 * Checks when PlaybackEngine places its events and that it releases the notes it starts. Tests
 * give an EngineRig chords, patterns and melody, render, then compare the collected events with a
 * reference run, with positions worked out in integers, or with a NoteLedger. The cases cover
 * block sizes, an hour of playback, unusable lengths, tempos and rates, out-of-range notes, and a
 * long run with changes between blocks. Stops are followed by more rendering, because events reach
 * the rig only through rendered blocks.
 */
#include "PlaybackTestRig.h"
#include "voicing/VoicingTestChords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ostinel;
using namespace ostinel::playbacktest;
using namespace ostinel::testchords;

namespace
{
    // Lengths a progression really uses, in half beats, so exact positions are rational.
    constexpr int halfBeats[] = { 1, 2, 3, 4, 6, 8, 12, 16 };

    // One note per chord, so each chord start shows as exactly one note-on. The eight lengths add
    // up to 52 half beats, and eight rounds of them to 416.
    std::vector<Chord> sixtyFourChords()
    {
        std::vector<Chord> chords;
        for (int k = 0; k < 64; ++k)
            chords.push_back (voiced ({ 30 + k }, halfBeats[k % 8] * 0.5f));
        return chords;
    }

    // A repeated note in triplets: where one note ends the next starts, on a beat that
    // rounding does not hit exactly.
    Pattern tripletPattern()
    {
        Pattern pattern;
        pattern.totalBeats = 1.0;
        for (int i = 0; i < 3; ++i)
            pattern.notes.push_back ({ i / 3.0, 1.0 / 3.0, 60, 90 - 10 * i, 0, 0 });
        pattern.notes.push_back ({ 0.0, 0.5, 64, 70, 1, 0 });
        pattern.ccs = { { 0.0, 64, 127 } };
        return pattern;
    }

    // Patterns, ties, block chords, a melody: everything that places events in time.
    void setUpBusyProgression (PlaybackEngine& engine)
    {
        PatternBank bank;
        bank.slots[0].copyAssign (tripletPattern());
        engine.setPatternBank (std::move (bank));
        engine.setPatternsEnabled (true);

        std::vector<MelodyMidiEvent> melody;
        for (int i = 0; i < 40; ++i)
        {
            // Forty notes of 0.75 beats, 30 beats in all, so three starts in four fall off the
            // beat. An off is listed before the on that shares its position.
            melody.push_back (melodyNote (i * 0.75, 72 + i % 5, 90));
            melody.push_back (melodyNote (i * 0.75 + 0.75, 72 + i % 5, 0));
        }
        engine.setMelodyEvents (std::move (melody));

        auto c = make ({ "C", "maj" });
        auto tiedC = make ({ "C", "maj" });
        tiedC.tied = true;
        tiedC.duration = 1.5f;
        auto f = make ({ "F", "maj" });
        f.patternSlot = -1;
        f.duration = 2.5f;
        auto g = make ({ "G", "7" });
        g.duration = 3.0f;
        engine.setProgression ({ c, tiedC, f, g });
    }
}

TEST (PlaybackTiming, EveryBlockSizeGivesTheSameEvents)
{
    std::vector<Event> reference;
    for (int block : { 512, 1, 64, 480, 4096 })
    {
        // 44.1 kHz at 97 BPM: beats fall between samples.
        EngineRig rig (44100.0, 97.0, block);
        setUpBusyProgression (rig.engine);
        rig.render (20 * 44100);

        if (reference.empty())
        {
            reference = rig.events;
            // Guards against an empty or sparse reference, which the other block sizes could match
            // without proving much.
            ASSERT_GT (reference.size(), 200u);
            continue;
        }
        ASSERT_EQ (rig.events.size(), reference.size()) << "block size " << block;
        for (size_t i = 0; i < reference.size(); ++i)
            ASSERT_EQ (rig.events[i], reference[i]) << "block size " << block << ", event " << i;
    }

    NoteLedger ledger;
    // The other runs equal the reference, so one ledger covers them.
    ledger.add (reference);
    EXPECT_EQ (ledger.cuts, 0) << "a repeated triplet note must not be cut by its own release";
}

TEST (PlaybackTiming, AnHourOfSixtyFourChordsDoesNotDriftAgainstTheTempo)
{
    // 44.1 kHz at 97 BPM is 2646000 / 97 samples a beat, 1323000 / 97 a half beat.
    EngineRig rig (44100.0, 97.0, 512);
    rig.engine.setProgression (sixtyFourChords());
    rig.render (3600LL * 44100);

    std::vector<std::int64_t> expected;
    std::int64_t halves = 0;
    // Rounds up in integers so no error builds up: half beat 1 lies at 13639.18 samples and gives
    // (1323000 + 96) / 97 = 13640, the first whole sample not before it.
    const auto exactSample = [] (std::int64_t h) { return (h * 1323000 + 96) / 97; }; // ceil
    while (exactSample (halves) < rig.rendered)
    {
        // The end is tested before each chord too, since the hour stops inside a pass: 5820 beats
        // hold 27 passes of 212 beats and part of another.
        for (int k = 0; k < 64 && exactSample (halves) < rig.rendered; ++k)
        {
            expected.push_back (exactSample (halves));
            halves += halfBeats[k % 8];
        }
        halves += 8; // the four-beat rest after each pass
    }

    const auto ons = rig.noteOns();
    ASSERT_EQ (ons.size(), expected.size());
    for (size_t i = 0; i < ons.size(); ++i)
        ASSERT_EQ (ons[i].sample, expected[i]) << "chord start " << i;
    // No chord and rest together are longer than twelve beats: the last start is near the end.
    EXPECT_GT (ons.back().sample, rig.rendered - 12 * 27279);
}

TEST (PlaybackTiming, BadLengthsTemposAndRatesNeitherStallNorFloodAndLeaveNothingOn)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* what;
        float beats;
        double tempo;
        double sampleRate;
        // Where the second chord must start, which shows the length, tempo and rate actually used.
        // At 96 BPM and 48 kHz a beat is 30000 samples, so half a beat gives 15000 and eight beats
        // 240000; at 1000 BPM it is 2880, so four give 11520.
        std::int64_t secondChord;
    };
    const Case cases[] = {
        { "length 0: the shortest chord, half a beat", 0.0f, 96.0, 48000.0, 15000 },
        { "negative length", -1.0f, 96.0, 48000.0, 15000 },
        { "length NaN: the default four beats", (float) nan, 96.0, 48000.0, 120000 },
        { "infinite length: the longest, eight beats", (float) inf, 96.0, 48000.0, 240000 },
        { "a billion beats", 1e9f, 96.0, 48000.0, 240000 },
        { "tempo 0 plays at 120", 4.0f, 0.0, 48000.0, 96000 },
        { "negative tempo", 4.0f, -5.0, 48000.0, 96000 },
        { "tempo NaN", 4.0f, nan, 48000.0, 96000 },
        { "a million BPM is held to 1000", 4.0f, 1e6, 48000.0, 11520 },
        { "sample rate 0 plays at 44.1 kHz", 4.0f, 96.0, 0.0, 110250 },
    };

    for (const auto& c : cases)
    {
        EngineRig rig (c.sampleRate, c.tempo, 512);
        // Without the rest the chords follow one another directly, the densest case for the limit
        // on note-ons below.
        rig.engine.setLoopRestEnabled (false);
        rig.engine.setProgression ({ voiced ({ 60 }, c.beats), voiced ({ 62 }, c.beats) });
        rig.render (10 * 48000);
        rig.engine.stop();
        rig.render (512);

        const auto second = rig.noteOnSamples (62);
        ASSERT_FALSE (second.empty()) << c.what;
        EXPECT_EQ (second.front(), c.secondChord) << c.what;
        // 1440 samples are half a beat at 1000 BPM and 48 kHz; the limit is 333 + 1, the extra one
        // for the start at sample 0.
        EXPECT_LE (rig.noteOns().size(), (size_t) (10 * 48000 / 1440 + 1)) << c.what << ": no more than one chord a half beat at 1000 BPM";

        NoteLedger ledger;
        ledger.add (rig.events);
        EXPECT_EQ (ledger.stillHeld(), 0) << c.what;
    }
}

TEST (PlaybackTiming, NoteNumbersAndVelocitiesOutOfRangeNeverReachTheMidi)
{
    EngineRig rig;
    rig.engine.setChordVelocity (500);
    // Raw bytes, status 0x91 being a note-on for channel 2, carry a velocity above the MIDI limit
    // of 127.
    rig.engine.setMelodyEvents ({ { 0.0, juce::MidiMessage (0x91, 60, 200) }, melodyNote (1.0, 60, 0) });
    rig.engine.setProgression ({ voiced ({ 130, 60, -5, 60 }) });
    rig.render (30000);

    ASSERT_EQ (rig.noteOns().size(), 2u);
    EXPECT_EQ (rig.noteOns()[0], (Event { 0, 0x90, 60, 127 })) << "130 and -5 dropped, 60 once, velocity held to 127";
    EXPECT_EQ (rig.noteOns()[1].second, 100) << "melody velocity 200 read as 127, rescaled by 100 / 127";

    // A pattern recorded with impossible numbers still plays inside the MIDI range.
    EngineRig patterned;
    PatternBank bank;
    bank.slots[0] = onePattern ({ { 0.0, 1.0, 500, 300, 0, 0 } }, 4.0);
    bank.slots[0].strict = true;
    patterned.engine.setPatternBank (std::move (bank));
    patterned.engine.setPatternsEnabled (true);
    patterned.engine.setProgression ({ make ({ "C", "maj" }) });
    patterned.render (30000);
    ASSERT_EQ (patterned.noteOns().size(), 1u);
    // The C nearest 127 is 132, held to 127.
    EXPECT_EQ (patterned.noteOns()[0], (Event { 0, 0x90, 127, 127 }));

    rig.engine.setChordVelocity (-3);
    rig.events.clear();
    // Samples 30000 to 270000 take in the next pass at 240000: four beats of chord plus four of
    // rest are eight beats. The filter on channel 1 leaves out the melody.
    rig.render (8 * 30000);
    const auto chordNoteOns = std::count_if (rig.events.begin(), rig.events.end(),
                                             [] (const Event& e) { return e.isNoteOn() && e.channel() == 1; });
    EXPECT_EQ (chordNoteOns, 0) << "a velocity below 0 silences chords";
}

TEST (PlaybackTiming, EveryNoteOnGetsItsNoteOffThroughLoopsTempoChangesHandOversAndAuditions)
{
    EngineRig rig (44100.0, 110.0, 480);
    setUpBusyProgression (rig.engine);
    rig.engine.setTriggerChords ({ make ({ "D", "min" }), make ({ "E", "min" }) });

    for (int block = 0; block < 6000; ++block)
    {
        const auto every = [block] (int period, int phase) { return block % period == phase; };
        // From 110 the tempo goes 147, 184, 90, 127, 164 and back to 90, so beats change length
        // while notes may be sounding.
        if (every (97, 3))
            rig.tempo = rig.tempo > 150.0 ? 90.0 : rig.tempo + 37.0;
        if (every (131, 11))
            rig.engine.updateProgression ({ make ({ "A", "min" }), make ({ "D", "min" }), make ({ "E", "7" }) });
        if (every (173, 40))
            setUpBusyProgression (rig.engine);
        if (every (89, 7))
        {
            PatternBank bank;
            bank.slots[0].copyAssign (tripletPattern());
            // Changes the pitch of the first triplet note, so a note struck under the old bank
            // must still get its own note-off.
            bank.slots[0].notes[0].midi = 67;
            rig.engine.setPatternBank (std::move (bank));
        }
        if (every (61, 5))
            rig.engine.auditionChord (make ({ "C", "maj" }), true);
        if (every (71, 9))
            rig.engine.triggerChord (block % 2, 90);
        if (every (211, 20))
            rig.engine.setHoldCommonTones (block % 2 == 0);
        if (every (307, 30))
            rig.engine.setPatternsEnabled (block % 3 != 0);
        if (every (509, 50))
            rig.engine.stop();
        rig.renderOneBlock (480);
    }

    rig.engine.stop();
    // Three more seconds give pending releases blocks to appear in before the ledger counts what
    // is held.
    rig.render (44100 * 3);

    NoteLedger ledger;
    ledger.add (rig.events);
    EXPECT_EQ (ledger.stillHeld(), 0);
    EXPECT_EQ (ledger.cuts, 0);
    EXPECT_GT (rig.noteOns().size(), 500u);
}
