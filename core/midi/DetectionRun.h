#pragma once

#include "ChordDetection.h"
#include "ImportedMidi.h"

#include "core/theory/Chord.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The inside of one chord-detection run: the clip cut into cells, and the window
// chord that the bar analysis of detectChords asks for.
namespace ostinel
{

// One cell (auto mode) or window (harmonic-rhythm mode) of the clip.
struct DetectionCell
{
    std::vector<int> pitchClasses; // 0..11, each once, in the order first heard
    int lowestNote = -1;           // the lowest MIDI note sounding in it, -1 when none
    int lowestStruck = -1;         // the lowest note struck in it
    int lowestHeld = -1;           // the lowest note struck before it that sounds on clearly past it
};

// One bar of the analysis (auto mode): the file's meter map's bars, or the meter's.
struct DetectionBar
{
    std::int64_t first = 0;    // its first cell
    int cells = 1;             // the cells it holds
    int fullCells = 1;         // the cells of a whole bar of its meter (more for a pickup bar)
    int beatSize = 2;          // cells per beat
    int cellsPerBeatUnit = 1;
    std::vector<int> groups;   // its beat groups, in beat units
};

// What the precision setting changes.
struct DetectionPrecision
{
    bool majorityRule = false;     // the consistency test allows a minority of disagreeing cells
    double weightThreshold = 0.25; // 0 turns the anticipation filter and the strong set off
    int penaltyPerChord = 10;      // in twentieths of a point, like every detection score
};

DetectionPrecision detectionPrecision (int precision);

// A set of pitch classes as bits, C = bit 0.
using PitchClassMask = std::uint16_t;

PitchClassMask pitchClassMask (const std::vector<int>& pitchClasses);

// Chord identification of a set of pitch classes depends only on the set and the
// bass, and one run asks the same few questions thousands of times.
class IdentificationCache
{
public:
    const Chord& identify (PitchClassMask pitchClasses, int bassPitchClass);

    // The reading over its bass spelled in the run's key (extensions dropped when asked),
    // and the key table's chord of the pitch classes: each worked out once per run.
    const Chord& spelled (PitchClassMask pitchClasses, int bassPitchClass, const KeyInfo& key, bool ignoreExtensions);
    const Chord& inKey (PitchClassMask pitchClasses, int bassPitchClass, const KeyInfo& key);

private:
    std::unordered_map<int, Chord> chords;
    std::unordered_map<int, Chord> spelledChords;
    std::unordered_map<int, Chord> keyChords;
};

// The notes of one pitch that start in one cell, as the anticipation filter reads
// them: the latest end of those that end inside the cell, the earliest and latest
// start of those that sound on beyond it.
struct CellOnsets
{
    int pitch = 0;
    double latestEndInside = -HUGE_VAL;
    double earliestStartBeyond = HUGE_VAL;
    double latestStartBeyond = -HUGE_VAL;
};

// Everything one detection run derives from its notes and settings, laid out per
// cell, so that testing a window costs the same however many notes sound in it.
// The settings held here are bounded (meter, cells per bar, grouping, precision,
// minimum length).
struct DetectionRun
{
    ChordDetectionSettings settings;
    DetectionPrecision precision;
    double tolerance = 0.0;         // T: a thirty-second note, in ticks
    double legato = 0.0;            // how long a note may ring into the next chord unheard, in ticks
    double start = 0.0;             // S: where the analysis begins, in ticks
    double span = 0.0;              // L: ticks analysed
    double cellLength = 0.0;        // C (auto mode) or W (harmonic-rhythm mode), in ticks
    std::int64_t cellCount = 0;     // K: cells of the whole span
    int cellsPerBar = 1;            // B
    int beatSize = 2;               // cells per beat
    int cellsPerBeatUnit = 1;       // E
    std::vector<int> groups;        // the bar's beat groups, in beat units
    std::vector<DetectionBar> bars; // auto mode: the bars the analysis can reach, in order

