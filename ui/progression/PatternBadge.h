#pragma once

#include "Strip.h"

// The small lettered badge under a card: which recorded pattern (A to D) the chord
// plays, or "–" for a block chord. The first badge of a run of equal slots always
// shows; the later ones only while their card or they are hovered. A click opens the
// card menu. Message thread only.
namespace ostinel
{

class ProgressionComponent::Strip::PatternBadge : public juce::Component,
                                                  public juce::TooltipClient
{
public:
    PatternBadge (int slot, bool alwaysShown);

    std::function<void (juce::Component* badge)> onClick;

    // Set through the card's hover callback; repaints when it changes.
    void setCardHovered (bool isHovered);

    int getSlot() const noexcept { return slot; }
    bool isAlwaysShown() const noexcept { return alwaysShown; }

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::String getTooltip() override;

private:
    int slot;
    bool alwaysShown;
    bool cardHovered = false;
    bool hovered = false;
};

} // namespace ostinel
