// The custom scale editor without a window: what a set of steps counts and which named
// scales it comes close to, how its bars move, and which key it hands out.

#include "KeyChangeTestSupport.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// Packs steps above the root into bits, step n into bit n: { 0, 4, 7 } gives 1 + 16 + 128 = 145. A
// repeated step changes nothing, because the bits are or-ed together.
int maskOf (std::initializer_list<int> steps)
{
    int mask = 0;
    for (const int step : steps)
        mask |= 1 << step;
    return mask;
}

// Keeps the chips' order, so a comparison with a list of labels also checks which scale comes
// first.
juce::StringArray chipLabels (const std::vector<ClosestScaleChip>& chips)
{
    juce::StringArray labels;
    for (const auto& chip : chips)
        labels.add (chip.label);
    return labels;
}

int sevenPerCharacter (const juce::String& text) { return 7 * text.length(); }

TEST (CustomScaleEditor, AStepSetCountsItsNotesAndChordsAndNamesTheScalesClosestToIt)
{
    const IntBox panel = listPanelBounds (buildScaleGroups());
    // The text goes through fromUTF8 because the dot lies outside ASCII, which a juce::String
    // built from a plain char pointer does not expect.
    const juce::String dot = juce::String::fromUTF8 (" \xc2\xb7 ");

    struct Case { int mask; const char* counts; juce::StringArray chips; };
    // An exact match shows one chip with an equals sign and no others. The eight-note set is the
    // major scale plus step 6: dropping 6 leaves Major and dropping 5 leaves Lydian, so both are 1
    // off.
    const Case cases[] = {
        { maskOf ({ 0, 2, 4, 5, 7, 9, 11 }),     "7 notes · 14 chords", { "= Major" } },
        { maskOf ({ 0, 2, 3, 5, 7, 8, 10 }),     "7 notes · 14 chords", { "= Composite Minor" } },
        { maskOf ({ 0, 2, 3, 5, 7, 8, 11 }),     "7 notes · 25 chords", { "= Harmonic Minor" } },
        { maskOf ({ 0, 2, 4, 6, 8, 10 }),        "6 notes · 18 chords", { "= Whole Tone" } }, // six + triads, six +7, six 7b5
        { maskOf ({ 0, 2, 4, 5, 6, 7, 9, 11 }),  "8 notes · 21 chords",
          { "Major" + dot + "1 off", "Lydian" + dot + "1 off", "Melodic Minor" + dot + "2 off" } },
        { maskOf ({ 0, 4, 7 }),                  "3 notes · 1 chord",   {} }, // a triad: four steps from every scale
        { maskOf ({ 0 }),                        "1 notes · 0 chords",  {} },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (customStepCountText (c.mask), juce::String::fromUTF8 (c.counts)) << c.mask;
        EXPECT_EQ (chipLabels (closestScaleChips (c.mask, panel, sevenPerCharacter)), c.chips) << c.counts;
    }
}

TEST (CustomScaleEditor, NearScalesAreAtMostThreeNearestFirstAndWrapAtThePanelsEdge)
{
    const IntBox panel = listPanelBounds (buildScaleGroups());
    // Starting at 1 and adding 2 keeps bit 0 set, so this walks all 2048 step sets that contain
    // the root.
    for (int mask = 1; mask < 4096; mask += 2)
    {
        const auto chips = closestScaleChips (mask, panel, sevenPerCharacter);
        const auto closest = MusicTheory::findClosestScales (mask);
        // An exact match replaces the near scales with a single chip; otherwise there is one chip
        // for each near scale, possibly none. The assertion also guards the indexing of
        // closest.near below.
        ASSERT_EQ (chips.size(), closest.exact != nullptr ? 1u : closest.near.size());
        ASSERT_LE (chips.size(), 3u);

        const int rowStart = panel.x + 22 + sevenPerCharacter (closestScalesCaption);
        int previousDistance = 0;
        for (size_t i = 0; i < chips.size(); ++i)
        {
            const auto& chip = chips[i];
            EXPECT_GE (chip.bounds.x, rowStart);
            // A chip must end 14 pixels before the panel's right edge. One that starts a row may
            // run past it, since wrapping again would gain it no room.
            EXPECT_TRUE (chip.bounds.right() <= panel.right() - 14 || chip.bounds.x == rowStart) << mask;
            // Rows lie 30 pixels apart, counted from 259 below the panel's top.
            EXPECT_EQ ((chip.bounds.y - (panel.y + 259)) % 30, 0);
            if (! chip.exact)
            {
                // Equal distances are allowed, so this fixes nearest first but not the order among
                // ties.
                EXPECT_GE (closest.near[i].distance, previousDistance);
                previousDistance = closest.near[i].distance;
                // The chip has to carry the very step set that was matched, not just the scale's
                // name.
                EXPECT_EQ (chip.mask, closest.near[i].matchedMask);
            }
        }
    }
}

