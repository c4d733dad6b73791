#pragma once

#include "ui/look/logic/OverlayGeometry.h"
#include "ui/picker/logic/ChordPickerLayout.h"

#include "core/model/EditorLayoutBounds.h"

// The window's layout arithmetic: how a window size becomes the bounds of the toolbar,
// the sidebar and the right-hand column (progression view, suggestions panel, chord
// picker and the two splitter bars between them), how a change of window height is
// shared between the panels, and what the splitters' drags and toggles do to the wanted
// heights. Everything is in logical pixels, the window drawn at `editorScale`; the editor
// keeps one EditorLayoutState and calls these. Plain arithmetic, any thread.
namespace ostinel
{

namespace EditorSizes
{
    constexpr int baseWidth = 1280;               // the window at scale 1
    constexpr int baseHeight = 860;
    constexpr int toolbarHeight = 52;
    constexpr int collapsedSidebarWidth = 8;
    constexpr int splitterHeight = 6;
    constexpr int collapsedPickerGap = 17;        // left empty below the lower splitter while there is room
    constexpr int progressionFloor = 172;         // the least progression height stored: its header and a row of plain cards
    constexpr int stripScrollBarRoom = 8;         // below the cards, for the strip's sideways scroll bar
    constexpr int patternBadgeRowHeight = 22;
    constexpr int barBandHeight = 24;             // the strip's bar numbers above the cards, while a meter is set
    constexpr int cardDiagramExtraHeight = 52;    // a card row with notation or a diagram (142) over plain cards (90)
    constexpr int pickerFloor = 266;
    constexpr int pickerFloorWithKeyboard = 275;
    constexpr int chordKeyboardHeightStep = 9;    // the chord keyboard's rows make the picker this much taller
}

// The editor's layout members. The wanted heights are the user's: they belong to the
// content height logicalHeight, and a window of another height shows them with the
// difference shared out (layoutAtHeight) without changing them, so a split the window
// squeezed comes back when the size does. Only the splitters' drags, the toggles, the card
// diagrams and the chord keyboard change them.
struct EditorLayoutState
{
    int progressionHeight = EditorLayoutBounds::defaultProgressionHeight;   // wanted heights
    int progressionExtraHeight = 0;     // part of progressionHeight while cards show notation or diagrams
    int pickerHeight = EditorLayoutBounds::defaultPickerHeight;
    int pickerHeightSaved = EditorLayoutBounds::defaultPickerHeight;        // the picker's height for when it is expanded again
    bool suggestionsCollapsed = false;
    bool pickerCollapsed = false;
    float editorScale = 1.0f;
    int logicalHeight = 0;              // the content height the wanted heights belong to; 0 before the first layout
};

// The least heights of the two outer panels at the moment of a layout, and the heights of
// the picker's smaller forms (every row closer together; its note row and first quality
// row; its header row alone).
struct PanelMinimums
{
    int progression = EditorSizes::progressionFloor + EditorSizes::stripScrollBarRoom;
    int picker = EditorSizes::pickerFloor;
    int pickerTight = ChordPickerLayout::tightHeight (false);
    int pickerCompact = ChordPickerLayout::compactHeight (false);
    int pickerHeaderOnly = ChordPickerLayout::headerOnlyHeight;
};

// One whole row of cards above the strip's scroll bar: 180 for plain cards, plus the
// strip's row of pattern badges while it shows them, plus one taller card row while the
// cards show notation or guitar diagrams, plus the bar band while a meter is set.
int minProgressionHeight (bool patternBadgesShown, bool cardDiagramsShown, bool barBandShown) noexcept;

// 275 while the picker shows its chord keyboard, else 266.
int minPickerHeight (bool chordKeyboardShown) noexcept;

// The minimums of a layout: the progression's from its three flags, the picker's forms
// with or without the chord keyboard.
PanelMinimums panelMinimumsFor (int progressionMinimum, bool chordKeyboardShown) noexcept;

// The window length for a logical length at scale: roundToInt (length x scale).
int scaledWindowLength (int logicalLength, float scale) noexcept;

// The content's logical size for a window of width x height at scale.
struct LogicalSize
{
    int width = 0;
    int height = 0;
};
LogicalSize logicalSizeFor (int width, int height, float scale) noexcept;

// The wanted heights as a content newLogicalHeight high shows them. A taller content
// shares its extra height out (a third each to progression and picker while both are
// expanded, the suggestions taking the rest; half each or all to the progression while a
// panel is collapsed). A shorter one, with the suggestions shown, keeps each outer panel's
// share of the room above the least heights (the panels' minimums, the picker's form at
// that height, the suggestions' roomy height): the split the user sees is the same
// proportion at every height, and a panel at its minimum stays there. The result belongs
// to newLogicalHeight. Nothing is shared while the layout belongs to no height yet.
EditorLayoutState layoutAtHeight (const EditorLayoutState& layout, int newLogicalHeight,
                                  const PanelMinimums& minimums) noexcept;

// The bounds of every part, in the content component's logical coordinates.
struct EditorPanels
{
    IntBox toolbar;
    IntBox sidebar;
    IntBox progression;
    IntBox upperSplitter;
    IntBox suggestions;
    IntBox lowerSplitter;
    IntBox picker;
    IntBox toast;
};

// Places the panels in a content of width x height with the sidebar sidebarWidth wide
// (its collapsed width while collapsed), from the wanted heights as that height shows
// them. The suggestions come first: they keep their roomy height while the outer panels
// have height above their minimums to give; then the picker gives way (its rows closer
// together, then its note row and first quality row only, then its header row alone, then
// out of sight with its splitter) so that the suggestions keep their least height (their
// tabs and two lines of rows) wherever the progression's minimum leaves room for it. A
// collapsed picker's empty strip gives way too. The wanted heights are left as they are.
EditorPanels placePanels (const EditorLayoutState& layout, int width, int height, int sidebarWidth,
                          const PanelMinimums& minimums) noexcept;

// What the editor does on every layout: the first one fixes the height the wanted heights
// belong to, then placePanels.
EditorPanels layOutEditor (EditorLayoutState& layout, int width, int height, int sidebarWidth,
                           const PanelMinimums& minimums) noexcept;

// Makes the heights a content logicalHeight high shows (after the minimums, the picker's
// form and the suggestions' share) the wanted heights, belonging to that height.
void settleLayoutAt (EditorLayoutState& layout, int logicalHeight, const PanelMinimums& minimums) noexcept;

// The progression height that is stored for the next editor: without the extra height of
// the card rows, and never below 172.
int storedProgressionHeight (const EditorLayoutState& layout) noexcept;

//==============================================================================
// The splitter bars. Each changes the wanted heights only; the caller lays out again.

// Upper bar dragged by deltaY in a content logicalHeight high: the progression view follows
// the pointer as far as its minimum and the suggestions' roomy height let it. A drag the
// window cannot show changes nothing. One it shows is kept as the user's share of the room:
// at the height the layout belongs to or above, as the split the window shows (the layout
// then belongs to that height); below it, as the progression height that gives the same
// share at the height the layout belongs to, so a larger window shows the same proportion.
void dragUpperSplitter (EditorLayoutState& layout, int deltaY, int logicalHeight, const PanelMinimums& minimums) noexcept;
// A click on the upper bar's grip: the suggestions panel collapses or comes back.
void toggleSuggestionsPanel (EditorLayoutState& layout) noexcept;
// Lower bar dragged by deltaY: the picker grows as the bar goes up, kept the way the upper
// bar's drags are; only a picker in its full form follows. Dragging up a collapsed picker
// expands it at its minimum first.
void dragLowerSplitter (EditorLayoutState& layout, int deltaY, int logicalHeight, const PanelMinimums& minimums) noexcept;
// A click on the lower bar's grip: the picker collapses (keeping its height) or comes back
// at the height it had.
void togglePickerPanel (EditorLayoutState& layout) noexcept;

// The grip of a bar width pixels wide: the pointer at most 14 pixels from its middle. It
// hovers there, a press there never drags, and only a release there toggles.
bool isOverSplitterGrip (int x, int width) noexcept;

//==============================================================================
// The cards switched to notation or guitar diagrams (rows of them) or back to symbols:
// the progression view grows by one taller row per card row (at least one) and gives
// that back, but not below 172.
void showCardDiagramRows (EditorLayoutState& layout, int rows) noexcept;
void hideCardDiagramRows (EditorLayoutState& layout) noexcept;

// The chord keyboard shown or hidden below the picker's buttons: both picker heights move
// by 9 pixels, each kept at the new minimum.
void changeChordKeyboardHeight (EditorLayoutState& layout, bool keyboardShown) noexcept;

} // namespace ostinel
