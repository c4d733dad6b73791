/*
 * Draws a small rounded badge with a letter and reports clicks on it. Its opacity is worked out
 * afresh in paint from three flags: the fixed always-shown flag, the card's hover state handed in
 * from outside, and the badge's own hover state kept by the mouse handlers. A change of either
 * hover state asks for a repaint. At zero opacity nothing is drawn, but the component keeps its
 * place and still receives the mouse.
 */
#include "PatternBadge.h"

#include "ProgressionPalette.h"
#include "logic/StripCellRules.h"

namespace ostinel
{

using Badge = ProgressionComponent::Strip::PatternBadge;

Badge::PatternBadge (int slotShown, bool shownAlways) : slot (slotShown), alwaysShown (shownAlways)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void Badge::setCardHovered (bool isHovered)
{
    if (cardHovered == isHovered)
        return;
    cardHovered = isHovered;
    repaint();
}

void Badge::paint (juce::Graphics& g)
{
    const float opacity = patternBadgeOpacity (alwaysShown, cardHovered, hovered);
    if (opacity <= 0.0f)
        return;

    const auto mode = theme::modeOf (*this);
    const juce::Rectangle<float> area (0.5f, 0.5f, 16.0f, 13.0f);
    const auto accent = patternSlotAccent (slot, mode);
    auto tint = patternSlotTint (slot, mode);
    if (hovered)
        tint = tint.interpolatedWith (accent, 0.18f);

    // The background goes down first without the opacity factor, so a faded tint blends with it
    // and not with what lies behind the badge.
    g.setColour (theme::background (mode));
    g.fillRoundedRectangle (area, 3.5f);
    g.setColour (tint.withMultipliedAlpha (opacity));
    g.fillRoundedRectangle (area, 3.5f);
    g.setColour (accent.withMultipliedAlpha (opacity));
    g.drawRoundedRectangle (area, 3.5f, 1.0f);
    g.setFont (theme::monoFont (mode, 9.5f, juce::Font::bold));
    g.drawText (patternBadgeLetter (slot), 0, 0, 16, 13, juce::Justification::centred, false);
}

void Badge::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void Badge::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void Badge::mouseUp (const juce::MouseEvent& e)
{
    // The release reaches the badge where the press began, even from outside it; dragging off
    // before letting go therefore cancels the click.
    if (e.x >= 0 && e.x < getWidth() && e.y >= 0 && e.y < getHeight() && onClick != nullptr)
        onClick (this);
}

juce::String Badge::getTooltip()
{
    return patternBadgeTooltip (slot);
}

} // namespace ostinel
