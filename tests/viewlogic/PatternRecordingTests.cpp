/*
 * Follows a pattern take through the logic behind its dialogs, without opening a window. A setup
 * built from the slot, the bank and the work's meter is combined with the dialog's choices into
 * capture settings; those settings drive the count-in plan and the extraction of notes; the take
 * is then described, stored in a bank and handed to the engine. The rule that recurs is that slot
 * A decides the meter of the variations and must be recorded for them to count. Results come back
 * as values, so the tests pass each one on to the next call themselves.
 */
#include "PatternTestSupport.h"

#include "core/playback/PlaybackEngine.h"
#include "core/midi/PatternExtraction.h"
#include "ui/dialogs/logic/DialogFieldRules.h"
#include "ui/dialogs/logic/PatternRecording.h"
#include "ui/dialogs/logic/PatternSlots.h"

#include "support/TestChords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// Builds a beat grouping from a plain list, so that 7/8 can be written as groups ({ 2, 2, 3 }).
// The count serves as the write index and therefore ends as the number of groups.
TimeSigGrouping groups (std::initializer_list<int> sizes)
{
    TimeSigGrouping grouping;
    for (const int size : sizes)
        grouping.groups[(size_t) grouping.count++] = size;
    return grouping;
}

//==============================================================================
TEST (PatternRecordingTitles, SlotANeedsNoLetter)
{
    // The letter is counted from A, so slot 1 gives B and slot 3 gives D. Leaving slot A also
    // changes the verb of the first title from Create to Record, while the confirm title only
    // gains the letter.
    EXPECT_EQ (createPatternTitle (0), "Create Pattern");
    EXPECT_EQ (confirmPatternTitle (0), "Confirm Pattern");
    EXPECT_EQ (createPatternTitle (1), "Record Pattern B");
    EXPECT_EQ (createPatternTitle (2), "Record Pattern C");
    EXPECT_EQ (confirmPatternTitle (2), "Confirm Pattern C");
    EXPECT_EQ (confirmPatternTitle (3), "Confirm Pattern D");
}

TEST (RecordTargetChord, FollowsEditsOfTheChordAndOutlivesItsRemoval)
{
    std::vector<Chord> chords { rest(), Chord ("D", "min"), Chord ("G", "7") };
    // A copy rather than a reference, because pop_back below destroys the element. It is taken
    // before the edit, which is why the fallback after the removal reads G7 and not G9.
    auto target = chords[2];

    // Made a G9 while the dialog was open: the pattern is played on the G9.
    chords[2].extensions.add ("9");
    chords[2].display = "G9";
    EXPECT_EQ (getRecordTargetChord (chords, target).display, "G9");

    // Deleted meanwhile: the copy taken when the recording started.
    chords.pop_back();
    EXPECT_EQ (getRecordTargetChord (chords, target).display, "G7");

    // No target: the first chord with a root; no chord at all: a rest.
    EXPECT_EQ (getRecordTargetChord (chords, Chord()).display, "Dm");
    EXPECT_TRUE (getRecordTargetChord ({ rest() }, Chord()).isRest());
}

//==============================================================================
TEST (CreatePatternDialog, AVariationIsRecordedInSlotAsMeterWhateverTheDialogShows)
{
    auto bank = bankWith ({ 0 });
    bank.slots[0].tsNum = 3;
    bank.slots[0].tsDen = 4;
    bank.slots[0].grouping = groups ({ 2, 1 });

    // The work is in 4/4, slot A in 3/4 and the dialog will say 6/8, so a result of 3/4 can only
    // have come from slot A. The false is what later drops recordFromDaw, and the tempo of 96.4 is
    // offered as a whole 96.
    const auto setup = makeCreatePatternSetup (1, bank, 4, 4, 96.4f, false, Chord ("G", "7"));
    EXPECT_EQ (setup.title, "Record Pattern B");
    EXPECT_EQ (setup.tempo, 96);
    EXPECT_EQ (setup.tsNum, 3);
    EXPECT_TRUE (setup.meterKnown);
    EXPECT_EQ (setup.chordLabel, "G7");

    CreatePatternChoices choices;
    // Tempo and bar count stay free for a variation: the 100 typed here replaces the 96 offered by
    // the setup, while the meter and grouping chosen below are ignored.
    choices.tempoText = "100";
    choices.tsNum = 6;
    choices.tsDen = 8;
    choices.grouping = groups ({ 3, 3 });
    choices.bars = 2;
    choices.recordFromDaw = true;   // not offered in the standalone program

    const auto settings = settingsFromCreateDialog (choices, setup);
    EXPECT_EQ (settings.tsNum, 3);
    EXPECT_EQ (settings.tsDen, 4);
    EXPECT_EQ (settings.grouping, groups ({ 2, 1 }));
    EXPECT_EQ (settings.bpm, 100.0f);
    EXPECT_EQ (settings.bars, 2);
    EXPECT_FALSE (settings.recordFromDaw);
    EXPECT_TRUE (settings.softQuantize);
}

