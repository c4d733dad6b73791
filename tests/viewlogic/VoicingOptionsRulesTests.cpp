/*
 * Pins the click areas and heights of the voicing options content, and the mapping between stored
 * option values and the item ids of its boxes. Clicks are tested as points, with -1 for a miss,
 * and pattern mode changes both the rows that respond and the height. The id mappings are checked
 * in both directions, including values outside their range.
 */
#include <ui/progression/logic/VoicingOptionsRules.h>

#include <gtest/gtest.h>

using namespace ostinel;

TEST (VoicingOptions, EachRowTakesClicksOnlyOnItsBoxAndLabel)
{
    struct Case { int x, y; bool patternMode; int row; const char* where; };
    const Case cases[] = {
        { 400, 14, false, 0, "row 0 spans the content" },
        { 119, 50, false, 1, "the last pixel of \"Double bass\"" },
        { 120, 50, false, -1, "between the label and its box" },
        { 130, 50, false, -1, "the octave box takes its own clicks" },
        { 60, 90, false, 2, "\"Add low root\"" },
        { 155, 120, false, 3, "\"Hold common notes\"" },
        { 156, 120, false, -1, "beyond the label" },
        { 60, 120, true, -1, "not in pattern mode" },
        { 60, 32, false, -1, "between rows 0 and 1" },
        { 60, 66, false, -1, "below row 1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (voicingOptionRowAt (c.x, c.y, voicingOptionsContentWidth, c.patternMode), c.row) << c.where;

    EXPECT_EQ (voicingOptionsContentHeight (false), 158);
    EXPECT_EQ (voicingOptionsContentHeight (true), 202);
}

TEST (VoicingOptions, TheBoxesShowStoredOctavesAsOffsetsAndZeroBarsAsInfinite)
{
    // Each entry holds two independent checks: stored to shownId, then pickedId to storedAfter.
    // The last bass entry is therefore no round trip: a stored 5 shows id 1, and picking id 7
    // stores 1.
    struct Case { int stored, shownId, pickedId, storedAfter; };
    const Case bass[] = {
        { -1, 98, 98, -1 },   // "+1"
        { 1, 1, 1, 1 },       // "-1"
        { 2, 2, 2, 2 },       // "-2"
        { 5, 1, 7, 1 },       // out of range: shown and stored as "-1"
    };
    for (const auto& c : bass)
    {
        EXPECT_EQ (bassOctaveItemId (c.stored), c.shownId) << c.stored;
        EXPECT_EQ (bassOctaveForItemId (c.pickedId), c.storedAfter) << c.pickedId;
    }

    const Case lowRoot[] = { { 1, 1, 1, 1 }, { 2, 2, 2, 2 }, { 0, 1, 0, 1 }, { 3, 2, 3, 2 } };
    for (const auto& c : lowRoot)
    {
        EXPECT_EQ (lowRootOctaveItemId (c.stored), c.shownId) << c.stored;
        EXPECT_EQ (lowRootOctaveForItemId (c.pickedId), c.storedAfter) << c.pickedId;
    }

    // Zero bars travels as id 99. An id above the longest hold is cut to it, so 9 stores 4, while
    // -1 stores 0.
    const Case hold[] = { { 0, 99, 99, 0 }, { 3, 3, 3, 3 }, { 4, 4, 9, 4 }, { 1, 1, -1, 0 } };
    for (const auto& c : hold)
    {
        EXPECT_EQ (holdLengthItemId (c.stored), c.shownId) << c.stored;
        EXPECT_EQ (holdBarsForItemId (c.pickedId), c.storedAfter) << c.pickedId;
    }
}
