/*
 * Runs the scanner on installed bundles and checks that a bad file or a bad worker costs a failed
 * call and no leftover process. installPlugins returns paths in the order of the bundles it was
 * given, findPluginTypesFor returns whether a file was scanned and fills the array, and
 * liveScanWorkers shows the worker processes still running.
 */
#include "ScanTestSupport.h"

#include "scan/OutOfProcessScanner.h"

#include <gtest/gtest.h>

namespace
{

using namespace ostinel::testing;

TEST (OutOfProcessScanner, ACrashOrAHangCostsOnlyThatFileAndTheNextFileIsScanned)
{
    const auto installed = installPlugins ({ crashBundle, fixtureSynthBundle, hangBundle, twoClassBundle });

    struct Step
    {
        juce::String file;
        bool scanned;
        juce::StringArray names;
    };

    // Each failure is followed by a good file, which a fresh worker has to scan.
    const Step steps[] {
        { installed[0], false, {} },
        { installed[1], true, { "FixtureSynth" } },
        { installed[2], false, {} },
        { installed[3], true, { "Fixture Twin A", "Fixture Twin B" } },
    };

    juce::VST3PluginFormat format;
    {
        // One scanner takes all four files, because recovery is what is tested: the worker lost on
        // file 0 or file 2 must not spoil file 1 or file 3.
        ostinel::OutOfProcessScanner scanner (scanWorkerFile.getFullPathName(), scanReplyTimeoutMs);

        for (const auto& step : steps)
        {
            juce::OwnedArray<juce::PluginDescription> found;
            EXPECT_EQ (scanner.findPluginTypesFor (format, found, step.file), step.scanned) << step.file;

            juce::StringArray names;
            for (auto* description : found)
            {
                EXPECT_EQ (description->fileOrIdentifier, step.file);
                names.add (description->name);
            }
            // Sorted so that the order in which a bundle reports its classes does not matter;
            // step.names must therefore be in sorted order.
            names.sort (true);
            EXPECT_EQ (names, step.names) << step.file;
        }

        EXPECT_EQ (liveScanWorkers().size(), 1u) << "the last good file's worker serves the next one";
        scanner.scanFinished();
        EXPECT_TRUE (liveScanWorkers().empty());
    }
}

TEST (OutOfProcessScanner, AWorkerThatCannotRunFailsTheFileAndLeavesNothingBehind)
{
    const auto installed = installPlugins ({ twoClassBundle });
    const auto notAProgram = userVst3Folder().getSiblingFile ("OstinelScanWorker.txt");
    ASSERT_TRUE (notAProgram.replaceWithText ("not a program"));

    // Two ways to fail: a path where no file was put, and a file that exists but is plain text.
    // The workers are counted while the scanner is alive and without scanFinished, so the failed
    // call itself must leave none.
    for (const auto& worker : { userVst3Folder().getSiblingFile ("NoWorkerHere"), notAProgram })
    {
        juce::VST3PluginFormat format;
        ostinel::OutOfProcessScanner scanner (worker.getFullPathName(), scanReplyTimeoutMs);

        juce::OwnedArray<juce::PluginDescription> found;
        EXPECT_FALSE (scanner.findPluginTypesFor (format, found, installed[0])) << worker.getFileName();
        EXPECT_TRUE (found.isEmpty());
        EXPECT_TRUE (liveScanWorkers().empty());
    }
}

} // namespace
