/*
 * Draws JUCE's standard widgets in the application's theme: buttons, toggles, text fields, combo
 * boxes, menus, tooltips, scrollbars and call-out boxes. colourStandardWidgetsFromTheme copies the
 * palette of the current mode into JUCE's colour ids, so it has to run again when the mode
 * changes. Some drawing code reads those ids through the component, which lets a single widget
 * override them, and the rest asks the theme directly. Menus and tooltips are measured in one
 * method and drawn in another, so their fonts and margins have to agree.
 */
#include "OstinelLookAndFeel.h"

#include "ui/look/logic/OverlayGeometry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace ostinel
{

namespace
{
    template <typename T>
    T propertyOr (const juce::Component& component, const char* name, T fallback)
    {
        // A property that is present counts even when it is 0 or false; only a missing one gives
        // the fallback. T must be a type that juce::var converts to.
        const auto* value = component.getProperties().getVarPointer (name);
        return value != nullptr ? static_cast<T> (*value) : fallback;
    }

    juce::Path roundedPath (juce::Rectangle<float> area, float corner, bool squareLeft, bool squareRight)
    {
        juce::Path path;
        // Each flag squares both corners of its side. The four arguments are in the order top
        // left, top right, bottom left, bottom right.
        path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                                  ! squareLeft, ! squareRight, ! squareLeft, ! squareRight);
        return path;
    }

}

//==============================================================================
void OstinelLookAndFeel::colourStandardWidgetsFromTheme()
{
    const auto m = mode;
    // The nine colours go by position: window, widget and menu background, outline, default text,
    // default fill, highlighted text, highlighted fill, menu text. This call also resets JUCE's
    // standard colour ids from the scheme, so it must precede the individual colours below, which
    // would otherwise be overwritten.
    setColourScheme ({ theme::background (m), theme::surface (m), theme::background (m), theme::border (m), theme::text (m),
                       theme::accent (m), theme::onAccent (m), theme::accent (m), theme::text (m) });

    const std::pair<int, juce::Colour> colours[] = {
        { juce::ResizableWindow::backgroundColourId, theme::background (m) },
        { juce::Label::textColourId, theme::text (m) },
        { juce::ComboBox::backgroundColourId, theme::surface (m) },
        { juce::ComboBox::outlineColourId, theme::border (m) },
        { juce::ComboBox::textColourId, theme::text (m) },
        { juce::ComboBox::arrowColourId, theme::textSecondary (m) },
        { juce::ComboBox::focusedOutlineColourId, theme::accent (m) },
        { juce::ListBox::backgroundColourId, theme::surface (m) },
        { juce::ListBox::outlineColourId, theme::border (m) },
        { juce::ListBox::textColourId, theme::text (m) },
        { juce::TextButton::buttonColourId, theme::surface (m) },
        { juce::TextButton::buttonOnColourId, theme::accent (m) },
        { juce::TextButton::textColourOffId, theme::text (m) },
        { juce::TextButton::textColourOnId, theme::onAccent (m) },
        { juce::ToggleButton::textColourId, theme::text (m) },
        { juce::ToggleButton::tickColourId, theme::accent (m) },
        { juce::ToggleButton::tickDisabledColourId, theme::textMuted (m) },
    };

    for (const auto& [id, colour] : colours)
        setColour (id, colour);
}

void OstinelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                               const juce::Colour& backgroundColour,
                                               bool highlighted, bool down)
{
    const float alpha = button.isEnabled() ? 1.0f : 0.5f;
    const auto width = (float) propertyOr<double> (button, "borderWidth", 0.5);

    // The shape is inset by half the line width because a stroke is centred on its path. With a
    // width of 2, a button 100 wide gets a path from 1 to 99 and the stroke fills 0 to 100. The
    // lower limit of zero covers buttons smaller than the line.
    const juce::Rectangle<float> shape (width / 2.0f, width / 2.0f,
                                        juce::jmax ((float) button.getWidth() - width, 0.0f),
                                        juce::jmax ((float) button.getHeight() - width, 0.0f));
    // Sides joined to a neighbouring button are square, so a connected row reads as one strip.
    const auto path = roundedPath (shape, 6.0f, button.isConnectedOnLeft(), button.isConnectedOnRight());

    auto fill = backgroundColour;
    // Pressed wins over hovered, and hovering changes the fill only for buttons that set
    // "hoverHighlight". A button filled with the panel colour then takes the theme's hover colour;
    // others are darkened slightly.
    if (down)
        fill = fill.darker (0.08f);
    else if (highlighted && propertyOr<bool> (button, "hoverHighlight", false))
        fill = fill.getARGB() == theme::panel (mode).getARGB() ? theme::hover (mode) : fill.darker (0.05f);

    g.setColour (fill.withMultipliedAlpha (alpha));
    g.fillPath (path);

    // The on colour doubles as a border override. isColourSpecified looks only at the button's own
    // colours, so the accent stored under this id in the look-and-feel does not turn every border
    // into the accent colour.
    const auto outline = button.isColourSpecified (juce::TextButton::buttonOnColourId)
                             ? button.findColour (juce::TextButton::buttonOnColourId)
                             : theme::border (mode);
    g.setColour (outline.withMultipliedAlpha (alpha));
    g.strokePath (path, juce::PathStrokeType (width));
}

juce::Font OstinelLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const auto symbolSize = propertyOr<double> (button, "symbolFontSize", 0.0);
    // A positive "symbolFontSize" fixes the size whatever the button's height, and "useMediumFont"
    // is then not looked at.
    if (symbolSize > 0.0)
        return theme::sansFont (mode, (float) symbolSize);

    const bool medium = propertyOr<bool> (button, "useMediumFont", false);
    // The text is 48% of the height but at least 14: a button 24 high would give 11.52 and gets
    // 14, one 40 high gets 19.2.
    return theme::sansFont (mode, juce::jmax ((float) buttonHeight * 0.48f, 14.0f),
                            medium ? juce::Font::bold : juce::Font::plain);
}

void OstinelLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& toggle,
                                           bool highlighted, bool down)
{
    // The size follows the height up to a limit of 15: a toggle 16 high uses 12, one 24 high would
    // give 18 and uses 15. The tick box is sized from the font, so both shrink together.
    const float fontSize = juce::jmin ((float) toggle.getHeight() * 0.75f, 15.0f);
    const float tickWidth = fontSize * 1.1f;

    drawTickBox (g, toggle, 4.0f, ((float) toggle.getHeight() - tickWidth) / 2.0f, tickWidth, tickWidth,
                 toggle.getToggleState(), toggle.isEnabled(), highlighted, down);

    g.setColour (toggle.findColour (juce::ToggleButton::textColourId));
    g.setFont (theme::monoFont (mode, fontSize, juce::Font::bold));

    // Has to follow setColour, which would set the opacity back to the colour's own alpha.
    if (! toggle.isEnabled())
        g.setOpacity (0.5f);

    // The text starts clear of the box. At a height of 16 the box is 13.2 wide and ends at 17.2,
    // and the text begins at 13 + 10 = 23.
    g.drawFittedText (toggle.getButtonText(),
                      toggle.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 10).withTrimmedRight (2),
                      juce::Justification::centredLeft, 10);
}

//==============================================================================
void OstinelLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    // The radius of 6 matches the outline drawn separately below; a different one would let the
    // fill show outside the line at the corners.
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 6.0f);
}

void OstinelLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (! editor.isEnabled())
        return;

    // Focus in a child component counts too. A read-only editor can hold the focus for selecting
    // text but keeps the normal outline.
    const bool focused = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    g.setColour (editor.findColour (focused ? juce::TextEditor::focusedOutlineColourId
                                            : juce::TextEditor::outlineColourId));
    // Inset by half a pixel so that a one-pixel line fills whole pixels and stays inside the
    // bounds.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0),
                            6.0f, focused ? 1.5f : 1.0f);
}

//==============================================================================
void OstinelLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                       int, int, int, int, juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 6.0f);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0), 6.0f, 1.0f);

    // The arrow sits in the last 22 pixels, whatever button area JUCE passes in. For a box 100
    // wide, x0 is 78 and the chevron runs from 80 through 86 to 92.
    const float x0 = (float) (width - 22);
    const float cy = (float) (height / 2);
    juce::Path chevron;
    chevron.startNewSubPath (x0 + 2.0f, cy - 2.0f);
    chevron.lineTo (x0 + 8.0f, cy + 3.0f);
    chevron.lineTo (x0 + 14.0f, cy - 2.0f);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withMultipliedAlpha (box.isEnabled() ? 1.0f : 0.2f));
    g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::PopupMenu::Options OstinelLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (&box);
    // The parent search does not include the box itself, which is why that is tested first. With a
    // parent component the menu opens inside the editor; when no editor is found the parent is
    // null and the menu gets its own desktop window.
    if (editor == nullptr)
        editor = box.findParentComponentOfClass<juce::AudioProcessorEditor>();

    return LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label).withParentComponent (editor);
}

