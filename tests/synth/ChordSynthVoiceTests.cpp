#include "SynthTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

TEST (ChordSynthVoice, APluckedStringIsTunedByItsLengthAndAnAllPassForTheFraction)
{
    struct Case
    {
        const char* name;
        double frequency;
        int length;
        float coefficient;
    };

    const Case cases[] = {
        { "MIDI 21: period 1745.45", 27.5, 1745, 0.375f },
        { "MIDI 127: period 3.83", 12543.853951, 3, 0.0949f },
        { "period 100.0: one sample goes to the all-pass", 480.0, 99, 0.0f },
        { "period 100.05: one sample goes to the all-pass", 48000.0 / 100.05, 99, (1.0f - 1.05f) / (1.0f + 1.05f) },
        { "above the sample rate: the shortest string", 96000.0, 2, 1.0f / 3.0f },
        { "below 1 Hz counts as 1 Hz: the longest string", 0.001, 8191, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto tuning = getPluckTuning (c.frequency, synthSampleRate);
        EXPECT_EQ (tuning.length, c.length);
        EXPECT_NEAR (tuning.allpassCoefficient, c.coefficient, 1.0e-3f);
    }
}

// A voice that starts a new note while it still sounds (a retrigger of its note, or
// a steal for another) must not step: its first new sample is its last old one.
// After that, the new note alone, s, changes by at most refStep per sample; while
// the voice glides from its last output F over 220 samples the output is
// (1 - k) s + k F with k falling by 1/220 per sample, so it changes by at most
// refStep + |s - F| / 220. A cut would step by about |F|, which is far more for the
// oscillator voices. A plucked string starts with a noise burst whose own steps are
// as large as a cut's, so for it the first sample is the test.
TEST (ChordSynthVoice, RestartingASoundingVoiceGlidesFromItsLastSampleWithoutAStep)
{
    struct Case
    {
        const char* name;
        int secondNote;
    };

    const Case cases[] = {
        { "retrigger of the sounding note", 60 },
        { "voice stolen for another note", 67 },
    };

    for (int index = 0; index < (int) getSynthPresets().size(); ++index)
    {
        const auto& preset = getSynthPresets()[(size_t) index];
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (preset.name) + ": " + c.name);
            ScopedSoundChoice choice (index, index);

            // The new note on its own, in a voice of its own.
            SynthRig alone (1);
            const auto reference = alone.render ({ noteOn (0, c.secondNote) }, seconds (0.5), dryEffects());
            const float refStep = largestStep (reference, 0, reference.getNumSamples());
            const float newPeak = peak (reference, 0, reference.getNumSamples());

            // The first note, past its attack, played on to a loud sample.
            SynthRig rig (1);
            const int total = seconds (1.5);
            const int warmUp = seconds (preset.ampAttack + 0.1);
            juce::AudioBuffer<float> out (2, total);
            out.clear();
            const auto* x = out.getReadPointer (0);
            rig.renderBlocks (splitIntoBlocks ({ noteOn (0, 60) }, warmUp, 512), 512, dryEffects(), out, 0, warmUp);

            // A string decays from its pluck on; the oscillators repeat their loudest sample.
            const float loud = (preset.pluck ? 0.5f : 0.9f) * peak (out, warmUp - seconds (0.05), seconds (0.05));
            int position = warmUp;
            const juce::MidiBuffer nothing;
            while (std::abs (x[position - 1]) < loud && position < warmUp + seconds (0.05))
            {
                juce::AudioBuffer<float> one (out.getArrayOfWritePointers(), 2, position, 1);
                renderSynthVoices (rig.synth, nothing, dryEffects(), one, 1, synthSampleRate, 120.0);
                ++position;
            }

            const float lastSample = x[position - 1];
            ASSERT_GE (std::abs (lastSample), loud);

            rig.renderBlocks (splitIntoBlocks ({ noteOn (0, c.secondNote) }, total - position, 512), 512, dryEffects(), out, position);
            ASSERT_EQ (rig.countSoundingVoices(), 1);
            EXPECT_EQ (x[position], lastSample) << "the first new sample is the last old one";

            if (preset.pluck)
                continue;

            const float threshold = refStep + (newPeak + std::abs (lastSample)) / (float) ChordSynthVoice::retriggerFadeSamples;
            ASSERT_GT (std::abs (lastSample), 2.0f * threshold) << "a cut would step well beyond the threshold";
            EXPECT_LE (largestStep (out, position, position + seconds (0.1)), threshold);
        }
    }
}

