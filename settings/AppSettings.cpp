/*
 * Reads and writes single settings by choosing between three places: the standalone program's own
 * settings object when there is one, the keys noted for the settings writer, and the file on disk.
 * Writes end in SettingsFileWriter, whose thread comes back here for the per-user lock around its
 * read-modify-write. A lock file that cannot be made is noted once for the process, until some
 * instance takes the text to show it.
 */
#include "AppSettings.h"
#include "SettingsFileWriter.h"

#include "core/library/LibraryLock.h"
#include "platform/PlatformPaths.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

namespace ostinel
{

namespace
{
    // Beside the library's lock, with the user's id in its name: one per user.
    LibraryLock& getSettingsLock()
    {
        // Made on first use and shared by the whole process, so every caller goes through the same
        // lock object.
        static LibraryLock lock ("OstinelSettings");
        return lock;
    }

    constexpr int settingsLockTimeOutMs = 5000;

    // The one process-wide note of an unusable settings lock (see takeSettingsLockProblem).
    struct SettingsLockProblem
    {
        std::mutex mutex;
        // Stays true after the text is taken, which keeps a later failing write from bringing the
        // message up again.
        bool noticed = false;
        juce::String text;
    };

    SettingsLockProblem& getSettingsLockProblem()
    {
        static SettingsLockProblem problem;
        return problem;
    }

    void noteUnusableSettingsLock (const juce::File& folder, int systemError)
    {
        auto& problem = getSettingsLockProblem();
        const std::lock_guard<std::mutex> guard (problem.mutex);
        if (std::exchange (problem.noticed, true))
            return;

        problem.text = "Ostinel cannot write to the folder " + folder.getFullPathName() + " ("
                       + juce::String::fromUTF8 (std::strerror (systemError))
                       + "), so the library cannot be saved there. Settings are still saved";
    }

    // Atomic, so it can be set on one thread while another looks it up.
    std::atomic<ProgramSettingsFinder> programSettingsFinder { nullptr };
}

void setProgramSettingsFinder (ProgramSettingsFinder finder)
{
    programSettingsFinder.store (finder);
}

juce::PropertySet* findProgramSettings()
{
    const auto finder = programSettingsFinder.load();
    return finder != nullptr ? finder() : nullptr;
}

juce::PropertiesFile::Options makeSettingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Ostinel";
    options.filenameSuffix = "settings";
    // With no folder name JUCE would use ~/.Ostinel on Linux; naming the folder puts the
    // file where the standalone program keeps it ($XDG_CONFIG_HOME/Ostinel.settings).
    options.folderName = platform::getSettingsFolder().getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    // Keys that differ only in case are separate settings.
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // JUCE's own process lock is a file in a folder every user shares; the writes take
    // the per-user settings lock instead (withSettingsFileLocked).
    options.processLock = nullptr;
    return options;
}

bool withSettingsFileLocked (const std::function<void()>& readModifyWrite)
{
    auto& lock = getSettingsLock();
    const auto attempt = lock.tryEnter (settingsLockTimeOutMs);

    if (! attempt.entered)
    {
        // Two failures are told apart here: a lock that another holder keeps busy gives false with
        // nothing run, while a lock file that cannot be used lets the write go ahead.
        if (! attempt.lockFileUnusable)
            return false;

        noteUnusableSettingsLock (lock.getLockFile().getParentDirectory(), attempt.error);
        readModifyWrite();
        return true;
    }

    readModifyWrite();
    lock.exit();
    return true;
}

juce::File getSettingsFileToWrite (const juce::PropertiesFile::Options& options)
{
    return platform::resolveSymbolicLinks (options.getDefaultFile());
}

juce::String takeSettingsLockProblem()
{
    auto& problem = getSettingsLockProblem();
    const std::lock_guard<std::mutex> guard (problem.mutex);
    return std::exchange (problem.text, {});
}

juce::String loadAppSetting (const juce::String& key)
{
    // The program's object may hold changes that have not reached the writer yet, so it is asked
    // before the other two.
    if (auto* settings = findProgramSettings())
        return settings->getValue (key);

    // Reading must not create the writer: without one, nothing is noted. The noted keys come
    // before the file because a key leaves them only once the file has it. A noted removal gives
    // an engaged outer optional with an empty one inside, so the result is an empty string and the
    // old value in the file is not read.
    if (auto* writer = SettingsFileWriter::getInstanceWithoutCreating())
        if (const auto noted = writer->findNoted (key))
            return noted->value_or (juce::String());

    juce::PropertiesFile file (makeSettingsFileOptions());
    return file.getValue (key);
}

juce::PropertySet readSettingsFile()
{
    juce::PropertySet settings (makeSettingsFileOptions().ignoreCaseOfKeyNames);
    if (auto* writer = SettingsFileWriter::getInstanceWithoutCreating())
    {
        settings.getAllProperties() = writer->readWithNotedKeys();
    }
    else
    {
        juce::PropertiesFile file (makeSettingsFileOptions());
        settings.getAllProperties() = file.getAllProperties();
    }
    return settings;
}

void writeSettingToFile (const juce::String& key, const juce::var& value)
{
    // The value is stored as text, so a boolean var goes in as "1" or "0", which the flag readings
    // of the settings schema understand.
    SettingsFileWriter::getInstance()->put (key, value.toString(), SettingsFileWriter::WithoutLock::writeAnyway);
}

bool waitForSettingsWrites()
{
    // With no writer in this process no write was ever asked for, so there is nothing to wait for.
    if (auto* writer = SettingsFileWriter::getInstanceWithoutCreating())
        return writer->flush();
    return true;
}

void saveAppSetting (const juce::String& key, const juce::var& value)
{
    if (auto* settings = findProgramSettings())
        settings->setValue (key, value);
    else
        writeSettingToFile (key, value);
}

} // namespace ostinel
