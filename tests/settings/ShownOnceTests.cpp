/*
 * Checks how a screen is remembered as shown, through a marker file in the shared data folder and
 * a key in the settings file. The fixture removes both before and after each test, so a test
 * starts with no trace of an earlier one. One test walks a table of marker and key combinations,
 * and the last races the making of a marker against the taking of a lock while their folder does
 * not exist.
 */
#include "settings/AppSettings.h"
#include "settings/ShownOnce.h"
#include "core/library/LibraryFile.h"
#include "core/library/LibraryLock.h"
#include "platform/PlatformPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace ostinel;

class ShownOnce : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    static void clear()
    {
        // Writes still under way have to finish first, or one could bring the settings file back
        // after it was deleted.
        waitForSettingsWrites();
        platform::getSettingsFile().deleteFile();
        // Recursive, because a test may have put a folder where the marker file belongs.
        getSharedDataFolder().getChildFile (".tour").deleteRecursively();
        getSharedDataFolder().getChildFile (".patternintro").deleteRecursively();
    }

    static void setKey (const char* key, bool value) { writeSettingToFile (key, value); }
};

TEST_F (ShownOnce, AShownScreenLeavesAMarkerHolding1InTheLibrarysFolderAndTheKeySet)
{
    EXPECT_FALSE (wasShownOnce (".tour", "interfaceTourShown"));

    markShownOnce (".tour", "interfaceTourShown");

    const auto marker = getSharedDataFolder().getChildFile (".tour");
    EXPECT_EQ (getSharedDataFile (".tour"), marker);
    EXPECT_EQ (marker.loadFileAsString(), "1");
    EXPECT_EQ (loadAppSetting ("interfaceTourShown"), "1");
    EXPECT_TRUE (wasShownOnce (".tour", "interfaceTourShown"));
    EXPECT_FALSE (wasShownOnce (".patternintro", "patternIntroShown")) << "each screen on its own";
}

// The marker decides when it exists; without it the settings key does.
TEST_F (ShownOnce, TheMarkerDecidesWhenItExistsElseTheKey)
{
    struct Case
    {
        const char* name;
        bool markerFile;
        bool markerFolder;
        bool key;
        bool shown;
    };

    const Case cases[] = {
        { "marker and key", true, false, true, true },
        { "marker deleted, key still set", false, false, true, true },
        { "both deleted: shown again", false, false, false, false },
        { "marker without key (another user's form marked it)", true, false, false, true },
        { "a folder by the marker's name is no marker", false, true, false, false },
    };

    const auto marker = getSharedDataFolder().getChildFile (".patternintro");
    // Made once for all cases: clear() removes the markers inside this folder but not the folder
    // itself.
    ASSERT_TRUE (getSharedDataFolder().createDirectory());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case needs a fresh start: the marker left by the first would otherwise decide the
        // second, which is about having none.
        clear();
        if (c.markerFile)
        {
            ASSERT_TRUE (marker.replaceWithText ("1"));
        }
        if (c.markerFolder)
        {
            ASSERT_TRUE (marker.createDirectory());
        }
        setKey ("patternIntroShown", c.key);

        EXPECT_EQ (wasShownOnce (".patternintro", "patternIntroShown"), c.shown);
    }
}

TEST_F (ShownOnce, MarkingKeepsTheSettingsOfOthers)
{
    writeSettingToFile ("darkMode", true);
    markShownOnce (".tour", "interfaceTourShown");
    EXPECT_EQ (loadAppSetting ("darkMode"), "1");
}

// On a first start the shared data folder does not exist yet, and the settings writer's
// lock makes it on its own thread while a screen leaves its marker: each must find the
// folder made, whoever made which part of it.
TEST_F (ShownOnce, TheFirstMarkerAndTheFirstLockAreBothMadeWhileTheSharedFolderIsMadeAtOnceForEach)
{
    // The parent goes in each round, so more than one level of folders has to be made again.
    const auto dataHome = getSharedDataFolder().getParentDirectory();
    int markersLost = 0, locksLost = 0;

    for (int round = 0; round < 200; ++round)
    {
        waitForSettingsWrites();
        dataHome.deleteRecursively();

        // The thread spins on this flag so that it is likely to be running already when the marker
        // is made, which brings the two folder creations close together.
        std::atomic<bool> go { false };
        bool lockEntered = false;
        std::thread other ([&]
        {
            while (! go.load())
                std::this_thread::yield();
            LibraryLock lock ("FirstStart");
            // A plain bool is enough, as it is read only after join(), which orders this write
            // before that read.
            lockEntered = lock.tryEnter (0).entered;
            if (lockEntered)
                lock.exit();
        });

        go.store (true);
        markShownOnce (".firststart", "firstStartShown");
        other.join();

        // A missing file loads as an empty string, so an absent marker and one with the wrong
        // content both count as lost.
        markersLost += getSharedDataFolder().getChildFile (".firststart").loadFileAsString() == "1" ? 0 : 1;
        locksLost += lockEntered ? 0 : 1;
    }

    EXPECT_EQ (markersLost, 0) << "of 200 first starts";
    EXPECT_EQ (locksLost, 0) << "of 200 first starts";
    waitForSettingsWrites();
}

} // namespace
