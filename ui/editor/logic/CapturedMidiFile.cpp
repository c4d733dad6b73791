/*
 * Turns captured events into a MIDI file, saves it under a recognisable temporary name and hands
 * out a holder that deletes it. Each capture is timed on one base, host positions or samples, not
 * a mix. The name prefix ties writing to holding: if the two differed, holdIfCapturedFile would
 * return null and the file would stay on disk.
 */
#include "CapturedMidiFile.h"

#include "core/model/TempoAndVelocityLimits.h"
#include "platform/PlatformPaths.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

double capturedFileTempo (const CaptureTiming& timing) noexcept
{
    const auto usable = [] (double tempo) { return std::isfinite (tempo) && tempo > 0.0; };
    const double bpm = usable (timing.recordedTempo) ? timing.recordedTempo
                     : usable (timing.parameterTempo) ? timing.parameterTempo
                     : 120.0;
    return boundedTempo (bpm);
}

namespace
{
    // MIDI treats a note-on with velocity 0 as a note-off, so it cannot mark the start.
    bool isNoteOn (const CapturedMidiEvent& event) noexcept
    {
        return (event.status & 0xf0) == 0x90 && event.data2 > 0;
    }

    bool hasTimelinePositions (const std::vector<CapturedMidiEvent>& events)
    {
        for (size_t i = 0; i < events.size(); ++i)
        {
            // The negated comparison also rejects NaN. A single bad position sends the whole
            // capture to sample timing.
            if (! (events[i].ppqPosition >= 0.0) || ! std::isfinite (events[i].ppqPosition))
                return false;
            if (i > 0 && events[i].ppqPosition < events[i - 1].ppqPosition - 0.001)
                return false;
        }
        return true;
    }
}

std::optional<juce::MidiFile> buildCapturedMidiFile (const std::vector<CapturedMidiEvent>& events, const CaptureTiming& timing)
{
    const auto anchor = std::find_if (events.begin(), events.end(), isNoteOn);
    if (anchor == events.end())
        return std::nullopt;

    const double bpm = capturedFileTempo (timing);
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) (60000000.0 / bpm)), 0.0);

    auto add = [&track] (const CapturedMidiEvent& event, double tick)
    {
        track.addEvent (juce::MidiMessage (event.status, event.data1, event.data2), tick);
    };

    if (hasTimelinePositions (events))
    {
        const bool meterKnown = timing.recordedNumerator >= 1 && timing.recordedDenominator >= 1;
        const double bar = meterKnown ? timing.recordedNumerator * 4.0 / timing.recordedDenominator : 4.0;
        double start = anchor->ppqPosition;
        // In 7/8 a note at 8.0 gives floor (8 / 3.5) * 3.5 = 7.0 and lands on tick 480. The small
        // addition keeps a position rounded just under a bar line from falling a whole bar back.
        if (! timing.autoTrim)
            start = std::floor (start / bar + 1.0e-9) * bar;

        for (const auto& event : events)
            if (event.ppqPosition >= start - 1.0e-9)
                add (event, std::max (0.0, (event.ppqPosition - start) * capturedTicksPerQuarterNote));
    }
    else
    {
        const auto start = timing.autoTrim ? anchor->samplePosition : (juce::int64) 0;
        // At 48000 Hz and 120 bpm a beat is 24000 samples, so an event 12000 samples in gets tick
        // 240. A zero sample rate puts every kept event on tick 0.
        const double samplesPerBeat = timing.sampleRate * 60.0 / bpm;

        for (const auto& event : events)
            if (event.samplePosition >= start)
                add (event, samplesPerBeat > 0.0 ? (double) (event.samplePosition - start) * capturedTicksPerQuarterNote / samplesPerBeat
                                                 : 0.0);
    }

    juce::MidiFile file;
    file.setTicksPerQuarterNote (capturedTicksPerQuarterNote);
    file.addTrack (track);
    return file;
}

juce::File writeCapturedMidiFile (const juce::MidiFile& midiFile)
{
    auto file = platform::createUniqueTempFile ("ostinel_captured_", ".mid");
    if (file == juce::File())
        return {};

    bool written = false;
    {
        juce::FileOutputStream stream (file, 32768);
        if (stream.openedOk())
        {
            // The stream opens an existing file at its end, hence the rewind and truncation.
            stream.setPosition (0);
            stream.truncate();
            written = midiFile.writeTo (stream, 1);
            // Buffered bytes may fail only here, so the status is read afterwards.
            stream.flush();
            written = written && stream.getStatus().wasOk();
        }
    }

    if (! written)
    {
        file.deleteFile();
        return {};
    }
    return file;
}

std::shared_ptr<TemporaryImportFile> holdIfCapturedFile (const juce::File& file)
{
    const auto folder = platform::getTempFolder();
    if (folder == juce::File() || file.getParentDirectory() != folder || ! file.getFileName().startsWith ("ostinel_captured_"))
        return nullptr;
    // Each call makes an independent owner; share the pointer rather than calling again for the
    // same file.
    return std::make_shared<TemporaryImportFile> (file);
}

} // namespace ostinel
