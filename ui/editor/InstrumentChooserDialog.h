#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostinel
{

class ProcessorForEditor;

// "Choose VST3 Plugin" over the window: "No Instrument" and the scanned instruments, the
// one in use selected; "Select" (or a double-click) applies the entry chosen, "Cancel"
// changes nothing. The processor outlives the window; nothing is applied once the window
// has gone. Message thread only.
void showInstrumentChooserDialog (juce::Component& window, ProcessorForEditor& processor);

} // namespace ostinel
