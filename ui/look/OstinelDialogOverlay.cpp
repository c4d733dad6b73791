/*
 * Shows in-window dialogs as components laid over the whole window content, without a modal loop.
 * The show functions create an overlay and attachTo gives it an owner, a look-and-feel, a parent
 * and its bounds, which triggers the layout in resized. Clicks, Escape and Return all lead to
 * finish, which reports one result and posts the deletion. A shared list of open overlays lets
 * closeAll delete those of one editor. The layout is measured at scale 1 first and then scaled, so
 * painting relies on values that resized has stored.
 */
#include "OstinelDialogOverlay.h"

#include "NoteValueIcons.h"
#include "Theme.h"
#include "ui/look/logic/NoteValueImages.h"
#include "ui/look/logic/OverlayGeometry.h"

#include <juce_audio_processors/juce_audio_processors.h>


namespace ostinel
{

namespace
{
    juce::Rectangle<int> toRectangle (const IntBox& box)
    {
        return { box.x, box.y, box.width, box.height };
    }

    juce::Colour alternateFill (const juce::Component& c)
    {
        return juce::Colour (theme::isDark (c) ? 0xffb682ed : 0xff8559b2);
    }

    // The badge's white eighth note. None of the embedded interface faces has a glyph for
    // U+266A and JUCE 7 does not fall back to another font per glyph, so the note is the
    // embedded eighth-note image, as tall as the glyph of a 20 x s font would be.
    void drawBadgeNote (juce::Graphics& g, juce::Rectangle<float> badge)
    {
        const auto* note = getNoteValueIcon (0.5f, juce::Colours::white);
        if (note == nullptr)
            return;

        const auto anchor = noteHeadAnchor (NoteValueImage::eighth);
        const auto bounds = note->getDrawableBounds();
        const float height = badge.getHeight() * 0.56f;
        const float width = height * bounds.getWidth() / juce::jmax (bounds.getHeight(), 1.0f);
        // Inverts the scaling in drawNoteValueImage so the note comes out exactly height tall. For
        // a badge 28 high, height is 15.68; with anchor.y 0.8 this gives 8.96, and 8.96 x 1.4 /
        // 0.8 is 15.68 again.
        const float glyphHeight = height * anchor.y / 1.4f;   // what drawNoteValueIcon scales by

        // The position passed is that of the note head, not of the image, so the anchor is added
        // to the corner of a box centred in the badge. The head sizes can be zero because they are
        // used only for the whole-note family.
        drawNoteValueIcon (g, badge.getCentreX() - width / 2.0f + anchor.x * width,
                           badge.getCentreY() - height / 2.0f + anchor.y * height,
                           0.5f, juce::Colours::white, 0.0f, 0.0f, glyphHeight);
    }

