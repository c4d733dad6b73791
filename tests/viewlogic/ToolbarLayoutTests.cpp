/*
 * Pins down how the toolbar's boxes are placed for a given width, height and form, the form being
 * plug-in or standalone. Each test calls layoutToolbar and reads the returned boxes and fold
 * flags, and the tests share nothing but the constant table of full widths. Together they fix the
 * order in which a shrinking bar gives way: first the free space between title and undo goes, then
 * the key chip narrows, then whole controls fold, and at last what remains is clamped.
 */
#include "ui/toolbar/logic/ToolbarLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace
{

using namespace ostinel;

TEST (ToolbarLayout, AtTheDefaultWidthThePluginNarrowsOnlyTheKeyChipAndTheStandaloneLeavesFortyFree)
{
    // The plug-in needs 42 more than the standalone: the host sync box of 34 and a gap of 8.
    EXPECT_EQ (toolbarNeededWidth (true), 1282);
    EXPECT_EQ (toolbarNeededWidth (false), 1240);

    // At 1280 the plug-in is 2 short of the 1282 it needs. The key chip gives up those 2, going
    // from 176 to 174, so nothing has to fold.
    const auto plugin = layoutToolbar (1280, toolbarHeight, true);
    EXPECT_FALSE (plugin.foldsAny());
    EXPECT_EQ (plugin.key.width, 174);
    EXPECT_EQ (plugin.undo.width, 28) << "no icon is squeezed";
    EXPECT_EQ (plugin.undo.x, plugin.title.right()) << "nothing free between title and undo";
    EXPECT_EQ (plugin.menu, (IntBox { 1224, 11, 38, 30 })) << "18 from the right edge";
    EXPECT_EQ (plugin.hostSync.width, 34);

    // The same 1280 is 40 more than the standalone's 1240, so the key keeps its full 176 and the
    // 40 shows up between title and undo.
    const auto standalone = layoutToolbar (1280, toolbarHeight, false);
    EXPECT_EQ (standalone.key.width, 176);
    EXPECT_EQ (standalone.undo.x - standalone.title.right(), 40);
    EXPECT_EQ (standalone.hostSync, IntBox {}) << "no host sync outside a host";
    EXPECT_EQ (standalone.play.right() + 8, standalone.volume.x) << "play sits beside volume";
}

TEST (ToolbarLayout, TheTriggerFieldHasRoomForANoteNameWithItsSharpAndOctave)
{
    // The chip's caption column takes 84 of its width; "C#-1" needs 26 pixels of mono 14.
    const auto layout = layoutToolbar (1280, toolbarHeight, true);
    EXPECT_EQ (layout.triggerField.width, 130);
    EXPECT_GE (layout.triggerField.width - 84, 40);
}

// Each control's box with its full width and the fold that takes it off the bar.
struct ControlWidth
{
    // A pointer to member, so one loop can read the same box from a fresh layout for each case. A
    // null fold marks a control that stays on the bar at the widths tested.
    IntBox ToolbarLayout::* box;
    int fullWidth;
    std::optional<ToolbarFold> fold;
    const char* name;
};

// The key chip is left out because its width varies; the size test checks it by itself. Undo and
// redo share one fold, as do the keyboard trigger and its field, so each pair has to vanish
// together.
const ControlWidth controlWidths[] = {
    { &ToolbarLayout::title, 86, ToolbarFold::title, "title" },
    { &ToolbarLayout::undo, 28, ToolbarFold::undoRedo, "undo" },
    { &ToolbarLayout::redo, 28, ToolbarFold::undoRedo, "redo" },
    { &ToolbarLayout::midiListen, 34, ToolbarFold::midiListen, "MIDI listen" },
    { &ToolbarLayout::capture, 34, ToolbarFold::capture, "capture" },
    { &ToolbarLayout::pattern, 34, ToolbarFold::pattern, "pattern" },
    { &ToolbarLayout::tempo, 102, std::nullopt, "tempo" },
    { &ToolbarLayout::meter, 112, std::nullopt, "meter" },
    { &ToolbarLayout::keyboardTrigger, 34, ToolbarFold::keyboardTrigger, "keyboard trigger" },
    { &ToolbarLayout::triggerField, 130, ToolbarFold::keyboardTrigger, "trigger field" },
    { &ToolbarLayout::hostSync, 34, ToolbarFold::hostSync, "host sync" },
    { &ToolbarLayout::play, 82, std::nullopt, "play" },
    { &ToolbarLayout::volume, 34, ToolbarFold::volume, "volume" },
    { &ToolbarLayout::output, 160, ToolbarFold::output, "output" },
    { &ToolbarLayout::menu, 38, std::nullopt, "menu" },
};

TEST (ToolbarLayout, AtEverySizeTheWindowAllowsEachControlIsWholeOnTheBarOrInTheMenu)
{
    using F = ToolbarFold;
    struct Case
    {
        int width;
        bool plugin;
        // The order within the list does not matter, as it is only searched. A fold that is not
        // listed must be reported as unfolded, which is how undoRedo is checked at 640.
        std::vector<ToolbarFold> folded;
    };

    // Logical widths: the window's minimum, 900, 1366 and 1920 at scale 1.
    const Case cases[] = {
        { 640, true, { F::keyboardTrigger, F::hostSync, F::capture, F::output, F::midiListen, F::pattern, F::volume, F::title } },
        { 640, false, { F::keyboardTrigger, F::hostSync, F::capture, F::output, F::midiListen, F::pattern, F::volume, F::title } },
        { 900, true, { F::keyboardTrigger, F::hostSync, F::capture, F::output } },
        { 900, false, { F::keyboardTrigger, F::hostSync, F::capture, F::output } },
        { 1366, true, {} },
        { 1366, false, {} },
        { 1920, true, {} },
        { 1920, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "width " << c.width << (c.plugin ? " plug-in" : " standalone"));
        const auto layout = layoutToolbar (c.width, toolbarHeight, c.plugin);

        for (int fold = 0; fold < toolbarFoldCount; ++fold)
            EXPECT_EQ (layout.isFolded ((ToolbarFold) fold),
                       std::find (c.folded.begin(), c.folded.end(), (ToolbarFold) fold) != c.folded.end()) << "fold " << fold;

        std::vector<IntBox> shown;
        for (const auto& control : controlWidths)
        {
            const auto& box = layout.*control.box;
            const bool folded = control.fold && layout.isFolded (*control.fold);
            // The standalone has no host sync box even at 1366, where its fold flag is not set.
            // The flag alone would therefore not explain the empty box, and the form has to be
            // asked as well.
            const bool absent = control.box == &ToolbarLayout::hostSync && ! c.plugin;

            if (folded || absent)
            {
                EXPECT_EQ (box, IntBox {}) << control.name;
                continue;
            }

            EXPECT_EQ (box.width, control.fullWidth) << control.name << " keeps its width";
            EXPECT_EQ (box.y, 11) << control.name;
            EXPECT_EQ (box.height, 30) << control.name;
            shown.push_back (box);
        }

        EXPECT_GE (layout.key.width, 148) << "the key's name still shows";
        shown.push_back (layout.key);
        // Sorting by x lets the loop below compare neighbours only: if no box runs into the next
        // one, no two boxes overlap. It also puts the outermost boxes at the front and back for
        // the margin checks.
        std::sort (shown.begin(), shown.end(), [] (const IntBox& a, const IntBox& b) { return a.x < b.x; });
        EXPECT_GE (shown.front().x, 18);
        // The right end is an exact match while the left is only a lower bound, so the bar is
        // anchored at the right margin. At 640 the last box must end at 622.
        EXPECT_EQ (shown.back().right(), c.width - 18);
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_LE (shown[i - 1].right(), shown[i].x) << "box " << i << " overlaps the one before";
    }
}

TEST (ToolbarLayout, TheKeyChipNarrowsBeforeAnythingFoldsAndGrowsBackFirst)
{
    // 1254 is the last width without a fold: 1282 less the 28 the key can give, from 176 down to
    // 148. One pixel less and the keyboard trigger goes, which frees enough for the key to return
    // to 176.
    EXPECT_FALSE (layoutToolbar (1254, toolbarHeight, true).foldsAny());
    EXPECT_EQ (layoutToolbar (1254, toolbarHeight, true).key.width, 148);
    EXPECT_TRUE (layoutToolbar (1253, toolbarHeight, true).isFolded (ToolbarFold::keyboardTrigger));
    EXPECT_EQ (layoutToolbar (1253, toolbarHeight, true).key.width, 176) << "the room the fold frees goes to the key first";
}

TEST (ToolbarLayout, ABarNarrowerThanTheControlsThatStayClampsTheLeftEndFirst)
{
    const auto narrow = layoutToolbar (500, toolbarHeight, false);
    EXPECT_EQ (narrow.undo, IntBox {});
    EXPECT_EQ (narrow.menu.width, 38);
    EXPECT_EQ (narrow.play.width, 82);
    EXPECT_EQ (narrow.meter.width, 112);
    EXPECT_EQ (narrow.tempo.width, 102);
    // The 36 is both margins of 18. Each number in the brackets is a control with its gap: menu 38
    // + 8, play 82 + 4, meter 112 + 8, tempo 102 + 8. That leaves 102 for the key, below the 148
    // it keeps while folding still helps.
    EXPECT_EQ (narrow.key.width, 500 - 36 - (46 + 86 + 120 + 110)) << "what is left";
}

TEST (ToolbarLayout, AWideBarPutsAllTheFreeSpaceBetweenTitleAndUndo)
{
    const auto wide = layoutToolbar (2560, toolbarHeight, true);
    const auto regular = layoutToolbar (1282, toolbarHeight, true);

    // 1282 is the exact fit, so the whole surplus of 1278 has to appear in this one gap.
    EXPECT_EQ (wide.undo.x - wide.title.right(), 2560 - 1282);
    EXPECT_EQ (regular.undo.x, regular.title.right());
    EXPECT_EQ (wide.output.width, regular.output.width);
    // The span from undo to output stays the same, so the controls right of the gap move as one
    // block and none of them stretches.
    EXPECT_EQ (wide.output.right() - wide.undo.x, regular.output.right() - regular.undo.x);
}

TEST (ToolbarLayout, ABarTooSmallForItsMarginsGetsEmptyBoxes)
{
    // Two margins of 18 already exceed the width of 30, so the sizes must stop at zero instead of
    // going negative. The menu's x then rests on the left margin.
    const auto tiny = layoutToolbar (30, 16, true);
    EXPECT_EQ (tiny.title.width, 0);
    EXPECT_EQ (tiny.title.height, 0);
    EXPECT_EQ (tiny.menu.width, 0);
    EXPECT_EQ (tiny.menu.x, 18);
}

} // namespace

