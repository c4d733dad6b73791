#pragma once

#include <juce_core/juce_core.h>

// Where the MIDI file dialogs (import and export) open: in the folder the user last chose a
// MIDI file in, while it is still there; else in the user's music folder when it exists;
// else in the home folder. The editor keeps the folder per user in the settings file.
// Any thread.
namespace ostinel
{
    // lastUsed: the folder's text as the editor stored it (empty when never stored).
    juce::File midiFileDialogFolder (const juce::String& lastUsed);

    // The text to store once the user has chosen file in a MIDI file dialog.
    juce::String midiFileFolderToRemember (const juce::File& chosen);
}
