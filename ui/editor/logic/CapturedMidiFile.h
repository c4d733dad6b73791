#pragma once

#include "core/midi/CapturedMidiEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

// What a finished MIDI capture leaves: a Standard MIDI File of the played notes, written
// to this user's temporary folder for the import flow, and deleted once that flow is done
// with it. Any thread, but the file functions touch the disk.
namespace ostinel
{

inline constexpr int capturedTicksPerQuarterNote = 480;

// How the capture's positions become ticks.
struct CaptureTiming
{
    double recordedTempo = 0.0;    // the host's tempo the capture saw; 0 when none
    int recordedNumerator = 0;     // the host's meter; 0/0 when none
    int recordedDenominator = 0;
    double parameterTempo = 0.0;   // the tempo in force (the host's with "hostSync" on); 0: none
    double sampleRate = 0.0;
    bool autoTrim = true;          // start at the first note, not at the capture's start or its bar
};

// The tempo of the file: the recorded one, else the parameter, else 120, held to 40..240.
double capturedFileTempo (const CaptureTiming& timing) noexcept;

// One track at 480 ticks per quarter note: a set-tempo event at tick 0 (60,000,000 / bpm
// microseconds, truncated), then every event from the start on, in capture order. With
// host positions on every event (never going back), the start is the first note-on's
// position, or without auto trim the bar line before it (bars in doubles: 7/8 is 3.5
// quarter notes); otherwise the first note-on's sample, or without auto trim the
// capture's start. Empty when no note-on was captured.
std::optional<juce::MidiFile> buildCapturedMidiFile (const std::vector<CapturedMidiEvent>& events, const CaptureTiming& timing);

// Writes the file (format 1) as "ostinel_captured_" + a unique part + ".mid" in the
// user's temporary folder. An empty File, with nothing left behind, when it could not.
juce::File writeCapturedMidiFile (const juce::MidiFile& file);

// A file made for one import: deleted when the last holder (the prompt, the dialogs and
// the deferred steps that carry it) lets it go.
class TemporaryImportFile
{
public:
    explicit TemporaryImportFile (juce::File fileToDelete) : file (std::move (fileToDelete)) {}
    ~TemporaryImportFile() { file.deleteFile(); }

    const juce::File& getFile() const noexcept { return file; }

private:
    juce::File file;

    JUCE_DECLARE_NON_COPYABLE (TemporaryImportFile)
};

// A holder for file when it is a capture this user's instance wrote ("ostinel_captured_"
// in the user's temporary folder), so that the import flow deletes it when done; null for
// any other file, which the flow never deletes.
std::shared_ptr<TemporaryImportFile> holdIfCapturedFile (const juce::File& file);

} // namespace ostinel
