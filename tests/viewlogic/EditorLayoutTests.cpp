/*
 * Checks the logic that splits an editor window into toolbar, sidebar, progression, suggestions
 * and picker, and the operations that change the split. An EditorLayoutState carries the heights
 * the user wants together with logicalHeight, the content height they belong to. A layout derives
 * the visible panel boxes from these for the current window and scale; drags, toggles and the
 * diagram or keyboard switches change the wanted values. The first layout of a fresh state fixes
 * logicalHeight, so the order of calls on one state matters, and later layouts must leave the
 * wanted heights alone for a shrunken window to recover its split.
 */
#include "ui/editor/logic/EditorLayout.h"
#include "ui/library/logic/SidebarLayout.h"
#include "ui/progression/logic/ProgressionViewRules.h"
#include "ui/progression/logic/StripLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace ostinel;

// With a 1280 wide window this leaves 1280 - 208 = 1072 for the column of panels, the width that
// many of the expected boxes repeat.
constexpr int defaultSidebar = 208;

// The panels of a window of that size at that scale, as the editor lays them out.
EditorPanels layOut (EditorLayoutState& layout, int windowWidth, int windowHeight, float scale,
                     const PanelMinimums& minimums = {}, int sidebarWidth = defaultSidebar)
{
    layout.editorScale = scale;
    // Window sizes are in scaled pixels and are brought back to logical ones before the layout:
    // 1920 x 1290 at 1.5 becomes 1280 x 860. The expected boxes are therefore the same at every
    // scale.
    const auto size = logicalSizeFor (windowWidth, windowHeight, scale);
    return layOutEditor (layout, size.width, size.height, sidebarWidth, minimums);
}

// A window size in scaled pixels with the scale it is shown at. The rows of one test all describe
// the same logical size.
struct ScaledWindow
{
    int width, height;
    float scale;
};

TEST (EditorLayout, TheDefaultWindowStacksProgressionSuggestionsAndPickerAtEveryScale)
{
    for (const auto& window : { ScaledWindow { 1280, 860, 1.0f }, ScaledWindow { 640, 430, 0.5f },
                                ScaledWindow { 1920, 1290, 1.5f } })
    {
        // Each window needs a fresh state, because the first layout ties the wanted heights to its
        // own logical height and a reused state would carry that over.
        EditorLayoutState layout;
        const auto panels = layOut (layout, window.width, window.height, window.scale);
        SCOPED_TRACE (window.scale);

        EXPECT_EQ (panels.toolbar, (IntBox { 0, 0, 1280, 52 }));
        EXPECT_EQ (panels.sidebar, (IntBox { 0, 52, 208, 808 }));
        EXPECT_EQ (panels.progression, (IntBox { 208, 52, 1072, 180 }));
        EXPECT_EQ (panels.upperSplitter, (IntBox { 208, 232, 1072, 6 }));
        // The suggestions take what the others leave: 860 - 52 for the toolbar, - 180 - 266 for
        // the wanted heights and - 12 for two splitters is 350.
        EXPECT_EQ (panels.suggestions, (IntBox { 208, 238, 1072, 350 }));
        EXPECT_EQ (panels.lowerSplitter, (IntBox { 208, 588, 1072, 6 }));
        EXPECT_EQ (panels.picker, (IntBox { 208, 594, 1072, 266 }));
        EXPECT_EQ (panels.toast, (IntBox { 0, 0, 1280, 860 }));
        EXPECT_EQ (layout.logicalHeight, 860);
    }
}

TEST (EditorLayout, TheSmallestWindowKeepsTheSuggestionsAndPutsThePickerOutOfSightAtEveryScale)
{
    for (const auto& window : { ScaledWindow { 640, 430, 1.0f }, ScaledWindow { 320, 215, 0.5f },
                                ScaledWindow { 960, 645, 1.5f } })
    {
        EditorLayoutState layout;
        const auto panels = layOut (layout, window.width, window.height, window.scale);
        SCOPED_TRACE (window.scale);

        EXPECT_EQ (panels.progression, (IntBox { 208, 52, 432, 180 })) << "a whole row of cards";
        EXPECT_EQ (panels.upperSplitter, (IntBox { 208, 232, 432, 6 }));
        // Below the toolbar are 378 pixels; the progression's 180 and one splitter leave 192. The
        // picker and the lower splitter get no height at all, and the picker's box sits empty on
        // the bottom edge at 430.
        EXPECT_EQ (panels.suggestions, (IntBox { 208, 238, 432, 192 })) << "their tabs and two lines of chords";
        EXPECT_EQ (panels.lowerSplitter.height, 0);
        EXPECT_EQ (panels.picker, (IntBox { 208, 430, 432, 0 }));
        EXPECT_EQ (layout.progressionHeight, 180) << "the wanted heights survive";
        EXPECT_EQ (layout.pickerHeight, 266);
    }
}