    // The editor a dialog opened from near belongs to: the editor that holds near, or the
    // owner of the overlay that holds it (a dialog opened from another dialog's content,
    // which can lie outside the editor), else near's top-level component.
    juce::Component* findOwner (juce::Component& near)
    {
        for (auto* c = &near; c != nullptr; c = c->getParentComponent())
        {
            // Tested before the editor check because an overlay may be parented above its editor,
            // where walking up would never meet that editor. An overlay whose owner has already
            // been deleted yields null here and the walk goes on.
            if (auto* overlay = dynamic_cast<OstinelDialogOverlay*> (c))
                if (auto* owner = overlay->getOwner())
                    return owner;

            if (dynamic_cast<juce::AudioProcessorEditor*> (c) != nullptr)
                return c;
        }

        return near.getTopLevelComponent();
    }
}

//==============================================================================
juce::Array<OstinelDialogOverlay*>& OstinelDialogOverlay::openOverlays()
{
    // Every overlay of the process, of every editor; message thread only.
    static juce::Array<OstinelDialogOverlay*> overlays;
    return overlays;
}

OstinelDialogOverlay* OstinelDialogOverlay::showMessage (juce::Component* near, const juce::String& title, const juce::String& message,
                                                         std::vector<DialogButtonSpec> buttons, std::function<void (int)> onResult)
{
    if (near == nullptr)
        return nullptr;

    // No caller owns the new overlay: it deletes itself after finish, or closeAll deletes it.
    auto* overlay = new OstinelDialogOverlay (title, message, nullptr, std::move (buttons), std::move (onResult));
    attachTo (overlay, near);
    return overlay;
}

OstinelDialogOverlay* OstinelDialogOverlay::showContent (juce::Component* near, const juce::String& title,
                                                         std::unique_ptr<juce::Component> content,
                                                         std::vector<DialogButtonSpec> buttons,
                                                         std::function<void (int)> onResult)
{
    if (near == nullptr)
        return nullptr;

    auto* overlay = new OstinelDialogOverlay (title, {}, std::move (content), std::move (buttons), std::move (onResult));
    attachTo (overlay, near);
    return overlay;
}

void OstinelDialogOverlay::closeAll (const juce::Component& editor)
{
    const auto overlays = openOverlays();   // a copy: each deletion edits the list
    for (auto* overlay : overlays)
        if (overlay->getOwner() == &editor)
            delete overlay;
}

void OstinelDialogOverlay::attachTo (OstinelDialogOverlay* overlay, juce::Component* near)
{
    if (overlay == nullptr || near == nullptr)
        return;

    // The order of the steps below matters. Owner and look-and-feel are set first, so that the
    // layout triggered by setBounds already measures with the right fonts, and focus is taken last
    // because a component can only get it once it is showing.
    overlay->owner = findOwner (*near);
    // Outside the editor (over a standalone window's whole content) the overlay would
    // otherwise draw with JUCE's default look and the light theme.
    overlay->setLookAndFeel (&near->getLookAndFeel());

    auto* top = near->getTopLevelComponent();
    juce::Component* parent = top;
    // A ResizableWindow expects its children inside its content component, so the overlay goes
    // there and leaves the title bar free. Any other top-level component holds the overlay
    // directly.
    if (auto* window = dynamic_cast<juce::ResizableWindow*> (top))
        if (auto* windowContent = window->getContentComponent())
            parent = windowContent;

    parent->addAndMakeVisible (overlay);
    overlay->setBounds (parent->getLocalBounds());
    overlay->grabKeyboardFocus();
}

//==============================================================================
OstinelDialogOverlay::OstinelDialogOverlay (const juce::String& titleText, const juce::String& messageText,
                                            std::unique_ptr<juce::Component> contentToShow,
                                            std::vector<DialogButtonSpec> buttonList, std::function<void (int)> resultCallback)
    : title (titleText),
      message (messageText),
      content (std::move (contentToShow)),
      buttonSpecs (std::move (buttonList)),
      onResult (std::move (resultCallback))
{
    // From here on closeAll can find the overlay; the destructor takes it off the list again,
    // whichever way it is deleted.
    openOverlays().add (this);
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);

    if (content != nullptr)
    {
        // The content's size is read once, here, and every later layout uses the stored numbers,
        // so content that resizes itself afterwards does not change the card. Content that was
        // never given a size gets 20 x 20. A height of 300 makes a body of 324.
        contentWidth = juce::jmax (content->getWidth(), 20);
        contentHeight = juce::jmax (content->getHeight(), 20);
        content->setSize (contentWidth, contentHeight);
        bodyHeight = contentHeight + 24;
        addAndMakeVisible (*content);
    }

    for (size_t i = 0; i < buttonSpecs.size(); ++i)
    {
        auto* button = buttons.add (new DialogButton (buttonSpecs[i]));
        // The index is the button's position in the caller's list and is the number the result
        // callback receives. Capturing this is sound because the overlay owns the button.
        button->onClick = [this, index = (int) i] { finish (index); };
        addAndMakeVisible (button);
    }
}

OstinelDialogOverlay::~OstinelDialogOverlay()
{
    openOverlays().removeFirstMatchingValue (this);
}

//==============================================================================
void OstinelDialogOverlay::finish (int index)
{
    if (finished)
        return;

    // Set before the callback runs, so that a callback which ends up in finish again, or a second
    // click before the deletion, reports nothing more.
    finished = true;

    // The callback may close this overlay itself (closing its editor, say): it runs from
    // a local, and nothing touches the overlay afterwards unless it still exists.
    const juce::Component::SafePointer<OstinelDialogOverlay> self (this);
    // A null callback is allowed and simply skipped.
    if (auto callback = std::move (onResult))
        callback (index);

    if (self != nullptr)
        deleteSoon();
}

