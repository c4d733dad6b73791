#pragma once

#include <array>

// Where every child of the "Build a chord" panel goes for a panel size: a header row
// (title, play, capture, chord box, the right-hand group of buttons), then the root
// buttons or the keyboard, then the quality grid on the left and the extension row on
// the right with "Lower Structure" under it. Logical pixels; pure arithmetic.
namespace ostinel::ChordPickerLayout
{

struct Box
{
    int x = 0, y = 0, width = 0, height = 0;

    int right() const noexcept { return x + width; }
    int bottom() const noexcept { return y + height; }
    bool operator== (const Box& other) const noexcept
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

constexpr int rootButtonCount = 12;
constexpr int qualityButtonCount = 15;
constexpr int extensionButtonCount = 7;

struct Layout
{
    Box title, play, capture, chordBox, cycle;
    Box spelling, inversion, dropOctave, raiseOctave, add;
    bool addShowsLabel = true;                      // else the add button is a "+" with its label as tooltip
    std::array<Box, rootButtonCount> roots {};      // empty while the keyboard is shown
    Box keyboard;                                   // empty while the root buttons are shown
    std::array<Box, qualityButtonCount> qualities {};
    std::array<Box, extensionButtonCount> extensions {};
    Box lowerStructure;
};

// The right-hand group of the header needs this much beside the chord box (gap included);
// the box takes only what is left beyond it, and at least 80 px.
constexpr int headerButtonsWidth = 432;

// The add button is 200 wide where the header has room; narrower, it keeps its label while
// the label fits, else it becomes a square "+" button. The smaller header buttons come
// after it, each placed only where it fits whole.
constexpr int addButtonWidth = 200;
constexpr int addIconWidth = 40;

// The panel's forms by the height it is given: every row at fullHeight or more; every row
// closer together at tightHeight; the header, the note row (or keyboard) and the first row
// of qualities beside the extensions at compactHeight; the header row alone at
// headerOnlyHeight. A row that does not fit whole is not placed.
int fullHeight (bool keyboardShown) noexcept;
int tightHeight (bool keyboardShown) noexcept;
int compactHeight (bool keyboardShown) noexcept;
constexpr int headerOnlyHeight = 54;

// addLabelWidth: what the add button's label needs, its padding included.
Layout layoutPicker (int width, int height, bool keyboardShown, int addLabelWidth = 150);

} // namespace ostinel::ChordPickerLayout
