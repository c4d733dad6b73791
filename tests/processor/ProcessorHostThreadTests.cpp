// A host makes and drops instances on threads of its own (JUCE's VST3 wrapper on Linux
// builds the processor on the host's calling thread while the plug-in's message thread
// runs): nothing of the user's files and nothing that broadcasts is touched there.

#include "ProcessorTestSupport.h"

#include "core/library/LibraryFile.h"
#include "core/library/LibraryRecovery.h"
#include "support/MessageLoop.h"

#include <atomic>
#include <memory>
#include <thread>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

// The library and the recovery files in the test's own folders, left as it found them.
struct ProcessorHostThreads : ProcessorTest
{
    // A change an earlier instance could not save, waiting for the next start, and a
    // stored velocity that the start reads and sets through the model.
    void SetUp() override
    {
        ProcessorTest::SetUp();
        getLibraryFile().deleteFile();
        getLibraryRecoveryFolder().deleteRecursively();

        SavedProgression entry;
        entry.id = juce::Uuid().toString();
        entry.name = "Kept from last time";
        entry.chords.push_back (Chord ("D", "min7", {}, {}));
        LibraryChanges changes;
        changes.entries.push_back (entry);
        recovery = writeLibraryRecoveryFile (changes);
        ASSERT_TRUE (recovery.existsAsFile());
        writeSettings ({ { "chordVelocity", 80 } });
    }

    void TearDown() override
    {
        getLibraryFile().deleteFile();
        getLibraryRecoveryFolder().deleteRecursively();
        ProcessorTest::TearDown();
    }

    static int savedNamed (const juce::String& name)
    {
        int count = 0;
        for (const auto& entry : readLibraryFile (getLibraryFile()).savedProgressions)
            count += entry.name == name ? 1 : 0;
        return count;
    }

    static std::unique_ptr<OstinelAudioProcessor> makeVst3Instance()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        auto made = std::make_unique<OstinelAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return made;
    }

    juce::File recovery;
};

// A DAW that instantiates every plug-in only to scan it.
TEST_F (ProcessorHostThreads, AnInstanceAHostMakesAndDropsOnItsThreadLeavesTheUsersFilesAlone)
{
    int velocityAtConstruction = 0;
    juce::ValueTree stateWhileScanning;
    std::thread scan ([&]
    {
        auto instance = makeVst3Instance();
        velocityAtConstruction = instance->getAppState().chordVelocity;
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        stateWhileScanning = juce::ValueTree::readFromData (state.getData(), state.getSize());
    });
    scan.join();

    EXPECT_TRUE (stateWhileScanning.getChildWithName ("Ostinel").isValid()) << "its parameters";
    EXPECT_FALSE (stateWhileScanning.getChildWithName ("OstinelState").isValid()) << "the model belongs to the message thread";

    EXPECT_TRUE (recovery.existsAsFile()) << "the recovery file waits for an instance that really starts";
    EXPECT_FALSE (getLibraryFile().exists()) << "no library written";
    EXPECT_EQ (velocityAtConstruction, 100) << "no setting read, no broadcast sent";
}

// The same instance kept: its first tick on the message thread does what the start does
// (the library read on its own thread, then taken in on the message thread).
TEST_F (ProcessorHostThreads, AnInstanceMadeOnAHostThreadStartsAtItsFirstTick)
{
    std::unique_ptr<OstinelAudioProcessor> instance;
    std::thread host ([&] { instance = makeVst3Instance(); });
    host.join();
    instance->stopTimer();
    EXPECT_TRUE (recovery.existsAsFile());
    EXPECT_FALSE (instance->getAppState().getLibraryReadAtStart().valid()) << "no read before the message thread's first call";

    instance->timerCallback();
    EXPECT_TRUE (instance->getAppState().getLibraryReadAtStart().valid()) << "the first tick begins the library's read";
    EXPECT_TRUE (pumpMessagesUntil ([&] { return instance->getAppState().hasLibraryAtStart(); }, 5000))
        << "the read is taken in once it has ended";
    EXPECT_FALSE (recovery.existsAsFile()) << "merged and removed";
    EXPECT_EQ (instance->getAppState().chordVelocity, 80);
    EXPECT_EQ (instance->getAppState().takeStatusText(), "Recovered 1 library change that could not be saved when Ostinel last closed");
    EXPECT_EQ (savedNamed ("Kept from last time"), 1);
}

