#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ostinel
{

// Chord lengths in eighth-note cells: whole, dotted half, half, dotted quarter,
// quarter and eighth note. Only these make a chord of the detection.
bool isAllowedChordLength (std::int64_t cells) noexcept;

// Every ordered way of writing a bar of cellCount cells as a sum of the allowed
// lengths, tried longest first. Held, not listed: a bar of 8 cells has 114 of them,
// one of 12 has 1,655 and one of 32 about 10^9, so they are counted and searched.
struct BarSegmentations
{
    int cellCount = 0;
    std::vector<int> lengths; // the lengths in the order they are tried

    // How many segmentations there are (0 when no sum fits; the bar is then one segment).
    std::uint64_t count() const;
};

// A bar holding the pickup may use every length; any other bar only those of at
// least minimumNoteCells, or the whole note alone when none is.
BarSegmentations barSegmentations (int cellCount, bool pickupInside, int minimumNoteCells);

// What one segment adds to a candidate's score, in twentieths of a point.
struct SegmentValue
{
    bool allowed = true; // false drops every candidate with this segment
    int rootId = -1;     // the chord's root as a number, -1 for a rest
    int points = 0;
};

// The candidate with the highest score, the first one in the order of trying on a
// tie: score = the segments' points + the points of each boundary between two
// segments + 20 for every chord whose root differs from the last root before it
// (the first root counts too). The lengths of the winner, in order; the bar as one
// segment when there are no segmentations; empty when every candidate is dropped.
std::vector<int> bestBarSegmentation (const BarSegmentations& segmentations,
                                      const std::function<SegmentValue (int start, int end)>& segmentValue,
                                      const std::function<int (int position)>& boundaryPoints);

} // namespace ostinel
