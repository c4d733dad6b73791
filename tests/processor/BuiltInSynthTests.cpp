/*
 * Renders the built-in synthesiser offline from lists of timed MIDI events and judges the audio it
 * returns, mostly by peak level. A sound choice is put in scope, a rig is built with its voice
 * count and prepared block size, and the events are rendered with a preset into one buffer. Four
 * of the tests repeat this for each synth preset; the echo test builds its own effect settings,
 * and the last one drives an unprepared synthesiser without a rig. Where a test compares two
 * renders, each comes from a freshly built rig, so no voice or effect tail carries over.
 */
#include "SynthTestSupport.h"

#include "support/AllocationCounting.h"

#include <gtest/gtest.h>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

// All note-ons share one sample and all note-offs another, so the whole chord starts and ends at
// once. The notes keep the default channel; callers add melody notes on channel 2 themselves.
std::vector<TimedMidi> sixteenNoteChord (int onSample, int offSample, float velocity = 1.0f)
{
    std::vector<TimedMidi> events;
    for (int note : cMajorSixteenNotes())
        events.push_back (noteOn (onSample, note, velocity));
    for (int note : cMajorSixteenNotes())
        events.push_back (noteOff (offSample, note));
    return events;
}

TEST (BuiltInSynth, EveryPresetPlaysAFullChordAudiblyFiniteAndWithinFullScaleAfterTheLimiter)
{
    for (int index = 0; index < (int) getSynthPresets().size(); ++index)
    {
        const auto& preset = getSynthPresets()[(size_t) index];
        SCOPED_TRACE (preset.name);
        // Declared before the rig, so the choice is made when the rig is built and, as locals are
        // destroyed in reverse order, outlasts it.
        ScopedSoundChoice choice (index, index);
        SynthRig rig;

        const auto dry = rig.render (sixteenNoteChord (100, seconds (2.0)), seconds (3.0), preset);
        ASSERT_TRUE (allFinite (dry));
        EXPECT_GT (peak (dry, 0, dry.getNumSamples()), 0.05f) << "a full chord at full velocity is clearly heard";

        // The limiter works in place, so it gets a copy. Finiteness is asserted before each peak,
        // because comparisons with NaN are false and could hide a broken sample.
        auto limited = dry;
        applyProcessorLimiter (limited);
        ASSERT_TRUE (allFinite (limited));
        EXPECT_LE (peak (limited, 0, limited.getNumSamples()), 1.0f);
    }
}

TEST (BuiltInSynth, EveryPresetFallsSilentAfterItsReleaseAndEffectTailAndResetCutsTheTail)
{
    constexpr float silence = 1.0e-4f; // -80 dB

    for (int index = 0; index < (int) getSynthPresets().size(); ++index)
    {
        const auto& preset = getSynthPresets()[(size_t) index];
        SCOPED_TRACE (preset.name);
        ScopedSoundChoice choice (index, index);
        SynthRig rig;

        const int released = seconds (1.0);
        // The preset's own release plus three seconds for the effects. A release of 0.5 s gives a
        // tail end at 4.5 s, and the render runs on to 5.0 s so that the last half second can be
        // measured.
        const int tailEnd = released + seconds (preset.ampRelease + 3.0);
        const auto out = rig.render (sixteenNoteChord (0, released, 0.8f), tailEnd + seconds (0.5), preset);

        EXPECT_GT (peak (out, released - seconds (0.1), seconds (0.1)), 0.01f) << "sounding until the release";
        EXPECT_LT (peak (out, tailEnd, seconds (0.5)), silence) << "silent after release plus tail";
        EXPECT_EQ (rig.countSoundingVoices(), 0);

        // While the reverb still rings, a reset silences it at once.
        SynthRig cut;
        // Stops only 0.05 s after the amplitude release. The voices must have ended by then, so
        // whatever still sounds comes from the effects, and the exact zero after the reset is
        // about them alone.
        cut.render (sixteenNoteChord (0, released, 0.8f), released + seconds (preset.ampRelease + 0.05), preset);
        ASSERT_EQ (cut.countSoundingVoices(), 0);
        cut.synth.reset();
        const auto afterReset = cut.render ({}, seconds (0.1), preset);
        EXPECT_EQ (peak (afterReset, 0, afterReset.getNumSamples()), 0.0f);
    }
}

