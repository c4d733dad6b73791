/*
 * Draws the confirmation content and hit-tests it by coordinates. Pointer handling and painting
 * both work from the width and from which message lines are non-empty, so the same state decides
 * what is shown and what a click reaches. A click either asks for the preview to toggle or flips
 * strictMode, which is just stored here for the opener.
 */
#include "ConfirmPatternContent.h"

#include "DialogControls.h"
#include "ui/look/Theme.h"

namespace ostinel
{

namespace
{
    // The two message lines keep their own colours: a red that reads as a warning on
    // both backgrounds, and an informational blue per theme.
    const juce::Colour warningLineColour { 0xffc0392b };
    juce::Colour noteLineColour (const juce::Component& c) { return juce::Colour (theme::isDark (c) ? 0xff5aaff5 : 0xff5194d5); }

}

ConfirmPatternContent::ConfirmPatternContent()
{
    updateSize();
}

// Run this again after a text becomes empty or filled: painting and hit testing read the texts
// directly, while the height is set here. With both lines empty it is 196 - 64 = 132.
void ConfirmPatternContent::updateSize()
{
    setSize (patternDialogWidth, confirmPatternHeight (warningText.isNotEmpty(), noteText.isNotEmpty()));
}

void ConfirmPatternContent::mouseMove (const juce::MouseEvent& e)
{
    const auto target = confirmPatternTarget (getWidth(), warningText.isNotEmpty(), noteText.isNotEmpty(), e.x, e.y);
    setMouseCursor (target != PatternDialogTarget::none ? juce::MouseCursor::PointingHandCursor
                                                        : juce::MouseCursor::NormalCursor);
}

void ConfirmPatternContent::mouseUp (const juce::MouseEvent& e)
{
    switch (confirmPatternTarget (getWidth(), warningText.isNotEmpty(), noteText.isNotEmpty(), e.x, e.y))
    {
        case PatternDialogTarget::preview:
            askToTogglePreview();
            break;

        case PatternDialogTarget::strict:
            strictMode = ! strictMode;
            repaint();
            break;

        case PatternDialogTarget::tab:
        case PatternDialogTarget::none:
            break;
    }
}

void ConfirmPatternContent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // Each filled line takes 32 pixels. The note sits at 52 + s, so it is at 84 below a warning
    // and moves up to 52 without one.
    const int s = warningText.isNotEmpty() ? 32 : 0;
    const int t = noteText.isNotEmpty() ? 32 : 0;

    drawRoundPreviewButton (g, *this, { 0.0f, 0.0f }, previewing);
    g.setColour (theme::textSecondary (*this));
    g.setFont (theme::sansFont (*this, 15.0f, juce::Font::bold));
    g.drawText (previewing ? "Stop preview" : "Preview pattern", 52, 0, w - 52, 40, juce::Justification::centredLeft, true);

    g.setFont (theme::sansFont (*this, 15.0f));
    // At the sizes updateSize sets, h - 40 wins: 156 against 152 with both lines, 92 against 88
    // with none. The other value keeps the text below the messages if the height is smaller.
    g.drawFittedText ("Preview your pattern, then Confirm to save.",
                      0, juce::jmax (88 + t + s, h - 40), w, 40, juce::Justification::centredLeft, 3);

    g.setFont (theme::sansFont (*this, 18.0f, juce::Font::bold));
    if (warningText.isNotEmpty())
    {
        g.setColour (warningLineColour);
        g.drawFittedText (warningText, 0, 52, w, 32, juce::Justification::topLeft, 2);
    }
    if (noteText.isNotEmpty())
    {
        g.setColour (noteLineColour (*this));
        g.drawFittedText (noteText, 0, 52 + s, w, 32, juce::Justification::topLeft, 2);
    }

    const int r = confirmStrictRowTop (s > 0, t > 0);
    // The 6 pixel offset centres the 16 pixel box in the 28 pixel row.
    drawDialogCheckBox (g, *this, { 0.0f, (float) r + 6.0f, 16.0f, 16.0f }, strictMode);
    g.setColour (theme::textSecondary (*this));
    g.setFont (theme::sansFont (*this, 15.0f, juce::Font::bold));
    g.drawText ("Strict Mode: use only played voices", 24, r, w - 24, 28, juce::Justification::centredLeft, true);
}

} // namespace ostinel
