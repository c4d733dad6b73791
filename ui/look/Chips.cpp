/*
 * Paints the chips and lays out their texts and fields. ChipButton computes its layout afresh from
 * the current texts on each paint, so nothing is cached that a new caption, value or hint could
 * leave stale. The field chip instead places its editor in resized() and restyles it when its
 * look-and-feel or parent changes.
 */
#include "Chips.h"

#include "Theme.h"

namespace ostinel
{

namespace
{
    juce::Font captionFont (const juce::Component& chip)
    {
        return theme::sansFont (chip, 12.0f, juce::Font::bold);
    }
}

void drawChipBackground (juce::Graphics& g, const juce::Component& chip)
{
    const auto w = (float) chip.getWidth();
    const auto h = (float) chip.getHeight();

    g.setColour (theme::panel (chip));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);
    g.setColour (theme::border (chip));
    // The half-pixel inset centres the 1-px stroke inside the bounds; on the edge itself half of
    // it would be clipped.
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 8.0f, 1.0f);
}

void applyChipFieldLook (juce::TextEditor& field, const juce::Component& chip)
{
    field.setJustification (juce::Justification::centredLeft);
    // setFont and setColour govern text entered later, while the applyTo calls restyle what the
    // field already holds. Both are needed for a theme change to reach existing text.
    field.setFont (theme::monoFont (chip, 14.0f));
    field.applyFontToAllText (theme::monoFont (chip, 14.0f));
    field.setColour (juce::TextEditor::textColourId, theme::text (chip));
    field.applyColourToAllText (theme::text (chip));
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    field.setIndents (0, 0);
}

//==============================================================================
ChipButton::ChipButton() : juce::Button ({}) {}

// Only this setter repaints; after assigning caption or hint directly the owner has to call
// repaint() itself.
void ChipButton::setText (const juce::String& newValue)
{
    value = newValue;
    repaint();
}

ChipButton::Layout ChipButton::getLayout() const
{
    const int w = getWidth();
    const int h = getHeight();
    const int captionWidth = theme::textAdvanceWidth (captionFont (*this), caption);

    Layout layout;
    layout.caption = { 12, 0, captionWidth + 2, h };
    // The chevron is 9 px wide, so starting it at w - 21 leaves 12 px at the right, the same as
    // the caption's left inset.
    layout.chevronX = w < 22 ? 0 : w - 21;

    // With a width of 160 and a caption 40 wide, the chevron is at 139 and the value starts at 62
    // and gets 71 px, which ends it 6 px before the chevron.
    const int valueX = captionWidth + 22;
    layout.value = { valueX, 0, juce::jmax (layout.chevronX - valueX - 6, 0), h };

    if (hint.isNotEmpty())
    {
        // The hint follows the value's text, not its box. In the same chip a value 30 wide puts
        // the hint at 98 with 35 px of room; a value that fills its 71 px leaves -6, so
        // layout.hint stays empty.
        const int valueWidth = juce::jmin (layout.value.getWidth(),
                                           theme::textAdvanceWidth (theme::monoFont (*this, 14.0f, juce::Font::bold), value));
        const int hintX = captionWidth + valueWidth + 28;
        const int room = layout.chevronX - hintX - 6;
        if (room > 0)
            layout.hint = { hintX, 0, room, h };
    }

    return layout;
}

void ChipButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto layout = getLayout();
    drawChipBackground (g, *this);

    g.setFont (captionFont (*this));
    g.setColour (theme::textMuted (*this));
    g.drawText (caption, layout.caption, juce::Justification::centredLeft, true);

    const float x = (float) layout.chevronX;
    // The integer division keeps the chevron on whole pixels at odd heights: 33 gives 16.
    const float cy = (float) (getHeight() / 2);
    juce::Path chevron;
    chevron.startNewSubPath (x, cy - 2.0f);
    chevron.lineTo (x + 4.0f, cy + 3.0f);
    chevron.lineTo (x + 9.0f, cy - 2.0f);
    g.setColour (theme::textMuted (*this).withAlpha (0.4f));
    g.strokePath (chevron, juce::PathStrokeType (1.0f));

    g.setFont (theme::monoFont (*this, 14.0f, juce::Font::bold));
    g.setColour (theme::text (*this));
    g.drawText (value, layout.value, juce::Justification::centredLeft, true);

    // No colour is set for the hint, so it is drawn in the value's colour.
    if (! layout.hint.isEmpty())
    {
        g.setFont (theme::sansFont (*this, 11.0f));
        g.drawText (hint, layout.hint, juce::Justification::centredLeft, true);
    }
}

//==============================================================================
LabeledFieldChip::LabeledFieldChip (const juce::String& captionText) : caption (captionText)
{
    applyChipFieldLook (editor, *this);
    addAndMakeVisible (editor);
}

void LabeledFieldChip::paint (juce::Graphics& g)
{
    drawChipBackground (g, *this);
    g.setFont (captionFont (*this));
    g.setColour (theme::textMuted (*this));
    g.drawText (caption, 12, 0, captionWidth, getHeight(), juce::Justification::centredLeft, false);
}

void LabeledFieldChip::resized()
{
    // The field starts 20 px after the caption column and ends 12 px before the edge: with
    // captionWidth 52 a chip 150 wide gets a field from 72 to 138. A captionWidth changed later
    // moves the field only at the next resized().
    editor.setBounds (captionWidth + 20, 0, juce::jmax (getWidth() - captionWidth - 32, 0), getHeight());
}

void LabeledFieldChip::lookAndFeelChanged()
{
    applyChipFieldLook (editor, *this);
}

void LabeledFieldChip::parentHierarchyChanged()
{
    applyChipFieldLook (editor, *this);
}

} // namespace ostinel
