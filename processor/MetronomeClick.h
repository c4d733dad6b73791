#pragma once

#include "core/model/Patterns.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace ostinel
{

// A click on every beat, accented at each group start of the bar's grouping, added to
// the audio. start and stop run on the message thread and only set atomics; the audio
// block owns the tick's state and restarts the grid when it sees a new start.
class MetronomeClick
{
public:
    // The tempo counts quarter notes per minute, a beat is one 1/beatUnit note. A tempo
    // or beat unit that is not a positive number gives no click. A second start
    // restarts the grid at its first beat. The sample rate is one the caller has
    // already made usable (positive and finite).
    void startClick (float tempo, int barBeats, int beatUnit, const TimeSigGrouping& grouping, double sampleRate);
    void stopClick();

    // Audio thread: adds the click to every channel.
    void add (juce::AudioBuffer<float>& audio, int numSamples, double sampleRate) noexcept;

private:
    std::atomic<bool> clickActive { false };
    std::atomic<bool> restart { false };
    std::atomic<double> clickSamplesPerBeat { 22050.0 };
    std::atomic<int> clickBeatsPerBar { 4 };
    std::atomic<int> clickAccentMask { 1 };   // bit i: beat i of the bar starts a group
    double clickCountdown = 0.0;              // samples to the next tick
    int clickBeatIndex = 0;
    double clickTimeSinceTick = 0.0;          // seconds
    double clickFrequency = 800.0;
    bool clickSounding = false;
};

} // namespace ostinel
