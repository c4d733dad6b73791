#include "OstinelAudioProcessorEditor.h"

// Rhythm patterns: the four slots, recording a pattern and confirming it.
namespace ostinel
{

void OstinelAudioProcessorEditor::PatternRecordTimer::timerCallback()
{
    if (editor.captureOverlay == nullptr)
        stopTimer();
}

} // namespace ostinel
