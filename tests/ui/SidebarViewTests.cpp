// The sidebar on a library of three folders and 40 progressions, drawn in both themes
// (tests/output/sidebar-*.png): folders expanded with a hovered row, folders collapsed, a
// progression dragged over another folder, and the sidebar collapsed to its strip.

#include "SidebarTestSupport.h"

#include "ui/library/SidebarComponent.h"
#include "ui/library/SidebarRows.h"
#include "ui/look/Theme.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;
using theme::Mode;

// Every picture and layout here uses this height, so the fixed pixel positions below, such as the
// grip centred at y = 360, depend on it.
constexpr int sidebarHeight = 720;

// The test body runs once per theme, with the mode arriving through GetParam().
struct SidebarPictures : ::testing::TestWithParam<Mode>
{
    // The fixture library, written before the model reads it.
    struct Library : ScopedLibraryFolder
    {
        // The base class is fully built before this body runs, so the folder can already be passed
        // to the writer as *this.
        explicit Library (bool collapsed) { writeFortyProgressionLibrary (*this, collapsed); }
    };

    // Each scene builds its own, so hovers, scrolling, folds and drags from one scene cannot leak
    // into the next.
    struct Shown
    {
        Shown (Mode mode, bool foldersCollapsed)
            : library (foldersCollapsed), editor (mode, 208, sidebarHeight)
        {
            state.chords = { Chord ("D", "min7"), Chord ("G", "7"), Chord ("C", "maj7") };
            sidebar = std::make_unique<SidebarComponent> (state);
            editor.addAndMakeVisible (*sidebar);
            sidebar->applyThemeColours();
            sidebar->setBounds (0, 0, 208, sidebarHeight);
        }

        // At scale 1.0 one image pixel is one sidebar unit, which lets the tests probe colours at
        // component coordinates.
        juce::Image snapshot() { return sidebar->createComponentSnapshot (sidebar->getLocalBounds(), true, 1.0f); }

        // Declaration order matters: the library exists before the state is constructed, and the
        // sidebar, declared last, is destroyed before the editor that shows it and the state it
        // was built from.
        Library library;
        AppState state;
        TestEditor editor;
        std::unique_ptr<SidebarComponent> sidebar;
    };

    static juce::String modeName (Mode mode) { return theme::isDark (mode) ? "dark" : "light"; }
};

