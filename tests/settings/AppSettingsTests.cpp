#include "settings/AppSettings.h"
#include "settings/SharedSettingsFile.h"
#include "platform/PlatformPaths.h"
#include "core/library/LibraryLock.h"

#include "processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
using namespace ostinel;

// Every test starts and ends without a settings file in the test home.
class AppSettings : public ::testing::Test
{
protected:
    void SetUp() override { ostinel::testing::deleteSettingsFile(); }
    void TearDown() override { ostinel::testing::deleteSettingsFile(); }

    // The file as it is now, whatever the settings writer has still to write.
    static juce::String readFromDisk (const juce::String& key)
    {
        juce::PropertiesFile file (makeSettingsFileOptions());
        return file.getValue (key);
    }
};

// Sets an environment variable for a scope (or unsets it with nullptr).
struct ScopedEnvironment
{
    ScopedEnvironment (const char* variable, const char* value) : name (variable)
    {
        if (const char* old = std::getenv (variable))
            oldValue = std::make_unique<std::string> (old);

        if (value != nullptr)
            setenv (variable, value, 1);
        else
            unsetenv (variable);
    }

    ~ScopedEnvironment()
    {
        if (oldValue != nullptr)
            setenv (name, oldValue->c_str(), 1);
        else
            unsetenv (name);
    }

    const char* name;
    std::unique_ptr<std::string> oldValue;
};

TEST_F (AppSettings, TheFileIsOstinelDotSettingsInTheUsersConfigFolderAsXdgSaysAndWhereJucesOwnProgramKeepsIt)
{
    const auto home = juce::File (juce::String::fromUTF8 (std::getenv ("HOME")));

    struct Case
    {
        const char* name;
        const char* xdgConfigHome;
        juce::File expected;
    };

    const auto elsewhere = home.getChildFile ("elsewhere");
    const auto elsewherePath = elsewhere.getFullPathName();
    const Case cases[] = {
        { "XDG_CONFIG_HOME unset", nullptr, home.getChildFile (".config/Ostinel.settings") },
        { "XDG_CONFIG_HOME set", elsewherePath.toRawUTF8(), elsewhere.getChildFile ("Ostinel.settings") },
        { "XDG_CONFIG_HOME relative: ignored", "relative/config", home.getChildFile (".config/Ostinel.settings") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedEnvironment xdg ("XDG_CONFIG_HOME", c.xdgConfigHome);
        EXPECT_EQ (makeSettingsFileOptions().getDefaultFile(), c.expected);
        EXPECT_EQ (platform::getSettingsFile(), c.expected);
    }

    // Where JUCE's own standalone program keeps its settings on Linux: the same file
    // as long as XDG_CONFIG_HOME is the default, so existing settings carry over.
    ScopedEnvironment xdg ("XDG_CONFIG_HOME", nullptr);
    juce::PropertiesFile::Options jucesOwn;
    jucesOwn.applicationName = "Ostinel";
    jucesOwn.filenameSuffix = ".settings";
    jucesOwn.folderName = "~/.config";
    EXPECT_EQ (jucesOwn.getDefaultFile(), makeSettingsFileOptions().getDefaultFile());
}

TEST_F (AppSettings, ASavedSettingReadsBackAndLeavesEveryOtherKeyAlone)
{
    EXPECT_EQ (loadAppSetting ("editorScale"), "") << "absent keys read empty";

    saveAppSetting ("editorScale", 1.5);
    saveAppSetting ("darkMode", true);
    saveAppSetting ("knownPluginsXml", "<KNOWNPLUGINS/>");
    saveAppSetting ("editorScale", 2.0);

    EXPECT_EQ (loadAppSetting ("editorScale"), "2.0");
    EXPECT_EQ (loadAppSetting ("darkMode"), "1");
    EXPECT_EQ (loadAppSetting ("knownPluginsXml"), "<KNOWNPLUGINS/>");
    EXPECT_EQ (loadAppSetting ("EditorScale"), "") << "keys are case-sensitive";

    ASSERT_TRUE (waitForSettingsWrites());
    juce::PropertiesFile file (makeSettingsFileOptions());
    EXPECT_TRUE (file.getBoolValue ("darkMode", false));
    EXPECT_TRUE (juce::XmlDocument::parse (platform::getSettingsFile())->hasTagName ("PROPERTIES")) << "stored as XML";
}

TEST_F (AppSettings, AnUnreadableFileReadsAsEmptyAndTheNextWriteMakesItWhole)
{
    ASSERT_TRUE (platform::getSettingsFolder().createDirectory());
    ASSERT_TRUE (platform::getSettingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"cut off"));

    EXPECT_EQ (loadAppSetting ("darkMode"), "");
    saveAppSetting ("darkMode", true);
    ASSERT_TRUE (waitForSettingsWrites());
    EXPECT_EQ (readFromDisk ("darkMode"), "1");
}

