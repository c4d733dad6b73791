#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostinel
{

// The toolbar's tempo chip: the caption "BPM" and a field of up to three digits. The
// toolbar owns the tempo logic: it reads and writes `editor`, sets the tooltip and, in the
// plug-in, makes the caption clickable through onCaptionClicked. Message thread only.
class BpmChip : public juce::Component,
                public juce::SettableTooltipClient
{
public:
    BpmChip();

    // Called by a click on the caption (x < 52), after the field has given its focus away.
    // Empty by default: the caption is then not clickable.
    std::function<void()> onCaptionClicked;

    juce::TextEditor editor;

    static constexpr int captionZoneWidth = 52;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
};

} // namespace ostinel
