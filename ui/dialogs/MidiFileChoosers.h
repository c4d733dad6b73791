#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The two MIDI file choosers of the save and import flows. The caller keeps the chooser
// alive while it is shown and launches it asynchronously. Both use the desktop's dialog
// where JUCE finds one, else JUCE's own, with no parent component. Message thread.
namespace ostinel
{
    // "Save MIDI file", for "*.mid"; the save flow starts it at "Ostinel-progression.mid"
    // in the MIDI file folder (logic/MidiFileFolder.h).
    std::unique_ptr<juce::FileChooser> makeSaveMidiFileChooser (const juce::File& start);

    // "Import MIDI file", for "*.mid;*.midi"; the import flow starts it in the MIDI file folder.
    std::unique_ptr<juce::FileChooser> makeImportMidiFileChooser (const juce::File& start);
}
