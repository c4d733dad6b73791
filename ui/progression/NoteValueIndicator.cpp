/*
 * Draws a note glyph, an optional melody pill and up to two status icons, all placed by geometry
 * helpers computed from the current size. Painting, hit tests and the tooltip call those same
 * helpers, so what is drawn and what reacts stay aligned. The setters and the mouse handlers only
 * store state and request a repaint.
 */
#include "NoteValueIndicator.h"

#include "ProgressionPalette.h"
#include "logic/StripCellRules.h"

namespace ostinel
{

using Indicator = ProgressionComponent::Strip::NoteValueIndicator;

namespace
{
    juce::Rectangle<float> rectangleOf (const IndicatorBox& box) { return { box.x, box.y, box.width, box.height }; }

    // Both values must have the same type for Value to be deduced. The comparison comes first, so
    // setting an unchanged value costs no repaint.
    template <typename Value>
    void setAndRepaint (juce::Component& component, Value& member, const Value& newValue)
    {
        if (member == newValue)
            return;
        member = newValue;
        component.repaint();
    }
}

Indicator::NoteValueIndicator() = default;

void Indicator::setValue (float beats)
{
    // Lengths are floats, so a tiny rounding difference counts as unchanged, which the exact
    // comparison in setAndRepaint would not allow.
    if (juce::approximatelyEqual (value, beats))
        return;
    value = beats;
    repaint();
}

void Indicator::setMelodyText (const juce::String& noteName) { setAndRepaint (*this, melodyText, noteName); }
void Indicator::setMelodyMuted (bool muted) { setAndRepaint (*this, melodyMuted, muted); }
void Indicator::setShowAnchor (bool show) { setAndRepaint (*this, showAnchor, show); }
void Indicator::setShowPrecision (bool show) { setAndRepaint (*this, showPrecision, show); }

// Used by both paint and getTooltip, so the pill's hover area has the width that was drawn. The
// font must stay the one paint uses for the text.
float Indicator::melodyTextWidth() const
{
    return theme::monoFont (*this, 10.0f).getStringWidthFloat (melodyText);
}

void Indicator::paint (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    const int w = getWidth(), h = getHeight();

    if (hovered)
    {
        const auto button = rectangleOf (indicatorButton (w, h));
        g.setColour (theme::hover (mode));
        g.fillRoundedRectangle (button, 4.0f);
        g.setColour (theme::border (mode));
        g.drawRoundedRectangle (button.reduced (0.5f), 4.0f, 1.0f);
    }

    drawNoteValueGlyph (g, (float) w * 0.5f, (float) h * 0.72f, value, theme::textSecondary (mode), 4.5f, 3.2f, 11.0f);

    if (melodyText.isNotEmpty())
    {
        const auto pill = rectangleOf (indicatorMelodyPill (w, h, melodyTextWidth()));
        g.setColour (melodyMuted ? theme::panel (mode) : progressionColour (ProgressionColour::melodyPillFill, mode));
        g.fillRoundedRectangle (pill, 7.0f);

        const auto ink = melodyMuted ? theme::textMuted (mode) : progressionColour (ProgressionColour::melodyPillText, mode);
        g.setColour (ink);
        juce::Path head;
        // The note head is built around the origin so that the rotation turns it about its own
        // centre; only then is it moved into the pill.
        head.addEllipse (-2.1f, -1.7f, 4.2f, 3.4f);
        g.fillPath (head, juce::AffineTransform::rotation (juce::degreesToRadians (-20.0f))
                              .translated (pill.getX() + 6.1f, pill.getY() + 7.0f));

        g.setFont (theme::monoFont (mode, 10.0f));
        // The text starts 11.2 pixels in, past the note head, and leaves 5 on the right: a pill 40
        // wide gives it 23.8. The lower limit of zero prevents a negative width in a very narrow
        // pill.
        g.drawText (melodyText, juce::Rectangle<float> (pill.getX() + 11.2f, pill.getY(), std::max (pill.getWidth() - 16.2f, 0.0f), 14.0f),
                    juce::Justification::centredLeft, false);
    }

    const auto accent = progressionColour (ProgressionColour::statusIcon, mode);
    int box = 0;
    const auto drawStatus = [&] (RecolouredIcon& icon, float size)
    {
        // The slot number advances with each mark drawn, so marks close up: precision takes slot 1
        // beside an anchor, but slot 0 when alone.
        const auto area = rectangleOf (indicatorIconBox (h, box++));
        g.setColour (progressionColour (ProgressionColour::statusIconBox, mode));
        g.fillRoundedRectangle (area, 3.5f);
        if (const auto* drawable = icon.get (accent))
            drawFittedDrawable (g, *drawable, juce::Rectangle<float> (size, size).withCentre (area.getCentre()));
    };
    if (showAnchor)
        drawStatus (anchorIcon, 9.0f);
    if (showPrecision)
        drawStatus (precisionIcon, 11.5f);
}

void Indicator::mouseMove (const juce::MouseEvent& e)
{
    // Only the centre button counts as hovered, so the cursor is switched here as the mouse moves
    // within the component.
    const bool over = indicatorButton (getWidth(), getHeight()).contains (e.position.x, e.position.y);
    setMouseCursor (over ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    setAndRepaint (*this, hovered, over);
}

void Indicator::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void Indicator::mouseUp (const juce::MouseEvent& e)
{
    // The release point decides, so letting go outside the button cancels the click.
    if (indicatorButton (getWidth(), getHeight()).contains (e.position.x, e.position.y) && onClick != nullptr)
        onClick (value, this);
}

juce::String Indicator::getTooltip()
{
    const auto mouse = getMouseXYRelative().toFloat();
    // Receives the same flags and text width that decide what paint shows, so marks that are
    // hidden can be left out of the lookup.
    return indicatorTooltipAt ({ getWidth(), getHeight(), showAnchor, showPrecision, melodyText.isNotEmpty(), melodyTextWidth() },
                               mouse.x, mouse.y);
}

} // namespace ostinel
