/*
 * Serves settings by key. A read finds the key's row and name, readStored fetches the raw text
 * from the first source that answers, and readStoredSetting turns it into a value by the row's
 * rule. The parsed copy of the file and its stamp are touched in readFromFile alone, under the
 * mutex.
 */
#include "SettingsStore.h"

#include "AppSettings.h"
#include "SettingsFileWriter.h"

#include <sys/stat.h>
#include <ctime>

namespace ostinel
{

namespace
{
    constexpr std::int64_t settlingSeconds = 2;
}

SettingsStore& SettingsStore::get()
{
    static SettingsStore store;
    return store;
}

double SettingsStore::read (SettingKey key, const SettingQuery& query)
{
    const auto& row = settingRow (key);
    return readStoredSetting (row, readStored (row, settingName (key, query.wrapperPrefix)), query);
}

bool SettingsStore::readFlag (SettingKey key, const SettingQuery& query)
{
    return read (key, query) != 0.0;
}

int SettingsStore::readInt (SettingKey key, const SettingQuery& query)
{
    return (int) read (key, query);
}

juce::String SettingsStore::readText (SettingKey key, const juce::String& wrapperPrefix)
{
    // A text takes neither the row's reading rule nor its default: an absent key gives an empty
    // string.
    return readStored (settingRow (key), settingName (key, wrapperPrefix)).value_or (juce::String());
}

void SettingsStore::write (SettingKey key, const juce::var& value, const juce::String& wrapperPrefix)
{
    const auto name = settingName (key, wrapperPrefix);
    if (settingRow (key).route == SettingRoute::fileDirect)
        writeSettingToFile (name, value);
    else
        saveAppSetting (name, value);
}

std::optional<juce::String> SettingsStore::readStored (const SettingRow& row, const juce::String& name)
{
    // While the program's object exists its answer is final: a key it lacks counts as absent and
    // is not looked up in the file.
    if (row.source == SettingSource::programObjectFirst)
        if (auto* program = findProgramSettings())
            return program->containsKey (name) ? std::optional<juce::String> (program->getValue (name)) : std::nullopt;

    // The writer first: a key it no longer holds is in the file already.
    if (auto* writer = SettingsFileWriter::getInstanceWithoutCreating())
        if (const auto noted = writer->findNoted (name))
            return *noted;

    return readFromFile (name);
}

SettingsStore::Stamp SettingsStore::stampOf (const juce::File& file)
{
    struct stat info {};
    // A missing file gives the default stamp, which equals itself, so the file's absence is
    // remembered too.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    return { true, (std::uint64_t) info.st_dev, (std::uint64_t) info.st_ino, (std::int64_t) info.st_size,
             (std::int64_t) info.st_mtim.tv_sec, (std::int64_t) info.st_mtim.tv_nsec };
}

std::optional<juce::String> SettingsStore::readFromFile (const juce::String& name)
{
    const auto options = makeSettingsFileOptions();
    // The stamp is taken before the parse. A write landing between the two leaves new contents
    // under an old stamp, which the next read corrects; the other order could keep old contents
    // for good.
    const auto stamp = stampOf (options.getDefaultFile());

    const std::lock_guard<std::mutex> guard (mutex);
    // A file stamped at second 1000 is still parsed again at 1001, and kept from 1002 on.
    const bool settling = stamp.exists && stamp.nanoseconds == 0 && (std::int64_t) std::time (nullptr) - stamp.seconds < settlingSeconds;
    if (settling || ! parsedStamp.has_value() || ! (*parsedStamp == stamp))
    {
        juce::PropertiesFile parsed (options);
        parsedFile = parsed.getAllProperties();
        parsedStamp = stamp;
    }

    const int index = parsedFile.getAllKeys().indexOf (name, options.ignoreCaseOfKeyNames);
    if (index < 0)
        return std::nullopt;
    return parsedFile.getAllValues()[index];
}

} // namespace ostinel