TEST (EditorLayout, TheSuggestionsShortfallComesFromBothPanelsInProportionToWhatTheyHaveToSpare)
{
    EditorLayoutState layout;
    layout.progressionHeight = 300;
    layout.pickerHeight = 350;
    // The content is 782 - 52 - 12 = 718 high, and 300 + 350 leave the suggestions only 68, which
    // is 194 short of 262. The progression gives 194 * 128 / 212 = 117 and the picker the other
    // 77.
    const auto panels = layOut (layout, 1280, 782, 1.0f, { 172, 266 });

    // 194 short of 262; the progression has 128 to spare, the picker 84.
    EXPECT_EQ (panels.progression.height, 183);
    EXPECT_EQ (panels.picker.height, 273);
    EXPECT_EQ (panels.suggestions.height, 262);
    EXPECT_EQ (layout.progressionHeight, 300) << "what the window takes is not stored";
    EXPECT_EQ (layout.pickerHeight, 350);

    EditorLayoutState atMinimums;
    // A wanted height below the minimum is raised to it before anything is shared out, so 0 counts
    // as 180 and neither outer panel can give way. The suggestions then drop to 250, under their
    // usual 262.
    atMinimums.progressionHeight = 0;
    const auto squeezed = layOut (atMinimums, 1280, 760, 1.0f);
    EXPECT_EQ (squeezed.progression.height, 180) << "nothing to spare: the suggestions get what is left";
    EXPECT_EQ (squeezed.picker.height, 266);
    EXPECT_EQ (squeezed.suggestions.height, 760 - 52 - 180 - 266 - 12);
}

TEST (EditorLayout, ACollapsedPickerLeavesA17PixelStripBelowTheLowerSplitter)
{
    EditorLayoutState layout;
    layout.pickerCollapsed = true;
    const auto panels = layOut (layout, 1280, 860, 1.0f);

    EXPECT_EQ (panels.progression, (IntBox { 208, 52, 1072, 180 }));
    // The collapsed picker's 17 pixel strip is taken off instead of its 266: 808 - 180 - 12 - 17 =
    // 599.
    EXPECT_EQ (panels.suggestions, (IntBox { 208, 238, 1072, 599 }));
    EXPECT_EQ (panels.lowerSplitter, (IntBox { 208, 837, 1072, 6 }));
    EXPECT_EQ (panels.picker.height, 0);
    EXPECT_EQ (860 - panels.lowerSplitter.bottom(), 17);

    // Far more than the window holds. The progression is cut to what remains beside the strip,
    // both splitters and the 262 of the suggestions.
    layout.progressionHeight = 900;
    EXPECT_EQ (layOut (layout, 1280, 860, 1.0f).suggestions.height, 262) << "the suggestions keep 262";
}

TEST (EditorLayout, CollapsedSuggestionsGiveTheirRoomToTheProgression)
{
    EditorLayoutState layout;
    layout.progressionHeight = 250;
    layout.suggestionsCollapsed = true;
    const auto panels = layOut (layout, 1280, 860, 1.0f);

    // The progression fills everything above the picker, 808 - 12 - 266 = 530, whatever its wanted
    // height. The two splitters then touch, since the suggestions between them have no height.
    EXPECT_EQ (panels.progression.height, 530);
    EXPECT_EQ (panels.upperSplitter, (IntBox { 208, 582, 1072, 6 }));
    EXPECT_EQ (panels.lowerSplitter, (IntBox { 208, 588, 1072, 6 }));
    EXPECT_EQ (panels.picker, (IntBox { 208, 594, 1072, 266 }));
    EXPECT_EQ (panels.suggestions.height, 0);
    EXPECT_EQ (layout.progressionHeight, 250) << "kept for when the suggestions come back";

    layout.pickerCollapsed = true;
    const auto both = layOut (layout, 1280, 860, 1.0f);
    EXPECT_EQ (both.progression.height, 860 - 52 - 17 - 12);
}

