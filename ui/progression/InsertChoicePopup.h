#pragma once

#include "Strip.h"

// The two-row choice behind a connector's "Insert Chord": "Insert Rest", or duplicating
// the chord before the connector (disabled where there is none to duplicate). It closes
// its call-out box after a choice. Message thread only.
namespace ostinel
{

class ProgressionComponent::Strip::InsertChoicePopup : public juce::Component
{
public:
    // width: see insertChoicePopupWidth (logic/StripCellRules.h).
    InsertChoicePopup (juce::String duplicateLabel, bool duplicateEnabled, int width);

    // 0: insert a rest; 1: duplicate.
    std::function<void (int choice)> onChoice;

    const juce::String& getDuplicateLabel() const noexcept { return duplicateLabel; }
    bool isDuplicateEnabled() const noexcept { return duplicateEnabled; }
    int getHoveredRow() const noexcept { return hoveredRow; }

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    juce::String duplicateLabel;
    bool duplicateEnabled;
    int hoveredRow = -1;
};

} // namespace ostinel
