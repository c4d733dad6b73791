/*
 * Chooses the folder a MIDI file dialog opens in, and turns the chosen file into the text that a
 * later call takes back as lastUsed.
 */
#include "MidiFileFolder.h"

#include "platform/PlatformPaths.h"

namespace ostinel
{

juce::File midiFileDialogFolder (const juce::String& lastUsed)
{
    const auto stored = lastUsed.trim();
    // juce::File expects an absolute path, so an empty or relative text is ruled out before a File
    // is built from it.
    if (juce::File::isAbsolutePath (stored) && juce::File (stored).isDirectory())
        return juce::File (stored);

    if (const auto music = platform::getUserMusicFolder(); music != juce::File() && music.isDirectory())
        return music;

    return platform::getUserHomeFolder();
}

juce::String midiFileFolderToRemember (const juce::File& chosen)
{
    return chosen == juce::File() ? juce::String() : chosen.getParentDirectory().getFullPathName();
}

} // namespace ostinel
