#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostinel
{

// The chord picker's precision-capture button: neutral when off, purple when active,
// the purple faded towards the panel when active but dimmed. The picker sets the flags
// and repaints. The icon is rebuilt only when its colour changes. Message thread only.
class PrecisionCaptureButton : public juce::Button
{
public:
    PrecisionCaptureButton();

    bool active = false;
    bool dimmed = false;

    // The icon drawable of the last paint; null before it or when the icon cannot be read.
    const juce::Drawable* getIcon() const noexcept { return icon.get(); }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    std::unique_ptr<juce::Drawable> icon;
    juce::uint32 iconColour = 0;
    bool iconBuilt = false;      // also after a failed parse, which is not retried per paint
};

} // namespace ostinel
