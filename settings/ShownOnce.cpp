#include "ShownOnce.h"

#include "AppSettings.h"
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

void markShownOnce (const juce::String& markerName, const juce::String& key)
{
    const auto marker = getSharedDataFile (markerName);
    if (marker != juce::File())
    {
        marker.getParentDirectory().createDirectory();
        marker.replaceWithText ("1", false, false, "\r\n"); // a temporary file renamed over it
    }

    writeSettingToFile (key, true);
}

bool wasShownOnce (const juce::String& markerName, const juce::String& key)
{
    const auto marker = getSharedDataFile (markerName);
    if (marker != juce::File() && marker.existsAsFile())
        return true;

    return readSettingsFile().getBoolValue (key, false);
}

} // namespace ostinel
