#include "OstinelAudioProcessor.h"

namespace ostinel
{

void OstinelAudioProcessor::useBuiltInSound (bool melody, int index)
{
    (melody ? melodySoundIndex : chordSoundIndex).store (index);

    // A built-in sound is heard only without a hosted instrument.
    if (hostedActive.load())
        leaveHostedInstrument();
}

} // namespace ostinel
