/*
 * Turns a setting's key into its row and stored name, then takes the text from the first source
 * that answers: the program's settings object where the row asks for it, the writer's noted
 * values, then the parsed file. Numeric reads let the row interpret that text or its absence.
 * Writes leave the parsed copy alone.
 */
#include "SettingsStore.h"

#include "AppSettings.h"
#include "SettingsFileWriter.h"

namespace ostinel
{

namespace
{
    constexpr int settlingMs = 2000;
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
    // The cast drops the fraction, so a stored 2.9 reads as 2.
    return (int) read (key, query);
}

juce::String SettingsStore::readText (SettingKey key, const juce::String& wrapperPrefix)
{
    // A missing key and a stored empty text both come back empty.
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
    // Once the program object exists its answer is final: a key it lacks counts as not stored,
    // without asking the writer or the file.
    if (row.source == SettingSource::programObjectFirst)
        if (auto* program = findProgramSettings())
            return program->containsKey (name) ? std::optional<juce::String> (program->getValue (name)) : std::nullopt;

    // The writer first: a key it no longer holds is in the file already.
    if (auto* writer = SettingsFileWriter::getInstanceWithoutCreating())
        if (const auto noted = writer->findNoted (name))
            return *noted;

    return readFromFile (name);
}

std::optional<juce::String> SettingsStore::readFromFile (const juce::String& name)
{
    const auto options = makeSettingsFileOptions();
    const auto file = options.getDefaultFile();
    // Taken before parsing, so a write landing in between leaves an older stamp and the next read
    // parses again.
    const auto modified = file.getLastModificationTime();
    const auto size = file.getSize();

    const std::lock_guard<std::mutex> guard (mutex);
    // A file changed 500 ms ago is parsed on every read; at 2000 ms the stamp and size decide.
    const bool settling = (juce::Time::getCurrentTime() - modified).inMilliseconds() < settlingMs;
    if (settling || modified != parsedModification || size != parsedSize)
    {
        juce::PropertiesFile parsed (options);
        parsedFile = parsed.getAllProperties();
        parsedModification = modified;
        parsedSize = size;
    }

    // Searching by index tells a missing key from one stored with empty text.
    const int index = parsedFile.getAllKeys().indexOf (name, options.ignoreCaseOfKeyNames);
    if (index < 0)
        return std::nullopt;
    return parsedFile.getAllValues()[index];
}

} // namespace ostinel
