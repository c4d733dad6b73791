#pragma once

#include <juce_core/juce_core.h>

// Where the MIDI file dialogs (import and export) open: in the folder the user last chose a
// MIDI file in, while it is still there; else in the user's music folder when it exists;
// else in the home folder. The folder is remembered per user in the settings file under
// midiFileFolderKey. Any thread.
namespace ostinel
{
    inline constexpr const char* midiFileFolderKey = "midiFileFolder";

    // lastUsed: the text stored under midiFileFolderKey (empty when never stored).
    juce::File midiFileDialogFolder (const juce::String& lastUsed);

    // The text to store once the user has chosen file in a MIDI file dialog.
    juce::String midiFileFolderToRemember (const juce::File& chosen);
}
