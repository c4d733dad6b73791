#include "RenderRig.h"

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using ProcessorClick = ProcessorTest;

TimeSigGrouping groupsOf (std::initializer_list<int> sizes)
{
    TimeSigGrouping grouping;
    for (int size : sizes)
        grouping.groups[(size_t) grouping.count++] = size;
    return grouping;
}

// The samples at which a tick starts: a tick's first sample is sin(0) = 0, so it is
// the sample before the first sound after a silence (a click dies away in 0.154 s).
std::vector<juce::int64> tickSamples (const std::vector<float>& audio)
{
    std::vector<juce::int64> ticks;
    juce::int64 silent = 1000;
    for (size_t i = 0; i < audio.size(); ++i)
    {
        if (audio[i] == 0.0f)
        {
            ++silent;
            continue;
        }
        if (silent >= 64)
            ticks.push_back ((juce::int64) i - 1);
        silent = 0;
    }
    return ticks;
}

// The first sample after a tick at the given pitch.
float firstSampleAt (double frequency, double sampleRate)
{
    const double t = 1.0 / sampleRate;
    return (float) (std::sin (juce::MathConstants<double>::twoPi * frequency * t) * std::exp (-45.0 * t) * 0.32);
}

// The click alone ("MIDI only" leaves no other audio): a tick on every beat of the
// processor's own sample count, 1500 Hz on the first beat of each group, 900 Hz on
// the others.
TEST_F (ProcessorClick, TheClickLandsOnEveryBeatAndAccentsEachGroup)
{
    struct Case
    {
        float tempo;
        int barBeats, beatUnit;
        TimeSigGrouping grouping;
        std::vector<bool> accents;   // per beat of the bar
        double beatSeconds;
    };

    const Case cases[] = {
        { 60.0f, 4, 4, groupsOf ({ 4 }), { true, false, false, false }, 1.0 },
        { 96.0f, 4, 4, groupsOf ({ 4 }), { true, false, false, false }, 0.625 },
        { 240.0f, 4, 4, groupsOf ({ 4 }), { true, false, false, false }, 0.25 },
        { 96.0f, 6, 8, groupsOf ({ 3, 3 }), { true, false, false, true, false, false }, 0.3125 },
        { 120.0f, 7, 8, groupsOf ({ 2, 2, 3 }), { true, false, true, false, true, false, false }, 0.25 },
        { 96.0f, 3, 4, TimeSigGrouping {}, { true, false, false }, 0.625 },   // no groups: the first beat
        { 10.0f, 6, 8, groupsOf ({ 3, 3 }), { true, false, false, true, false, false }, 1.5 },   // taken as 20 BPM
    };

    for (const auto& c : cases)
    {
        for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
        {
            for (const int blockSize : { 1, 64, 512 })
            {
                SCOPED_TRACE (juce::String (c.tempo) + " BPM, " + juce::String (c.barBeats) + "/" + juce::String (c.beatUnit) + " at "
                              + juce::String (sampleRate) + " Hz in blocks of " + juce::String (blockSize));
                RenderRig rig (sampleRate, blockSize);
                rig->getParameterTree().getParameter ("outputMode")->setValueNotifyingHost (0.0f);   // "MIDI only"
                rig.render (blockSize * 3);

                const auto start = rig.rendered;
                rig->startClick (c.tempo, c.barBeats, c.beatUnit, c.grouping);
                const int beats = c.beatSeconds > 1.0 ? 3 : 2 * c.barBeats;
                rig.render ((juce::int64) ((beats - 0.5) * c.beatSeconds * sampleRate));

                const double samplesPerBeat = c.beatSeconds * sampleRate;
                std::vector<juce::int64> expected;
                for (int k = 0; k < beats; ++k)
                    expected.push_back (start + (juce::int64) std::ceil (k * samplesPerBeat));
                const auto ticks = tickSamples (rig.left);
                ASSERT_EQ (ticks, expected);

                for (int k = 0; k < beats; ++k)
                {
                    const bool accent = c.accents[(size_t) (k % c.barBeats)];
                    EXPECT_NEAR (rig.left[(size_t) ticks[(size_t) k] + 1], firstSampleAt (accent ? 1500.0 : 900.0, sampleRate), 1.0e-6)
                        << "beat " << k;
                }
                EXPECT_EQ (rig.heap.allocations, 0u);
            }
        }
    }
}

