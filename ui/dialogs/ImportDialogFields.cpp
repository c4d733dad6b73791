/*
 * Paints the fields that import dialogs have in common and opens their key popup. The painting
 * functions hold no state: the caller passes the boxes, the hover and the selection, and the
 * colours come from the theme of the component passed in. The popup alone outlives its call, as it
 * opens on a later message; its two callbacks carry the result back to the dialog.
 */
#include "ImportDialogFields.h"

#include "ComponentSearches.h"
#include "ui/keychange/KeyChangePopup.h"

#include "ui/look/CallOut.h"
#include "ui/look/NoteValueIcons.h"
#include "ui/look/Theme.h"

#include <cmath>

namespace ostinel
{

juce::Rectangle<int> toRectangle (const IntBox& box) noexcept
{
    return { box.x, box.y, box.width, box.height };
}

juce::Colour dialogWarningColour (const juce::Component& c)
{
    //                               dark         light
    return juce::Colour (theme::isDark (c) ? 0xffff7b7b : 0xffc0392b);
}

void styleOffsetField (juce::TextEditor& field)
{
    const auto font = theme::sansFont (field, 14.0f);
    field.setFont (font);
    // setFont() reaches only text added later, so text already in the field is restyled as well,
    // as is its colour below. This matters when the theme changes with a value in the field.
    field.applyFontToAllText (font);
    field.setJustification (juce::Justification::centred);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::textColourId, theme::text (field));
    field.applyColourToAllText (theme::text (field));
    field.setBorder ({});
    field.setIndents (2, 0);
    // With no minus sign allowed, a negative offset cannot be typed. A second dot can, so the text
    // need not be a valid number.
    field.setInputRestrictions (6, "0123456789.");
}

void paintKeyField (juce::Graphics& g, const juce::Component& c, juce::Rectangle<int> area,
                    const juce::String& name, bool hovered, const juce::Font& font)
{
    const auto box = area.toFloat();
    g.setColour (hovered ? theme::hover (c) : theme::panel (c));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (theme::textSecondary (c));
    g.drawRoundedRectangle (box.reduced (0.5f), 6.0f, 1.0f);
    g.setColour (theme::text (c));
    g.setFont (font);
    g.drawText (name, area, juce::Justification::centred, true);
}

void paintNoteValueBoxes (juce::Graphics& g, const juce::Component& c, float currentBeats, int hovered,
                          const std::function<IntBox (int)>& boxOf, const std::function<float (const IntBox&, float)>& glyphY)
{
    for (int i = 0; i < noteValueCount; ++i)
    {
        const auto box = boxOf (i);
        const auto area = toRectangle (box).toFloat();
        const float beats = noteValueForIndex (i);
        // The values are floats, so they are compared with a tolerance. A currentBeats that
        // matches no value leaves every box unselected.
        const bool selected = juce::approximatelyEqual (beats, currentBeats);

        juce::Colour glyph;
        if (selected)
        {
            g.setColour (theme::accent (c));
            g.fillRoundedRectangle (area, 6.0f);
            glyph = theme::onAccent (c);
        }
        else
        {
            g.setColour (i == hovered ? theme::hover (c) : theme::panel (c));
            g.fillRoundedRectangle (area, 6.0f);
            g.setColour (theme::border (c));
            g.drawRoundedRectangle (area.reduced (0.5f), 6.0f, 1.0f);
            glyph = theme::text (c);
        }
        drawNoteValueIcon (g, area.getCentreX(), glyphY (box, beats), beats, glyph, 5.5f, 4.0f, 13.0f);
    }
}

void paintCheckBox (juce::Graphics& g, const juce::Component& c, juce::Rectangle<float> box, bool on)
{
    if (on)
    {
        g.setColour (theme::accent (c));
        g.fillRoundedRectangle (box, 3.0f);

        juce::Path tick;
        tick.startNewSubPath (box.getX() + 0.18f * box.getWidth(), box.getY() + 0.5f * box.getHeight());
        tick.lineTo (box.getX() + 0.42f * box.getWidth(), box.getY() + 0.72f * box.getHeight());
        tick.lineTo (box.getX() + 0.82f * box.getWidth(), box.getY() + 0.28f * box.getHeight());
        g.setColour (theme::onAccent (c));
        g.strokePath (tick, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else
    {
        g.setColour (theme::panel (c));
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (theme::textSecondary (c));
        // Half a pixel inward, the 1-pixel outline stays inside the box instead of straddling its
        // edge.
        g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);
    }
}

void paintStatusLine (juce::Graphics& g, const juce::Component& c, juce::Rectangle<int> area,
                      const DialogStatusLine& line, const juce::Font& font)
{
    if (line.text.isEmpty())
        return;

    g.setFont (font);
    if (line.warning)
    {
        // Two lines at the font's size, about the line's middle, even where the line is lower.
        const int needed = (int) std::ceil (font.getHeight() * 2.0f);
        // With a font height of 17.3 the two lines need 35 pixels, so an area 20 high grows by 15,
        // shared above and below; an area already taller keeps its height.
        const auto lines = area.withSizeKeepingCentre (area.getWidth(), std::max (area.getHeight(), needed));
        g.setColour (dialogWarningColour (c));
        // The minimum scale of 1 forbids squeezing the letters to make the text fit.
        g.drawFittedText (line.text, lines, juce::Justification::centredLeft, 2, 1.0f);
    }
    else
    {
        g.setColour (theme::textSecondary (c));
        g.drawText (line.text, area, juce::Justification::centredLeft, true);
    }
}

void launchKeyFieldPopup (juce::Component& owner, juce::Rectangle<int> keyField, const KeyInfo& key,
                          std::function<void (const KeyInfo&)> onKeyChosen, std::function<void()> onReset)
{
    auto popup = std::make_unique<KeyChangePopup> (key, true, nullptr, true);
    popup->onKeyChosen = std::move (onKeyChosen);
    popup->onReset = std::move (onReset);

    juce::Component* parent = findParentEditor (&owner);
    if (parent == nullptr)
        parent = owner.getTopLevelComponent();
    // Turned into screen coordinates now, while owner exists; by the time the message runs, the
    // dialog may be gone.
    const auto area = owner.localAreaToGlobal (keyField);
    // callAsync() takes a std::function, whose content must be copyable, and a unique_ptr is not.
    // The shared holder makes the lambda copyable while the popup keeps a single owner.
    auto holder = std::make_shared<std::unique_ptr<ScaledPopupWrapper>> (
        std::make_unique<ScaledPopupWrapper> (std::move (popup), popupScaleFor (owner)));
    juce::MessageManager::callAsync ([holder, area, safeParent = juce::Component::SafePointer<juce::Component> (parent)]
    {
        // If the parent has gone in the meantime, nothing opens and the popup is freed with the
        // last copy of the holder.
        if (safeParent != nullptr)
            launchCallOut (holder, area, safeParent.getComponent());
    });
}

int textWidthOf (const juce::Font& font, const juce::String& text)
{
    // Rounding up keeps a box of this width from being narrower than its text: 41.2 becomes 42,
    // where a plain cast would give 41.
    return (int) std::ceil (font.getStringWidthFloat (text));
}

} // namespace ostinel
