/*
 * Checks the geometry, hit testing and wording of the pattern dialogs without opening a window.
 * The functions under test take a state or a few flags, a width and a point, and answer with the
 * part found there or with how it looks under the mouse. The create dialog comes first, where
 * click and hover are often tested at the same points so that the pointing hand and the click
 * agree. The confirm dialog and the pattern manager follow, mostly with points on either side of
 * an edge.
 */
#include "ui/dialogs/logic/PatternDialogRules.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace
{

using namespace ostinel;
using Target = CreatePatternTarget;

// The one width used throughout; points near the right edge are written relative to it, as in W -
// 10.
constexpr int W = patternDialogWidth;

// Down the dialog, through the chips: the length, the meter, then the toggle rows in order
// (the plug-in's "Record from DAW" first), each a whole row that no other part takes a
// pixel of, then the instruction, inside the content.
TEST (CreatePatternLayout, ThePlugInAddsTheRecordFromDawRowAboveTheOthers)
{
    for (const bool plugIn : { false, true })
    {
        SCOPED_TRACE (plugIn ? "plug-in" : "standalone");
        CreatePatternState state;
        state.dawRecordingAvailable = plugIn;
        const auto rows = createPatternRows (plugIn);

        std::vector<std::pair<Target, int>> runs; // what answers down the dialog, and for how many pixels
        for (int y = 0; y < rows.contentHeight; ++y)
        {
            // x = 120 lies within the length and meter chips as well as the full-width rows, so
            // one column meets every part that is expected below.
            const auto target = createPatternReleaseTarget (state, W, 120, y);
            if (runs.empty() || runs.back().first != target)
                runs.push_back ({ target, 0 });
            ++runs.back().second;
        }
        // The gaps go only after the runs are built. A row interrupted by a gap or another part
        // therefore stays as two entries, and the size check fails.
        runs.erase (std::remove_if (runs.begin(), runs.end(), [] (const auto& run) { return run.first == Target::none; }), runs.end());

        std::vector<Target> expected { Target::lengthChip, Target::meterChip };
        if (plugIn)
            expected.push_back (Target::recordFromDawRow);
        expected.insert (expected.end(), { Target::softQuantizeRow, Target::metronomeRow, Target::preCountRow });

        ASSERT_EQ (runs.size(), expected.size());
        for (size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_EQ (runs[i].first, expected[i]) << "part " << i;
            // Entries 0 and 1 are the chips, whose heights are not checked here; the toggle rows
            // start at 2.
            if (i >= 2)
            {
                EXPECT_EQ (runs[i].second, patternToggleRowHeight) << "row " << i << " is whole";
            }
        }

        EXPECT_GE (rows.infoTextY, rows.preCountY + patternToggleRowHeight) << "the instruction below the last row";
        EXPECT_LE (rows.infoTextY + rows.infoTextHeight, rows.contentHeight) << "and inside the content";
    }

    // Strictly more than one row height, so the added row brings some spacing with it.
    EXPECT_GT (createPatternRows (true).contentHeight, createPatternRows (false).contentHeight + patternToggleRowHeight)
        << "the plug-in's dialog grows by its row";
}

TEST (CreatePatternClicks, EachPartAnswersAcrossItsWholeRow)
{
    CreatePatternState standalone;
    CreatePatternState plugIn;
    plugIn.dawRecordingAvailable = true;

    struct Case { const CreatePatternState* state; int x, y; Target target; };
    // Several points come in pairs across an edge: the length chip answers at x = 177 but not at
    // 178, and the soft quantize row at y = 171 but not at 172. That row also answers at x = 5 and
    // x = 400, far outside the chips' column.
    const Case cases[] = {
        { &standalone, W - 10, 10, Target::help },
        { &standalone, W - 21, 10, Target::none },
        { &standalone, 88, 50, Target::lengthChip },
        { &standalone, 177, 85, Target::lengthChip },
        { &standalone, 178, 60, Target::none },
        { &standalone, 100, 110, Target::meterChip },
        { &standalone, 200, 110, Target::none },          // 4/4 has one grouping: no chip
        { &standalone, 400, 151, Target::softQuantizeRow },
        { &standalone, 5, 171, Target::softQuantizeRow },
        { &standalone, 5, 172, Target::none },
        { &standalone, 300, 190, Target::metronomeRow },
        { &standalone, 300, 220, Target::preCountRow },
        { &standalone, 300, 160, Target::softQuantizeRow },
        { &plugIn, 300, 160, Target::recordFromDawRow },  // the DAW row sits where soft quantize was
        { &plugIn, 300, 190, Target::softQuantizeRow },
        { &plugIn, 300, 255, Target::preCountRow },
    };

    for (const auto& c : cases)
        EXPECT_EQ (createPatternReleaseTarget (*c.state, W, c.x, c.y), c.target) << c.x << ", " << c.y;
}

TEST (CreatePatternClicks, RecordingFromTheDawLeavesOnlyHelpLengthAndItsOwnRow)
{
    CreatePatternState state;
    state.dawRecordingAvailable = true;
    state.recordFromDaw = true;
    // Five beats offer groupings, as the locked-meter test shows for 5/4 and 5/8, so the missing
    // choice below is due to recording from the DAW and not to the meter.
    state.tsNum = 5;

    EXPECT_FALSE (hasGroupingChoices (state));
    EXPECT_EQ (createPatternReleaseTarget (state, W, W - 5, 5), Target::help);
    EXPECT_EQ (createPatternReleaseTarget (state, W, 100, 60), Target::lengthChip);
    EXPECT_EQ (createPatternReleaseTarget (state, W, 10, 160), Target::recordFromDawRow);

    // These points fall on the meter chip, the grouping chip and the soft quantize, metronome and
    // pre-count rows, which are all silent in this mode. The first pair names its type so that the
    // element type of the list can be deduced.
    for (const auto& [x, y] : { std::pair { 100, 110 }, { 200, 110 }, { 10, 190 }, { 10, 225 }, { 10, 255 } })
    {
        EXPECT_EQ (createPatternReleaseTarget (state, W, x, y), Target::none) << x << ", " << y;
        EXPECT_FALSE (createPatternHover (state, W, x, y).pointingHand) << x << ", " << y;
    }
    // The row itself keeps the hand, since it is still the way to switch the mode off.
    EXPECT_TRUE (createPatternHover (state, W, 10, 160).pointingHand);
}

TEST (CreatePatternClicks, ALockedMeterIgnoresClicksWhileItsGroupingStillOpens)
{
    struct Case { int num, den; bool groupingChip; };
    // Of the meters tried, those with 5, 7 or 9 beats have groupings to choose from, while 4/4,
    // 6/8 and 12/8 have none and show no chip.
    const Case cases[] = { { 5, 4, true }, { 7, 4, true }, { 5, 8, true }, { 7, 8, true }, { 9, 8, true },
                           { 4, 4, false }, { 6, 8, false }, { 12, 8, false } };

    for (const auto& c : cases)
    {
        CreatePatternState state;
        state.meterLocked = true;
        state.tsNum = c.num;
        state.tsDen = c.den;

        EXPECT_EQ (createPatternReleaseTarget (state, W, 120, 118), Target::none) << c.num << "/" << c.den;
        EXPECT_FALSE (createPatternHover (state, W, 120, 118).meter);
        // Comparing the match with the expected bool covers both cases: the chip answers where it
        // should exist and nothing takes its place as a grouping chip where it should not.
        EXPECT_EQ (createPatternReleaseTarget (state, W, 200, 118) == Target::groupingChip, c.groupingChip) << c.num << "/" << c.den;
        EXPECT_EQ (createPatternHover (state, W, 200, 118).grouping, c.groupingChip) << c.num << "/" << c.den;
    }
}

TEST (CreatePatternHover, LightsOneChipAtATimeAndTheHelpMarkOnlyInsideIt)
{
    CreatePatternState state;
    state.tsNum = 7;
    state.tsDen = 8;

    // The whole hover value is compared, so a second part lit by mistake fails the test as well.
    CreatePatternHover meter;
    meter.meter = meter.pointingHand = true;
    EXPECT_EQ (createPatternHover (state, W, 90, 101), meter);

    CreatePatternHover help;
    help.help = help.pointingHand = true;
    EXPECT_EQ (createPatternHover (state, W, W - 1, 0), help);
    // x = W is the first pixel outside the dialog, and y = 20 is already below the mark, although
    // W - 1 is within its width.
    EXPECT_EQ (createPatternHover (state, W, W, 0), CreatePatternHover());
    EXPECT_EQ (createPatternHover (state, W, W - 1, 20), CreatePatternHover());

    EXPECT_TRUE (createPatternHover (state, W, 300, 185).pointingHand);   // metronome row
    EXPECT_FALSE (createPatternHover (state, W, 300, 240).pointingHand);  // below the last row
}

TEST (CreatePatternInstruction, NamesTheChordOrTheFirstChordAndTheBarsTheHostRecords)
{
    // The bar count is passed here too, but the keyboard wording doesn't mention it; only the host
    // wording does.
    const auto keyboard = createPatternInstruction (false, 2, "Cmaj7");
    // The sentence comes in three parts, with the chord words separate in the middle. Joined
    // without separators they must read as one text, so the spaces belong to the parts.
    EXPECT_EQ (keyboard.lead + keyboard.chordPart + keyboard.end,
               "When ready, choose Record and play your pattern using the chord tones from Cmaj7.");
    EXPECT_EQ (keyboard.chordPart, "chord tones from Cmaj7");

    const auto host = createPatternInstruction (true, 2, {});
    EXPECT_EQ (host.lead + host.chordPart + host.end,
               "Choose Record to arm the plugin, then start the DAW transport. Recording begins at the next bar and "
               "captures exactly two bars of chord tones from the first chord.");
    // One bar takes the singular, and the lead ends in a space because the chord part follows
    // directly.
    EXPECT_TRUE (createPatternInstruction (true, 1, {}).lead.endsWith ("exactly one bar of "));
}

//==============================================================================
TEST (ConfirmPatternLayout, EachMessageLinePushesTheStrictRowDown)
{
    struct Case { bool warning, note; int height, strictTop; };
    // Each message line adds 32 pixels to both numbers: the height goes 132, 164, 196 and the
    // row's top 52, 84, 116. The space from the row's top to the bottom edge stays 80.
    const Case cases[] = { { false, false, 132, 52 }, { true, false, 164, 84 }, { false, true, 164, 84 }, { true, true, 196, 116 } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (confirmPatternHeight (c.warning, c.note), c.height);
        EXPECT_EQ (confirmStrictRowTop (c.warning, c.note), c.strictTop);
        EXPECT_EQ (confirmPatternTarget (W, c.warning, c.note, 300, c.strictTop), PatternDialogTarget::strict);
        // The row is at most 28 pixels high and its lower edge is exclusive: with its top at 52, y
        // = 52 answers while 51 and 80 do not.
        EXPECT_EQ (confirmPatternTarget (W, c.warning, c.note, 300, c.strictTop + 28), PatternDialogTarget::none);
        EXPECT_EQ (confirmPatternTarget (W, c.warning, c.note, 300, c.strictTop - 1), PatternDialogTarget::none);
    }

    // The preview's last pixel is 39 in both directions; x = 40 is already outside.
    EXPECT_EQ (confirmPatternTarget (W, false, false, 39, 39), PatternDialogTarget::preview);
    EXPECT_EQ (confirmPatternTarget (W, false, false, 40, 20), PatternDialogTarget::none);
}

//==============================================================================
TEST (PatternManagerClicks, TabsAnswerAlwaysThePreviewAndStrictRowOnlyForARecordedSlot)
{
    struct Case { int x, y; int tab; };
    // Tabs are 56 pixels wide and start every 66: tab 1 begins at x = 66, tab 3 covers 198 to 253,
    // and the 10 pixels between tabs give -1. x = 300 would fall in a fifth tab, from 264 to 319,
    // so its -1 shows that there are only four. The height ends after y = 33.
    const Case tabs[] = { { 0, 0, 0 }, { 55, 33, 0 }, { 56, 10, -1 }, { 66, 10, 1 }, { 198, 10, 3 }, { 253, 10, 3 },
                          { 254, 10, -1 }, { 300, 10, -1 }, { 10, 34, -1 } };
    for (const auto& c : tabs)
        EXPECT_EQ (patternTabAt (c.x, c.y), c.tab) << c.x << ", " << c.y;

    // The slot is passed as not recorded, so an empty slot doesn't stop the tabs from answering.
    // The index travels with the target.
    EXPECT_EQ (patternManagerTarget (W, false, 70, 5).target, PatternDialogTarget::tab);
    EXPECT_EQ (patternManagerTarget (W, false, 70, 5).tab, 1);

    // The same points are tried for both kinds of slot, so an empty slot must answer none exactly
    // where a recorded one has its preview and strict row. Their lower edges are exclusive: 137
    // and 177 are the last pixels, 138 and 178 are outside.
    for (const bool recorded : { true, false })
    {
        const auto expectPreview = recorded ? PatternDialogTarget::preview : PatternDialogTarget::none;
        const auto expectStrict = recorded ? PatternDialogTarget::strict : PatternDialogTarget::none;
        EXPECT_EQ (patternManagerTarget (W, recorded, 20, 98).target, expectPreview);
        EXPECT_EQ (patternManagerTarget (W, recorded, 20, 137).target, expectPreview);
        EXPECT_EQ (patternManagerTarget (W, recorded, 20, 138).target, PatternDialogTarget::none);
        EXPECT_EQ (patternManagerTarget (W, recorded, 300, 150).target, expectStrict);
        EXPECT_EQ (patternManagerTarget (W, recorded, 300, 177).target, expectStrict);
        EXPECT_EQ (patternManagerTarget (W, recorded, 300, 178).target, PatternDialogTarget::none);
    }
}

} // namespace
