#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

// The one settings file of the user, shared by the standalone program, every plug-in
// instance in every host and the editor (XML, application name "Ostinel", suffix
// "settings"; on Linux $XDG_CONFIG_HOME/Ostinel.settings, platform/PlatformPaths).
//
// Several processes write it. Every write is a read-modify-write under a per-user
// lock: the file is read afresh, the one key set and the file saved, so a key that
// another process wrote a moment ago survives. Message thread only.
namespace ostinel
{
    // The options of the settings file. Every reader opens a juce::PropertiesFile with
    // them; writers go through saveAppSetting.
    juce::PropertiesFile::Options makeSettingsFileOptions();

    // The value of a key, empty when absent. In the standalone program it comes from the
    // program's own settings object (once it exists), else from the file on disk.
    juce::String loadAppSetting (const juce::String& key);

    // Writes one key. In the standalone program the program's settings object takes it
    // and writes it into the file 3000 ms later (and when the program quits); elsewhere
    // the file is written at once.
    void saveAppSetting (const juce::String& key, const juce::var& value);

    // The file write of saveAppSetting, without the standalone program's object.
    void writeSettingToFile (const juce::String& key, const juce::var& value);

    // Runs a read-modify-write of the settings file under the per-user settings lock and
    // returns true, or returns false without running it when the lock was not had within
    // five seconds. A write holds the lock for milliseconds, but on a loaded machine its
    // holder can be kept off the processor for more than a second. When the lock file
    // cannot be made at all (its folder, the shared data folder, cannot be written), no
    // instance can hold the lock: the write runs without it, and the problem is noted
    // for takeSettingsLockProblem.
    bool withSettingsFileLocked (const std::function<void()>& readModifyWrite);

    // The file that a settings write replaces: the settings file, or the file it leads
    // to when it is a symbolic link, so that the link stays.
    juce::File getSettingsFileToWrite (const juce::PropertiesFile::Options& options);

    // Once per process, the text that tells the user the settings lock's folder cannot be
    // written (empty before any write met that, and after the text was taken). Process-wide:
    // the first instance whose timer takes it shows it. Any thread.
    juce::String takeSettingsLockProblem();
}
