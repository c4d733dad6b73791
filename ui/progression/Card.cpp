/*
 * Shows one chord of the progression as a symbol, a staff or a guitar diagram, and turns clicks
 * and drags into edits or callbacks. Three results are cached: the staff layout, the fitted
 * compact symbol and the clickable zones. The setters and resized() refresh them, and painting,
 * hovering, clicking and the tooltip only read them. The card draws from its own copy of the
 * chord; edits go to the shared AppState, at a position looked up by chord id.
 */
#include "Card.h"

#include "GuitarDiagram.h"
#include "ProgressionPalette.h"
#include "StaffNotation.h"

#include "core/theory/VoicingDescription.h"
#include "core/theory/TheorySymbols.h"

namespace ostinel
{

using Card = ProgressionComponent::Card;

namespace
{
    juce::Rectangle<int> rectangleOf (const IntBox& box) { return { box.x, box.y, box.width, box.height }; }

}

Card::Card (AppState& appState, int chordIndex, Chord chordCopy, ChordAnalysis chordAnalysis, KeyInfo keyInForce,
            std::function<void (const Chord&)> audition, std::function<void (int, juce::Point<int>, bool)> drag,
            std::function<void (const Chord&)> select)
    : state (&appState), index (chordIndex), chord (std::move (chordCopy)), analysis (std::move (chordAnalysis)),
      key (std::move (keyInForce)), onAudition (std::move (audition)), onDrag (std::move (drag)), onSelect (std::move (select))
{
    // The card has no size yet, so these zones are provisional; resized() computes them again. The
    // AppState is kept as a plain pointer and must outlive the card.
    updateZones();
}

Card::~Card() = default;

//==============================================================================
void Card::setPlaying (bool isPlaying)
{
    playing = isPlaying;
    repaint();
}

void Card::markInsertPosition()
{
    insertTarget = true;
    repaint();
}

void Card::setNotationView (bool showsNotation)
{
    notationView = showsNotation;
    // The staff layout is dropped and rebuilt first, then the symbol and zones follow. If the card
    // has no size yet, nothing is laid out and resized() does it later.
    staffLayoutValid = false;
    ensureNotationLayout();
    fitCompactSymbol();
    updateZones();
    repaint();
}

void Card::setGuitarShape (bool guitarView, std::optional<GuitarShape> fitted, int root, int count, int chosen, bool picked)
{
    guitarMode = guitarView;
    // An empty shape is allowed: the card then says that there is none and offers no shape dots.
    // The indexes are stored as given, so count and chosen must belong together.
    shape = std::move (fitted);
    rootPitchClass = root;
    candidateCount = count;
    chosenIndex = chosen;
    userPicked = picked;
    fitCompactSymbol();
    updateZones();
    repaint();
}

juce::String Card::fullSymbolText() const
{
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function.
    return ostinel::fullSymbolText (chord, state->getOptions().showSlashInversions);
}

int Card::currentIndex() const
{
    const auto& chords = state->chords;
    // The stored index is only a first guess. Once chords are inserted, removed or moved it may
    // point at another chord, so the id is checked and, if it differs, searched for. The result is
    // -1 when the chord is gone, and callers must test for that before using it.
    if (index >= 0 && index < (int) chords.size() && chords[(size_t) index].id == chord.id)
        return index;
    for (size_t i = 0; i < chords.size(); ++i)
        if (chords[i].id == chord.id)
            return (int) i;
    return -1;
}

//==============================================================================
std::vector<ShapeDotBounds> Card::shapeDots() const
{
    // Without a shape there is nothing to choose between, so there are no dots to draw, hover or
    // click.
    if (! guitarMode || ! shape.has_value())
        return {};
    return layoutShapeDots ((float) getWidth(), candidateCount, chosenIndex);
}

void Card::updateZones()
{
    // The zones depend on size, view, hover state, voice leading and shape dots. A change to one
    // of those has to be followed by a call here, or clicks would land on the old buttons.
    CardZoneInput input;
    input.width = getWidth();
    input.height = getHeight();
    input.compact = isCompact();
    input.hovered = hovered;
    input.showsVoicingButtons = cardShowsVoicingButtons (chord, index, state->voiceLeading);
    input.guitarView = guitarMode;
    input.dots = shapeDots();
    zones = layoutCardZones (input);
}

void Card::updateHoveredZone (juce::Point<int> position)
{
    mousePosition = position;
    const auto zone = cardZoneAt (zones, shapeDots(), position.x, position.y);
    // A repaint is requested only when the pointer enters another zone, not for each movement
    // within one.
    if (zone != hoveredZone)
    {
        hoveredZone = zone;
        repaint();
    }
}

juce::Font Card::numeralFont (theme::Mode mode) const
{
    // Both fitCompactSymbol and paintNumeral take the font from here, so the space reserved for
    // the numeral matches what is drawn. A polychord gets the smaller one.
    return chord.upperRoot.isNotEmpty() ? theme::monoFont (mode, 11.0f) : theme::displayFont (mode, 13.0f);
}

void Card::fitCompactSymbol()
{
    const auto mode = theme::modeOf (*this);
    // An empty numeral reserves no width, which leaves more room for the symbol.
    const float numeralWidth = analysis.numeral.isEmpty() ? 0.0f : numeralFont (mode).getStringWidthFloat (analysis.numeral);
    const float maxWidth = compactSymbolMaxWidth ((float) getWidth(), numeralWidth);
    // The fitter receives a measuring function because it needs widths at the font sizes it
    // chooses itself. The mode is captured by value.
    compactSymbol = ostinel::fitCompactSymbol (fullSymbolText(), maxWidth, [mode] (const juce::String& text, float size) {
        return (float) theme::textGlyphWidth (theme::monoFont (mode, size), text);
    });
    // Truncation counts only in a compact view; the full-size view does not draw this text, and
    // the tooltip reads the flag.
    symbolTruncated = isCompact() && compactSymbol.truncated;
}

void Card::ensureNotationLayout()
{
    // Returning on a zero size leaves the layout marked invalid, so the next resized() tries
    // again.
    if (! notationView || staffLayoutValid || getWidth() <= 0 || getHeight() <= 0)
        return;

    NotationLayoutParams params;
    // These margins must match the rectangles in paintNotation and paintRest: 7 on each side, 21
    // above and 28 below. A card of 120 x 150 leaves 106 x 101 for the staff.
    params.availableWidth = (float) getWidth() - 14.0f;
    params.availableHeight = (float) getHeight() - 49.0f;

    if (chord.isRest())
    {
        params.isRest = true;
        staffLayout = layoutStaffNotation ({}, params);
    }
    else
    {
        VoicingLayers layers;
        // A provider, when set, supplies both the base voicing and the added notes. The fallback
        // voices the chord here and leaves the added layer empty.
        if (voicingLayersProvider != nullptr)
            layers = voicingLayersProvider (chord);
        else
            layers.base = voiceChord (chord, state->openVoicingEnabled);

        // False only for a chord that has captured MIDI notes but no voicing notes of its own.
        const bool exact = chord.capturedMidi.empty() || ! chord.voicingNotes.empty();
        staffLayout = layoutStaffNotation (collectVoicedNotes (chord, layers.base, layers.added, key, exact), params);
    }
    staffLayoutValid = true;
}

void Card::resized()
{
    // The staff was fitted to the old size. Clearing the flag first is essential, since
    // ensureNotationLayout does nothing while the layout counts as valid.
    staffLayoutValid = false;
    ensureNotationLayout();
    fitCompactSymbol();
    updateZones();
}

void Card::lookAndFeelChanged()
{
    // The symbol was fitted using the widths of the old fonts.
    fitCompactSymbol();
}

//==============================================================================
juce::Colour Card::symbolColour (theme::Mode mode) const
{
    // On a light theme the symbol keeps the text colour and only the tile shows the state. On a
    // dark one the insert target wins over playing, in the same order as in paintTile.
    if (! theme::isDark (mode))
        return theme::text (mode);
    if (insertTarget)
        return theme::accentAmber (mode);
    return playing ? theme::accentBlue (mode) : theme::text (mode);
}

void Card::paint (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    paintTile (g, mode);
    paintPlayButton (g, mode);

    if (chord.isRest())
    {
        paintRest (g, mode);
    }
    else
    {
        paintNumeral (g, mode);
        if (notationView)
            paintNotation (g, mode);
        else if (guitarMode)
            paintGuitar (g, mode);
        else
            paintSymbolView (g, mode);
    }

    // Painted last so that the buttons lie on top of the symbol, staff or diagram.
    paintButtons (g, mode);
}

void Card::paintTile (juce::Graphics& g, theme::Mode mode)
{
    auto fill = theme::surface (mode);
    auto outline = theme::border (mode);
    if (insertTarget)
    {
        fill = progressionColour (ProgressionColour::insertTargetFill, mode);
        outline = theme::accentAmber (mode);
    }
    else if (playing)
    {
        fill = progressionColour (ProgressionColour::playingFill, mode);
        outline = theme::accentBlue (mode);
    }

    const auto bounds = getLocalBounds().toFloat();
    g.setColour (fill);
    g.fillRoundedRectangle (bounds, 12.0f);
    g.setColour (outline);
    // Insetting by half the line width keeps the whole 0.5 stroke inside the card; on the edge
    // itself, its outer half would be clipped.
    g.drawRoundedRectangle (bounds.reduced (0.25f), 12.0f, 0.5f);
}

void Card::paintPlayButton (juce::Graphics& g, theme::Mode mode)
{
    const bool dark = theme::isDark (mode);
    const bool over = hoveredZone == CardZone::play;
    const auto zone = rectangleOf (zones.play).toFloat();
    const auto icon = dark ? (over ? theme::text (mode) : theme::textSecondary (mode)) : theme::text (mode);

    if (hovered)
    {
        const float circleAlpha = over ? 1.0f : (dark ? 0.7f : 0.4f);
        g.setColour (theme::panel (mode).withMultipliedAlpha (circleAlpha));
        g.fillEllipse (zone);
        g.setColour ((dark ? icon : theme::border (mode)).withMultipliedAlpha (circleAlpha));
        g.drawEllipse (zone.reduced (0.25f), 0.5f);
    }

    float triangleAlpha = over ? 1.0f : 0.4f;
    // On a dark theme the triangle dims only when the card is hovered but the pointer is not on
    // the button. On a light one it is faint until the pointer is on it.
    if (dark)
        triangleAlpha = ! hovered || over ? 1.0f : 0.85f;
    theme::drawPlayIcon (g, zone.reduced (6.8f).translated (0.0f, 0.05f), icon.withMultipliedAlpha (triangleAlpha));
}

void Card::paintRest (juce::Graphics& g, theme::Mode mode)
{
    const int w = getWidth(), h = getHeight();
    g.setColour (theme::textMuted (mode));

    // The compact word takes the strip at the top where other cards show their symbol, which
    // leaves the area below free for the staff.
    if (isCompact() && chord.melodyNote.isEmpty())
    {
        g.setFont (theme::monoFont (mode, 14.0f));
        g.drawText ("Rest", 0, 4, w, 16, juce::Justification::centred, false);
        if (notationView && staffLayoutValid)
            paintStaffNotation (g, juce::Rectangle<float> (7.0f, 21.0f, (float) w - 14.0f, (float) h - 49.0f), staffLayout,
                                notationColours (mode));
        return;
    }

    g.setFont (theme::monoFont (mode, 21.0f));
    g.drawText ("Rest", 0, h / 2 - 10, w, 21, juce::Justification::centred, false);
}

void Card::paintNumeral (juce::Graphics& g, theme::Mode mode)
{
    // The numeral gives way to the remove button while the card is hovered.
    if (hovered || analysis.numeral.isEmpty())
        return;

    const int w = getWidth();
    const auto font = numeralFont (mode);
    g.setColour (theme::textSecondary (mode));
    g.setFont (font);
    g.drawText (analysis.numeral, w - 67, 5, 60, 14, juce::Justification::centredRight, true);

    if (analysis.chromatic)
    {
        const float textWidth = font.getStringWidthFloat (analysis.numeral);
        // The line under a chromatic numeral starts where the right-aligned text starts, but not
        // left of its 60-pixel box. On a card 130 wide, a text of 25 gives 98; a text of 80 is
        // held at 63.
        const float x0 = std::max ((float) w - 7.0f - textWidth, (float) w - 67.0f);
        g.setColour (theme::textSecondary (mode).withMultipliedAlpha (0.5f));
        g.fillRect (x0, 18.0f, (float) w - 7.0f - x0, 1.0f);
    }
}

void Card::paintSymbolView (juce::Graphics& g, theme::Mode mode)
{
    const int w = getWidth(), h = getHeight();
    const auto ink = symbolColour (mode);

    // A polychord is written as two names with a bar between them, upper chord on top. At height
    // 100 the upper name starts at y 27, the bar lies at 45 and the lower name starts at 49.
    // Extensions are written on the lower chord only.
    if (chord.upperRoot.isNotEmpty())
    {
        g.setColour (ink);
        g.setFont (theme::monoFont (mode, 15.0f));
        g.drawText (TheorySymbols::chordNameWithSigns (MusicTheory::buildChordSymbol (chord.upperRoot, chord.upperQuality, {})),
                    0, h / 2 - 23, w, 15, juce::Justification::centred, true);
        g.drawText (TheorySymbols::chordNameWithSigns (MusicTheory::buildChordSymbol (chord.root, chord.quality, chord.extensions)),
                    0, h / 2 - 1, w, 15, juce::Justification::centred, true);
        // The bar is 66 wide but leaves at least 12 on each side: a card 80 wide gets a bar of 56.
        const int barWidth = std::min (w - 24, 66);
        g.setColour (theme::text (mode));
        g.fillRect ((w - barWidth) / 2, h / 2 - 5, barWidth, 1);
        return;
    }

    // Two or more extensions are stacked in a column between parentheses. A chord with a slash
    // bass skips this and is written on one line below.
    if (chord.extensions.size() >= 2 && chord.bass.isEmpty())
    {
        const auto base = TheorySymbols::chordNameWithSigns (MusicTheory::buildChordSymbol (chord.root, chord.quality, {}));
        const auto labels = stackedExtensionLabels (chord.extensions);
        const int n = labels.size();
        const auto baseFont = theme::monoFont (mode, 21.0f);
        const auto labelFont = theme::monoFont (mode, 10.0f);

        int labelWidth = 0;
        for (const auto& label : labels)
            labelWidth = std::max (labelWidth, theme::textGlyphWidth (labelFont, label));
        const int baseWidth = theme::textAdvanceWidth (baseFont, base);
        // The parentheses grow with the stack, 11 pixels for each label plus 4, up to 28: two
        // labels give 26, three would give 37 and are held at 28. The 11 is the same row height as
        // in the loop that draws the labels.
        const int p = juce::jlimit (12, 28, n * 11 + 4);
        const auto parenthesisFont = theme::monoFont (mode, (float) p);
        const int parenthesisWidth = theme::textAdvanceWidth (parenthesisFont, "(");
        const auto stack = layoutExtensionStack (w, h, n, baseWidth, labelWidth, parenthesisWidth);

        g.setColour (ink);
        g.setFont (baseFont);
        g.drawText (base, stack.baseX, h / 2 - 10, baseWidth + 2, 21, juce::Justification::centredLeft, false);

        g.setColour (ink.withMultipliedAlpha (0.75f));
        // Centres the parentheses on the card: height 100 and size 26 put them at y 37.
        const int parenthesisY = (int) ((float) h / 2.0f - (float) p / 2.0f);
        g.setFont (parenthesisFont);
        g.drawText ("(", stack.openX, parenthesisY, parenthesisWidth + 2, p, juce::Justification::centredLeft, false);
        g.drawText (")", stack.closeX, parenthesisY, parenthesisWidth + 2, p, juce::Justification::centredLeft, false);
        g.setFont (labelFont);
        for (int i = 0; i < n; ++i)
            g.drawText (labels[i], stack.columnX, stack.firstLabelY + i * 11, labelWidth + 2, 11, juce::Justification::centred, false);
        return;
    }

    g.setColour (ink);
    g.setFont (theme::monoFont (mode, 21.0f));
    // The size is fixed here, so a symbol that is too long ends in an ellipsis.
    g.drawText (fullSymbolText(), 0, h / 2 - 10, w, 21, juce::Justification::centred, true);
}

void Card::paintCompactSymbol (juce::Graphics& g, theme::Mode mode)
{
    g.setColour (symbolColour (mode));
    g.setFont (theme::monoFont (mode, compactSymbol.fontSize));
    // No ellipsis is requested because fitCompactSymbol has already chosen a size and text for the
    // available width.
    g.drawText (compactSymbol.text, 0, 4, getWidth(), 16, juce::Justification::centred, false);
}

void Card::paintNotation (juce::Graphics& g, theme::Mode mode)
{
    paintCompactSymbol (g, mode);
    if (staffLayoutValid)
        paintStaffNotation (g, juce::Rectangle<float> (7.0f, 21.0f, (float) getWidth() - 14.0f, (float) getHeight() - 49.0f),
                            staffLayout, notationColours (mode));
}

void Card::paintGuitar (juce::Graphics& g, theme::Mode mode)
{
    paintCompactSymbol (g, mode);
    const float w = (float) getWidth();

    if (! shape.has_value())
    {
        g.setColour (theme::textMuted (mode));
        g.setFont (theme::monoFont (mode, 8.0f));
        g.drawText ("No guitar shape", 0, 62, getWidth(), 12, juce::Justification::centred, false);
        return;
    }

    GuitarToneLabel toneLabel;
    // With the option off the function stays empty and is passed on that way.
    if (state->getOptions().guitarShowTones)
        toneLabel = [this] (int pitchClass) {
            // The difference is not reduced to 0..11: E in a C chord gives 4, but C in a G chord
            // gives -7.
            return MusicTheory::describeInterval (pitchClass - rootPitchClass, chord.quality, chord.extensions).label;
        };

    drawGuitarDiagram (g, w, *shape, rootPitchClass, {}, guitarDiagramColours (mode), standardGuitarTuning, toneLabel, mode);
    paintShapeDots (g, w, candidateCount, chosenIndex, userPicked, mode);
    paintOmittedTones (g, w, *shape, mode);
}

void Card::paintButtons (juce::Graphics& g, theme::Mode mode)
{
    // A zone of zero width means that the button is not offered at the moment; the pills below
    // follow the same rule.
    if (zones.remove.width > 0)
    {
        const bool dark = theme::isDark (mode);
        const bool over = hoveredZone == CardZone::remove;
        const auto zone = rectangleOf (zones.remove).toFloat();
        const auto glyph = over ? theme::text (mode) : theme::textSecondary (mode);
        const float alpha = over ? 1.0f : 0.7f;
        g.setColour (theme::panel (mode).withMultipliedAlpha (alpha));
        g.fillEllipse (zone);
        g.setColour ((dark ? glyph : theme::border (mode)).withMultipliedAlpha (alpha));
        g.drawEllipse (zone.reduced (0.25f), 0.5f);
        g.setColour (glyph.withMultipliedAlpha (over ? 1.0f : 0.85f));
        g.setFont (theme::sansFont (mode, 14.0f));
        g.drawText (juce::String::fromUTF8 ("\xc3\x97"), zone, juce::Justification::centred, false);
    }

    const auto pill = [&] (const IntBox& box, CardZone zone, const juce::String& text, bool active) {
        if (box.width > 0)
            paintPillButton (g, rectangleOf (box).toFloat(), text, active, hoveredZone == zone, mode);
    };
    // A pill is lit when its setting differs from the default. The octave cannot be both below and
    // above 0, so at most one octave pill is lit.
    pill (zones.inversion, CardZone::inversion, inversionPillText (chord.inversion), chord.inversion > 0);
    pill (zones.octaveDown, CardZone::octaveDown, octaveDownPillText (chord.octave), chord.octave < 0);
    pill (zones.octaveUp, CardZone::octaveUp, octaveUpPillText (chord.octave), chord.octave > 0);
    pill (zones.previousShape, CardZone::previousShape, juce::String::fromUTF8 ("\xe2\x80\xb9"), false);
    pill (zones.nextShape, CardZone::nextShape, juce::String::fromUTF8 ("\xe2\x80\xba"), false);
}

void Card::paintPillButton (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool active,
                            bool hovered, theme::Mode mode)
{
    const float corner = area.getHeight() / 2.0f;
    auto ink = theme::textSecondary (mode);

    // Being active takes precedence over being hovered. The parameter hovered hides the member of
    // that name and refers to this pill, not to the card.
    if (active)
    {
        g.setColour (theme::accent (mode));
        g.fillRoundedRectangle (area, corner);
        g.setColour (theme::accentHover (mode));
        g.drawRoundedRectangle (area.reduced (0.25f), corner, 0.5f);
        ink = theme::onAccent (mode);
    }
    else if (hovered)
    {
        g.setColour (theme::panel (mode));
        g.fillRoundedRectangle (area, corner);
        g.setColour (theme::isDark (mode) ? theme::text (mode) : theme::border (mode));
        g.drawRoundedRectangle (area.reduced (0.25f), corner, 0.5f);
        ink = theme::text (mode);
    }
    else if (! theme::isDark (mode))
    {
        ink = ink.withMultipliedAlpha (0.5f);
    }

    g.setColour (ink);
    g.setFont (theme::monoFont (mode, 10.0f, juce::Font::bold));
    g.drawText (text, area, juce::Justification::centred, true);
}

//==============================================================================
void Card::mouseMove (const juce::MouseEvent& e)
{
    updateHoveredZone (e.getPosition());
}

void Card::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    // The zones depend on the hover flag, so they are rebuilt after it is set and before the
    // pointer is matched against them. In another order the pointer would be tested against the
    // zones of an unhovered card.
    updateZones();
    updateHoveredZone (e.getPosition());
    repaint();
    if (onHoverChanged != nullptr)
        onHoverChanged (true);
}

