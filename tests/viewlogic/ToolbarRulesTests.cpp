/*
 * Checks the small decisions behind the toolbar's controls and the geometry of its popups, mostly
 * through tables of inputs and expected results. The rules and layouts are plain functions that
 * are called with values and return values. GestureCommit is the exception: it keeps state between
 * calls, so the order of calls in its test matters.
 */
#include "ui/toolbar/logic/ToolbarPopupLayout.h"
#include "ui/toolbar/logic/ToolbarRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using namespace ostinel;

TEST (ToolbarRules, TheChipsNameTheMeterAndTheOutputMode)
{
    struct MeterCase { int num, den; const char* text; };
    // Either half being 0 is enough for Free, so an incomplete meter never shows as a fraction.
    for (const auto& c : { MeterCase { 0, 0, "Free" }, MeterCase { 4, 0, "Free" }, MeterCase { 0, 4, "Free" },
                           MeterCase { 7, 8, "7/8" }, MeterCase { 12, 8, "12/8" } })
        EXPECT_EQ (meterChipText (c.num, c.den), c.text) << c.num << "/" << c.den;

    struct OutputCase { float value; const char* name; };
    // The value is rounded and then limited to the three modes: 1.4 gives 1, 1.6 gives 2, 7 ends
    // at 2 and -1 at 0. NaN needs its own handling, because converting it to an integer is
    // undefined in C++.
    for (const auto& c : { OutputCase { 0.0f, "MIDI only" }, OutputCase { 1.0f, "Audio only" }, OutputCase { 2.0f, "Both" },
                           OutputCase { 1.4f, "Audio only" }, OutputCase { 1.6f, "Both" }, OutputCase { 7.0f, "Both" },
                           OutputCase { -1.0f, "MIDI only" },
                           OutputCase { std::numeric_limits<float>::quiet_NaN(), "MIDI only" } })
        EXPECT_EQ (outputModeName (c.value), c.name) << c.value;
}

TEST (ToolbarRules, ACommittedTempoIsAWholeNumberFrom40To240)
{
    struct Case { const char* text; int bpm; };
    // Out of range numbers move to the nearest limit instead of being rejected, so 39 and 7 both
    // become 40 and 999 becomes 240.
    for (const auto& c : { Case { "120", 120 }, Case { "", 40 }, Case { "999", 240 }, Case { "39", 40 },
                           Case { "240", 240 }, Case { "40", 40 }, Case { "7", 40 } })
        EXPECT_EQ (committedTempo (c.text), c.bpm) << "'" << c.text << "'";
}

TEST (ToolbarRules, TheVolumeLooksMutedOnlyWhenNothingThatCouldSoundIsAudible)
{
    struct Case { int chords, melody; bool hasMelody, muted; };
    // The first two cases differ only in hasMelody, which decides whether the melody's 100 counts.
    // A velocity of 1 is already audible.
    for (const auto& c : { Case { 0, 100, false, true },    // melody velocity does not count without a melody
                           Case { 0, 100, true, false },
                           Case { 0, 0, true, true },
                           Case { 1, 0, true, false },
                           Case { 100, 100, false, false } })
        EXPECT_EQ (volumeLooksMuted (c.chords, c.melody, c.hasMelody), c.muted)
            << c.chords << " " << c.melody << " " << c.hasMelody;
}

