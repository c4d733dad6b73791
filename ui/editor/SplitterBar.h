#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostinel
{

// The 6-pixel bar between two panels of the window's right-hand column. Dragging it
// reports the vertical distance moved; a click on its grip (the middle 29 pixels, where
// the chevron and the three dots are) collapses or expands the panel it belongs to. The
// editor owns two and installs the hooks; the bar only tracks the pointer and paints.
// Message thread only.
class EditorSplitterBar : public juce::Component
{
public:
    EditorSplitterBar();

    void setOnDrag (std::function<void (int deltaY)> hook) { onDrag = std::move (hook); }
    void setOnToggle (std::function<void()> hook) { onToggle = std::move (hook); }
    // The chevron points down while the panel is expanded, up while it is collapsed.
    void clearDirection();
    void setCollapsed (bool shouldBeCollapsed);

    bool isCollapsed() const noexcept { return collapsed; }
    bool isHovered() const noexcept { return hovered; }
    bool isGripHovered() const noexcept { return gripHovered; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    std::function<void (int)> onDrag;
    std::function<void()> onToggle;
    int lastDragY = 0;            // in the parent's coordinates
    bool hovered = false;
    bool gripHovered = false;
    bool gripPressed = false;
    bool direction = false;
    bool collapsed = false;

    JUCE_DECLARE_NON_COPYABLE (EditorSplitterBar)
};

} // namespace ostinel
