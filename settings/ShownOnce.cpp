/*
 * Remembers that a one-time screen was shown, as a marker file and as a settings key. Marking
 * writes both, and asking tries the marker first, so the key is read only when there is no marker.
 * The overloads taking a SettingKey get the marker's name from its row and go through
 * SettingsStore.
 */
#include "ShownOnce.h"

#include "AppSettings.h"
#include "SettingsStore.h"
#include "core/library/LibraryFile.h"
#include "platform/PlatformPaths.h"

namespace ostinel
{

juce::File getSharedDataFile (const juce::String& name)
{
    // Without a home the shared folder would resolve to one below the file-system root.
    if (platform::getCommonAppDataFolder() == juce::File())
        return {};

    return getSharedDataFolder().getChildFile (name);
}

namespace
{
    void writeMarker (const juce::String& markerName)
    {
        const auto marker = getSharedDataFile (markerName);
        // Without a known folder no marker is written, and the settings key alone remembers the
        // screen.
        if (marker != juce::File())
        {
            // The folder is made first, as the temporary file needs it too.
            platform::makeFolder (marker.getParentDirectory());
            marker.replaceWithText ("1", false, false, "\r\n"); // a temporary file renamed over it
        }
    }

    bool markerExists (const juce::String& markerName)
    {
        const auto marker = getSharedDataFile (markerName);
        return marker != juce::File() && marker.existsAsFile();
    }
}

void markShownOnce (const juce::String& markerName, const juce::String& key)
{
    writeMarker (markerName);
    writeSettingToFile (key, true);
}

bool wasShownOnce (const juce::String& markerName, const juce::String& key)
{
    return markerExists (markerName) || readSettingsFile().getBoolValue (key, false);
}

void markShownOnce (SettingKey key)
{
    writeMarker (settingRow (key).shownOnceMarker);
    SettingsStore::get().write (key, true);
}

bool wasShownOnce (SettingKey key)
{
    return markerExists (settingRow (key).shownOnceMarker) || SettingsStore::get().readFlag (key);
}

} // namespace ostinel