TEST (EditorLayout, ACollapsedOrNarrowedSidebarWidensTheColumn)
{
    EditorLayoutState layout;
    EXPECT_EQ (layOut (layout, 1280, 860, 1.0f, {}, EditorSizes::collapsedSidebarWidth).progression,
               (IntBox { 8, 52, 1272, 180 }));
    // The sidebar is cut to the window's width first, so the column beside it ends at 0 instead of
    // going negative.
    EXPECT_EQ (layOut (layout, 300, 860, 1.0f, {}, 400).sidebar.width, 300) << "never wider than the window";
    EXPECT_EQ (layOut (layout, 300, 860, 1.0f, {}, 400).progression.width, 0);
}

TEST (EditorLayout, AChangeOfWindowHeightIsSharedByTheExpandedPanels)
{
    // One change of window height. The last three fields are the heights expected in the returned
    // state, including the one kept for a collapsed picker.
    struct Case
    {
        bool suggestionsCollapsed, pickerCollapsed;
        int change;
        int progression, picker, pickerSaved;
    };

    // Wanted: progression 200, picker 300, saved picker 280, belonging to a content 860 high.
    // Shrunk with the suggestions shown, each outer panel keeps its share of the room above
    // the least heights: 20 and 34 of 88 are 13 and 22 of 57.
    const Case cases[] = {
        { false, false, +30, 210, 310, 280 },
        { false, false, -31, 193, 288, 280 },
        { true, false, +30, 215, 315, 315 },
        { true, false, -31, 185, 285, 285 },
        { false, true, +30, 215, 295, 295 },    // the picker grows from its saved height
        { true, true, +30, 230, 300, 280 },
        { true, true, -31, 180, 300, 280 },     // never below the minimum
    };

    for (const auto& c : cases)
    {
        EditorLayoutState layout;
        layout.progressionHeight = 200;
        layout.pickerHeight = 300;
        layout.pickerHeightSaved = 280;
        layout.suggestionsCollapsed = c.suggestionsCollapsed;
        layout.pickerCollapsed = c.pickerCollapsed;
        // The change is measured from this value, so it has to be set by hand here; no layout has
        // run on the state yet.
        layout.logicalHeight = 860;

        // layoutAtHeight returns an adjusted copy. The state passed in keeps its heights, which
        // lets the layout be repeated at any window size without rounding errors adding up.
        const auto shown = layoutAtHeight (layout, 860 + c.change, {});
        SCOPED_TRACE (testing::Message() << c.suggestionsCollapsed << c.pickerCollapsed << " " << c.change);
        EXPECT_EQ (shown.progressionHeight, c.progression);
        EXPECT_EQ (shown.pickerHeight, c.picker);
        EXPECT_EQ (shown.pickerHeightSaved, c.pickerSaved);
        EXPECT_EQ (shown.logicalHeight, 860 + c.change);
        EXPECT_EQ (layout.progressionHeight, 200) << "the wanted heights stay";
    }

    EditorLayoutState nearMinimums;
    nearMinimums.progressionHeight = 185;
    nearMinimums.logicalHeight = 860;
    // The room above the least heights is 808 - 12 - 180 - 266 - 262 = 88 at 860 and 57 at 829.
    // Only the part of a height above its minimum is scaled, so the picker, already at 266, stays
    // there.
    const auto shrunk = layoutAtHeight (nearMinimums, 829, {});
    EXPECT_EQ (shrunk.progressionHeight, 183) << "5 of 88 is 3 of 57";
    EXPECT_EQ (shrunk.pickerHeight, 266) << "never below the minimum";
    EXPECT_EQ (layoutAtHeight (nearMinimums, 430, {}).progressionHeight, 180) << "no room above the least heights";

    EditorLayoutState first;
    layOutEditor (first, 1280, 500, defaultSidebar, {});
    EXPECT_EQ (first.progressionHeight, 180) << "the first layout shares nothing";
    EXPECT_EQ (first.logicalHeight, 500) << "and fixes the height the wanted heights belong to";
}

