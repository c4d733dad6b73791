// Folders the instances make as they need them (the shared data folder, the recovery
// folder, the lock's folder), often at the same moment on several threads or processes.

#include "platform/PlatformPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using namespace ostinel;

// Threads that make the same new path at once and write a file in it at once: each finds
// its folder there, as when the settings writer makes the data folder for its lock while
// the window writes a one-time marker into it.
TEST (FolderCreation, APathMadeByManyThreadsAtOnceIsThereForEachOfThemToWriteIn)
{
    constexpr int threads = 8;
    constexpr int rounds = 150;
    const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ostinel-folders-", "", false);

    int lost = 0;
    for (int round = 0; round < rounds; ++round)
    {
        const auto folder = base.getChildFile (juce::String (round)).getChildFile ("share/Ostinel/recovery");
        std::atomic<int> ready { 0 };
        std::atomic<int> failures { 0 };
        std::vector<std::thread> makers;
        for (int t = 0; t < threads; ++t)
            makers.emplace_back ([&, t]
            {
                ready.fetch_add (1);
                while (ready.load() < threads)
                    std::this_thread::yield();
                const bool made = platform::makeFolder (folder);
                if (! made || ! folder.getChildFile ("marker-" + juce::String (t)).replaceWithText ("1"))
                    failures.fetch_add (1);
            });
        for (auto& maker : makers)
            maker.join();
        lost += failures.load();
    }
    base.deleteRecursively();

    EXPECT_EQ (lost, 0) << "of " << threads * rounds << " writes";
}

TEST (FolderCreation, AFolderCannotBeMadeBelowAFileOrFromNothing)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("ostinel-file-", ".txt", false);
    ASSERT_TRUE (file.replaceWithText ("not a folder"));

    EXPECT_FALSE (platform::makeFolder (file.getChildFile ("below")));
    EXPECT_FALSE (platform::makeFolder (file));
    EXPECT_FALSE (platform::makeFolder ({}));
    EXPECT_TRUE (platform::makeFolder (file.getParentDirectory())) << "one that is there";
    file.deleteFile();
}

} // namespace
