#include "SuggestionItem.h"

#include "SuggestionPalette.h"

#include "core/theory/TheorySymbols.h"
#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/Theme.h"
#include "ui/suggestions/logic/SuggestionListLayout.h"

namespace ostinel
{

namespace
{
    constexpr int lineHeight = suggestionLineHeight;

    // The chevron's two shapes, parsed once, in a 10 x 10 box.
    const juce::Path& chevronPath (bool pointingUp)
    {
        static const juce::Path down = juce::Drawable::parseSVGPath ("M2 3.5 L5 6.5 L8 3.5");
        static const juce::Path up = juce::Drawable::parseSVGPath ("M2 6.5 L5 3.5 L8 6.5");
        return pointingUp ? up : down;
    }

    void drawChevron (juce::Graphics& g, juce::Point<float> centre, bool pointingUp, juce::Colour colour)
    {
        // This is a copy, because applyTransform changes the path in place and the parsed shape is
        // shared by all rows.
        auto path = chevronPath (pointingUp);
        // Scaling by 1.15 turns the 10 x 10 box into 11.5 x 11.5, so moving it by half of that,
        // 5.75, back from the centre puts its middle there. A centre at x = 189 gives a box from
        // 183.25 to 194.75.
        path.applyTransform (juce::AffineTransform::scale (1.15f).translated (centre.x - 5.75f, centre.y - 5.75f));
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void drawRowOutline (juce::Graphics& g, juce::Rectangle<float> r, bool dashed, juce::Colour colour)
    {
        g.setColour (colour);
        const auto outline = r.reduced (0.5f);
        if (! dashed)
        {
            g.drawRoundedRectangle (outline, 17.0f, 1.5f);
            return;
        }

        juce::Path shape, dashes;
        shape.addRoundedRectangle (outline, 17.0f);
        const float dashLengths[] = { 4.0f, 3.0f };
        // Makes dashes of 4 px with gaps of 3 px. The result is the outline of the dashes as a
        // shape, which is why it is filled and not stroked.
        juce::PathStrokeType (1.5f).createDashedStroke (dashes, shape, dashLengths, 2);
        g.fillPath (dashes);
    }

    // The pencil, kept for the life of the program with the colour it has now.
    struct EditIcon
    {
        EditIcon()
        {
            static const char* svg =
                "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"black\""
                " stroke-width=\"1.3\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
                "<g transform=\"rotate(-45 12 12)\">"
                "<rect x=\"9\" y=\"3\" width=\"6\" height=\"13.5\" rx=\"1.4\"/>"
                "<line x1=\"11\" y1=\"4.2\" x2=\"11\" y2=\"15.2\"/>"
                "<line x1=\"13\" y1=\"4.2\" x2=\"13\" y2=\"15.2\"/>"
                "<path d=\"M9 16.5 L12 21 L15 16.5 Z\"/>"
                "<path d=\"M11.2 19.8 L12 21 L12.8 19.8\"/>"
                "</g></svg>";
            if (auto xml = juce::parseXML (svg))
                drawable = juce::Drawable::createFromSVG (*xml);
        }

        std::unique_ptr<juce::Drawable> drawable;
        // The colour the drawing has at present. It must start as the stroke colour in the SVG
        // text, since replaceColour only finds parts that have exactly the colour it is given.
        juce::Colour colour { juce::Colours::black };
    };
}

// All rows share one drawing and recolour it on demand, so it is parsed once and changed only when
// a caller asks for another colour than the last one did. If the SVG gave no drawable, nothing is
// drawn.
void drawEditIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    static EditIcon icon;
    if (icon.drawable == nullptr)
        return;

    if (colour != icon.colour)
    {
        icon.drawable->replaceColour (icon.colour, colour);
        // Without this the next change would search for a colour that is no longer in the drawing,
        // and the icon would keep its old one.
        icon.colour = colour;
    }

