#include "SynthTestSupport.h"

#include "support/AllocationCounting.h"

#include <gtest/gtest.h>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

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
        ScopedSoundChoice choice (index, index);
        SynthRig rig;

        const auto dry = rig.render (sixteenNoteChord (100, seconds (2.0)), seconds (3.0), preset);
        ASSERT_TRUE (allFinite (dry));
        EXPECT_GT (peak (dry, 0, dry.getNumSamples()), 0.05f) << "a full chord at full velocity is clearly heard";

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
        const int tailEnd = released + seconds (preset.ampRelease + 3.0);
        const auto out = rig.render (sixteenNoteChord (0, released, 0.8f), tailEnd + seconds (0.5), preset);

        EXPECT_GT (peak (out, released - seconds (0.1), seconds (0.1)), 0.01f) << "sounding until the release";
        EXPECT_LT (peak (out, tailEnd, seconds (0.5)), silence) << "silent after release plus tail";
        EXPECT_EQ (rig.countSoundingVoices(), 0);

        // While the reverb still rings, a reset silences it at once.
        SynthRig cut;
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

    std::vector<TimedMidi> events = sixteenNoteChord (37, seconds (0.4));
    events.push_back (noteOn (1000, 72, 0.9f, 2));
    events.push_back (noteOff (seconds (0.3), 72, 2));
    const int total = seconds (0.8);

    for (int index = 0; index < (int) getSynthPresets().size(); ++index)
    {
        const auto& preset = getSynthPresets()[(size_t) index];
        ScopedSoundChoice choice (index, index);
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
        ScopedSoundChoice choice (index, (index + 1) % (int) getSynthPresets().size());
        SynthRig rig (16, 256);

        std::vector<TimedMidi> events;
        for (int i = 0; i < 17; ++i) // one more than there are voices: a steal
            events.push_back (noteOn (10 + i, 40 + 3 * i));
        events.push_back (noteOn (600, 40));             // a retrigger of a sounding note
        events.push_back (noteOn (700, 79, 0.7f, 2));    // the melody's channel
        events.push_back ({ 800, juce::MidiMessage::controllerEvent (1, 64, 127) });
        for (int i = 0; i < 17; ++i)
            events.push_back (noteOff (900 + i, 40 + 3 * i));
        events.push_back ({ 5000, juce::MidiMessage::controllerEvent (1, 64, 0) });
        events.push_back (noteOff (5100, 79, 2));

        const int hostBlock = 1024; // four times the prepared size
        const int total = seconds (0.5);
        const auto blocks = splitIntoBlocks (events, total, hostBlock);
        juce::AudioBuffer<float> out (2, total);
        out.clear();

        CountAllocations counting;
        rig.renderBlocks (blocks, hostBlock, preset, out);
        rig.synth.getSynthesiser().allNotesOff (0, false);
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
        const auto out = rig.render ({ noteOn (0, 69), noteOff (noteLength, 69) }, seconds (1.7), effects);

        const int dryEnd = noteLength + seconds (0.1);
        ASSERT_GT (peak (out, 0, dryEnd), 0.01f);

        for (int channel = 0; channel < 2; ++channel)
        {
            const int delay = channel == 0 ? c.leftDelay : c.rightDelay;
            const auto* x = out.getReadPointer (channel);
            EXPECT_EQ (out.getMagnitude (channel, dryEnd, delay - dryEnd), 0.0f) << "the note is over, no echo yet";

            int mismatches = 0;
            for (int i = 0; i < dryEnd; ++i)
                mismatches += x[delay + i] == x[i] ? 0 : 1;
            EXPECT_EQ (mismatches, 0) << "channel " << channel << " echoes the note " << delay << " samples later";
        }
    }
}

//==============================================================================
// The effect chain rests once everything has died away. Each case is a sound: the four
// presets, and effects the presets do not use (both delays with feedback, the tremolo).
struct RestingCase
{
    juce::String name;
    int soundIndex;
    SynthPreset effects;
};