TEST_P (SidebarPictures, ExpandedCollapsedDraggingAndFolded)
{
    const auto mode = GetParam();
    std::vector<juce::Image> panels;

    {
        Shown shown (mode, false);
        auto& sidebar = *shown.sidebar;
        auto& list = sidebar.getItemList();
        // 43 rows are the 3 folder rows plus the 40 progressions; with the folders collapsed only
        // the 3 remain.
        EXPECT_EQ (list.getNumRows(), 43);
        EXPECT_TRUE (sidebar.getViewport().getVerticalScrollBar().isVisible()) << "40 progressions do not fit";
        EXPECT_EQ (sidebar.getHeaderLink().getText(), "Collapse all");

        // A hovered progression with the pointer on its delete icon, and a hovered folder.
        auto* hovered = list.findSavedItem (fixtureId (2));
        ASSERT_NE (hovered, nullptr);
        // Events go straight to the rows in their own coordinates, so several rows can be hovered
        // in one picture, which a real pointer could not do.
        hovered->mouseEnter (mouseEventOn (*hovered, { 16.0f, 24.0f }));
        auto* longName = list.findSavedItem (fixtureId (9));
        longName->mouseEnter (mouseEventOn (*longName, { 120.0f, 24.0f }));
        auto* folder = list.findFolderItem ("Jazz standards");
        folder->mouseEnter (mouseEventOn (*folder, { 40.0f, 13.0f }));

        const auto image = shown.snapshot();
        panels.push_back (image);

        // The panel's own fill and its border line, from the theme.
        EXPECT_TRUE (coloursNear (image.getPixelAt (100, sidebarHeight - 4),
                                  juce::Colour (theme::isDark (mode) ? 0xff282a34 : 0xfff5efe6)));
        EXPECT_TRUE (coloursNear (image.getPixelAt (199, 300), theme::border (mode)));
        // The Default folder's swatch in colour 0 of the table.
        const auto defaultRow = list.findFolderItem ("Default")->getBoundsInParent();
        // The point is 21 across and 13 down from the folder row's corner in list coordinates;
        // converting it to sidebar coordinates accounts for the list's place inside the viewport
        // and gives the pixel to read.
        const auto swatch = sidebar.getLocalPoint (&list, defaultRow.getPosition().translated (21, 13));
        EXPECT_TRUE (coloursNear (image.getPixelAt (swatch.x, swatch.y),
                                  juce::Colour (theme::isDark (mode) ? 0xfff77c56 : 0xffd45c36), 6))
            << image.getPixelAt (swatch.x, swatch.y).toDisplayString (false);
    }

    {
        Shown shown (mode, true);
        EXPECT_EQ (shown.sidebar->getItemList().getNumRows(), 3);
        EXPECT_EQ (shown.sidebar->getHeaderLink().getText(), "Expand all");
        EXPECT_FALSE (shown.sidebar->getViewport().getVerticalScrollBar().isVisible());
        panels.push_back (shown.snapshot());
    }

    {
        // "Misty bars 1-4" dragged over the Film cues folder: the whole group is highlighted.
        Shown shown (mode, false);
        auto& list = shown.sidebar->getItemList();
        auto& viewport = shown.sidebar->getViewport();
        auto* film = list.findFolderItem ("Film cues");
        // Puts the folder row 120 pixels below the top of the view, unless the end of the list
        // stops the scroll sooner.
        viewport.setViewPosition (0, film->getY() - 120);
        auto* dragged = list.findSavedItem (fixtureId (24));
        Gesture drag (*dragged, { 100, 24 });
        // Positions are relative to the dragged row, so the distance between the rows is added.
        // With the folder at 1000 and the row at 700, y is 24 + 340 = 364, which is 1064 in the
        // list: 64 below the folder row's top.
        drag.dragTo ({ 100, 24.0f + (float) (film->getY() + 40 - dragged->getY()) });
        // The target is read and the picture taken while the gesture is still in scope, before
        // anything ends the drag.
        EXPECT_EQ (list.getDropTarget(), "Film cues");
        panels.push_back (shown.snapshot());
    }

    {
        Shown shown (mode, false);
        shown.sidebar->setCollapsed (true);
        // The test stands in for the parent layout here, giving the sidebar the width it asks for
        // once collapsed.
        shown.sidebar->setBounds (0, 0, shown.sidebar->getLayoutWidth(), sidebarHeight);
        EXPECT_EQ (shown.sidebar->getLayoutWidth(), 8);
        EXPECT_FALSE (shown.sidebar->getViewport().isVisible());
        auto& splitter = shown.sidebar->getSplitter();
        splitter.mouseEnter (mouseEventOn (splitter, { 4.0f, (float) sidebarHeight / 2 }));
        splitter.mouseMove (mouseEventOn (splitter, { 4.0f, (float) sidebarHeight / 2 }));

        // Beside the strip, its grip three times larger so that the arrow and dots can be seen.
        const auto strip = shown.snapshot();
        // The crop runs from y = 315 to 405, and 8 by 90 becomes 24 by 270. Low quality resampling
        // keeps the enlarged pixels hard-edged.
        const auto grip = strip.getClippedImage ({ 0, sidebarHeight / 2 - 45, 8, 90 })
                              .rescaled (24, 270, juce::Graphics::lowResamplingQuality);
        juce::Image wide (juce::Image::ARGB, 48, sidebarHeight, true);
        juce::Graphics g (wide);
        g.drawImageAt (strip, 0, 0);
        // Starting at y = 225, the enlarged grip is centred on 360, level with the real one.
        g.drawImageAt (grip, 24, sidebarHeight / 2 - 135);
        panels.push_back (wide);
    }

    int width = 0;
    // Three panels of 208 and one of 48, each followed by a 16 pixel gap, make 736. The drawing
    // loop below must advance by the same step.
    for (const auto& panel : panels)
        width += panel.getWidth() + 16;

    juce::Image sheet (juce::Image::ARGB, width, sidebarHeight, true);
    juce::Graphics g (sheet);
    g.fillAll (theme::background (mode));
    int x = 0;
    for (const auto& panel : panels)
    {
        g.drawImageAt (panel, x, 0);
        x += panel.getWidth() + 16;
    }
    expectPicture (sheet, "sidebar-" + modeName (mode) + ".png");
}

TEST (SidebarScrolling, ARebuildKeepsTheListWhereTheUserScrolledIt)
{
    SidebarPictures::Library library (false);
    AppState state;
    TestEditor editor (Mode::light, 208, sidebarHeight);
    SidebarComponent sidebar (state);
    editor.addAndMakeVisible (sidebar);
    sidebar.setBounds (0, 0, 208, sidebarHeight);

    auto& viewport = sidebar.getViewport();
    viewport.setViewPosition (0, 900);
    // Scrolling is clamped to the list's height, so this confirms that 900 was reachable before
    // the fold is tested.
    ASSERT_EQ (viewport.getViewPositionY(), 900);

    // A folder far down folds (the rows are all made anew), then an unrelated edit.
    state.setFolderCollapsed ("Film cues", true);
    state.dispatchPendingMessages();
    // Folding shortens the list, so the old position may lie past its end. With a list of 1500 and
    // a view of 680 the limit is 820, not 900.
    EXPECT_EQ (viewport.getViewPositionY(), juce::jmin (900, sidebar.getItemList().getHeight() - viewport.getViewHeight()));
    const int afterFold = viewport.getViewPositionY();
    // At zero, a list that jumped back to the top would look the same as one that kept its place,
    // and the last check would prove nothing.
    EXPECT_GT (afterFold, 0);

    state.appendChord (Chord ("A", "min"));
    state.dispatchPendingMessages();
    EXPECT_EQ (viewport.getViewPositionY(), afterFold);
}

INSTANTIATE_TEST_SUITE_P (BothThemes, SidebarPictures, ::testing::Values (Mode::light, Mode::dark));

} // namespace
