/*
 * Paints one step of the interface tour and forwards its button clicks to hooks. The centre is
 * layoutCard: it wraps the body text, passes its height, the target and the buttons' visibility to
 * layoutTourCard, keeps the result in cardLayout, builds the pointer and places the buttons.
 * Painting relies on those stored results, so body, target and visibility must be set before
 * layoutCard runs. A resize or a theme change runs it again with the same content.
 */
#include "TourOverlay.h"

#include "ui/look/Theme.h"

#include <cmath>

namespace ostinel
{

namespace
{
    constexpr float bodyWidth = 284.0f;

    juce::Rectangle<int> toRectangle (const IntBox& box)
    {
        return { box.x, box.y, box.width, box.height };
    }

    IntBox toBox (const juce::Rectangle<int>& r)
    {
        return { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
    }

    juce::Point<float> toPoint (const IntPoint& p)
    {
        return { (float) p.x, (float) p.y };
    }
}

TourOverlay::TourOverlay()
{
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (false);

    for (auto* button : { &previousButton, &nextButton, &skipButton })
    {
        button->setWantsKeyboardFocus (false);
        // The buttons are added hidden. Next is shown just below, while the other two wait until a
        // step shows them; their visibility also feeds into layoutCard.
        addChildComponent (button);
    }

    nextButton.setVisible (true);
    // The hooks are looked up at click time, so they can be installed after construction, and a
    // button whose hook is empty does nothing.
    nextButton.onClick = [this] { if (onNext) onNext(); };
    previousButton.onClick = [this] { if (onPrevious) onPrevious(); };
    skipButton.onClick = [this] { if (onSkip) onSkip(); };

    styleNextButton();
}

// Colours all three buttons, not just Next. The colours are stored on the buttons as fixed values,
// so this has to run again after a theme change or the old ones would remain.
void TourOverlay::styleNextButton()
{
    nextButton.setColour (juce::TextButton::buttonColourId, theme::accent (*this));
    nextButton.setColour (juce::TextButton::textColourOffId, theme::onAccent (*this));
    nextButton.getProperties().set ("useMediumFont", true);

    previousButton.setColour (juce::TextButton::buttonColourId, theme::panel (*this));
    previousButton.setColour (juce::TextButton::textColourOffId, theme::text (*this));

    skipButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    skipButton.setColour (juce::TextButton::textColourOffId, theme::textSecondary (*this));
}

juce::TextLayout TourOverlay::layoutBodyText (float width) const
{
    juce::AttributedString text;
    text.setJustification (juce::Justification::topLeft);
    text.setLineSpacing (2.0f);
    text.setWordWrap (juce::AttributedString::byWord);
    text.append (body, theme::sansFont (*this, 16.0f), theme::textSecondary (*this));

    juce::TextLayout layout;
    layout.createLayout (text, width);
    return layout;
}

void TourOverlay::layoutCard()
{
    // Without a size there is nothing to lay out. The texts and target may therefore be set early,
    // as resized calls this again once the overlay has its bounds.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    bodyLayout = layoutBodyText (bodyWidth);
    // The text height is rounded up, 57.2 to 58 for example, so that the box is not shorter than
    // the text.
    cardLayout = layoutTourCard (getWidth(), getHeight(), toBox (target), (int) std::ceil (bodyLayout.getHeight()),
                                 previousButton.isVisible(), skipButton.isVisible());
    card = toRectangle (cardLayout.card);
    pointerSide = cardLayout.pointerSide;
    // Has to follow the two assignments above, since it reads pointerSide and the corner points in
    // cardLayout.
    updatePointer();

    nextButton.setBounds (toRectangle (cardLayout.nextButton));
    previousButton.setBounds (toRectangle (cardLayout.previousButton));
    skipButton.setBounds (toRectangle (cardLayout.skipButton));
}

void TourOverlay::updatePointer()
{
    // Cleared before the early return, so a step without a target or a pointer does not keep the
    // triangle of the step before.
    pointer.clear();
    pointerOutline.clear();
    seam = {};

    if (pointerSide == TourPointerSide::none || target.isEmpty())
        return;

    pointer.startNewSubPath (toPoint (cardLayout.a));
    pointer.lineTo (toPoint (cardLayout.tip));
    pointer.lineTo (toPoint (cardLayout.c));
    pointer.closeSubPath();

    // Left open, unlike the filled triangle: the stroke runs from a over the tip to c and leaves
    // out the base, where the pointer meets the card.
    pointerOutline.startNewSubPath (toPoint (cardLayout.a));
    pointerOutline.lineTo (toPoint (cardLayout.tip));
    pointerOutline.lineTo (toPoint (cardLayout.c));

    seam = { cardLayout.seam.x, cardLayout.seam.y, cardLayout.seam.width, cardLayout.seam.height };
}

void TourOverlay::resized()
{
    layoutCard();
}

void TourOverlay::lookAndFeelChanged()
{
    styleNextButton();
    // The new theme's font can change the text's height while the bounds stay the same, so resized
    // would not be called. layoutCard does not repaint the overlay, hence the separate call.
    layoutCard();
    repaint();
}

void TourOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.45f));

    if (! target.isEmpty())
    {
        g.setColour (theme::accent (*this).withAlpha (0.95f));
        // The ring lies 5 pixels outside the target: an area of 100 x 40 at (20, 20) gets a ring
        // of 110 x 50 at (15, 15).
        g.drawRoundedRectangle (target.expanded (5).toFloat(), 8.0f, 2.5f);
    }

    if (card.isEmpty())
        return;

    const auto background = theme::background (*this);
    const auto outline = theme::borderStrong (*this);

    juce::Path shape;
    shape.addRoundedRectangle (card.toFloat(), 12.0f);
    juce::DropShadow (juce::Colours::black.withAlpha (0.3f), 16, { 0, 4 }).drawForPath (g, shape);
    g.setColour (background);
    g.fillPath (shape);
    g.fillPath (pointer);
    g.setColour (outline);
    g.strokePath (shape, juce::PathStrokeType (1.5f));

    // Drawn again over the card's outline, so the pointer reads as part of the card.
    if (! pointer.isEmpty())
    {
        g.setColour (background);
        g.fillPath (pointer);
        // Paints over the card's outline where the pointer joins it. The pointer's own outline
        // comes last, or these fills would cover part of it.
        g.fillRect (seam);
        g.setColour (outline);
        g.strokePath (pointerOutline, juce::PathStrokeType (1.5f));
    }

    g.setColour (theme::textSecondary (*this));
    g.setFont (theme::sansFont (*this, 12.0f));
    // stepIndex counts from 0, so index 0 of 7 steps reads "1 / 7".
    g.drawText (juce::String (stepIndex + 1) + " / " + juce::String (stepCount), toRectangle (cardLayout.counter),
                juce::Justification::centredRight, false);

    g.setColour (theme::text (*this));
    g.setFont (theme::displayFont (*this, 23.0f));
    g.drawText (title, toRectangle (cardLayout.title), juce::Justification::centredLeft, true);

    bodyLayout.draw (g, toRectangle (cardLayout.body).toFloat());
}

} // namespace ostinel
