#pragma once

#include "PreviewingContent.h"
#include "logic/PatternDialogRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostinel
{

// The content of the "Confirm Pattern" dialog that follows a recording: a preview button,
// up to two message lines (notes left out, chord tones never played), an instruction and
// the strict-mode check box. The opener fills the lines, calls updateSize, owns the
// dialog's buttons and reads strictMode when the take is confirmed. Message thread only.
class ConfirmPatternContent : public PreviewingContent
{
public:
    ConfirmPatternContent();


    juce::String warningText;
    juce::String noteText;
    bool strictMode = false;

    // 412 wide, 196 high less 32 for each empty line.
    void updateSize();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (ConfirmPatternContent)
};

} // namespace ostinel