TEST (ChordSynthVoice, TheSeventeenthChordNoteStealsTheOldestVoiceButSparesTheLowestAndHighestNotes)
{
    struct Case
    {
        const char* name;
        std::vector<int> notesInOrder;
        std::set<int> sounding;
    };

    const Case cases[] = {
        { "the oldest note is an inner voice: the newest sixteen sound",
          { 60, 36, 38, 40, 41, 43, 45, 47, 48, 72, 74, 76, 77, 79, 81, 83, 84 },
          { 36, 38, 40, 41, 43, 45, 47, 48, 72, 74, 76, 77, 79, 81, 83, 84 } },
        { "the oldest note is the bass: the bass stays, the next oldest goes",
          { 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64 },
          { 48, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64 } },
    };

    ScopedSoundChoice choice (0, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SynthRig rig (16);

        std::vector<TimedMidi> events;
        for (size_t i = 0; i < c.notesInOrder.size(); ++i)
            events.push_back (noteOn ((int) i * 10, c.notesInOrder[i]));
        rig.render (events, 1024, dryEffects());

        std::set<int> sounding;
        auto& voices = rig.synth.getSynthesiser();
        for (int i = 0; i < voices.getNumVoices(); ++i)
            if (voices.getVoice (i)->isVoiceActive())
                sounding.insert (voices.getVoice (i)->getCurrentlyPlayingNote());

        EXPECT_EQ (sounding, c.sounding);
    }
}

// A lost note-off or a key held down for ever must not hang: a note stops after
// twice the chord's length in beats, read as seconds, and never before 8 s. It stops
// by its release, so it ends without a click.
TEST (ChordSynthVoice, ANoteHeldPastItsTimeLimitReleasesWhileTheKeyIsStillDown)
{
    struct Case
    {
        float chordBeats;
        double limitSeconds;
    };

    const Case cases[] = { { 1.0f, 8.0 }, { 4.0f, 8.0 }, { 6.0f, 12.0 } };
    const int organ = 2;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("chord of " + juce::String (c.chordBeats) + " beats");
        ScopedSoundChoice choice (organ, organ, c.chordBeats);
        EXPECT_DOUBLE_EQ (ChordSynthVoice::getTimeLimitSeconds (c.chordBeats), c.limitSeconds);

        SynthRig rig (1);
        const int beforeLimit = seconds (c.limitSeconds - 0.05);
        const int end = seconds (c.limitSeconds + getSynthPreset (organ).ampRelease + 0.05);
        juce::AudioBuffer<float> out (2, end);
        out.clear();

        // G#3 is near its crest when 8 or 12 s are up, so a cut there would step.
        rig.renderBlocks (splitIntoBlocks ({ noteOn (0, 56) }, beforeLimit, 512), 512, dryEffects(), out, 0, beforeLimit);
        EXPECT_EQ (rig.countSoundingVoices(), 1) << "still sounding just before the limit";

        rig.renderBlocks (splitIntoBlocks ({}, end - beforeLimit, 512), 512, dryEffects(), out, beforeLimit);
        EXPECT_EQ (rig.countSoundingVoices(), 0) << "released at the limit";
        EXPECT_LT (peak (out, end - seconds (0.01), seconds (0.01)), 1.0e-6f);

        const float steadyStep = largestStep (out, seconds (1.0), seconds (2.0));
        const int limit = (int) std::ceil (c.limitSeconds * synthSampleRate);
        ASSERT_GT (std::abs (out.getSample (0, limit - 1)), 3.0f * steadyStep) << "a cut would step";
        EXPECT_LE (largestStep (out, beforeLimit, end), steadyStep * 1.01f) << "no click where the note stops";
    }
}

// Amplitude of the partial at frequency in x[0, n): n must hold whole cycles of it.
double partialAmplitude (const float* x, int n, double frequency)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double angle = juce::MathConstants<double>::twoPi * frequency * i / synthSampleRate;
        re += x[i] * std::cos (angle);
        im -= x[i] * std::sin (angle);
    }
    return 2.0 * std::sqrt (re * re + im * im) / n;
}