juce::Font OstinelLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // 85% of the height, at most 16: a box 16 high uses 13.6, one 24 high would give 20.4 and uses
    // 16.
    return theme::sansFont (mode, juce::jmin (16.0f, (float) box.getHeight() * 0.85f));
}

//==============================================================================
void OstinelLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (theme::background (mode));
    g.setColour (theme::borderStrong (mode));
    g.drawRect (0, 0, width, height, 1);
}

void OstinelLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                            bool hasSubMenu, const juce::String& text, const juce::String&,
                                            const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator)
    {
        g.setColour (theme::border (mode));
        // The line is one pixel high, centred in the item and kept 10 pixels from either side. The
        // size limits stop a very narrow item from producing a negative width.
        g.fillRect (juce::Rectangle<float> ((float) area.getX() + 10.0f,
                                            (float) area.getY() + (float) juce::jmax (area.getHeight(), 0) / 2.0f - 0.5f,
                                            (float) juce::jmax (area.getWidth() - 20, 0), 1.0f));
        return;
    }

    // The muted colour stays for inactive items, which also get no highlight when the mouse is
    // over them.
    auto textColour = theme::textMuted (mode);
    if (isActive && isHighlighted)
    {
        g.setColour (juce::Colour (isDark() ? 0xff1e2e20 : 0xffe2f0e5));
        g.fillRoundedRectangle ((float) area.getX() + 4.0f, (float) area.getY() + 1.0f,
                                (float) juce::jmax (area.getWidth() - 8, 0), (float) juce::jmax (area.getHeight() - 2, 0), 6.0f);
        textColour = theme::accentHover (mode);
    }
    else if (isActive)
    {
        textColour = theme::text (mode);
    }

    g.setFont (theme::sansFont (mode, 14.0f));

    auto content = area.withTrimmedLeft (12).withTrimmedRight (12);
    // Taken from every item, ticked or not, so that all texts line up. In an item 200 wide the
    // text starts at 12 + 18 = 30 and, without a submenu, has 158 pixels.
    content.removeFromLeft (juce::jmin (18, content.getWidth()));   // tick column
    auto textArea = content;

    const float left = (float) area.getX() + 12.0f;
    const float cy = (float) (area.getY() + area.getHeight() / 2);
    const juce::PathStrokeType roundStroke (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (isTicked)
    {
        juce::Path tick;
        // The tick spans 4 to 15 pixels from the left margin, which keeps it within the 18-pixel
        // column reserved above.
        tick.startNewSubPath (left + 4.0f, cy + 0.5f);
        tick.lineTo (left + 8.0f, cy + 4.5f);
        tick.lineTo (left + 15.0f, cy - 4.0f);
        g.setColour (textColour);
        g.strokePath (tick, roundStroke);
    }

    if (hasSubMenu)
    {
        // Cut from the text's own area, so a long text ends before the arrow and does not run
        // beneath it.
        const auto arrowColumn = textArea.removeFromRight (juce::jmin (18, textArea.getWidth()));
        const float cx = (float) arrowColumn.getCentreX();
        juce::Path arrow;
        arrow.startNewSubPath (cx - 2.5f, cy - 4.0f);
        arrow.lineTo (cx + 3.0f, cy);
        arrow.lineTo (cx - 2.5f, cy + 4.0f);
        g.setColour (textColour.withMultipliedAlpha (0.65f));
        g.strokePath (arrow, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (textColour);
    // Limited to one line: a text that is too long is squeezed and then shortened with an
    // ellipsis.
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1);
}

juce::Font OstinelLookAndFeel::getPopupMenuFont()
{
    // The same font as in drawPopupMenuItem and getIdealPopupMenuItemSize; the three have to
    // change together.
    return theme::sansFont (mode, 14.0f);
}

void OstinelLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                    int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // Half the standard height when one is given, so 24 becomes 12; without one, 10.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    // The extra 52 covers the two margins of 12 and the tick column of 18 used when drawing, with
    // 10 to spare.
    idealWidth = theme::textAdvanceWidth (theme::sansFont (mode, 14.0f), text) + 52;
    idealHeight = 28;
}

