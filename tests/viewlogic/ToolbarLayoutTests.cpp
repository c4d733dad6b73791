#include "ui/shell/logic/ToolbarLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace ostinel;

// The controls as they read left to right, with the gap the layout leaves after each.
std::vector<IntBox> inReadingOrder (const ToolbarLayout& l, bool withHostSync)
{
    std::vector<IntBox> boxes { l.undo, l.redo, l.midiListen, l.capture, l.pattern, l.key, l.tempo, l.meter,
                                l.keyboardTrigger, l.triggerField };
    if (withHostSync)
        boxes.push_back (l.hostSync);
    for (const auto& box : { l.play, l.volume, l.output, l.menu })
        boxes.push_back (box);
    return boxes;
}

TEST (ToolbarLayout, AtTheDefaultWidthThePluginShortensOnlyTheUndoButtonAndTheStandaloneLeavesFortyFree)
{
    EXPECT_EQ (toolbarNeededWidth (true), 1282);
    EXPECT_EQ (toolbarNeededWidth (false), 1240);

    const auto plugin = layoutToolbar (1280, toolbarHeight, true);
    EXPECT_EQ (plugin.undo.width, 26);
    EXPECT_EQ (plugin.undo.x, plugin.title.right()) << "nothing free between title and undo";
    EXPECT_EQ (plugin.menu, (IntBox { 1224, 11, 38, 30 })) << "18 from the right edge";
    EXPECT_EQ (plugin.hostSync.width, 34);

    const auto standalone = layoutToolbar (1280, toolbarHeight, false);
    EXPECT_EQ (standalone.undo.width, 28);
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

TEST (ToolbarLayout, AtEveryScaleTheControlsKeepTheirOrderAndGapsAndNarrowBarsShrinkTheLeftEndFirst)
{
    // Logical widths of a 1280-pixel window at the scales 0.5, 1 and 1.5, and the smallest window.
    for (const bool withHostSync : { true, false })
    {
        for (const int width : { 2560, 1280, 853, 640 })
        {
            SCOPED_TRACE (testing::Message() << "width " << width << (withHostSync ? " plug-in" : " standalone"));
            const auto layout = layoutToolbar (width, toolbarHeight, withHostSync);
            const auto boxes = inReadingOrder (layout, withHostSync);

            EXPECT_EQ (layout.title, (IntBox { 18, 11, 86, 30 }));
            EXPECT_EQ (boxes.back().right(), width - 18);

            for (size_t i = 0; i < boxes.size(); ++i)
            {
                EXPECT_EQ (boxes[i].y, 11);
                EXPECT_EQ (boxes[i].height, 30);
                EXPECT_GE (boxes[i].width, 0);
                EXPECT_GE (boxes[i].x, layout.title.right());
                if (i > 0)
                    EXPECT_LE (boxes[i - 1].right(), boxes[i].x) << "control " << i << " overlaps the one before";
            }
        }
    }

    // 640 wide: the right-hand group keeps its full sizes from the menu leftwards as long as
    // there is room; the controls left of where it ends get nothing.
    const auto narrowPlugin = layoutToolbar (640, toolbarHeight, true);
    EXPECT_EQ (narrowPlugin.output.width, 160);
    EXPECT_EQ (narrowPlugin.hostSync.width, 34);
    EXPECT_EQ (narrowPlugin.triggerField.width, 130);
    EXPECT_EQ (narrowPlugin.triggerField.x, narrowPlugin.title.right() + 4) << "its gap is all that is left";
    EXPECT_EQ (narrowPlugin.keyboardTrigger.width, 0);
    EXPECT_EQ (narrowPlugin.undo.width, 0);

    const auto narrowStandalone = layoutToolbar (640, toolbarHeight, false);
    EXPECT_EQ (narrowStandalone.keyboardTrigger.width, 34) << "the host sync's room goes to the next control";
    EXPECT_EQ (narrowStandalone.meter.width, 0);
}

TEST (ToolbarLayout, AWideBarPutsAllTheFreeSpaceBetweenTitleAndUndo)
{
    const auto wide = layoutToolbar (2560, toolbarHeight, true);
    const auto regular = layoutToolbar (1282, toolbarHeight, true);

    EXPECT_EQ (wide.undo.x - wide.title.right(), 2560 - 1282);
    EXPECT_EQ (regular.undo.x, regular.title.right());
    EXPECT_EQ (wide.output.width, regular.output.width);
    EXPECT_EQ (wide.output.right() - wide.undo.x, regular.output.right() - regular.undo.x);
}

TEST (ToolbarLayout, ABarTooSmallForItsMarginsGetsEmptyBoxes)
{
    const auto tiny = layoutToolbar (30, 16, true);
    EXPECT_EQ (tiny.title.width, 0);
    EXPECT_EQ (tiny.title.height, 0);
    EXPECT_EQ (tiny.menu.width, 0);
    EXPECT_EQ (tiny.menu.x, 18);
}

} // namespace
