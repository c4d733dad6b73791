#pragma once

#include "core/model/Patterns.h"
#include "ui/look/logic/DialogOptionMenus.h"

#include <juce_core/juce_core.h>

// Where the parts of the three pattern dialog contents lie ("Create Pattern", "Confirm
// Pattern", "Patterns") and what a pointer over them or a click on them means. Content
// pixels, 412 wide; plain arithmetic, so the rules are tested without a display. Any
// thread.
namespace ostinel
{

constexpr int patternDialogWidth = 412;
constexpr int patternToggleRowHeight = 22;   // a toggle row's hit area, across the full width

//==============================================================================
// "Create Pattern"

// The rows below the meter: a "Record from DAW" row first only where the host can start
// a recording (the plug-in).
struct CreatePatternRows
{
    int recordFromDawY = 156;
    int softQuantizeY = 150;
    int metronomeY = 182;
    int preCountY = 214;
    int infoTextY = 254;
    int infoTextHeight = 60;
    int contentHeight = 314;
};

CreatePatternRows createPatternRows (bool dawRecordingAvailable) noexcept;

// What the pointer decides on, besides the position.
struct CreatePatternState
{
    bool dawRecordingAvailable = false;
    bool recordFromDaw = false;
    bool meterLocked = false;
    int tsNum = 4, tsDen = 4;

    // The host records: the meter section and the three other toggles are hidden.
    bool recordsFromDaw() const noexcept { return dawRecordingAvailable && recordFromDaw; }
};

// Offered unless the host records, for a meter with two groupings or more.
bool hasGroupingChoices (const CreatePatternState& state);

enum class CreatePatternTarget
{
    none,
    help,
    lengthChip,
    recordFromDawRow,
    softQuantizeRow,
    meterChip,
    groupingChip,
    metronomeRow,
    preCountRow
};

// What a release at (x, y) acts on; the first rule that matches wins. A locked meter chip
// takes the release and does nothing with it (none).
CreatePatternTarget createPatternReleaseTarget (const CreatePatternState& state, int width, int x, int y);

struct CreatePatternHover
{
    bool length = false, meter = false, grouping = false, help = false;
    bool pointingHand = false;

    bool operator== (const CreatePatternHover& other) const noexcept
    {
        return length == other.length && meter == other.meter && grouping == other.grouping && help == other.help
            && pointingHand == other.pointingHand;
    }
};

CreatePatternHover createPatternHover (const CreatePatternState& state, int width, int x, int y);

// The length chip's menu: "1 Bar" (id 1) and "2 Bars" (id 2), the current one ticked.
std::vector<OptionMenuItem> patternLengthMenuItems (int bars);

// The instruction under the toggles, in three runs: the lead in the secondary colour, the
// chord part emphasised, and the full stop.
struct CreatePatternInstruction
{
    juce::String lead, chordPart, end;
};

CreatePatternInstruction createPatternInstruction (bool recordsFromDaw, int bars, const juce::String& chordName);

//==============================================================================
// "Confirm Pattern"

// 196 high with both message lines, 32 less for each empty one.
int confirmPatternHeight (bool hasWarning, bool hasNote) noexcept;
// Top of the strict row, below the message lines.
int confirmStrictRowTop (bool hasWarning, bool hasNote) noexcept;

enum class PatternDialogTarget
{
    none,
    tab,        // PatternManager only
    preview,
    strict
};

PatternDialogTarget confirmPatternTarget (int width, bool hasWarning, bool hasNote, int x, int y);

//==============================================================================
// "Patterns"

constexpr int patternManagerHeight = 236;
constexpr int patternTabPitch = 66;
constexpr int patternTabWidth = 56;
constexpr int patternTabHeight = 34;
constexpr int patternManagerPreviewTop = 98;
constexpr int patternManagerStrictTop = 150;

// The slot tab under (x, y), or -1.
int patternTabAt (int x, int y) noexcept;

struct PatternManagerHit
{
    PatternDialogTarget target = PatternDialogTarget::none;
    int tab = -1;
};

// What the pointer is over; the preview and the strict row exist only for a recorded slot.
PatternManagerHit patternManagerTarget (int width, bool selectedRecorded, int x, int y);

} // namespace ostinel
