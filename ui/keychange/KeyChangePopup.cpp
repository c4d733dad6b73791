/*
 * Puts the key chooser on screen and connects it to JUCE. Mouse events, Escape and two timers are
 * passed to the handlers inherited from KeyChangeModel, which holds the state and reaches back
 * through the private overrides here to resize, repaint, change the cursor, run clocks, measure
 * text or close the box. Painting reads that state and changes none of it, so a change shows once
 * something asks for a repaint. The paint methods work from back to front, with the scale list or
 * the custom scale editor over the rest.
 */
#include "KeyChangePopup.h"

#include "KeyChangePalette.h"
#include "ui/dialogs/ComponentSearches.h"

namespace ostinel
{

namespace
{
    constexpr int mediumStyle = juce::Font::bold; // the theme's fonts take the bold bit for Medium

    // Bridges the model's plain integer boxes to JUCE's float rectangles, which the rounded fills
    // take.
    juce::Rectangle<float> toFloat (const IntBox& box)
    {
        return { (float) box.x, (float) box.y, (float) box.width, (float) box.height };
    }

    // The same bridge for text, whose JUCE calls take integer rectangles.
    juce::Rectangle<int> toRect (const IntBox& box)
    {
        return { box.x, box.y, box.width, box.height };
    }

    // The middle point is the tip. The three points form one open path, so the joint style applies
    // at the tip and the end caps at the two outer ends.
    void strokeChevron (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, float thickness,
                        juce::PathStrokeType::JointStyle joints, juce::PathStrokeType::EndCapStyle ends)
    {
        juce::Path chevron;
        chevron.startNewSubPath (a);
        chevron.lineTo (b);
        chevron.lineTo (c);
        g.strokePath (chevron, juce::PathStrokeType (thickness, joints, ends));
    }
}

// The model base is complete before this body runs, so getPopupHeight() can be asked here. The
// first size has to be set here as well, because a virtual call made while the base was being
// built would not reach popupHeightChanged() below.
KeyChangePopup::KeyChangePopup (KeyInfo key, bool isKeyMode, const Chord* contextChordOrNull, bool showsReset)
    : KeyChangeModel (key, isKeyMode, contextChordOrNull, showsReset)
{
    setWantsKeyboardFocus (true);
    // Capturing this is enough because the timer is a member: it stops itself in its own
    // destructor, before the popup's memory goes.
    barAnimTimer.onTick = [this] { barAnimationTick(); };
    setSize (keyPopupWidth, getPopupHeight());
}

KeyChangePopup::~KeyChangePopup()
{
    // Must run in this destructor and not be left to the base's. Here the overrides and
    // barAnimTimer still exist, so a hook that the model calls while shutting down still arrives;
    // once this body and the members are gone, it would not.
    shutDown();
}

KeyChangePopup::BarAnimTimer::~BarAnimTimer()
{
    // Stops the clock before onTick is destroyed, so no tick can find a half-destroyed timer.
    stopTimer();
}

void KeyChangePopup::BarAnimTimer::timerCallback()
{
    // Calling an empty std::function throws, so a timer with no handler installed just ticks
    // without effect.
    if (onTick)
        onTick();
}

//==============================================================================
void KeyChangePopup::mouseMove (const juce::MouseEvent& e)
{
    // The event's position is relative to this component, the same space in which the model's
    // boxes are painted.
    handleMouseMove (e.x, e.y);
}

void KeyChangePopup::mouseExit (const juce::MouseEvent&)
{
    handleMouseExit();
}

void KeyChangePopup::mouseUp (const juce::MouseEvent& e)
{
    handleMouseUp (e.x, e.y);
}

bool KeyChangePopup::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    // Just the bare Escape key counts. With Shift, Ctrl or Alt held, or for another key, false
    // lets JUCE offer the key press to the parent components.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown())
        return false;
    return handleEscape();
}

void KeyChangePopup::timerCallback()
{
    // The popup's own Timer base serves the preview. The bars need a second timer object because a
    // juce::Timer has one interval and one callback.
    previewTick();
}

//==============================================================================
void KeyChangePopup::popupHeightChanged()
{
    // The width is constant, so only the height can differ. JUCE ignores a call with the size
    // unchanged and otherwise tells the parent, which can then fit itself around the new height.
    setSize (keyPopupWidth, getPopupHeight());
}

