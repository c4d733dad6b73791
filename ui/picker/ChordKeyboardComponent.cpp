/*
 * Draws a window of piano keys with the chord's markers and turns mouse input into key clicks and
 * scrolls. Every scroll goes through applyOffset, which sets firstNote, lastNote and offset
 * together; painting and hit testing both read that range, so they agree on where a key lies. A
 * press moves from mouseDown to mouseUp and ends either as a drag, which reports the new offset,
 * or as a click, which goes to an edge arrow first and to a key otherwise. One timer clears the
 * pressed key after release, and a second shows the dragging hand during a long press.
 */
#include "ChordKeyboardComponent.h"

#include "ui/look/ColourPair.h"
#include "ui/look/Theme.h"

#include <cmath>

namespace ostinel
{

using namespace ChordKeyboardLayout;

namespace
{
    // A marker's kind is the row index into kindColours, so the order of the rows is part of the
    // meaning of kind.
    struct KindColours
    {
        ColourPair fill, border, text;
    };

    // Root, chord tone, extension, other (and unmarked white keys).
    constexpr KindColours kindColours[] = {
        { { 0xFF92F271, 0xFF519160 }, { 0xFF70C855, 0xFF3F724E }, { 0xFF122505, 0xFFFFFFFF } },
        { { 0xFF32520F, 0xFFC5DDCB }, { 0xFF92F271, 0xFF519160 }, { 0xFF70C855, 0xFF3F724E } },
        { { 0xFF1A3F63, 0xFFD9E7F6 }, { 0xFF5AAFF5, 0xFF5194D5 }, { 0xFF9ED6FF, 0xFF2C5F96 } },
        { { 0xFFB9BEC6, 0xFFFCFAF4 }, { 0xFF81868F, 0xFFC4BCB4 }, { 0xFF424853, 0xFF564B42 } },
    };

    constexpr ColourPair pressedWhiteKey  { 0xFF1E2E20, 0xFFE2F0E5 };
    constexpr ColourPair plainBlackKey    { 0xFF05070C, 0xFF281C13 };
    constexpr ColourPair pressedBlackKey  { 0xFF70C855, 0xFF3F724E };
    constexpr ColourPair otherOnWhiteKey  { 0xFF424853, 0xFF564B42 };   // also the arrow of "other" notes
    constexpr ColourPair otherOnBlackKey  { 0xFFB9BEC6, 0xFFFCFAF4 };
    constexpr ColourPair octaveLine       { 0xB281868F, 0xB2C4BCB4 };
    constexpr ColourPair legendSwatchEdge { 0x24FFFFFF, 0x1F000000 };
    constexpr ColourPair legendText       { 0xFFB0B2BC, 0xFF8D847D };

    constexpr float legendTop = 51.0f;

    // Kind 3 counts as unmarked: such a key keeps its plain look and gets only a heavier outline,
    // without a label.
    bool isMarked (const KeyMarker* marker) noexcept { return marker != nullptr && marker->kind != 3; }

    juce::Rectangle<float> toRectangle (const KeyBox& box)
    {
        return { box.x, box.y, box.width, box.height };
    }

