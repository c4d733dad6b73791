#include "SessionAutosave.h"

#include "processor/OstinelAudioProcessor.h"

namespace ostinel
{

SessionAutosave::SessionAutosave (OstinelAudioProcessor& p, std::function<void()> saveState, int delay)
    : processor (p), save (std::move (saveState)), delayMs (delay)
{
    workSeen.note (processor.getAppState().getModelRevision());
    processor.getAppState().addChangeListener (this);
    processor.addListener (this);
}

SessionAutosave::~SessionAutosave()
{
    processor.removeListener (this);
    processor.getAppState().removeChangeListener (this);
    cancelPendingUpdate();
    stopTimer();
}

void SessionAutosave::saveWaitingEdit()
{
    if (! isTimerRunning())
        return;

    stopTimer();
    if (save != nullptr)
        save();
}

void SessionAutosave::noteEdit()
{
    // Only the first edit starts the wait: later ones are written with it.
    if (! isTimerRunning())
        startTimer (delayMs);
}

void SessionAutosave::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (workSeen.isNew (processor.getAppState().getModelRevision()))
        noteEdit();
}

// A parameter may change on another thread: the wait starts on the message thread.
void SessionAutosave::audioProcessorParameterChanged (juce::AudioProcessor*, int, float)
{
    triggerAsyncUpdate();
}

void SessionAutosave::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&)
{
    triggerAsyncUpdate();
}

void SessionAutosave::handleAsyncUpdate()
{
    noteEdit();
}

void SessionAutosave::timerCallback()
{
    saveWaitingEdit();
}

} // namespace ostinel
