#include "OstinelAudioProcessorEditor.h"

// MIDI import, melody harmonization and MIDI capture, started from the window.
namespace ostinel
{

void OstinelAudioProcessorEditor::promptProcessImportedMidi (const juce::File&)
{
}

} // namespace ostinel