void OstinelDialogOverlay::deleteSoon()
{
    // finish is usually called from a mouse or key handler of this overlay or its buttons, so
    // deleting at once would destroy objects whose code is still running. If closeAll deletes the
    // overlay before the posted call runs, the SafePointer is null and the delete does nothing.
    juce::MessageManager::callAsync ([overlay = juce::Component::SafePointer<OstinelDialogOverlay> (this)]
    {
        delete overlay.getComponent();
    });
}

void OstinelDialogOverlay::pressButton (int index)
{
    // OwnedArray returns null for an index out of range, negative ones included, so no range check
    // is needed.
    if (auto* button = buttons[index]; button != nullptr && button->isEnabled())
        finish (index);
}

void OstinelDialogOverlay::setButtonEnabled (int index, bool enabled)
{
    if (auto* button = buttons[index])
        button->setEnabled (enabled);
}

//==============================================================================
void OstinelDialogOverlay::mouseDown (const juce::MouseEvent& event)
{
    // Only presses that neither a button nor the content takes arrive here. One on the bare card
    // is swallowed; one on the darkened area dismisses the dialog at once, on the press and not on
    // the release.
    if (! cardBounds.contains (event.getEventRelativeTo (this).getPosition()))
        finish (-1);
}

void OstinelDialogOverlay::parentHierarchyChanged()
{
    // This is also called when the overlay is added or when a component further up moves, and then
    // there is still a parent. A finished overlay already has its deletion posted.
    if (getParentComponent() != nullptr || finished)
        return;

    // Taken off its window by someone else: no result. If nobody puts it back before the
    // next turn of the message loop, it goes.
    finished = true;
    // The deletion waits for the message loop because the removal is still in progress here. Until
    // then the finished flag blocks finish; if the overlay has been put back, clearing the flag
    // makes it work again with its callback intact.
    juce::MessageManager::callAsync ([overlay = juce::Component::SafePointer<OstinelDialogOverlay> (this)]
    {
        if (overlay == nullptr)
            return;

        if (overlay->getParentComponent() != nullptr)
            overlay->finished = false;
        else
            delete overlay.getComponent();
    });
}

bool OstinelDialogOverlay::keyPressed (const juce::KeyPress& key)
{
    // Keys that a focused component inside the content does not use travel up to here. Return and
    // Escape count only without modifiers, so combinations such as shift+Return are left to
    // others.
    const bool plain = ! key.getModifiers().isAnyModifierKeyDown();

    if (key.getKeyCode() == juce::KeyPress::escapeKey && plain)
    {
        // The callback may delete this overlay, so after finish nothing is done but return a
        // constant. The same holds for Return below.
        finish (-1);
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey && plain)
    {
        const int last = buttons.size() - 1;
        if (last >= 0 && buttons[last]->isEnabled())
            finish (last);
        // Return is used up even when the last button is disabled or there is none, so that it
        // does not reach the components behind the dialog.
        return true;
    }

    return false;
}

void OstinelDialogOverlay::measureUnscaled()
{
    // Widths are taken at scale 1 because layoutDialogCard expects unscaled sizes and works out
    // the scale itself.
    const auto labelFont = theme::sansFont (*this, 16.0f);
    std::vector<int> labelWidths;
    for (auto* button : buttons)
        labelWidths.push_back (theme::textGlyphWidth (labelFont, button->label));
    buttonRowWidth = buttons.isEmpty() ? 0 : dialogButtonRowWidth (labelWidths);

    // A content dialog keeps the body height set in the constructor, and a dialog with neither
    // content nor message keeps the default of 80.
    if (content != nullptr || message.isEmpty())
        return;

    // Wrapped word by word at the card's own width, never squeezed; the card grows to hold
    // the lines, cut only where it would outgrow the window.
    juce::AttributedString text;
    text.setText (message);
    text.setFont (theme::sansFont (*this, 18.0f));
    text.setColour (theme::textSecondary (*this));
    text.setWordWrap (juce::AttributedString::byWord);
    text.setJustification (juce::Justification::topLeft);
    // paint computes the same width from the same expression for its clip and drawing area; the
    // two must stay equal, or lines would be cut at the side.
    messageLines.createLayout (text, (float) messageTextWidth (dialogCardWidth (0, buttonRowWidth)));

    const auto room = (float) maxMessageTextHeight (getWidth(), getHeight(), ! buttons.isEmpty());
    messageLinesHeight = 0.0f;
    // The first line is kept even if it does not fit, so a message never vanishes entirely. With a
    // room of 80 and lines ending at 25, 50, 75 and 100, the fourth stops the loop and the height
    // stays 75.
    for (int i = 0; i < messageLines.getNumLines(); ++i)
    {
        const float bottom = messageLines.getLine (i).getLineBoundsY().getEnd();
        if (i > 0 && bottom > room)
            break;
        messageLinesHeight = bottom;
    }
    bodyHeight = messageBodyHeight ((int) std::ceil (messageLinesHeight));
}

