#pragma once

#include "SettingsSchema.h"

#include <juce_data_structures/juce_data_structures.h>

#include <mutex>

namespace ostinel
{

// The typed reads and writes of the settings file, each by its key's row: the one way
// the processor and the editor reach a setting. Writes go where the row says and are
// made on the settings writer's thread (AppSettings), never here.
//
// Process-wide, as the file is one per user: it keeps the file as last parsed with its
// modification time and size, and parses it again once either changed or while the file
// is younger than two seconds (two writes of one size within the clock's tick look
// alike). Keys still on their way to the file are read from the writer. Every member
// under one mutex; any thread.
class SettingsStore
{
public:
    static SettingsStore& get();

    double read (SettingKey, const SettingQuery& = {});
    bool readFlag (SettingKey, const SettingQuery& = {});
    int readInt (SettingKey, const SettingQuery& = {});
    juce::String readText (SettingKey, const juce::String& wrapperPrefix = {});

    void write (SettingKey, const juce::var& value, const juce::String& wrapperPrefix = {});

private:
    SettingsStore() = default;

    std::optional<juce::String> readStored (const SettingRow&, const juce::String& name);
    std::optional<juce::String> readFromFile (const juce::String& name);

    std::mutex mutex;
    juce::StringPairArray parsedFile;
    juce::Time parsedModification;
    juce::int64 parsedSize = -1;

    JUCE_DECLARE_NON_COPYABLE (SettingsStore)
};

} // namespace ostinel
