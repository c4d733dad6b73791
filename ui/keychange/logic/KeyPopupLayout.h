#pragma once

#include "ui/look/logic/OverlayGeometry.h"

#include <juce_core/juce_core.h>

#include <vector>

// Where the parts of the key-change popup's main view lie and what its scale list
// holds, in the popup's own pixels before its container scales it. Any thread.
namespace ostinel
{

inline constexpr int keyPopupWidth = 340;

inline constexpr IntBox keyPopupScaleBox     { 16, 422, 308, 34 };
inline constexpr IntBox keyPopupActionButton { 16, 468, 308, 44 };
inline constexpr IntBox keyPopupPathwayLink  { 16, 520, 308, 36 };
inline constexpr IntBox keyPopupResetLink    { 16, 520, 308, 28 };

// 564 in key mode with the reset link; else 572 while the pathway link shows, else 528.
int keyPopupMainHeight (bool keyMode, bool offersReset, bool pathwayLinkVisible) noexcept;

// The id of the scale list's last row, which opens the custom scale editor.
inline constexpr const char* customScaleRowId = "__custom_scale__";

// One entry of the scale list: a group header (empty id) or a scale row.
struct ScaleListItem
{
    juce::String scaleId;
    juce::String headerText;
    IntBox bounds;
};

// The selectable scales in two columns of 145 px: "Common" (kind 0) and "Modes" (kind 1)
// on the left at x 22, "Exotic" (kind 2) on the right at x 173, each group a 22-px header
// and 28-px rows, 12 px between groups; then the custom row across the bottom. The panel
// ends at the bottom of the scale box and grows upwards with the taller column.
std::vector<ScaleListItem> buildScaleGroups();

// The union of the items' bounds, 6 px larger on every side: the panel behind the list
// and behind the custom scale editor.
IntBox listPanelBounds (const std::vector<ScaleListItem>& items);

// The id of the first row (not header) under the point, or empty.
juce::String scaleListRowAt (const std::vector<ScaleListItem>& items, int x, int y);

// A scale's name in the popup: "Composite Minor" for "minor" (the natural, harmonic and
// melodic minor together), "Custom" for a custom id, else the catalogue's name.
juce::String popupScaleName (const juce::String& scaleId);

// The pitch classes the scale's fingerprint shows, as a 12-bit mask: all nine of the
// three minor scales for "minor", else the scale's degrees.
int scaleFingerprintMask (const juce::String& scaleId);

} // namespace ostinel
