#pragma once

#include <juce_core/juce_core.h>

// Which files dragged onto the window are imported: those whose extension is "mid" or
// "midi" in any case. Any thread.
namespace ostinel
{
    bool isMidiFilePath (const juce::String& path);

    // The first MIDI file in the order the drop lists them; empty when there is none.
    juce::String firstMidiFilePath (const juce::StringArray& paths);
}
