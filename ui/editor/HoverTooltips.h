#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ostinel
{

// The tooltips of a window's components, shown only while the pointer is over the window.
// JUCE's tooltip window asks the X server where the pointer is eight times a second for as
// long as it exists; made when the pointer comes in and dropped when it leaves, a window
// at rest costs nothing for its tooltips and makes no round trip that could leave an
// event waiting in Xlib's queue.
class HoverTooltips : private juce::MouseListener
{
public:
    HoverTooltips (juce::Component& window, int delayMs);
    ~HoverTooltips() override;

    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltips.get(); }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::Component& window;
    const int delayMs;
    std::unique_ptr<juce::TooltipWindow> tooltips;
};

} // namespace ostinel
