#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

// The one settings file of the user, shared by the standalone program, every plug-in
// instance in every host and the editor (XML, application name "Ostinel", suffix
// "settings"; on Linux $XDG_CONFIG_HOME/Ostinel.settings, platform/PlatformPaths).
//
// Several processes write it. A write only notes its key for the process's settings
// writer (settings/SettingsFileWriter), whose thread applies it to the file as it is
// then, under a per-user lock, so a key that another process wrote a moment ago
// survives and the caller never waits for the lock or the file. Message thread.
namespace ostinel
{
    // The options of the settings file. Every reader opens a juce::PropertiesFile with
    // them; writers go through saveAppSetting.
    juce::PropertiesFile::Options makeSettingsFileOptions();

    // The standalone program's settings object while it has one, found as the program
    // says (setProgramSettingsFinder, at its start); nullptr elsewhere and before.
    using ProgramSettingsFinder = juce::PropertySet* (*)();
    void setProgramSettingsFinder (ProgramSettingsFinder);
    juce::PropertySet* findProgramSettings();

    // The value of a key, empty when absent. In the standalone program it comes from the
    // program's own settings object (once it exists), else from the file on disk.
    juce::String loadAppSetting (const juce::String& key);

    // Writes one key. In the standalone program the program's settings object takes it
    // and hands it to the settings writer 3000 ms later (and when the program quits);
    // elsewhere it goes to the settings writer at once.
    void saveAppSetting (const juce::String& key, const juce::var& value);

    // The file write of saveAppSetting, without the standalone program's object: the key
    // is noted for the settings writer, which writes it at once on its own thread (after
    // five seconds without the lock, without it: a plug-in's write has no later).
    void writeSettingToFile (const juce::String& key, const juce::var& value);

    // The settings file as it will read once every write asked for so far is in (the
    // standalone program's values not yet handed to the writer aside): a copy.
    juce::PropertySet readSettingsFile();

    // Waits until every write asked for so far is in the file; false when one could not
    // be made. For the ends of programs and for tests that read the file itself.
    bool waitForSettingsWrites();

    // Runs a read-modify-write of the settings file under the per-user settings lock and
    // returns true, or returns false without running it when the lock was not had within
    // five seconds. A write holds the lock for milliseconds, but on a loaded machine its
    // holder can be kept off the processor for more than a second. The settings writer's
    // thread calls it. When the lock file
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
