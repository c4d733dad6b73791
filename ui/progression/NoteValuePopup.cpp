/*
 * Lists the note values from noteValueRows, marks the one matching the current length and reports
 * a click through onPick before closing the call-out box. Painting and clicking index the same
 * table, so its order sets both the display and the result. The bands in paint have to agree with
 * noteValueRowAt.
 */
#include "NoteValuePopup.h"

#include "ProgressionIcons.h"
#include "logic/StripCellRules.h"
#include "ui/dialogs/ComponentSearches.h"
#include "ui/look/Theme.h"

namespace ostinel
{

using Popup = ProgressionComponent::Strip::NoteValuePopup;

Popup::NoteValuePopup (float currentBeats) : currentValue (currentBeats)
{
    setSize (noteValuePopupWidth, noteValuePopupHeight);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void Popup::paint (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    g.fillAll (theme::background (mode));

    const auto& rows = noteValueRows();
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto& row = rows[(size_t) i];
        // Rows are 40 high below an 8 pixel margin, so the third row (i = 2) starts at 88.
        const int top = 8 + 40 * i;
        const auto band = juce::Rectangle<int> (0, top, noteValuePopupWidth, 40).reduced (3, 2).toFloat();
        // Compared with a tolerance because lengths are floats. A length that matches no row
        // leaves the list without a selection.
        const bool selected = juce::approximatelyEqual (row.beats, currentValue);

        auto ink = theme::text (mode);
        if (selected)
        {
            g.setColour (theme::accentBlue (mode).withMultipliedAlpha (0.15f));
            g.fillRoundedRectangle (band, 6.0f);
            ink = theme::accentBlue (mode);
        }
        else if (i == hoveredRow)
        {
            g.setColour (theme::hover (mode));
            g.fillRoundedRectangle (band, 6.0f);
        }

        const bool wholeFamily = row.beats >= 4.0f;
        // Values of 4 beats or more have no stem and are centred at 20 in the 40 pixel row.
        // Shorter ones sit 5 pixels lower, leaving room for the stem.
        drawNoteValueGlyph (g, 22.0f, (float) top + (wholeFamily ? 20.0f : 25.0f), row.beats, ink, 8.0f, 5.5f, 17.0f);

        g.setColour (ink);
        g.setFont (theme::sansFont (mode, 14.0f, selected ? juce::Font::bold : juce::Font::plain));
        g.drawText (row.name, 44, top, 90, 40, juce::Justification::centredLeft, true);

        g.setColour (theme::textSecondary (mode));
        g.setFont (theme::monoFont (mode, 11.0f));
        // The area begins at 0 and is right-aligned, so the beat texts end together at x = 162.
        g.drawText (row.beatsText, 0, top, 162, 40, juce::Justification::centredRight, false);
    }
}

void Popup::mouseMove (const juce::MouseEvent& e)
{
    const int row = noteValueRowAt (e.y);
    if (row != hoveredRow)
    {
        hoveredRow = row;
        repaint();
    }
}

void Popup::mouseExit (const juce::MouseEvent&)
{
    hoveredRow = -1;
    repaint();
}

void Popup::mouseUp (const juce::MouseEvent& e)
{
    const int row = noteValueRowAt (e.y);
    // A negative row means the release was outside the list; returning here also keeps it from
    // being used as an index.
    if (row < 0)
        return;

    currentValue = noteValueRows()[(size_t) row].beats;
    // Picking the row already selected is reported as well, so the receiver must cope with an
    // unchanged length.
    if (onPick != nullptr)
        onPick (currentValue);
    if (auto* box = findEnclosingCallOutBox (this))
        box->dismiss();
}

} // namespace ostinel
