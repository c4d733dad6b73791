#pragma once

#include "ui/look/logic/OverlayGeometry.h"

#include <array>
#include <cstddef>

// Where the toolbar's controls go, in logical pixels. Plain arithmetic, tested without a
// display. Any thread.
namespace ostinel
{

// What a bar too narrow for every control takes off it, first to last; each then lives in
// the toolbar's menu. The key, tempo and meter chips, play and the menu button always stay.
enum class ToolbarFold
{
    keyboardTrigger,   // the button with its TRIGGER field
    hostSync,
    capture,
    output,
    midiListen,
    pattern,
    volume,
    title,             // the about panel
    undoRedo,
};

constexpr int toolbarFoldCount = 9;

struct ToolbarLayout
{
    IntBox title, undo, redo, midiListen, capture, pattern, key, tempo, meter,
           keyboardTrigger, triggerField, hostSync, play, volume, output, menu;

    // A folded control's boxes are empty.
    std::array<bool, toolbarFoldCount> folded {};
    bool isFolded (ToolbarFold fold) const noexcept { return folded[(std::size_t) fold]; }
    bool foldsAny() const noexcept;
};

// The bar's height in the editor, logical pixels.
constexpr int toolbarHeight = 52;

// The working area is the bar less 18 on the left and right and 11 at the top and bottom.
// The title is taken from the left, the other controls from the right in reverse reading
// order. When they do not all fit, the KEY chip narrows from 176 to 148 and then controls
// fold, in ToolbarFold's order, until the rest fits; what stays keeps its full width, and
// the room left over lies between the title and undo. Only a bar narrower than the
// controls that never fold clamps them, the left end of the right-hand group first.
// Without host sync (the standalone form) its box stays empty and takes no room.
ToolbarLayout layoutToolbar (int width, int height, bool withHostSync);

// What the controls need side by side at their full widths, margins included.
int toolbarNeededWidth (bool withHostSync);

} // namespace ostinel
