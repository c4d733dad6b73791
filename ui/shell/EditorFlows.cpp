#include "OstinelAudioProcessorEditor.h"

// The flows the window starts that have a task of their own: the MIDI import prompt, the
// interface tour, the daily update check and the pattern count-in. Until each is built
// here, starting it does nothing.
namespace ostinel
{

void OstinelAudioProcessorEditor::promptProcessImportedMidi (const juce::File&)
{
}

void OstinelAudioProcessorEditor::maybeStartInterfaceTour()
{
}

void OstinelAudioProcessorEditor::runDailyUpdateCheck()
{
}

void OstinelAudioProcessorEditor::showTourStep (int)
{
}

void OstinelAudioProcessorEditor::PatternRecordTimer::timerCallback()
{
    if (editor.captureOverlay == nullptr)
        stopTimer();
}

} // namespace ostinel