void KeyChangePopup::contentChanged()
{
    // Only marks the component as dirty. Painting follows later from the message loop, so several
    // changes within one handler end in a single paint.
    repaint();
}

void KeyChangePopup::requestClose()
{
    // Ends the box's modal state instead of deleting anything here, since the popup sits inside
    // the box and its own handler may still be on the call stack. Outside a call-out box there is
    // nothing to close and the request has no effect.
    if (auto* box = findEnclosingCallOutBox (this))
        box->exitModalState (0);
}

void KeyChangePopup::grabFocus()
{
    // JUCE asserts when focus is requested for a component that is not on screen, which is the
    // case before the box has opened.
    if (isShowing())
        grabKeyboardFocus();
}

void KeyChangePopup::showPointingHand (bool pointingHand)
{
    setMouseCursor (pointingHand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void KeyChangePopup::startPreviewClock (int intervalMs)
{
    // Starting a timer that already runs restarts its countdown with the new interval, so no stop
    // is needed first.
    startTimer (intervalMs);
}

void KeyChangePopup::stopPreviewClock()
{
    stopTimer();
}

void KeyChangePopup::startBarClock (int intervalMs)
{
    barAnimTimer.startTimer (intervalMs);
}

void KeyChangePopup::stopBarClock()
{
    barAnimTimer.stopTimer();
}

void KeyChangePopup::scheduleSearchingText (int generation, int delayMs)
{
    // A delayed call cannot be cancelled, so it has to cope with coming too late. The SafePointer
    // turns null if the popup is deleted during the wait, and the generation goes back to the
    // model so that it can tell which wait the call belongs to.
    juce::Timer::callAfterDelay (delayMs, [popup = juce::Component::SafePointer<KeyChangePopup> (this), generation]
    {
        if (popup != nullptr)
            popup->showSearchingTextIfStillWaiting (generation);
    });
}

int KeyChangePopup::measureText (TextRole role, const juce::String& text) const
{
    // These fonts must match the ones used for drawing, or boxes sized from the result will not
    // fit their text. A chip label is measured at 12.5 plain, as paintCustomScaleEditor() draws
    // it; the other roles are measured at 13 Medium.
    const auto font = role == TextRole::chipLabel ? theme::sansFont (*this, 12.5f) : theme::sansFont (*this, 13.0f, mediumStyle);
    return theme::textAdvanceWidth (font, text);
}

double KeyChangePopup::nowMs() const
{
    // A counter that runs from system start, not the time of day, so changing the system clock
    // does not disturb intervals taken from it.
    return juce::Time::getMillisecondCounterHiRes();
}

//==============================================================================
void KeyChangePopup::paint (juce::Graphics& g)
{
    // Looked up on each paint and handed down, so a change of theme shows at the next repaint with
    // nothing cached to refresh.
    const auto mode = theme::modeOf (*this);
    g.fillAll (theme::background (mode));

    // View 1 is the pathway browser. It shares nothing but the background with the key view, so
    // none of the parts below are drawn for it.
    if (view == 1)
        return paintPathways (g);

    paintHeader (g, mode);
    paintCircle (g, mode);
    paintCentre (g, mode);
    paintLegend (g, mode);
    paintScaleBox (g, mode);
    paintActions (g, mode);

    // The open panel comes last because it covers parts drawn above. The editor is tested first,
    // so it wins if both flags are set and two panels never overlap.
    if (customEditorOpen)
        paintCustomScaleEditor (g);
    else if (scaleListOpen)
        paintScaleList (g);
}

void KeyChangePopup::paintHeader (juce::Graphics& g, theme::Mode mode)
{
    const auto caption = theme::monoFont (mode, 14.0f, mediumStyle);
    const auto keyName = theme::monoFont (mode, 15.0f, mediumStyle);
    const auto captionText = keyMode ? juce::String ("KEY") : juce::String ("MODULATE");
    // The header is laid out from left to right by measured widths, since the caption differs
    // between the two modes.
    const int captionWidth = theme::textAdvanceWidth (caption, captionText);

    g.setFont (caption);
    g.setColour (theme::textMuted (mode));
    g.drawText (captionText, 22, 18, captionWidth, 22, juce::Justification::centredLeft, true);

    // The caption starts at 22, so 36 leaves a gap of 14 before the key name. In modulation mode
    // "from " starts after a gap of 8, and its trailing space is measured too and separates it
    // from the name. With a caption 80 wide and "from " 36 wide, the name starts at 116 in key
    // mode and at 146 in modulation mode.
    int keyX = captionWidth + 36;
    if (! keyMode)
    {
        const auto from = theme::sansFont (mode, 15.0f);
        const int fromWidth = theme::textAdvanceWidth (from, "from ");
        g.setFont (from);
        g.setColour (theme::textSecondary (mode));
        g.drawText ("from ", captionWidth + 30, 18, fromWidth, 22, juce::Justification::centredLeft, true);
        keyX = captionWidth + 30 + fromWidth;
    }

    g.setFont (keyName);
    g.setColour (keyChangeColour (KeyChangeColour::keyAmber, mode));
    // The width leaves the same margin of 22 on the right as on the left, and a longer name ends
    // in an ellipsis.
    g.drawText (withSignedTonic (initialKeyName), keyX, 18, getWidth() - keyX - 22, 22, juce::Justification::centredLeft, true);
}

void KeyChangePopup::paintCircle (juce::Graphics& g, theme::Mode mode)
{
    g.setColour (theme::border (mode));
    // The ring's centre is (170, 209), the same as that of the centre disc in paintCentre(), so
    // the two must move together.
    g.drawEllipse (50.0f, 89.0f, 240.0f, 240.0f, 1.0f);

    const auto blue = theme::accentBlue (mode);
    const auto current = keyChangeColour (KeyChangeColour::current, mode);
    g.setFont (theme::monoFont (mode, 13.0f, mediumStyle));

    for (int i = 0; i < circleKeyCount; ++i)
    {
        const auto centre = circleKeyCentre (i);
        const float x = (float) centre.x - 25.0f, y = (float) centre.y - 25.0f;
        const juce::Rectangle<float> disc (x, y, 50.0f, 50.0f), outline (x + 0.5f, y + 0.5f, 49.0f, 49.0f);
        const bool chosen = i == chosenIndex, isCurrent = i == currentIndex;

        // The chord mark is a ring of radius 26.5 around a disc of radius 25, so it stays visible
        // when the disc is filled afterwards. Mark 2 gets full green and a thicker line; another
        // positive mark gets green at 184 of 255, about 0.72, which is the alpha used in
        // paintLegend().
        if (const int mark = commonChordMarks[(size_t) i]; ! keyMode && mark > 0)
        {
            g.setColour (mark == 2 ? theme::accentGreen (mode) : theme::accentGreen (mode).withAlpha ((juce::uint8) 184));
            g.drawEllipse (x - 1.5f, y - 1.5f, 53.0f, 53.0f, mark == 2 ? 2.0f : 1.5f);
        }

        // Starts with the look of an ordinary key, whose spelling follows the chosen scale. The
        // chosen and the current key replace it with their own stored spelling, and chosen takes
        // precedence when one key is both.
        juce::Colour fill = theme::background (mode), rim = theme::borderStrong (mode), label = theme::text (mode);
        bool alternate = prefersAlternateName (i, chosenScaleId);
        if (chosen)
        {
            fill = blue;
            rim = keyChangeColour (KeyChangeColour::chosenOutline, mode);
            label = keyChangeColour (KeyChangeColour::onBlue, mode);
            alternate = chosenUsesAlternate;
        }
        else if (isCurrent)
        {
            fill = current;
            rim = keyChangeColour (KeyChangeColour::currentOutline, mode);
            alternate = currentUsesAlternate;
        }

        g.setColour (fill);
        g.fillEllipse (disc);
        g.setColour (rim);
        g.drawEllipse (outline, 1.5f);
        // The blue fill has hidden the current colour here, so a ring of radius 28 outside the
        // disc brings it back.
        if (chosen && isCurrent)
        {
            g.setColour (current);
            g.drawEllipse (x - 3.0f, y - 3.0f, 56.0f, 56.0f, 2.0f);
        }

        g.setColour (label);
        g.drawText (withSignedTonic (circleKeyName (i, alternate)), disc.toNearestInt(), juce::Justification::centred, true);
    }
}

void KeyChangePopup::paintCentre (juce::Graphics& g, theme::Mode mode)
{
    g.setColour (theme::panel (mode));
    g.fillEllipse (100.0f, 139.0f, 140.0f, 140.0f);
    g.setColour (theme::borderStrong (mode));
    g.drawEllipse (100.5f, 139.5f, 139.0f, 139.0f, 1.0f);

    g.setFont (theme::monoFont (mode, 12.5f));
    g.setColour (theme::textMuted (mode));
    // This box overlaps the tonic's box below by 8 pixels. Bottom justification against vertical
    // centring keeps the two texts apart.
    g.drawText ("TO", 100, 139, 140, 42, juce::Justification::centredBottom, false);

    g.setFont (theme::displayFont (mode, 34.0f));
    g.setColour (theme::accentBlue (mode));
    g.drawText (withSignedTonic (displayTonicName()), 100, 173, 140, 62, juce::Justification::centred, true);

    g.setFont (theme::sansFont (mode, 12.0f));
    g.setColour (theme::textSecondary (mode));
    // A long scale name may wrap to two lines and be squeezed to 90 percent of its width before it
    // is cut.
    g.drawFittedText (popupScaleName (chosenScaleId), 104, 229, 132, 50, juce::Justification::centredTop, 2, 0.9f);
}

void KeyChangePopup::drawLegendItem (juce::Graphics& g, int x, juce::Colour colour, const juce::String& text)
{
    const auto mode = theme::modeOf (*this);
    g.setColour (colour);
    // The dot spans 371 to 381 and the text box 364 to 388, so both are centred on 376.
    g.fillEllipse ((float) x, 371.0f, 10.0f, 10.0f);
    g.setFont (theme::sansFont (mode, 14.0f));
    g.setColour (theme::textSecondary (mode));
    g.drawText (text, x + 14, 364, getWidth() - x - 22, 24, juce::Justification::centredLeft, true);
}

void KeyChangePopup::paintLegend (juce::Graphics& g, theme::Mode mode)
{
    if (! keyMode)
        drawLegendItem (g, 20, keyChangeColour (KeyChangeColour::current, mode), "current");
    // The columns are 86 apart: 20, 106 and 192. Key mode has no current key to explain, so
    // "chosen" moves into the first column.
    drawLegendItem (g, keyMode ? 20 : 106, theme::accentBlue (mode), "chosen");
    if (! keyMode && hasMarks)
        drawLegendItem (g, 192, marksAreCommon ? theme::accentGreen (mode) : theme::accentGreen (mode).withAlpha (0.72f),
                        marksAreCommon ? "common chord" : "suggested");
}

// Draws twelve small bars, one for each bit of the scale's mask, against the right edge of the
// area. Bars in the scale are 10 high and the others 4, on a common baseline.
void KeyChangePopup::drawScaleFingerprint (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& scaleId)
{
    const auto mode = theme::modeOf (*this);
    const int pitchClasses = scaleFingerprintMask (scaleId);
    const float bottom = (float) (area.getY() + area.getHeight() / 2) + 5.5f;

    for (int i = 0; i < 12; ++i)
    {
        // The shift binds tighter than the &, so this tests bit i. With bits 0, 4 and 7 set, bars
        // 0, 4 and 7 are tall, and bar 0 is amber.
        const bool inScale = (pitchClasses >> i & 1) != 0;
        const float height = inScale ? 10.0f : 4.0f;
        if (! inScale)
            g.setColour (theme::borderStrong (mode));
        else if (i == 0)
            g.setColour (keyChangeColour (KeyChangeColour::keyAmber, mode).withAlpha ((juce::uint8) 230));
        else
            g.setColour (theme::accentBlue (mode).withAlpha ((juce::uint8) 166));
        // Twelve bars, 2 wide and 4 apart, take 11 * 4 + 2 = 46 pixels, so the last one ends
        // exactly at the right edge.
        g.fillRoundedRectangle ((float) (area.getRight() - 46 + 4 * i), bottom - height, 2.0f, height, 1.0f);
    }
}

void KeyChangePopup::paintScaleBox (juce::Graphics& g, theme::Mode mode)
{
    g.setFont (theme::monoFont (mode, 14.0f, mediumStyle));
    g.setColour (theme::textMuted (mode));
    g.drawText ("SCALE", 16, 400, 308, 20, juce::Justification::centredLeft, false);

    const auto box = toRect (keyPopupScaleBox);
    g.setColour (theme::panel (mode));
    g.fillRoundedRectangle (box.toFloat(), 10.0f);
    g.setColour (scaleListOpen ? theme::textMuted (mode) : theme::borderStrong (mode));
    // Half-pixel positions centre the one-pixel line on whole pixels. The numbers are written out
    // here, so a change to keyPopupScaleBox has to be repeated in them and in the text and chevron
    // positions below.
    g.drawRoundedRectangle (16.5f, 422.5f, 307.0f, 33.0f, 10.0f, 1.0f);

    g.setFont (theme::sansFont (mode, 14.0f));
    g.setColour (theme::text (mode));
    g.drawText (popupScaleName (chosenScaleId), 27, 422, 210, 34, juce::Justification::centredLeft, true);
    drawScaleFingerprint (g, { 16, 422, 284, 34 }, chosenScaleId);

    g.setColour (theme::textMuted (mode));
    // The tip points up while the list is open and down while it is closed.
    if (scaleListOpen)
        strokeChevron (g, { 309.0f, 440.25f }, { 313.0f, 437.75f }, { 317.0f, 440.25f }, 1.3f,
                       juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    else
        strokeChevron (g, { 309.0f, 437.75f }, { 313.0f, 440.25f }, { 317.0f, 437.75f }, 1.3f,
                       juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
}

void KeyChangePopup::paintActions (juce::Graphics& g, theme::Mode mode)
{
    const auto blue = theme::accentBlue (mode);
    // While the editor is open, the button names the custom key being built instead of the key
    // chosen on the circle, and its dimming follows that key's own test. This is only the look;
    // clicks are judged in the model.
    const auto target = customEditorOpen ? customKey() : chosenKey();
    const bool unavailable = customEditorOpen ? isCustomTargetUnusable() : isTargetCurrentKey();

    g.setColour (unavailable ? blue.withAlpha (0.35f) : blue);
    g.fillRoundedRectangle (toFloat (keyPopupActionButton), 8.0f);
    g.setColour (keyChangeColour (KeyChangeColour::onBlue, mode));
    g.setFont (theme::sansFont (mode, 17.0f, mediumStyle));
    g.drawText ((keyMode ? "Set key to " : "Modulate to ") + withSignedTonic (target.getDisplayName()), toRect (keyPopupActionButton),
                juce::Justification::centred, true);

    if (pathwayLinkVisible)
    {
        // The link leads to the chosen key even while the button above names the custom one, so it
        // is dimmed for as long as the editor is open.
        g.setColour (customEditorOpen || isTargetCurrentKey() ? blue.withAlpha (0.35f) : blue);
        g.drawRoundedRectangle (16.75f, 520.75f, 306.5f, 34.5f, 8.0f, 1.5f);
        g.setFont (theme::sansFont (mode, 15.0f, mediumStyle));
        g.drawText ("View Pathways to " + withSignedTonic (chosenKey().getDisplayName()), toRect (keyPopupPathwayLink),
                    juce::Justification::centred, true);
    }

    // The reset flag alone is not enough: an opener may pass it in modulation mode too, where no
    // link is drawn.
    if (keyMode && offersReset)
    {
        g.setFont (theme::sansFont (mode, 13.0f));
        g.setColour (theme::textSecondary (mode));
        g.drawText ("Reset to auto-detect", toRect (keyPopupResetLink), juce::Justification::centred, true);
    }
}

void KeyChangePopup::paintListPanel (juce::Graphics& g, theme::Mode mode, juce::Rectangle<int> panel)
{
    juce::Path panelShape;
    panelShape.addRoundedRectangle (panel.toFloat(), 12.0f);
    // The shadow is drawn first because it also falls inside the shape. The opaque fill then
    // covers that part together with the controls underneath the panel.
    juce::DropShadow (keyChangeColour (KeyChangeColour::shadow, mode), 18, { 0, 8 }).drawForPath (g, panelShape);
    g.setColour (theme::background (mode));
    g.fillPath (panelShape);
    g.setColour (theme::borderStrong (mode));
    g.drawRoundedRectangle (panel.toFloat().reduced (0.5f), 12.0f, 1.0f);
}

void KeyChangePopup::paintScaleList (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    // Rows are rebuilt on each paint with their bounds already worked out, and the panel is sized
    // from those same rows, so the two cannot drift apart.
    const auto items = buildScaleGroups();
    const auto panel = toRect (listPanelBounds (items));
    const auto blue = theme::accentBlue (mode);

    paintListPanel (g, mode, panel);

    const auto header = theme::sansFont (mode, 10.5f, mediumStyle).withExtraKerningFactor (0.12f);
    const auto rowFont = theme::sansFont (mode, 13.5f);

    for (const auto& item : items)
    {
        const auto bounds = toRect (item.bounds);
        // A row without a scale id is a group heading, which is neither hovered nor chosen.
        if (item.scaleId.isEmpty())
        {
            g.setFont (header);
            g.setColour (theme::textMuted (mode));
            g.drawText (item.headerText.toUpperCase(), bounds.reduced (9, 0), juce::Justification::centredLeft, true);
            continue;
        }

        const bool hovered = item.scaleId == hoveredScaleId;
        if (item.scaleId == customScaleRowId)
        {
            // The row carries a fixed id of its own, while a custom scale in use has an id that
            // describes it. Comparing the two would not match, so the chosen id is parsed instead.
            const bool customChosen = MusicTheory::parseCustomScaleId (chosenScaleId).has_value();
            g.setColour (theme::border (mode));
            // The separator lies 7 pixels above the row, outside its bounds, so the highlight does
            // not touch it.
            g.fillRect (bounds.getX() + 2, bounds.getY() - 7, bounds.getWidth() - 4, 1);
            if (customChosen || hovered)
            {
                g.setColour (blue.withAlpha (customChosen ? 0.16f : 0.07f));
                g.fillRoundedRectangle (bounds.toFloat(), 8.0f);
            }

            g.setFont (rowFont);
            // A custom scale in use shows its fingerprint in place of the plus icon and the
            // invitation to make one.
            if (customChosen)
            {
                g.setColour (blue);
                g.drawText ("Custom", bounds.reduced (9, 0), juce::Justification::centredLeft, true);
                drawScaleFingerprint (g, bounds.reduced (9, 0), chosenScaleId);
                continue;
            }

            const float iconTop = (float) bounds.getY() + (float) (bounds.getHeight() - 18) / 2.0f;
            juce::Path square, dashes;
            square.addRoundedRectangle ((float) bounds.getX() + 9.5f, iconTop + 0.5f, 17.0f, 17.0f, 5.0f);
            const float dashLengths[] = { 2.5f, 2.0f };
            // createDashedStroke() yields the outline of the dashes as a shape, which is why it is
            // filled below and not stroked.
            juce::PathStrokeType (1.0f).createDashedStroke (dashes, square, dashLengths, 2);
            g.setColour (theme::textMuted (mode));
            g.fillPath (dashes);

            // The centre of the dashed square: 9.5 + 8.5 = 18 across and 0.5 + 8.5 = 9 down.
            const float cx = (float) bounds.getX() + 18.0f, cy = iconTop + 9.0f;
            g.setColour (theme::textSecondary (mode));
            g.drawLine (cx - 4.0f, cy, cx + 4.0f, cy, 1.2f);
            g.drawLine (cx, cy - 4.0f, cx, cy + 4.0f, 1.2f);

            g.setColour (hovered ? blue : theme::text (mode));
            // The literal contains bytes outside ASCII, which have to go through fromUTF8 to be
            // read correctly.
            g.drawText (juce::String::fromUTF8 ("Custom scale\xe2\x80\xa6"),
                        bounds.getX() + 37, bounds.getY(), bounds.getWidth() - 46, bounds.getHeight(),
                        juce::Justification::centredLeft, true);
            continue;
        }

        const bool chosen = item.scaleId == chosenScaleId;
        if (chosen || hovered)
        {
            // Chosen outranks hovered, so pointing at the chosen row does not weaken its tint.
            g.setColour (blue.withAlpha (chosen ? 0.16f : 0.07f));
            g.fillRoundedRectangle (bounds.toFloat(), 8.0f);
        }
        g.setFont (rowFont);
        g.setColour (chosen || hovered ? blue : theme::text (mode));
        g.drawFittedText (popupScaleName (item.scaleId), bounds.reduced (9, 0), juce::Justification::centredLeft, 1, 0.85f);
    }
}

} // namespace ostinel