TEST (CreatePatternDialog, TheMeterComesFromSlotAThenTheWorkThenFourFour)
{
    struct Case { bool slotARecorded; int workNum, workDen; int tsNum, tsDen; bool known; };
    // A meter counts as set only when both halves are there: 3 over 0 falls back to 4/4 and is
    // reported as not known, just like 0 over 0.
    const Case cases[] = {
        { true, 6, 8, 5, 4, true },    // slot A in 5/4 wins over the work's 6/8
        { false, 6, 8, 6, 8, true },
        { false, 0, 0, 4, 4, false },  // no meter set anywhere
        { false, 3, 0, 4, 4, false },
    };

    for (const auto& c : cases)
    {
        PatternBank bank;
        if (c.slotARecorded)
        {
            bank.slots[0] = recordedPattern();
            // Only the numerator is changed; the expected 5/4 relies on recordedPattern leaving
            // the denominator at 4.
            bank.slots[0].tsNum = 5;
        }

        const auto setup = makeCreatePatternSetup (0, bank, c.workNum, c.workDen, std::nullopt, true, Chord());
        EXPECT_EQ (setup.tsNum, c.tsNum) << c.workNum;
        EXPECT_EQ (setup.tsDen, c.tsDen) << c.workNum;
        EXPECT_EQ (setup.meterKnown, c.known) << c.workNum;
        EXPECT_EQ (setup.tempo, 120);   // no tempo parameter
        EXPECT_EQ (setup.title, "Create Pattern");
    }

    // Slot A's own recording keeps whatever meter is chosen (it is what A is).
    CreatePatternChoices choices;
    choices.tsNum = 7;
    choices.tsDen = 8;
    choices.recordFromDaw = true;
    const auto setup = makeCreatePatternSetup (0, PatternBank(), 0, 0, std::nullopt, true, Chord());
    EXPECT_EQ (settingsFromCreateDialog (choices, setup).tsNum, 7);
    EXPECT_TRUE (settingsFromCreateDialog (choices, setup).recordFromDaw);

    // A meter locked by the work while slot A is empty records in the work's meter, not
    // in the default 4/4 an empty slot A holds.
    const auto lockedByWork = makeCreatePatternSetup (0, PatternBank(), 6, 8, std::nullopt, false, Chord());
    CreatePatternChoices shown;
    shown.tsNum = 6;
    shown.tsDen = 8;
    const auto fromWork = settingsFromCreateDialog (shown, lockedByWork);
    EXPECT_EQ (fromWork.tsNum, 6);
    EXPECT_EQ (fromWork.tsDen, 8);
}

