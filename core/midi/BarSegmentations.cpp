/*
 * Fills a bar with chord lengths: counts the ways to do it and searches for the best one without
 * listing them. barSegmentations picks the usable lengths, and bestBarSegmentation first asks
 * count whether they can fill the bar at all. It then scores from the bar's end backwards, keeping
 * one best score per position and last root, and walks forward through the recorded choices to
 * collect the winner.
 */
#include "BarSegmentations.h"

#include <algorithm>
#include <limits>
#include <map>

namespace ostinel
{

namespace
{
    // Longest first: barSegmentations keeps this order, and it decides which length wins a tie.
    constexpr int chordLengths[] = { 8, 6, 4, 3, 2, 1 };
    constexpr int rootChangePoints = 20;
    // Marks a state from which the bar's end can't be reached. It is tested before any addition,
    // since adding negative points to it would overflow.
    constexpr int impossible = std::numeric_limits<int>::min();
}

bool isAllowedChordLength (std::int64_t cells) noexcept
{
    return std::find (std::begin (chordLengths), std::end (chordLengths), cells) != std::end (chordLengths);
}

std::uint64_t BarSegmentations::count() const
{
    if (cellCount <= 0)
        return 0;

    constexpr auto saturated = std::numeric_limits<std::uint64_t>::max();
    // ways[k] counts the ordered sums that give k, from the empty sum at 0. With all lengths the
    // table runs 1, 1, 2, 4 for k = 0 to 3.
    std::vector<std::uint64_t> ways ((size_t) cellCount + 1, 0);
    ways[0] = 1;

    for (int filled = 1; filled <= cellCount; ++filled)
        for (auto length : lengths)
            if (length <= filled)
                ways[(size_t) filled] = ways[(size_t) filled - (size_t) length] > saturated - ways[(size_t) filled]
                                          ? saturated
                                          : ways[(size_t) filled] + ways[(size_t) filled - (size_t) length];

    return ways[(size_t) cellCount];
}

BarSegmentations barSegmentations (int cellCount, bool pickupInside, int minimumNoteCells)
{
    BarSegmentations segmentations;
    segmentations.cellCount = cellCount;

    for (auto length : chordLengths)
        if (pickupInside || length >= minimumNoteCells)
            segmentations.lengths.push_back (length);

    // A minimum above 8 leaves nothing. With 8 alone a bar of 12 cells has no sum, so count gives
    // 0 and the bar is judged as one segment.
    if (segmentations.lengths.empty())
        segmentations.lengths.push_back (8);

    return segmentations;
}

std::vector<int> bestBarSegmentation (const BarSegmentations& segmentations,
                                      const std::function<SegmentValue (int, int)>& segmentValue,
                                      const std::function<int (int)>& boundaryPoints)
{
    const int n = segmentations.cellCount;
    if (n <= 0)
        return {};

    if (segmentations.count() == 0)
        return segmentValue (0, n).allowed ? std::vector<int> { n } : std::vector<int> {};

    const auto& lengths = segmentations.lengths;

    // Each segment's value, asked once; roots renumbered densely so that the state
    // "last root so far" fits a table (0: no root yet).
    std::vector<std::vector<SegmentValue>> values ((size_t) n, std::vector<SegmentValue> (lengths.size()));
    std::map<int, int> stateOfRoot;
    for (int start = 0; start < n; ++start)
        for (size_t l = 0; l < lengths.size(); ++l)
        {
            auto& value = values[(size_t) start][l];
            if (start + lengths[l] > n)
            {
                value.allowed = false;
                continue;
            }
            value = segmentValue (start, start + lengths[l]);
            // emplace keeps the number a root already has: ids 5, 9, 5 give states 1, 2, 1.
            if (value.allowed && value.rootId >= 0)
                stateOfRoot.emplace (value.rootId, (int) stateOfRoot.size() + 1);
        }

    const size_t states = stateOfRoot.size() + 1;
    auto stateAfter = [&] (const SegmentValue& value, size_t state)
    {
        // A rest leaves the state alone, so the same root before and after it earns no change
        // points.
        return value.rootId >= 0 ? (size_t) stateOfRoot[value.rootId] : state;
    };

    // best[p][s]: the highest score of the cells from p on, after a candidate's
    // earlier segments left state s; choice: the first length that reaches it.
    std::vector<std::vector<int>> best ((size_t) n + 1, std::vector<int> (states, impossible));
    std::vector<std::vector<int>> choice ((size_t) n + 1, std::vector<int> (states, -1));
    std::fill (best[(size_t) n].begin(), best[(size_t) n].end(), 0);

    // Runs backwards because each score builds on best[end], which must be final by then.
    for (int start = n - 1; start >= 0; --start)
        for (size_t state = 0; state < states; ++state)
            for (size_t l = 0; l < lengths.size(); ++l)
            {
                const auto& value = values[(size_t) start][l];
                if (! value.allowed)
                    continue;

                const int end = start + lengths[l];
                const size_t next = stateAfter (value, state);
                if (best[(size_t) end][next] == impossible)
                    continue;

                int score = value.points + best[(size_t) end][next];
                if (value.rootId >= 0 && next != state)
                    score += rootChangePoints;
                // The bar's own end is no boundary between segments and earns nothing.
                if (end < n)
                    score += boundaryPoints (end);

                // Strictly greater, so the earlier length in the list keeps a tie.
                if (score > best[(size_t) start][state])
                {
                    best[(size_t) start][state] = score;
                    choice[(size_t) start][state] = (int) l;
                }
            }

    std::vector<int> winner;
    size_t state = 0;
    for (int start = 0; start < n;)
    {
        const int l = choice[(size_t) start][state];
        if (l < 0)
            return {};
        winner.push_back (lengths[(size_t) l]);
        // Must follow the same transitions as the scoring, or the next lookup would read another
        // state's choice.
        state = stateAfter (values[(size_t) start][(size_t) l], state);
        start += lengths[(size_t) l];
    }
    return winner;
}

} // namespace ostinel
