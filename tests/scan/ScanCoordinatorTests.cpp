/*
 * Starts real scan workers through ScanCoordinator and examines them from outside, by way of /proc
 * and the file system. The first test takes each worker's pipe path from its command line, checks
 * the folder and both fifos, and later checks that the fifos are gone. The second leaves a worker
 * stuck in a plug-in and checks that it still ends. Both hold their coordinators in an inner
 * block, so the checks after it see what the destructors left behind.
 */
#include "ScanTestSupport.h"

#include "scan/ScanCoordinator.h"
#include "scan/ScanProtocol.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

using namespace ostinel::testing;
using ostinel::ScanCoordinator;

// The pipe's path, as the worker received it on its command line.
juce::String pipePathOf (int processId)
{
    // Takes everything after the prefix, so the pipe must be the last argument; trim drops the
    // blank that commandLineOf makes of its closing null. Without the prefix this is empty and
    // fails the absolute path check.
    return commandLineOf (processId).fromFirstOccurrenceOf ("--ostinelscanworker:", false, false).trim();
}

TEST (ScanCoordinator, ThePipeIsPrivateToTheUserAndItsNameCannotBeGuessed)
{
    juce::StringArray pipes;
    {
        ScanCoordinator first, second;
        ASSERT_TRUE (first.launchWorkerProcess (scanWorkerFile, ostinel::scanprotocol::workerId, 0));
        ASSERT_TRUE (second.launchWorkerProcess (scanWorkerFile, ostinel::scanprotocol::workerId, 0));

        for (auto* coordinator : { &first, &second })
        {
            const auto pipe = pipePathOf (coordinator->getWorkerProcessId());
            ASSERT_TRUE (juce::File::isAbsolutePath (pipe)) << pipe;
            pipes.add (pipe);

            struct stat folder {};
            ASSERT_EQ (stat (juce::File (pipe).getParentDirectory().getFullPathName().toRawUTF8(), &folder), 0);
            EXPECT_EQ (folder.st_uid, getuid());
            EXPECT_EQ (folder.st_mode & 0777, 0700u) << "nobody else may open a pipe in " << pipe;

            for (const auto* end : { "_in", "_out" })
            {
                struct stat fifo {};
                ASSERT_EQ (stat ((pipe + end).toRawUTF8(), &fifo), 0);
                EXPECT_TRUE (S_ISFIFO (fifo.st_mode));
                EXPECT_EQ (fifo.st_uid, getuid());
            }

            // Judges only what follows the last dash: 32 hex digits can hold 128 bits.
            const auto randomPart = juce::File (pipe).getFileName().fromLastOccurrenceOf ("-", false, false);
            EXPECT_GE (randomPart.length(), 32) << pipe;
            EXPECT_TRUE (randomPart.containsOnly ("0123456789abcdef")) << pipe;
        }

        EXPECT_NE (pipes[0], pipes[1]);
    }

    for (const auto& pipe : pipes)
        EXPECT_FALSE (juce::File (pipe + "_in").exists() || juce::File (pipe + "_out").exists()) << pipe;
    EXPECT_TRUE (liveScanWorkers().empty());
}

TEST (ScanCoordinator, EndingItKillsAWorkerThatAPluginHolds)
{
    const auto installed = installPlugins ({ hangBundle });
    int workerId = 0;
    {
        ScanCoordinator coordinator;
        ASSERT_TRUE (coordinator.launchWorkerProcess (scanWorkerFile, ostinel::scanprotocol::workerId, 0));
        workerId = coordinator.getWorkerProcessId();
        ASSERT_TRUE (coordinator.sendMessageToWorker (ostinel::scanprotocol::makeRequest ("VST3", installed[0])));
        // Neither a reply nor a lost connection after a second: the worker is still busy when the
        // block ends.
        EXPECT_EQ (coordinator.waitForResult (1000), ScanCoordinator::WaitResult::nothing);
        EXPECT_EQ (liveScanWorkers(), std::vector<int> { workerId });
    }

    EXPECT_TRUE (liveScanWorkers().empty());
}

} // namespace