// Hosts may send blocks of any length up to (and, when they misbehave, beyond) the
// size they prepared with. Whatever the split, the render must be the same sound.
TEST (BuiltInSynth, RendersTheSameWhateverTheHostBlockSizeEvenBeyondThePreparedSize)
{
    struct Case
    {
        int preparedBlock;
        int hostBlock;
        bool sameChunks; // the synthesiser's own chunks fall on the same samples
    };

    const Case cases[] = {
        { 512, 2048, true },   // four times the prepared size
        { 512, 1, false },     // one sample at a time
        { 512, 300, false },
        { 1, 512, false },     // prepared for single samples, given whole blocks
    };

    // The chord starts at sample 37, off every block boundary but those of single-sample blocks.
    // The channel 2 note is appended behind the chord's note-offs although it sounds earlier, so
    // this list is not in time order.
    std::vector<TimedMidi> events = sixteenNoteChord (37, seconds (0.4));
    events.push_back (noteOn (1000, 72, 0.9f, 2));
    events.push_back (noteOff (seconds (0.3), 72, 2));
    const int total = seconds (0.8);

    for (int index = 0; index < (int) getSynthPresets().size(); ++index)
    {
        const auto& preset = getSynthPresets()[(size_t) index];
        ScopedSoundChoice choice (index, index);
        // The reference is prepared for 512 samples and given 512 at a time, so its chunks begin
        // at 0, 512, 1024 and so on.
        const auto reference = SynthRig (16, 512).render (events, total, preset, 512);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (preset.name) + ", prepared " + juce::String (c.preparedBlock) + ", host block "
                          + juce::String (c.hostBlock));
            SynthRig rig (16, c.preparedBlock);
            const auto out = rig.render (events, total, preset, c.hostBlock);

            float largestDifference = 0.0f;
            for (int ch = 0; ch < out.getNumChannels(); ++ch)
                for (int i = 0; i < total; ++i)
                    largestDifference = juce::jmax (largestDifference, std::abs (out.getSample (ch, i) - reference.getSample (ch, i)));

            // A 2048 block cut into prepared pieces of 512 has the reference's boundaries, so the
            // samples must be identical. Blocks of 300 begin at 300, 600 and so on, where only a
            // difference below 1.0e-5 is accepted.
            if (c.sameChunks)
                EXPECT_EQ (largestDifference, 0.0f);
            else
                EXPECT_LT (largestDifference, 1.0e-5f);
        }
    }
}

TEST (BuiltInSynth, RenderingNeverTouchesTheHeapWithAnyPresetNotesStealingPedalOrOversizedBlocks)
{
    for (int index = 0; index < (int) getSynthPresets().size(); ++index)
    {
        const auto& preset = getSynthPresets()[(size_t) index];
        SCOPED_TRACE (preset.name);
        // The two choices differ, and the modulo pairs the last preset with the first.
        ScopedSoundChoice choice (index, (index + 1) % (int) getSynthPresets().size());
        SynthRig rig (16, 256);

        std::vector<TimedMidi> events;
        for (int i = 0; i < 17; ++i) // one more than there are voices: a steal
            events.push_back (noteOn (10 + i, 40 + 3 * i));
        events.push_back (noteOn (600, 40));             // a retrigger of a sounding note
        events.push_back (noteOn (700, 79, 0.7f, 2));    // the melody's channel
        // The pedal goes down before the note-offs from sample 900 and up at 5000, so those notes
        // are released while it holds them.
        events.push_back ({ 800, juce::MidiMessage::controllerEvent (1, 64, 127) });
        for (int i = 0; i < 17; ++i)
            events.push_back (noteOff (900 + i, 40 + 3 * i));
        events.push_back ({ 5000, juce::MidiMessage::controllerEvent (1, 64, 0) });
        events.push_back (noteOff (5100, 79, 2));

        const int hostBlock = 1024; // four times the prepared size
        const int total = seconds (0.5);
        // Splitting the events and creating the output buffer allocate memory, so both are done
        // before counting starts.
        const auto blocks = splitIntoBlocks (events, total, hostBlock);
        juce::AudioBuffer<float> out (2, total);
        out.clear();

        CountAllocations counting;
        rig.renderBlocks (blocks, hostBlock, preset, out);
        // Channel 0 means all channels and false means no tail-off: the hard cut of sounding
        // voices is counted too.
        rig.synth.getSynthesiser().allNotesOff (0, false);
        // Read before the expectations, whose own allocations would otherwise be counted. The peak
        // check below shows that the zero counts come from a render that made sound.
        const auto counts = counting.counts();

        EXPECT_EQ (counts.allocations, 0u);
        EXPECT_EQ (counts.frees, 0u);
        EXPECT_GT (peak (out, 0, total), 0.0f);
    }
}

