#pragma once

#include "ProgressionIcons.h"
#include "Strip.h"

// The row above a card: the chord's length as a note symbol in a button that opens the
// note-value popup, up to two status marks at its lower left (a voice-leading anchor,
// notes from precision capture) and the chord's melody note as a pill at its lower
// right. The strip sets what it shows. Message thread only.
namespace ostinel
{

class ProgressionComponent::Strip::NoteValueIndicator : public juce::Component,
                                                        public juce::TooltipClient
{
public:
    NoteValueIndicator();

    // Called with the length and the indicator when the centre button is clicked.
    std::function<void (float beats, juce::Component* indicator)> onClick;

    // Each setter repaints when the value changes.
    void setValue (float beats);
    void setMelodyText (const juce::String& noteName);
    void setMelodyMuted (bool muted);
    void setShowAnchor (bool show);
    void setShowPrecision (bool show);

    float getValue() const noexcept { return value; }
    bool isHovered() const noexcept { return hovered; }

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    juce::String getTooltip() override;

private:
    float melodyTextWidth() const;

    float value = 4.0f;
    juce::String melodyText;
    bool melodyMuted = false;
    bool hovered = false;
    bool showAnchor = false;
    bool showPrecision = false;
    RecolouredIcon anchorIcon { "anchor.svg", "#010002" };
    RecolouredIcon precisionIcon { "precision-capture.svg" };
};

} // namespace ostinel
