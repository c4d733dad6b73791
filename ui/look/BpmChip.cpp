/*
 * Draws the tempo chip, places its text field right of the caption and turns presses on the
 * caption into a callback. The same test of x and of the callback decides both the cursor and the
 * click, so the hand shows exactly where a press does something.
 */
#include "BpmChip.h"

#include "Chips.h"
#include "Theme.h"

namespace ostinel
{

BpmChip::BpmChip()
{
    editor.setInputRestrictions (3, "0123456789");
    applyChipFieldLook (editor, *this);
    addAndMakeVisible (editor);
    setMouseClickGrabsKeyboardFocus (false);
}

void BpmChip::mouseMove (const juce::MouseEvent& event)
{
    const bool overCaption = event.x < captionZoneWidth && onCaptionClicked != nullptr;
    setMouseCursor (overCaption ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void BpmChip::mouseDown (const juce::MouseEvent& event)
{
    if (event.x >= captionZoneWidth || onCaptionClicked == nullptr)
        return;

    // The field commits its text when it loses the focus; the callback must see that value.
    if (editor.hasKeyboardFocus (true))
        editor.giveAwayKeyboardFocus();

    onCaptionClicked();
}

void BpmChip::paint (juce::Graphics& g)
{
    drawChipBackground (g, *this);
    g.setFont (theme::sansFont (*this, 12.0f, juce::Font::bold));
    g.setColour (theme::textMuted (*this));
    g.drawText ("BPM", 12, 0, 32, getHeight(), juce::Justification::centredLeft, false);
}

void BpmChip::resized()
{
    // The 64 is the caption zone 52 plus 12 px kept free at the right: a chip 110 wide gets a
    // field from 52 to 98.
    editor.setBounds (captionZoneWidth, 0, juce::jmax (getWidth() - 64, 0), getHeight());
}

void BpmChip::lookAndFeelChanged()
{
    applyChipFieldLook (editor, *this);
}

// The constructor runs before the chip has a parent, so the theme it inherits can change once it
// is added to a window.
void BpmChip::parentHierarchyChanged()
{
    applyChipFieldLook (editor, *this);
}

} // namespace ostinel
