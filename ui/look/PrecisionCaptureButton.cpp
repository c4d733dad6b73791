/*
 * Paints a button in two layers: the current look-and-feel draws the background in a fill chosen
 * from the flags and the theme, then a recoloured SVG icon goes on top. The icon is kept between
 * paints, so a flag or theme change shows at the next repaint.
 */
#include "PrecisionCaptureButton.h"

#include "EmbeddedResources.h"
#include "NoteValueIcons.h"
#include "Theme.h"

namespace ostinel
{

PrecisionCaptureButton::PrecisionCaptureButton() : juce::Button ({}) {}

void PrecisionCaptureButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto purple = juce::Colour (theme::isDark (*this) ? 0xffb682ed : 0xff8559b2);
    auto fill = theme::panel (*this);
    if (active)
        fill = dimmed ? purple.interpolatedWith (theme::panel (*this), 0.62f) : purple;

    getLookAndFeel().drawButtonBackground (g, *this, fill, highlighted, down);

    const auto iconColourNow = active ? juce::Colours::white : theme::textSecondary (*this);
    if (! iconBuilt || iconColourNow.getARGB() != iconColour)
    {
        iconBuilt = true;
        iconColour = iconColourNow.getARGB();
        // Only "#000000" carries the icon's black; its other conventions are not used here.
        const auto svg = resources::embeddedText ("precision-capture.svg").replace ("#000000", svgColourText (iconColourNow));
        icon = drawableFromSvgText (svg);
    }

    if (icon == nullptr)
        return;

    // Keeps a margin of 6 on each side of the shorter dimension: 40 by 32 gives a 20 square, and
    // 12 or less leaves no icon.
    const float side = (float) juce::jmin (getWidth(), getHeight()) - 12.0f;
    if (side <= 0.0f)
        return;

    icon->drawWithin (g, getLocalBounds().toFloat().withSizeKeepingCentre (side, side),
                      juce::RectanglePlacement::centred, dimmed ? 0.7f : 1.0f);
}

} // namespace ostinel
