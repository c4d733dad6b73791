/*
 * Runs test signals through the two output stages and checks the level that comes out. Each signal
 * passes as a single block through a freshly prepared stage, so the first samples show how a stage
 * behaves before anything has settled.
 */
#include "processor/OutputStages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ostinel;

constexpr double rate = 48000.0;
constexpr int length = 4800;

// A 441 Hz sine of the given peak on both channels.
juce::AudioBuffer<float> sine (float peak)
{
    juce::AudioBuffer<float> audio (2, length);
    for (int i = 0; i < length; ++i)
        for (int c = 0; c < 2; ++c)
            audio.setSample (c, i, peak * (float) std::sin (juce::MathConstants<double>::twoPi * 441.0 * i / rate));
    return audio;
}

// Takes the audio by value and processes that copy in place, so the caller's input remains for
// comparison. The stage is prepared on each call, even when a test passes the same one twice.
template <typename Stage>
juce::AudioBuffer<float> through (Stage& stage, juce::AudioBuffer<float> audio)
{
    stage.prepare ({ rate, (juce::uint32) length, 2 });
    juce::dsp::AudioBlock<float> block (audio);
    stage.process (block);
    return audio;
}

TEST (OutputStages, APeakLimiterLeavesWhatStaysBelowMinusThreeDecibelsAsItIsAndCatchesTheRest)
{
    // Minus three decibels is a gain of about 0.708, so 0.7 lies just below it. Exact equality
    // also rules out any delay.
    for (const float peak : { 0.05f, 0.2f, 0.5f, 0.7f })
    {
        PeakLimiter limiter;
        const auto in = sine (peak);
        const auto out = through (limiter, in);
        for (int i = 0; i < length; ++i)
            ASSERT_EQ (out.getSample (0, i), in.getSample (0, i)) << "peak " << peak << ", sample " << i;
    }

    for (const float peak : { 0.9f, 1.5f, 8.0f })
    {
        PeakLimiter limiter;
        const auto out = through (limiter, sine (peak));
        // The two bounds enclose 0.708, and the magnitude covers the whole buffer, including the
        // first rise of the sine.
        EXPECT_LT (out.getMagnitude (0, length), 0.72f) << "peak " << peak;
        EXPECT_GT (out.getMagnitude (0, length), 0.69f) << "peak " << peak;
    }
}

// The built-in sounds were made through JUCE's limiter and its make-up gain of x2.175;
// from the first sample after it is prepared, not after a glide from x4.9.
TEST (OutputStages, TheBuiltInStageRaisesAQuietSoundByItsMakeUpGainFromTheFirstSample)
{
    BuiltInOutputStage stage;
    juce::AudioBuffer<float> quiet (2, length);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (quiet.getWritePointer (c), 0.1f, length);

    const auto out = through (stage, quiet);
    // About 1.540 * 1.413 = 2.175, so the constant 0.1 must come out near 0.2175 at each sample
    // checked, sample 0 included.
    const float makeUpGain = std::pow (10.0f, 7.5f / 40.0f) * std::pow (10.0f, 3.0f / 20.0f);
    for (int i = 0; i < length; i += 7)
        ASSERT_NEAR (out.getSample (0, i), 0.1f * makeUpGain, 1.0e-4f) << "sample " << i;

    EXPECT_EQ (through (stage, sine (3.0f)).getMagnitude (0, length), 1.0f) << "and clipped to full scale";
}

} // namespace