TEST (EditorLayout, AWindowShrunkToItsMinimumAndGrownBackShowsTheSplitItHad)
{
    struct Case
    {
        bool suggestionsCollapsed, pickerCollapsed;
        float scale;
    };

    const Case cases[] = {
        { false, false, 1.0f }, { true, false, 1.0f }, { false, true, 1.0f }, { true, true, 1.0f },
        { false, false, 1.5f },
    };

    for (const auto& c : cases)
    {
        EditorLayoutState layout;
        layout.suggestionsCollapsed = c.suggestionsCollapsed;
        layout.pickerCollapsed = c.pickerCollapsed;
        SCOPED_TRACE (testing::Message() << c.suggestionsCollapsed << c.pickerCollapsed << " at " << c.scale);

        const int width = scaledWindowLength (1280, c.scale), height = scaledWindowLength (860, c.scale);
        const auto before = layOut (layout, width, height, c.scale);
        // Two stops on the way, the smallest window and a middle one. If either wrote its squeezed
        // heights back to the state, the last layout would start from those and differ from the
        // first.
        layOut (layout, scaledWindowLength (640, c.scale), scaledWindowLength (430, c.scale), c.scale);
        layOut (layout, scaledWindowLength (900, c.scale), scaledWindowLength (600, c.scale), c.scale);
        const auto after = layOut (layout, width, height, c.scale);

        EXPECT_EQ (after.progression, before.progression);
        EXPECT_EQ (after.suggestions, before.suggestions);
        EXPECT_EQ (after.picker, before.picker);
        EXPECT_EQ (storedProgressionHeight (layout), 180) << "the squeezed height is never the one kept";
        EXPECT_EQ (layout.pickerHeight, 266);
    }
}

TEST (EditorLayout, GrowingTheWindowAtAScaleSharesTheLogicalChange)
{
    EditorLayoutState layout;
    // This first layout ties the wanted heights to a logical 860. The second, at 1335 / 1.5 = 890,
    // splits the 30 between three panels, 10 each, and still leaves logicalHeight at 860.
    layOut (layout, 1920, 1290, 1.5f);
    const auto panels = layOut (layout, 1920, 1335, 1.5f);   // 30 logical pixels more

    EXPECT_EQ (panels.progression.height, 190);
    EXPECT_EQ (panels.picker.height, 276);
    EXPECT_EQ (layout.logicalHeight, 860);
}

TEST (EditorLayout, MinimumsFollowTheBadgesTheCardDiagramsAndTheChordKeyboard)
{
    // The extras add up independently: badges 22, card diagrams 52 and the third switch 24, so all
    // three give 180 + 98 = 278. The chord keyboard adds 9 to the picker.
    EXPECT_EQ (minProgressionHeight (false, false, false), 180);
    EXPECT_EQ (minProgressionHeight (true, false, false), 202);
    EXPECT_EQ (minProgressionHeight (false, true, false), 232);
    EXPECT_EQ (minProgressionHeight (true, true, false), 254);
    EXPECT_EQ (minProgressionHeight (false, false, true), 204);
    EXPECT_EQ (minProgressionHeight (true, true, true), 278);
    EXPECT_EQ (minPickerHeight (false), 266);
    EXPECT_EQ (minPickerHeight (true), 275);

    EditorLayoutState layout;
    // Below the minimum on purpose, so the panel can only reach 254 by being raised to the value
    // passed in.
    layout.progressionHeight = 100;
    const auto panels = layOut (layout, 1280, 860, 1.0f, { minProgressionHeight (true, true, false), minPickerHeight (true) });
    EXPECT_EQ (panels.progression.height, 254);
    EXPECT_EQ (panels.picker.height, 275);
}

TEST (EditorLayout, AtItsLeastHeightTheProgressionViewShowsAWholeRowOfCardsAboveTheScrollBar)
{
    constexpr int scrollBarThickness = 8;   // the look-and-feel's

    for (const int displayMode : { 0, 1, 2 })
        for (const bool meter : { false, true })
            for (const bool badges : { false, true })
            {
                SCOPED_TRACE (testing::Message() << "mode " << displayMode << (meter ? ", meter" : "") << (badges ? ", badges" : ""));
                ProgressionHeaderInput view;
                view.width = 1072;
                // Ties two separate calculations together: the minimum height has to be enough for
                // what the header and strip layouts really place. A taller card, badge or header
                // without a matching minimum fails here.
                view.height = minProgressionHeight (badges, displayMode != 0, meter);
                view.scrollBarThickness = scrollBarThickness;
                const auto header = layoutProgressionView (view);

                // A row too long for the view, so the scroll bar shows under it.
                StripLayoutInput strip;
                strip.card = stripCardSize (displayMode);
                strip.hasMeter = meter;
                strip.showPatternBadges = badges;
                // The strip is laid out in the space the header reports, as the two are chained,
                // so the header's own height is already taken off.
                strip.availableWidth = header.stripWidth;
                strip.availableHeight = header.stripHeight;
                strip.keyChangeAfter.assign (14, false);
                strip.hasBadge.assign (14, badges);
                const auto cards = layoutStrip (strip);

                // The scroll bar covers the bottom of the viewport, so a card has to end above it,
                // not merely inside the viewport.
                const int visible = header.viewport.height - scrollBarThickness;
                EXPECT_EQ (cards.rowsFit, 1);
                EXPECT_LE (cards.cards[0].bottom(), visible) << "the inversion and octave buttons show";
                EXPECT_LE (cards.badges[0].bottom(), visible);
            }
}