    std::vector<DetectionCell> cells;           // the cells the analysis can reach (at most K)
    std::vector<PitchClassMask> cellMasks;      // each cell's pitch classes as bits
    std::vector<double> sortedNoteStarts;       // every note's start relative to S, ascending
    double lastNoteEnd = 0.0;                   // the latest end of a note, relative to S

    // Auto mode only. Per pitch class, the sounding time of all its notes in the
    // cells before cell i (index i, one row per cell and one more).
    std::vector<std::array<double, 12>> weightBefore;
    // The pitches of the notes that start in a reachable cell, ascending; and per
    // such pitch and cell c, the latest end of its notes starting in cells 0..c.
    std::vector<int> startingPitches;
    std::vector<double> latestEndByStartCell;   // [pitch index * cells + c]
    std::vector<std::vector<CellOnsets>> onsetsByCell;

    mutable IdentificationCache identification;

    // The bar a cell lies in (an index into bars; the last bar for a cell beyond them).
    size_t barOfCell (std::int64_t cell) const;

    // The bar a tick lies in, counted from the bar where the analysis starts (1).
    int barNumberAt (double tick) const;

    // Cells [first, end) only hear notes ringing on from before, for no longer than
    // legato, with nothing struck in them: the tail of the clip's last chord.
    bool onlyRingsOn (std::int64_t first, std::int64_t end) const;

    // Some note starts within the tolerance of the cell's start.
    bool noteStartsAtCell (std::int64_t cell) const;

    // The notes that count for cells [first, end) once the anticipations are left out
    // (auto mode): a note that has ended by then does not, nor one struck in the last
    // cell that sounds on past the window but fills less than the weight threshold of it.
    struct KeptNotes
    {
        PitchClassMask pitchClasses = 0;
        int lowestPitch = -1;
    };
    KeptNotes keptNotes (std::int64_t first, std::int64_t end) const;

    // How long each pitch class sounds in cells [first, end), in ticks (auto mode).
    std::array<double, 12> soundingTime (std::int64_t first, std::int64_t end) const;
};

// Per note, whether it is a passing or neighbour note (or a grace note): shorter than a
// beat, it moves by step from a chord tone on to the next note (or back where it came
// from; a grace note of a sixteenth or less only needs the chord tone after it), while
// other notes sound at least two pitch classes, not its own, throughout it. Such notes
// name no chord and add no extension: the run leaves them out.
std::vector<bool> findPassingNotes (const std::vector<ImportedNote>& notes, double ticksPerQuarterNote);

// The run of a clip in auto mode (harmonicRhythm false) or harmonic-rhythm mode.
// Its cell count is 0 when the inputs give nothing to analyse.
DetectionRun prepareDetectionRun (const std::vector<ImportedNote>& notes, const ChordDetectionSettings& settings,
                                  bool harmonicRhythm);

// The pitch classes of cells [first, end), each once in cell order, and their lowest note.
// In auto mode a pitch class that is not struck in the window and only rings into it
// from before, briefly against the notes struck there (legato, a late take, strings
// let ring), is left out.
struct WindowPitchClasses
{
    std::vector<int> pitchClasses;
    int lowestNote = -1;
    int bass = -1;           // the lowest note sounding at the window's start (struck there or held
                             // on), else the lowest note: never a passing low note later on
    bool hasHarmony = false; // some cell sounds two pitch classes or more
};

WindowPitchClasses collectWindowPitchClasses (const DetectionRun& run, std::int64_t first, std::int64_t end);

// The chord of cells first <= i < end in auto mode, or a rest.
Chord findDetectionCandidates (const DetectionRun& run, std::int64_t first, std::int64_t end);

// The chord the pitch classes make over the bass note (-1: none), spelled in the key;
// a rest when fewer than two pitch classes are given or nothing fits.
Chord identifyDetectedChord (const std::vector<int>& pitchClasses, int bassNote, const KeyInfo& key,
                             bool ignoreExtensions, IdentificationCache& identification);

// Whether the cells of the window, each read on its own, agree on the candidate root.
bool isConsistentAcrossCells (const juce::String& candidateRoot, std::int64_t first, std::int64_t end,
                              const std::vector<int>& chosenPitchClasses, const DetectionRun& run);

} // namespace ostinel
