#pragma once

#include "core/model/AppState.h"
#include "core/playback/PlaybackEngine.h"
#include "core/midi/ImportedMidi.h"
#include "core/midi/MidiFileReading.h"
#include "ui/dialogs/logic/DetectChordsRules.h"
#include "ui/dialogs/logic/HarmonizeMelodyRules.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

// What an imported MIDI file does to the open work once the user has answered the
// window's dialogs: detected chords added or put in place of the progression, the stored
// clip analysed again, or a melody laid out as placeholder chords or layered over them.
// The editor's MIDI flows (MidiImportFlowController) call these;
// each leaves everything as it was when it cannot act. Message thread only.
namespace ostinel
{

// The parts of the work an import changes.
struct MidiImportTarget
{
    AppState& appState;
    PlaybackEngine& engine;
    ImportedMidi& importedMidi;              // the last clip whose chords were detected
    std::function<void (float)> setTempo;    // the "tempo" parameter, notifying the host
};

// A file read whose notes sound one at a time (none together for longer than a
// thirty-second note): the import prompt offers Harmonize Melody first.
bool isMelodyLine (const MidiFileNotes& read);

// What the detect-chords dialog answered for a file, carried by value into the steps
// that follow it (the replace prompt, then the import).
struct DetectionRequest
{
    juce::File file;
    DetectionChoices choices;
    std::shared_ptr<const MidiFileNotes> read; // the file's one reading; null: read it then
};

// Reads the file and detects its chords with the dialog's choices. When the file gives
// no notes (it cannot be read, has no usable time base or holds drums alone) or no
// chord, nothing changes but the status: "No notes could be read from this MIDI file."
// (for a file refused for its size, that it is too large and the limit) or "No chords
// detected". Otherwise the
// chords are appended (status "N chords added") or replace the progression (status
// "Chords detected", the engine's melody cleared) in one undo step that also holds the key
// override as it was; then the key override becomes the dialog's key, the tempo and the
// meter the dialog's, and the clip is stored for re-analysis, anchored at its first chord.
// True when chords were added.
bool importDetectedChords (MidiImportTarget& target, const juce::File& file, const DetectionChoices& choices, bool append);
// The same for a file already read (sourceName: its file name).
bool importDetectedChords (MidiImportTarget& target, const MidiFileNotes& read, const juce::String& sourceName,
                           const DetectionChoices& choices, bool append);

// Detects the stored clip's chords again with new choices and puts them in place of the
// chords from the clip's first one to the end, in one undo step with the key. "No chords
// detected" when nothing is found; nothing at all changes when the clip is no longer
// available (its first chord is gone). True when the chords were replaced.
bool reanalyseImportedMidi (MidiImportTarget& target, const DetectionChoices& choices);

//==============================================================================
// Melody harmonization.

enum class MelodyImportMode
{
    append = 0,
    overwrite = 1,
    layer = 2
};

// What the harmonize dialog hands on, by value.
struct MelodyImportOptions
{
    KeyInfo key;                 // the dialog's key
    float bpm = 120.0f;          // 20..300
    float harmonicRhythm = 4.0f; // beats per cell
    PreparedMelody prepared;
};

// One placeholder rest per cell, harmonicRhythm long, labelled with the cell's note
// spelled in the key.
std::vector<Chord> makeMelodyPlaceholders (const PreparedMelody& prepared, float harmonicRhythm, const KeyInfo& key);

// The prepared notes as the engine's channel-2 melody, offsetBeats later, sorted for playback.
std::vector<MelodyMidiEvent> makeMelodyEvents (const PreparedMelody& prepared, double offsetBeats);

// The prepared notes as the work's melody records, for AppState::layerMelody.
std::vector<SavedMelodyEvent> makeLayeredMelodyEvents (const PreparedMelody& prepared);

// Applies the melody: nothing unless it gives 1 to 60 cells. Layer hands it to
// AppState::layerMelody (one undo step with the melody; chords, key and tempo untouched).
// Append and Overwrite set the tempo and the key override (no undo step of their own),
// then append the placeholders (status of appendChords) and add the melody after the
// current chords, or replace the progression with them (status "Melody imported") and
// the melody; a muted melody is un-muted. True when something was applied.
bool applyImportedMelody (MidiImportTarget& target, const MelodyImportOptions& options, MelodyImportMode mode);

// The preview of a prepared melody: its notes on channel 2 at the tempo, note-ons with
// velocity 1..127 and note-offs, by sample, and the length of exactly its cells.
struct MelodyPreviewEvent
{
    juce::int64 sampleTime = 0;
    juce::uint8 status = 0, data1 = 0, data2 = 0;
};

struct MelodyPreview
{
    std::vector<MelodyPreviewEvent> events;
    juce::int64 lengthSamples = 0;
};

MelodyPreview makeMelodyPreview (const PreparedMelody& prepared, float harmonicRhythm, float bpm, double sampleRate);

} // namespace ostinel
