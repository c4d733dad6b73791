#pragma once

#include "logic/PatternDialogRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostinel
{

// The content of the "Confirm Pattern" dialog that follows a recording: a preview button,
// up to two message lines (notes left out, chord tones never played), an instruction and
// the strict-mode check box. The opener fills the lines, calls updateSize, owns the
// dialog's buttons and reads strictMode when the take is confirmed. Message thread only.
class ConfirmPatternContent : public juce::Component,
                              private juce::Timer
{
public:
    ConfirmPatternContent();
    ~ConfirmPatternContent() override;

    // Called with the wanted state; the opener starts or stops the preview and answers
    // with setPreviewing.
    std::function<void (bool)> onPreviewToggled;
    // Polled while previewing: false once the processor stopped the preview.
    std::function<bool()> isPreviewPlaying;

    juce::String warningText;
    juce::String noteText;
    bool previewing = false;
    bool strictMode = false;

    // 412 wide, 196 high less 32 for each empty line.
    void updateSize();

    // The preview's state as the opener left it: the poll runs only while it plays.
    void setPreviewing (bool isPlaying);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE (ConfirmPatternContent)
};

} // namespace ostinel