TEST (EditorLayout, SplitterDragsAndTogglesChangeTheWantedHeights)
{
    const PanelMinimums minimums;
    EditorLayoutState layout;
    layout.logicalHeight = 860;
    dragUpperSplitter (layout, 25, 860, minimums);
    EXPECT_EQ (layout.progressionHeight, 205);
    dragLowerSplitter (layout, -20, 860, minimums);
    EXPECT_EQ (layout.pickerHeight, 286) << "dragging up makes the picker taller";

    togglePickerPanel (layout);
    EXPECT_TRUE (layout.pickerCollapsed);
    EXPECT_EQ (layout.pickerHeightSaved, 286);
    // Overwritten while collapsed to show that expanding restores pickerHeightSaved, 286, and
    // ignores this value.
    layout.pickerHeight = 400;
    togglePickerPanel (layout);
    EXPECT_FALSE (layout.pickerCollapsed);
    EXPECT_EQ (layout.pickerHeight, 286) << "back at the height it had";

    togglePickerPanel (layout);
    // Expanding by a drag starts from the minimum passed in, 275, and adds the 40 dragged. The
    // saved 286 plays no part, unlike with the toggle.
    dragLowerSplitter (layout, -40, 860, { 180, 275 });
    EXPECT_FALSE (layout.pickerCollapsed) << "dragging a collapsed picker up expands it";
    EXPECT_EQ (layout.pickerHeight, 275 + 40);

    togglePickerPanel (layout);
    dragLowerSplitter (layout, 30, 860, minimums);
    EXPECT_TRUE (layout.pickerCollapsed) << "dragging down leaves it collapsed";

    toggleSuggestionsPanel (layout);
    EXPECT_TRUE (layout.suggestionsCollapsed);
    toggleSuggestionsPanel (layout);
    EXPECT_FALSE (layout.suggestionsCollapsed);
}

TEST (EditorLayout, ADragStopsAtTheLimitsAndTheSplitItLeavesShowsAgainAtItsSize)
{
    const PanelMinimums minimums;
    EditorLayoutState layout;
    layOut (layout, 1280, 860, 1.0f);

    // The excess is dropped at the limit, 268, and not remembered. Otherwise the next drag of -20
    // would first have to use up the overshoot before the bar moved.
    dragUpperSplitter (layout, 500, 860, minimums);
    EXPECT_EQ (layout.progressionHeight, 808 - 266 - 12 - 262) << "the suggestions keep 262";
    dragUpperSplitter (layout, -20, 860, minimums);
    EXPECT_EQ (layout.progressionHeight, 248) << "the way back starts where the bar stopped";

    // Dragged in a smaller window, the split is the one the user made there: the
    // progression shows 209 of its 248 at 700, and the bar stops at 218, where the
    // suggestions keep their 262.
    EXPECT_EQ (layOut (layout, 1280, 700, 1.0f).progression.height, 209);
    // Starts from the 209 on show, not the wanted 248, and of the 10 asked for only 9 fit. The
    // result is stored as a height belonging to 860, so logicalHeight stays and 700 shows 218
    // again later.
    dragUpperSplitter (layout, 10, 700, minimums);
    EXPECT_EQ (layout.logicalHeight, 860);
    const auto there = layOut (layout, 1280, 700, 1.0f);
    EXPECT_EQ (there.progression.height, 218);
    layOut (layout, 1280, 860, 1.0f);
    EXPECT_EQ (layOut (layout, 1280, 700, 1.0f).progression, there.progression);
}

