#pragma once

#include "ui/look/logic/OverlayGeometry.h"

#include <optional>
#include <utility>
#include <vector>

// Layout arithmetic of the suggestions panel's list and tab bars, in logical pixels:
// rows wrapped in lines under their group titles, the width of a row, the equal segments
// of a tab bar. The components measure their texts and hand the widths in. Any thread.
namespace ostinel
{

// A row's line is this high; an open row adds one per distinct alternative form.
constexpr int suggestionLineHeight = 34;

// A list this high shows two whole lines of rows however they fall: a group's title and
// its line, then the next group's title and its line (a group that wraps needs less).
constexpr int suggestionListTwoLinesHeight = 146;
// The audition zone at a line's left end and the edit zone at its right end.
constexpr int suggestionZoneWidth = 32;
// The strip at the right edge of a row with alternative forms that holds the chevron.
constexpr int suggestionChevronWidth = 22;

// 34, or 34 per line while the row is open.
int suggestionRowHeight (bool expanded, int distinctVariantCount) noexcept;

// The width of a row from the rounded-up widths of its symbol and numeral, and of every
// alternative form's symbol and numeral (all forms, also those equal to the row's own).
int suggestionRowWidth (int symbolWidth, int numeralWidth, bool hasVariants,
                        const std::vector<std::pair<int, int>>& formWidths) noexcept;

struct SuggestionRowSize
{
    int width = 0;
    int height = suggestionLineHeight;
};

struct SuggestionListLayout
{
    std::vector<IntBox> headers;     // one per title given
    std::vector<IntBox> rows;        // one per row placed, in order
    std::vector<int> headerTops;     // the top of each group
    int height = 1;                  // the list's own height
};

// Groups in order, each with its row count (0: a title or message only); the rows of all
// groups in one list. A row wider than the room keeps a line of its own; an open row
// overlaps the lines below it, and only the list's height grows to take it in.
SuggestionListLayout layoutSuggestionList (int listWidth, int headerCount, const std::vector<int>& groupSizes,
                                           const std::vector<SuggestionRowSize>& rows);

// The segments of a tab bar width x height: the visible ones share the inner width (the
// first ones one pixel wider when it does not divide); a hidden segment gets no bounds and
// keeps the ones it had.
std::vector<std::optional<IntBox>> layoutTabSegments (int width, int height, const std::vector<bool>& visible);

} // namespace ostinel