void Card::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    hoveredZone = CardZone::none;
    updateZones();
    repaint();
    if (onHoverChanged != nullptr)
        onHoverChanged (false);
}

void Card::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // Remembered because the drag and release that follow belong to the same right-button
        // press and must not move the card or count as a click.
        rightButtonDown = true;
        if (onContextMenu != nullptr)
            onContextMenu (index);
        return;
    }

    rightButtonDown = false;
    positionAtPress = getPosition();
    // Kept relative to the card, since it serves both to find the zone that was pressed and to
    // hold the card at that point during a drag.
    pressPoint = e.getPosition();
    dragging = false;
}

void Card::mouseDrag (const juce::MouseEvent& e)
{
    if (rightButtonDown)
        return;

    if (! dragging)
    {
        // A press on a button or a shape dot stays a click however far the mouse goes.
        if (cardZoneAt (zones, shapeDots(), pressPoint.x, pressPoint.y) != CardZone::none)
            return;
        const auto position = e.getPosition();
        if (! passesDragThreshold (pressPoint.x, pressPoint.y, position.x, position.y))
            return;

        dragging = true;
        // Raises the card above its neighbours while it moves; false leaves the keyboard focus
        // where it is.
        toFront (false);
        setAlpha (0.55f);
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        // Drag events keep coming while the mouse rests, so the view can scroll.
        juce::Desktop::getInstance().beginDragAutoRepeat (40);
    }

    if (onDragMove != nullptr)
        onDragMove (e.getScreenPosition());

    // Subtracting the press point keeps the grabbed spot under the pointer. Pressed at (30, 20)
    // with the mouse now at (200, 50) in the parent, the card goes to (170, 30).
    if (auto* parent = getParentComponent())
        setTopLeftPosition (e.getEventRelativeTo (parent).getPosition() - pressPoint);

    // The centre is in the parent's coordinates. The last argument is false while the card moves
    // and true once, on release.
    if (onDrag != nullptr)
        onDrag (index, getBounds().getCentre(), false);
}