std::vector<RestingCase> restingCases()
{
    std::vector<RestingCase> cases;
    for (int index = 0; index < (int) getSynthPresets().size(); ++index)
        cases.push_back ({ getSynthPresets()[(size_t) index].name, index, getSynthPresets()[(size_t) index] });

    auto pingPong = getSynthPreset (0);
    pingPong.delayMix = 0.4f;
    pingPong.delaySynced = true;
    pingPong.delayFeedbackLeft = 0.6f;
    pingPong.delayFeedbackRight = 0.5f;
    pingPong.delayDampingHz = 3000.0f;
    cases.push_back ({ "E-Piano with a synced ping-pong echo", 0, pingPong });

    auto echo = getSynthPreset (2);
    echo.delayMix = 0.5f;
    echo.delayTimeMs = 450.0f;
    echo.delayFeedback = 0.7f;
    cases.push_back ({ "Organ with a free echo", 2, echo });

    auto tremolo = getSynthPreset (1);
    tremolo.tremoloDepth = 0.6f;
    tremolo.tremoloRate = 4.5f;
    cases.push_back ({ "Warm Pad with a tremolo", 1, tremolo });
    return cases;
}

std::vector<TimedMidi> fourNoteChord (int onSample, int offSample)
{
    std::vector<TimedMidi> events;
    for (int note : { 48, 55, 64, 67 })
    {
        events.push_back (noteOn (onSample, note));
        events.push_back (noteOff (offSample, note));
    }
    return events;
}

// Renders events over totalSamples in 512-sample blocks; restsFrom is the first sample
// after the block in which the chain came to rest (-1: it never did).
struct RestingRender
{
    juce::AudioBuffer<float> out;
    int restsFrom = -1;
};

RestingRender renderWatchingRest (SynthRig& rig, const std::vector<TimedMidi>& events, int totalSamples,
                                  const SynthPreset& effects, juce::AudioBuffer<float>* into = nullptr, int start = 0)
{
    RestingRender result;
    result.out.setSize (2, totalSamples);
    result.out.clear();
    const int block = 512;
    const auto blocks = splitIntoBlocks (events, totalSamples, block);

    for (size_t b = 0; b < blocks.size(); ++b)
    {
        const int position = (int) b * block;
        const bool wasResting = rig.synth.areEffectsResting();
        rig.renderBlocks ({ blocks[b] }, block, effects, result.out, position, juce::jmin (position + block, totalSamples));
        if (! wasResting && rig.synth.areEffectsResting())
            result.restsFrom = position + block;
    }

    if (into != nullptr)
        for (int c = 0; c < 2; ++c)
            into->copyFrom (c, start, result.out, c, 0, totalSamples);
    return result;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int end)
{
    float largest = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = start; i < end; ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return largest;
}

int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            if (a.getSample (c, i) != b.getSample (c, i))
                return i;
    return a.getNumSamples();
}

constexpr float minus90dB = 3.1623e-5f;

TEST (BuiltInSynth, TheEffectsRestOnlyOnceTheirTailHasDiedAwayAndThenGiveExactSilence)
{
    for (const auto& c : restingCases())
    {
        SCOPED_TRACE (c.name);
        ScopedSoundChoice choice (c.soundIndex, c.soundIndex);
        juce::ScopedNoDenormals noDenormals; // as on the audio thread

        SynthRig resting, awake;
        awake.synth.setEffectsRestWhenSilent (false);
        const auto events = fourNoteChord (100, seconds (0.5));
        const int total = seconds (30.0);

        const auto rested = renderWatchingRest (resting, events, total, c.effects);
        const auto reference = renderWatchingRest (awake, events, total, c.effects);

        ASSERT_GT (rested.restsFrom, seconds (0.5)) << "it rests, and not before the release";
        EXPECT_EQ (reference.restsFrom, -1) << "the reference never rests";
        EXPECT_GE (firstDifference (rested.out, reference.out), rested.restsFrom - 512)
            << "bit for bit the chain that never rests, up to the block it came to rest in";
        EXPECT_LT (largestDifference (rested.out, reference.out, 0, total), minus90dB);
        EXPECT_EQ (peak (rested.out, rested.restsFrom, total - rested.restsFrom), 0.0f) << "at rest: exact silence";
        EXPECT_LT (peak (reference.out, rested.restsFrom, total - rested.restsFrom), minus90dB)
            << "what the resting chain leaves out stays below -90 dBFS";
    }
}

