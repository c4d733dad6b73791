#include "OstinelAudioProcessor.h"

namespace ostinel
{

// The capture itself is MidiCapture's; the processor hands it the block and the timer
// turns its news into the editor's callbacks (consumeCaptureEvents).

void OstinelAudioProcessor::beginMidiCapture()
{
    capture.beginMidiCapture();
    wakeTimer();
}

std::vector<CapturedMidiEvent> OstinelAudioProcessor::takeCapturedMidi()
{
    return capture.takeCapturedMidi();
}

OstinelAudioProcessor::CaptureTempoAndMeter OstinelAudioProcessor::getCaptureTempoAndMeter() const
{
    return capture.getCaptureTempoAndMeter();
}

OstinelAudioProcessor::CaptureTempoAndMeter OstinelAudioProcessor::getCaptureStartTempoAndMeter() const
{
    return capture.getCaptureStartTempoAndMeter();
}

void OstinelAudioProcessor::armCaptureAtNextBar (int bars)
{
    capture.armCaptureAtNextBar (bars);
    wakeTimer();
}

void OstinelAudioProcessor::cancelCaptureArm()
{
    capture.cancelCaptureArm();
}

} // namespace ostinel
