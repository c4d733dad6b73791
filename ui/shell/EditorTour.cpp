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

} // namespace ostinel
