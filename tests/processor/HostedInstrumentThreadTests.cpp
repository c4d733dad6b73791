#include "HostingTestSupport.h"

#include <thread>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using HostedInstrumentThreads = ProcessorTest;

// A device thread: blocks inside the processor's callback lock, as the host and the
// standalone player render them, with a short pause between blocks.
class RenderingThread
{
public:
    explicit RenderingThread (OstinelAudioProcessor& processorToRender)
        : processor (processorToRender), thread ([this] { run(); })
    {
    }

    ~RenderingThread() { stop(); }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    // Runs the message loop until this many more blocks have been rendered.
    bool waitForBlocks (int count)
    {
        const int target = rendered.load() + count;
        return pumpMessagesUntil ([&] { return rendered.load() >= target; }, 20000);
    }

    std::atomic<int> rendered { 0 };
    std::atomic<float> lastPeak { 0.0f };
    std::atomic<bool> allFinite { true };

private:
    void run()
    {
        juce::AudioBuffer<float> audio (2, ProcessorRig::blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (65536);

        while (! stopping.load())
        {
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                midi.clear();
                processor.processBlock (audio, midi);
            }

            float peak = 0.0f;
            for (int c = 0; c < audio.getNumChannels(); ++c)
            {
                peak = juce::jmax (peak, audio.getMagnitude (c, 0, audio.getNumSamples()));
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    if (! std::isfinite (audio.getSample (c, i)))
                        allFinite = false;
            }
            lastPeak = peak;
            ++rendered;
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    }

    OstinelAudioProcessor& processor;
    std::atomic<bool> stopping { false };
    std::thread thread;
};

// Run it in the ThreadSanitizer build too (CMAKE_BUILD_TYPE=TSan): every swap, removal
// and prepare of an instance races a block on another thread.
TEST_F (HostedInstrumentThreads, TheInstrumentIsInstalledReplacedAndRemovedWhileAnotherThreadRendersBlocks)
{
    const auto fixture = describePlugin();
    writeKnownPlugins ({ fixture });
    ProcessorRig rig (juce::AudioProcessor::wrapperType_VST3);
    rig.setParameter ("outputMode", 1.0f);
    auto& hosted = rig->getHostedInstrument();
    const auto choices = rig->getInstrumentChoices();
    rig.play();

    RenderingThread audio (*rig);
    int installs = 0;

    for (int round = 0; round < 4; ++round)
    {
        rig->applyInstrumentChoice (choices, 0);
        ASSERT_TRUE (waitForLoad (*rig));
        ASSERT_TRUE (hosted.ready.load());
        ++installs;
        ASSERT_TRUE (audio.waitForBlocks (8));

        // Replaced by a new instance of itself, twice in a row: only the second counts.
        hosted.load (fixture, ProcessorRig::sampleRate, ProcessorRig::blockSize);
        hosted.load (fixture, ProcessorRig::sampleRate, ProcessorRig::blockSize);
        ASSERT_TRUE (waitForLoad (*rig));
        ++installs;
        ASSERT_TRUE (audio.waitForBlocks (8));

        // The host prepares again while the instrument plays.
        {
            const juce::ScopedLock lock (rig->getCallbackLock());
            rig->prepareToPlay (ProcessorRig::sampleRate, ProcessorRig::blockSize);
        }
        ASSERT_TRUE (audio.waitForBlocks (4));

        rig->applyInstrumentChoice (choices, -1);
        EXPECT_FALSE (hosted.hasInstance());
        ASSERT_TRUE (audio.waitForBlocks (8));
    }

    rig->applyInstrumentChoice (choices, 0);
    ASSERT_TRUE (waitForLoad (*rig));
    ++installs;
    rig.play();   // a new instance sounds from the next chord on
    ASSERT_TRUE (audio.waitForBlocks (20));
    EXPECT_GT (audio.lastPeak.load(), 0.0f) << "the last instance plays";

    rig->getPlayback().stop();
    ASSERT_TRUE (audio.waitForBlocks (20));
    EXPECT_EQ (audio.lastPeak.load(), 0.0f) << "no note stayed on";

    audio.stop();
    EXPECT_TRUE (audio.allFinite.load());
    EXPECT_EQ (hosted.instanceVersion.load(), installs);
}

} // namespace