TEST (CustomScaleEditor, OpensWithTheChosenTonicAsRootAndTheChosenScalesSteps)
{
    PopupModel popup ({ "C", "major" }, true);
    popup.openCustomEditor();
    ASSERT_TRUE (popup.customEditorOpen);
    EXPECT_FALSE (popup.scaleListOpen);
    EXPECT_EQ (popup.customRoot, 0);
    EXPECT_EQ (popup.customMask, maskOf ({ 0, 2, 4, 5, 7, 9, 11 }));
    for (int step = 0; step < 12; ++step)
        EXPECT_EQ (popup.barHeightOf (step), popup.customMask >> step & 1 ? 80.0f : 28.0f);

    // The one chip names the set itself and takes no click.
    const auto chips = popup.closestScaleChips();
    ASSERT_EQ (chips.size(), 1u);
    EXPECT_TRUE (chips[0].exact);
    // The chip still registers as hovered, so the hand cursor has to be withheld separately for an
    // exact match.
    popup.handleMouseMove (chips[0].bounds.x + 4, chips[0].bounds.y + 4);
    EXPECT_EQ (popup.hoveredChip, 0);
    EXPECT_FALSE (popup.pointingHand);
    popup.click (chips[0].bounds.x + 4, chips[0].bounds.y + 4);
    EXPECT_EQ (popup.customMask, maskOf ({ 0, 2, 4, 5, 7, 9, 11 }));
}

TEST (CustomScaleEditor, ABarRisesOver120MillisecondsAndAClickInFlightStartsWhereItIs)
{
    PopupModel popup ({ "C", "major" }, true);
    popup.openCustomEditor();
    const CustomScaleEditorLayout layout (popup.editorPanel());
    // Ten pixels above the baseline is less than the 28 of a bar that is off, so one point serves
    // for bars in either state.
    const int barSix = layout.barX (6) + 2, barY = layout.baseline - 10;

    popup.click (barSix, barY);
    // The step set changes at the click itself; only the drawn height lags behind. Code that reads
    // the mask need not wait for the animation.
    EXPECT_TRUE (popup.customMask >> 6 & 1);
    EXPECT_EQ (popup.barClockInterval, 16);
    EXPECT_FLOAT_EQ (popup.barHeightOf (6), 28.0f);
    popup.clockMs += 60.0;
    // Halfway through, the ease is 1 - 0.5 * 0.5 * 0.5 = 0.875, so the bar stands at 28 + 45.5 =
    // 73.5.
    EXPECT_FLOAT_EQ (popup.barHeightOf (6), 28.0f + 52.0f * 0.875f); // cubic ease-out halfway
    EXPECT_FLOAT_EQ (popup.barHeightOf (5), 80.0f);

    // Off again at 60 ms: from 73.5 back down to 28.
    popup.click (barSix, barY);
    // Starting again from 80 or 28 would make the bar jump. The new run also gets its full 120 ms,
    // which is why it is still moving at 119 and done at 120.
    EXPECT_FLOAT_EQ (popup.barHeightOf (6), 73.5f);
    popup.clockMs += 119.0;
    popup.barAnimationTick();
    EXPECT_TRUE (popup.barAnimating);
    popup.clockMs += 1.0;
    popup.barAnimationTick();
    EXPECT_FALSE (popup.barAnimating);
    // An interval of 0 means the clock is stopped, so no ticks go on once the bars are at rest.
    EXPECT_EQ (popup.barClockInterval, 0);
    EXPECT_FLOAT_EQ (popup.barHeightOf (6), 28.0f);

    // The root's bar never turns off.
    popup.click (layout.barX (0) + 2, barY);
    EXPECT_TRUE (popup.customMask & 1);

    // With step 6 on, the chips list near scales, the major scale first.
    popup.click (barSix, barY);
    const auto chips = popup.closestScaleChips();
    ASSERT_FALSE (chips.empty());
    EXPECT_TRUE (chips[0].label.startsWith ("Major"));
    EXPECT_TRUE (chips[0].label.endsWith ("1 off"));
}