// The organ is two sines, the second an octave up at 0.55 of the first: A4 must be
// 440 Hz and 880 Hz in that ratio, with no other partial (a flaw of the oscillator's
// sine would add harmonics).
TEST (ChordSynthVoice, TheOrganSoundsItsNoteAndTheOctaveAboveAtTheirLevelsAndNothingElse)
{
    ScopedSoundChoice choice (2, 2);
    const auto out = SynthRig (1).render ({ noteOn (0, 69, 1.0f) }, seconds (1.0), dryEffects());
    const auto* sustained = out.getReadPointer (0) + seconds (0.5);
    const int n = seconds (0.5); // 220 cycles of A4

    const double fundamental = partialAmplitude (sustained, n, 440.0);
    const double expected = 1.0 * 0.2 * getSynthPreset (2).level; // velocity squared x 0.2 x level
    EXPECT_NEAR (fundamental, expected, expected * 1.0e-3);
    EXPECT_NEAR (partialAmplitude (sustained, n, 880.0) / fundamental, 0.55, 1.0e-3);

    for (double other : { 220.0, 660.0, 1320.0, 1760.0, 2200.0 })
        EXPECT_LT (partialAmplitude (sustained, n, other) / fundamental, 1.0e-5) << other << " Hz";
}

TEST (ChordSynthVoice, APresetIndexOutOfRangePlaysPresetZero)
{
    EXPECT_EQ (&getSynthPreset (7), &getSynthPresets().front());
    EXPECT_EQ (&getSynthPreset (-1), &getSynthPresets().front());
    EXPECT_STREQ (getSynthPreset (0).name, "E-Piano");

    const std::vector<TimedMidi> chord = { noteOn (0, 60), noteOn (0, 64), noteOn (0, 67), noteOff (seconds (0.5), 60),
                                           noteOff (seconds (0.5), 64), noteOff (seconds (0.5), 67) };

    auto renderWithChordIndex = [&] (int index)
    {
        ScopedSoundChoice choice (index, 1);
        return SynthRig().render (chord, seconds (1.0), getSynthPreset (index));
    };

    const auto outOfRange = renderWithChordIndex (7);
    const auto ePiano = renderWithChordIndex (0);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (outOfRange.getReadPointer (c), ePiano.getReadPointer (c), sizeof (float) * (size_t) ePiano.getNumSamples()), 0);
}

// Live input on channel 2 reaches the chord synthesiser: such a note is a melody note
// and sounds with the melody's preset and gain.
TEST (ChordSynthVoice, ANoteOnTheMelodyChannelPlaysTheMelodyPresetWhicheverSynthesiserPlaysIt)
{
    const std::vector<TimedMidi> melodyNote = { noteOn (0, 72, 0.8f, 2), noteOff (seconds (0.5), 72, 2) };

    auto render = [&] (int chordIndex, int melodyIndex)
    {
        ScopedSoundChoice choice (chordIndex, melodyIndex);
        return SynthRig().render (melodyNote, seconds (1.0), dryEffects());
    };

    const int ePiano = 0, pluck = 3;
    const auto inChordSynth = render (ePiano, pluck);
    const auto asMelody = render (pluck, pluck);
    const auto withOtherMelodySound = render (pluck, ePiano);

    const auto bytes = sizeof (float) * (size_t) inChordSynth.getNumSamples();
    EXPECT_EQ (std::memcmp (inChordSynth.getReadPointer (0), asMelody.getReadPointer (0), bytes), 0);
    EXPECT_NE (std::memcmp (inChordSynth.getReadPointer (0), withOtherMelodySound.getReadPointer (0), bytes), 0);

    // A melody note's gain is velocity x 0.25, a chord note's velocity squared x 0.2.
    ScopedSoundChoice choice (pluck, pluck);
    const auto asChordNote = SynthRig().render ({ noteOn (0, 72, 0.8f, 1), noteOff (seconds (0.5), 72, 1) }, seconds (1.0), dryEffects());
    const double v = melodyNote.front().message.getFloatVelocity();
    EXPECT_NEAR (peak (asMelody, 0, seconds (1.0)) / peak (asChordNote, 0, seconds (1.0)), v * 0.25 / (v * v * 0.2), 1.0e-4);
}

} // namespace
