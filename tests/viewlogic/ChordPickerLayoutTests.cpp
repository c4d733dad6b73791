// Where the "Build a chord" panel puts its controls at the widths it is used at.

#include <ui/picker/logic/ChordPickerLayout.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ostinel::ChordPickerLayout;

namespace
{

::testing::AssertionResult isAt (const Box& box, int x, int y, int width, int height)
{
    // Comparing through a Box lets a failure print the position and size the layout gave, which a
    // bare comparison of the two would leave out.
    if (box == Box { x, y, width, height })
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << box.x << ", " << box.y << ", " << box.width << ", " << box.height << ")";
}

// At 560 wide the row is used up: the add button ends at 536, 24 short of the panel's edge, and
// the chord box before it is down to 80. The octave, inversion and spelling buttons therefore get
// no room.
TEST (ChordPickerLayout, ANarrowPanelKeepsTheAddButtonBeforeTheSmallerOnes)
{
    const auto layout = layoutPicker (560, 280, false);
    EXPECT_TRUE (isAt (layout.title, 24, 20, 160, 40));
    EXPECT_TRUE (isAt (layout.play, 196, 25, 40, 30));
    EXPECT_TRUE (isAt (layout.capture, 242, 25, 40, 30));
    EXPECT_TRUE (isAt (layout.chordBox, 288, 25, 80, 30));
    // The cycle button lies inside the chord box, not beside it: the box spans 288 to 368, and the
    // button ends at 364 with 4 pixels around it on the top, right and bottom.
    EXPECT_TRUE (isAt (layout.cycle, 342, 29, 22, 22));
    EXPECT_TRUE (isAt (layout.add, 376, 25, 160, 30));
    // A width of 0 is how the layout reports a control it does not place.
    for (const auto* squeezed : { &layout.raiseOctave, &layout.dropOctave, &layout.inversion, &layout.spelling })
        EXPECT_EQ (squeezed->width, 0);
}

// The row is filled from both ends: title, play and capture keep their places from the left, the
// add button ends at 976, and the chord box takes what lies between, here 288 to 544.
TEST (ChordPickerLayout, AWidePanelFitsEveryHeaderButtonAndGivesTheRestToTheChordBox)
{
    const auto layout = layoutPicker (1000, 280, false);
    EXPECT_TRUE (isAt (layout.chordBox, 288, 25, 256, 30));
    EXPECT_TRUE (isAt (layout.spelling, 552, 25, 46, 30));
    EXPECT_TRUE (isAt (layout.inversion, 606, 25, 54, 30));
    EXPECT_TRUE (isAt (layout.dropOctave, 668, 25, 48, 30));
    EXPECT_TRUE (isAt (layout.raiseOctave, 720, 25, 48, 30));
    EXPECT_TRUE (isAt (layout.add, 776, 25, 200, 30));

    // 824 is the least width that holds every header button: the add button starts at 600, the
    // four smaller ones reach back to 376, and after a gap of 8 the box keeps 288 to 368, its
    // least width of 80. One more pixel goes to the box.
    EXPECT_EQ (layoutPicker (824, 280, false).chordBox.width, 80);
    EXPECT_EQ (layoutPicker (825, 280, false).chordBox.width, 81);
}

TEST (ChordPickerLayout, RootButtonsAreSizedLikeKeysAndTheGridsShareTheRowsBelow)
{
    const auto layout = layoutPicker (1000, 280, false);
    EXPECT_TRUE (isAt (layout.roots[0], 24, 70, 87, 52));     // C
    EXPECT_TRUE (isAt (layout.roots[1], 114, 70, 61, 36));    // C#: a black key, shorter and narrower
    // The last root button must end within the right margin, 24 short of 1000, although white and
    // black keys differ in width.
    EXPECT_LE (layout.roots[11].right(), 976);

    // Five qualities make a row, so index 7 is column 2 of row 1: 24 + 2 * (89 + 5) = 212 across
    // and 134 + 38 + 5 = 177 down.
    EXPECT_TRUE (isAt (layout.qualities[7], 212, 177, 89, 38));   // "6": third column, second row
    EXPECT_TRUE (isAt (layout.extensions[0], 508, 134, 62, 38));
    EXPECT_TRUE (isAt (layout.extensions[6], 910, 134, 62, 38));
    // The lower-structure button hangs 8 pixels under the extension row (134 + 38 + 8), so it
    // moves with that row.
    EXPECT_TRUE (isAt (layout.lowerStructure, 508, 180, 120, 30));
    EXPECT_EQ (layout.keyboard.width, 0);
}

TEST (ChordPickerLayout, TheKeyboardTakesTheRootButtonsPlace)
{
    const auto layout = layoutPicker (1000, 280, true);
    // The keyboard spans the panel between its margins of 24 and is 63 high where the root buttons
    // were 52, which pushes the grids below it down from 134 to 143.
    EXPECT_TRUE (isAt (layout.keyboard, 24, 70, 952, 63));
    EXPECT_EQ (layout.roots[0].width, 0);
    EXPECT_EQ (layout.qualities[0].y, 143);
    EXPECT_EQ (layout.lowerStructure.y, 189);
}

} // namespace