void OstinelDialogOverlay::lookAndFeelChanged()
{
    // The wrapped lines hold their fonts and text colour, so a theme change has to rebuild them
    // through resized; a repaint alone would show the old ones.
    resized();
    repaint();
}

void OstinelDialogOverlay::resized()
{
    // Must come first: it sets buttonRowWidth and, for a message, bodyHeight, which the layout
    // below takes as input.
    measureUnscaled();
    const auto layout = layoutDialogCard (getWidth(), getHeight(), contentWidth, contentHeight, bodyHeight,
                                          ! buttons.isEmpty(), buttonRowWidth);
    cardBounds = toRectangle (layout.card);

    if (content != nullptr)
    {
        // JUCE applies the transform to the position as well as the size, so the bounds must be
        // given unscaled. At scale 0.5, content meant to appear at x 100 and 200 wide needs x 200
        // and a width of 400.
        content->setTransform (juce::AffineTransform::scale (layout.scale));
        content->setBounds (toRectangle (layout.contentUnscaled));
    }

    // Measured again at the real font size, since whole-pixel widths from scale 1 would not
    // multiply exactly.
    const auto labelFont = theme::sansFont (*this, 16.0f * layout.scale);
    std::vector<int> labelWidths;
    for (auto* button : buttons)
        labelWidths.push_back (theme::textGlyphWidth (labelFont, button->label));

    // The result must hold one box for each label, in the same order, as the loop indexes it by
    // button.
    const auto boxes = layoutDialogButtons (layout, labelWidths);
    for (int i = 0; i < buttons.size(); ++i)
    {
        buttons[i]->setBounds (toRectangle (boxes[(size_t) i]));
        buttons[i]->scale = layout.scale;
        // A changed scale alters the button's font and corners even if its bounds happen to stay
        // the same, so it is redrawn explicitly.
        buttons[i]->repaint();
    }
}

void OstinelDialogOverlay::paint (juce::Graphics& g)
{
    // Computed from the same inputs as in resized, so it matches the stored card and button
    // bounds. Anything that changes those inputs has to go through resized.
    const auto layout = layoutDialogCard (getWidth(), getHeight(), contentWidth, contentHeight, bodyHeight,
                                          ! buttons.isEmpty(), buttonRowWidth);
    const float s = layout.scale;
    const float radius = 16.0f * s;
    const auto card = cardBounds.toFloat();
    const bool dark = theme::isDark (*this);

    g.fillAll (juce::Colours::black.withAlpha (0.45f));

    juce::Path cardShape;
    cardShape.addRoundedRectangle (card, radius);
    // Drawn before the card, which then covers the part of the shadow beneath it.
    juce::DropShadow (juce::Colours::black.withAlpha (0.28f), 18, { 0, 6 }).drawForPath (g, cardShape);
    g.setColour (juce::Colour (dark ? 0xff282a34 : 0xfff5efe6));
    g.fillPath (cardShape);

    const auto band = card.withHeight ((float) layout.titleHeight);
    juce::Path bandShape;
    // Only the top corners are rounded, to follow the card; the lower edge meets the body in a
    // straight line.
    bandShape.addRoundedRectangle (band.getX(), band.getY(), band.getWidth(), band.getHeight(),
                                   radius, radius, true, true, false, false);
    g.setColour (juce::Colour (dark ? 0xff522814 : 0xfffde8d8));
    g.fillPath (bandShape);

    const auto badge = toRectangle (layout.badge).toFloat();
    g.setColour (theme::accentOrange (*this));
    g.fillRoundedRectangle (badge, 6.0f * s);
    drawBadgeNote (g, badge);

    g.setColour (theme::text (*this));
    g.setFont (theme::displayFont (*this, 26.0f * s));
    g.drawText (title, toRectangle (layout.titleText), juce::Justification::centredLeft, true);

    g.setColour (theme::border (*this));
    // The separators stay one pixel thick at every scale, unlike the rest of the card.
    g.fillRect (cardBounds.getX(), layout.titleSeparatorY, cardBounds.getWidth(), 1);
    if (! buttons.isEmpty())
        g.fillRect (cardBounds.getX(), layout.buttonSeparatorY, cardBounds.getWidth(), 1);

    if (content == nullptr && message.isNotEmpty())
    {
        // The lines as measured, drawn at the window's scale and centred in the text area.
        const auto area = toRectangle (layout.messageArea).toFloat();
        // The text is centred, but never starts above its area when the scaled lines are taller.
        // An area of 100 with lines of 50 at scale 1 starts 25 down.
        const float top = area.getY() + juce::jmax (0.0f, (area.getHeight() - messageLinesHeight * s) / 2.0f);
        const float width = (float) messageTextWidth (dialogCardWidth (0, buttonRowWidth));

        juce::Graphics::ScopedSaveState saved (g);
        // Scales first and then moves, so the lines can be drawn in their unscaled measurements
        // from (0, 0). The saved state undoes both this and the clip.
        g.addTransform (juce::AffineTransform::scale (s).translated (area.getX(), top));
        // The clip is what hides the lines dropped while measuring, as the layout still contains
        // them all and is drawn at its full height.
        g.reduceClipRegion (juce::Rectangle<float> (0.0f, 0.0f, width, messageLinesHeight).getSmallestIntegerContainer());
        messageLines.draw (g, { 0.0f, 0.0f, width, messageLines.getHeight() });
    }
}