    // A key with its two lower corners rounded.
    juce::Path keyShape (juce::Rectangle<float> r, float maxRadius)
    {
        // Half the width and height cap the radii, so on a very small key the two corners meet
        // instead of crossing.
        const float rx = std::min (r.getWidth() / 2.0f, maxRadius);
        const float ry = std::min (r.getHeight() / 2.0f, maxRadius);
        const float left = r.getX(), right = r.getRight(), top = r.getY(), bottom = r.getBottom();

        juce::Path shape;
        shape.startNewSubPath (left, top);
        shape.lineTo (right, top);
        shape.lineTo (right, bottom - ry);
        // The control points lie 0.45 of the radius from the corner, thus 0.55 along from each end
        // of the curve, which comes close to a quarter ellipse.
        shape.cubicTo (right, bottom - 0.45f * ry, right - 0.45f * rx, bottom, right - rx, bottom);
        shape.lineTo (left + rx, bottom);
        shape.cubicTo (left + 0.45f * rx, bottom, left, bottom - 0.45f * ry, left, bottom - ry);
        shape.closeSubPath();
        return shape;
    }
}

ChordKeyboardComponent::KeyColours ChordKeyboardComponent::keyColours (int kind, bool dark)
{
    const auto& set = kindColours[kind >= 0 && kind <= 2 ? kind : 3];
    return { set.fill.in (dark), set.border.in (dark), set.text.in (dark) };
}

ChordKeyboardComponent::ChordKeyboardComponent()
{
    holdTimer.onHold = [this]
    {
        // Asks for the real button state, since the press may have ended without this component
        // getting its mouseUp.
        if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
            showDraggingHand (true);
    };
}

ChordKeyboardComponent::~ChordKeyboardComponent()
{
    holdTimer.stopTimer();
    stopTimer();
}

//==============================================================================
void ChordKeyboardComponent::setMarkers (std::vector<KeyMarker> newMarkers)
{
    if (newMarkers == markers)
        return;
    markers = std::move (newMarkers);
    repaint();
}

void ChordKeyboardComponent::setCaptions (const juce::String& tones, const juce::String& extensions)
{
    if (tones == toneCaption && extensions == extensionCaption)
        return;
    toneCaption = tones;
    extensionCaption = extensions;
    repaint();
}

void ChordKeyboardComponent::setOffset (int wanted, bool notify)
{
    // Compares the applied offset, not the wanted one: a request beyond the limits that lands on
    // the present offset neither repaints nor reports.
    const int before = offset;
    applyOffset (wanted);
    if (offset == before)
        return;

    repaint();
    if (notify && onOffsetChanged != nullptr)
        onOffsetChanged (offset);
}

void ChordKeyboardComponent::applyOffset (int wanted)
{
    // The range depends on the width as well as the wish, so this must run again whenever either
    // changes. The applied offset may differ from the wanted one.
    const auto range = computeRange (getWidth(), wanted);
    firstNote = range.firstNote;
    lastNote = range.lastNote;
    offset = range.appliedOffset;
    // Before the first layout the window cannot be known: keep what was asked for.
    requestedOffset = getWidth() > 0 ? offset : wanted;
}

void ChordKeyboardComponent::resized()
{
    // applyOffset overwrites requestedOffset with what fits at this width, so the wish is saved
    // and put back. If 5 was asked for and only 3 fits now, a later resize tries 5 again. A change
    // of offset made here is not reported.
    const int wanted = requestedOffset;
    applyOffset (wanted);
    requestedOffset = wanted;
}

float ChordKeyboardComponent::keyWidth() const noexcept
{
    return whiteKeyWidth (getWidth(), whiteKeyCount (firstNote, lastNote));
}

KeyBox ChordKeyboardComponent::boundsOf (int note) const noexcept
{
    return keyBounds (note, firstNote, keyWidth());
}

//==============================================================================
void ChordKeyboardComponent::mouseMove (const juce::MouseEvent&)
{
    // JUCE sends mouseMove only while no button is down, so a hand still shown here is left over
    // from a press that has ended.
    if (holdActive)
        showDraggingHand (false);
}

void ChordKeyboardComponent::mouseDown (const juce::MouseEvent& event)
{
    offsetAtMouseDown = offset;
    dragging = false;

    // Only a press on the keys can become a drag, so one on the legend does not start the hold
    // timer.
    if (event.position.y <= keysHeight)
        holdTimer.startTimer (600);

    const int note = hitTestKey (event.position.x, event.position.y, firstNote, lastNote, keyWidth());
    if (note >= 0)
    {
        // Cancels the 120 ms timer of the previous key, which would otherwise fire during this
        // press and clear the new highlight.
        stopTimer();
        pressedKey = note;
        repaint();
    }
}

void ChordKeyboardComponent::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mouseDownPosition.y > keysHeight)
        return;

    // Up to 4 pixels of movement still count as a click. Beyond that the press becomes a drag for
    // good: the key highlight goes, and the hand appears without waiting for the hold timer.
    if (! dragging && event.getDistanceFromDragStart() > 4)
    {
        dragging = true;
        pressedKey = -1;
        repaint();
        holdTimer.stopTimer();
        showDraggingHand (true);
    }

    if (! dragging)
        return;

    // Measured from the press and applied to the offset of that moment, so rounding errors do not
    // add up over many events. Dragging right lowers the offset and the keys follow the pointer:
    // with keys 20 wide, 45 pixels right is 2 steps, from offset 3 to 1. Nothing is reported until
    // mouseUp.
    const int dx = juce::roundToInt (event.position.x - event.mouseDownPosition.x);
    const int before = offset;
    applyOffset (offsetAtMouseDown - juce::roundToInt ((float) dx / keyWidth()));
    if (offset != before)
        repaint();
}

