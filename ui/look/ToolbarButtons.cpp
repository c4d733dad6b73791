/*
 * Paints four small controls and, for the three that handle the mouse themselves, turns a press
 * and release without a drag into a call of the owner's `onClick`. Colours are looked up afresh in
 * each paint, so a theme switch needs only a repaint. The play button leaves its clicks to
 * `juce::Button` and adds just its drawing.
 */
#include "ToolbarButtons.h"

#include "Theme.h"

#include <cmath>

namespace ostinel
{

namespace
{
    bool isClick (const juce::MouseEvent& event)
    {
        // JUCE sends mouseUp to the component that was pressed even after a drag, so without this
        // test the end of a drag would fire the button.
        return ! event.mouseWasDraggedSinceMouseDown();
    }
}

//==============================================================================
void ToolbarIconButton::mouseEnter (const juce::MouseEvent&)
{
    // Tracked while disabled too, so a button that gets enabled under the pointer has its hover
    // colour at the next repaint.
    hovered = true;
    repaint();
}

void ToolbarIconButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void ToolbarIconButton::mouseUp (const juce::MouseEvent& event)
{
    // An empty `std::function` throws when called, hence the null test.
    if (enabled && isClick (event) && onClick != nullptr)
        onClick();
}

juce::MouseCursor ToolbarIconButton::getMouseCursor()
{
    return enabled ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
}

void ToolbarIconButton::paint (juce::Graphics& g)
{
    // `enabled` is tested first, so hovering never brightens a disabled arrow, which is drawn at
    // about a quarter opacity (0x40 of 0xff).
    const auto colour = enabled ? (hovered ? theme::text (*this) : theme::textSecondary (*this))
                                : theme::textMuted (*this).withAlpha ((juce::uint8) 0x40);

    const juce::Point<float> c ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f);
    const float pi = juce::MathConstants<float>::pi;
    const float radius = 6.5f;
    // JUCE measures arc angles clockwise from twelve o'clock. Undo runs anticlockwise from about
    // 5.57 down to 1.05 radians, redo clockwise from 0.71 up to 5.24. Each redo angle is 2 pi
    // minus the undo one, so a change to one side needs the same change to the other.
    const float startAngle = mirrored ? pi / 6.0f + 0.18849556f : 11.0f * pi / 6.0f - 0.18849556f;
    const float endAngle = mirrored ? 5.0f * pi / 3.0f : pi / 3.0f;

    juce::Path arc;
    arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, startAngle, endAngle, true);

    // The same angle convention as the arc: sine for x and minus cosine for y, as y grows
    // downwards.
    const juce::Point<float> end (c.x + radius * std::sin (endAngle), c.y - radius * std::cos (endAngle));
    // The head takes the arc's tangent 0.5 radians before its end, which tilts it to follow the
    // curve.
    const float direction = mirrored ? endAngle - 0.5f : endAngle + 0.5f;
    const float side = mirrored ? -1.0f : 1.0f;
    const juce::Point<float> u (side * 4.5f * std::cos (direction), side * 4.5f * std::sin (direction));
    const juce::Point<float> n (-u.y, u.x);

    juce::Path head;
    // The tip lies at end - u, ahead in the direction of travel, and the base behind it. With u
    // and n both 4.5 long, the head is 9 long and 9 wide.
    head.addTriangle (end - u, end + u + n, end + u - n);

    // Arc and head share one rotation about the centre, so they stay joined.
    const auto rotation = juce::AffineTransform::rotation (mirrored ? 2.0f : -2.0f, c.x, c.y);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::butt), rotation);
    g.fillPath (head, rotation);
}

//==============================================================================
ToolbarKebabButton::ToolbarKebabButton()
{
    // The dots follow the pointer; without this they would only change on the next repaint.
    setRepaintsOnMouseActivity (true);
}

void ToolbarKebabButton::mouseUp (const juce::MouseEvent& event)
{
    if (isClick (event) && onClick != nullptr)
        onClick();
}

juce::MouseCursor ToolbarKebabButton::getMouseCursor()
{
    return juce::MouseCursor::PointingHandCursor;
}

void ToolbarKebabButton::paint (juce::Graphics& g)
{
    g.setColour (isMouseOver() ? theme::text (*this) : theme::textSecondary (*this));

    // Dots 5 wide at a pitch of 7 leave gaps of 2 and make a column 19 high, centred in the
    // button.
    const float x = (float) getWidth() / 2.0f - 2.5f;
    for (int k = -1; k <= 1; ++k)
        g.fillEllipse (x, (float) getHeight() / 2.0f - 2.5f + 7.0f * (float) k, 5.0f, 5.0f);
}

//==============================================================================
void ToolbarTitleLabel::mouseUp (const juce::MouseEvent& event)
{
    if (isClick (event) && onClick != nullptr)
        onClick();
}

bool ToolbarTitleLabel::hitTest (int x, int)
{
    // Measures the text as one line starting at x = 0; only the width is used, so the baseline
    // does not matter.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (getFont(), getText(), 0.0f, 0.0f);
    const int textWidth = juce::roundToInt (glyphs.getBoundingBox (0, -1, true).getWidth());   // rounded, not up

    // The range starts at the left border, which fits left-aligned text. With a border of 5 and a
    // width of 80, x from 5 to 84 hits and 85 does not. The height is not tested.
    const int left = getBorderSize().getLeft();
    return x >= left && x < left + textWidth;
}

//==============================================================================
PlayIconButton::PlayIconButton() : juce::Button ({}) {}

void PlayIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Drawn first, since the background would otherwise cover the triangle.
    getLookAndFeel().drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId), highlighted, down);

    const auto square = getLocalBounds().toFloat().withSizeKeepingCentre (9.0f, 9.0f);
    theme::drawPlayIcon (g, square, findColour (juce::TextButton::textColourOffId));
}

} // namespace ostinel
