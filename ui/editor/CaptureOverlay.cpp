/*
 * Shows the state of a MIDI capture over the editor and animates its beats. Setters pass their
 * values to the model and repaint; the timer feeds the model clock readings, and paint draws
 * whatever the model then holds. Colours are picked from the current theme at each paint, but the
 * button stores its own, so styleStopButton has to run again when the theme or the parent changes.
 */
#include "CaptureOverlay.h"

#include "ui/look/ColourPair.h"
#include "ui/look/Theme.h"

#include <cmath>

namespace ostinel
{

namespace
{
    constexpr ColourPair veilColour       { 0x8c22242e, 0xe6ffffff };   // alpha 140 / 230
    constexpr ColourPair overlayAccent    { 0xff92f271, 0xff5b3b99 };
    constexpr ColourPair stopButtonText   { 0xff122505, 0xffffffff };

    juce::Colour pick (const ColourPair& pair, const juce::Component& c)
    {
        return pair.in (theme::isDark (c));
    }
}

CaptureOverlay::CaptureOverlay()
{
    setInterceptsMouseClicks (true, true);
    stopButton.getProperties().set ("useMediumFont", true);
    // onStop is looked up at the click, so it may be set after construction or left empty.
    stopButton.onClick = [this] { if (onStop) onStop(); };
    styleStopButton();
    addAndMakeVisible (stopButton);
}

CaptureOverlay::~CaptureOverlay()
{
    stopTimer();
}

void CaptureOverlay::styleStopButton()
{
    stopButton.setColour (juce::TextButton::buttonColourId, pick (overlayAccent, *this));
    stopButton.setColour (juce::TextButton::textColourOffId, pick (stopButtonText, *this));
    stopButton.setColour (juce::TextButton::textColourOnId, pick (stopButtonText, *this));
}

void CaptureOverlay::lookAndFeelChanged()
{
    styleStopButton();
    repaint();
}

void CaptureOverlay::parentHierarchyChanged()
{
    // The theme is the editor's: known once the overlay is in it.
    styleStopButton();
}

void CaptureOverlay::startBeatDisplay (double bpm, int beatsPerBar, int beatUnit, const TimeSigGrouping& grouping)
{
    // The start time comes from the same millisecond clock as timerCallback's readings, so the
    // model can compare the two.
    model.startBeatDisplay (bpm, beatsPerBar, beatUnit, grouping, juce::Time::getMillisecondCounterHiRes());
    startTimer (16);
    repaint();
}

void CaptureOverlay::startCountIn (int beats, const juce::String& textAfterCountIn)
{
    // The number is compared before and after, so a call that leaves it as it was costs no
    // repaint.
    const int before = model.getCountInNumber();
    model.startCountIn (beats, textAfterCountIn);
    if (model.getCountInNumber() != before)
        repaint();
}

void CaptureOverlay::setCountInNumber (int number)
{
    if (model.setCountInNumber (number))
        repaint();
}

void CaptureOverlay::setStatusText (const juce::String& text)
{
    model.setStatusText (text);
    setTitle (model.getStatusText());   // screen readers announce the status
    repaint();
}

void CaptureOverlay::timerCallback()
{
    tickAt (juce::Time::getMillisecondCounterHiRes());
}

void CaptureOverlay::tickAt (double nowMs)
{
    if (model.tick (nowMs))
    {
        setTitle (model.getStatusText());
        repaint();
    }
    else
        repaint (0, (int) (getHeight() * 0.5 - 80) - 24, getWidth(), 60);
}

void CaptureOverlay::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto accent = pick (overlayAccent, *this);

    g.fillAll (pick (veilColour, *this));

    g.setColour (accent.withAlpha ((juce::uint8) 230));
    g.drawRoundedRectangle (8.0f, 8.0f, (float) std::max (0, w - 16), (float) std::max (0, h - 16), 12.0f, 3.0f);

    // Text centred in the height less 72 sits 36 pixels above the middle: at height 600 the area
    // is 528 and its centre 264. The min keeps the area from going negative in a small window.
    const int textHeight = h - std::min (h, 72);
    const auto statusFont = theme::sansFont (*this, 20.0f, juce::Font::bold);
    g.setColour (accent);
    if (model.getCountInNumber() < 1)
    {
        g.setFont (statusFont);
        g.drawText (model.getStatusText(), 0, 0, w, textHeight, juce::Justification::centred, true);
    }
    else
    {
        const int side = std::min (w, h);
        // The count-in number is centred higher than the status line. In a 900 by 600 window m is
        // 330, leaving an area 270 high centred at 135, with a font of 180.
        const int m = std::max ((int) (side * 0.55), 240);
        g.setFont (theme::displayFont (*this, (float) side * 0.3f));
        g.drawText (juce::String (model.getCountInNumber()), 0, 0, w, h - std::min (h, m), juce::Justification::centred, false);
        if (model.getStatusText().isNotEmpty())
        {
            g.setFont (statusFont);
            g.drawFittedText (model.getStatusText(), 0, 0, w, textHeight, juce::Justification::centred, 2);
        }
    }

    for (const auto& dot : model.dots (w, h))
    {
        const juce::Rectangle<float> circle (dot.x, dot.y, dot.diameter, dot.diameter);
        g.setColour (accent.withAlpha (dot.fillAlpha));
        g.fillEllipse (circle);
        if (dot.accent)
        {
            g.setColour (accent.withAlpha ((juce::uint8) 140));
            g.drawEllipse (circle, 2.5f);
        }
    }
}

void CaptureOverlay::resized()
{
    // The button's top edge is 20 pixels below the middle, under the strip that a plain tick
    // redraws.
    stopButton.setBounds (getWidth() / 2 - 60, getHeight() / 2 + 20, 120, 40);
}

} // namespace ostinel
