/*
 * Steps a beat display from clock readings and turns its state into dot positions and opacities.
 * startBeatDisplay sets the beat length and the time that the first tick measures from, so it
 * comes before ticking. tick then moves the beat, the pulse and any count-in, but reports text
 * changes alone: the pulse decays between calls that return false.
 */
#include "CaptureOverlayModel.h"

#include <cmath>

namespace ostinel
{

int beatAccentMask (const TimeSigGrouping& grouping) noexcept
{
    int mask = 0;
    int position = 0;
    for (int i = 0; i < juce::jlimit (0, 4, grouping.count); ++i)
    {
        // Groups 2+2+3 start at 0, 2 and 4, giving 1 + 4 + 16 = 21. The range keeps the shift
        // inside a positive int.
        if (position >= 0 && position <= 30)
            mask |= 1 << position;
        position += grouping.groups[(size_t) i];
    }
    return mask != 0 ? mask : 1;
}

juce::String capturingStatusText()
{
    return juce::String::fromUTF8 ("Capturing MIDI\xe2\x80\xa6");
}

CaptureOverlayModel::CaptureOverlayModel() : statusText (capturingStatusText()) {}

void CaptureOverlayModel::startBeatDisplay (double bpm, int barBeats, int beatUnit, const TimeSigGrouping& grouping, double nowMs)
{
    beatsPerBar = std::max (barBeats, 1);
    accentMask = beatAccentMask (grouping);
    currentBeat = 0;
    elapsed = 0.0;
    pulse = 1.0;
    // In 6/8 at 120 a beat is an eighth: 60000 / (8 * 0.25 * 120) = 250 ms.
    millisecondsPerBeat = 60000.0 / ((double) std::max (beatUnit, 1) * 0.25 * std::max (bpm, 20.0));
    beatDisplayOn = true;
    lastTick = nowMs;
}

void CaptureOverlayModel::startCountIn (int beats, const juce::String& textAfter)
{
    // With 0 beats textAfter is not shown, as tick sets it when the last beat runs out.
    countInBeatsLeft = std::max (beats, 0);
    textAfterCountIn = textAfter;
    setCountInNumber (countInBeatsLeft);
}

bool CaptureOverlayModel::setCountInNumber (int number)
{
    if (number == countInNumber)
        return false;
    countInNumber = number;
    return true;
}

bool CaptureOverlayModel::setStatusText (const juce::String& text)
{
    if (text == statusText)
        return false;
    statusText = text;
    return true;
}

bool CaptureOverlayModel::tick (double nowMs)
{
    const double delta = std::max (nowMs - lastTick, 0.0);
    lastTick = nowMs;
    elapsed += delta;

    bool changed = false;
    if (elapsed >= millisecondsPerBeat)
    {
        // Keeping the remainder avoids drift and lets later calls catch up on missed beats.
        elapsed -= millisecondsPerBeat;
        pulse = 1.0;
        currentBeat = (currentBeat + 1) % beatsPerBar;

        const int left = countInBeatsLeft;
        if (left > 0)
        {
            countInBeatsLeft = left - 1;
            if (left == 1)
            {
                changed = setCountInNumber (0);
                // The setter stands first so that || cannot skip it.
                changed = setStatusText (textAfterCountIn) || changed;
            }
            else
            {
                changed = setCountInNumber (left - 1);
            }
        }
    }

    pulse *= std::exp (-delta / 70.0);
    return changed;
}

std::vector<CaptureOverlayModel::Dot> CaptureOverlayModel::dots (int width, int height) const
{
    std::vector<Dot> result;
    if (! beatDisplayOn || beatsPerBar <= 0)
        return result;

    const int n = beatsPerBar;
    // Four dots take 3 * 18 + 4 * 26 = 158 pixels.
    const float left = (float) (width - ((n - 1) * 18 + n * 26)) / 2.0f;
    const float y = (float) height * 0.5f - 93.0f;
    for (int i = 0; i < n; ++i)
    {
        Dot dot;
        dot.x = left + 44.0f * (float) i;
        dot.y = y;
        dot.accent = (accentMask & (1 << std::min (i, 30))) != 0;
        if (dot.accent)
        {
            // Half of the 8 extra pixels, which keeps the centre in place.
            dot.x -= 4.0f;
            dot.y -= 4.0f;
            dot.diameter = 34.0f;
        }
        const double opacity = i == currentBeat ? pulse * 0.7 + 0.3 : 0.2;
        dot.fillAlpha = (juce::uint8) juce::jlimit (0, 255, (int) std::lround (opacity * 255.0));
        result.push_back (dot);
    }
    return result;
}

} // namespace ostinel
