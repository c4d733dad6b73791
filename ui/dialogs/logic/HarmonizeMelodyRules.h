#pragma once

#include "DialogFieldRules.h"

#include "core/midi/MidiFileReading.h"

#include "ui/look/logic/OverlayGeometry.h"

#include <juce_core/juce_core.h>

#include <vector>

// The rules of the harmonize-melody dialog (its content is ui/dialogs/HarmonizeMelodyContent):
// the melody it reads from a file, how it cuts the melody into chord cells and finds the
// note heard in each, its status line and where its parts lie. Any thread.
namespace ostinel
{

// One note read from the file, in its ticks.
struct MelodyNote
{
    int note = 60;
    double startTicks = 0.0;
    double endTicks = 0.0;
    int velocity = 100;
};

// One note of the prepared melody, in quarter-note beats from the first cell's start.
struct MelodyBeatNote
{
    double startBeat = 0.0;
    double endBeat = 0.0;
    int note = 60;
    int velocity = 100;
};

struct PreparedMelody
{
    int cellCount = 0;              // chord cells from the start to the file's end
    std::vector<int> slotNotes;     // per cell the note heard in it, -1 for none; filled
                                    // only for the 60 cells a melody may give at most
    std::vector<MelodyBeatNote> notes; // by startBeat (stable)
    bool overlapFound = false;      // two notes of the (trimmed) melody sound together
};

// A melody file as the dialog opens it: readMidiFileNotes' notes as played (to their
// note-offs: a pedal holding a note does not make a melody overlap), time base and end,
// its tempo (120 without one), key signature and meter map (meterMapOf: with a pickup the
// file leaves unmarked). An unreadable file has no notes and a time base of 0.
struct MelodyClip
{
    int ticksPerQuarterNote = 0;
    double endTick = 0.0;
    float tempoBpm = 120.0f;
    std::vector<MelodyNote> notes;  // in file order
    std::optional<KeyInfo> key;
    std::vector<MidiMeterChange> meters;
    bool tooLarge = false;
};

MelodyClip melodyClipOf (const MidiFileNotes& read);
MelodyClip readMelodyClip (const juce::File& file);
MelodyClip readMelodyClip (juce::InputStream& stream);

// The dialog's fields that shape the cells.
struct MelodyCellSettings
{
    int ticksPerQuarterNote = 0;
    float harmonicRhythmBeats = 4.0f;
    double offsetBeats = 0.0;       // 0..999
    bool trimOverlaps = false;      // keep the highest of notes struck within a 32nd, cut overlaps
    bool silenceTrimmed = true;     // false: the first cell starts at the bar line before the first note
    int meterNumerator = 4;
    int meterDenominator = 4;
    std::vector<MidiMeterChange> meters; // the file's meter map: its bar lines, when it has one
};

// Cuts the melody into cells of the harmonic rhythm laid on the bar lines (the file's
// meter map's, else the meter's; after a pickup bar they count from the bar after it):
// from the cell that holds the first note (or, silence kept, from the bar line before
// it), moved on by the offset, to the bar line at or after its last note's end, a note
// ringing a sixteenth or less past a bar line taking no cell there (the file's end of
// track plays no part). No cells without notes; the empty result without a positive
// time base or harmonic rhythm.
PreparedMelody prepareMelody (const std::vector<MelodyNote>& notes, const MelodyCellSettings& settings);

// A melody the dialog may harmonize (and preview): 1 to 60 cells and no overlap.
bool isHarmonizable (int cellCount, bool overlapFound) noexcept;

// The status line under the note values: a clip without notes says it is too large or
// could not be read, then the overlap warning or the count of cells.
DialogStatusLine melodyStatusLine (bool notesRead, bool overlapFound, int cellCount, bool tooLarge = false);

//==============================================================================
// Where the parts lie, in the content's pixels (412 x 336).
namespace harmonizeLayout
{
    inline constexpr int width = 412;
    inline constexpr int height = 336;

    inline constexpr IntBox keyLabel       { 0, 0, 50, 36 };
    inline constexpr IntBox tempoLabel     { 0, 50, 50, 36 };
    inline constexpr IntBox tempoChip      { 58, 50, 110, 36 };
    inline constexpr IntBox rhythmLabel    { 0, 100, width, 20 };
    inline constexpr IntBox statusLine     { 0, 168, width, 36 };
    inline constexpr IntBox offsetLabel    { 0, 208, 50, 36 };
    inline constexpr IntBox offsetBox      { 58, 208, 60, 36 };
    inline constexpr IntBox unitText       { 126, 208, width - 126, 36 };
    inline constexpr int trimRowTop = 256;
    inline constexpr IntBox previewButton  { 0, 292, 36, 32 };
    inline constexpr IntBox previewLabel   { 48, 292, width - 48, 32 };

    IntBox keyField (int nameWidth) noexcept;
    IntBox noteValueBox (int index, int contentWidth) noexcept;
    int noteValueBoxAt (int x, int y, int contentWidth) noexcept;
    // The trim row's hit area: its check box and label (the label's width in the label font).
    IntBox trimRowHitArea (int labelWidth) noexcept;
}

} // namespace ostinel
