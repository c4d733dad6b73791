#include "OstinelAudioProcessorEditor.h"

// Rhythm patterns: the four slots, recording a pattern and confirming it.
namespace ostinel
{

void OstinelAudioProcessorEditor::PatternRecordTimer::timerCallback()
{
    if (editor.captureOverlay == nullptr)
        stopTimer();
}

// TEMPORARY, until the pattern flows land: empty so the editor's hooks link.
void OstinelAudioProcessorEditor::setPatternRecordTarget (int, Chord, juce::String)
{
}

Chord OstinelAudioProcessorEditor::firstChordWithRoot() const
{
    return {};
}

void OstinelAudioProcessorEditor::showCreatePatternDialog()
{
}

void OstinelAudioProcessorEditor::showPatternsDialog()
{
}

void OstinelAudioProcessorEditor::showPatternIntro (std::function<void()>)
{
}

void OstinelAudioProcessorEditor::pushPatternsToEngine()
{
}

void OstinelAudioProcessorEditor::clearPattern (int)
{
}

} // namespace ostinel
