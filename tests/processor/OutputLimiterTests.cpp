#include "processor/OutputLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace ostinel;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// A block of each kind: silence, or a loud, clipped burst of a few sine waves.
void fillBlock (juce::AudioBuffer<float>& block, bool loud, float level, int blockIndex)
{
    block.clear();
    if (! loud)
        return;

    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int i = 0; i < blockSize; ++i)
        {
            const double t = (blockIndex * blockSize + i) / sampleRate;
            block.setSample (c, i, level * (float) (std::sin (2.0 * juce::MathConstants<double>::pi * (220.0 + 110.0 * c) * t)
                                                   + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 1375.0 * t)));
        }
}

// The processor's set-up of its limiter.
template <typename Limiter>
void prepare (Limiter& limiter)
{
    limiter.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    limiter.setThreshold (-3.0f);
    limiter.setRelease (50.0f);
}
}

// Blocks of silence that the limiter leaves out change nothing: a burst after a long
// silence comes out bit for bit as from a limiter that processed every block, however
// loud what came before.
TEST (OutputLimiter, RestsThroughSilenceOnceSettledAndChangesNoSampleOfWhatFollows)
{
    struct Case
    {
        const char* what;
        float loudLevel;
        int silentBlocks;
        bool restsMeanwhile;
    };

    const Case cases[] = {
        { "a short pause", 2.0f, 20, false },             // under half a second: no rest
        { "a long pause after loud music", 8.0f, 1200, true },
        { "a long pause after an absurd peak", 1.0e30f, 1200, true },
    };

    juce::ScopedNoDenormals noDenormals; // as on the audio thread

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OutputLimiter resting;
        juce::dsp::Limiter<float> reference;
        prepare (resting);
        prepare (reference);

        juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
        std::vector<bool> loud;
        for (int i = 0; i < 40; ++i) loud.push_back (true);
        for (int i = 0; i < c.silentBlocks; ++i) loud.push_back (false);
        for (int i = 0; i < 40; ++i) loud.push_back (true);

        bool rested = false;
        int mismatches = 0;
        for (size_t i = 0; i < loud.size(); ++i)
        {
            fillBlock (a, loud[i], c.loudLevel, (int) i);
            fillBlock (b, loud[i], c.loudLevel, (int) i);
            juce::dsp::AudioBlock<float> blockA (a), blockB (b);
            resting.process (juce::dsp::ProcessContextReplacing<float> (blockA), ! loud[i] && i % 2 == 0);
            reference.process (juce::dsp::ProcessContextReplacing<float> (blockB));
            rested = rested || resting.isResting();

            for (int ch = 0; ch < 2; ++ch)
                for (int s = 0; s < blockSize; ++s)
                    mismatches += a.getSample (ch, s) == b.getSample (ch, s) ? 0 : 1;
        }

        EXPECT_EQ (rested, c.restsMeanwhile);
        EXPECT_FALSE (resting.isResting()) << "the burst woke it";
        EXPECT_EQ (mismatches, 0);
    }
}