    // The margin is 4 px but at most half the side, so the inner area never turns negative: 16 x
    // 16 leaves 8 x 8, and a width of 6 leaves 0.
    const auto inner = area.reduced (juce::jmin (4.0f, area.getWidth() / 2.0f), juce::jmin (4.0f, area.getHeight() / 2.0f));
    icon.drawable->drawWithin (g, inner, juce::RectanglePlacement::centred, 1.0f);
}

//==============================================================================
SuggestionsComponent::Item::Item (AppState& state, ChordSuggestion chosen,
                                  std::function<void (const Chord&)> preview,
                                  std::function<void (const ChordSuggestion&)> edit,
                                  std::function<void (const Chord&)> add)
    : appState (state),
      suggestion (std::move (chosen)),
      distinctVariants (distinctVariantIndices (suggestion)),
      onPreview (std::move (preview)),
      onEdit (std::move (edit)),
      addHandler (std::move (add)),
      addCursor (getSharedAddCursor())
{
}

SuggestionsComponent::Item::~Item() = default;

// The index counts in suggestion.variants, not in the lines on screen; a caller that starts from a
// line goes through distinctVariants first.
ChordSuggestion SuggestionsComponent::Item::variantAt (int index) const
{
    return suggestionVariantAt (suggestion, index);
}

juce::Font SuggestionsComponent::Item::numeralFont() const
{
    // A polychord's numeral stacks two numerals ("V|Imaj7") and reads better in the mono face.
    return suggestion.upperRoot.isNotEmpty() ? theme::monoFont (*this, 11.0f) : theme::displayFont (*this, 14.0f);
}

// Measures the main line and every form, whether the row is open or not, so opening it does not
// change its width. A negative preferredWidth means not measured yet; the suggestion is fixed once
// the row is built, so its texts cannot outdate the kept value.
int SuggestionsComponent::Item::getPreferredWidth()
{
    if (preferredWidth >= 0)
        return preferredWidth;

    const auto symbolFont = theme::monoFont (*this, 15.0f, juce::Font::bold);
    const auto formNumeralFont = theme::displayFont (*this, 14.0f);

    std::vector<std::pair<int, int>> formWidths;
    for (const auto& form : suggestion.variants)
        formWidths.emplace_back (theme::textAdvanceWidth (symbolFont, TheorySymbols::chordNameWithSigns (form.display)),
                                 theme::textAdvanceWidth (formNumeralFont, form.numeral));

    preferredWidth = suggestionRowWidth (theme::textAdvanceWidth (symbolFont, TheorySymbols::chordNameWithSigns (suggestion.display)),
                                         theme::textAdvanceWidth (numeralFont(), suggestion.numeral),
                                         hasVariants(), formWidths);
    return preferredWidth;
}

// Depends on expanded, so unlike the width it is worked out at each call, and the list has to lay
// out again after the flag changes.
int SuggestionsComponent::Item::getPreferredHeight() const noexcept
{
    return suggestionRowHeight (expanded, distinctVariantCount());
}

juce::Colour SuggestionsComponent::Item::borderColour() const
{
    return suggestionBorderColour (theme::modeOf (*this), suggestion.score, neutralColours);
}

juce::Colour SuggestionsComponent::Item::tintColour() const
{
    return suggestionTintColour (theme::modeOf (*this), suggestion.score, neutralColours);
}

// Built afresh from the current size and state at each call, so hover and click tests follow the
// row as soon as it opens, closes or is resized.
SuggestionRowGeometry SuggestionsComponent::Item::geometry() const noexcept
{
    return { getWidth(), getHeight(), hasVariants(), expanded, distinctVariantCount() };
}

//==============================================================================
void SuggestionsComponent::Item::addSuggestion (const ChordSuggestion& chosen)
{
    // The namespace is spelled out because the member function of the same name hides the free
    // one. A result with a value means that a question has to be answered first; without one there
    // is nothing left to do here.
    const auto pending = ostinel::addSuggestion (appState, chosen, addHandler);
    if (! pending.has_value())
        return;

    // The answer may come after this row is gone: it holds only the model and the chord.
    OstinelDialogOverlay::showMessage (this, questionTitle (pending->question), questionMessage (pending->question),
                                       { { "Cancel" }, { "Add" }, { "Replace", true } },
                                       [&state = appState, question = *pending] (int answer)
                                       { answerSuggestionQuestion (state, question, answer); });
}

// Picks the line with suggestionForDrag, with the same arguments as createDragImage, so the chord
// that is dropped is the one in the picture.
juce::var SuggestionsComponent::Item::dragPayloadFor (int mouseDownY) const
{
    return makeSuggestionDragPayload (MusicTheory::chordFromSuggestion (suggestionForDrag (suggestion, expanded, mouseDownY)));
}

juce::Image SuggestionsComponent::Item::createDragImage (int mouseDownY)
{
    // A snapshot of an open row would show all its lines, so in that case the single dragged line
    // is drawn by itself.
    const auto picture = expanded ? createSingleLineImage (suggestionForDrag (suggestion, expanded, mouseDownY))
                                  : createComponentSnapshot (getLocalBounds(), true, 1.0f);

    // The picture is drawn again at 60 % opacity onto a clear image, so the drop target shows
    // through it.
    juce::Image faded (juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
    juce::Graphics g (faded);
    g.setOpacity (0.6f);
    g.drawImageAt (picture, 0, 0);
    return faded;
}

// Repeats the layout of a closed row without a chevron, for a chord that may be one of the forms
// and has no component of its own. The offsets have to be kept in step with paint().
juce::Image SuggestionsComponent::Item::createSingleLineImage (const ChordSuggestion& shown) const
{
    const auto mode = theme::modeOf (*this);
    const auto symbolFont = theme::monoFont (mode, 15.0f, juce::Font::bold);
    const auto shownNumeralFont = shown.upperRoot.isNotEmpty() ? theme::monoFont (mode, 11.0f) : theme::displayFont (mode, 14.0f);
    const auto shownName = TheorySymbols::chordNameWithSigns (shown.display);
    const int ws = theme::textAdvanceWidth (symbolFont, shownName);
    const int wn = theme::textAdvanceWidth (shownNumeralFont, shown.numeral);

    // The extra 80 px hold the icons and gaps. With ws = 50 and wn = 30 the image is 160 wide, the
    // pencil starts at 132 and ends 12 px before the right edge, and the numeral runs from 94 to
    // 124.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, ws + wn + 80), lineHeight, true);
    juce::Graphics g (image);

    const auto border = suggestionBorderColour (mode, shown.score, neutralColours);
    const juce::Rectangle<float> r (1.0f, 1.0f, (float) image.getWidth() - 2.0f, (float) lineHeight - 2.0f);
    g.setColour (suggestionTintColour (mode, shown.score, neutralColours));
    g.fillRoundedRectangle (r, 17.0f);
    drawRowOutline (g, r, hasDashedOutline (shown), border);

    // This is the 16 x 16 box at (12, 9) that paint() uses, already reduced by 4.5 on every side.
    theme::drawPlayIcon (g, { 16.5f, 13.5f, 7.0f, 7.0f }, border);
    drawEditIcon (g, juce::Rectangle<int> (ws + wn + 52, 9, 16, 16).toFloat(), theme::textMuted (mode));

    g.setColour (theme::text (mode));
    g.setFont (symbolFont);
    g.drawText (shownName, 36, 0, ws + 4, lineHeight, juce::Justification::centredLeft, true);
    g.setColour (theme::textSecondary (mode));
    g.setFont (shownNumeralFont);
    g.drawText (shown.numeral, ws + 44, 0, juce::jmax (ws + wn + 52 - 8 - (ws + 44), 0), lineHeight,
                juce::Justification::centredLeft, true);
    return image;
}

//==============================================================================
void SuggestionsComponent::Item::updateHover (juce::Point<int> position)
{
    // The mouse moves far more often than it changes lines, so the row is painted again only when
    // the line differs.
    const int line = suggestionHoverLine (geometry(), position.y);
    if (line != hoverRow)
    {
        hoverRow = line;
        repaint();
    }

    const auto zone = hitSuggestionRow (geometry(), position.x, position.y).zone;
    // Only the add zone gets the shared cursor; elsewhere the normal one has to be put back, or
    // the add cursor would stay while the pointer crosses the row.
    if (zone == SuggestionRowZone::add)
        setMouseCursor (addCursor->cursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void SuggestionsComponent::Item::mouseMove (const juce::MouseEvent& event)
{
    updateHover (event.getPosition());
}

void SuggestionsComponent::Item::mouseEnter (const juce::MouseEvent& event)
{
    hovered = true;
    repaint();
    updateHover (event.getPosition());
}

void SuggestionsComponent::Item::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    // With -1 no line is highlighted, and the next entry counts as a change of line.
    hoverRow = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void SuggestionsComponent::Item::mouseDown (const juce::MouseEvent&)
{
    // Each press starts as a possible click; mouseDrag turns it into a drag later.
    dragging = false;
    if (onPressed)
        onPressed();
}

// Starts at most one drag for each press: once dragging is set, further moves return at once.
void SuggestionsComponent::Item::mouseDrag (const juce::MouseEvent& event)
{
    if (dragging || juce::roundToInt (event.getDistanceFromDragStart()) < suggestionDragThreshold)
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;

    // Set only after a container was found. Without one the gesture is still a click, and the
    // release is handled as such.
    dragging = true;
    // The line where the press began decides what is dragged, even if the pointer has crossed onto
    // another line by the time the threshold is reached.
    const int mouseDownY = juce::roundToInt (event.getMouseDownY());
    container->startDragging (dragPayloadFor (mouseDownY), this, juce::ScaledImage (createDragImage (mouseDownY), 1.0),
                              false, nullptr, nullptr);
}

void SuggestionsComponent::Item::closeAfterChoice()
{
    expanded = false;
    if (onExpansionChanged)
        onExpansionChanged();
}

void SuggestionsComponent::Item::mouseUp (const juce::MouseEvent& event)
{
    // This release ends a drag, so it must not also add or audition the chord under the pointer.
    if (dragging)
    {
        dragging = false;
        return;
    }

    const auto position = event.getPosition();
    const auto hit = hitSuggestionRow (geometry(), position.x, position.y);
    // The callbacks may rebuild the list, and this row with it.
    const SafePointer<Item> self (this);

    if (hit.zone == SuggestionRowZone::none)
        return;

    if (hit.zone == SuggestionRowZone::chevron)
    {
        // The flag changes before the callback, because the list reads it to decide whether to
        // close the other rows and how high this one is.
        expanded = ! expanded;
        if (onExpansionChanged)
            onExpansionChanged();
        return;
    }

    if (hit.line > 0)
    {
        const auto form = variantAt (distinctVariants[(size_t) hit.line - 1]);
        // Auditioning leaves the row open, so several forms can be heard in turn; loading or
        // adding one closes it below.
        if (hit.zone == SuggestionRowZone::audition)
        {
            if (onPreview)
                onPreview (MusicTheory::chordFromSuggestion (form));
            return;
        }

        if (hit.zone == SuggestionRowZone::edit)
        {
            if (onEdit)
                onEdit (form);
        }
        else
        {
            addSuggestion (form);
        }

        // If a callback has deleted this row, self is null by now, and closing it would touch
        // freed memory.
        if (self != nullptr)
            closeAfterChoice();
        return;
    }

    if (hit.zone == SuggestionRowZone::edit)
    {
        if (onEdit)
            onEdit (suggestion);
    }
    else if (hit.zone == SuggestionRowZone::audition)
    {
        if (onPreview)
            onPreview (MusicTheory::chordFromSuggestion (suggestion));
    }
    else
    {
        addSuggestion (suggestion);
    }
}

//==============================================================================
void SuggestionsComponent::Item::paint (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    const int width = getWidth();
    // Expanded alone is not enough: a row without forms is painted as closed even if the flag is
    // set.
    const bool openWithForms = expanded && hasVariants();
    const auto border = borderColour();
    const auto r = getLocalBounds().toFloat().reduced (1.0f);

    g.setColour (tintColour());
    g.fillRoundedRectangle (r, 17.0f);

    // A closed row is highlighted as a whole, an open one only on the line under the pointer,
    // further down. The radius shrinks by the same 1.5 px as the area, 17 to 15.5, so the corners
    // stay parallel to the outline.
    if (hovered && ! openWithForms)
    {
        g.setColour (theme::hover (mode).withAlpha (0.5f));
        g.fillRoundedRectangle (r.reduced (1.5f), 15.5f);
    }

    drawRowOutline (g, r, hasDashedOutline (suggestion), border);

    if (openWithForms && hoverRow >= 0)
    {
        // The clip keeps the square band inside the rounded corners on the first and last line.
        // The saved state undoes it at the end of the block, or everything painted later would be
        // clipped too.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path inside;
        inside.addRoundedRectangle (r.reduced (1.5f), 15.5f);
        g.reduceClipRegion (inside);
        g.setColour (theme::hover (mode).withAlpha (0.5f));
        g.fillRect (0, lineHeight * hoverRow, width, lineHeight);
    }

    chevronArea = {};
    if (hasVariants())
    {
        chevronArea = { width - suggestionChevronWidth, 0, suggestionChevronWidth, lineHeight };
        g.setColour (border);
        g.fillRect ((float) (width - suggestionChevronWidth), 6.0f, 1.0f, 22.0f);
        drawChevron (g, { (float) width - 11.0f, 17.0f }, openWithForms, theme::textSecondary (mode));
    }

    playArea = { 12, 9, 16, 16 };
    theme::drawPlayIcon (g, playArea.toFloat().reduced (4.5f), border);
    // The pencil moves left to make room for the chevron when there is one. Without forms, a row
    // 200 wide puts it at 172, 12 px from the right edge.
    editArea = { width - 28 - (hasVariants() ? suggestionChevronWidth : 0), 9, 16, 16 };
    drawEditIcon (g, editArea.toFloat(), theme::textMuted (mode));

    const auto symbolFont = theme::monoFont (mode, 15.0f, juce::Font::bold);
    const auto name = TheorySymbols::chordNameWithSigns (suggestion.display);
    const int symbolWidth = theme::textAdvanceWidth (symbolFont, name);
    g.setColour (theme::text (mode));
    g.setFont (symbolFont);
    g.drawText (name, 36, 0, symbolWidth + 4, lineHeight, juce::Justification::centredLeft, true);

    g.setColour (theme::textSecondary (mode));
    g.setFont (numeralFont());
    // The numeral takes what is left up to 8 px before the pencil. With the pencil at 172 and a
    // symbol 50 wide it starts at 94 and gets 70 px; the floor of 0 covers a row too narrow for
    // both.
    g.drawText (suggestion.numeral, 44 + symbolWidth, 0, juce::jmax (editArea.getX() - 8 - (44 + symbolWidth), 0), lineHeight,
                juce::Justification::centredLeft, true);

    if (! openWithForms)
        return;

    const auto formNumeralFont = theme::displayFont (mode, 14.0f);
    for (size_t k = 0; k < distinctVariants.size(); ++k)
    {
        const auto& form = suggestion.variants[(size_t) distinctVariants[k]];
        // Entry k goes on line k + 1, the reverse of the step in mouseUp, so the form drawn on a
        // line is the one a click there picks.
        const int top = lineHeight * ((int) k + 1);

        g.setColour (border.withAlpha (0.35f));
        g.fillRect (8.0f, (float) top, (float) width - 16.0f, 0.6f);
        theme::drawPlayIcon (g, juce::Rectangle<float> (12.0f, (float) top + 9.0f, 16.0f, 16.0f).reduced (4.5f), border);
        // The chevron is only on the first line, so here the pencil stays at width - 28 even
        // though the row has forms.
        drawEditIcon (g, juce::Rectangle<float> ((float) width - 28.0f, (float) top + 9.0f, 16.0f, 16.0f), theme::textMuted (mode));

        const auto formName = TheorySymbols::chordNameWithSigns (form.display);
        const int formWidth = theme::textAdvanceWidth (symbolFont, formName);
        g.setColour (theme::text (mode));
        g.setFont (symbolFont);
        g.drawText (formName, 36, top, formWidth + 4, lineHeight, juce::Justification::centredLeft, true);
        g.setColour (theme::textSecondary (mode));
        g.setFont (formNumeralFont);
        g.drawText (form.numeral, 44 + formWidth, top, juce::jmax (width - 28 - 8 - (44 + formWidth), 0), lineHeight,
                    juce::Justification::centredLeft, true);
    }
}

} // namespace ostinel
