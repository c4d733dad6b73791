/*
 * Runs the settings store against a real settings file and checks what it reads back as that file
 * changes. Values arrive by two routes: through the store and writeSettingToFile, whose writes
 * waitForSettingsWrites waits out, and through a separate PropertiesFile saved directly, which
 * stands for another process. The tests fix file sizes and modification times by hand, read keys
 * under different prefixes, and finally let two threads read while both routes write.
 */
#include "settings/SettingsStore.h"
#include "settings/SettingsFileWriter.h"

#include "processor/ProcessorTestSupport.h"

#include <atomic>
#include <set>
#include <thread>

namespace
{
using namespace ostinel;
using namespace ostinel::testing;

using SettingsStoreReading = ProcessorTest;

// What another process does: the file rewritten behind this one's back.
void writeAsAnotherProcess (const juce::String& key, const juce::String& value, juce::Time modified)
{
    juce::PropertiesFile file (makeSettingsFileOptions());
    file.setValue (key, value);
    ASSERT_TRUE (file.save());
    // The time is set after the save, which stamps the file itself. Choosing it lets a test offer
    // the store a later or an identical time at will.
    ASSERT_TRUE (platform::getSettingsFile().setLastModificationTime (modified));
}

TEST_F (SettingsStoreReading, AnotherProcessesChangeIsReadEvenWhenItLeavesTheFileTheSameSize)
{
    auto& store = SettingsStore::get();
    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);

    writeAsAnotherProcess ("chordVelocity", "90", anHourAgo);
    EXPECT_EQ (store.readInt (SettingKey::chordVelocity), 90);
    EXPECT_EQ (store.readInt (SettingKey::chordVelocity), 90) << "read again from what was parsed";

    // "90" and "91" are equally long, so the size gives nothing away and the one second between
    // the stamps is the only outward difference.
    writeAsAnotherProcess ("chordVelocity", "91", anHourAgo + juce::RelativeTime::seconds (1));
    EXPECT_EQ (store.readInt (SettingKey::chordVelocity), 91) << "same size, later time";

    // Two writes of one size within the clock's tick: the file is read afresh while young.
    writeAsAnotherProcess ("chordVelocity", "92", juce::Time::getCurrentTime());
    EXPECT_EQ (store.readInt (SettingKey::chordVelocity), 92);
    // The time argument is evaluated before the helper rewrites the file, so 93 lands with the
    // stamp that 92 had: same size and same time.
    writeAsAnotherProcess ("chordVelocity", "93", platform::getSettingsFile().getLastModificationTime());
    EXPECT_EQ (store.readInt (SettingKey::chordVelocity), 93);

    platform::getSettingsFile().deleteFile();
    EXPECT_EQ (store.readInt (SettingKey::chordVelocity), 100) << "a file gone reads as the defaults";
}

TEST_F (SettingsStoreReading, AKeyOnItsWayToTheFileReadsAsWrittenAndEachWrapperKeepsItsOwnLayout)
{
    auto& store = SettingsStore::get();
    store.write (SettingKey::sidebarWidth, 300, "uiVST3_");
    store.write (SettingKey::sidebarWidth, 350, "uiStandalone_");
    store.write (SettingKey::darkMode, true);

    EXPECT_EQ (store.readInt (SettingKey::sidebarWidth, { "uiVST3_", {}, {} }), 300);
    EXPECT_EQ (store.readInt (SettingKey::sidebarWidth, { "uiStandalone_", {}, {} }), 350);
    // Nothing was written under this prefix, so the default of 208 comes back rather than another
    // wrapper's 300 or 350.
    EXPECT_EQ (store.readInt (SettingKey::sidebarWidth, { "uiOther_", {}, {} }), 208);
    EXPECT_TRUE (store.readFlag (SettingKey::darkMode));

    EXPECT_EQ (settingOnDisk ("uiVST3_sidebarWidth"), "300");
    EXPECT_EQ (settingOnDisk ("darkMode"), "1");
    EXPECT_EQ (store.readInt (SettingKey::sidebarWidth, { "uiVST3_", {}, {} }), 300) << "and once it is in";
}

// Reads on two threads while this one writes through the writer and the file is
// rewritten as another process would: every read is a value that was written.
TEST_F (SettingsStoreReading, ReadsOnOtherThreadsWhileTheFileIsWrittenSeeOnlyWrittenValues)
{
    auto& store = SettingsStore::get();
    std::atomic<bool> done { false };
    std::atomic<int> strayReads { 0 };

    const auto reader = [&]
    {
        while (! done.load())
        {
            const int velocity = store.readInt (SettingKey::melodyVelocity);
            const int width = store.readInt (SettingKey::sidebarWidth, { "uiVST3_", {}, {} });
            // Rounds 0 to 49 write velocities 10 to 59 and widths 150 to 199. The defaults 100 and
            // 208 are accepted too, as a reader may run before the first write.
            if ((velocity != 100 && (velocity < 10 || velocity > 60)) || (width != 208 && (width < 150 || width > 200)))
                strayReads.fetch_add (1);
        }
    };

    std::thread first (reader), second (reader);
    for (int round = 0; round < 50; ++round)
    {
        store.write (SettingKey::melodyVelocity, 10 + round);
        writeSettingToFile ("uiVST3_sidebarWidth", 150 + round);
        if (round % 10 == 0)
        {
            // Earlier writes must be in the file before it is loaded here, or saving this copy
            // would put older values back over them.
            waitForSettingsWrites();
            juce::PropertiesFile file (makeSettingsFileOptions());
            file.setValue ("uiVST3_sidebarWidth", 150 + round);
            // EXPECT and not ASSERT: a fatal failure would return with both threads still
            // joinable, and destroying a joinable std::thread terminates the program.
            EXPECT_TRUE (file.save());
        }
    }

    waitForSettingsWrites();
    done.store (true);
    first.join();
    second.join();

    EXPECT_EQ (strayReads.load(), 0);
    // The last round is 49, which gives 10 + 49 = 59 here and 150 + 49 = 199 below.
    EXPECT_EQ (store.readInt (SettingKey::melodyVelocity), 59);
    EXPECT_EQ (store.readInt (SettingKey::sidebarWidth, { "uiVST3_", {}, {} }), 199);
}

} // namespace
