/*
 * Answers bar line and meter queries over a list of meter changes. The constructor turns the
 * changes into segments with strictly rising starts, and each query finds its segment by binary
 * search and counts whole bars from that segment's start. Positions are in ticks, and a map
 * without segments gives fallback answers.
 */
#include "MeterMap.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

namespace
{
    double barTicks (const MidiMeter& meter, int ticksPerQuarterNote)
    {
        // 6/8 at 480 ticks per quarter note gives 6 * 4 / 8 * 480 = 1440. The clamps keep the
        // length above zero, as barLineAtOrBefore divides by it.
        return (double) std::max (1, meter.numerator) * 4.0 / (double) std::max (1, meter.denominator) * ticksPerQuarterNote;
    }
}

MeterMap::MeterMap (const std::vector<MidiMeterChange>& changes, int ticksPerQuarterNote)
{
    if (ticksPerQuarterNote <= 0)
        return;

    for (const auto& change : changes)
        if (std::isfinite (change.tick) && (segments.empty() || change.tick > segments.back().start))
            segments.push_back ({ change.tick, barTicks (change.meter, ticksPerQuarterNote), change.meter });

    if (segments.size() >= 2)
    {
        const auto& first = segments[0];
        const double firstLength = segments[1].start - first.start;
        // At 480 ticks, 1/4 at 0 then 4/4 at 480 is a pickup: 480 is within one bar and below
        // 1920.
        pickup = firstLength <= first.barLength + 0.5 && firstLength < segments[1].barLength - 0.5;
    }
}

size_t MeterMap::segmentAt (double tick) const
{
    const auto after = std::upper_bound (segments.begin(), segments.end(), tick,
                                         [] (double t, const Segment& s) { return t < s.start; });
    return after == segments.begin() ? 0 : (size_t) (after - segments.begin()) - 1;
}

double MeterMap::barLineAtOrBefore (double tick) const
{
    if (segments.empty())
        return 0.0;
    const auto& s = segments[segmentAt (tick)];
    // The small addend keeps a tick on its own bar line when the division rounds just below a
    // whole number. Before the first segment the floor goes negative, extending the bars
    // backwards.
    return s.start + std::floor ((tick - s.start) / s.barLength + 1.0e-9) * s.barLength;
}

double MeterMap::barLineAfter (double tick) const
{
    if (segments.empty())
        return tick;
    const auto index = segmentAt (tick);
    const auto& s = segments[index];
    double next = barLineAtOrBefore (tick) + s.barLength;
    if (index + 1 < segments.size())
        next = std::min (next, segments[index + 1].start);
    return next;
}

MidiMeter MeterMap::meterAt (double tick) const
{
    if (segments.empty())
        return {};
    const auto index = segmentAt (tick);
    return pickup && index == 0 ? segments[1].meter : segments[index].meter;
}

std::optional<double> MeterMap::pickupEnd() const
{
    return pickup ? std::optional<double> (segments[1].start) : std::nullopt;
}

std::optional<MidiMeter> mainMeterOf (const std::vector<MidiMeterChange>& meters, int ticksPerQuarterNote)
{
    if (meters.empty())
        return std::nullopt;
    const MeterMap map (meters, ticksPerQuarterNote);
    // Without a pickup the list is read directly, so a meter comes back even if the map is empty.
    return map.pickupEnd() ? map.meterAt (0.0) : meters.front().meter;
}

} // namespace ostinel
