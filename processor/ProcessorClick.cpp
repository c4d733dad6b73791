/*
 * Passes the metronome click's start and stop on to the click member, putting the sample rate
 * through PlaybackBounds first.
 */
#include "OstinelAudioProcessor.h"

#include "core/playback/PlaybackBounds.h"

namespace ostinel
{

void OstinelAudioProcessor::startClick (float tempo, int barBeats, int beatUnit, const TimeSigGrouping& grouping)
{
    click.startClick (tempo, barBeats, beatUnit, grouping, PlaybackBounds::sampleRate (getSampleRate()));
}

void OstinelAudioProcessor::stopClick()
{
    click.stopClick();
}

} // namespace ostinel