TEST (EditorLayout, TheGripIsWithin14PixelsOfTheBarsMiddle)
{
    // Bars 200 and 201 wide: the middle is at 100 (halved with truncation).
    const std::pair<int, bool> cases[] = { { 100, true }, { 86, true }, { 114, true }, { 85, false }, { 115, false } };
    for (const auto& [x, onGrip] : cases)
    {
        // Both edges count as on the grip: 100 - 14 = 86 and 100 + 14 = 114 are in, one pixel
        // further is out.
        EXPECT_EQ (isOverSplitterGrip (x, 200), onGrip) << x;
        EXPECT_EQ (isOverSplitterGrip (x, 201), onGrip) << x;
    }
}

TEST (EditorLayout, CardDiagramRowsGrowTheProgressionAndGiveItBackNotBelow172)
{
    EditorLayoutState layout;
    showCardDiagramRows (layout, 2);
    // Each row adds 52. The extra is recorded apart from the height so that it can be taken off
    // again when storing or hiding.
    EXPECT_EQ (layout.progressionExtraHeight, 104);
    EXPECT_EQ (layout.progressionHeight, 284);
    EXPECT_EQ (storedProgressionHeight (layout), 180);
    hideCardDiagramRows (layout);
    EXPECT_EQ (layout.progressionHeight, 180);
    EXPECT_EQ (layout.progressionExtraHeight, 0);

    showCardDiagramRows (layout, 0);
    EXPECT_EQ (layout.progressionExtraHeight, 52) << "at least one row";

    layout.progressionHeight = 200;   // the user dragged the splitter up meanwhile
    // 200 - 52 would be 148, so the result is raised to 172. Hiding the rows applies the same
    // floor.
    EXPECT_EQ (storedProgressionHeight (layout), 172);
    hideCardDiagramRows (layout);
    EXPECT_EQ (layout.progressionHeight, 172);
}

TEST (EditorLayout, TheChordKeyboardMovesBothPickerHeightsByNine)
{
    EditorLayoutState layout;
    changeChordKeyboardHeight (layout, true);
    EXPECT_EQ (layout.pickerHeight, 275);
    // The saved height moves too, so a picker collapsed during the switch comes back at a height
    // that suits the keyboard.
    EXPECT_EQ (layout.pickerHeightSaved, 275);
    changeChordKeyboardHeight (layout, false);
    EXPECT_EQ (layout.pickerHeight, 266);

    layout.pickerHeight = 260;   // below the keyboard's minimum even after growing
    changeChordKeyboardHeight (layout, true);
    EXPECT_EQ (layout.pickerHeight, 275);
}

TEST (EditorLayout, TheScaleStaysWhereTheWindowFitsItsLimits)
{
    // Finite values are limited to 0.5 to 1.5. NaN and infinity fall back to 1.0 instead, so
    // infinity does not end at the upper limit.
    const std::pair<double, float> cases[] = {
        { 1.0, 1.0f }, { 0.5, 0.5f }, { 1.5, 1.5f }, { 0.3, 0.5f }, { 3.0, 1.5f }, { 0.0, 0.5f }, { -2.0, 0.5f },
        { std::numeric_limits<double>::quiet_NaN(), 1.0f }, { std::numeric_limits<double>::infinity(), 1.0f },
    };

    for (const auto& [asked, bounded] : cases)
        EXPECT_EQ (EditorLayoutBounds::boundedScale (asked), bounded) << asked;

    EXPECT_EQ (scaledWindowLength (EditorSizes::baseWidth, EditorLayoutBounds::maxScale), 1920);
    EXPECT_EQ (scaledWindowLength (EditorSizes::baseHeight, EditorLayoutBounds::minScale), 430);
    EXPECT_EQ (scaledWindowLength (EditorSizes::baseHeight, 1.1f), 946);
}

TEST (EditorLayout, AStoredSidebarWidthIsOneTheSidebarKeeps)
{
    // The bound for stored widths and the sidebar's own clamp are separate functions. Clamping a
    // bounded width must change nothing, or a restored sidebar would shift; the values step across
    // 140 and 400 one pixel at a time.
    for (const int width : { 0, 120, 139, 140, 208, 400, 401, 600, 5000 })
    {
        const int stored = EditorLayoutBounds::boundedSidebarWidth (width);
        EXPECT_EQ (clampSidebarWidth (stored), stored) << width;
    }
}

} // namespace
