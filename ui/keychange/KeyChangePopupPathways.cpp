// The pathway browser's drawing: the header with its back button, ten rows a page with
// their play and insert buttons and chords, and the page footer.

#include "KeyChangePopup.h"

#include "KeyChangePalette.h"

namespace ostinel
{

namespace
{
    // JUCE's font style flags are plain ints, so this one can go straight to the font helpers as
    // their style argument.
    constexpr int mediumStyle = juce::Font::bold;

    juce::Rectangle<int> toRect (const IntBox& box)
    {
        return { box.x, box.y, box.width, box.height };
    }
}

// The header is drawn in every state; below it comes exactly one of the waiting text, the empty
// text, or the rows with their footer. The searching test has to stay ahead of the count, because
// shownPathways is not consulted while a search runs and its count would say nothing about the new
// target.
void KeyChangePopup::paintPathways (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    const auto blue = theme::accentBlue (mode);
    const bool backHover = hoveredPart == (int) PathwayPart::back;

    if (backHover)
    {
        // The cast picks the overload that takes 0 to 255, so 20 means about 8 % opacity. The
        // float overload used for the rows takes 0 to 1 instead.
        g.setColour (blue.withAlpha ((juce::uint8) 20));
        g.fillRoundedRectangle (12.0f, 14.0f, 30.0f, 30.0f, 8.0f);
    }
    // The tip at (24, 29) points left, and the stroke is centred on (27, 29), the middle of the 30
    // px hover square that starts at (12, 14).
    juce::Path chevron;
    chevron.startNewSubPath (30.0f, 23.0f);
    chevron.lineTo (24.0f, 29.0f);
    chevron.lineTo (30.0f, 35.0f);
    g.setColour (backHover ? blue : theme::textSecondary (mode));
    g.strokePath (chevron, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto caption = theme::monoFont (mode, 14.0f, mediumStyle);
    const auto to = theme::sansFont (mode, 15.0f);
    // Three differently styled texts form one line, so each start is derived from the measured
    // widths before it. The 56 is the caption's left edge of 48 plus a gap of 8: a caption 80 px
    // wide puts "to " at 136, and with "to " 20 px wide the key name starts at 156. The name gets
    // what remains up to 16 px from the right edge and ends in an ellipsis if it is longer.
    const int captionWidth = theme::textAdvanceWidth (caption, "PATHWAYS");
    const int toWidth = theme::textAdvanceWidth (to, "to ");
    g.setFont (caption);
    g.setColour (theme::textMuted (mode));
    g.drawText ("PATHWAYS", 48, 18, captionWidth, 22, juce::Justification::centredLeft, true);
    g.setFont (to);
    g.setColour (theme::textSecondary (mode));
    g.drawText ("to ", captionWidth + 56, 18, toWidth, 22, juce::Justification::centredLeft, true);
    const int keyX = captionWidth + 56 + toWidth;
    g.setFont (theme::monoFont (mode, 15.0f, mediumStyle));
    g.setColour (blue);
    g.drawText (pathwaysTarget.getDisplayName(), keyX, 18, getWidth() - keyX - 16, 22, juce::Justification::centredLeft, true);

    // True only for widths above 32, which keeps the width of the line below, getWidth() - 32,
    // positive.
    if (getWidth() - 16 > 16)
    {
        g.setColour (theme::border (mode));
        g.fillRect (16, 52, getWidth() - 32, 1);
    }

    if (searching)
    {
        // Until the delay has set this flag the area under the header stays blank, so a quick
        // search shows no waiting text at all. The return applies either way.
        if (showSearchingText)
        {
            g.setFont (theme::sansFont (mode, 14.0f));
            g.setColour (theme::textMuted (mode));
            g.drawText (juce::String::fromUTF8 ("Finding pathways\xe2\x80\xa6"), 10, 58, 320, 32, juce::Justification::centred, true);
        }
        return;
    }

    const int count = pathwayCount();
    if (count == 0)
    {
        g.setFont (theme::sansFont (mode, 14.0f));
        g.setColour (theme::textSecondary (mode));
        g.drawText ("No pathways found", 10, 58, 320, 32, juce::Justification::centred, true);
        return;
    }

    const int rows = pathwayRowsOnPage (count, page);
    // r counts rows on this page, while the second number counts through the whole list: with ten
    // rows a page, row 3 of page 2 is pathway 23.
    for (int r = 0; r < rows; ++r)
        paintPathwayRow (g, mode, r, pathwayPageSize * page + r);

    paintPathwayFooter (g, mode);
}

// row gives the position on the page and index the entry in shownPathways. The index is not
// range-checked, so callers must stay within pathwayRowsOnPage. Hover is matched by row and the
// preview by index, since hoveredRow is a position on the page and previewIndex is not.
void KeyChangePopup::paintPathwayRow (juce::Graphics& g, theme::Mode mode, int row, int index)
{
    const auto& pathway = shownPathways.pathways[(size_t) index];
    const auto blue = theme::accentBlue (mode);
    const float top = (float) (pathwayRowsTop + pathwayRowHeight * row);
    const bool previewing = index == previewIndex;
    const bool hovered = row == hoveredRow;

    if (hovered || previewing)
    {
        // A row that is both hovered and previewing takes the stronger preview tint.
        g.setColour (blue.withAlpha (previewing ? 0.12f : 0.06f));
        g.fillRoundedRectangle (10.0f, top, 320.0f, 32.0f, 8.0f);
    }

    // The icon box shares the circle's vertical centre at top + 16, but its own centre is at x
    // 27.8 against the circle's 27.
    const juce::Rectangle<float> playButton (18.0f, top + 7.0f, 18.0f, 18.0f), playIcon (24.3f, top + 12.5f, 7.0f, 7.0f);
    if (previewing)
    {
        g.setColour (blue);
        g.fillEllipse (playButton);
        theme::drawPlayIcon (g, playIcon, keyChangeColour (KeyChangeColour::onBlue, mode));
    }
    else
    {
        const auto colour = hovered && hoveredPart == (int) PathwayPart::play ? blue : theme::textSecondary (mode);
        g.setColour (colour);
        g.drawEllipse (playButton, 1.4f);
        theme::drawPlayIcon (g, playIcon, colour);
    }

    // Both the row and the part must match: hoveredPart is shared by all rows, the back button and
    // the footer links, so on its own it would light up this button in every row.
    const auto insertColour = hovered && hoveredPart == (int) PathwayPart::insert ? blue : theme::textSecondary (mode);
    g.setColour (insertColour);
    g.drawEllipse (46.0f, top + 7.0f, 18.0f, 18.0f, 1.4f);
    // The two strokes of the plus are 9.36 px long and cross at (55, top + 16), the centre of the
    // circle above.
    g.drawLine (50.32f, top + 16.0f, 59.68f, top + 16.0f, 1.5f);
    g.drawLine (55.0f, top + 11.32f, 55.0f, top + 20.68f, 1.5f);

    const auto chordFont = theme::sansFont (mode, 15.0f, mediumStyle);
    const auto arrowFont = theme::sansFont (mode, 13.0f);
    const auto arrow = TheorySymbols::arrow;
    // x is a running pen position that each arrow and chord moves on by its measured width. A
    // first chord 40 px wide and an arrow of 20 put the second chord at 78 + 40 + 20 = 138.
    float x = 78.0f;
    for (size_t i = 0; i < pathway.chords.size(); ++i)
    {
        if (i > 0)
        {
            const float arrowWidth = arrowFont.getStringWidthFloat (arrow);
            g.setFont (arrowFont);
            g.setColour (theme::textMuted (mode));
            g.drawText (arrow, juce::Rectangle<float> (x, top, arrowWidth, 32.0f), juce::Justification::centred, false);
            x += arrowWidth;
        }

        const auto& chord = pathway.chords[i];
        const auto text = pathwayChordText (chord);
        const float width = chordFont.getStringWidthFloat (text);
        g.setFont (chordFont);
        g.setColour (pathwayChordColour (chord.score, mode));
        // The box is one pixel wider than the text to leave room for rounding, but x advances by
        // the bare width so the spacing does not grow.
        g.drawText (text, juce::Rectangle<float> (x, top, width + 1.0f, 32.0f), juce::Justification::centredLeft, false);
        x += width;
    }

    // The name takes whatever the chords leave, and is dropped when that is 24 px or less. The box
    // is shifted by 10 and is 312 - left wide, so its right edge is 322 for every row: chords
    // ending at 200 give a box from 210 to 322.
    const int left = (int) std::ceil (x);
    if (312 - left > 24)
    {
        g.setFont (theme::sansFont (mode, 12.0f));
        g.setColour (theme::textMuted (mode));
        g.drawText (pathway.name, left + 10, (int) top, 312 - left, 32, juce::Justification::centredRight, true);
    }
}

void KeyChangePopup::paintPathwayFooter (juce::Graphics& g, theme::Mode mode)
{
    const int count = pathwayCount();
    // A list that fits on one page, including one that fills it exactly, has no footer.
    if (count <= pathwayPageSize)
        return;

    const auto footer = pathwayFooter();
    g.setFont (theme::sansFont (mode, 12.0f));
    g.setColour (theme::textMuted (mode));
    g.drawText (pathwayFooterText (count, page), 10, footer.y, 320, 30, juce::Justification::centred, false);

    const auto blue = theme::accentBlue (mode);
    // A box without width stands for a link that is not offered on this page, so neither its
    // highlight nor its label is drawn.
    const auto link = [&] (const IntBox& box, const char* label, PathwayPart part)
    {
        if (box.width <= 0)
            return;
        if (hoveredPart == (int) part)
        {
            g.setColour (blue.withAlpha ((juce::uint8) 20));
            g.fillRoundedRectangle (toRect (box).toFloat(), 8.0f);
        }
        g.setFont (theme::sansFont (mode, 13.0f, mediumStyle));
        g.setColour (blue);
        g.drawText (label, toRect (box), juce::Justification::centred, false);
    };
    link (footer.previous, showPreviousLabel, PathwayPart::previous);
    link (footer.more, showMoreLabel, PathwayPart::more);
}

} // namespace ostinel