// The standalone program keeps its settings in memory and writes them later. What it
// writes must be its own changes only, made on top of the file as it is then: a key
// a plug-in wrote meanwhile must survive, whether the program holds an old copy of it
// or none at all.
TEST_F (AppSettings, TheStandaloneProgramWritesOnlyItsOwnChangesOverWhatPluginsWroteMeanwhile)
{
    writeSettingToFile ("shared", 1);
    writeSettingToFile ("removedByProgram", "x");

    SharedSettingsFile program (makeSettingsFileOptions());
    EXPECT_EQ (program.getValue ("shared"), "1");

    // A plug-in instance writes while the program runs.
    writeSettingToFile ("shared", 2);
    writeSettingToFile ("knownPluginsXml", "<KNOWNPLUGINS/>");

    program.setValue ("filterState", "AAAA");
    program.removeValue ("removedByProgram");
    EXPECT_TRUE (program.saveIfNeeded());

    EXPECT_EQ (readFromDisk ("filterState"), "AAAA");
    EXPECT_EQ (readFromDisk ("removedByProgram"), "");
    EXPECT_EQ (readFromDisk ("shared"), "2") << "the program's old copy does not overwrite it";
    EXPECT_EQ (readFromDisk ("knownPluginsXml"), "<KNOWNPLUGINS/>");

    EXPECT_EQ (program.getValue ("shared"), "2") << "the program now sees the plug-in's keys";
    EXPECT_EQ (program.getValue ("knownPluginsXml"), "<KNOWNPLUGINS/>");

    // What is still pending when the program ends is written then.
    {
        SharedSettingsFile closing (makeSettingsFileOptions());
        closing.setValue ("windowX", 120);
    }
    EXPECT_EQ (readFromDisk ("windowX"), "120");
    EXPECT_EQ (readFromDisk ("shared"), "2");
}

// While another process holds the settings lock past the wait, the program writes
// nothing (an unlocked write could save over that process's keys); its change stays
// pending and is written once the lock is free.
TEST_F (AppSettings, TheProgramWritesNothingWithoutTheLockAndWritesItsChangeOnceTheLockIsFree)
{
    SharedSettingsFile program (makeSettingsFileOptions());
    program.setValue ("windowX", 120);

    {
        LibraryLock otherProcess ("OstinelSettings");
        ASSERT_TRUE (otherProcess.enter (0));
        juce::PropertiesFile file (makeSettingsFileOptions());
        file.setValue ("writtenMeanwhile", 7);
        ASSERT_TRUE (file.saveIfNeeded());

        EXPECT_FALSE (program.saveIfNeeded());
        EXPECT_EQ (readFromDisk ("windowX"), "");
        otherProcess.exit();
    }

    EXPECT_EQ (program.getValue ("windowX"), "120");
    EXPECT_TRUE (program.saveIfNeeded());
    EXPECT_EQ (readFromDisk ("windowX"), "120");
    EXPECT_EQ (readFromDisk ("writtenMeanwhile"), "7");
}

// Another process can hold the settings lock for seconds (a loaded machine, a large file).
// No setting waits for it where it was made, in either form: the call returns with the
// key on its way, the key reads back at once, and the file gets it once the lock is free.
TEST_F (AppSettings, ASettingMadeWhileAnotherProcessHoldsTheLockReadsBackAtOnceAndIsWrittenOnceTheLockIsFree)
{
    SharedSettingsFile program (makeSettingsFileOptions());

    LibraryLock otherProcess ("OstinelSettings");
    ASSERT_TRUE (otherProcess.enter (0));

    saveAppSetting ("darkMode", true);        // a plug-in instance's editor
    program.setValue ("windowX", 120);        // the standalone program, when its timer saves
    program.saveInBackground();

    EXPECT_EQ (readFromDisk ("darkMode"), "") << "the plug-in's write waited for the lock";
    EXPECT_EQ (readFromDisk ("windowX"), "");
    EXPECT_EQ (loadAppSetting ("darkMode"), "1");
    EXPECT_TRUE (readSettingsFile().getBoolValue ("darkMode", false)) << "a reader of the file sees it too";
    EXPECT_EQ (program.getValue ("windowX"), "120");

    otherProcess.exit();
    ASSERT_TRUE (waitForSettingsWrites());
    EXPECT_EQ (readFromDisk ("darkMode"), "1");
    EXPECT_EQ (readFromDisk ("windowX"), "120");
}

// Keys noted again and again while the writer writes: each lands with the last value
// noted for it, never with one that a write already under way had.
TEST_F (AppSettings, KeysRewrittenWhileWritesRunLandWithTheLastValueEach)
{
    constexpr int threads = 4, keys = 10, rounds = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back ([t]
        {
            for (int round = 0; round < rounds; ++round)
                for (int k = 0; k < keys; ++k)
                    writeSettingToFile ("thread" + juce::String (t) + "_" + juce::String (k), round);
        });
    for (auto& writer : writers)
        writer.join();

    ASSERT_TRUE (waitForSettingsWrites());
    juce::PropertiesFile file (makeSettingsFileOptions());
    int stale = 0;
    for (int t = 0; t < threads; ++t)
        for (int k = 0; k < keys; ++k)
            stale += file.getIntValue ("thread" + juce::String (t) + "_" + juce::String (k), -1) == rounds - 1 ? 0 : 1;
    EXPECT_EQ (stale, 0) << "of " << threads * keys << " keys";
}

