#pragma once

#include "ImportedMidi.h"

#include <optional>
#include <vector>

namespace ostinel
{

// The bar lines of a file's meter map, in the notes' ticks. Each time signature starts
// a bar; its bars follow one another until the next (a change inside a bar cuts that
// bar short). The first meter also holds before its own event. A first bar shorter than
// the bar that follows it, written as a meter of its own (a pickup bar), is a pickup:
// its meter is the one after it.
class MeterMap
{
public:
    MeterMap (const std::vector<MidiMeterChange>& changes, int ticksPerQuarterNote);

    bool isEmpty() const noexcept { return segments.empty(); }

    double barLineAtOrBefore (double tick) const;
    double barLineAfter (double tick) const;      // the first bar line later than tick
    MidiMeter meterAt (double tick) const;         // of the bar the tick lies in
    std::optional<double> pickupEnd() const;       // where a pickup bar ends

private:
    struct Segment
    {
        double start;
        double barLength;
        MidiMeter meter;
    };

    size_t segmentAt (double tick) const;

    std::vector<Segment> segments;
    bool pickup = false;
};

// The meter a file's map gives the work: its first meter, or the one after a pickup bar.
std::optional<MidiMeter> mainMeterOf (const std::vector<MidiMeterChange>& meters, int ticksPerQuarterNote);

} // namespace ostinel
