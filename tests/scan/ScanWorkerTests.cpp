/*
 * Runs the real worker program and checks how it starts, answers and ends. The request test talks
 * to it through ScanCoordinator, with ask sending one request and parsing the reply before the
 * next goes out. The last test plays the coordinator's part itself with a bare JUCE connection, so
 * that it can drop the pipe while the worker is stuck. A null from ask means that no usable answer
 * came, which differs from an empty LIST.
 */
#include "ScanTestSupport.h"

#include "platform/PlatformPaths.h"
#include "scan/ScanCoordinator.h"
#include "scan/ScanProtocol.h"

#include <gtest/gtest.h>

namespace
{

using namespace ostinel::testing;
using ostinel::ScanCoordinator;

// Sends one request and waits for the worker's answer.
std::unique_ptr<juce::XmlElement> ask (ScanCoordinator& coordinator, const juce::String& format, const juce::String& file)
{
    if (! coordinator.sendMessageToWorker (ostinel::scanprotocol::makeRequest (format, file)))
        return {};

    // 600 slices of 50 ms give the worker about 30 seconds, while a lost connection ends the wait
    // at once.
    for (int slice = 0; slice < 600; ++slice)
    {
        const auto outcome = coordinator.waitForResult (50);
        if (outcome == ScanCoordinator::WaitResult::connectionLost)
            return {};
        if (outcome == ScanCoordinator::WaitResult::reply)
        {
            const auto reply = coordinator.takeReply();
            // The size is passed along, so the text needs no closing null; malformed XML gives
            // null, like a timeout.
            return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (reply.getData()), (int) reply.getSize()));
        }
    }
    return {};
}

TEST (ScanWorker, StartedWithoutItsArgumentExitsWithOne)
{
    juce::ChildProcess worker;
    ASSERT_TRUE (worker.start (juce::StringArray { scanWorkerFile.getFullPathName() }, 0));
    ASSERT_TRUE (worker.waitForProcessToFinish (20000));
    EXPECT_EQ (worker.getExitCode(), 1u);
}

TEST (ScanWorker, AnswersEachRequestWithAList)
{
    // This empties the folder first, so Missing.vst3 below cannot be there.
    const auto installed = installPlugins ({ twoClassBundle });

    struct Request
    {
        const char* what;
        juce::String format;
        juce::String file;
        juce::StringArray expectedNames;
    };

    const Request requests[] {
        { "a module with two classes", "VST3", installed[0], { "Fixture Twin A", "Fixture Twin B" } },
        { "a format the worker does not have", "AudioUnit", installed[0], {} },
        { "a file that is not there", "VST3", userVst3Folder().getChildFile ("Missing.vst3").getFullPathName(), {} },
    };

    // One worker answers them all, in turn.
    {
        ScanCoordinator coordinator;
        ASSERT_TRUE (coordinator.launchWorkerProcess (scanWorkerFile, ostinel::scanprotocol::workerId, 0));

        for (const auto& request : requests)
        {
            const auto reply = ask (coordinator, request.format, request.file);
            // An unknown format or a missing file must still bring a LIST without children, and
            // must leave the worker able to take the next request.
            ASSERT_NE (reply, nullptr) << request.what;
            EXPECT_TRUE (reply->hasTagName ("LIST")) << request.what;

            juce::StringArray names;
            for (auto* child : reply->getChildIterator())
            {
                EXPECT_TRUE (child->hasTagName ("PLUGIN")) << request.what;
                EXPECT_EQ (child->getStringAttribute ("file"), request.file) << request.what;
                names.add (child->getStringAttribute ("name"));
            }
            // Sorted because the order of the classes in the reply does not matter; expectedNames
            // must be written in sorted order.
            names.sort (true);
            EXPECT_EQ (names, request.expectedNames) << request.what;
        }
    }

    EXPECT_TRUE (liveScanWorkers().empty());
}

// The test's own end of the pipe: it can go away without asking the worker to quit.
class SilentCoordinator final : public juce::InterprocessConnection
{
public:
    // With false, callbacks come on the connection's own thread, so no message loop has to run.
    // The number marks each message and must be the same at both ends, or messages are not
    // accepted.
    SilentCoordinator() : juce::InterprocessConnection (false, 0x712baf04) {}
    // JUCE needs the disconnect in the derived class, before the overrides its thread may call are
    // gone.
    ~SilentCoordinator() override { disconnect(); }

    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (const juce::MemoryBlock&) override {}
};

TEST (ScanWorker, EndsItselfWhenTheConnectionGoesWhileAPluginBlocksIt)
{
    const auto installed = installPlugins ({ hangBundle });
    const auto pipe = ostinel::platform::getTempFolder().getChildFile ("worker-test-" + juce::Uuid().toString()).getFullPathName();

    SilentCoordinator coordinator;
    // The pipe has to exist before the worker starts and tries to open it; true refuses one that
    // is already there.
    ASSERT_TRUE (coordinator.createPipe (pipe, 8000, true));

    juce::ChildProcess worker;
    ASSERT_TRUE (worker.start (juce::StringArray { scanWorkerFile.getFullPathName(), "--ostinelscanworker:" + pipe }, 0));
    // The start message that JUCE's own coordinator sends after launching a worker, sent by hand
    // here and ahead of the request. It is 8 bytes, without the closing null.
    ASSERT_TRUE (coordinator.sendMessage ({ "__ipc_st", 8 }));
    ASSERT_TRUE (coordinator.sendMessage (ostinel::scanprotocol::makeRequest ("VST3", installed[0])));

    // The worker's message thread is now inside the plug-in, which never returns.
    juce::Thread::sleep (1000);
    coordinator.disconnect();

    // The result is kept before the kill, so a worker that had to be killed still fails the test
    // but does not outlive it.
    const bool ended = worker.waitForProcessToFinish (30000);
    if (! ended)
        worker.kill();
    EXPECT_TRUE (ended);
}

} // namespace
