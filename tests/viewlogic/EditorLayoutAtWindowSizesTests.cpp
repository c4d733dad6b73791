// The window at the sizes people use: what each panel gets, whether the suggestions show
// their tabs and two whole lines of chords, and what a divider drag leaves behind.

#include "ui/editor/logic/EditorLayout.h"
#include "ui/picker/logic/ChordPickerLayout.h"
#include "ui/suggestions/logic/SuggestionListLayout.h"
#include "ui/suggestions/logic/SuggestionPanelRules.h"

#include <gtest/gtest.h>

namespace
{

using namespace ostinel;

constexpr int openSidebar = 208;
constexpr int closedSidebar = EditorSizes::collapsedSidebarWidth;

// A fresh layout as the editor first lays it out, at 1280 x 860.
EditorLayoutState freshLayout (bool pickerCollapsed = false)
{
    EditorLayoutState layout;
    layout.pickerCollapsed = pickerCollapsed;
    layOutEditor (layout, 1280, 860, openSidebar, {});
    return layout;
}

// The panel's tab row lies whole inside it, and its list shows two whole lines of rows:
// those of one group that wraps, or, when everyGrouping, also a group's one line and the
// next group's line under its title.
::testing::AssertionResult showsTabsAndTwoLinesOfChords (const IntBox& panel, bool everyGrouping)
{
    SuggestionPanelLayoutInput input;
    input.width = panel.width;
    input.height = panel.height;
    input.titleTextWidth = 200;
    input.contextTextWidths[0] = 34;
    input.contextTextWidths[2] = 24;
    input.scrollBarThickness = 8;
    const auto layout = layoutSuggestionPanel (input);

    const auto& tabs = layout.categoryTabs;
    if (tabs.width <= 0 || tabs.y < 0 || tabs.bottom() > layout.viewport.y || tabs.right() > panel.width - 28)
        return ::testing::AssertionFailure() << "the tabs lie at (" << tabs.x << ", " << tabs.y << ", " << tabs.width
                                             << ", " << tabs.height << ") in a panel " << panel.width << " x " << panel.height;

    // Chips of a usual width: twenty in one group, or two groups of two.
    const SuggestionRowSize chip { 118, suggestionLineHeight };
    std::vector<std::vector<int>> groupings { { 20 } };
    if (everyGrouping)
        groupings.push_back ({ 2, 2 });

    for (const auto& groups : groupings)
    {
        int count = 0;
        for (const int size : groups)
            count += size;

        const auto list = layoutSuggestionList (layout.listWidth, (int) groups.size(), groups,
                                                std::vector<SuggestionRowSize> ((size_t) count, chip));
        const auto secondLine = std::find_if (list.rows.begin(), list.rows.end(),
                                              [&] (const IntBox& row) { return row.y > list.rows.front().y; });
        if (secondLine == list.rows.end())
            return ::testing::AssertionFailure() << "one line only";

        if (secondLine->bottom() > layout.viewport.height)
            return ::testing::AssertionFailure() << "in " << groups.size() << " group(s) the second line ends at "
                                                 << secondLine->bottom() << " in a list " << layout.viewport.height << " high";
    }
    return ::testing::AssertionSuccess();
}

// Every control the picker places lies whole within its height.
::testing::AssertionResult placesOnlyWholeRows (const IntBox& picker)
{
    const auto layout = ChordPickerLayout::layoutPicker (picker.width, picker.height, false);
    std::vector<ChordPickerLayout::Box> boxes { layout.title, layout.play, layout.capture, layout.chordBox, layout.add,
                                                layout.spelling, layout.inversion, layout.dropOctave, layout.raiseOctave,
                                                layout.lowerStructure };
    boxes.insert (boxes.end(), layout.roots.begin(), layout.roots.end());
    boxes.insert (boxes.end(), layout.qualities.begin(), layout.qualities.end());
    boxes.insert (boxes.end(), layout.extensions.begin(), layout.extensions.end());

    for (const auto& box : boxes)
        if (box.width > 0 && box.height > 0 && box.bottom() > picker.height)
            return ::testing::AssertionFailure() << "a control ends at " << box.bottom() << " in a picker " << picker.height << " high";
    return ::testing::AssertionSuccess();
}

TEST (EditorLayoutAtWindowSizes, TheSuggestionsKeepTheirTabsAndTwoLinesOfChordsAndThePickerGivesWayFirst)
{
    struct Case
    {
        int width, height;
        bool pickerCollapsed;
        int progressionMinimum;   // 180 for fresh settings, 204 with a meter's bar band
        int progression, suggestions, picker;
        bool everyGrouping;
        const char* what;
    };

    const Case cases[] = {
        { 640, 430, false, 180, 180, 192, 0, true, "the picker out of sight, the suggestions without their title row" },
        { 640, 430, true, 180, 180, 184, 0, true, "a collapsed picker, its strip narrowed to 2" },
        // With a meter's bar band the least window has 168 for the suggestions: the tabs and
        // two lines of a group, which the narrow column wraps; a second group's line is cut.
        { 640, 430, false, 204, 204, 168, 0, false, "with a meter" },
        { 640, 430, true, 204, 204, 162, 0, false, "with a meter and a collapsed picker, no strip" },
        { 900, 600, false, 180, 180, 302, 54, true, "the picker's header row alone" },
        { 900, 600, true, 180, 180, 339, 0, true, "a collapsed picker" },
        { 900, 600, false, 204, 204, 278, 54, true, "with a meter" },
        { 1366, 728, false, 180, 180, 242, 242, true, "every picker row, closer together" },
        { 1366, 728, true, 180, 180, 467, 0, true, "a collapsed picker" },
        { 1366, 728, false, 204, 204, 304, 156, true, "with a meter: the picker's note row and first qualities" },
        { 1920, 1080, false, 180, 253, 424, 339, true, "a third of the growth each" },
        { 1920, 1080, true, 180, 290, 709, 0, true, "a collapsed picker" },
    };

    for (const auto& c : cases)
        for (const int sidebar : { openSidebar, closedSidebar })
        {
            SCOPED_TRACE (testing::Message() << c.width << " x " << c.height << (sidebar == openSidebar ? ", sidebar open, " : ", sidebar closed, ")
                                             << c.what);
            auto layout = freshLayout (c.pickerCollapsed);
            const PanelMinimums minimums { c.progressionMinimum, EditorSizes::pickerFloor };
            const auto panels = layOutEditor (layout, c.width, c.height, sidebar, minimums);

            EXPECT_EQ (panels.progression.height, c.progression);
            EXPECT_EQ (panels.suggestions.height, c.suggestions);
            EXPECT_EQ (panels.picker.height, c.picker);
            if (! c.pickerCollapsed)
            {
                EXPECT_EQ (panels.picker.bottom(), c.height) << "the picker ends at the window's bottom";
                EXPECT_EQ (panels.lowerSplitter.height, c.picker > 0 ? 6 : 0) << "out of sight with its splitter";
            }
            EXPECT_TRUE (showsTabsAndTwoLinesOfChords (panels.suggestions, c.everyGrouping));
            EXPECT_TRUE (placesOnlyWholeRows (panels.picker));
            EXPECT_EQ (layout.progressionHeight, 180) << "the wanted heights stay";
            EXPECT_EQ (layout.pickerHeight, 266);
        }
}

TEST (EditorLayoutAtWindowSizes, AWindowGrownBackShowsTheFreshSplitAgain)
{
    for (const bool pickerCollapsed : { false, true })
    {
        auto layout = freshLayout (pickerCollapsed);
        const auto fresh = layOutEditor (layout, 1280, 860, openSidebar, {});

        for (const auto& [width, height] : { std::pair { 640, 430 }, { 900, 600 }, { 1366, 728 }, { 1920, 1080 } })
            layOutEditor (layout, width, height, openSidebar, {});

        const auto back = layOutEditor (layout, 1280, 860, openSidebar, {});
        EXPECT_EQ (back.progression, fresh.progression) << pickerCollapsed;
        EXPECT_EQ (back.suggestions, fresh.suggestions) << pickerCollapsed;
        EXPECT_EQ (back.picker, fresh.picker) << pickerCollapsed;
    }
}

//==============================================================================
TEST (EditorLayoutAtWindowSizes, ADividerDragTheWindowCannotShowChangesNothing)
{
    struct Case
    {
        int width, height;
        bool upper;
        int delta;
        const char* what;
    };

    const Case cases[] = {
        { 900, 600, true, -90, "the progression at its minimum, dragged up" },
        { 1366, 728, true, 60, "the suggestions below their roomy height, dragged down" },
        { 640, 430, true, -40, "at the least size" },
        { 900, 600, false, -50, "the picker in its header row" },
        { 1366, 728, false, -50, "the picker's rows closer together" },
        { 640, 430, false, -50, "the picker out of sight" },
        { 1280, 860, true, -30, "the progression at its minimum at the size it belongs to" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height << ": " << c.what);
        auto layout = freshLayout();
        const auto fresh = layOutEditor (layout, 1280, 860, openSidebar, {});
        layOutEditor (layout, c.width, c.height, openSidebar, {});

        if (c.upper)
            dragUpperSplitter (layout, c.delta, c.height, {});
        else
            dragLowerSplitter (layout, c.delta, c.height, {});

        EXPECT_EQ (layout.progressionHeight, 180);
        EXPECT_EQ (layout.pickerHeight, 266);
        EXPECT_EQ (layout.logicalHeight, 860) << "the layout still belongs to the height it was made at";

        const auto back = layOutEditor (layout, 1280, 860, openSidebar, {});
        EXPECT_EQ (back.progression.height, 180);
        EXPECT_EQ (back.suggestions.height, fresh.suggestions.height) << "350, as before the drag";
        EXPECT_EQ (back.picker.height, 266);
    }
}

TEST (EditorLayoutAtWindowSizes, ADividerDraggedInASmallerWindowKeepsTheUsersShareOfTheRoomAtEverySize)
{
    struct Case
    {
        int height;
        int progressionMinimum;
        int delta;
        int shownThere;        // the progression where the drag was made
        int wanted;            // the wanted height it is kept as, belonging to 860
        const char* what;
    };

    // At 800 the room above the least heights is 28 (88 at 860): 20 of 28 is 63 of 88.
    // With a meter at 600 the picker shows its header row only: 10 of 16 is 40 of 64.
    const Case cases[] = {
        { 800, 180, 20, 200, 243, "the whole picker" },
        { 800, 180, 500, 208, 268, "dragged as far as the suggestions' roomy height" },
        { 600, 204, 10, 214, 244, "the picker in its header row" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const PanelMinimums minimums { c.progressionMinimum, EditorSizes::pickerFloor };
        EditorLayoutState layout;
        layOutEditor (layout, 1280, 860, openSidebar, minimums);
        layOutEditor (layout, 1280, c.height, openSidebar, minimums);

        dragUpperSplitter (layout, c.delta, c.height, minimums);
        EXPECT_EQ (layout.logicalHeight, 860);
        EXPECT_EQ (layout.progressionHeight, c.wanted);
        EXPECT_EQ (layout.pickerHeight, 266) << "the picker's own height stays";

        const auto there = layOutEditor (layout, 1280, c.height, openSidebar, minimums);
        EXPECT_EQ (there.progression.height, c.shownThere) << "the divider follows the pointer";

        // At the height the layout belongs to, the same share of a larger room.
        const auto big = layOutEditor (layout, 1280, 860, openSidebar, minimums);
        EXPECT_EQ (big.progression.height, c.wanted);
        EXPECT_GE (big.suggestions.height, suggestionPanelRoomyHeight);
        EXPECT_GE (big.suggestions.height, there.suggestions.height) << "a larger window never shrinks the suggestions";
        EXPECT_EQ (big.picker.height, 266);

        // What a restart reads back: the stored heights and the height they belong to.
        EditorLayoutState restored;
        restored.progressionHeight = storedProgressionHeight (layout);
        restored.pickerHeight = layout.pickerHeight;
        restored.logicalHeight = layout.logicalHeight;
        EXPECT_EQ (layOutEditor (restored, 1280, c.height, openSidebar, minimums).progression, there.progression);
        EXPECT_EQ (layOutEditor (restored, 1280, 860, openSidebar, minimums).progression, big.progression);
    }
}

TEST (EditorLayoutAtWindowSizes, ADividerDraggedInALargerWindowIsTheSplitThatWindowShows)
{
    auto layout = freshLayout();
    layOutEditor (layout, 1920, 1080, openSidebar, {});   // 253, 424, 339 (a third of the growth each)

    dragUpperSplitter (layout, 47, 1080, {});
    EXPECT_EQ (layout.logicalHeight, 1080) << "the layout now belongs to the larger height";
    EXPECT_EQ (layout.progressionHeight, 300);
    EXPECT_EQ (layout.pickerHeight, 339);

    // Back at 860 each outer panel keeps its share of the room above the least heights:
    // 120 and 73 of 308 are 34 and 21 of 88.
    const auto small = layOutEditor (layout, 1280, 860, openSidebar, {});
    EXPECT_EQ (small.progression.height, 214);
    EXPECT_EQ (small.picker.height, 287);
    EXPECT_EQ (small.suggestions.height, 808 - 214 - 287 - 12);
    EXPECT_EQ (layOutEditor (layout, 1920, 1080, openSidebar, {}).progression.height, 300);
}

} // namespace