namespace
{

// The controls a layout places, with their names for the messages.
std::vector<std::pair<std::string, Box>> placedControls (const Layout& layout)
{
    // Play, capture, cycle and the smaller header buttons are not in this list, so the check for
    // cut controls below does not cover them.
    std::vector<std::pair<std::string, Box>> boxes { { "title", layout.title }, { "chord box", layout.chordBox },
                                                     { "add", layout.add }, { "keyboard", layout.keyboard },
                                                     { "Lower Structure", layout.lowerStructure } };
    for (size_t i = 0; i < layout.roots.size(); ++i)
        boxes.emplace_back ("root " + std::to_string (i), layout.roots[i]);
    for (size_t i = 0; i < layout.qualities.size(); ++i)
        boxes.emplace_back ("quality " + std::to_string (i), layout.qualities[i]);
    for (size_t i = 0; i < layout.extensions.size(); ++i)
        boxes.emplace_back ("extension " + std::to_string (i), layout.extensions[i]);

    // Controls that were not placed have an empty box; they are dropped here so that a hidden
    // control is not measured as if it were drawn.
    boxes.erase (std::remove_if (boxes.begin(), boxes.end(),
                                 [] (const auto& entry) { return entry.second.width <= 0 || entry.second.height <= 0; }),
                 boxes.end());
    return boxes;
}

TEST (ChordPickerLayout, AShorterPanelDrawsItsRowsCloserThenShowsTheNoteRowAndFirstQualitiesThenItsHeaderAlone)
{
    // The full height follows from the rows: qualities start at 134, three rows of 38 with gaps of
    // 5 end at 258, and 8 more make 266. With the keyboard they start at 143, which gives 275.
    EXPECT_EQ (fullHeight (false), 266);
    EXPECT_EQ (fullHeight (true), 275);
    EXPECT_EQ (tightHeight (false), 242);
    EXPECT_EQ (tightHeight (true), 253);
    EXPECT_EQ (compactHeight (false), 156);
    EXPECT_EQ (compactHeight (true), 167);

    struct Case
    {
        int height;
        bool keyboard;
        int qualitiesShown;   // 15, 5 or 0
        bool notesShown, extensionsShown, lowerStructureShown;
    };

    // The tight and compact heights are each tried at the limit and one pixel under it. Without
    // the keyboard, 242 still holds all 15 qualities, 241 falls to the first five and loses the
    // lower-structure button, 156 keeps that state and 155 leaves the header alone.
    const Case cases[] = {
        { 266, false, 15, true, true, true },   { 265, false, 15, true, true, true },  { 242, false, 15, true, true, true },
        { 241, false, 5, true, true, false },   { 156, false, 5, true, true, false },  { 155, false, 0, false, false, false },
        { 54, false, 0, false, false, false },
        { 275, true, 15, true, true, true },    { 253, true, 15, true, true, true },   { 252, true, 5, true, true, false },
        { 167, true, 5, true, true, false },    { 166, true, 0, false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.height << (c.keyboard ? " with the keyboard" : ""));
        const auto layout = layoutPicker (1000, c.height, c.keyboard);

        // At 54 this also needs the header itself to move or shrink: a title at its usual 20 with
        // a height of 40 would end at 60.
        for (const auto& [name, box] : placedControls (layout))
            EXPECT_LE (box.bottom(), c.height) << name << " is cut";

        const auto shownQualities = std::count_if (layout.qualities.begin(), layout.qualities.end(),
                                                   [] (const Box& box) { return box.width > 0; });
        EXPECT_EQ (shownQualities, c.qualitiesShown);
        EXPECT_EQ ((c.keyboard ? layout.keyboard.width : layout.roots[0].width) > 0, c.notesShown);
        EXPECT_EQ (layout.extensions[6].width > 0, c.extensionsShown);
        EXPECT_EQ (layout.lowerStructure.width > 0, c.lowerStructureShown);
        EXPECT_GT (layout.add.width, 0) << "the header row stays";
        EXPECT_GT (layout.chordBox.width, 0);
    }
}

TEST (ChordPickerLayout, TooNarrowForItsLabelTheAddButtonIsAPlusAndTheTitleGivesWayBeforeIt)
{
    // The picker beside an open sidebar in the least window: 432 wide.
    const auto least = layoutPicker (432, 266, false);
    // Counting back from 408: a plus button of 40, a gap of 8, the box at its least width of 80,
    // then capture and play leave the title 152 instead of 160.
    EXPECT_FALSE (least.addShowsLabel);
    EXPECT_TRUE (isAt (least.add, 368, 25, 40, 30));
    EXPECT_TRUE (isAt (least.title, 24, 20, 152, 40));
    EXPECT_TRUE (isAt (least.chordBox, 280, 25, 80, 30));

    // The last argument is the width the label needs. At 560 the add button can have 160, so a
    // label of 160 just fits, while one of 190 turns it into the plus of 40 rather than being cut.
    EXPECT_TRUE (layoutPicker (560, 266, false, 160).addShowsLabel);
    const auto longLabel = layoutPicker (560, 266, false, 190);   // "Save Chord in Progression"
    EXPECT_FALSE (longLabel.addShowsLabel);
    EXPECT_EQ (longLabel.add.width, 40);

    // The octave buttons come as a pair.
    const auto besideSidebar = layoutPicker (692, 266, false);
    // The add button starts at 468, so the box could give up 92 pixels before falling under 80.
    // The pair needs 108 with its gaps; one octave button would fit, but is not shown alone.
    EXPECT_EQ (besideSidebar.add.width, 200);
    EXPECT_EQ (besideSidebar.raiseOctave.width, 0);
    EXPECT_EQ (besideSidebar.dropOctave.width, 0);

    // The smaller buttons come only whole; what is left of the row goes to the chord box.
    const auto middle = layoutPicker (800, 266, false);
    EXPECT_TRUE (middle.addShowsLabel);
    EXPECT_EQ (middle.add.width, 200);
    EXPECT_EQ (middle.raiseOctave.width, 48);
    EXPECT_EQ (middle.inversion.width, 54);
    // Spelling would need 46 and a gap of 8, leaving the box 56 of its 110, under the least width
    // of 80, so it is left out and the box keeps the space.
    EXPECT_EQ (middle.spelling.width, 0);
    EXPECT_TRUE (isAt (middle.chordBox, 288, 25, 110, 30));
}

} // namespace
