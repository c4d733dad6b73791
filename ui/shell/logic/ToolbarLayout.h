#pragma once

#include "OverlayGeometry.h"

// Where the toolbar's controls go, in logical pixels. Plain arithmetic, tested without a
// display. Any thread.
namespace ostinel
{

struct ToolbarLayout
{
    IntBox title, undo, redo, midiListen, capture, pattern, key, tempo, meter,
           keyboardTrigger, triggerField, hostSync, play, volume, output, menu;
};

// The bar's height in the editor, logical pixels.
constexpr int toolbarHeight = 52;

// The working area is the bar less 18 on the left and right and 11 at the top and bottom.
// The title is taken from the left, the other controls from the right in reverse reading
// order, each clamped to what is left, so when the bar is too narrow the controls at the
// left end of the right-hand group shrink first. Without host sync (the standalone form)
// its box stays empty and takes no room.
ToolbarLayout layoutToolbar (int width, int height, bool withHostSync);

// What the controls need side by side, margins included.
int toolbarNeededWidth (bool withHostSync);

} // namespace ostinel
