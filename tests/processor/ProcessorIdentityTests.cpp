/*
 * Builds a bare processor, with no fixture around it, and checks what it tells a host: name, MIDI
 * both ways, no audio in, stereo out.
 */
#include "processor/OstinelAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{

TEST (OstinelProcessor, IsAnInstrumentNamedOstinelWithMidiBothWays)
{
    ostinel::OstinelAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Ostinel");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

} // namespace