// The label on the button and the key handed to onKeyChosen must agree in tonic and mode. Spelling
// depends on the scale as well as the root: root 8 is G# for whole tone but Ab for major, whatever
// spelling the popup was opened with.
TEST (CustomScaleEditor, TheActionButtonOffersExactlyTheKeyItHandsOut)
{
    struct Case { const char* tonic; const char* scaleBefore; int root; int mask; const char* offered; };
    const Case cases[] = {
        { "Ab", "whole_tone", 8,  maskOf ({ 0, 2, 4, 6, 8, 10 }),        "G# Whole Tone" },
        { "C#", "minor",      1,  maskOf ({ 0, 2, 3, 5, 7, 8, 11 }),     "C# Harmonic Minor" },
        { "G#", "minor",      8,  maskOf ({ 0, 2, 4, 5, 7, 9, 11 }),     "Ab major" },   // never G# major
        { "C",  "major",      4,  maskOf ({ 0, 2, 4, 5, 7, 9, 11 }),     "E major" },
        { "C",  "major",      0,  maskOf ({ 0, 1, 3, 5, 6, 8, 10 }),     "C Custom" },   // Locrian: not offered in the list
        { "C",  "major",      2,  maskOf ({ 0, 2, 3, 5, 7, 9, 10 }),     "D Dorian" },
        { "Eb", "major",      1,  maskOf ({ 0, 1, 4, 6, 7, 10 }),        "Db Custom" },
    };
    for (const auto& c : cases)
    {
        PopupModel popup ({ c.tonic, c.scaleBefore }, true);
        std::vector<KeyInfo> handed;
        popup.onKeyChosen = [&handed] (const KeyInfo& key) { handed.push_back (key); };
        popup.openCustomEditor();

        const CustomScaleEditorLayout layout (popup.editorPanel());
        // The root is set first, and the steps are then compared with the mask as it stands after
        // that click.
        if (popup.customRoot != c.root)
            popup.click (layout.rootButton (c.root).x + 2, layout.rootButton (c.root).y + 2);
        // Each click toggles a bar, so only steps that differ are clicked. Step 0 is left out
        // because the root cannot be turned off.
        for (int step = 1; step < 12; ++step)
            if ((popup.customMask >> step & 1) != (c.mask >> step & 1))
                popup.click (layout.barX (step) + 2, layout.baseline - 10);
        // Stops here if the clicks missed their bars, as the key checks below would then be about
        // another scale.
        ASSERT_EQ (popup.customMask, c.mask) << c.offered;

        const auto offered = popup.customKey();
        EXPECT_EQ (offered.getDisplayName(), juce::String (c.offered));
        popup.clickAction();
        ASSERT_EQ (handed.size(), 1u) << c.offered;
        EXPECT_EQ (handed[0].tonic, offered.tonic) << c.offered;
        EXPECT_EQ (handed[0].mode, offered.mode) << c.offered;
        EXPECT_EQ (popup.closeRequests, 1);
        EXPECT_FALSE (popup.customEditorOpen);
        if (offered.getDisplayName().endsWith ("Custom"))
        {
            // An unnamed set has no catalogue mode, so its steps travel inside the mode id.
            EXPECT_EQ (offered.mode, MusicTheory::makeCustomScaleId (c.mask));
        }
    }
}

// With false as its second argument the popup refuses the key it was opened with. A refused action
// neither hands out a key nor asks to close, so the user stays in the editor.
TEST (CustomScaleEditor, ASetOfOneNoteOrTheKeyBeingLeftCannotBeChosen)
{
    PopupModel modulation ({ "C", "major" }, false);
    std::vector<KeyInfo> handed;
    modulation.onKeyChosen = [&handed] (const KeyInfo& key) { handed.push_back (key); };
    modulation.clickKey (0);
    modulation.openCustomEditor();
    EXPECT_TRUE (modulation.isCustomTargetUnusable()); // C major again
    modulation.clickAction();
    EXPECT_TRUE (handed.empty());

    const CustomScaleEditorLayout layout (modulation.editorPanel());
    modulation.click (layout.rootButton (2).x + 2, layout.rootButton (2).y + 2);
    EXPECT_FALSE (modulation.isCustomTargetUnusable()); // D major is elsewhere
    EXPECT_EQ (modulation.customTonicName(), "D");

    // The condition reads the mask afresh for each step, and each click clears the bit just
    // tested. Only the root is left, a mask of 1.
    for (int step = 1; step < 12; ++step)
        if (modulation.customMask >> step & 1)
            modulation.click (layout.barX (step) + 2, layout.baseline - 10);
    EXPECT_EQ (modulation.customMask, 1);
    EXPECT_TRUE (modulation.isCustomTargetUnusable());
    modulation.clickAction();
    EXPECT_TRUE (handed.empty());
    EXPECT_EQ (modulation.closeRequests, 0);
}

// The root chosen in the editor is a draft: going back drops the C and keeps E minor. Escape is
// then left unhandled, reported as false.
TEST (CustomScaleEditor, TheBackLinkReturnsToTheMainViewWithTheChosenKeyKept)
{
    PopupModel popup ({ "E", "minor" }, true);
    popup.openCustomEditor();
    const CustomScaleEditorLayout layout (popup.editorPanel());
    popup.click (layout.rootButton (0).x + 2, layout.rootButton (0).y + 2);
    popup.click (layout.backLink.x + 5, layout.backLink.y + 5);
    EXPECT_FALSE (popup.customEditorOpen);
    EXPECT_FALSE (popup.scaleListOpen);
    EXPECT_EQ (popup.chosenKey().getDisplayName(), "E minor");
    EXPECT_FALSE (popup.handleEscape()); // the call-out box closes the popup
}

TEST (CustomScaleEditor, NoteNamesShowTheirAccidentalsAsSigns)
{
    // Only a b after the letter counts as a flat, and the letter B itself must stay as it is.
    EXPECT_EQ (prettyNoteName ("Bb"), "B" + TheorySymbols::flat);
    EXPECT_EQ (prettyNoteName ("B"), "B");
    EXPECT_EQ (prettyNoteName ("F#"), "F" + TheorySymbols::sharp);
    EXPECT_EQ (prettyNoteName (""), "");
}

} // namespace
