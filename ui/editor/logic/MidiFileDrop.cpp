/*
 * Judges dropped paths by their extension alone, so a file need not exist; the first match ends
 * the search.
 */
#include "MidiFileDrop.h"

namespace ostinel
{

bool isMidiFilePath (const juce::String& path)
{
    return juce::File::createFileWithoutCheckingPath (path).hasFileExtension ("mid;midi");
}

juce::String firstMidiFilePath (const juce::StringArray& paths)
{
    for (const auto& path : paths)
        if (isMidiFilePath (path))
            return path;

    return {};
}

} // namespace ostinel
