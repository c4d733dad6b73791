#pragma once

#include "Strip.h"

// The list of eight note values a click on a card's note-value row opens, to set the
// chord's length; the row of the current length is highlighted. It closes its call-out
// box after a choice. Message thread only.
namespace ostinel
{

class ProgressionComponent::Strip::NoteValuePopup : public juce::Component
{
public:
    explicit NoteValuePopup (float currentBeats);

    std::function<void (float beats)> onPick;

    float getCurrentValue() const noexcept { return currentValue; }
    int getHoveredRow() const noexcept { return hoveredRow; }

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    float currentValue;
    int hoveredRow = -1;
};

} // namespace ostinel
