#include "OstinelAudioProcessorEditor.h"

// The interface tour and the instrument chooser.
namespace ostinel
{

void OstinelAudioProcessorEditor::maybeStartInterfaceTour()
{
}

void OstinelAudioProcessorEditor::showTourStep (int)
{
}

// TEMPORARY, until the tour and the chooser land: empty so the editor's hooks link.
void OstinelAudioProcessorEditor::startInterfaceTour()
{
}

void OstinelAudioProcessorEditor::showInstrumentChooser()
{
}

} // namespace ostinel
