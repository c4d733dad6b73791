#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ostinel
{

// A dialog content with a preview switch. The content asks its opener with the wanted
// state; the opener starts or stops the preview and answers with setPreviewing. While the
// preview plays the content polls isPreviewPlaying every 50 ms and shows it stopped once
// the processor has stopped it. Message thread only.
class PreviewingContent : public juce::Component,
                          private juce::Timer
{
public:
    ~PreviewingContent() override;

    std::function<void (bool)> onPreviewToggled;
    std::function<bool()> isPreviewPlaying;

    bool previewing = false;

    void setPreviewing (bool isPlaying);

protected:
    // The preview button was clicked.
    void askToTogglePreview();

private:
    void timerCallback() override;
};

} // namespace ostinel
