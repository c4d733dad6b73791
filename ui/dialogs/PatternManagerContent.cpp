/*
 * Draws the slot tabs and the selected slot's details by hand and turns clicks on them into state
 * changes and callbacks. There are no child components: mouseMove and mouseUp pass the position to
 * patternManagerTarget, so the areas it reports have to agree with what paint draws. A click on a
 * tab or on the check box updates the fields and repaints before the opener's callback runs, while
 * a preview click only asks the opener and leaves the redraw to setPreviewing.
 */
#include "PatternManagerContent.h"

#include "DialogControls.h"
#include "ui/look/Theme.h"

namespace ostinel
{

PatternManagerContent::PatternManagerContent()
{
    setSize (patternDialogWidth, patternManagerHeight);
}

void PatternManagerContent::mouseMove (const juce::MouseEvent& e)
{
    // Uses the same hit test as mouseUp, so the hand appears exactly where a click has a target.
    const auto hit = patternManagerTarget (getWidth(), selectedRow().recorded, e.x, e.y);
    setMouseCursor (hit.target != PatternDialogTarget::none ? juce::MouseCursor::PointingHandCursor
                                                            : juce::MouseCursor::NormalCursor);
}

void PatternManagerContent::mouseUp (const juce::MouseEvent& e)
{
    const auto hit = patternManagerTarget (getWidth(), selectedRow().recorded, e.x, e.y);

    switch (hit.target)
    {
        case PatternDialogTarget::tab:
            // A click on the open tab ends here, so it neither stops a running preview nor repeats
            // onSlotSelected.
            if (hit.tab == selectedSlot)
                return;
            // The preview belongs to the slot it was started for.
            if (previewing)
                askToTogglePreview();
            // Changes only after the preview request, so an opener that reads selectedSlot while
            // answering it still finds the slot being left.
            selectedSlot = hit.tab;
            repaint();
            if (onSlotSelected)
                onSlotSelected (hit.tab);
            return;

        case PatternDialogTarget::preview:
            askToTogglePreview();
            return;

        case PatternDialogTarget::strict:
        {
            // selectedSlot is a public field, so it is clamped before indexing, as in selectedRow,
            // whose const result cannot serve for the change.
            auto& row = slots[(size_t) juce::jlimit (0, 3, selectedSlot)];
            row.strict = ! row.strict;
            repaint();
            if (onStrictChanged)
                onStrictChanged (selectedSlot, row.strict);
            return;
        }

        case PatternDialogTarget::none:
            return;
    }
}

void PatternManagerContent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    for (int i = 0; i < 4; ++i)
    {
        const auto tab = juce::Rectangle<int> (patternTabPitch * i, 0, patternTabWidth, patternTabHeight).toFloat();
        const auto& row = slots[(size_t) i];

        if (row.recorded)
        {
            g.setColour (theme::panel (*this));
            g.fillRoundedRectangle (tab, 6.0f);
        }

        if (i == selectedSlot)
        {
            g.setColour (theme::accent (*this));
            // Insetting by half the 2-pixel stroke keeps the whole line inside the tab; the
            // 1-pixel outline is inset by 0.5 for the same reason.
            g.drawRoundedRectangle (tab.reduced (1.0f), 6.0f, 2.0f);
        }
        else
        {
            g.setColour (theme::borderStrong (*this));
            g.drawRoundedRectangle (tab.reduced (0.5f), 6.0f, 1.0f);
        }

        g.setColour (row.recorded ? theme::text (*this) : theme::textMuted (*this));
        g.setFont (theme::monoFont (*this, 15.0f, juce::Font::bold));
        g.drawText (juce::String::charToString ((juce::juce_wchar) ('A' + i)), tab, juce::Justification::centred, false);
    }

    const auto& row = selectedRow();
    g.setFont (theme::sansMedium15 (*this));
    g.setColour (theme::textSecondary (*this));
    g.drawFittedText (row.recorded ? row.title : juce::String ("Empty. Right-click a chord to record a variation."),
                      0, 46, w, 22, juce::Justification::centredLeft, 1, 1.0f);

    if (row.detail.isNotEmpty())
    {
        g.setColour (theme::textMuted (*this));
        g.drawFittedText (row.detail, 0, 68, w, 22, juce::Justification::centredLeft, 1, 1.0f);
    }

    // An empty slot shows neither the preview button nor the check box, so the hit test is told
    // too whether the row is recorded.
    if (row.recorded)
    {
        drawRoundPreviewButton (g, *this, { 0.0f, (float) patternManagerPreviewTop }, previewing);
        g.setColour (theme::textSecondary (*this));
        g.setFont (theme::sansMedium15 (*this));
        g.drawText (previewing ? "Stop preview" : "Preview pattern", 52, patternManagerPreviewTop, w - 52, 40,
                    juce::Justification::centredLeft, true);

        const int top = patternManagerStrictTop;
        drawDialogCheckBox (g, *this, { 0.0f, (float) top + 6.0f, 16.0f, 16.0f }, row.strict);
        g.setColour (theme::textSecondary (*this));
        g.drawText ("Strict Mode: use only played voices", 24, top, w - 24, 28, juce::Justification::centredLeft, true);
    }

    g.setColour (theme::textSecondary (*this));
    g.setFont (theme::sansFont (*this, 15.0f));
    g.drawFittedText ("Click a chord's pattern badge, or right-click the chord, to choose which pattern it plays.",
                      0, h - 44, w, 44, juce::Justification::centredLeft, 3, 1.0f);
}

} // namespace ostinel
