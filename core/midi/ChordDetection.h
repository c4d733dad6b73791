#pragma once

#include "ImportedMidi.h"

#include "core/theory/Chord.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ostinel
{

// Turns the notes of a clip into a progression of at most maxDetectedChords chords
// in the settings' key. Harmonic-rhythm mode (harmonicRhythmBeats above 0) names
// one chord per window of that many beats; auto mode cuts the clip into eighth-note
// cells and splits each bar where the harmony changes. Rests stand where nothing
// can be named; a chord that goes on across a bar line without a new attack is
// tied. Empty when nothing could be detected or the inputs are unusable.
std::vector<Chord> detectChords (const std::vector<ImportedNote>& notes, const ChordDetectionSettings& settings);

constexpr int maxDetectedChords = 60;

// Where a run stopped because it reached maxDetectedChords while the clip went on: the
// bar in which the first chord left out would begin, and how many bars the clip's
// notes reach (bars counted from the clip's first, 1).
struct DetectionStop
{
    int bar = 0;
    int ofBars = 0;
};

struct ChordDetectionResult
{
    std::vector<Chord> chords;
    std::optional<DetectionStop> stoppedAtLimit;
};

// detectChords, telling also whether and where the limit cut the clip short.
ChordDetectionResult runChordDetection (const std::vector<ImportedNote>& notes, const ChordDetectionSettings& settings);

// Harmonic-rhythm mode: a harmonic rhythm other than 0.
bool usesHarmonicRhythm (const ChordDetectionSettings& settings) noexcept;

// The stretch of the clip a run analyses, in ticks: from the bar line before the
// earliest note, moved on by the offset, to the clip's end. Only with a fixed harmonic
// rhythm and leading silence trimmed does it start at the note itself: in auto mode
// the bars are the meter's, so a pickup stays a pickup. A span of 0 leaves nothing to
// analyse.
struct DetectionSpan
{
    double start = 0.0;
    double span = 0.0;
};

DetectionSpan detectionSpan (const std::vector<ImportedNote>& notes, const ChordDetectionSettings& settings);

// How many windows of the settings' harmonic rhythm that stretch holds: one chord at
// most each, and above maxDetectedChords the run names none. 0 without a time base,
// a positive harmonic rhythm or a span.
std::int64_t harmonicRhythmWindowCount (const std::vector<ImportedNote>& notes, const ChordDetectionSettings& settings);

// A bar never holds more eighth-note cells than this: the meter of a file can ask
// for 255/1, which no musician writes and whose bars no search could split.
constexpr int maxCellsPerBar = 32;

} // namespace ostinel
