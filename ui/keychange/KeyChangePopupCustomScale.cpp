// The custom scale editor's drawing: a panel over the lower half of the popup with the
// root buttons, the twelve step bars and the closest named scales.

#include "KeyChangePopup.h"

#include "KeyChangePalette.h"

namespace ostinel
{

namespace
{
    // Selects the theme fonts' Medium weight. KeyChangePopup.cpp has its own private copy, so a
    // change belongs in both.
    constexpr int mediumStyle = juce::Font::bold;

    juce::Rectangle<int> toRect (const IntBox& box)
    {
        return { box.x, box.y, box.width, box.height };
    }
}

// Takes only the height from the caller; the left edge and width come from the editor's layout. It
// leaves its font and colour set on the graphics context, so callers must set their own before
// drawing more text.
void KeyChangePopup::sectionLabel (juce::Graphics& g, const juce::String& text, int y)
{
    const auto mode = theme::modeOf (*this);
    const CustomScaleEditorLayout layout (editorPanel());
    g.setFont (theme::sansFont (mode, 10.5f, mediumStyle).withExtraKerningFactor (0.12f));
    g.setColour (theme::textMuted (mode));
    g.drawText (text.toUpperCase(), layout.content.x, y, layout.content.width, 14, juce::Justification::centredLeft, true);
}

// Works out the layout afresh from editorPanel() on each paint, then draws from top to bottom. The
// root buttons show customRoot, the bars show customMask, and the chips show what
// closestScaleChips() returns for the moment.
void KeyChangePopup::paintCustomScaleEditor (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    const CustomScaleEditorLayout layout (editorPanel());
    const auto panel = toRect (layout.panel);
    const auto content = layout.content;
    const int px = panel.getX(), py = panel.getY();
    const auto blue = theme::accentBlue (mode);
    const auto amber = keyChangeColour (KeyChangeColour::keyAmber, mode);

    paintListPanel (g, mode, panel);

    // Back link.
    g.setColour (backHovered ? keyChangeColour (KeyChangeColour::chosenOutline, mode) : blue);
    juce::Path chevron;
    chevron.startNewSubPath ((float) px + 21.0f, (float) py + 18.5f);
    chevron.lineTo ((float) px + 16.5f, (float) py + 23.0f);
    chevron.lineTo ((float) px + 21.0f, (float) py + 27.5f);
    g.strokePath (chevron, juce::PathStrokeType (1.5f));
    g.setFont (theme::sansFont (mode, 13.5f));
    g.drawText ("Scales", px + 26, py + 12, 60, 22, juce::Justification::centredLeft, false);

    g.setFont (theme::sansFont (mode, 14.5f, mediumStyle));
    g.setColour (theme::text (mode));
    // Equal margins of 72 on both sides keep the title centred in the panel's content while
    // leaving room for the link on the left.
    g.drawText ("Custom scale", content.x + 72, content.y, content.width - 144, 22, juce::Justification::centred, true);

    // Root buttons.
    sectionLabel (g, "Root", content.y + 34);
    const int chosenPitchClass = circleKeyPitchClass (chosenIndex);
    // The buttons run in pitch class order, not in the order of the circle, so indices are
    // converted between the two when a name is needed.
    for (int i = 0; i < 12; ++i)
    {
        const auto button = toRect (layout.rootButton (i));
        const bool isRoot = i == customRoot;
        // The root keeps its amber look under the pointer; hovering changes only the other
        // buttons.
        const juce::Colour fill = isRoot ? amber.withAlpha (0.16f) : i == hoveredRoot ? theme::hover (mode) : theme::surface (mode);
        const juce::Colour edge = isRoot ? amber : theme::border (mode);

        g.setColour (fill);
        g.fillRoundedRectangle (button.toFloat(), 6.0f);
        g.setColour (edge);
        g.drawRoundedRectangle (button.toFloat().reduced (0.5f), 6.0f, 1.0f);

        // The chosen key's button repeats the spelling picked on the circle, so one note does not
        // appear under two names. The others use the circle's default name.
        const auto name = i == chosenPitchClass ? chosenTonicName() : circleKeyName (circleIndexOfPitchClass (i), false);
        g.setFont (theme::monoFont (mode, 11.0f, isRoot ? mediumStyle : juce::Font::plain));
        g.setColour (isRoot ? amber : theme::textSecondary (mode));
        g.drawText (prettyNoteName (name), button, juce::Justification::centred, true);
    }

    // Steps: their count and chords, then the bars.
    sectionLabel (g, "Scale steps", py + 108);
    g.setFont (theme::sansFont (mode, 12.0f));
    // Coral warns that the present steps give no chord at all. The text shares its line with the
    // section label, one at the right and the other at the left.
    g.setColour (customChordCount (customMask) == 0 ? theme::accentCoral (mode) : theme::textSecondary (mode));
    g.drawText (customStepCountText (customMask), content.x, py + 108, content.width, 14, juce::Justification::centredRight, true);

    const auto tonic = customTonicName();
    for (int i = 0; i < 12; ++i)
    {
        // Bit i stands for the step i semitones above the root. With a mask of 145, 145 >> 4 is 9,
        // which is odd, so step 4 is on; 145 >> 5 is 4, so step 5 is off.
        const bool on = (customMask >> i & 1) != 0;
        const float height = barHeightOf (i);
        const float x = (float) layout.barX (i), width = (float) layout.barWidth;
        // Bars stand on a common baseline at py + 228 and grow upwards. A height of 80 starts at
        // py + 148 and a height of 20 at py + 208, which leaves the note names above and the step
        // labels below in place while heights change.
        const float top = (float) (py + 148) + 80.0f - height;
        const juce::Rectangle<float> bar (x, top, width, height);

        juce::Colour label = theme::textMuted (mode);
        // The root is tested before the mask, so it looks the same whatever bit 0 holds, and it
        // shows no hover.
        if (i == 0)
        {
            g.setColour (amber.withAlpha (0.95f));
            g.fillRoundedRectangle (bar, 4.0f);
            label = amber;
        }
        else if (on)
        {
            g.setColour (blue.withAlpha (0.85f));
            g.fillRoundedRectangle (bar, 4.0f);
            label = theme::text (mode);
        }
        else if (i == hoveredBar)
        {
            // A step that is off previews being switched on: a faint blue tint and a solid outline
            // replace the dashed one.
            g.setColour (theme::surface (mode).interpolatedWith (blue, 0.14f));
            g.fillRoundedRectangle (bar, 4.0f);
            g.setColour (blue);
            g.drawRoundedRectangle (x + 0.5f, top + 0.5f, width - 1.0f, height - 1.0f, 4.0f, 1.0f);
        }
        else
        {
            g.setColour (theme::surface (mode));
            g.fillRoundedRectangle (bar, 4.0f);
            juce::Path outline, dashes;
            outline.addRoundedRectangle (x + 0.5f, top + 0.5f, width - 1.0f, height - 1.0f, 4.0f);
            const float dashLengths[] = { 3.0f, 2.0f };
            juce::PathStrokeType (1.0f).createDashedStroke (dashes, outline, dashLengths, 2);
            g.setColour (theme::borderStrong (mode));
            g.fillPath (dashes);
        }

        g.setFont (theme::monoFont (mode, 11.0f, i == 0 || on ? mediumStyle : juce::Font::plain));
        g.setColour (label);
        g.drawText (prettyNoteName (MusicTheory::spellNoteAboveTonic (tonic, i)), (int) x, py + 130, (int) width, 14,
                    juce::Justification::centred, true);

        g.setFont (theme::monoFont (mode, 10.5f));
        g.setColour (theme::textMuted (mode));
        g.drawText (MusicTheory::getScaleStepLabel (i), (int) x, py + 232, (int) width, 13, juce::Justification::centred, true);
    }

    // The closest named scales.
    const auto chips = closestScaleChips();
    // With no chips the caption is left out too, and chips.front() below needs at least one
    // element.
    if (chips.empty())
        return;

    // Must stay the same as the chipLabel font in measureText(), from which the chip widths are
    // measured.
    const auto chipFont = theme::sansFont (mode, 12.5f);
    g.setFont (chipFont);
    g.setColour (theme::textSecondary (mode));
    // The caption sits on the line of the first chip and takes its height from it.
    g.drawText (closestScalesCaption, content.x, chips.front().bounds.y, content.width, 24, juce::Justification::centredLeft, true);

    for (int i = 0; i < (int) chips.size(); ++i)
    {
        const auto& chip = chips[(size_t) i];
        const auto bounds = toRect (chip.bounds).toFloat();
        // The hovered index counts through this same list, so the chips must be drawn in the order
        // in which they were returned.
        const bool hovered = i == hoveredChip;
        // Half the height as the radius gives fully round ends: a chip 24 high gets corners of 12.
        const float corner = bounds.getHeight() / 2.0f;

        // An exact match outranks hovering. Its alpha of 41 out of 255 is about 0.16, the tint of
        // a chosen row in the scale list.
        g.setColour (chip.exact ? blue.withAlpha ((juce::uint8) 41) : hovered ? theme::hover (mode) : theme::surface (mode));
        g.fillRoundedRectangle (bounds, corner);
        g.setColour (chip.exact ? blue : theme::borderStrong (mode));
        g.drawRoundedRectangle (bounds.reduced (0.5f), corner, 1.0f);
        g.setColour (chip.exact ? blue : hovered ? theme::text (mode) : theme::textSecondary (mode));
        g.drawText (chip.label, toRect (chip.bounds), juce::Justification::centred, true);
    }
}

} // namespace ostinel