void ChordKeyboardComponent::mouseUp (const juce::MouseEvent& event)
{
    holdTimer.stopTimer();
    showDraggingHand (false);

    // A drag has already set pressedKey to -1, so only a plain press leaves a highlight to time
    // out.
    if (pressedKey >= 0)
        startTimer (120);

    if (dragging)
    {
        dragging = false;
        // Reports a drag once, at its end, and not when it came back to where it began. The return
        // keeps a drag from also counting as a click.
        if (offset != offsetAtMouseDown && onOffsetChanged != nullptr)
            onOffsetChanged (offset);
        return;
    }

    // A click counts where it was pressed, so a slight slip still plays the pressed key.
    const auto press = event.mouseDownPosition;
    // The arrows are tested before the keys, so a press in the zone of a visible arrow scrolls and
    // plays nothing. A negative kind means no arrow on that side, and the press there goes on to
    // the key.
    const auto arrows = edgeArrowKinds (markers, firstNote, lastNote);
    for (const bool rightSide : { false, true })
    {
        const int kind = rightSide ? arrows.rightKind : arrows.leftKind;
        if (kind >= 0 && isInArrowZone (press.x, press.y, getWidth(), rightSide))
        {
            scrollToMarkers (rightSide);
            return;
        }
    }

    const int note = hitTestKey (press.x, press.y, firstNote, lastNote, keyWidth());
    if (note >= 0 && onKeyClicked != nullptr)
        onKeyClicked (note);
}

void ChordKeyboardComponent::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (event.position.y > keysHeight)
        setOffset (0, true);
}

void ChordKeyboardComponent::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A mainly vertical movement, or an equal one, goes to the base class, which hands it to the
    // parent, so a surrounding view can still scroll.
    if (std::abs (wheel.deltaY) >= std::abs (wheel.deltaX))
    {
        juce::Component::mouseWheelMove (event, wheel);
        return;
    }

    // Small movements are collected until they make a whole key. A deltaX of 0.05 adds about 0.67
    // and does nothing; a second one reaches 1.33, moves one key and keeps 0.33. The cast
    // truncates towards zero, so both directions behave alike.
    wheelAccumulator += wheel.deltaX / 0.075f;
    const int steps = (int) wheelAccumulator;
    if (steps == 0)
        return;

    wheelAccumulator -= (float) steps;
    setOffset (offset - steps, true);
}

void ChordKeyboardComponent::timerCallback()
{
    // JUCE timers repeat until stopped, and this one must fire once.
    stopTimer();
    pressedKey = -1;
    repaint();
}

void ChordKeyboardComponent::scrollToMarkers (bool rightSide)
{
    const int before = offset;
    // The steps are worked out from the range now in view, before applyOffset replaces it.
    applyOffset (offset + stepsToMarkers (markers, firstNote, lastNote, rightSide));
    if (offset == before)
        return;

    repaint();
    if (onOffsetChanged != nullptr)
        onOffsetChanged (offset);
}

