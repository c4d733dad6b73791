/*
 * Draws a set of header controls and handles the mouse for those that are not plain juce::Buttons.
 * Colours are looked up during painting, so a theme change shows at the next repaint. The view and
 * options buttons share the toggle colour helpers and ask isActive for their state as they paint;
 * the finger and tone switch asks isShowingTones likewise. They keep no copy of the answer, so
 * whoever changes that state must also get the control repainted. The melody chip and the drag
 * handle hold their own flags instead, and their setters request the repaint.
 */
#include "HeaderButtons.h"

#include "ProgressionPalette.h"
#include "logic/HeaderControlRules.h"
#include "ui/look/EmbeddedResources.h"
#include "ui/look/Theme.h"

namespace ostinel
{

namespace
{
    // Fills the whole bounds, so callers paint it before their icon or text, which would otherwise
    // be covered.
    void paintHoverBackground (juce::Graphics& g, const juce::Component& button)
    {
        g.setColour (theme::hover (button));
        g.fillRoundedRectangle (button.getLocalBounds().toFloat(), 6.0f);
    }

    // The fill of a view or options button: purple while active, else the panel; darker
    // under the mouse and again while pressed.
    juce::Colour toggleFill (theme::Mode mode, bool active, bool highlighted, bool down)
    {
        // The active branch starts from purple and darkens in steps: hovering applies
        // hoverDarkened, and pressing applies hoverDarkened and then pressDarkened, because down
        // alone also passes the first test.
        if (active)
        {
            auto fill = progressionColour (ProgressionColour::voicingPurple, mode);
            if (highlighted || down)
                fill = hoverDarkened (fill);
            return down ? pressDarkened (fill) : fill;
        }
        if (! (highlighted || down))
            return theme::panel (mode);
        return down ? pressDarkened (theme::hover (mode)) : theme::hover (mode);
    }

    // The active outline is derived from the same purple as the fill, with its channels scaled by
    // 0.8, so a change to the palette entry carries through to both.
    juce::Colour toggleOutline (theme::Mode mode, bool active)
    {
        return active ? scaledChannels (progressionColour (ProgressionColour::voicingPurple, mode), 0.8f) : theme::border (mode);
    }

    juce::Colour toggleIconColour (theme::Mode mode, bool active)
    {
        return active ? progressionColour (ProgressionColour::onPurple, mode) : theme::textSecondary (mode);
    }

    // Gives an invalid image when the resource is not found. The constructor and paintButton both
    // accept that: the inverted copy is then invalid too, and the button paints no picture.
    juce::Image loadSaveIcon()
    {
        const auto file = resources::findEmbeddedFile ("save.png");
        return file.exists() ? juce::ImageFileFormat::loadFrom (file.data, file.size) : juce::Image();
    }