// The chorus's LFO does not run at rest: a note after a rest meets the chain as a newly
// prepared synthesiser's, and with a chorus it sounds exactly as in a new synthesiser
// that rested too (the pluck's voices draw noise and a tremolo keeps its phase as though
// it had run, so those are compared only the other way). Without the chorus, the note is
// today's sound, the chain's that never rests, to within -90 dB.
TEST (BuiltInSynth, ANoteAfterARestSoundsAsBeforeWithoutAClickAndTouchesNoHeap)
{
    for (auto c : restingCases())
    {
        SCOPED_TRACE (c.name);
        ScopedSoundChoice choice (c.soundIndex, c.soundIndex);
        juce::ScopedNoDenormals noDenormals;

        const int firstPart = seconds (30.0), secondPart = seconds (6.0);
        const auto note = fourNoteChord (1000, seconds (1.0));

        SynthRig played, fresh;
        renderWatchingRest (played, fourNoteChord (100, seconds (0.5)), firstPart, c.effects);
        renderWatchingRest (fresh, {}, seconds (5.0), c.effects);
        ASSERT_TRUE (played.synth.areEffectsResting());
        ASSERT_TRUE (fresh.synth.areEffectsResting());

        const auto blocks = splitIntoBlocks (note, secondPart, 512);
        const std::vector<juce::MidiBuffer> firstBlocks (blocks.begin(), blocks.begin() + 4);
        const std::vector<juce::MidiBuffer> laterBlocks (blocks.begin() + 4, blocks.end());
        juce::AudioBuffer<float> afterRest (2, secondPart), asNew (2, secondPart);
        afterRest.clear();
        asNew.clear();
        {
            CountAllocations counting;
            played.renderBlocks (firstBlocks, 512, c.effects, afterRest, 0, 4 * 512);
            EXPECT_FALSE (played.synth.areEffectsResting()) << "the note woke the chain";
            played.renderBlocks (laterBlocks, 512, c.effects, afterRest, 4 * 512);
            EXPECT_EQ (counting.counts().allocations, 0u);
            EXPECT_EQ (counting.counts().frees, 0u);
        }
        fresh.renderBlocks (blocks, 512, c.effects, asNew);

        EXPECT_GT (peak (afterRest, 1000, seconds (0.5)), 0.01f);
        EXPECT_EQ (peak (afterRest, 0, 1000), 0.0f);
        if (c.effects.chorusMix > 0.0f && c.effects.tremoloDepth <= 0.0f)
        {
            EXPECT_EQ (firstDifference (afterRest, asNew), secondPart) << "the chain starts as a new one does";
        }

        c.effects.chorusMix = 0.0f; // the same history with the LFO left out

        SynthRig restingDry, awakeDry;
        awakeDry.synth.setEffectsRestWhenSilent (false);
        juce::AudioBuffer<float> restedThenNote (2, firstPart + secondPart), alwaysAwake (2, firstPart + secondPart);
        auto events = fourNoteChord (100, seconds (0.5));
        for (auto e : note)
            events.push_back ({ e.sample + firstPart, e.message });
        renderWatchingRest (restingDry, events, firstPart + secondPart, c.effects, &restedThenNote);
        renderWatchingRest (awakeDry, events, firstPart + secondPart, c.effects, &alwaysAwake);
        EXPECT_LT (largestDifference (restedThenNote, alwaysAwake, firstPart, firstPart + secondPart), minus90dB)
            << "without the chorus, the note after the rest is today's";
    }
}

// A host may stamp an event at or past the end of its block: it is played after the
// block's last sample, so a note-on that wakes a resting synthesiser there sounds from
// the first sample of the next block, which brings no MIDI of its own.
TEST (BuiltInSynth, ANoteOnStampedAtOrPastTheEndOfItsBlockWakesARestingSynthesiserForTheNextBlock)
{
    for (const int stamp : { 512, 513, 4096 })
    {
        SCOPED_TRACE (stamp);
        SynthRig rig;
        renderWatchingRest (rig, {}, seconds (1.0), dryEffects());
        ASSERT_TRUE (rig.synth.areEffectsResting());

        juce::MidiBuffer late;
        late.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), stamp);
        juce::AudioBuffer<float> out (2, 2 * 512);
        out.clear();
        rig.renderBlocks ({ late, {} }, 512, dryEffects(), out);

        EXPECT_EQ (peak (out, 0, 512), 0.0f) << "not before its block has ended";
        EXPECT_GT (peak (out, 512, 512), 0.01f) << "heard in the next block";
    }
}

TEST (BuiltInSynth, AnUnpreparedSynthesiserRendersNothingAndOverrunsNothing)
{
    BuiltInSynth synth;
    synth.addVoices (4, testSoundSources());
    synth.prepare ({ 0.0, 512, 2 }, 0.0);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    juce::AudioBuffer<float> out (2, 512);
    out.clear();
    renderSynthVoices (synth, midi, getSynthPreset (0), out, 512, 0.0, 120.0);
    renderSynthVoices (synth, midi, getSynthPreset (0), out, 512, 48000.0, 120.0);
    EXPECT_EQ (peak (out, 0, 512), 0.0f);
}

} // namespace