void ChordKeyboardComponent::showDraggingHand (bool shown)
{
    if (holdActive == shown)
        return;

    holdActive = shown;
    setMouseCursor (shown ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
    // During a held press the mouse may not move, so the new cursor is forced to show at once.
    if (shown)
        juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

//==============================================================================
void ChordKeyboardComponent::paint (juce::Graphics& g)
{
    const bool dark = theme::isDark (*this);

    // Marked keys go over their neighbours' edges.
    for (const bool marked : { false, true })
        for (int n = firstNote; n <= lastNote; ++n)
            if (! isBlackKey (n) && isMarked (markerFor (markers, n)) == marked)
                paintWhiteKey (g, n, dark);

    // Black keys come after all the white ones because they lie over their upper parts.
    for (int n = firstNote; n <= lastNote; ++n)
        if (isBlackKey (n))
            paintBlackKey (g, n, dark);

    g.setColour (octaveLine.in (dark));
    // Marks the left edge of each C, since MIDI notes divisible by 12 are Cs. Starting one note in
    // leaves out a line at the window's own left edge.
    for (int k = firstNote + 1; k <= lastNote; ++k)
        if (k % 12 == 0)
            g.fillRect (juce::Rectangle<float> (boundsOf (k).x, 0.0f, 1.0f, keysHeight));

    paintEdgeArrows (g, dark);
    paintLegend (g, dark);
}

void ChordKeyboardComponent::paintWhiteKey (juce::Graphics& g, int note, bool dark) const
{
    const auto* marker = markerFor (markers, note);
    const bool marked = isMarked (marker);
    const auto colours = keyColours (marked ? marker->kind : 3, dark);
    const auto bounds = toRectangle (boundsOf (note));
    const auto shape = keyShape (bounds, 4.0f);

    // Only an unmarked key changes its fill when pressed; a marked one keeps the colour of its
    // role.
    g.setColour (note == pressedKey && ! marked ? pressedWhiteKey.in (dark) : colours.fill);
    g.fillPath (shape);
    g.setColour (colours.border);
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    // The 2 pixel line covers the normal border drawn just before, so the order matters.
    if (marker != nullptr && marker->kind == 3)
    {
        g.setColour (otherOnWhiteKey.in (dark));
        g.strokePath (shape, juce::PathStrokeType (2.0f));
    }

    g.setColour (colours.text);
    if (marked)
    {
        g.setFont (theme::monoFont (*this, 9.0f, juce::Font::bold));
        g.drawText (marker->label, juce::Rectangle<float> (bounds.getX(), bounds.getY() + 5.0f, bounds.getWidth(), 10.0f),
                    juce::Justification::centredTop, false);
    }

    if (note % 12 == 0 || marked)
    {
        // Leaves 3 pixels free under the name. The limits keep the text box from a negative height
        // or from rising above the key.
        const float h = std::max (bounds.getHeight() - 3.0f, 0.0f);
        const float nameHeight = std::min (h, 12.0f);
        g.setFont (theme::monoFont (*this, 10.0f, juce::Font::bold));
        g.drawText (whiteKeyName (note), juce::Rectangle<float> (bounds.getX(), bounds.getY() + h - nameHeight, bounds.getWidth(), nameHeight),
                    juce::Justification::centredBottom, false);
    }
}

void ChordKeyboardComponent::paintBlackKey (juce::Graphics& g, int note, bool dark) const
{
    const auto* marker = markerFor (markers, note);
    const bool marked = isMarked (marker);
    const auto bounds = toRectangle (boundsOf (note));
    const auto shape = keyShape (bounds, 3.0f);

    // A marked key is finished here and returns, so like a marked white key it shows no pressed
    // colour.
    if (marked)
    {
        const auto colours = keyColours (marker->kind, dark);
        g.setColour (colours.fill);
        g.fillPath (shape);
        g.setColour (colours.border);
        g.strokePath (shape, juce::PathStrokeType (1.0f));

        g.setColour (colours.text);
        g.setFont (theme::monoFont (*this, 8.0f, juce::Font::bold));
        g.drawText (marker->label, juce::Rectangle<float> (bounds.getX(), bounds.getY() + 5.0f, bounds.getWidth(), 9.0f),
                    juce::Justification::centredTop, false);
        return;
    }

    g.setColour (note == pressedKey ? pressedBlackKey.in (dark) : plainBlackKey.in (dark));
    g.fillPath (shape);

    // Marked keys have returned by now, so a marker found here is of kind 3.
    if (marker != nullptr)
    {
        g.setColour (otherOnBlackKey.in (dark));
        g.strokePath (shape, juce::PathStrokeType (1.5f));
    }
}

void ChordKeyboardComponent::paintEdgeArrows (juce::Graphics& g, bool dark) const
{
    const auto arrows = edgeArrowKinds (markers, firstNote, lastNote);
    const auto arrowColour = [dark] (int kind)
    {
        // The arrow takes the border colour of the kind it leads to; any kind above 2 gets the
        // colour of "other" notes.
        return kind >= 0 && kind <= 2 ? keyColours (kind, dark).border : otherOnWhiteKey.in (dark);
    };

    if (arrows.leftKind >= 0)
    {
        juce::Path left;
        left.addTriangle (4.0f, 37.0f, 9.0f, 33.0f, 9.0f, 41.0f);
        g.setColour (arrowColour (arrows.leftKind));
        g.fillPath (left);
    }

    if (arrows.rightKind >= 0)
    {
        // The right arrow is placed from the current width, its tip 5 pixels from the edge and its
        // base 10.
        const auto w = (float) getWidth();
        juce::Path right;
        right.addTriangle (w - 5.0f, 37.0f, w - 10.0f, 33.0f, w - 10.0f, 41.0f);
        g.setColour (arrowColour (arrows.rightKind));
        g.fillPath (right);
    }
}

void ChordKeyboardComponent::paintLegend (juce::Graphics& g, bool dark) const
{
    const auto font = theme::sansFont (*this, 10.0f);
    g.setFont (font);

    // The number beside each caption is the marker kind, so a swatch has the same fill as the keys
    // it explains.
    const std::pair<juce::String, int> entries[] = { { "Root", 0 }, { toneCaption, 1 }, { extensionCaption, 2 } };
    float x = 0.0f;
    for (const auto& [caption, kind] : entries)
    {
        g.setColour (keyColours (kind, dark).fill);
        g.fillRoundedRectangle (x, 53.0f, 10.0f, 10.0f, 2.0f);
        g.setColour (legendSwatchEdge.in (dark));
        g.drawRoundedRectangle (x + 0.5f, 53.5f, 9.0f, 9.0f, 2.0f, 1.0f);

        const int captionWidth = theme::textAdvanceWidth (font, caption);
        g.setColour (legendText.in (dark));
        g.drawText (caption, juce::Rectangle<float> (x + 15.0f, legendTop, (float) captionWidth + 1.0f, 14.0f),
                    juce::Justification::centredLeft, false);
        // The text starts 15 after the swatch's left edge, so 32 leaves 17 pixels before the next
        // swatch. A caption 22 wide moves x by 54.
        x += (float) captionWidth + 32.0f;
    }
}

} // namespace ostinel
