/*
 * Checks the VST3 instrument chooser: how it sizes and scrolls its grid, how it answers the mouse,
 * and how it looks in a dialog in both themes. The first two tests build the content on its own,
 * and mouse input comes from calling the grid's handlers directly with made-up events, so no real
 * pointer is needed. The last test hands the content to a dialog overlay on an editor and samples
 * pixels of a snapshot. Tiles are mostly found through the chooser's own cellBounds, but the sizes
 * and edge points are written out in pixels.
 */
#include "UiTestSupport.h"

#include "ui/dialogs/Vst3ChooserContent.h"
#include "ui/look/Theme.h"

namespace
{

using namespace ostinel;
using ostinel::testing::coloursNear;
using ostinel::testing::mouseEventOn;
using ostinel::testing::runPendingMessages;
using ostinel::testing::TestEditor;
using ostinel::testing::expectPicture;

juce::StringArray instrumentNames (int count)
{
    // The first name is there before the loop, so count includes it: 5 gives "No Instrument" and
    // "Instrument 1" to "Instrument 4", and each number equals its index.
    juce::StringArray names { "No Instrument" };
    for (int i = 1; i < count; ++i)
        names.add ("Instrument " + juce::String (i));
    return names;
}

TEST (Vst3ChooserContent, FourTilesARowAtMostTwelveRowsInViewScrolledToTheSelection)
{
    struct Case
    {
        int count, selected;
        int selectedAfter, height, gridHeight, viewTop;
    };

    // Rows are 26 pixels high with four names each, so 100 names make 25 rows, 650 pixels, of
    // which 12 rows (312) are in view. Index 41 is in row 41 / 4 = 10, and two rows above it put
    // the top at 8 * 26 = 208. Index 99 is in row 24 and would want 22 * 26 = 572, but the view
    // ends at 650 - 312 = 338. A selection outside the names, such as -1 or 5 of 1, becomes 0.
    const Case cases[] = {
        { 1, -1, 0, 26, 26, 0 },        // only "No Instrument"
        { 1, 5, 0, 26, 26, 0 },
        { 0, 2, 0, 26, 26, 0 },         // no names at all still has a row
        { 5, 3, 3, 52, 52, 0 },
        { 100, 41, 41, 312, 650, 208 }, // row 10, two rows below the top
        { 100, 99, 99, 312, 650, 338 }, // the last rows: only as far as the grid goes
    };

    for (const auto& c : cases)
    {
        Vst3ChooserContent content (instrumentNames (c.count), c.selected);
        EXPECT_EQ (content.selectedIndex, c.selectedAfter) << c.count << " " << c.selected;
        EXPECT_EQ (content.getWidth(), 600);
        EXPECT_EQ (content.getHeight(), c.height) << c.count;
        EXPECT_EQ (content.grid.getLocalBounds(), juce::Rectangle<int> (0, 0, 600, c.gridHeight));
        EXPECT_EQ (content.viewport.getViewPositionY(), c.viewTop) << c.count << " " << c.selected;
        EXPECT_EQ (content.viewport.getBounds(), content.getLocalBounds());
    }
}

TEST (Vst3ChooserContent, AClickSelectsADoubleClickConfirmsAndTheEmptyCellsDoNothing)
{
    // Six names fill row 0 and half of row 1, so cells 6 and 7 lie inside the grid but have no
    // entry.
    Vst3ChooserContent content (instrumentNames (6), 0);
    int confirmed = 0;
    content.onConfirm = [&] { ++confirmed; };
    auto& grid = content.grid;
    const auto centreOf = [] (int index) { return Vst3ChooserContent::cellBounds (index).getCentre().toFloat(); };

    grid.mouseDown (mouseEventOn (grid, centreOf (5)));
    EXPECT_EQ (content.selectedIndex, 5);
    EXPECT_EQ (confirmed, 0);

    grid.mouseDown (mouseEventOn (grid, centreOf (7)));   // the last row's empty cell
    grid.mouseDoubleClick (mouseEventOn (grid, centreOf (7)));
    EXPECT_EQ (content.selectedIndex, 5);
    EXPECT_EQ (confirmed, 0);

    grid.mouseDoubleClick (mouseEventOn (grid, centreOf (5)));
    EXPECT_EQ (confirmed, 1) << "the selected tile confirms too";

    // No mouseDown comes first here, so the double-click handler must select the tile as well as
    // confirm it.
    grid.mouseDoubleClick (mouseEventOn (grid, centreOf (2)));
    EXPECT_EQ (content.selectedIndex, 2);
    EXPECT_EQ (confirmed, 2);

    grid.mouseMove (mouseEventOn (grid, centreOf (3)));
    EXPECT_EQ (grid.hoveredIndex, 3);
    // This is the last pixel of the 600 by 52 grid, in the empty cell 7, so the hover has to clear
    // instead of staying on tile 3.
    grid.mouseMove (mouseEventOn (grid, { 599.0f, 51.0f }));
    EXPECT_EQ (grid.hoveredIndex, -1);
    grid.mouseMove (mouseEventOn (grid, centreOf (1)));
    grid.mouseExit (mouseEventOn (grid, centreOf (1)));
    EXPECT_EQ (grid.hoveredIndex, -1);

    // A cell owns its left and top edges but not its right and bottom ones: x = 149 is still
    // column 0 and 150 is column 1. Point (599, 26) is row 1, column 3, so 1 * 4 + 3 = 7.
    const std::pair<juce::Point<int>, int> hits[] = {
        { { 0, 0 }, 0 }, { { 149, 25 }, 0 }, { { 150, 0 }, 1 }, { { 599, 26 }, 7 }, { { 600, 0 }, -1 }, { { -1, 0 }, -1 },
        { { 0, -1 }, -1 },
    };
    for (const auto& [point, index] : hits)
        EXPECT_EQ (Vst3ChooserContent::entryAt (point, 8), index) << point.toString();
}

TEST (Vst3ChooserContent, LooksRightInBothThemes)
{
    for (const auto mode : { theme::Mode::light, theme::Mode::dark })
    {
        // Off the desktop, so that the dialog takes no keyboard focus from the windows of
        // other tests sharing the virtual display.
        TestEditor editor (mode, 900, 500);

        juce::StringArray names { "No Instrument", "FixtureSynth", "Analogue Strings", "A Very Long Instrument Name Indeed",
                                  "Bells", "Choir" };
        auto content = std::make_unique<Vst3ChooserContent> (names, 2);
        // Taken before the move, which leaves content null. The overlay owns the chooser from then
        // on, so this pointer is good only while the dialog is open.
        auto* chooser = content.get();
        juce::Component::SafePointer<OstinelDialogOverlay> overlay (
            OstinelDialogOverlay::showContent (&editor, "Choose VST3 Plugin", std::move (content),
                                               { { "Cancel" }, { "Select", true } }, nullptr));
        ASSERT_NE (overlay, nullptr);
        // Hovering tile 4 while tile 2 is selected puts both states into one picture.
        chooser->grid.mouseMove (mouseEventOn (chooser->grid, Vst3ChooserContent::cellBounds (4).getCentre().toFloat()));
        runPendingMessages (30);

        const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
        expectPicture (image, juce::String ("vst3-chooser-") + (theme::isDark (mode) ? "dark" : "light") + ".png");

        // Somewhere in the selected tile's tick box, the accent; none in the next tile's.
        const auto accentInTickOf = [&] (int index)
        {
            const auto cell = Vst3ChooserContent::cellBounds (index);
            // The grid is nested in the viewport and the dialog, so its points are mapped to the
            // editor's coordinates, which are also the snapshot's pixels.
            const auto topLeft = editor.getLocalPoint (&chooser->grid, cell.getPosition() + juce::Point<int> (6, 6));
            const auto bottomRight = editor.getLocalPoint (&chooser->grid, cell.getPosition() + juce::Point<int> (20, 20));
            for (int y = topLeft.y; y <= bottomRight.y; ++y)
                for (int x = topLeft.x; x <= bottomRight.x; ++x)
                    if (coloursNear (image.getPixelAt (x, y), theme::accent (mode), 12))
                        return true;
            return false;
        };
        EXPECT_TRUE (accentInTickOf (2));
        EXPECT_FALSE (accentInTickOf (3));

        // The editor is destroyed at the end of each pass, so the dialog is closed while its
        // parent still exists.
        OstinelDialogOverlay::closeAll (editor);
    }
}

} // namespace