// Instances made on host threads while the message thread delivers whatever is posted
// (the thread sanitizer build runs this too): the constructor posts nothing for it.
TEST_F (ProcessorHostThreads, InstancesMadeOnHostThreadsWhileTheMessageThreadRunsShareNothingWithIt)
{
    for (int round = 0; round < 8; ++round)
    {
        std::unique_ptr<OstinelAudioProcessor> instance;
        std::atomic<bool> made { false };
        std::thread host ([&]
        {
            instance = makeVst3Instance();
            made.store (true);
        });

        while (! made.load())
            juce::dispatchNextMessageOnSystemQueue (true);
        host.join();

        EXPECT_TRUE (pumpMessagesUntil ([&] { return instance->getAppState().chordVelocity == 80; }, 5000))
            << "started by its timer, round " << round;
        instance = nullptr;
    }
}

// A host thread's restore may come just as the timer goes to rest (the thread sanitizer
// build runs this too): the timer either sees it and keeps its pace, or the restore's
// wake ends the rest at once; the restore never waits for the slow tick.
TEST_F (ProcessorHostThreads, ARestoreQueuedAsTheTimerGoesToRestNeverWaitsForTheSlowTick)
{
    ProcessorRig rig;
    const auto state = stateOf (*rig);
    rig->startTimer (OstinelAudioProcessor::timerIntervalMs);
    rig->wakeTimer();

    // Each round: a quiet second after a wake, then the tick that decides to rest.
    int leftResting = 0;
    for (int round = 0; round < 200; ++round)
    {
        rig.tick (OstinelAudioProcessor::ticksPerRestingTick);
        std::atomic<bool> go { false };
        std::thread host ([&]
        {
            while (! go.load())
                std::this_thread::yield();
            rig->setStateInformation (state.getData(), (int) state.getSize());
        });
        go.store (true);
        rig.tick();
        host.join();
        leftResting += rig->getTimerInterval() == OstinelAudioProcessor::restingTimerIntervalMs ? 1 : 0;

        rig.tick();
        rig->getAppState().dispatchPendingMessages();
    }
    EXPECT_EQ (leftResting, 0);
}

// JUCE's VST3 controller may drop the last reference on a host's thread while the
// message thread is inside the processor's timer callback (the thread sanitizer build
// runs this too): the processor goes only once the callback has returned.
TEST_F (ProcessorHostThreads, AnInstanceDroppedOnAHostThreadWaitsForItsRunningTimerCallback)
{
    auto* instance = makeVst3Instance().release();
    instance->stopTimer();
    instance->setPlayConfigDetails (0, 2, 48000.0, 512);
    instance->prepareToPlay (48000.0, 512);
    instance->getParameterTree().getParameter ("hostSync")->setValueNotifyingHost (1.0f);
    TestPlayHead playHead;
    playHead.set (120.0, true);
    instance->setPlayHead (&playHead);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    instance->processBlock (audio, midi);

    // The callback tells the editor that the host's transport started, and the host
    // drops the instance meanwhile.
    std::atomic<bool> inCallback { false }, dropping { false }, dropped { false };
    bool droppedDuringCallback = false;
    instance->getEditorHooks().onPlayStateChanged = [&] (bool)
    {
        inCallback.store (true);
        while (! dropping.load())
            std::this_thread::yield();
        const auto giveUp = juce::Time::getMillisecondCounter() + 200;
        while (! dropped.load() && juce::Time::getMillisecondCounter() < giveUp)
            std::this_thread::yield();
        droppedDuringCallback = dropped.load();
    };

    std::thread host ([&]
    {
        while (! inCallback.load())
            std::this_thread::yield();
        dropping.store (true);
        instance->releaseResources();
        delete instance;
        dropped.store (true);
    });

    instance->timerCallback();
    host.join();
    EXPECT_FALSE (droppedDuringCallback);
}

} // namespace
