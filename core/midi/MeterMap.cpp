#include "MeterMap.h"

#include "MidiFileReading.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

namespace
{
    double barTicks (const MidiMeter& meter, int ticksPerQuarterNote)
    {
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
    return map.pickupEnd() ? map.meterAt (0.0) : meters.front().meter;
}

namespace
{
    struct Span
    {
        double start;
        double end;
    };

    // Enough of a file to judge its bar lines by, and a bound on the work for any file.
    constexpr size_t notesJudged = 4096;
    constexpr int barLinesJudged = 256;
    constexpr size_t pickupsTried = 16;

    // How a map's bar lines fit the music: the notes held across one by more than a
    // sixteenth on both sides, and the share of the bar lines from the pickup's end to the
    // last strike that a strike falls on.
    struct Fit
    {
        int held = 0;
        double struck = 0.0;
    };

    Fit fitOf (const MeterMap& map, const std::vector<Span>& notes, const std::vector<double>& strikes,
               double from, double ticksPerQuarterNote)
    {
        const double together = ticksPerQuarterNote / 8.0;
        const double across = ticksPerQuarterNote / 4.0;

        Fit fit;
        for (const auto& note : notes)
            if (map.barLineAfter (note.start + across) < note.end - across)
                ++fit.held;

        if (strikes.empty())
            return fit;
        int lines = 0, struck = 0;
        double line = map.barLineAtOrBefore (from + together);
        if (line < from - together)
            line = map.barLineAfter (line);
        for (; lines < barLinesJudged && line <= strikes.back() + together; ++lines)
        {
            const auto near = std::lower_bound (strikes.begin(), strikes.end(), line - together);
            if (near != strikes.end() && *near <= line + together)
                ++struck;
            const double next = map.barLineAfter (line);
            if (! (next > line))
                break;
            line = next;
        }
        fit.struck = lines > 0 ? (double) struck / lines : 0.0;
        return fit;
    }

    // The map with its first meter written again at the pickup's end, when each later
    // time signature then falls on a bar line.
    std::optional<std::vector<MidiMeterChange>> withPickupEndingAt (const std::vector<MidiMeterChange>& meters,
                                                                    double end, int ticksPerQuarterNote)
    {
        auto map = meters;
        map.insert (map.begin() + 1, { end, meters.front().meter });
        const double tolerance = ticksPerQuarterNote / 8.0;
        for (size_t i = 1; i + 1 < map.size(); ++i)
        {
            const double bar = barTicks (map[i].meter, ticksPerQuarterNote);
            const double bars = (map[i + 1].tick - map[i].tick) / bar;
            if (! (bars > 0.5) || std::abs (bars - std::round (bars)) * bar > tolerance)
                return std::nullopt;
        }
        return map;
    }
}

std::vector<MidiMeterChange> meterMapOf (const MidiFileNotes& read)
{
    const auto& meters = read.meters;
    const int tpq = read.ticksPerQuarterNote;
    if (meters.empty() || tpq <= 0 || ! (std::abs (meters.front().tick) < 0.5))
        return meters;
    const MeterMap fileMap (meters, tpq);
    if (fileMap.isEmpty() || fileMap.pickupEnd())
        return meters;

    const double q = (double) tpq;
    const double together = q / 8.0;
    const double bar = barTicks (meters.front().meter, tpq);

    std::vector<Span> notes;
    double musicEnd = 0.0;
    for (const auto& note : read.notes)
        if (std::isfinite (note.startTick) && std::isfinite (note.endTick) && note.endTick > note.startTick)
        {
            notes.push_back ({ note.startTick, note.endTick });
            musicEnd = std::max (musicEnd, note.endTick);
        }
    const auto earlier = [] (const Span& a, const Span& b) { return a.start < b.start; };
    if (notes.size() > notesJudged)
    {
        std::nth_element (notes.begin(), notes.begin() + (std::ptrdiff_t) notesJudged, notes.end(), earlier);
        notes.resize (notesJudged);
    }
    std::sort (notes.begin(), notes.end(), earlier);
    if (notes.empty() || notes.front().start > together)
        return meters;   // a leading rest: the bars start at tick 0

    // The pickup ends where a note follows a run of single notes from tick 0, each let go
    // before the next, within the first bar, on an eighth.
    std::vector<double> ends;
    for (size_t i = 1; i < notes.size() && ends.size() < pickupsTried; ++i)
    {
        const auto& before = notes[i - 1];
        const auto& note = notes[i];
        if (note.start >= bar - together || note.start <= before.start + together || before.end > note.start + together)
            break;
        const double eighth = q / 2.0;
        const double onEighth = std::round (note.start / eighth) * eighth;
        if (std::abs (note.start - onEighth) <= together)
            ends.push_back (onEighth);
    }
    if (ends.empty())
        return meters;

    // What tells the bar lines: the notes struck together (chords, voices meeting) and
    // where they are struck; a line alone has only its own notes.
    std::vector<Span> struckTogether;
    std::vector<double> strikes;
    for (size_t first = 0; first < notes.size();)
    {
        size_t end = first + 1;
        while (end < notes.size() && notes[end].start <= notes[first].start + together)
            ++end;
        if (end - first >= 2)
        {
            strikes.push_back (notes[first].start);
            struckTogether.insert (struckTogether.end(), notes.begin() + (std::ptrdiff_t) first, notes.begin() + (std::ptrdiff_t) end);
        }
        first = end;
    }
    const bool lineAlone = strikes.empty();
    if (lineAlone)
    {
        struckTogether = notes;
        for (const auto& note : notes)
            if (strikes.empty() || note.start > strikes.back() + together)
                strikes.push_back (note.start);
    }

    std::optional<std::vector<MidiMeterChange>> best;
    Fit bestFit;
    for (const double end : ends)
    {
        auto candidate = withPickupEndingAt (meters, end, tpq);
        if (! candidate)
            continue;
        const MeterMap map (*candidate, tpq);
        // A notation program ends a line on a bar line.
        if (lineAlone && std::abs (musicEnd - map.barLineAtOrBefore (musicEnd + together)) > together)
            continue;

        // A line alone is held across none of the pickup's bar lines: it has nothing else
        // to tell its bars by.
        const auto fromZero = fitOf (fileMap, struckTogether, strikes, end, q);
        const auto fromEnd = fitOf (map, struckTogether, strikes, end, q);
        const bool fitsFarBetter = fromZero.held >= 2 && fromEnd.held * 4 <= fromZero.held
                                && (! lineAlone || fromEnd.held == 0) && fromEnd.struck > fromZero.struck;
        const bool better = ! best || fromEnd.held < bestFit.held
                         || (fromEnd.held == bestFit.held && fromEnd.struck > bestFit.struck);
        if (fitsFarBetter && better)
        {
            best = std::move (candidate);
            bestFit = fromEnd;
        }
    }
    return best ? *best : meters;
}

} // namespace ostinel
