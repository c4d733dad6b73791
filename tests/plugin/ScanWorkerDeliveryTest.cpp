#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <unistd.h>

namespace
{

// Both deliverables look for the scanner worker beside their own module; without it
// they scan in process, where a crashing plug-in takes the app or the host down.
TEST (ScanWorkerDelivery, TheWorkerLiesBesideTheStandaloneAppAndInsideTheBundle)
{
    const juce::File places[] {
        juce::File (OSTINEL_STANDALONE_DIR).getChildFile ("OstinelScanWorker"),
        juce::File (OSTINEL_VST3_BUNDLE).getChildFile ("Contents/x86_64-linux/OstinelScanWorker"),
    };

    for (const auto& worker : places)
    {
        ASSERT_TRUE (worker.existsAsFile()) << worker.getFullPathName();
        EXPECT_EQ (access (worker.getFullPathName().toRawUTF8(), X_OK), 0) << worker.getFullPathName();

        // Started by anything but the scanner service, it leaves at once with 1.
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (juce::StringArray { worker.getFullPathName() }, 0));
        ASSERT_TRUE (process.waitForProcessToFinish (20000)) << worker.getFullPathName();
        EXPECT_EQ (process.getExitCode(), 1u) << worker.getFullPathName();
    }

    EXPECT_TRUE (juce::File (OSTINEL_VST3_BUNDLE).getChildFile ("Contents/x86_64-linux/Ostinel.so").existsAsFile());
}

} // namespace
