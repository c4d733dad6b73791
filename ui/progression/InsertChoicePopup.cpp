/*
 * Shows two rows and reports the clicked one through onChoice before closing the surrounding
 * call-out box. The mouse handlers take the row from insertChoiceRowAt, whose bands have to match
 * the positions used in paint. A disabled duplicate row can still become hoveredRow, but it is
 * neither highlighted nor clickable.
 */
#include "InsertChoicePopup.h"

#include "logic/StripCellRules.h"
#include "ui/dialogs/ComponentSearches.h"
#include "ui/look/Theme.h"

namespace ostinel
{

using Popup = ProgressionComponent::Strip::InsertChoicePopup;

Popup::InsertChoicePopup (juce::String label, bool enabled, int width)
    : duplicateLabel (std::move (label)), duplicateEnabled (enabled)
{
    setSize (width, insertChoicePopupHeight);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void Popup::paint (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    g.fillAll (theme::background (mode));

    const juce::String labels[] = { "Insert Rest", duplicateLabel };
    for (int i = 0; i < 2; ++i)
    {
        // Rows are 36 high below an 8 pixel margin, so their tops are 8 and 44. The highlight is
        // inset within that, covering y = 10 to 42 for the first row.
        const int top = 8 + 36 * i;
        const bool choosable = i == 0 || duplicateEnabled;
        if (choosable && i == hoveredRow)
        {
            g.setColour (theme::hover (mode));
            g.fillRoundedRectangle (juce::Rectangle<int> (0, top, getWidth(), 36).reduced (3, 2).toFloat(), 6.0f);
        }

        g.setColour (choosable ? theme::text (mode) : theme::textMuted (mode));
        g.setFont (theme::sansFont (mode, 14.0f));
        g.drawText (labels[i], 14, top, getWidth() - 28, 36, juce::Justification::centredLeft, true);
    }
}

void Popup::mouseMove (const juce::MouseEvent& e)
{
    const int row = insertChoiceRowAt (e.y);
    if (row != hoveredRow)
    {
        hoveredRow = row;
        repaint();
    }
}

void Popup::mouseExit (const juce::MouseEvent&)
{
    if (hoveredRow != -1)
    {
        hoveredRow = -1;
        repaint();
    }
}

void Popup::mouseUp (const juce::MouseEvent& e)
{
    const int row = insertChoiceRowAt (e.y);
    // A release outside the rows or on the disabled row leaves the popup open.
    if (row < 0 || (row == 1 && ! duplicateEnabled))
        return;

    if (onChoice != nullptr)
        onChoice (row);
    // Outside a call-out box there is nothing to dismiss, and the choice has still been reported.
    if (auto* box = findEnclosingCallOutBox (this))
        box->dismiss();
}

} // namespace ostinel
