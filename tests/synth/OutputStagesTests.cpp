#include "synth/OutputStages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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
    const float makeUpGain = std::pow (10.0f, 7.5f / 40.0f) * std::pow (10.0f, 3.0f / 20.0f);
    for (int i = 0; i < length; i += 7)
        ASSERT_NEAR (out.getSample (0, i), 0.1f * makeUpGain, 1.0e-4f) << "sample " << i;

    EXPECT_EQ (through (stage, sine (3.0f)).getMagnitude (0, length), 1.0f) << "and clipped to full scale";
}

// What each stage would do if it processed every block: JUCE's limiter as the built-in
// stage sets it up, and the peak stage's compressor followed by the clip.
struct ReferenceBuiltInStage
{
    void prepare (const juce::dsp::ProcessSpec& setup)
    {
        limiter.prepare (setup);
        limiter.setThreshold (-3.0f);
        limiter.setRelease (50.0f);
        limiter.reset();
    }
    void process (juce::dsp::AudioBlock<float>& block) { limiter.process (juce::dsp::ProcessContextReplacing<float> (block)); }
    juce::dsp::Limiter<float> limiter;
};

struct ReferencePeakStage
{
    void prepare (const juce::dsp::ProcessSpec& setup)
    {
        compressor.prepare (setup);
        compressor.setThreshold (-3.0f);
        compressor.setRatio (1000.0f);
        compressor.setAttack (0.001f);
        compressor.setRelease (50.0f);
    }
    void process (juce::dsp::AudioBlock<float>& block)
    {
        compressor.process (juce::dsp::ProcessContextReplacing<float> (block));
        for (size_t c = 0; c < block.getNumChannels(); ++c)
            juce::FloatVectorOperations::clip (block.getChannelPointer (c), block.getChannelPointer (c), -1.0f, 1.0f,
                                               (int) block.getNumSamples());
    }
    juce::dsp::Compressor<float> compressor;
};

// A burst, blocks of silence, then another burst. The built-in stage's first envelope
// (200 ms) takes about 5.6 s to fall from the largest float to zero, the hosted one's
// (50 ms) about 1.4 s.
struct PauseCase
{
    const char* what;
    float loudLevel;
    int silentBlocks;
    float laterLevel;
    bool builtInRests;
    bool hostedRests;
};

// Blocks of silence that a stage leaves out change nothing: a burst after a long silence
// comes out bit for bit as from a stage that processed every block, however loud what
// came before. A burst as loud as the first would hide an envelope left too high, so
// music at an ordinary level follows an absurd peak too.
template <typename Stage, typename Reference>
void expectRestingChangesNoSample (const char* stageName, bool PauseCase::*rests)
{
    constexpr int blockSize = 512;
    const PauseCase cases[] = {
        { "a short pause", 2.0f, 20, 2.0f, false, false }, // under a quarter of a second: no rest
        { "a long pause after loud music", 8.0f, 1200, 8.0f, true, true },
        { "a long pause after an absurd peak", 1.0e30f, 1200, 1.0e30f, true, true },
        { "two seconds after an absurd peak, then ordinary music", 1.0e30f, 188, 0.3f, false, true },
    };

    // A block of each kind: silence, or a loud, clipped burst of a few sine waves.
    const auto fill = [] (juce::AudioBuffer<float>& buffer, bool loud, float level, int blockIndex)
    {
        buffer.clear();
        if (! loud)
            return;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const double t = (blockIndex * blockSize + i) / rate;
                buffer.setSample (c, i, level * (float) (std::sin (juce::MathConstants<double>::twoPi * (220.0 + 110.0 * c) * t)
                                                        + 0.5 * std::sin (juce::MathConstants<double>::twoPi * 1375.0 * t)));
            }
    };

    juce::ScopedNoDenormals noDenormals; // as on the audio thread

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (stageName) + ": " + c.what);
        Stage resting;
        Reference reference;
        resting.prepare ({ rate, (juce::uint32) blockSize, 2 });
        reference.prepare ({ rate, (juce::uint32) blockSize, 2 });

        juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
        std::vector<bool> loud (40, true);
        loud.insert (loud.end(), (size_t) c.silentBlocks, false);
        loud.insert (loud.end(), 40, true);
        const auto laterStart = loud.size() - 40;

        bool rested = false;
        int mismatches = 0;
        for (size_t i = 0; i < loud.size(); ++i)
        {
            const float level = i < laterStart ? c.loudLevel : c.laterLevel;
            fill (a, loud[i], level, (int) i);
            fill (b, loud[i], level, (int) i);
            juce::dsp::AudioBlock<float> blockA (a), blockB (b);
            resting.process (blockA, ! loud[i] && i % 2 == 0);
            reference.process (blockB);
            rested = rested || resting.isResting();

            for (int ch = 0; ch < 2; ++ch)
                for (int s = 0; s < blockSize; ++s)
                    mismatches += a.getSample (ch, s) == b.getSample (ch, s) ? 0 : 1;
        }

        EXPECT_EQ (rested, c.*rests);
        EXPECT_FALSE (resting.isResting()) << "the burst woke it";
        EXPECT_EQ (mismatches, 0);
    }
}

TEST (OutputStages, EachRestsThroughSilenceOnceSettledAndChangesNoSampleOfWhatFollows)
{
    expectRestingChangesNoSample<BuiltInOutputStage, ReferenceBuiltInStage> ("after the built-in synthesisers", &PauseCase::builtInRests);
    expectRestingChangesNoSample<PeakLimiter, ReferencePeakStage> ("after a hosted instrument", &PauseCase::hostedRests);
}

} // namespace
