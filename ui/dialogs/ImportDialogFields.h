#pragma once

#include "core/theory/KeyInfo.h"
#include "ui/dialogs/logic/DialogFieldRules.h"
#include "ui/look/logic/OverlayGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What the detect-chords and harmonize-melody dialogs draw alike: the key field, the six
// note-value boxes, the offset field, a check box and a status line, in the theme of the
// component they draw for. Message thread only.
namespace ostinel
{

juce::Rectangle<int> toRectangle (const IntBox& box) noexcept;

// The warning colour of a status line.
juce::Colour dialogWarningColour (const juce::Component& c);

// The offset field: sans 14, centred, transparent, the theme's text colour, no border,
// at most 6 characters of "0123456789.".
void styleOffsetField (juce::TextEditor& field);

// The key field: its fill (hover or panel), outline and the key's name.
void paintKeyField (juce::Graphics& g, const juce::Component& c, juce::Rectangle<int> area,
                    const juce::String& name, bool hovered, const juce::Font& font);

// The six note-value boxes, the one of current beats selected; boxOf gives box i, and
// each glyph's head sits at glyphY (i) from the box's top.
void paintNoteValueBoxes (juce::Graphics& g, const juce::Component& c, float currentBeats, int hovered,
                          const std::function<IntBox (int)>& boxOf, const std::function<float (const IntBox&, float beats)>& glyphY);

// A check box (the tick when on, an outline when off).
void paintCheckBox (juce::Graphics& g, const juce::Component& c, juce::Rectangle<float> box, bool on);

// The line in area: a warning fitted into at most two lines, else one line in the
// secondary text colour; nothing for an empty line.
void paintStatusLine (juce::Graphics& g, const juce::Component& c, juce::Rectangle<int> area,
                      const DialogStatusLine& line, const juce::Font& font);

// Opens the key popup for the key field (owner's keyField) on a later turn, over the
// editor that holds owner. Both callbacks must check that owner still exists.
void launchKeyFieldPopup (juce::Component& owner, juce::Rectangle<int> keyField, const KeyInfo& key,
                          std::function<void (const KeyInfo&)> onKeyChosen, std::function<void()> onReset);

// The same for a content with the members `key` and `openingKey`: a chosen key becomes
// its key, the reset brings back the key it opened with.
template <typename Content>
void launchKeyFieldPopup (Content& content, juce::Rectangle<int> keyField)
{
    juce::Component::SafePointer<Content> safe (&content);
    launchKeyFieldPopup (content, keyField, content.key,
                         [safe] (const KeyInfo& chosen)
                         {
                             if (safe != nullptr)
                             {
                                 safe->key = chosen;
                                 safe->repaint();
                             }
                         },
                         [safe]
                         {
                             if (safe != nullptr)
                             {
                                 safe->key = safe->openingKey;
                                 safe->repaint();
                             }
                         });
}

// The width of text in font, rounded up.
int textWidthOf (const juce::Font& font, const juce::String& text);

} // namespace ostinel
