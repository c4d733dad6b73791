#include "AppSettings.h"

#include "core/model/LibraryLock.h"
#include "platform/PlatformPaths.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace ostinel
{

namespace
{
    // Beside the library's lock, with the user's id in its name: one per user.
    LibraryLock& getSettingsLock()
    {
        static LibraryLock lock ("OstinelSettings");
        return lock;
    }

    constexpr int settingsLockTimeOutMs = 1000;

    juce::PropertySet* getStandaloneSettings()
    {
        if (auto* holder = juce::StandalonePluginHolder::getInstance())
            return holder->settings.get();

        return nullptr;
    }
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
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // JUCE's own process lock is a file in a folder every user shares; the writes take
    // the per-user settings lock instead (withSettingsFileLocked).
    options.processLock = nullptr;
    return options;
}

void withSettingsFileLocked (const std::function<void()>& readModifyWrite)
{
    auto& lock = getSettingsLock();
    const bool locked = lock.enter (settingsLockTimeOutMs);
    readModifyWrite();

    if (locked)
        lock.exit();
}

juce::String loadAppSetting (const juce::String& key)
{
    if (auto* settings = getStandaloneSettings())
        return settings->getValue (key);

    juce::PropertiesFile file (makeSettingsFileOptions());
    return file.getValue (key);
}

void writeSettingToFile (const juce::String& key, const juce::var& value)
{
    withSettingsFileLocked ([&]
    {
        juce::PropertiesFile file (makeSettingsFileOptions());
        file.setValue (key, value);
        file.saveIfNeeded();
    });
}

void saveAppSetting (const juce::String& key, const juce::var& value)
{
    if (auto* settings = getStandaloneSettings())
        settings->setValue (key, value);
    else
        writeSettingToFile (key, value);
}

} // namespace ostinel
