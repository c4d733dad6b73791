/*
 * Draws the controls that dialogs share and prepares the tempo chip. The drawing functions keep no
 * state and take their colours from the theme of the component passed in; the toggle row puts the
 * check box and its label together. The chip's set-up runs once and installs the callbacks that
 * later tidy what the user types.
 */
#include "DialogControls.h"

#include "logic/DialogFieldRules.h"
#include "ui/look/BpmChip.h"
#include "ui/look/Theme.h"

namespace ostinel
{

void drawDialogCheckBox (juce::Graphics& g, const juce::Component& component, juce::Rectangle<float> box, bool on)
{
    g.setColour (on ? theme::accent (component) : theme::panel (component));
    g.fillRoundedRectangle (box, 3.0f);

    if (on)
    {
        // The points are fractions of the box, so the tick scales with it: a 16-pixel box at (0,
        // 3) gives (2.88, 11), (6.72, 14.52) and (13.12, 7.48).
        juce::Path tick;
        tick.startNewSubPath (box.getX() + 0.18f * box.getWidth(), box.getY() + 0.5f * box.getHeight());
        tick.lineTo (box.getX() + 0.42f * box.getWidth(), box.getY() + 0.72f * box.getHeight());
        tick.lineTo (box.getX() + 0.82f * box.getWidth(), box.getY() + 0.28f * box.getHeight());
        g.setColour (theme::onAccent (component));
        g.strokePath (tick, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }

    g.setColour (theme::textSecondary (component));
    g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);
}

void drawDialogToggleRow (juce::Graphics& g, const juce::Component& component, int y, const juce::String& label, bool on)
{
    drawDialogCheckBox (g, component, { 0.0f, (float) y + 3.0f, 16.0f, 16.0f }, on);

    g.setColour (theme::textSecondary (component));
    g.setFont (theme::sansFont (component, 15.0f, juce::Font::bold));
    g.drawText (label, 24, y, component.getWidth() - 24, 22, juce::Justification::centredLeft, true);
}

void drawRoundPreviewButton (juce::Graphics& g, const juce::Component& component, juce::Point<float> topLeft,
                             bool previewing)
{
    g.setColour (theme::accent (component));
    g.fillEllipse (topLeft.x, topLeft.y, 40.0f, 40.0f);

    g.setColour (theme::onAccent (component));
    if (previewing)
    {
        g.fillRect (topLeft.x + 14.0f, topLeft.y + 14.0f, 4.0f, 12.0f);
        g.fillRect (topLeft.x + 22.0f, topLeft.y + 14.0f, 4.0f, 12.0f);
        return;
    }

    juce::Path triangle;
    // The centroid, not the middle of the width, sits on the circle's centre: (16 + 16 + 28) / 3 =
    // 20.
    triangle.addTriangle (topLeft.x + 16.0f, topLeft.y + 12.0f, topLeft.x + 16.0f, topLeft.y + 28.0f,
                          topLeft.x + 28.0f, topLeft.y + 20.0f);
    g.fillPath (triangle);
}

void setUpDialogTempoChip (BpmChip& chip, int tempo)
{
    auto& field = chip.editor;
    field.setText (juce::String (tempo), juce::dontSendNotification);
    // The field owns both callbacks, so the reference they capture lives as long as they do.
    // Return only drops the focus, which leaves the text to the handler below.
    field.onReturnKey = [&field] { field.giveAwayKeyboardFocus(); };
    field.onFocusLost = [&field] { field.setText (committedTempoText (field.getText()), juce::dontSendNotification); };
}

} // namespace ostinel