// With the progression sounding through the limiter, the click comes on top of it
// unchanged in every output mode: the difference a click makes is the click alone.
TEST_F (ProcessorClick, TheClickIsNeverLimited)
{
    RenderRig alone (48000.0, 512);
    alone->getParameterTree().getParameter ("outputMode")->setValueNotifyingHost (0.0f);
    alone->startClick (240.0f, 4, 4, groupsOf ({ 4 }));
    alone.render (48000 * 2);
    ASSERT_FALSE (tickSamples (alone.left).empty());

    for (const float mode : { 0.0f, 1.0f, 2.0f })
    {
        SCOPED_TRACE ("outputMode " + juce::String (mode));
        RenderRig with (48000.0, 512), without (48000.0, 512);
        for (auto* rig : { &with, &without })
        {
            auto* parameter = (*rig)->getParameterTree().getParameter ("outputMode");
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (mode));
            (*rig)->getAppState().setChordVelocity (127);
            (*rig)->getAppState().dispatchPendingMessages();
            (*rig)->getPlayback().setProgression ((*rig)->getAppState().chords);
        }
        with->startClick (240.0f, 4, 4, groupsOf ({ 4 }));
        with.render (48000 * 2);
        without.render (48000 * 2);

        float largestDifference = 0.0f, loudestMusic = 0.0f;
        for (size_t i = 0; i < alone.left.size(); ++i)
        {
            largestDifference = juce::jmax (largestDifference, std::abs (with.left[i] - without.left[i] - alone.left[i]));
            loudestMusic = juce::jmax (loudestMusic, std::abs (without.left[i]));
        }
        EXPECT_LT (largestDifference, 1.0e-6f);
        if (mode > 0.0f)
        {
            EXPECT_GT (loudestMusic, 0.1f) << "the limiter had music to work on";
        }
    }
}

// A tempo or beat unit that is not a positive number gives no click (and no
// division by it); asking for one stops a click already running.
TEST_F (ProcessorClick, AClickWithoutAUsableTempoOrBeatNeverSounds)
{
    struct Case
    {
        float tempo;
        int beatUnit;
    };
    const Case cases[] = {
        { 0.0f, 4 },
        { -96.0f, 4 },
        { std::numeric_limits<float>::quiet_NaN(), 4 },
        { std::numeric_limits<float>::infinity(), 4 },
        { 96.0f, 0 },
        { 96.0f, -4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.tempo) + " BPM, beat unit " + juce::String (c.beatUnit));
        RenderRig rig (48000.0, 512);
        rig->getParameterTree().getParameter ("outputMode")->setValueNotifyingHost (0.0f);

        rig->startClick (c.tempo, 4, c.beatUnit, groupsOf ({ 4 }));
        rig.render (48000);
        rig->startClick (120.0f, 4, 4, groupsOf ({ 4 }));
        rig.render (2048);
        const auto clicking = rig.rendered;
        rig->startClick (c.tempo, 4, c.beatUnit, groupsOf ({ 4 }));
        rig.render (48000);

        std::vector<juce::int64> ticks;
        for (auto t : tickSamples (rig.left))
            ticks.push_back (t);
        EXPECT_EQ (ticks, (std::vector<juce::int64> { 48128 })) << "only the valid click's first tick";
        for (size_t i = (size_t) clicking; i < rig.left.size(); ++i)
            ASSERT_EQ (rig.left[i], 0.0f) << "sample " << i;
    }
}

TEST_F (ProcessorClick, StoppingSilencesAtOnceAndStartingAgainBeginsAtTheFirstBeat)
{
    RenderRig rig (48000.0, 512);
    rig->getParameterTree().getParameter ("outputMode")->setValueNotifyingHost (0.0f);
    rig->startClick (96.0f, 4, 4, groupsOf ({ 4 }));
    rig.render (30000 + 1024);   // the second beat's tick is sounding

    rig->stopClick();
    const auto stopped = rig.rendered;
    rig.render (48000);
    for (auto i = (size_t) stopped; i < rig.left.size(); ++i)
        ASSERT_EQ (rig.left[i], 0.0f);

    const auto restarted = rig.rendered;
    rig->startClick (96.0f, 4, 4, groupsOf ({ 4 }));
    rig.render (512);
    EXPECT_EQ (rig.left[(size_t) restarted], 0.0f);
    EXPECT_NEAR (rig.left[(size_t) restarted + 1], firstSampleAt (1500.0, 48000.0), 1.0e-6) << "the accented first beat";
}

} // namespace
