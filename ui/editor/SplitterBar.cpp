/*
 * Tracks the pointer over the bar and turns it into vertical drag distances or clicks on the grip.
 * mouseDown decides which of the two a press can become, and mouseDrag and mouseUp follow that
 * choice. The bar neither moves itself nor changes collapsed on a click: that is left to the
 * hooks' owner, which reports the state back through setCollapsed.
 */
#include "SplitterBar.h"

#include "logic/EditorLayout.h"
#include "ui/look/Theme.h"

namespace ostinel
{

EditorSplitterBar::EditorSplitterBar()
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

void EditorSplitterBar::clearDirection()
{
    direction = false;
    repaint();
}

void EditorSplitterBar::setCollapsed (bool shouldBeCollapsed)
{
    collapsed = shouldBeCollapsed;
    repaint();
}

void EditorSplitterBar::mouseMove (const juce::MouseEvent& e)
{
    const bool onGrip = isOverSplitterGrip (e.x, getWidth());
    // Only crossing the grip's edge changes the cursor and repaints, not every move of the
    // pointer.
    if (onGrip == gripHovered)
        return;

    gripHovered = onGrip;
    setMouseCursor (onGrip ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::UpDownResizeCursor);
    repaint();
}

void EditorSplitterBar::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void EditorSplitterBar::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    gripHovered = false;
    gripPressed = false;
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    repaint();
}

void EditorSplitterBar::mouseDown (const juce::MouseEvent& e)
{
    gripPressed = isOverSplitterGrip (e.x, getWidth());

    if (! gripPressed)
        lastDragY = e.getEventRelativeTo (getParentComponent() != nullptr ? getParentComponent() : this).y;
}

void EditorSplitterBar::mouseDrag (const juce::MouseEvent& e)
{
    if (gripPressed)
        return;

    // The parent's coordinates: the bar itself moves while it is dragged.
    const int y = e.getEventRelativeTo (getParentComponent() != nullptr ? getParentComponent() : this).y;
    if (y != lastDragY && onDrag != nullptr)
    {
        const int delta = y - lastDragY;
        // Each delta counts from the previous event, not from the press: with lastDragY at 100, a
        // move to 107 reports 7 and a move on to 105 reports -2.
        lastDragY = y;
        onDrag (delta);
    }
}

void EditorSplitterBar::mouseUp (const juce::MouseEvent& e)
{
    // Read before gripPressed is cleared. Releasing outside the grip cancels the click.
    const bool toggles = gripPressed && isOverSplitterGrip (e.x, getWidth());
    gripPressed = false;

    if (toggles && onToggle != nullptr)
        onToggle();
}

void EditorSplitterBar::paint (juce::Graphics& g)
{
    const float width = (float) getWidth();
    const float height = (float) getHeight();
    const float cx = width / 2.0f;
    const float cy = height / 2.0f;
    const auto accent = theme::accent (*this);
    const auto ink = theme::textSecondary (*this);

    if (gripHovered)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 31));
        // The side fills stop at the grip so the translucent colours do not overlap: at width 200
        // they cover 0 to 86 and 114 to 200, and the stronger fill covers 86 to 114.
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, cx - 14.0f, height));
        g.fillRect (juce::Rectangle<float> (cx + 14.0f, 0.0f, width - (cx + 14.0f), height));
        g.setColour (accent.withAlpha ((juce::uint8) 71));
        g.fillRect (juce::Rectangle<float> (cx - 14.0f, 0.0f, 28.0f, height));
    }
    else if (hovered)
    {
        g.setColour (accent.withAlpha (0.18f));
        g.fillRect (getLocalBounds());
    }

    const float x0 = cx - 9.0f;
    juce::Path chevron;
    // With direction false, an expanded panel takes the first branch: base at cy - 2, tip at cy +
    // 2, so the triangle points down. A collapsed one gets the mirrored triangle.
    if (collapsed == direction)
        chevron.addTriangle (x0 - 3.5f, cy - 2.0f, x0 + 3.5f, cy - 2.0f, x0, cy + 2.0f);
    else
        chevron.addTriangle (x0 - 3.5f, cy + 2.0f, x0 + 3.5f, cy + 2.0f, x0, cy - 2.0f);

    g.setColour (ink.withAlpha ((juce::uint8) (gripHovered ? 255 : hovered ? 204 : 140)));
    g.fillPath (chevron);

    g.setColour (ink.withAlpha ((juce::uint8) (hovered ? 255 : 140)));
    for (const float dx : { 3.0f, 9.0f, 15.0f })
        g.fillEllipse (cx + dx - 1.0f, cy - 1.0f, 2.0f, 2.0f);
}

} // namespace ostinel
