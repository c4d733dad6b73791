#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The toolbar's chips: a rounded panel with a small caption on the left and a value.
// Each reads its editor's theme when it paints (Theme.h). Message thread only.
namespace ostinel
{

// The chip's panel: fill theme::panel, 1-pixel outline theme::border, corner 8.
void drawChipBackground (juce::Graphics& g, const juce::Component& chip);

// Gives a chip's text field the chip's look: mono 14 in theme::text, no background or
// outline, no indents, centred-left. Chips call it again whenever their editor's theme
// can have changed, since a text field keeps the colour and font it was given.
void applyChipFieldLook (juce::TextEditor& field, const juce::Component& chip);

// A clickable chip: caption, value in the mono face, an optional hint after the value and
// a chevron at the right. The owner sets caption and hint, and the value with setText.
class ChipButton : public juce::Button
{
public:
    ChipButton();

    juce::String caption;
    juce::String value;
    juce::String hint;

    // Sets the value and repaints.
    void setText (const juce::String& newValue);

    // Where paintButton puts each part, for the owner that sizes the chip to its texts.
    struct Layout
    {
        juce::Rectangle<int> caption;
        juce::Rectangle<int> value;
        juce::Rectangle<int> hint;     // empty when the hint is empty or has no room
        int chevronX = 0;
    };

    Layout getLayout() const;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

// A chip holding a text field: the caption in a fixed column, the field after it. The
// owner configures `editor` (input rules, listeners) directly.
class LabeledFieldChip : public juce::Component
{
public:
    explicit LabeledFieldChip (const juce::String& caption);

    juce::String caption;
    int captionWidth = 52;
    juce::TextEditor editor;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
};

} // namespace ostinel