// A data folder that cannot be written can hold no settings lock, for any instance: the
// settings are written without it, and the user is told once, by the first instance.
TEST_F (AppSettings, WithoutAPlaceForTheLockEverySettingIsStillSavedAndTheUserIsToldOnce)
{
    // A path through a plain file: no lock file can be made there, for root too.
    const auto plainFile = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("plain-", "");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    ScopedEnvironment data ("XDG_DATA_HOME", plainFile.getFullPathName().toRawUTF8());

    ostinel::testing::ProcessorRig first (juce::AudioProcessor::wrapperType_VST3), second (juce::AudioProcessor::wrapperType_VST3);
    first->getAppState().takeStatusText();
    second->getAppState().takeStatusText();

    SharedSettingsFile program (makeSettingsFileOptions());
    program.setValue ("windowX", 120);
    EXPECT_TRUE (program.saveIfNeeded());
    writeSettingToFile ("darkMode", true);
    ASSERT_TRUE (waitForSettingsWrites());
    EXPECT_EQ (readFromDisk ("windowX"), "120");
    EXPECT_EQ (readFromDisk ("darkMode"), "1");

    first.tick (30);
    second.tick (30);
    const auto told = first->getAppState().takeStatusText();
    EXPECT_TRUE (told.startsWith ("Ostinel cannot write to the folder " + plainFile.getChildFile ("Ostinel").getFullPathName() + " ("))
        << told;
    EXPECT_TRUE (told.endsWith ("so the library cannot be saved there. Settings are still saved")) << told;
    EXPECT_TRUE (second->getAppState().takeStatusText().isEmpty()) << "one instance tells it";

    writeSettingToFile ("darkMode", false);
    ASSERT_TRUE (waitForSettingsWrites());
    first.tick (30);
    EXPECT_TRUE (first->getAppState().takeStatusText().isEmpty()) << "told once";
    EXPECT_EQ (readFromDisk ("darkMode"), "0");
    plainFile.deleteFile();
}

// A settings file kept elsewhere (a synced folder) through a symbolic link.
TEST_F (AppSettings, ASettingsFileThatIsASymbolicLinkIsWrittenThroughItAndStaysALink)
{
    const auto settingsFile = platform::getSettingsFile();
    const auto synced = platform::getSettingsFolder().getChildFile ("Synced");
    const auto real = synced.getChildFile ("Ostinel.settings");
    ASSERT_TRUE (synced.createDirectory());
    ASSERT_EQ (::symlink (real.getFullPathName().toRawUTF8(), settingsFile.getFullPathName().toRawUTF8()), 0);

    writeSettingToFile ("darkMode", true);
    {
        SharedSettingsFile program (makeSettingsFileOptions());
        program.setValue ("windowX", 120);
        EXPECT_TRUE (program.saveIfNeeded());
    }

    struct stat info {};
    ASSERT_EQ (::lstat (settingsFile.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISLNK (info.st_mode)) << "the link was replaced by a file";

    juce::PropertiesFile target (real, makeSettingsFileOptions());
    EXPECT_EQ (target.getValue ("darkMode"), "1");
    EXPECT_EQ (target.getValue ("windowX"), "120");
    EXPECT_EQ (synced.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left";

    synced.deleteRecursively();
}

// Two plug-in instances in other hosts and the standalone program write their own keys
// into the one file at the same time. Each write is a read-modify-write; without the
// lock between them, one process saves over a key another has just written.
TEST_F (AppSettings, KeysWrittenAtOnceByThreeProcessesAllSurvive)
{
    constexpr int keysEach = 100;
    const juce::StringArray prefixes { "hostA_", "hostB_" };

    std::vector<std::unique_ptr<juce::ChildProcess>> writers;
    for (const auto& prefix : prefixes)
    {
        writers.push_back (std::make_unique<juce::ChildProcess>());
        ASSERT_TRUE (writers.back()->start (juce::StringArray { OSTINEL_SETTINGS_WRITER_PATH, "write", prefix, juce::String (keysEach) },
                                            juce::ChildProcess::wantStdOut));
    }

    {
        SharedSettingsFile program (makeSettingsFileOptions());
        for (int i = 0; i < keysEach; ++i)
        {
            program.setValue ("program_" + juce::String (i), i);
            ASSERT_TRUE (program.saveIfNeeded());
        }
    }

    for (auto& writer : writers)
    {
        EXPECT_TRUE (writer->readAllProcessOutput().contains ("done"));
        ASSERT_TRUE (writer->waitForProcessToFinish (60000));
        EXPECT_EQ (writer->getExitCode(), 0u);
    }

    juce::PropertiesFile file (makeSettingsFileOptions());
    int missing = 0;
    for (const auto& prefix : juce::StringArray { "hostA_", "hostB_", "program_" })
        for (int i = 0; i < keysEach; ++i)
            missing += file.getValue (prefix + juce::String (i)) == juce::String (i) ? 0 : 1;

    EXPECT_EQ (missing, 0) << "of " << 3 * keysEach << " keys";
}

} // namespace
