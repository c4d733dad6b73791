/*
 * Places the suggestions list and its tab bars with integer arithmetic alone, so the same measured
 * widths give the same boxes. Row heights and widths are worked out one row at a time, and the
 * list layout then flows those sizes into wrapped lines under each group title. Tab segments are
 * cut independently of the list.
 */
#include "SuggestionListLayout.h"

#include <algorithm>

namespace ostinel
{

int suggestionRowHeight (bool expanded, int distinctVariantCount) noexcept
{
    return expanded ? suggestionLineHeight * (distinctVariantCount + 1) : suggestionLineHeight;
}

int suggestionRowWidth (int symbolWidth, int numeralWidth, bool hasVariants,
                        const std::vector<std::pair<int, int>>& formWidths) noexcept
{
    // Room for the two icons, the gaps and, with forms, the chevron strip.
    int width = symbolWidth + numeralWidth + (hasVariants ? 102 : 80);
    // An alternative's line has no chevron strip of its own, so it adds 80 rather than 102; the
    // widest line decides the width of the whole row.
    for (const auto& [formSymbolWidth, formNumeralWidth] : formWidths)
        width = std::max (width, formSymbolWidth + formNumeralWidth + 80);
    return width;
}

SuggestionListLayout layoutSuggestionList (int listWidth, int headerCount, const std::vector<int>& groupSizes,
                                           const std::vector<SuggestionRowSize>& rows)
{
    constexpr int margin = 12;
    constexpr int titleHeight = 28;
    constexpr int titleAdvance = 32;
    constexpr int lineAdvance = 42;
    constexpr int groupAdvance = 48;
    constexpr int rowGap = 8;

    SuggestionListLayout layout;
    const int available = std::max (1, listWidth - 2 * margin);
    int y = 0, bottom = 0;
    size_t nextRow = 0;

    for (size_t g = 0; g < groupSizes.size(); ++g)
    {
        layout.headerTops.push_back (y);
        if ((int) g < headerCount)
            layout.headers.push_back ({ margin, y, listWidth - 2 * margin, titleHeight });
        y += titleAdvance;

        if (groupSizes[g] > 0)
        {
            int x = 0;
            for (int placed = 0; placed < groupSizes[g] && nextRow < rows.size(); ++placed, ++nextRow)
            {
                const auto& row = rows[nextRow];
                // The x > 0 test keeps an overwide row from wrapping away from an empty line. With
                // 300 available, rows of 200 and 120 split, because 208 + 120 is 328.
                if (x > 0 && x + row.width > available)
                {
                    y += lineAdvance;
                    x = 0;
                }
                layout.rows.push_back ({ x + margin, y, row.width, row.height });
                bottom = std::max (bottom, y + row.height);
                x += row.width + rowGap;
            }
        }
        y += groupAdvance;
    }

    // An open last row can reach below y, so the larger of the two ends counts.
    layout.height = std::max (1, std::max (y, bottom) + 8);
    return layout;
}

std::vector<std::optional<IntBox>> layoutTabSegments (int width, int height, const std::vector<bool>& visible)
{
    std::vector<std::optional<IntBox>> bounds (visible.size());
    const int n = (int) std::count (visible.begin(), visible.end(), true);
    if (n == 0)
        return bounds;

    const int innerWidth = std::max (0, width - 4);
    const int innerHeight = std::max (0, height - 4);
    const int base = innerWidth / n;
    const int extra = innerWidth % n;

    int x = 2, k = 0;
    for (size_t i = 0; i < visible.size(); ++i)
        if (visible[i])
        {
            // The first segments take the remainder: width 104 with three visible gives 34, 33 and
            // 33.
            const int w = base + (k++ < extra ? 1 : 0);
            bounds[i] = IntBox { x, 2, w, innerHeight };
            x += w;
        }
    return bounds;
}

} // namespace ostinel
