/*
 * Clears out old drag files and then makes a fresh one, deciding by name and modification time
 * which files may be deleted.
 */
#include "DragOutFiles.h"

#include "platform/PlatformPaths.h"

namespace ostinel
{

namespace
{
    const juce::String baseName ("Ostinel_drag");
    const juce::String extension (".mid");

    // "Ostinel_drag.mid" or "Ostinel_drag" + a number + ".mid", nothing else.
    bool isDragOutFileName (const juce::String& name)
    {
        if (! name.startsWith (baseName) || ! name.endsWith (extension))
            return false;
        // "Ostinel_drag12.mid" leaves "12" here, and "Ostinel_drag.mid" leaves an empty string,
        // which is accepted too.
        const auto number = name.substring (baseName.length(), name.length() - extension.length());
        return number.isEmpty() || number.containsOnly ("0123456789");
    }
}

juce::File createDragOutFile()
{
    removeExpiredDragOutFiles (platform::getTempFolder(), juce::Time::getCurrentTime());
    return platform::createNumberedTempFile (baseName, extension);
}

int removeExpiredDragOutFiles (const juce::File& folder, juce::Time now)
{
    if (folder == juce::File() || ! folder.isDirectory())
        return 0;

    const auto cutOff = now - juce::RelativeTime::minutes (dragOutFileLifetimeMinutes);
    int removed = 0;
    // The wildcard also matches names such as "Ostinel_drag_old.mid", so the name is checked again
    // before deletion. A file that cannot be deleted is not counted.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, baseName + "*" + extension))
        if (isDragOutFileName (file.getFileName()) && file.getLastModificationTime() < cutOff && file.deleteFile())
            ++removed;
    return removed;
}

} // namespace ostinel