// The chord synthesiser's effects come from its own preset, whichever preset its
// voices play: a short note shows each echo as a copy of itself at its delay.
TEST (BuiltInSynth, EchoesArriveAfterTheirTimesSyncedEchoesFollowTheTempoBoundedTo40To240Bpm)
{
    struct Case
    {
        const char* name;
        bool synced;
        double tempo;
        int leftDelay, rightDelay; // samples at 48 kHz
    };

    // A synced echo comes after half a beat on the left and a whole beat on the right. At 240 BPM
    // a beat is 0.25 s, or 12000 samples, which gives 6000 and 12000; 300 ms is 14400 on both
    // sides.
    const Case cases[] = {
        { "synced at 20 BPM plays at 40 BPM", true, 20.0, 36000, 72000 },   // 0.5 and 1 beat of 1.5 s
        { "synced at 120 BPM", true, 120.0, 12000, 24000 },
        { "synced at 300 BPM plays at 240 BPM", true, 300.0, 6000, 12000 },
        { "free-running 300 ms", false, 120.0, 14400, 14400 },
    };

    ScopedSoundChoice choice (2, 2); // "Organ": a short, clean note
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto effects = dryEffects();
        effects.delayMix = 1.0f;
        effects.delaySynced = c.synced;

        SynthRig rig (16, 512, 2, c.tempo);
        const int noteLength = 480;
        // The longest case needs 72000 samples of delay plus the 5280 compared, 77280 in all, and
        // 1.7 s gives 81600.
        const auto out = rig.render ({ noteOn (0, 69), noteOff (noteLength, 69) }, seconds (1.7), effects);

        // 480 + 4800 = 5280 samples, less than the shortest delay of 6000, so the note and its
        // first echo never overlap.
        const int dryEnd = noteLength + seconds (0.1);
        // Without this a silent render would pass, since silence matches its own echo.
        ASSERT_GT (peak (out, 0, dryEnd), 0.01f);

        for (int channel = 0; channel < 2; ++channel)
        {
            const int delay = channel == 0 ? c.leftDelay : c.rightDelay;
            const auto* x = out.getReadPointer (channel);
            EXPECT_EQ (out.getMagnitude (channel, dryEnd, delay - dryEnd), 0.0f) << "the note is over, no echo yet";

            // Samples are compared for exact equality, so the echo must be neither scaled nor
            // filtered nor shifted by a fraction of a sample.
            int mismatches = 0;
            for (int i = 0; i < dryEnd; ++i)
                mismatches += x[delay + i] == x[i] ? 0 : 1;
            EXPECT_EQ (mismatches, 0) << "channel " << channel << " echoes the note " << delay << " samples later";
        }
    }
}

TEST (BuiltInSynth, AnUnpreparedSynthesiserRendersNothingAndOverrunsNothing)
{
    BuiltInSynth synth;
    synth.addVoices (4, testSoundSources());
    // Voices and sounds are in place, but the rate given here is zero.
    synth.prepare ({ 0.0, 512, 2 }, 0.0);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    juce::AudioBuffer<float> out (2, 512);
    out.clear();
    // Rendered first with a rate of 0.0, then with 48000.0: a valid rate at render time must not
    // make up for the failed preparation. The note-on in the buffer gives both calls something to
    // play.
    renderSynthVoices (synth, midi, getSynthPreset (0), out, 512, 0.0, 120.0);
    renderSynthVoices (synth, midi, getSynthPreset (0), out, 512, 48000.0, 120.0);
    EXPECT_EQ (peak (out, 0, 512), 0.0f);
}

} // namespace