    juce::Image invertedColours (const juce::Image& source)
    {
        // An invalid source has no pixels to convert, so the result is invalid as well and
        // paintButton's single isValid check covers both themes.
        if (! source.isValid())
            return {};
        auto inverted = source.convertedToFormat (juce::Image::ARGB);
        // An image already in ARGB comes back from the conversion sharing its pixels with the
        // source. Without this separate copy, the loop would invert the light theme's picture too.
        inverted.duplicateIfShared();
        for (int y = 0; y < inverted.getHeight(); ++y)
            for (int x = 0; x < inverted.getWidth(); ++x)
            {
                // Red, green and blue are mirrored, so 30 becomes 225, while alpha is kept;
                // transparent surroundings stay transparent and soft edges keep their shape.
                const auto pixel = inverted.getPixelAt (x, y);
                inverted.setPixelAt (x, y, juce::Colour ((juce::uint8) (255 - pixel.getRed()), (juce::uint8) (255 - pixel.getGreen()),
                                                         (juce::uint8) (255 - pixel.getBlue()), pixel.getAlpha()));
            }
        return inverted;
    }
}

//==============================================================================
ProgressionComponent::SaveIconButton::SaveIconButton()
    : juce::Button ("save"), image (loadSaveIcon()), invertedImage (invertedColours (image))
{
    setTooltip ("Save Progression");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ProgressionComponent::SaveIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (isEnabled() && (highlighted || down))
        paintHoverBackground (g, *this);

    const auto& picture = theme::isDark (*this) ? invertedImage : image;
    if (! picture.isValid())
        return;

    // The order of the tests matters: disabled wins over everything, and pressed wins over
    // highlighted, since a pressed button is normally under the mouse as well. A press therefore
    // dims the picture to 0.7 rather than showing it at 1.0.
    const float opacity = ! isEnabled() ? 0.4f : down ? 0.7f : highlighted ? 1.0f : 0.85f;
    g.setOpacity (opacity);
    // The picture keeps a 5 pixel margin and its proportions. It is shrunk to fit but not
    // enlarged, so a small bitmap is not blurred by scaling up.
    g.drawImageWithin (picture, 5, 5, getWidth() - 10, getHeight() - 10,
                       juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
}

//==============================================================================
ProgressionComponent::ReanalyzeIconButton::ReanalyzeIconButton() : juce::Button ("reanalyze")
{
    setTooltip ("Re-analyze MIDI");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ProgressionComponent::ReanalyzeIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (highlighted || down)
        paintHoverBackground (g, *this);

    // The icon is requested in the current text colour on each paint, which is how it follows the
    // theme. A null icon leaves just the hover background.
    if (const auto* icon = getCycleIcon (theme::text (*this)))
        drawFittedDrawable (g, *icon, getLocalBounds().reduced (6).toFloat(), down ? 0.7f : highlighted ? 1.0f : 0.85f);
}

//==============================================================================
ProgressionComponent::NotationViewButton::NotationViewButton (int buttonKind)
    : juce::Button (buttonKind == 0 ? "notationView" : "guitarView"), kind (buttonKind)
{
    setTooltip (kind == 0 ? "Show chords as notation" : "Show guitar chord shapes");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ProgressionComponent::NotationViewButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto mode = theme::modeOf (*this);
    // An unset callback counts as inactive, so the button can be painted before its owner has
    // connected it.
    const bool active = isActive != nullptr && isActive();
    // Insetting by half a pixel centres the 1 pixel outline on pixel middles, so it stays inside
    // the bounds and is drawn crisply.
    const auto area = getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (toggleFill (mode, active, highlighted, down));
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (toggleOutline (mode, active));
    g.drawRoundedRectangle (area, 6.0f, 1.0f);

    const auto ink = toggleIconColour (mode, active);
    const float w = (float) getWidth(), h = (float) getHeight();
    // The clef is drawn directly, while the guitar is a drawable recoloured to the ink. The
    // guitar's box is 3 pixels narrower, as it has 5.5 rather than 4 pixels on either side.
    if (kind == 0)
        drawTrebleClefIcon (g, { 4.0f, 3.5f, w - 8.0f, h - 7.0f }, ink, ink);
    else if (const auto* icon = guitarIcon.get (ink))
        drawFittedDrawable (g, *icon, { 5.5f, 3.5f, w - 11.0f, h - 7.0f });
}

//==============================================================================
ProgressionComponent::VoicingOptionsIconButton::VoicingOptionsIconButton() : juce::Button ("voicingOptions")
{
    setTooltip ("Voicing Options");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ProgressionComponent::VoicingOptionsIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto mode = theme::modeOf (*this);
    const bool active = isActive != nullptr && isActive();
    const float w = (float) getWidth(), h = (float) getHeight();

    // Square on the left, where it sits against the voicing toggles.
    juce::Path shape;
    // The four flags are top left, top right, bottom left and bottom right, so only the right
    // corners are curved. The radius is capped at half the side: a width of 9 gives (9 - 1) / 2 =
    // 4 instead of 6, which keeps the curves from overlapping.
    shape.addRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, std::min (6.0f, (w - 1.0f) / 2.0f),
                               std::min (6.0f, (h - 1.0f) / 2.0f), false, true, false, true);

    g.setColour (toggleFill (mode, active, highlighted, down));
    g.fillPath (shape);
    g.setColour (toggleOutline (mode, active));
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    if (const auto* icon = cogIcon.get (toggleIconColour (mode, active)))
        drawFittedDrawable (g, *icon, { 4.5f, 4.5f, w - 9.0f, h - 9.0f });
}

//==============================================================================
ProgressionComponent::FitPositionsButton::FitPositionsButton() : juce::Button ("resetPositions")
{
    setTooltip ("Clear your guitar position picks and re-fit the whole progression");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// Expects the current number of picks and must be called again when it changes; zero disables the
// button, which stops clicks and selects the muted ink in paintButton. Until the first call the
// button is enabled, as juce::Button starts out.
void ProgressionComponent::FitPositionsButton::setPickCount (int pickCount)
{
    setEnabled (pickCount > 0);
    setMouseCursor (pickCount > 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void ProgressionComponent::FitPositionsButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto mode = theme::modeOf (*this);
    const bool enabled = isEnabled();
    // Hover and press colours apply only while enabled, so a disabled button gives no sign of
    // reacting to the mouse.
    const bool hot = enabled && (highlighted || down);
    const auto area = getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (enabled && down ? theme::hover (mode) : theme::panel (mode));
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (hot ? theme::accent (mode) : theme::borderStrong (mode));
    g.drawRoundedRectangle (area, 6.0f, 1.0f);

    // Resolved in order: muted when disabled, an accent when hot, otherwise the text colour. The
    // hot accent depends on the theme: accent in dark, accentHover in light. Icon and label share
    // the result.
    const auto ink = ! enabled ? theme::textMuted (mode) : hot ? (theme::isDark (mode) ? theme::accent (mode) : theme::accentHover (mode))
                                                               : theme::text (mode);
    const auto layout = layoutFitPositionsButton (getWidth(), getHeight());
    if (const auto* icon = getCycleIcon (ink))
        drawFittedDrawable (g, *icon, { layout.iconX, layout.iconY, 12.0f, 12.0f });

    // The layout can leave no width for the label, in which case the button shows its icon alone.
    if (layout.text.width > 0)
    {
        g.setColour (ink);
        g.setFont (theme::sansFont (mode, 11.0f));
        g.drawText ("Reset positions", layout.text.x, layout.text.y, layout.text.width, layout.text.height,
                    juce::Justification::centredLeft, true);
    }
}

//==============================================================================
ProgressionComponent::MelodyChip::MelodyChip() : juce::Button ("melodyChip")
{
    setTooltip ("Melody");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ProgressionComponent::MelodyChip::setMuted (bool isMuted)
{
    // The tooltip is set before the early return, so it is refreshed even when the flag is
    // unchanged; only the repaint is skipped.
    setTooltip (isMuted ? "Melody (muted)" : "Melody");
    if (muted == isMuted)
        return;
    muted = isMuted;
    repaint();
}

void ProgressionComponent::MelodyChip::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto mode = theme::modeOf (*this);
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    // Pressing darkens the hover colour rather than the panel colour, since down selects hover
    // first.
    auto fill = highlighted || down ? theme::hover (mode) : theme::panel (mode);
    if (down)
        fill = pressDarkened (fill);

    g.setColour (fill);
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (theme::border (mode));
    g.drawRoundedRectangle (area, 6.0f, 1.0f);

    const auto font = theme::sansFont (mode, 12.0f, juce::Font::bold);
    g.setColour (muted ? theme::textMuted (mode) : theme::textSecondary (mode));
    g.setFont (font);
    g.drawText ("Mel", getLocalBounds(), juce::Justification::centred, false);

    if (muted)
    {
        // The strike line is measured from the text, so it follows the font, and runs 2 pixels
        // past either end. In a 40 by 22 chip with text 24 wide, cx is 20 and cy is 11.5, giving a
        // line from x = 6 to x = 34.
        const float t = font.getStringWidthFloat ("Mel");
        const float cx = (float) (getWidth() - 1) / 2.0f + 0.5f;
        const float cy = (float) (getHeight() - 1) / 2.0f + 1.0f;
        g.drawLine (cx - t / 2.0f - 2.0f, cy, cx + t / 2.0f + 2.0f, cy, 1.2f);
    }
}

//==============================================================================
ProgressionComponent::GuitarLabelSwitch::GuitarLabelSwitch()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ProgressionComponent::GuitarLabelSwitch::paint (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (theme::panel (mode));
    g.fillRoundedRectangle (area, 6.0f);

    // With no callback set, showingTones is false and the finger segment appears selected.
    const int selected = showingTones() ? 1 : 0;
    for (int segment = 0; segment < 2; ++segment)
    {
        const auto box = guitarLabelSegmentBox (segment);
        const juce::Rectangle<float> highlight ((float) box.x, (float) box.y, (float) box.width, (float) box.height);
        auto ink = theme::text (mode);
        // Selection is tested before hover, so moving the mouse over the selected segment does not
        // change its look.
        if (segment == selected)
        {
            g.setColour (theme::accent (mode));
            g.fillRoundedRectangle (highlight, 4.5f);
            ink = theme::onAccent (mode);
        }
        else if (segment == hoveredSegment)
        {
            g.setColour (theme::hover (mode));
            g.fillRoundedRectangle (highlight, 4.5f);
        }

        // Taken by reference so that get works on the member icon itself, not on a temporary copy.
        auto& icon = segment == 0 ? handIcon : notesIcon;
        if (const auto* drawable = icon.get (ink))
            drawFittedDrawable (g, *drawable, { (float) box.x + 2.5f, 4.5f, 13.0f, 13.0f });
    }

    // The border comes last so that the segment highlights cannot cover it.
    g.setColour (theme::borderStrong (mode));
    g.drawRoundedRectangle (area, 6.0f, 1.0f);
}

void ProgressionComponent::GuitarLabelSwitch::mouseMove (const juce::MouseEvent& e)
{
    const int segment = guitarLabelSegmentAt (e.position.x);
    // Mouse moves arrive in quick succession; repainting only when the segment changes avoids
    // redrawing for each one.
    if (segment != hoveredSegment)
    {
        hoveredSegment = segment;
        repaint();
    }
}

void ProgressionComponent::GuitarLabelSwitch::mouseExit (const juce::MouseEvent&)
{
    if (hoveredSegment != -1)
    {
        hoveredSegment = -1;
        repaint();
    }
}

void ProgressionComponent::GuitarLabelSwitch::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that was pressed, even if the mouse has since left
    // it. Releasing outside therefore cancels the click.
    if (! getLocalBounds().contains (e.getPosition()))
        return;

    const bool tones = guitarLabelSegmentAt (e.position.x) == 1;
    // Clicking the segment already shown does nothing. Without isShowingTones the current state is
    // unknown, so each click is reported.
    if (isShowingTones == nullptr || isShowingTones() != tones)
    {
        if (onChange != nullptr)
            onChange (tones);
        // The next paint asks isShowingTones again, so onChange has to bring about the new state
        // for the highlight to move.
        repaint();
    }
}

// The tooltip call carries no mouse event, so the position is queried here. The text describes the
// segment under the mouse, not the selected one.
juce::String ProgressionComponent::GuitarLabelSwitch::getTooltip()
{
    return guitarLabelSegmentAt ((float) getMouseXYRelative().x) == 1 ? "Show chord tones on the diagrams"
                                                                        : "Show finger numbers on the diagrams";
}

//==============================================================================
ProgressionComponent::MidiDragHandle::MidiDragHandle()
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void ProgressionComponent::MidiDragHandle::setDragEnabled (bool shouldBeEnabled)
{
    dragEnabled = shouldBeEnabled;
    repaint();
}

void ProgressionComponent::MidiDragHandle::paint (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    // The layer fades the finished drawing as a whole to 0.4, so overlapping shapes do not show
    // through one another. It must be closed by the matching call at the end, so no return may be
    // added in between.
    if (! dragEnabled)
        g.beginTransparencyLayer (0.4f);

    if (hovered)
        paintHoverBackground (g, *this);
    g.setColour (theme::border (mode));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 6.0f, 1.0f);

    const auto font = theme::sansFont (mode, 12.0f, juce::Font::bold);
    // The text width is rounded up for the integer layout, so 27.3 is passed as 28 and the label
    // is not given less room than it needs.
    const auto layout = layoutMidiDragHandle (getWidth(), getHeight(), (int) std::ceil (font.getStringWidthFloat ("MIDI")));
    g.setColour (theme::textSecondary (mode));
    // Four 2 pixel dots at offsets 0 and 4 form a grip 6 pixels square.
    for (const int dy : { 0, 4 })
        for (const int dx : { 0, 4 })
            g.fillEllipse ((float) (layout.gripX + dx), (float) (layout.gripY + dy), 2.0f, 2.0f);
    g.setFont (font);
    g.drawText ("MIDI", layout.text.x, layout.text.y, layout.text.width, layout.text.height, juce::Justification::centredLeft, false);

    if (! dragEnabled)
        g.endTransparencyLayer();
}

void ProgressionComponent::MidiDragHandle::mouseEnter (const juce::MouseEvent&)
{
    if (! dragEnabled)
        return;
    hovered = true;
    repaint();
}

void ProgressionComponent::MidiDragHandle::mouseExit (const juce::MouseEvent&)
{
    // Cleared without checking dragEnabled, so a handle disabled under the mouse still loses its
    // hover background when the mouse leaves.
    hovered = false;
    repaint();
}

void ProgressionComponent::MidiDragHandle::mouseDrag (const juce::MouseEvent& e)
{
    // JUCE repeats this call throughout a gesture. Small movements that do not yet count as a drag
    // are ignored, and dragging blocks calls that arrive while onDrag is still running.
    if (! dragEnabled || onDrag == nullptr || ! e.mouseWasDraggedSinceMouseDown() || dragging)
        return;

    // The setter restores the flag on leaving the scope, even through an exception, so a failed
    // drag cannot block later ones.
    const juce::ScopedValueSetter<bool> duringDrag (dragging, true);
    onDrag();
}

} // namespace ostinel
