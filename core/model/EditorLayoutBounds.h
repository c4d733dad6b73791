#pragma once

#include <algorithm>
#include <cmath>

// The bounds of the editor layout that outlives an editor: the record the processor keeps,
// writes into the plug-in state ("EditorUI") and reads from the settings file. Whatever a
// host, a settings file or an old state hands in is brought within these where it is read,
// so the editor can divide by the scale and size its panels without checking again.
namespace ostinel::EditorLayoutBounds
{
    // The window is 1280 x 860 at scale 1 and may be resized from 640 x 430 to 1920 x 1290,
    // so a scale outside 0.5..1.5 would draw the content larger or smaller than any window
    // the editor can have; the scale menu offers 50 % to 150 %.
    constexpr float minScale = 0.5f;
    constexpr float maxScale = 1.5f;

    // The layout of a first start, and what a stored layout without the key gets.
    constexpr int defaultProgressionHeight = 180;
    constexpr int defaultPickerHeight = 266;
    constexpr int defaultSidebarWidth = 208;

    constexpr int minPanelHeight = 60;
    constexpr int maxPanelHeight = 2000;
    // The sidebar's own limits (SidebarLayout), so that a stored width is one it keeps.
    constexpr int minSidebarWidth = 140;
    constexpr int maxSidebarWidth = 400;
    constexpr int maxLogicalHeight = 4000;

    // 1 for a value that is no number.
    inline float boundedScale (double scale) noexcept
    {
        return std::isfinite (scale) ? (float) std::clamp (scale, (double) minScale, (double) maxScale) : 1.0f;
    }

    inline int boundedPanelHeight (int height) noexcept { return std::clamp (height, minPanelHeight, maxPanelHeight); }
    inline int boundedSidebarWidth (int width) noexcept { return std::clamp (width, minSidebarWidth, maxSidebarWidth); }
    inline int boundedLogicalHeight (int height) noexcept { return std::clamp (height, 0, maxLogicalHeight); }
}
