#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Small self-drawn buttons of the toolbar and the chord picker. The toolbar names the
// first three as its nested types:
//
//     class ToolbarComponent { public: using IconButton = ToolbarIconButton;
//                                      using KebabButton = ToolbarKebabButton;
//                                      using TitleLabel = ToolbarTitleLabel; ... };
//
// Each reads its editor's theme when it paints (Theme.h). Message thread only.
namespace ostinel
{

// Undo (and, mirrored, redo): a circular arrow. The owner sets enabled and mirrored
// and repaints; a disabled button ignores hovering and clicks and shows the arrow cursor.
class ToolbarIconButton : public juce::Component
{
public:
    std::function<void()> onClick;
    bool enabled = true;
    bool mirrored = false;

    bool isHovered() const noexcept { return hovered; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override;

private:
    bool hovered = false;
};

// The main menu button: three dots.
class ToolbarKebabButton : public juce::Component
{
public:
    ToolbarKebabButton();

    std::function<void()> onClick;

    void mouseUp (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics&) override;
};

// The product title: clickable on its text only, so the empty rest of the label lets
// clicks (and window drags) through to the toolbar.
class ToolbarTitleLabel : public juce::Label
{
public:
    std::function<void()> onClick;

    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
};

// A play button: the look-and-feel's button background in buttonColourId, and the play
// triangle 9 x 9 in its centre in textColourOffId.
class PlayIconButton : public juce::Button
{
public:
    PlayIconButton();

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

} // namespace ostinel
