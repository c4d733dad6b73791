#pragma once

#include "ui/look/logic/OverlayGeometry.h"

#include <optional>

// Where a call-out box goes when the popup inside it changes size, so that it keeps
// pointing at what opened it: a box hanging below its target keeps its top edge, one
// above keeps its bottom edge, one beside it moves only as far as needed to keep 28
// pixels between the target's centre and its top and bottom; and it stays inside its
// parent. Any thread.
namespace ostinel
{

// before: the box's bounds before the change; newWidth, newHeight: its size now;
// anchor: the 1-pixel strip along the target's bottom edge; parentWidth, parentHeight:
// the box's parent (0 without one). The bounds the box should take, or none when there
// is nothing to keep it pointing at.
std::optional<IntBox> reanchoredCallOutBounds (const IntBox& before, int newWidth, int newHeight,
                                               const IntBox& anchor, int parentWidth, int parentHeight);

} // namespace ostinel
