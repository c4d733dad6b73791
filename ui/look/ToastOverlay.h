#pragma once

#include "core/model/AppState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostinel
{

// Shows the model's status texts ("Chords detected", "Cmaj7 added") for 1600 ms as a pill
// at the bottom centre. A transparent layer over the editor's whole content that never
// takes a click, and the only reader of AppState's pending status text. Message thread only.
class ToastOverlay : public juce::Component,
                     private juce::ChangeListener,
                     private juce::Timer
{
public:
    explicit ToastOverlay (AppState& state);
    ~ToastOverlay() override;

    static constexpr int showMilliseconds = 1600;

    // The text shown now; empty while hidden.
    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics&) override;

    // The pill's bounds for the text shown now (empty while hidden).
    juce::Rectangle<int> getPillBounds() const;

    // What a change broadcast of the model and a tick of the timer do; public so that a
    // test can drive the toast without waiting.
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    using juce::Timer::isTimerRunning;
    using juce::Timer::getTimerInterval;

private:
    AppState& state;
    juce::String text;
};

} // namespace ostinel
