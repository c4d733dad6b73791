#pragma once

#include "core/model/AppState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace ostinel
{

class OstinelAudioProcessor;

// The standalone program's open work written a few seconds after an edit, so that a crash
// or a kill loses at most those seconds; the program's Quit writes it as well. An edit is
// any change of the work the model broadcasts (not the keys held on the MIDI input, nor a
// status text) or a parameter change; the first one starts the wait
// and later ones join it, so work that goes on for minutes is still written every few
// seconds. `save` takes the processor's state (on the message thread, a copy of the
// open work without the library) and hands it to the settings writer, which writes it on
// its own thread: the window never waits for the file. Message thread.
class SessionAutosave : private juce::ChangeListener,
                        private juce::AudioProcessorListener,
                        private juce::AsyncUpdater,
                        private juce::Timer
{
public:
    static constexpr int defaultDelayMs = 2000;

    SessionAutosave (OstinelAudioProcessor& processor, std::function<void()> save, int delayMs = defaultDelayMs);
    ~SessionAutosave() override;

    // An edit is waiting to be written.
    bool isWaiting() const noexcept { return isTimerRunning(); }

    // Writes now what is waiting (as the wait's end does).
    void saveWaitingEdit();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;

    void noteEdit();

    OstinelAudioProcessor& processor;
    RevisionSeen workSeen;   // the model revision last saw: held keys and status texts wait for nothing
    const std::function<void()> save;
    const int delayMs;

    JUCE_DECLARE_NON_COPYABLE (SessionAutosave)
};

} // namespace ostinel
