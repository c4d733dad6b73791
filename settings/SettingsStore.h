#pragma once

#include "SettingsSchema.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <mutex>

namespace ostinel
{

// The typed reads and writes of the settings file, each by its key's row: the one way
// the processor and the editor reach a setting. Writes go where the row says and are
// made on the settings writer's thread (AppSettings), never here.
//
// Process-wide, as the file is one per user: it keeps the file as last parsed with its
// stamp (the file's inode, which every write that renames a new file over it changes,
// its modification time to the nanosecond and its size) and parses it again once the
// stamp changed. Where the file system keeps whole seconds only, two writes of one size
// within a second look alike: there a file younger than two seconds is parsed at every
// read. Keys still on their way to the file are read from the writer. Every member under
// one mutex; any thread.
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

    struct Stamp
    {
        bool exists = false;
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0, seconds = 0, nanoseconds = 0;
        bool operator== (const Stamp& other) const noexcept
        {
            return exists == other.exists && device == other.device && inode == other.inode && size == other.size
                   && seconds == other.seconds && nanoseconds == other.nanoseconds;
        }
    };
    static Stamp stampOf (const juce::File&);

    std::mutex mutex;
    juce::StringPairArray parsedFile;
    std::optional<Stamp> parsedStamp;

    JUCE_DECLARE_NON_COPYABLE (SettingsStore)
};

} // namespace ostinel
