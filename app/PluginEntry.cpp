#include "processor/OstinelAudioProcessor.h"
#include "ui/editor/OstinelAudioProcessorEditor.h"

// The one file that knows both the processor and its window: the processor's side and the
// editor's each see only the other's narrow interface.

namespace ostinel
{

juce::AudioProcessorEditor* OstinelAudioProcessor::createEditor()
{
    startOnMessageThread();
    wakeTimer();
    return new OstinelAudioProcessorEditor (*this);
}

} // namespace ostinel

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ostinel::OstinelAudioProcessor();
}