// Zero, whether typed or read from an empty field, means no tempo and gives 120; other values are
// clamped, so 5 becomes 20 and 301 becomes 300. The text shown after focus loss is clamped without
// that exception, so an empty field shows 20 while its tempo still reads as 120.
TEST (DialogTempoChip, ReadsAWholeTempoWithinTwentyToThreeHundred)
{
    struct Case { const char* text; int tempo; const char* afterFocusLoss; };
    const Case cases[] = {
        { "", 120, "20" },    // nothing typed: the default tempo, though the field shows its floor once left
        { "0", 120, "20" },
        { "5", 20, "20" },
        { "96", 96, "96" },
        { "301", 300, "300" },
        { "999", 300, "300" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (tempoFromChipText (c.text), c.tempo) << c.text;
        EXPECT_EQ (committedTempoText (c.text), c.afterFocusLoss) << c.text;
    }
}

//==============================================================================
TEST (PatternCapture, FromTheKeyboardCountsInTwoBarsThenRecords)
{
    PatternCaptureRequest settings;   // 120 BPM, 4/4, metronome and pre-count on
    const auto plan = planPatternCapture (settings, "Cmaj7");
    EXPECT_FALSE (plan.fromHost);
    EXPECT_EQ (plan.status, "Record 1 measure of your pattern for the Cmaj7 chord");
    EXPECT_EQ (plan.countInNumber, 2);
    EXPECT_EQ (plan.countInBars, 2);
    // One beat at 120 BPM lasts 60000 / 120 = 500 ms, and four of them make the bar.
    EXPECT_EQ (plan.barIntervalMs, 2000);
    EXPECT_TRUE (plan.click);
    EXPECT_EQ (plan.clickGrouping, groups ({ 4 }));

    // The count-in timer: 2 on the overlay, 1 after a bar, recording after two.
    auto step = countInTick (plan.countInBars, plan.countInNumber);
    EXPECT_EQ (step.barsLeft, 1);
    EXPECT_EQ (step.shownNumber, 1);
    EXPECT_FALSE (step.status.has_value());
    EXPECT_TRUE (step.keepTicking);

    step = countInTick (step.barsLeft, step.shownNumber);
    EXPECT_EQ (step.barsLeft, 0);
    EXPECT_EQ (step.shownNumber, 0);
    EXPECT_EQ (step.status.value_or (""), "Recording pattern...");
    EXPECT_FALSE (step.keepTicking);
}

TEST (PatternCapture, TheCountInTheTimerRunsIsTheCountInExtractionRemoves)
{
    // A chord tone struck the moment the overlay says "Recording pattern..." is the
    // pattern's first beat, in every meter and tempo the dialog offers.
    struct Case { int num, den; float bpm; };
    const Case cases[] = { { 4, 4, 120.0f }, { 3, 4, 90.0f }, { 6, 8, 140.0f }, { 7, 8, 75.0f }, { 5, 4, 200.0f } };

    for (const auto& c : cases)
    {
        PatternCaptureRequest settings;
        settings.tsNum = c.num;
        settings.tsDen = c.den;
        settings.bpm = c.bpm;
        const auto plan = planPatternCapture (settings, {});

        const double sampleRate = 48000.0;
        // Turns the length of the count-in into a sample position: at 120 BPM in 4/4 it is 2 x
        // 2000 ms x 48 = 192000 samples.
        const auto struck = (juce::int64) std::llround (plan.countInBars * plan.barIntervalMs * sampleRate / 1000.0);
        // Note 60 is the root of the C chord, so it is not left out as a foreign note. Its release
        // follows 4800 samples, or 100 ms, later.
        const std::vector<CapturedMidiEvent> events { { struck, 0x90, 60, 100, -1.0 }, { struck + 4800, 0x80, 60, 0, -1.0 } };

        const auto pattern = extractPatternFromCapture (events, settings, sampleRate, Chord ("C", "maj"), false);
        // An assertion that stops the test, since the next line reads the first note and there may
        // be none.
        ASSERT_EQ (pattern.notes.size(), 1u) << c.num << "/" << c.den;
        EXPECT_NEAR (pattern.notes[0].start, 0.0, 0.01) << c.num << "/" << c.den;
    }
}

TEST (PatternCapture, WithoutPreCountRecordsAtOnceAndTheClickFollowsTheGrouping)
{
    PatternCaptureRequest settings;
    settings.preCount = false;
    settings.tsNum = 7;
    settings.tsDen = 8;
    settings.bars = 2;

    auto plan = planPatternCapture (settings, "Dm7");
    EXPECT_EQ (plan.status, "Recording pattern...");
    EXPECT_EQ (plan.countInNumber, 0);
    EXPECT_EQ (plan.countInBars, 0);
    EXPECT_EQ (plan.clickGrouping, groups ({ 2, 2, 3 }));   // the meter's default

    settings.grouping = groups ({ 3, 2, 2 });
    settings.preCount = true;
    // An empty chord label drops the "for the ... chord" part of the status, and two bars turn
    // "measure" into its plural.
    plan = planPatternCapture (settings, {});
    EXPECT_EQ (plan.clickGrouping, groups ({ 3, 2, 2 }));
    EXPECT_EQ (plan.status, "Record 2 measures of your pattern");

    settings.metronome = false;
    EXPECT_FALSE (planPatternCapture (settings, {}).click);
}

TEST (PatternCapture, FromTheHostWaitsForItsBarAndTakesItsTempoAndMeter)
{
    PatternCaptureRequest settings;
    settings.recordFromDaw = true;
    settings.bars = 2;

    const auto plan = planPatternCapture (settings, "Cmaj7");
    EXPECT_TRUE (plan.fromHost);
    // The escaped bytes are the single UTF-8 ellipsis character, unlike the three dots in the
    // recording status.
    EXPECT_EQ (plan.status, utf8 ("Waiting for DAW to start\xe2\x80\xa6"));
    // The request still has pre-count and metronome switched on by default; recording from the
    // host overrides both in the plan without changing the settings.
    EXPECT_EQ (plan.countInNumber, 0);
    EXPECT_EQ (plan.countInBars, 0);
    EXPECT_FALSE (plan.click);
    EXPECT_EQ (recordingPatternStatus(), "Recording pattern...");   // once the host reaches the bar

    // The take was made at the host's 3/4 and 100 BPM, with no count-in captured; a
    // re-recording repeats exactly that.
    const auto taken = settingsAfterHostTake (settings, 100.0, 3, 4);
    // Meter, tempo and pre-count are replaced by what the host take really had; the bar count and
    // the host source carry over from the request.
    EXPECT_EQ (taken.tsNum, 3);
    EXPECT_EQ (taken.tsDen, 4);
    EXPECT_EQ (taken.bpm, 100.0f);
    EXPECT_FALSE (taken.preCount);
    EXPECT_TRUE (taken.recordFromDaw);
    EXPECT_EQ (taken.bars, 2);
    EXPECT_EQ (planPatternCapture (taken, {}).countInBars, 0);
}

TEST (PatternCapture, ABarIsNeverShorterThanTenMilliseconds)
{
    struct Case { int num, den; float bpm; int ms; };
    // A bar is 60000 / bpm x 4 / den x num, so 6/8 at 120 gives 500 x 0.5 x 6 = 1500. A tempo of 5
    // is treated as 20, giving 3000 x 3 = 9000 instead of 36000. 1/64 at 1000 comes to 3.75 ms and
    // is raised to 10; the tempo field's ceiling of 300 does not apply here, as it would give
    // 12.5.
    const Case cases[] = { { 4, 4, 120.0f, 2000 }, { 6, 8, 120.0f, 1500 }, { 3, 4, 5.0f, 9000 }, { 1, 64, 1000.0f, 10 } };
    for (const auto& c : cases)
    {
        PatternCaptureRequest settings;
        settings.tsNum = c.num;
        settings.tsDen = c.den;
        settings.bpm = c.bpm;
        EXPECT_EQ (patternBarIntervalMs (settings), c.ms) << c.num << "/" << c.den << " at " << c.bpm;
    }
}

//==============================================================================
TEST (ConfirmPattern, WarnsOfNotesLeftOutAndOfChordTonesNeverPlayed)
{
    const Chord cmaj7 ("C", "maj7");
    Pattern take = recordedPattern();

    struct Case { std::vector<int> played; int dropped; bool warning; bool note; };
    // The two texts are independent: the warning depends on the dropped count alone, the note on
    // missing pitch classes. Octaves do not matter, since 48, 76, 79 and 83 modulo 12 are 0, 4, 7
    // and 11, the same as 60, 64, 67 and 71.
    const Case cases[] = {
        { { 60, 64, 67, 71 }, 0, false, false },
        { { 48, 76, 79, 83 }, 0, false, false },   // every pitch class, in other octaves
        { { 60, 67 }, 0, false, true },            // E and B left out: one line
        { { 60, 64, 67, 71 }, 2, true, false },
        { { 60 }, 1, true, true },
    };

    for (const auto& c : cases)
    {
        // The take is reused for every case, so notes of the previous one must go first or they
        // would count as played.
        take.notes.clear();
        for (const int note : c.played)
            take.notes.push_back ({ 0.0, 1.0, note, 100, 0, 0 });
        take.droppedNoteCount = c.dropped;

        const auto lines = describeRecordedPattern (take, cmaj7, false);
        EXPECT_EQ (lines.warningText.isNotEmpty(), c.warning) << c.played.size();
        EXPECT_EQ (lines.noteText.isNotEmpty(), c.note) << c.played.size();
    }

    take.notes = { { 0.0, 1.0, 60, 100, 0, 0 } };
    take.droppedNoteCount = 3;
    const auto lines = describeRecordedPattern (take, cmaj7, false);
    EXPECT_EQ (lines.warningText, "Some notes excluded. Pattern must contain only notes from Cmaj7.");
    EXPECT_EQ (lines.noteText, "Some notes from Cmaj7 were not played.");   // names no pitch

    // A rest has no tones to miss.
    EXPECT_TRUE (describeRecordedPattern (take, Chord(), false).noteText.isEmpty());
}

TEST (ConfirmPattern, ATakeReachesTheEngineInItsSlot)
{
    PlaybackEngine engine;
    auto take = recordedPattern ("G7");
    take.strict = true;

    // Into A: pattern mode begins.
    auto confirmed = storeConfirmedPattern (PatternBank(), 0, take);
    EXPECT_EQ (confirmed.slot, 0);
    // Storing only returns a new bank; the engine learns of it through this call. The bank it
    // returns is the one to build on for the next take.
    auto kept = handPatternsToEngine (engine, confirmed.bank);
    EXPECT_TRUE (engine.arePatternsEnabled());
    EXPECT_EQ (engine.getPatternBank().slots[0].ref, "G7");
    EXPECT_TRUE (engine.getPatternBank().slots[0].strict);

    // A variation beside it.
    take.ref = "Am";
    // Starts from the kept bank, where A is recorded. With an empty bank the take would land in
    // slot A instead of C, as the next test shows.
    confirmed = storeConfirmedPattern (kept, 2, take);
    EXPECT_EQ (confirmed.slot, 2);
    EXPECT_FALSE (confirmed.movedToSlotA);
    kept = handPatternsToEngine (engine, confirmed.bank);
    EXPECT_EQ (engine.getPatternBank().slots[0].ref, "G7");
    EXPECT_EQ (engine.getPatternBank().slots[2].ref, "Am");
}

TEST (ConfirmPattern, AVariationConfirmedWhileSlotAIsEmptyIsKeptAsSlotA)
{
    // Slot A went (a state restored by the host) while the take for B waited.
    PlaybackEngine engine;
    const auto take = recordedPattern ("Dm7", 2);

    const auto confirmed = storeConfirmedPattern (PatternBank(), 1, take);
    // Left in B, the take would be lost, because handing over a bank without a recorded slot A
    // drops the variations and turns pattern mode off. The caller must therefore use the returned
    // slot, not the one it asked for.
    EXPECT_EQ (confirmed.slot, 0);
    EXPECT_TRUE (confirmed.movedToSlotA);

    const auto kept = handPatternsToEngine (engine, confirmed.bank);
    EXPECT_TRUE (engine.arePatternsEnabled());
    EXPECT_EQ (kept.slots[0].ref, "Dm7");
    EXPECT_EQ (engine.getPatternBank().slots[0].bars, 2);
    // The take is moved, not copied: B stays empty.
    EXPECT_EQ (recordedSlotCount (kept), 1);
}

TEST (ConfirmPattern, TheChordSwitchedIsFoundByItsId)
{
    const std::vector<Chord> chords { Chord ("C", "maj"), Chord ("F", "maj"), Chord ("G", "7") };

    // The lookup compares ids as text and yields a position in the list. An empty or unknown id
    // gives no value rather than index 0, which would be mistaken for the first chord.
    EXPECT_EQ (chordIndexForIdText (chords, chords[2].id.toString()), 2);
    EXPECT_FALSE (chordIndexForIdText (chords, {}).has_value());                       // from the toolbar: no chord
    EXPECT_FALSE (chordIndexForIdText (chords, juce::Uuid().toString()).has_value());   // deleted meanwhile
}

} // namespace
