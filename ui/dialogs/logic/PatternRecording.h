#pragma once

#include "core/model/Patterns.h"
#include "core/theory/Chord.h"
#include "core/midi/PatternExtraction.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The rules of recording a pattern into a slot: the chord it is played on, what the
// "Create Pattern" dialog starts from and what its choices become, how a capture runs
// (count-in from the keyboard, or the host's next bar), what the "Confirm Pattern" dialog
// warns about and where a confirmed take goes. Pure functions; the editor's pattern flows
// call them on the message thread and drive the processor's capture with the results.
namespace ostinel
{

// The chord a recording is played on: the progression's chord with the target's id (so
// edits made since are seen), else the target itself, else the first chord with a root;
// a rest never.
Chord getRecordTargetChord (const std::vector<Chord>& chords, const Chord& target);

// "Create Pattern" for slot A, else "Record Pattern B" and so on.
juce::String createPatternTitle (int slot);
// "Confirm Pattern" for slot A, else "Confirm Pattern B" and so on.
juce::String confirmPatternTitle (int slot);

//==============================================================================
// The "Create Pattern" dialog.

struct CreatePatternSetup
{
    juce::String title;
    int tempo = 120;                 // whole BPM for the tempo chip
    int tsNum = 4, tsDen = 4;
    bool meterKnown = false;         // from slot A or the work: the dialog shows it locked
    bool meterFromSlotA = false;     // a variation takes slot A's meter and grouping whatever is chosen
    TimeSigGrouping slotAGrouping;
    bool dawRecordingAvailable = false;
    juce::String chordLabel;         // the target chord's symbol, may be empty
};

// currentTempo: the "tempo" parameter, none when it cannot be found (120 then).
CreatePatternSetup makeCreatePatternSetup (int slot, const PatternBank& bank, int workMeterNum, int workMeterDen,
                                           std::optional<float> currentTempo, bool dawRecordingAvailable,
                                           const Chord& target);

// What the dialog holds when "Record" is chosen.
struct CreatePatternChoices
{
    juce::String tempoText;
    int tsNum = 4, tsDen = 4;
    TimeSigGrouping grouping;
    int bars = 1;
    bool metronome = true;
    bool preCount = true;
    bool softQuantize = true;
    bool recordFromDaw = false;
};

PatternCaptureRequest settingsFromCreateDialog (const CreatePatternChoices& choices, const CreatePatternSetup& setup);

//==============================================================================
// A running capture.

// One bar of the recording's meter and tempo in milliseconds, at least 10.
int patternBarIntervalMs (const PatternCaptureRequest& settings);

// How a capture with these settings starts, and what its overlay first says.
struct PatternCapturePlan
{
    bool fromHost = false;           // armed for the host's next bar; nothing is captured before it
    juce::String status;
    int countInNumber = 0;           // 0 hides it
    int countInBars = 0;             // 2 with pre-count, else 0
    int barIntervalMs = 0;
    bool click = false;
    TimeSigGrouping clickGrouping;   // the chosen grouping, or the meter's default
};

PatternCapturePlan planPatternCapture (const PatternCaptureRequest& settings, const juce::String& chordSymbol);

// The status once the host reached its bar, or once the count-in ran out.
juce::String recordingPatternStatus();

// One tick of the count-in timer, given the bars still to run and the number shown.
struct PatternCountInStep
{
    int barsLeft = 0;
    int shownNumber = 0;
    std::optional<juce::String> status;   // a new status line
    bool keepTicking = false;
};

PatternCountInStep countInTick (int barsLeft, int shownNumber);

// A take the host started and stopped: recorded in the host's tempo and meter as the
// capture began, without a count-in.
PatternCaptureRequest settingsAfterHostTake (PatternCaptureRequest settings, double hostTempo, int hostNumerator,
                                             int hostDenominator);

//==============================================================================
// The "Confirm Pattern" dialog and its outcome.

struct PatternConfirmationLines
{
    juce::String warningText;   // notes outside the chord were left out
    juce::String noteText;      // a tone of the chord was never played
};

PatternConfirmationLines describeRecordedPattern (const Pattern& take, const Chord& chord, bool openVoicing);

// Where a confirmed take goes. A variation (B to D) needs slot A: without it the bank
// could not keep the take (every slot is emptied while A is), so the take becomes slot A.
struct ConfirmedPattern
{
    PatternBank bank;
    int slot = 0;                 // the slot that now holds the take
    bool movedToSlotA = false;    // it was recorded for B to D while A was empty
};

ConfirmedPattern storeConfirmedPattern (PatternBank bank, int recordSlot, const Pattern& take);

// The index of the first chord whose id text is idText; none for an empty text.
std::optional<int> chordIndexForIdText (const std::vector<Chord>& chords, const juce::String& idText);

} // namespace ostinel
