#include "OstinelAudioProcessor.h"

namespace ostinel
{

void OstinelAudioProcessor::setPreviewEvents (std::vector<PreviewEvent>&& events, juce::int64 lengthSamples)
{
    preview.setEvents (std::move (events), lengthSamples);
}

void OstinelAudioProcessor::stopPreview()
{
    preview.stop();
}

} // namespace ostinel
