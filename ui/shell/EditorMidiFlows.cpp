#include "OstinelAudioProcessorEditor.h"

// MIDI import, melody harmonization and MIDI capture, started from the window.
namespace ostinel
{

void OstinelAudioProcessorEditor::promptProcessImportedMidi (const juce::File&)
{
}

// TEMPORARY, until the MIDI flows land: empty so the editor's hooks link.
void OstinelAudioProcessorEditor::showReanalyzeMidiDialog()
{
}

void OstinelAudioProcessorEditor::startCountInCapture()
{
}

} // namespace ostinel
