/*
 * Reads a melody from a MIDI file and cuts it into the chord cells the dialog works with. The
 * reading functions copy the file's notes and meter into a clip; prepareMelody then sorts the
 * notes, trims them to one voice if asked, looks for overlaps, fixes the first cell and the end on
 * bar lines, and fills in the note heard per cell and the notes in beats. Positions stay in ticks
 * until that last step, which divides by the time base. The cell count and the overlap flag then
 * decide the status line and whether the melody can be harmonized.
 */
#include "HarmonizeMelodyRules.h"

#include "core/midi/ChordDetection.h"
#include "core/midi/MeterMap.h"
#include "core/midi/MidiFileReading.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ostinel
{

MelodyClip melodyClipOf (const MidiFileNotes& read)
{
    MelodyClip clip;
    clip.ticksPerQuarterNote = read.ticksPerQuarterNote;
    clip.endTick = read.endTick;
    clip.tempoBpm = read.tempoBpm > 0.0f ? read.tempoBpm : 120.0f;
    clip.key = read.keySignature;
    clip.meters = meterMapOf (read);
    clip.tooLarge = read.tooLarge;
    clip.notes.reserve (read.notes.size());
    // The order of the file is kept here; prepareMelody sorts a copy of its own.
    for (const auto& note : read.notes)
        clip.notes.push_back ({ note.pitch, note.startTick, note.releaseTick, note.velocity });
    return clip;
}

MelodyClip readMelodyClip (const juce::File& file)
{
    return melodyClipOf (readMidiFileNotes (file));
}

MelodyClip readMelodyClip (juce::InputStream& stream)
{
    return melodyClipOf (readMidiFileNotes (stream));
}

namespace
{
    bool startsBefore (const MelodyNote& a, const MelodyNote& b) { return a.startTicks < b.startTicks; }

    // Notes struck within a thirty-second of a group's first note are one: its highest
    // (the earliest of equal ones). Then every note ends where the next one starts.
    std::vector<MelodyNote> trimmedToOneVoice (const std::vector<MelodyNote>& sorted, double tolerance)
    {
        std::vector<MelodyNote> kept;
        for (size_t first = 0; first < sorted.size();)
        {
            size_t end = first + 1;
            size_t highest = first;
            // The window is measured from the group's first note and doesn't move on with later
            // ones: with a tolerance of 60 ticks, starts at 0, 50 and 100 make the groups {0, 50}
            // and {100}. The kept note keeps its own start, so it may begin up to the tolerance
            // after the group does.
            while (end < sorted.size() && sorted[end].startTicks <= sorted[first].startTicks + tolerance)
            {
                if (sorted[end].note > sorted[highest].note)
                    highest = end;
                ++end;
            }
            kept.push_back (sorted[highest]);
            first = end;
        }

        // Kept starts rise strictly, because each group begins beyond the window of the one
        // before. A cut note with a positive length therefore keeps one, and overlaps finds
        // nothing afterwards.
        for (size_t i = 0; i + 1 < kept.size(); ++i)
            if (kept[i + 1].startTicks < kept[i].endTicks)
                kept[i].endTicks = kept[i + 1].startTicks;
        return kept;
    }

    bool overlaps (const std::vector<MelodyNote>& sorted, double tolerance)
    {
        // The latest end so far, not just the previous note's, so a long note is still caught
        // under a later one when a short note lies between them. With a tolerance of 60, a note
        // ending at 540 may be followed by one at 480, but one ending at 541 may not.
        double runningEnd = -1.0;
        for (size_t i = 0; i < sorted.size(); ++i)
        {
            if (i > 0 && runningEnd - tolerance > sorted[i].startTicks)
                return true;
            runningEnd = std::max (runningEnd, sorted[i].endTicks);
        }
        return false;
    }

    // The first note in start order that still sounds after low and starts before high, or -1. The
    // early break needs notes sorted by start. prepareMelody passes the cell's start plus the
    // tolerance as low, so the tail of an earlier note that ends within a thirty-second of the
    // cell's start doesn't count as heard.
    int noteHeardIn (const std::vector<MelodyNote>& sorted, double low, double high)
    {
        for (const auto& note : sorted)
        {
            if (note.startTicks >= high)
                break;
            if (note.endTicks <= low)
                continue;
            return note.note;
        }
        return -1;
    }
}

PreparedMelody prepareMelody (const std::vector<MelodyNote>& notes, const MelodyCellSettings& settings)
{
    const double q = (double) settings.ticksPerQuarterNote;
    const double h = (double) settings.harmonicRhythmBeats;
    // Written as negated comparisons so that a NaN rhythm is turned away too; both values are
    // divisors further down.
    if (! (q > 0.0) || ! (h > 0.0))
        return {};

    const double tolerance = q / 8.0;
    auto sorted = notes;
    // Stable, so notes with equal starts stay in file order, which decides between equal pitches
    // when trimming and between simultaneous notes in noteHeardIn.
    std::stable_sort (sorted.begin(), sorted.end(), startsBefore);
    if (settings.trimOverlaps)
        sorted = trimmedToOneVoice (sorted, tolerance);

    PreparedMelody prepared;
    prepared.overlapFound = overlaps (sorted, tolerance);

    // In doubles: a bar of 7/8 is 3.5 quarter notes.
    const double bar = (double) std::max (1, settings.meterNumerator) * 4.0
                     / (double) std::max (1, settings.meterDenominator) * q;
    // Without a meter map the bars are equally long and counted from tick 0; the helpers below
    // hide the difference from the rest.
    const MeterMap map (settings.meters, settings.ticksPerQuarterNote);
    const auto barLineAtOrBefore = [&] (double tick)
    {
        return map.isEmpty() ? std::floor (tick / bar) * bar : map.barLineAtOrBefore (tick);
    };
    const auto barLineAtOrAfter = [&] (double tick)
    {
        const double line = barLineAtOrBefore (tick);
        return line >= tick ? line : (map.isEmpty() ? line + bar : map.barLineAfter (tick));
    };

    const double cell = q * h;
    const double firstNote = sorted.empty() ? 0.0 : sorted.front().startTicks;
    // The cells lie on the bar lines; after a pickup bar those count from the bar after it.
    const double anchor = map.pickupEnd() ? *map.pickupEnd() : barLineAtOrBefore (firstNote);
    const double from = settings.silenceTrimmed ? firstNote : barLineAtOrBefore (firstNote);
    // Steps back from the first position to a cell boundary counted from the anchor. With cells of
    // 960 ticks, an anchor of 0 and a first note at 1000, the first cell starts at 960. A position
    // before the anchor gives a negative step, so the cell may start before tick 0. The small
    // addend keeps a position that lies on a boundary from rounding into the cell before.
    const double first = std::isfinite (from) && std::isfinite (anchor) ? anchor + std::floor ((from - anchor) / cell + 1.0e-9) * cell : 0.0;

    const double offset = std::isfinite (settings.offsetBeats) ? juce::jlimit (0.0, 999.0, settings.offsetBeats) : 0.0;
    const double origin = q * offset + first;

    // The cells end at the bar line after the last note's end, not at the file's end of
    // track, which may lie a few ticks (or bars of silence) later; a note that rings on
    // just past a bar line (a sixteenth or less) opens no cell there. No notes, no cells.
    double lastEnd = 0.0, lastStart = 0.0;
    for (const auto& note : sorted)
    {
        lastEnd = std::max (lastEnd, note.endTicks);
        lastStart = std::max (lastStart, note.startTicks);
    }
    // At 480 ticks per quarter in 4/4, a last note from 1800 to 1980 settles at 1860, so the end
    // is the bar line at 1920 and not 3840. The start plus one tick keeps the cell of a short note
    // that begins on the bar line itself: from 1920 to 1980 it settles at 1921 and the end is
    // 3840.
    const double settled = std::max (lastEnd - q / 4.0, lastStart + 1.0);
    const double end = sorted.empty() ? origin : barLineAtOrAfter (std::min (lastEnd, settled));
    // A part of a cell counts as a whole one, and an offset that moves the origin past the end
    // gives 0 cells.
    const double cells = std::ceil (std::max (end - origin, 0.0) / cell);
    // Limited before the cast, because converting a double beyond int's range is undefined.
    prepared.cellCount = std::isfinite (cells) ? (int) std::min (cells, (double) std::numeric_limits<int>::max()) : 0;

    // A crafted file can ask for billions of cells; only a count the dialog accepts
    // needs its notes.
    if (prepared.cellCount <= maxDetectedChords)
        for (int j = 0; j < prepared.cellCount; ++j)
            prepared.slotNotes.push_back (noteHeardIn (sorted, origin + j * cell + tolerance, origin + (j + 1) * cell));

    for (const auto& note : sorted)
    {
        // Notes that end at or before the origin are dropped, and one that crosses it is cut to
        // start at beat 0: with the origin at 960 and 480 ticks per quarter, 720 to 1200 becomes 0
        // to 0.5.
        const double endBeat = (note.endTicks - origin) / q;
        if (endBeat <= 0.0)
            continue;
        const double startBeat = std::max ((note.startTicks - origin) / q, 0.0);
        if (! (endBeat > startBeat))
            continue;
        prepared.notes.push_back ({ startBeat, endBeat, note.note, note.velocity });
    }
    std::stable_sort (prepared.notes.begin(), prepared.notes.end(),
                      [] (const MelodyBeatNote& a, const MelodyBeatNote& b) { return a.startBeat < b.startBeat; });
    return prepared;
}

bool isHarmonizable (int cellCount, bool overlapFound) noexcept
{
    // Within this range prepareMelody has filled slotNotes, so a harmonizable melody has one entry
    // per cell.
    return ! overlapFound && isConfirmableChordCount (cellCount);
}

DialogStatusLine melodyStatusLine (bool notesRead, bool overlapFound, int cellCount, bool tooLarge)
{
    if (! notesRead)
        return noNotesStatusLine (tooLarge);
    // Checked before the count, so an overlapping melody never promises chords.
    if (overlapFound)
        return { juce::String::fromUTF8 ("The MIDI must be a monophonic melody. Overlapping notes detected \xe2\x80\x94 "
                                         "tick Trim overlapping notes to fix."), true };
    return chordCountStatusLine (cellCount);
}

namespace harmonizeLayout
{
    IntBox keyField (int nameWidth) noexcept
    {
        return { 58, 0, std::max (nameWidth + 32, 80), 36 };
    }

    IntBox noteValueBox (int index, int contentWidth) noexcept
    {
        // Six boxes with five gaps of 6 pixels: a width of 412 gives boxes of 63, and the last one
        // ends at 408.
        const int n = (contentWidth - 30) / 6;
        return { index * (n + 6), 124, n, 36 };
    }

    int noteValueBoxAt (int x, int y, int contentWidth) noexcept
    {
        // A point in a gap between two boxes belongs to neither and gives -1.
        for (int i = 0; i < noteValueCount; ++i)
            if (noteValueBox (i, contentWidth).contains (x, y))
                return i;
        return -1;
    }

    IntBox trimRowHitArea (int labelWidth) noexcept
    {
        return { 0, trimRowTop, labelWidth + 24, 22 };
    }
}

} // namespace ostinel
