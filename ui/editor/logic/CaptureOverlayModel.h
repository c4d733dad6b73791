#pragma once

#include "core/model/Patterns.h"

#include <juce_core/juce_core.h>

#include <vector>

// What the MIDI capture overlay shows and how its beat display runs: the status line, the
// count-in number, the beat dots with their accents and the decaying pulse of the current
// beat. The overlay (ui/editor/CaptureOverlay) feeds it the clock and paints it. Any thread.
namespace ostinel
{

// The accents of a bar: a bit at the first beat of each group (running sums 0 to 30), or
// bit 0 alone when none results.
int beatAccentMask (const TimeSigGrouping& grouping) noexcept;

class CaptureOverlayModel
{
public:
    CaptureOverlayModel();

    // Dots on: beats per bar at least 1, a beat one 1/beatUnit note at bpm quarter notes
    // per minute (bpm at least 20), the first dot lit at nowMs.
    void startBeatDisplay (double bpm, int beatsPerBar, int beatUnit, const TimeSigGrouping& grouping, double nowMs);

    // A count-in of beats (at least 0), after which the status becomes textAfter.
    void startCountIn (int beats, const juce::String& textAfter);

    // Each true when the shown value changed.
    bool setCountInNumber (int number);
    bool setStatusText (const juce::String& text);

    // The clock at nowMs: at most one beat a call; the count-in counts down on each beat.
    // True when the count-in number or the status changed.
    bool tick (double nowMs);

    const juce::String& getStatusText() const noexcept { return statusText; }
    int getCountInNumber() const noexcept { return countInNumber; }
    bool isBeatDisplayOn() const noexcept { return beatDisplayOn; }
    int getBeatsPerBar() const noexcept { return beatsPerBar; }
    int getAccentMask() const noexcept { return accentMask; }
    int getCurrentBeat() const noexcept { return currentBeat; }
    double getMillisecondsPerBeat() const noexcept { return millisecondsPerBeat; }
    double getPulse() const noexcept { return pulse; }
    int getCountInBeatsLeft() const noexcept { return countInBeatsLeft; }

    // One beat dot, in the overlay's pixels.
    struct Dot
    {
        float x = 0.0f, y = 0.0f, diameter = 26.0f;
        bool accent = false;          // drawn larger, with a ring
        juce::uint8 fillAlpha = 51;   // of the accent colour
    };

    // The dots of an overlay this big, left to right; none while the display is off.
    std::vector<Dot> dots (int width, int height) const;

private:
    juce::String statusText;
    int countInNumber = 0;
    bool beatDisplayOn = false;
    int beatsPerBar = 4;
    int accentMask = 1;
    int currentBeat = 0;
    double millisecondsPerBeat = 500.0;
    double elapsed = 0.0;
    double pulse = 1.0;
    double lastTick = 0.0;
    int countInBeatsLeft = 0;
    juce::String textAfterCountIn;
};

// "Capturing MIDI…", the overlay's first status and the one after a count-in.
juce::String capturingStatusText();

} // namespace ostinel