TEST (ToolbarRules, OnlyAnotherKeyForChordsThatExistAsksWhetherToTranspose)
{
    struct Case { KeyInfo chosen, effective; bool hasChords; KeyChoiceStep step; const char* why; };
    // Key and scale are compared as text, and the confidence is ignored. Db and C# sound the same
    // pitch but still count as different keys, so the question is asked. Without chords the key is
    // set at once, however different it is.
    const Case cases[] = {
        { { "C", "major", 1.0 }, { "C", "major", 0.4 }, true, KeyChoiceStep::setKeyNow, "the key in force, whatever its confidence" },
        { { "Db", "major" }, { "C#", "major" }, true, KeyChoiceStep::askSetOrTranspose, "Db is another text than C#" },
        { { "C", "dorian" }, { "C", "major" }, true, KeyChoiceStep::askSetOrTranspose, "another scale" },
        { { "G", "minor" }, { "C", "major" }, false, KeyChoiceStep::setKeyNow, "nothing to transpose" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (keyChoiceStep (c.chosen, c.effective, c.hasChords), c.step) << c.why;

    EXPECT_EQ (setOrTransposeAnswer (2), SetOrTransposeAnswer::setKey);
    EXPECT_EQ (setOrTransposeAnswer (1), SetOrTransposeAnswer::transpose);
    // Closing the question without an answer must change nothing, so anything other than 1 or 2
    // falls through to nothing.
    for (const int cancelled : { 0, -1, 3 })
        EXPECT_EQ (setOrTransposeAnswer (cancelled), SetOrTransposeAnswer::nothing) << cancelled;
}

TEST (ToolbarRules, AGestureIsStoredOnceWithTheValueItEndsOnAndAKeyPressAtOnce)
{
    // The 100 is the value taken as already stored; take offers a value only if it differs from
    // the stored one.
    GestureCommit commit (100);

    commit.gestureStarted();
    for (const int step : { 99, 90, 80, 64 })
    {
        commit.valueChanged (step);
        EXPECT_FALSE (commit.take().has_value()) << "nothing is stored during the drag";
    }
    commit.gestureEnded();
    // Taking the value also makes it the new stored one, so the second call finds no difference
    // and returns nothing.
    EXPECT_EQ (commit.take(), 64);
    EXPECT_FALSE (commit.take().has_value()) << "once";

    commit.valueChanged (65);   // an arrow key: no gesture around it
    EXPECT_EQ (commit.take(), 65);

    commit.gestureStarted();
    commit.valueChanged (70);
    // The drag ends on 65, which the arrow key has just stored. The comparison is with that value
    // and not with the 100 at the start, and passing through 70 leaves no trace.
    commit.valueChanged (65);
    commit.gestureEnded();
    EXPECT_FALSE (commit.take().has_value()) << "a drag back to the stored value stores nothing";
}

TEST (ToolbarPopupLayout, TheVolumePopupHoldsOneSliderAndTheSpeakerOrTwoLabelledSliders)
{
    // Across, the width is 10 + 50 + 12 + 50 + 10 = 132. Down, the slider ends at 12 + 204 = 216
    // where the label begins, and 22 more plus a margin of 12 gives 250.
    const auto two = layoutVolumePopup (true);
    EXPECT_EQ (two.width, 132);
    EXPECT_EQ (two.height, 250);
    EXPECT_EQ (two.chordSlider, (IntBox { 10, 12, 50, 204 }));
    EXPECT_EQ (two.melodySlider, (IntBox { 72, 12, 50, 204 }));
    EXPECT_EQ (two.chordLabel, (IntBox { 10, 216, 50, 22 }));
    EXPECT_EQ (two.melodyLabel, (IntBox { 72, 216, 50, 22 }));

    // With one slider the icon takes the label's place: it starts 12 below the slider's end at 180
    // and is centred, (52 - 18) / 2 = 17.
    const auto one = layoutVolumePopup (false);
    EXPECT_EQ (one.width, 52);
    EXPECT_EQ (one.height, 220);
    EXPECT_EQ (one.chordSlider, (IntBox { 10, 12, 32, 168 }));
    EXPECT_EQ (one.melodySlider, IntBox {});
    EXPECT_EQ (one.speakerIcon, (IntBox { 17, 192, 18, 18 }));

    // At a width of 60 the margins leave 40. The chord slider takes all of it and the melody
    // slider gets nothing. The height of 20 leaves no room, so it stops at 0.
    const auto squeezed = layoutVolumePopup (true, 60, 20);
    EXPECT_EQ (squeezed.chordSlider, (IntBox { 10, 12, 40, 0 }));
    EXPECT_EQ (squeezed.melodySlider.width, 0);
}

TEST (ToolbarPopupLayout, TheAboutCardIsFixedAndCentredAndTheLicencesCardShrinksWithTheWindow)
{
    // The card is centred, (1280 - 420) / 2 = 430 and (860 - 252) / 2 = 304. The logo sits 20
    // inside it, and the text starts 16 after the logo, at 450 + 108 + 16 = 574.
    const auto about = layoutAboutCard (1280, 860);
    EXPECT_EQ (about.card, (IntBox { 430, 304, 420, 252 }));
    EXPECT_EQ (about.logo, (IntBox { 450, 324, 108, 212 }));
    EXPECT_EQ (about.textX, 574);

    const auto narrow = layoutAboutCard (300, 200);
    EXPECT_EQ (narrow.card.x, -60) << "overflows both sides equally";
    EXPECT_EQ (narrow.card.right() - 300, 60);

    struct Case { int w, h; IntBox card, text; };
    // The card is 620 by 520 at most and keeps 20 free on each side, so a 600 wide window gives
    // 560. The text is inset by 16. In the last case the card is only 10 wide, less than the two
    // insets, and the text size stops at 0.
    const Case cases[] = {
        { 1280, 860, { 330, 170, 620, 520 }, { 346, 186, 588, 488 } },
        { 600, 500, { 20, 20, 560, 460 }, { 36, 36, 528, 428 } },
        { 50, 60, { 20, 20, 10, 20 }, { 36, 36, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        const auto layout = layoutLicencesCard (c.w, c.h);
        EXPECT_EQ (layout.card, c.card) << c.w << "x" << c.h;
        EXPECT_EQ (layout.text, c.text) << c.w << "x" << c.h;
    }
}

} // namespace
