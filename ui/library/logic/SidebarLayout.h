#pragma once

#include "core/model/EditorLayoutBounds.h"
#include "ui/look/logic/OverlayGeometry.h"

// The saved-library sidebar's geometry and the pointer zones of its parts, in logical
// pixels of the component concerned. Plain arithmetic, tested without a window.
namespace ostinel
{

struct SidebarLayout
{
    static constexpr int minWidth = EditorLayoutBounds::minSidebarWidth;
    static constexpr int maxWidth = EditorLayoutBounds::maxSidebarWidth;
    static constexpr int splitterWidth = 8;         // also the whole sidebar's width while collapsed

    IntBox splitter;
    // Empty while collapsed:
    IntBox newButton;
    IntBox title;
    IntBox headerLink;
    IntBox viewport;
    IntBox counts;
};

// The parts of a sidebar width x height. Right of the content lie a 10-px margin, the
// 1-px border line and the splitter; each part takes at most the height that is left.
SidebarLayout layoutSidebar (int width, int height, bool collapsed) noexcept;

// The stored expanded width: within minWidth..maxWidth.
int clampSidebarWidth (int width) noexcept;

// x of the 1-px border line left of the splitter.
int sidebarBorderX (int width) noexcept;

// The splitter's grip band: at most 16 px above or below the strip's middle (a press
// there toggles, elsewhere it drags).
bool isInSplitterGrip (int y, int splitterHeight) noexcept;

// The delete zone at the left end of a saved progression's row; it reacts to a click
// ending there whether or not the icon is shown.
bool isInDeleteZone (int x, int y, int rowHeight) noexcept;

// A press on a progression row becomes a drag once the pointer is this far away (the
// distance rounded to whole pixels); closer, the release loads it.
constexpr int rowDragThreshold = 5;

} // namespace ostinel
