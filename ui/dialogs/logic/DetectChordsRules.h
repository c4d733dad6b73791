#pragma once

#include "DialogFieldRules.h"

#include "core/midi/ChordDetection.h"
#include "core/midi/ImportedMidi.h"
#include "core/midi/MidiFileReading.h"
#include "ui/look/logic/OverlayGeometry.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The rules of the detect-chords dialog (its content is ui/dialogs/DetectChordsContent):
// what it reads of a clip, the settings its answer makes, how many chords it promises,
// its status line and where its parts lie. Any thread.
namespace ostinel
{

// A note's sounding time in ticks.
struct NoteSpan
{
    double start = 0.0;
    double end = 0.0;
};

// Whether two of the spans sound together for longer than a thirty-second note
// (ticksPerQuarterNote / 8; no tolerance without a positive time base).
bool hasOverlappingNotes (const std::vector<NoteSpan>& spans, int ticksPerQuarterNote);

// What the dialog knows of its clip. The notes are the ones the detection will read, so
// that what it promises is what the detection makes.
struct DetectionClip
{
    int ticksPerQuarterNote = 0;    // the notes' time base (readMidiFileNotes'); 0 unreadable
    double endTick = 0.0;           // the latest last event of any track
    float tempoBpm = 120.0f;
    std::optional<MidiMeter> meter; // the file's meter: its first, or the one after a pickup bar
    std::vector<MidiMeterChange> meters; // the file's meter map, with a pickup it leaves unmarked
                                         // (meterMapOf); empty without time signatures
    std::optional<KeyInfo> key;     // the file's key signature
    std::vector<ImportedNote> notes;
    bool monophonic = true;         // no two notes ever sound together (also for no notes)
    bool tooLarge = false;          // refused for its size
};

// A Standard MIDI File as the dialog opens it, from the file's one reading: its tempo is
// readMidiFileNotes' trackTempoBpm, its notes the sounding ones. An unreadable file
// gives the empty clip.
DetectionClip detectionClipOf (const MidiFileNotes& read);
DetectionClip readDetectionClip (const juce::File& file);
DetectionClip readDetectionClip (juce::InputStream& stream);

// The stored clip of the last detection, for the re-analysis (tempo left at 120).
DetectionClip detectionClipOf (const ImportedMidi& record);

// What the dialog answers, copied into the steps that follow it.
struct DetectionChoices
{
    KeyInfo key;
    float tempoBpm = 120.0f;
    float harmonicRhythmBeats = 0.0f; // 0 in "Auto" mode
    bool ignoreExtensions = false;
    float offsetBeats = 0.0f;         // 0..999
    int meterNumerator = 4;
    int meterDenominator = 4;
    TimeSigGrouping grouping;
    int precision = 1;
    int minimumNoteCells = 1;         // in eighth notes
    std::vector<MidiMeterChange> meterMap; // the file's bar lines, while its meter is the one chosen
};

// The shortest chord of "Auto" mode in eighth notes: max(1, round(beats x 2)).
int minimumNoteCellsFor (float minimumNoteBeats) noexcept;

// The settings of a run: precision 0 and 2 kept, anything else 1; the time base and the
// clip's end from the file or the stored clip; the leading silence trimmed or not as the
// work's option says; the file's meter map, when the choices carry it.
ChordDetectionSettings makeDetectionSettings (const DetectionChoices& choices, int ticksPerQuarterNote,
                                              double endTick, bool trimLeadingSilence);

inline constexpr int chordEstimateAuto = -2;
inline constexpr int chordEstimateUnusable = -1;

// How many chords the dialog says a run with these settings (their harmonic rhythm
// being the "Fixed" one) makes: chordEstimateAuto in "Auto" mode, chordEstimateUnusable
// without a positive time base or clip end; above 60 the number of windows the detection
// would cut (it then names none), else the number of chords it names, so that what the
// dialog promises is what the detection makes.
int estimateDetectedChords (bool autoMode, const std::vector<ImportedNote>& notes,
                            const ChordDetectionSettings& settings);

// The dialog's "Detect" and "Re-analyze": a count of 1 to 60 or "Auto", and a clip with
// notes (a melody or a broken chord is read too, one note after another).
bool canConfirmDetection (int estimate, bool hasNotes) noexcept;

// The status line under the note values: a clip without notes says it is too large or
// could not be read; one that "Auto" cuts short at the chord limit says where; else the
// estimate.
DialogStatusLine detectionStatusLine (bool notesRead, bool tooLarge, int estimate,
                                      std::optional<DetectionStop> stoppedAtLimit = std::nullopt);

// "The 60-chord limit ends the detection in bar 61 of 90." ("in bar 61." when that is
// the clip's last bar).
juce::String chordLimitText (const DetectionStop& stop);

// "(Silence has been trimmed from start of MIDI)" or "(Auto-trim silence from start of
// MIDI is disabled)".
juce::String silenceLineText (bool silenceTrimmed);

//==============================================================================
// Where the parts lie, in the content's pixels (412 x 474).
namespace detectLayout
{
    inline constexpr int width = 412;
    inline constexpr int height = 474;

    inline constexpr IntBox keyLabel       { 0, 0, 70, 36 };
    inline constexpr IntBox tempoLabel     { 0, 50, 70, 36 };
    inline constexpr IntBox tempoChip      { 78, 50, 110, 36 };
    inline constexpr IntBox modeLabel      { 0, 100, width, 20 };
    inline constexpr IntBox meterLabel     { 0, 170, 70, 36 };
    inline constexpr IntBox meterChip      { 78, 170, 80, 36 };
    inline constexpr IntBox groupingChip   { 166, 170, 86, 36 };
    inline constexpr IntBox noteValueLabel { 0, 220, width, 20 };
    inline constexpr IntBox statusLine     { 0, 288, width, 18 };
    inline constexpr IntBox precisionLabel { 0, 318, width, 20 };
    inline constexpr IntBox offsetLabel    { 0, 390, 70, 36 };
    inline constexpr IntBox offsetBox      { 78, 390, 60, 36 };
    inline constexpr IntBox unitText       { 146, 390, width - 146, 36 };
    inline constexpr IntBox silenceLine    { 0, 428, width, 16 };
    inline constexpr IntBox checkBox       { 0, 455, 16, 16 };
    inline constexpr IntBox checkLabel     { 24, 452, width - 24, 22 };
    inline constexpr int checkRowTop = 452;
    inline constexpr int checkRowBottom = 473;   // inclusive

    // The key field, as wide as the key's name (its width in sansFont 14) needs.
    IntBox keyField (int nameWidth) noexcept;

    // The "Auto" (0) and "Fixed" (1) segments.
    IntBox modeSegment (int index, int contentWidth) noexcept;
    // The note-value box i of a content this wide.
    IntBox noteValueBox (int index, int contentWidth) noexcept;
    // The "Broad", "Balanced" and "Detailed" segments.
    IntBox precisionSegment (int index, int contentWidth) noexcept;

    // What lies under a point: the index, or -1.
    int modeSegmentAt (int x, int y, int contentWidth) noexcept;
    int noteValueBoxAt (int x, int y, int contentWidth) noexcept;
    int precisionSegmentAt (int x, int y, int contentWidth) noexcept;
    bool isOnCheckRow (int y) noexcept;
}

// "Broad", "Balanced", "Detailed".
juce::String precisionName (int precision);

} // namespace ostinel
