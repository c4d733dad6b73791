/*
 * Both calls pass straight through to the preview member; the event list is moved along, not
 * copied.
 */
#include "OstinelAudioProcessor.h"

namespace ostinel
{

void OstinelAudioProcessor::setPreviewEvents (std::vector<PreviewEvent>&& events, juce::int64 lengthSamples)
{
    preview.setPreviewEvents (std::move (events), lengthSamples);
}

void OstinelAudioProcessor::stopPreview()
{
    preview.stopPreview();
}

} // namespace ostinel
