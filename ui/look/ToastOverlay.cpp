#include "ToastOverlay.h"

#include "Theme.h"
#include "ui/look/logic/OverlayGeometry.h"


namespace ostinel
{

ToastOverlay::ToastOverlay (AppState& stateToWatch) : state (stateToWatch)
{
    state.addChangeListener (this);
    setInterceptsMouseClicks (false, false);

    // A text posted before the window opened (what the start found in the library) is shown now.
    changeListenerCallback (nullptr);
}

ToastOverlay::~ToastOverlay()
{
    state.removeChangeListener (this);
    stopTimer();
}

void ToastOverlay::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto posted = state.takeStatusText();
    if (posted.isEmpty())
        return;

    text = posted;
    startTimer (showMilliseconds);
    repaint();
}

void ToastOverlay::timerCallback()
{
    text = {};
    stopTimer();
    repaint();
}

juce::Rectangle<int> ToastOverlay::getPillBounds() const
{
    if (text.isEmpty())
        return {};

    const auto font = theme::sansFont (*this, 14.0f);
    const auto pill = toastPillBounds (getWidth(), getHeight(), theme::textAdvanceWidth (font, text));
    return { pill.x, pill.y, pill.width, pill.height };
}

void ToastOverlay::paint (juce::Graphics& g)
{
    if (text.isEmpty())
        return;

    const auto pill = getPillBounds();
    juce::Path shape;
    shape.addRoundedRectangle (pill.toFloat(), 16.0f);
    juce::DropShadow (juce::Colours::black.withAlpha (0.2f), 10, { 0, 6 }).drawForPath (g, shape);

    // Inverted colours: a light pill on the dark theme, a dark one on the light theme.
    g.setColour (theme::text (*this));
    g.fillPath (shape);
    g.setColour (theme::background (*this));
    g.setFont (theme::sansFont (*this, 14.0f));
    g.drawText (text, pill, juce::Justification::centred, true);
}

} // namespace ostinel
