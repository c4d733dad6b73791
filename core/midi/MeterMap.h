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

struct MidiFileNotes;

// The meter map a file's notes are read with: its own, or, when the music begins with a
// pickup that the map does not mark, the map with its first meter written again where the
// pickup ends (so that the pickup is a bar of its own). Notation programs write a partial
// first bar that way: its notes from tick 0 under the score's one time signature.
// Conservative: the pickup is thin (one note at a time from tick 0, no chord struck),
// shorter than a bar and a whole number of eighths, the map's later time signatures lie on
// the bar lines counted from its end, and the music fits those bar lines far better than
// the ones from tick 0: the notes struck together (a line alone: every note) held across a
// bar line at least twice from tick 0 and at most a quarter as often from the pickup's end
// (a line alone: never), more of the bar lines struck on, and a line alone ends on one.
std::vector<MidiMeterChange> meterMapOf (const MidiFileNotes& read);

} // namespace ostinel
