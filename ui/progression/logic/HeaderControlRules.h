#pragma once

#include "ui/look/logic/OverlayGeometry.h"

// The arithmetic of the progression header's small controls: the guitar label switch's
// two segments, the "Reset positions" button's icon and text, and the MIDI drag
// handle's grip. Any thread.
namespace ostinel
{

// The guitar label switch: segment 0 finger numbers, 1 chord tones, split at x 25.
int guitarLabelSegmentAt (float x) noexcept;

// Segment i's highlight, (26 i + 2, 2, 22, 18).
IntBox guitarLabelSegmentBox (int segment) noexcept;

// "Reset positions": a 12-pixel cycle icon and the text after it, both inside
// 10 pixels of padding; a button too narrow for both shows the icon alone, moved left.
struct FitPositionsLayout
{
    float iconX = 10.0f, iconY = 0.0f;   // the 12 x 12 square the icon is fitted into
    IntBox text;                          // empty when there is no room
};

FitPositionsLayout layoutFitPositionsButton (int width, int height) noexcept;

// The drag handle's grip of four dots and its "MIDI" text, centred together.
struct DragHandleLayout
{
    int gripX = 0;
    int gripY = 0;       // the upper dots; the lower ones 4 below, the right ones 4 right
    IntBox text;
};

DragHandleLayout layoutMidiDragHandle (int width, int height, int textWidth) noexcept;

} // namespace ostinel
