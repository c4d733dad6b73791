/*
 * Works out the popup's heights, the boxes of its scale list and which row lies under a point. The
 * list hangs from a fixed bottom edge, so its columns are measured first and placed afterwards
 * from the top that results. The panel bounds and the row lookup read only the finished items, and
 * so follow whatever was placed. The id "minor" gets its own name and mask.
 */
#include "KeyPopupLayout.h"

#include "core/theory/MusicTheory.h"

#include <algorithm>

namespace ostinel
{

int keyPopupMainHeight (bool keyMode, bool offersReset, bool pathwayLinkVisible) noexcept
{
    // The reset link comes first because both links start at y 520. Each height is the bottom of
    // the lowest control plus 16: 548, 556 or 512.
    if (keyMode && offersReset)
        return 564;
    return pathwayLinkVisible ? 572 : 528;
}

namespace
{
    struct ScaleGroup
    {
        const char* title;
        std::vector<const ScaleInfo*> scales;
    };

    // Must count with the same 12, 22 and 28 px as placeColumn, or the list would miss its bottom
    // edge. Groups of 3 and 7 scales give 106 + 12 + 218 = 336.
    int columnHeight (const std::vector<const ScaleGroup*>& column)
    {
        int height = 0, groups = 0;
        for (const auto* group : column)
        {
            if (group->scales.empty())
                continue;
            height += (groups++ > 0 ? 12 : 0) + 22 + 28 * (int) group->scales.size();
        }
        return height;
    }

    void placeColumn (std::vector<ScaleListItem>& items, const std::vector<const ScaleGroup*>& column, int x, int top)
    {
        int y = top;
        for (const auto* group : column)
        {
            if (group->scales.empty())
                continue;
            // y passes top only once a group has been placed, so empty groups leave no gap behind.
            if (y > top)
                y += 12;
            items.push_back ({ {}, group->title, { x, y, 145, 22 } });
            y += 22;
            for (const auto* scale : group->scales)
            {
                items.push_back ({ scale->id, {}, { x, y, 145, 28 } });
                y += 28;
            }
        }
    }
}

std::vector<ScaleListItem> buildScaleGroups()
{
    ScaleGroup common { "Common", {} }, modes { "Modes", {} }, exotic { "Exotic", {} };
    for (const auto* scale : MusicTheory::getSelectableScales())
    {
        // A scale of any other kind is left out of the list.
        if (scale->kind == 0)      common.scales.push_back (scale);
        else if (scale->kind == 1) modes.scales.push_back (scale);
        else if (scale->kind == 2) exotic.scales.push_back (scale);
    }

    const std::vector<const ScaleGroup*> left { &common, &modes }, right { &exotic };
    const int tallest = std::max (columnHeight (left), columnHeight (right));
    // The bottom is always 399 + 57 = 456, the lower edge of the scale box. The columns end at 405
    // at the latest, and the custom row takes 418 to 450.
    const IntBox panel { 16, 399 - tallest, 308, tallest + 57 };

    std::vector<ScaleListItem> items;
    placeColumn (items, left, 22, panel.y + 6);
    placeColumn (items, right, 173, panel.y + 6);
    items.push_back ({ customScaleRowId, {}, { 22, panel.bottom() - 38, 296, 32 } });
    return items;
}

IntBox listPanelBounds (const std::vector<ScaleListItem>& items)
{
    if (items.empty())
        return {};

    int left = items.front().bounds.x, top = items.front().bounds.y;
    int right = items.front().bounds.right(), bottom = items.front().bounds.bottom();
    for (const auto& item : items)
    {
        left = std::min (left, item.bounds.x);
        top = std::min (top, item.bounds.y);
        right = std::max (right, item.bounds.right());
        bottom = std::max (bottom, item.bounds.bottom());
    }
    // Twice 6 is added to the sizes because the origin has already moved by 6.
    return { left - 6, top - 6, right - left + 12, bottom - top + 12 };
}

juce::String scaleListRowAt (const std::vector<ScaleListItem>& items, int x, int y)
{
    for (const auto& item : items)
        if (item.scaleId.isNotEmpty() && item.bounds.contains (x, y))
            return item.scaleId;
    return {};
}

juce::String popupScaleName (const juce::String& scaleId)
{
    if (scaleId == "minor")
        return "Composite Minor";
    if (MusicTheory::parseCustomScaleId (scaleId).has_value())
        return "Custom";
    return MusicTheory::getScaleInfo (scaleId).displayName;
}

int scaleFingerprintMask (const juce::String& scaleId)
{
    // The seven degrees of natural minor plus 9 and 11, the raised sixth and seventh of the
    // melodic and harmonic forms.
    if (scaleId == "minor")
        return (1 << 0) | (1 << 2) | (1 << 3) | (1 << 5) | (1 << 7) | (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11);
    return MusicTheory::getScaleInfo (scaleId).getPitchClassMask();
}

} // namespace ostinel
