#include "HoverTooltips.h"

namespace ostinel
{

HoverTooltips::HoverTooltips (juce::Component& w, int delay) : window (w), delayMs (delay)
{
    window.addMouseListener (this, true);
}

HoverTooltips::~HoverTooltips()
{
    window.removeMouseListener (this);
}

void HoverTooltips::mouseEnter (const juce::MouseEvent&)
{
    if (tooltips != nullptr)
        return;

    tooltips = std::make_unique<juce::TooltipWindow> (&window, delayMs);
    tooltips->setOpaque (false);
}

void HoverTooltips::mouseExit (const juce::MouseEvent&)
{
    // A move from one component to the next is an exit and an enter; what the pointer is
    // over is known once both have been sent (the stored component, no question to the server).
    juce::MessageManager::callAsync ([safeWindow = juce::Component::SafePointer<juce::Component> (&window), this]
    {
        if (safeWindow != nullptr && ! safeWindow->isMouseOverOrDragging (true))
            tooltips = nullptr;
    });
}

} // namespace ostinel
