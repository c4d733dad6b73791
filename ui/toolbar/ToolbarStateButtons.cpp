/*
 * Paints the toolbar's state-dependent buttons and produces their icons in the theme's colours.
 * Each paintButton lets the look-and-feel draw the background and then puts an icon or a disc in a
 * centred square sized from the button's shorter side. Icons start as embedded SVG text, are
 * recoloured by toolbarIconSvg and kept by CachedToolbarIcon until another colour is asked for.
 * The flags listening, on and muted are read while painting, but a toggle's background colour is
 * stored by recolour, which has to run after on or the theme changes.
 */
#include "ToolbarStateButtons.h"

#include "ui/look/EmbeddedResources.h"
#include "ui/look/NoteValueIcons.h"

namespace ostinel
{

namespace toolbarColours
{
    juce::Colour toggleOn (theme::Mode mode)   { return juce::Colour (theme::isDark (mode) ? 0xffb682ed : 0xff8559b2); }
    juce::Colour listeningRed()                { return juce::Colour (0xffe70000); }
    juce::Colour barTop (theme::Mode mode)     { return juce::Colour (theme::isDark (mode) ? 0xff22242e : 0xfff9f5ec); }
    // In the dark theme this equals barTop, so the bar is flat there; only the light theme has two
    // shades.
    juce::Colour barBottom (theme::Mode mode)  { return juce::Colour (theme::isDark (mode) ? 0xff22242e : 0xfff2ece2); }
}

juce::String toolbarIconSvg (const char* fileName, juce::Colour colour)
{
    // Every #000000 in the file is replaced, so only parts drawn in exactly that black take the
    // colour; others keep their own.
    return resources::embeddedText (fileName).replace ("#000000", svgColourText (colour));
}

// The cache keeps ownership: the pointer holds until a call with a different colour replaces the
// drawable. It is null if the text gave no drawing, which drawIcon accepts.
const juce::Drawable* CachedToolbarIcon::get (juce::Colour colour)
{
    if (drawable == nullptr || colour != builtColour)
    {
        drawable = drawableFromSvgText (toolbarIconSvg (fileName, colour));
        builtColour = colour;
    }

    return drawable.get();
}

namespace
{
    void drawBackground (juce::Graphics& g, juce::TextButton& button, juce::Colour fill, bool highlighted, bool down)
    {
        button.getLookAndFeel().drawButtonBackground (g, button, fill, highlighted, down);
    }

    void drawBackground (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
    {
        drawBackground (g, button, button.findColour (juce::TextButton::buttonColourId), highlighted, down);
    }

    juce::Rectangle<float> iconSquare (const juce::Component& button, float side)
    {
        // For a 40 by 28 button and a side of 18 the square starts at 11, 5.
        return button.getLocalBounds().toFloat().withSizeKeepingCentre (side, side);
    }

    void drawIcon (juce::Graphics& g, const juce::Drawable* icon, juce::Rectangle<float> square, float opacity = 1.0f)
    {
        // On a very small button the margins taken off by the callers can leave a side of zero or
        // less, and then no icon is drawn.
        if (icon != nullptr && square.getWidth() > 0.0f)
            icon->drawWithin (g, square, juce::RectanglePlacement::centred, opacity);
    }

    float smallerSide (const juce::Component& c)
    {
        return (float) juce::jmin (c.getWidth(), c.getHeight());
    }
}

//==============================================================================
void ToolbarRecordButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    drawBackground (g, *this, listening ? toolbarColours::listeningRed() : theme::panel (*this), highlighted, down);

    // A button 28 high gets a disc about 10 across.
    const float diameter = 0.36f * smallerSide (*this);
    const auto disc = iconSquare (*this, diameter);

    if (listening)
    {
        g.setColour (juce::Colours::white);
        g.fillEllipse (disc);
        return;
    }

    // An alpha of 0x26 is about 15 percent, a faint fill under the full red outline.
    g.setColour (toolbarColours::listeningRed().withAlpha ((juce::uint8) 0x26));
    g.fillEllipse (disc);
    g.setColour (toolbarColours::listeningRed());
    g.drawEllipse (disc, 1.5f);
}

//==============================================================================
void ToolbarCaptureButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    drawBackground (g, *this, highlighted, down);
    // Leaves 4 pixels free on each side: a 28 pixel button gets a 20 pixel icon.
    drawIcon (g, icon.get (theme::textSecondary (*this)), iconSquare (*this, smallerSide (*this) - 8.0f));
}

//==============================================================================
ToolbarToggleIconButton::ToolbarToggleIconButton (const char* svgFileName, float iconFactor)
    : icon (svgFileName), factor (iconFactor)
{
    getProperties().set ("borderWidth", 1.0);
}

void ToolbarToggleIconButton::recolour()
{
    // Stored as the button's own colour, which the shorter drawBackground overload looks up at
    // paint time.
    setColour (buttonColourId, on ? toolbarColours::toggleOn (theme::modeOf (*this)) : theme::panel (*this));
}

void ToolbarToggleIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    drawBackground (g, *this, highlighted, down);
    const auto colour = on ? juce::Colours::white : theme::textSecondary (*this);
    drawIcon (g, icon.get (colour), iconSquare (*this, (smallerSide (*this) - 10.0f) * factor));
}

//==============================================================================
void ToolbarVolumeButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    drawBackground (g, *this, highlighted, down);

    // At 28 pixels this is (28 - 10) * 0.85 = 15.3.
    const float side = (smallerSide (*this) - 10.0f) * 0.85f;
    const auto square = iconSquare (*this, side);
    drawIcon (g, icon.get (theme::textSecondary (*this)), square, muted ? 0.4f : 1.0f);

    if (! muted || side <= 0.0f)
        return;

    // The inset keeps the slash's ends off the square's corners, about 0.9 for a side of 15.3. Its
    // thickness would be 1.38 there, so the minimum of 1.5 applies; it grows with the icon once
    // the side exceeds about 16.7.
    const float inset = 0.06f * side;
    g.setColour (theme::textSecondary (*this).withAlpha ((juce::uint8) 0xd9));
    g.drawLine (square.getX() + inset, square.getBottom() - inset, square.getRight() - inset, square.getY() + inset,
                juce::jmax (1.5f, 0.09f * side));
}

} // namespace ostinel
