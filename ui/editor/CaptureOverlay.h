#pragma once

#include "ui/editor/logic/CaptureOverlayModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostinel
{

// The full-window overlay of a MIDI capture: a veil and frame over the editor, the status
// line, the count-in number, the beat dots and "Stop". It takes every click while shown.
// The beat display runs on a 16 ms timer fed by the high-resolution clock; its rules are
// CaptureOverlayModel's. Message thread only.
class CaptureOverlay : public juce::Component,
                       private juce::Timer
{
public:
    CaptureOverlay();
    ~CaptureOverlay() override;

    std::function<void()> onStop;

    void startBeatDisplay (double bpm, int beatsPerBar, int beatUnit, const TimeSigGrouping& grouping);
    void startCountIn (int beats, const juce::String& textAfterCountIn);
    void setCountInNumber (int number);
    void setStatusText (const juce::String& text);

    const CaptureOverlayModel& getModel() const noexcept { return model; }
    juce::TextButton& getStopButton() noexcept { return stopButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

    // For tests: one tick of the beat display at the given clock reading.
    void tickAt (double nowMs);

private:
    void timerCallback() override;
    void styleStopButton();

    CaptureOverlayModel model;
    juce::TextButton stopButton { "Stop" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CaptureOverlay)
};

} // namespace ostinel