void Card::mouseUp (const juce::MouseEvent& e)
{
    if (rightButtonDown)
    {
        rightButtonDown = false;
        return;
    }

    if (dragging)
    {
        // The flag, opacity, cursor and drag repeat are restored before the final callback, and
        // the card uses none of its members after it. An interval of 0 stops the repeated drag
        // events.
        dragging = false;
        setAlpha (1.0f);
        setMouseCursor (juce::MouseCursor::NormalCursor);
        juce::Desktop::getInstance().beginDragAutoRepeat (0);
        if (onDrag != nullptr)
            onDrag (index, getBounds().getCentre(), true);
        return;
    }

    // A press that wandered off (from a button, or not far enough to drag) is no click.
    if (! e.mouseWasDraggedSinceMouseDown())
        clickAt (e.getPosition());
}

void Card::clickAt (juce::Point<int> position)
{
    const auto dots = shapeDots();
    // The zone is worked out from the click position rather than taken from hoveredZone, which
    // reflects the last mouse movement.
    const auto zone = cardZoneAt (zones, dots, position.x, position.y);

    switch (zone)
    {
        case CardZone::remove:
            // Each edit looks the position up again, so an outdated index cannot change a
            // different chord, and a click on a chord that is gone does nothing.
            if (const int i = currentIndex(); i >= 0)
                state->deleteChord (i);
            return;

        case CardZone::play:
            if (onAudition != nullptr)
                onAudition (chord);
            return;

        case CardZone::inversion:
            // The next inversion is computed from the chord in the state, not from this card's
            // copy, which may be behind. When there is none, nothing is changed or played.
            if (const int i = currentIndex(); i >= 0)
                if (const auto next = nextInversion (state->chords[(size_t) i]))
                {
                    state->setChordInversion (i, *next);
                    auditionEditedChord();
                }
            return;

        case CardZone::octaveDown:
        case CardZone::octaveUp:
            if (const int i = currentIndex(); i >= 0)
            {
                // The step is added to the octave held in the state: from -1, up gives 0 and down
                // gives -2.
                const int step = zone == CardZone::octaveUp ? 1 : -1;
                state->setChordOctave (i, state->chords[(size_t) i].octave + step);
                auditionEditedChord();
            }
            return;

        case CardZone::previousShape:
        case CardZone::nextShape:
            // With one candidate or none there is no other shape to step to.
            if (onPickShape != nullptr && candidateCount > 1)
                onPickShape (steppedShapeIndex (candidateCount, chosenIndex, zone == CardZone::nextShape ? 1 : -1));
            return;

        case CardZone::shapeDot:
            // Clicking the dot of the shape already chosen is ignored.
            if (const int k = shapeDotAt (dots, position.x, position.y); onPickShape != nullptr && k != chosenIndex)
                onPickShape (k);
            return;

        case CardZone::none:
            break;
    }

    // Only a click on the card's body, outside all zones, gets here, and it selects or deselects
    // the chord.
    const int i = currentIndex();
    if (i < 0)
        return;

    // An unset insert position equals no index, so this holds only when this very chord is
    // selected; a second click then clears the selection without calling onSelect.
    if (state->insertPosition == i)
    {
        state->setInsertPosition (std::nullopt);
        return;
    }

    state->setInsertPosition (i);
    if (onSelect != nullptr)
        onSelect (chord);
    // Selecting a chord that carries a melody note narrows the suggestions to that note, if the
    // option is on.
    if (chord.melodyNote.isNotEmpty() && state->getOptions().autoChordToneFilter)
        state->setChordToneFilter ({ chord.melodyNote });
}

void Card::auditionEditedChord()
{
    // Plays the chord from the state because the card's own copy does not contain the edit just
    // made.
    if (const int i = currentIndex(); onAudition != nullptr && i >= 0)
        onAudition (state->chords[(size_t) i]);
}

juce::String Card::getTooltip()
{
    // The tooltip describes the chord, so it is held back while the pointer is on a button or
    // shape dot.
    if (hoveredZone != CardZone::none)
        return {};

    CardTooltipInput input;
    input.chord = &chord;
    input.preferFlats = key.prefersFlats();
    input.openVoicing = state->openVoicingEnabled;
    input.compactView = isCompact();
    input.symbolTruncated = symbolTruncated;
    input.fullSymbol = fullSymbolText();
    // Without a valid staff layout there is no count of notes left out, so 0 is reported.
    input.droppedNotes = staffLayoutValid ? staffLayout.droppedNotes : 0;
    if (guitarMode && shape.has_value())
        input.omittedTones = shape->omittedTones;
    return cardTooltip (input);
}

} // namespace ostinel