//==============================================================================
namespace
{
    int tooltipLineHeight (const juce::Font& font)
    {
        // The height is rounded up before the gap of 2 is added, so 14.3 gives 17. Measuring and
        // drawing both use this, which keeps the last line inside the box.
        return (int) std::ceil (font.getHeight()) + 2;
    }
}

juce::Rectangle<int> OstinelLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    const auto font = theme::monoFont (mode, 13.0f);
    const auto lines = juce::StringArray::fromLines (tipText);

    int textWidth = 0;
    // The box is as wide as its widest line. Lines come only from breaks in the text; nothing is
    // wrapped here.
    for (const auto& line : lines)
        textWidth = juce::jmax (textWidth, theme::textGlyphWidth (font, line));

    // The size returned here is what drawTooltip gets as width and height, so placeTooltip has to
    // allow for the margins used there: 14 on each side and 8 above the text.
    const auto placed = placeTooltip (screenPos.x, screenPos.y, textWidth, lines.size(), tooltipLineHeight (font),
                                      { parentArea.getX(), parentArea.getY(), parentArea.getWidth(), parentArea.getHeight() });
    return { placed.x, placed.y, placed.width, placed.height };
}

void OstinelLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (theme::background (mode));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 6.0f);
    g.setColour (theme::border (mode));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0), 6.0f, 1.0f);

    const auto font = theme::monoFont (mode, 13.0f);
    const int lineHeight = tooltipLineHeight (font);
    g.setFont (font);
    g.setColour (theme::text (mode));

    const auto lines = juce::StringArray::fromLines (text);
    // Splits the text exactly as getTooltipBounds does, so the line count matches the height. With
    // a line height of 17 the third line starts at 8 + 2 x 17 = 42. A line wider than the box ends
    // in an ellipsis.
    for (int i = 0; i < lines.size(); ++i)
        g.drawText (lines[i], 14, 8 + i * lineHeight, width - 28, lineHeight, juce::Justification::centredLeft, true);
}

//==============================================================================
void OstinelLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                        bool)
{
    // The thumb moves along one axis and fills the track across the other. The track itself is not
    // painted, so whatever lies behind the scrollbar shows through.
    const auto thumbBounds = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                                 : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);

    // A thumb colour set on the scrollbar itself is used as it is, and hovering then changes
    // nothing.
    const auto colour = scrollbar.isColourSpecified (juce::ScrollBar::thumbColourId)
                            ? scrollbar.findColour (juce::ScrollBar::thumbColourId)
                            : (isMouseOver ? theme::textMuted (mode) : theme::borderStrong (mode));
    g.setColour (colour);
    // The one-pixel margin keeps the thumb off the track's edges.
    g.fillRoundedRectangle (thumbBounds.reduced (1).toFloat(), 4.0f);
}

void OstinelLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g,
                                                   const juce::Path& path, juce::Image& cachedImage)
{
    // Blurring the shadow is costly, so it is rendered once into the image JUCE keeps for the box.
    // JUCE clears that image when the box's outline changes, which brings the code back here for
    // the new path.
    if (cachedImage.isNull())
    {
        // The image is cleared to transparent, so only the shadow is laid over what is behind the
        // box.
        cachedImage = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics shadowGraphics (cachedImage);
        juce::DropShadow (juce::Colours::black.withAlpha (0.25f), 12, { 0, 3 }).drawForPath (shadowGraphics, path);
    }

    // Images are drawn with the opacity of the current colour; opaque black shows the shadow at
    // its own strength, whatever was set before.
    g.setColour (juce::Colours::black);
    g.drawImageAt (cachedImage, 0, 0);

    g.setColour (theme::background (mode));
    // Covers the shadow inside the outline. The border is stroked afterwards, since the fill would
    // otherwise hide its inner half.
    g.fillPath (path);
    g.setColour (theme::borderStrong (mode));
    g.strokePath (path, juce::PathStrokeType (1.5f));
}

} // namespace ostinel
