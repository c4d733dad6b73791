#include "OstinelAudioProcessor.h"

namespace ostinel
{

// The capture itself is MidiCapture's; the processor hands it the block and the timer
// turns its news into the editor's callbacks (consumeCaptureEvents).

void OstinelAudioProcessor::beginMidiCapture()
{
    capture.begin();
    wakeTimer();
}

std::vector<CapturedMidiEvent> OstinelAudioProcessor::takeCapturedMidi()
{
    return capture.take();
}

OstinelAudioProcessor::CaptureTempoAndMeter OstinelAudioProcessor::getCaptureTempoAndMeter() const
{
    return capture.getTempoAndMeter();
}

OstinelAudioProcessor::CaptureTempoAndMeter OstinelAudioProcessor::getCaptureStartTempoAndMeter() const
{
    return capture.getStartTempoAndMeter();
}

void OstinelAudioProcessor::armCaptureAtNextBar (int bars)
{
    capture.armAtNextBar (bars);
    wakeTimer();
}

void OstinelAudioProcessor::cancelCaptureArm()
{
    capture.cancelArm();
}

} // namespace ostinel