//==============================================================================
OstinelDialogOverlay::DialogButton::DialogButton (const DialogButtonSpec& buttonSpec)
    : label (buttonSpec.label), primary (buttonSpec.primary), alternate (buttonSpec.alternate && ! buttonSpec.primary)
{
}

void OstinelDialogOverlay::DialogButton::mouseEnter (const juce::MouseEvent&)
{
    // A button entered while disabled does not count as hovered, even if it is enabled before the
    // mouse leaves.
    hovered = isEnabled();
    repaint();
}

void OstinelDialogOverlay::DialogButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void OstinelDialogOverlay::DialogButton::mouseUp (const juce::MouseEvent& event)
{
    // Releasing outside the button cancels the click. onClick must stay the last step: it can lead
    // to the overlay, and this button with it, being deleted.
    if (isEnabled() && getLocalBounds().contains (event.getPosition()) && onClick != nullptr)
        onClick();
}

void OstinelDialogOverlay::DialogButton::enablementChanged()
{
    repaint();
}

void OstinelDialogOverlay::DialogButton::paint (juce::Graphics& g)
{
    const float alpha = isEnabled() ? 1.0f : 0.38f;
    // Asks for the enabled state again because a button can be disabled while the mouse is over
    // it.
    const bool showHover = hovered && isEnabled();
    const float corner = 8.0f * scale;
    const auto bounds = getLocalBounds().toFloat();

    juce::Colour fill, textColour;
    if (primary)
    {
        fill = showHover ? theme::accentHover (*this) : theme::accent (*this);
        textColour = theme::onAccent (*this);
    }
    else if (alternate)
    {
        fill = showHover ? alternateFill (*this).darker (0.12f) : alternateFill (*this);
        textColour = juce::Colours::white;
    }
    else
    {
        fill = showHover ? theme::hover (*this) : theme::panel (*this);
        textColour = theme::text (*this);
    }

    g.setColour (fill.withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (bounds, corner);

    if (! primary && ! alternate)
    {
        g.setColour (theme::border (*this).withMultipliedAlpha (alpha));
        // The half-pixel inset keeps the one-pixel line inside the component, where it would
        // otherwise be clipped to half its thickness.
        g.drawRoundedRectangle (bounds.reduced (0.5f), corner, 1.0f);
    }

    g.setColour (textColour.withMultipliedAlpha (alpha));
    g.setFont (theme::sansFont (*this, 16.0f * scale, primary || alternate ? juce::Font::bold : juce::Font::plain));
    g.drawText (label, getLocalBounds(), juce::Justification::centred, true);
}

} // namespace ostinel
