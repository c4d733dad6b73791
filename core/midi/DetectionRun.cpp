/*
 * Places a clip's notes on a grid of cells, so that a window can later be judged from tables
 * instead of the note list. prepareDetectionRun bounds the settings, finds the stretch to analyse,
 * lays out the bars in auto mode, drops passing notes and places the others in ticks from the
 * analysis start. Legato overhangs are cut before the cells are filled, because the cells take
 * over each note's last cell. Weights and onsets follow in auto mode only; soundingTime and
 * keptNotes answer from them. A run that cannot be analysed comes back without cells.
 */
#include "DetectionRun.h"

#include "MeterMap.h"

#include "core/theory/Notes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace ostinel
{

// Values other than 0 and 2 get the middle setting. The weight threshold of 0.0 under 2 switches
// off both the weighing and the anticipation filter in findDetectionCandidates, and only 0 lets a
// majority of cells decide.
DetectionPrecision detectionPrecision (int precision)
{
    switch (precision)
    {
        case 0:  return { true, 0.5, 12 };
        case 2:  return { false, 0.0, 5 };
        default: return { false, 0.25, 10 };
    }
}

namespace
{
    // Far beyond any clip, and still exact in a double.
    constexpr double cellCountLimit = 9.0e15;

    // Meter, grouping and lengths as the detection can use them: a bar of at most
    // maxCellsPerBar cells, at most four positive beat groups.
    ChordDetectionSettings boundedSettings (ChordDetectionSettings settings)
    {
        // The denominator is bounded first because the numerator's limit depends on it: over 4 the
        // limit is 32 * 4 / 8 = 16, and 16/4 is exactly 32 cells.
        settings.meterDenominator = juce::jlimit (1, 64, settings.meterDenominator);
        settings.meterNumerator = juce::jlimit (1, maxCellsPerBar * settings.meterDenominator / 8, settings.meterNumerator);
        settings.minimumNoteCells = juce::jlimit (1, 64, settings.minimumNoteCells);
        if (settings.precision != 0 && settings.precision != 2)
            settings.precision = 1;

        // Groups that are not positive are dropped and the others move up: 3, 0, 2 becomes 3, 2
        // with a count of 2.
        TimeSigGrouping grouping;
        for (int i = 0; i < juce::jlimit (0, 4, settings.grouping.count); ++i)
            if (settings.grouping.groups[(size_t) i] > 0)
                grouping.groups[(size_t) grouping.count++] = std::min (settings.grouping.groups[(size_t) i], 64);
        settings.grouping = grouping;
        return settings;
    }

    // A bar of a meter as the analysis cuts it: at most maxCellsPerBar cells.
    DetectionBar barOfMeter (int numerator, int denominator, const TimeSigGrouping& chosenGrouping)
    {
        // Bounded again here, since meters taken from the meter map have not been through
        // boundedSettings.
        denominator = juce::jlimit (1, 64, denominator);
        numerator = juce::jlimit (1, maxCellsPerBar * denominator / 8, numerator);

        DetectionBar bar;
        // Eighths in the bar, rounded down but at least one: 3/4 gives 6, 5/16 gives 2 and 1/16
        // gives 1.
        bar.fullCells = std::max (1, numerator * 8 / denominator);
        bar.cells = bar.fullCells;
        // Beats are three cells long in 6/8, 9/8 and 12/8 and two in other meters, 3/8 included.
        bar.beatSize = denominator == 8 && (numerator == 6 || numerator == 9 || numerator == 12) ? 3 : 2;
        // One beat unit in cells: 4 for halves, 2 for quarters, and 1 from eighths on down.
        bar.cellsPerBeatUnit = std::max (1, 8 / denominator);
        const auto grouping = resolveGrouping (chosenGrouping, numerator, denominator);
        for (int i = 0; i < juce::jlimit (0, 4, grouping.count); ++i)
            bar.groups.push_back (grouping.groups[(size_t) i]);
        return bar;
    }

    // The bars the analysis can reach, at most one per chord it may name: the meter's
    // from the analysis start, or the bars of the file's meter map (whose meters other
    // than the chosen one keep their own grouping).
    void layOutBars (DetectionRun& run, const DetectionBar& mainBar)
    {
        const auto& s = run.settings;
        const MeterMap map (s.meterMap, s.ticksPerQuarterNote);
        if (map.isEmpty())
        {
            // The last bar may be cut by the clip's end. Twenty cells in 4/4 give bars at 0, 8 and
            // 16, the last with 4 cells but still 8 fullCells.
            for (std::int64_t first = 0; first < run.cellCount && run.bars.size() < (size_t) maxDetectedChords; first += mainBar.fullCells)
            {
                auto bar = mainBar;
                bar.first = first;
                bar.cells = (int) std::min<std::int64_t> (mainBar.fullCells, run.cellCount - first);
                run.bars.push_back (bar);
            }
            return;
        }

        const double D = run.cellLength;
        // Bar lines that fall between cells go to the nearest one.
        const auto cellOf = [&] (double tick) { return (std::int64_t) std::llround ((tick - run.start) / D); };
        // This line may lie before the analysis start; previousEnd, beginning at 0, then pulls the
        // first bar up to cell 0. Started 480 ticks into a 4/4 bar of 1920, that bar keeps 6 cells
        // of 240.
        double line = map.barLineAtOrBefore (run.start);
        std::int64_t previousEnd = 0;
        while (run.bars.size() < (size_t) maxDetectedChords)
        {
            const double next = map.barLineAfter (line);
            // Bars shorter than a cell (a crafted 1/64) still take one cell each, one after the other.
            const auto first = std::max (previousEnd, cellOf (line));
            const auto end = std::min (run.cellCount, std::max (first + 1, cellOf (next)));
            // A bar line that does not move on ends the loop, which could otherwise go on adding
            // bars at the same place.
            if (first >= run.cellCount || ! (next > line))
                break;

            const auto meter = map.meterAt (line);
            const bool chosen = meter.numerator == s.meterNumerator && meter.denominator == s.meterDenominator;
            auto bar = chosen ? mainBar : barOfMeter (meter.numerator, meter.denominator, {});
            bar.first = first;
            bar.cells = (int) std::min<std::int64_t> (end - first, maxCellsPerBar);
            run.bars.push_back (bar);
            // The next bar begins no earlier than this, so bars never overlap and stay in
            // ascending order, as the binary search in barOfCell requires.
            previousEnd = first + bar.cells;
            line = next;
        }
    }

    // The bar's length in quarters: 6/8 gives 3.
    double quarterNotesPerBar (const ChordDetectionSettings& settings)
    {
        return (double) std::max (settings.meterNumerator, 1) * 4.0 / (double) std::max (settings.meterDenominator, 1);
    }

    // Pitches index tables of 128 entries and ticks are turned into cell numbers, so a pitch out
    // of range or a time that is not finite must be kept out of both.
    bool isPlaceable (const ImportedNote& note)
    {
        return note.pitch >= 0 && note.pitch < 128 && std::isfinite (note.startTick) && std::isfinite (note.endTick);
    }

    // One note as the run places it, in ticks from the analysis start.
    struct PlacedNote
    {
        int pitch = 0;
        double start = 0.0;          // startTick - S (may be negative)
        double end = 0.0;            // endTick - S
        std::int64_t startCell = 0;  // its first cell, clamped to the clip's cells
        std::int64_t lastCell = -1;  // the last reachable cell it is heard in; -1 when in none
        bool counted = false;        // it ends after the analysis start plus the tolerance
    };

    // Cells handed out first come, first served: each cell is visited once, however
    // many ranges cover it.
    class UnfilledCells
    {
    public:
        // An entry that points to itself is an unfilled cell. The extra one past the last cell is
        // never filled, so a search always comes to a stop there.
        explicit UnfilledCells (size_t cells) : next (cells + 1)
        {
            for (size_t i = 0; i < next.size(); ++i)
                next[i] = (std::int64_t) i;
        }

        // Both ends are included, and last must be below the cell count. After a fill of 2 to 4, a
        // fill of 3 to 6 visits only 5 and 6.
        template <typename Fill>
        void fill (std::int64_t first, std::int64_t last, Fill&& visit)
        {
            for (auto i = find (first); i <= last; i = find (i + 1))
            {
                visit (i);
                next[(size_t) i] = i + 1;
            }
        }

    private:
        std::int64_t find (std::int64_t i)
        {
            while (next[(size_t) i] != i)
            {
                // Each step also shortens the chain behind it, which keeps later searches over
                // long filled stretches quick.
                next[(size_t) i] = next[(size_t) next[(size_t) i]];
                i = next[(size_t) i];
            }
            return i;
        }

        std::vector<std::int64_t> next;
    };

    // A counted note is heard from its first cell on, as long as the cell starts
    // (plus the tolerance) before the note ends.
    std::int64_t lastCellHeard (const PlacedNote& note, double D, double T, std::int64_t reachable)
    {
        // No cell for notes that are over by the analysis start or begin beyond the reachable
        // cells.
        if (! note.counted || note.startCell >= reachable)
            return -1;

        // A direct estimate, compared as a double before it is cast so that a huge end cannot
        // overflow. With cells of 240 and a tolerance of 60, a note ending at 540 is last heard in
        // cell 1, one ending at 541 in cell 2.
        const double bound = std::ceil ((note.end - T) / D) - 1.0;
        auto last = bound >= (double) reachable ? reachable - 1
                                                : std::max<std::int64_t> (note.startCell, (std::int64_t) std::max (bound, 0.0));
        // The two loops make up for rounding in the division. The result never drops below the
        // first cell, so a very short note is still heard once.
        while (last > note.startCell && ! ((double) last * D + T < note.end))
            --last;
        while (last + 1 < reachable && (double) (last + 1) * D + T < note.end)
            ++last;
        return last;
    }

    // A note that goes on into a cell where other notes are struck, for no longer than
    // legato, is not heard there: the chord played there is the new one.
    void leaveOutLegatoOverhangs (std::vector<PlacedNote>& notes, double D, double legato, std::int64_t reachable)
    {
        // Where the first note of each cell is struck (a take behind the beat strikes late).
        std::vector<double> firstStrike ((size_t) std::max<std::int64_t> (reachable, 0), HUGE_VAL);
        // A note struck slightly early counts as struck at the start of its cell: at 440 ticks it
        // belongs to cell 2 and is taken as 480. HUGE_VAL marks a cell without a strike.
        for (const auto& note : notes)
            if (note.counted && note.startCell < reachable)
                firstStrike[(size_t) note.startCell] = std::min (firstStrike[(size_t) note.startCell],
                                                                 std::max (note.start, (double) note.startCell * D));

        // Only the cells within legato of the note's end can hold such a strike.
        for (auto& note : notes)
            for (auto c = std::max<std::int64_t> (note.startCell + 1, (std::int64_t) std::floor ((note.end - legato) / D) - 1);
                 c <= note.lastCell; ++c)
                if (firstStrike[(size_t) c] != HUGE_VAL && note.end - firstStrike[(size_t) c] <= legato)
                {
                    // With a legato of 144, a note ending at 580 is cut out of cell 2 when another
                    // is struck at 480. The search begins after the note's own first cell, so that
                    // one is always left to it.
                    note.lastCell = c - 1;
                    break;
                }
    }

    // Each cell's pitch classes in the order their notes come in the list, and its lowest note.
    void fillCells (DetectionRun& run, const std::vector<PlacedNote>& notes)
    {
        const auto cellCount = run.cells.size();
        // For each cell and pitch class, the list index of the first note heard there, or -1.
        std::vector<std::array<int, 12>> firstNoteOf (cellCount);
        for (auto& cell : firstNoteOf)
            cell.fill (-1);

        std::array<std::unique_ptr<UnfilledCells>, 12> unfilled;
        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto& note = notes[i];
            if (note.lastCell < 0)
                continue;
            const auto pc = (size_t) (note.pitch % 12);
            if (unfilled[pc] == nullptr)
                unfilled[pc] = std::make_unique<UnfilledCells> (cellCount);
            // Notes come in list order and filled cells are skipped, so the earliest note in the
            // list keeps the cell. Long overlapping notes cost little, since no cell is filled
            // twice for a pitch class.
            unfilled[pc]->fill (note.startCell, note.lastCell, [&] (std::int64_t c) { firstNoteOf[(size_t) c][pc] = (int) i; });
        }

        std::vector<size_t> byPitch (notes.size());
        for (size_t i = 0; i < byPitch.size(); ++i)
            byPitch[i] = i;
        // Going from low to high, the first note to reach a cell is its lowest, so the cell can be
        // closed at once.
        std::stable_sort (byPitch.begin(), byPitch.end(), [&] (size_t a, size_t b) { return notes[a].pitch < notes[b].pitch; });

        UnfilledCells unfilledLowest (cellCount);
        for (auto i : byPitch)
            if (notes[i].lastCell >= 0)
                unfilledLowest.fill (notes[i].startCell, notes[i].lastCell,
                                     [&] (std::int64_t c) { run.cells[(size_t) c].lowestNote = notes[i].pitch; });

        // What sounds where a chord would begin: the lowest note struck in the cell, and
        // the lowest one held on from before clearly past it (not one that only rings over).
        const double D = run.cellLength;
        UnfilledCells unfilledHeld (cellCount);
        for (auto i : byPitch)
        {
            const auto& note = notes[i];
            if (note.lastCell < 0)
                continue;
            // A last cell of 0 or more also means that the start cell exists, so this index is
            // valid.
            auto& struck = run.cells[(size_t) note.startCell].lowestStruck;
            if (struck < 0 || note.pitch < struck)
                struck = note.pitch;

            // The note must last through the whole cell and legato beyond it. With cells of 240
            // and a legato of 144, a note ending at 960 is held through cell 2, which ends at 720,
            // but not in cell 3.
            const double through = std::floor ((note.end - run.legato) / D) - 1.0;
            const auto lastHeld = std::min<std::int64_t> (note.lastCell, (std::int64_t) std::max (through, -1.0));
            // The cell a note begins in is left out, as the note counts there as struck.
            if (lastHeld > note.startCell)
                unfilledHeld.fill (note.startCell + 1, lastHeld,
                                   [&] (std::int64_t c) { run.cells[(size_t) c].lowestHeld = note.pitch; });
        }

        run.cellMasks.assign (cellCount, 0);
        for (size_t c = 0; c < cellCount; ++c)
        {
            auto& pitchClasses = run.cells[c].pitchClasses;
            for (int pc = 0; pc < 12; ++pc)
                if (firstNoteOf[c][(size_t) pc] >= 0)
                    pitchClasses.push_back (pc);
            // Different pitch classes come from different notes, so no two indices are equal and
            // the order is fixed.
            std::sort (pitchClasses.begin(), pitchClasses.end(),
                       [&] (int a, int b) { return firstNoteOf[c][(size_t) a] < firstNoteOf[c][(size_t) b]; });
            run.cellMasks[c] = pitchClassMask (pitchClasses);
        }
    }

    // How long each pitch class sounds in each cell, summed up cell by cell.
    void fillWeights (DetectionRun& run, const std::vector<PlacedNote>& notes)
    {
        // Uses the notes' real ticks, without the tolerance or the legato cut. Notes of one pitch
        // class that overlap add up, so its time may exceed the window's length.
        const auto cellCount = (std::int64_t) run.cells.size();
        const double C = run.cellLength;
        std::vector<std::array<double, 12>> inCell ((size_t) cellCount);
        std::vector<std::array<int, 12>> fullCellsFrom ((size_t) cellCount + 1);
        for (auto& row : inCell)
            row.fill (0.0);
        for (auto& row : fullCellsFrom)
            row.fill (0);

        for (const auto& note : notes)
        {
            const double from = std::max (0.0, note.start);
            const double to = note.end;
            // Leaves out notes without length and those over before the analysis starts.
            if (! (to > from))
                continue;

            const auto first = (std::int64_t) std::floor (from / C);
            if (first >= cellCount)
                continue;
            const double lastCell = std::ceil (to / C) - 1.0;
            const auto last = lastCell >= (double) cellCount ? cellCount - 1 : std::max (first, (std::int64_t) lastCell);
            const auto pc = (size_t) (note.pitch % 12);

            auto overlap = [&] (std::int64_t cell)
            {
                return std::max (0.0, std::min ((double) (cell + 1) * C, to) - std::max ((double) cell * C, from));
            };

            // The partly covered end cells are added directly; the cells between are only marked
            // where they begin and stop. With cells of 240, a note from 100 to 800 adds 140 to
            // cell 0 and 80 to cell 3, and marks +1 at 1 and -1 at 3, in all 700 ticks.
            inCell[(size_t) first][pc] += overlap (first);
            if (last > first)
            {
                inCell[(size_t) last][pc] += overlap (last);
                ++fullCellsFrom[(size_t) first + 1][pc];
                --fullCellsFrom[(size_t) last][pc];
            }
        }

        // Entry c is the time before cell c, hence one entry more than there are cells. The time
        // in a window is then the difference of two entries.
        run.weightBefore.assign ((size_t) cellCount + 1, {});
        std::array<int, 12> fullNotes {};
        for (std::int64_t c = 0; c < cellCount; ++c)
            for (size_t pc = 0; pc < 12; ++pc)
            {
                fullNotes[pc] += fullCellsFrom[(size_t) c][pc];
                run.weightBefore[(size_t) c + 1][pc] = run.weightBefore[(size_t) c][pc] + inCell[(size_t) c][pc] + fullNotes[pc] * C;
            }
    }

    // What the anticipation filter asks of the notes starting in each cell.
    void fillOnsets (DetectionRun& run, const std::vector<PlacedNote>& notes)
    {
        const auto cellCount = (std::int64_t) run.cells.size();
        std::array<int, 128> indexOfPitch;
        indexOfPitch.fill (-1);
        // The 0 is just a mark here; the next loop replaces it with the pitch's row number. Only
        // pitches that start somewhere get a row, which keeps the table small.
        for (const auto& note : notes)
            if (note.counted && note.startCell < cellCount)
                indexOfPitch[(size_t) note.pitch] = 0;
        for (int pitch = 0; pitch < 128; ++pitch)
            if (indexOfPitch[(size_t) pitch] == 0)
            {
                indexOfPitch[(size_t) pitch] = (int) run.startingPitches.size();
                run.startingPitches.push_back (pitch);
            }

        // One row per pitch and one column per cell; -HUGE_VAL means that nothing started, and no
        // later comparison takes it for a sounding note.
        run.latestEndByStartCell.assign (run.startingPitches.size() * (size_t) cellCount, -HUGE_VAL);
        run.onsetsByCell.assign ((size_t) cellCount, {});

        for (const auto& note : notes)
        {
            if (! note.counted || note.startCell >= cellCount)
                continue;

            auto& latest = run.latestEndByStartCell[(size_t) indexOfPitch[(size_t) note.pitch] * (size_t) cellCount + (size_t) note.startCell];
            latest = std::max (latest, note.end);

            auto& onsets = run.onsetsByCell[(size_t) note.startCell];
            auto entry = std::find_if (onsets.begin(), onsets.end(), [&] (const CellOnsets& o) { return o.pitch == note.pitch; });
            if (entry == onsets.end())
            {
                onsets.push_back ({});
                entry = onsets.end() - 1;
                entry->pitch = note.pitch;
            }

            // Notes that outlast their cell are kept apart from those that end in it. Whether the
            // former count depends on the length of the window, which is not known until keptNotes
            // is asked.
            if (note.end > (double) (note.startCell + 1) * run.cellLength)
            {
                entry->earliestStartBeyond = std::min (entry->earliestStartBeyond, note.start);
                entry->latestStartBeyond = std::max (entry->latestStartBeyond, note.start);
            }
            else
                entry->latestEndInside = std::max (entry->latestEndInside, note.end);
        }

        // Turns each entry into the latest end among notes of that pitch started in this cell or
        // any before it, so that keptNotes needs one look per pitch.
        for (size_t p = 0; p < run.startingPitches.size(); ++p)
        {
            auto* row = run.latestEndByStartCell.data() + p * (size_t) cellCount;
            for (std::int64_t c = 1; c < cellCount; ++c)
                row[c] = std::max (row[c], row[c - 1]);
        }
    }
}

// Flags, by index into notes, short notes that move by step against a held chord. With 48, 52 and
// 55 held and a line of 64, 62, 60, the 62 is flagged: its pitch class 2 is not held, at least two
// others are, and 64 belongs to the chord. Such notes are left out of the whole run.
std::vector<bool> findPassingNotes (const std::vector<ImportedNote>& notes, double tpq)
{
    const double T = tpq * 0.125;
    std::vector<bool> passing (notes.size(), false);

    std::vector<size_t> byStart, byEnd;
    for (size_t i = 0; i < notes.size(); ++i)
        if (isPlaceable (notes[i]) && notes[i].endTick > notes[i].startTick)
        {
            byStart.push_back (i);
            byEnd.push_back (i);
        }
    std::sort (byStart.begin(), byStart.end(), [&] (size_t a, size_t b) { return notes[a].startTick < notes[b].startTick; });
    std::sort (byEnd.begin(), byEnd.end(), [&] (size_t a, size_t b) { return notes[a].endTick < notes[b].endTick; });

    const auto isStep = [] (int a, int b) { return std::abs (a - b) == 1 || std::abs (a - b) == 2; };
    // The note a step away that ends (or starts) nearest the time, within a thirty-second.
    const auto nearestStep = [&] (const std::vector<size_t>& order, bool byEnds, double time, size_t self, bool before)
    {
        // The order passed in must be sorted by this same time, as the binary search below relies
        // on it.
        const auto timeOf = [&] (size_t i) { return byEnds ? notes[i].endTick : notes[i].startTick; };
        auto it = std::lower_bound (order.begin(), order.end(), time - T, [&] (size_t i, double t) { return timeOf (i) < t; });
        int found = -1;
        for (; it != order.end() && timeOf (*it) <= time + T; ++it)
        {
            const auto& other = notes[*it];
            // A neighbour has to start strictly earlier or later than the note itself, so two
            // notes struck together are never each other's step.
            const bool sideOk = before ? other.startTick < notes[self].startTick : other.startTick > notes[self].startTick;
            // Of several steps inside the time range the smaller interval wins, and on a tie the
            // one that comes first; -1 means none was found.
            if (*it != self && sideOk && isStep (other.pitch, notes[self].pitch)
                && (found < 0 || std::abs (other.pitch - notes[self].pitch) < std::abs (notes[(size_t) found].pitch - notes[self].pitch)))
                found = (int) *it;
        }
        return found;
    };

    // Per pitch class the ends of the notes begun so far: what still sounds is at the back.
    std::array<std::multiset<std::pair<double, size_t>>, 12> begun;
    size_t next = 0;
    for (const auto i : byStart)
    {
        const auto& note = notes[i];
        // Notes are visited by start, so next only moves forward, and what ended before this note
        // can be erased for good: no later note starts earlier.
        for (; next < byStart.size() && notes[byStart[next]].startTick <= note.startTick + T; ++next)
            begun[(size_t) (notes[byStart[next]].pitch % 12)].insert ({ notes[byStart[next]].endTick, byStart[next] });
        for (auto& ends : begun)
            while (! ends.empty() && ends.begin()->first < note.startTick)
                ends.erase (ends.begin());

        // A note of a quarter or longer is taken as part of the harmony.
        if (note.endTick - note.startTick >= tpq)
            continue;

        // Without a step to go on to, no note passes, not even a grace note.
        const int after = nearestStep (byStart, false, note.endTick, i, false);
        if (after < 0)
            continue;
        const int before = nearestStep (byEnd, true, note.startTick, i, true);
        // Up to a sixteenth, 120 of 480 ticks, a note may do without a step leading into it.
        const bool grace = note.endTick - note.startTick <= tpq * 0.25;
        const auto& a = notes[(size_t) after];
        // Either back to where it came from, as 60, 62, 60, or on in the same direction, as 60,
        // 62, 64.
        const bool byStep = before >= 0 && (notes[(size_t) before].pitch == a.pitch
                                            || (notes[(size_t) before].pitch < note.pitch) == (note.pitch < a.pitch));
        if (! byStep && ! grace)
            continue;

        PitchClassMask held = 0;
        // Reads from the latest end backwards and stops at the first one too early, within the
        // tolerance. The note and its two neighbours are left out, so that the moving line cannot
        // hold up its own chord.
        for (int pc = 0; pc < 12; ++pc)
            for (auto e = begun[(size_t) pc].rbegin(); e != begun[(size_t) pc].rend() && e->first >= note.endTick - T; ++e)
                if (e->second != i && (int) e->second != before && (int) e->second != after)
                {
                    held = (PitchClassMask) (held | (1u << pc));
                    break;
                }

        const auto heldHas = [held] (int pitch) { return ((held >> (pitch % 12)) & 1) != 0; };
        // byStep implies that before was found, so its index is valid here. A grace note without
        // such a step is measured by the note it leads to.
        const bool fromChordTone = byStep ? heldHas (notes[(size_t) before].pitch) : heldHas (a.pitch);
        if (juce::countNumberOfBits ((juce::uint32) held) >= 2 && ! heldHas (note.pitch) && fromChordTone)
            passing[i] = true;
    }
    return passing;
}

// Bit n stands for pitch class n, so 0, 4, 7 gives 1 + 16 + 128 = 145. Order and duplicates
// disappear, which makes the mask fit for comparing and as a cache key.
PitchClassMask pitchClassMask (const std::vector<int>& pitchClasses)
{
    PitchClassMask mask = 0;
    for (auto pc : pitchClasses)
        mask = (PitchClassMask) (mask | (1u << MusicTheory::wrapPitchClass (pc)));
    return mask;
}

// The last bar that begins at or before the cell. Cells past the last bar give that bar; without
// bars the result is 0, so callers must check for that before using it as an index.
size_t DetectionRun::barOfCell (std::int64_t cell) const
{
    const auto after = std::upper_bound (bars.begin(), bars.end(), cell,
                                         [] (std::int64_t c, const DetectionBar& bar) { return c < bar.first; });
    return after == bars.begin() ? 0 : (size_t) (after - bars.begin()) - 1;
}

// Bars count from 1, and a run without a cell length answers 1. The small addition before rounding
// down keeps a tick on a bar line from falling into the bar before.
int DetectionRun::barNumberAt (double tick) const
{
    const double bar = cellLength * (double) cellsPerBar;
    if (! (bar > 0.0))
        return 1;
    if (! settings.meterMap.empty() && ! bars.empty())
    {
        // Past the bars laid out, the last one's length goes on.
        const auto cell = (std::int64_t) std::floor ((tick - start) / cellLength + 1.0e-9);
        const auto index = barOfCell (cell);
        const auto& last = bars[index];
        const auto beyond = cell - (last.first + last.cells);
        // Cells past the last bar count on in full bars: if the third bar covers cells 16 to 23
        // and is 8 long, cell 24 is in bar 4. The cap keeps the sum within an int.
        return (int) index + 1 + (beyond >= 0 ? (int) std::min<std::int64_t> (beyond / std::max (1, last.fullCells) + 1, 1000000000) : 0);
    }
    const double index = std::floor ((tick - start) / bar + 1.0e-9);
    return (int) juce::jlimit (0.0, 1.0e9, index) + 1;
}

// True when nothing is struck from the tolerance before the window to its end and the whole clip's
// last note stops within legato of its start. lastNoteEnd covers all placed notes, so a rest in
// mid-clip does not qualify.
bool DetectionRun::onlyRingsOn (std::int64_t first, std::int64_t end) const
{
    const double from = (double) first * cellLength;
    const auto struck = std::lower_bound (sortedNoteStarts.begin(), sortedNoteStarts.end(), from - tolerance);
    const bool strikeInside = struck != sortedNoteStarts.end() && *struck < (double) end * cellLength;
    return ! strikeInside && lastNoteEnd <= from + legato;
}

// A strike counts up to the tolerance on either side: for a cell at 480 and a tolerance of 60,
// from 420 to 540. The first start not below the lower bound is enough to decide.
bool DetectionRun::noteStartsAtCell (std::int64_t cell) const
{
    const double position = (double) cell * cellLength;
    const auto found = std::lower_bound (sortedNoteStarts.begin(), sortedNoteStarts.end(), position - tolerance);
    return found != sortedNoteStarts.end() && *found <= position + tolerance;
}

// Collects the pitches that count towards a window, from the tables fillOnsets made. Without those
// tables, or for a window not fully inside the cells, the result is empty and the caller filters
// nothing.
DetectionRun::KeptNotes DetectionRun::keptNotes (std::int64_t first, std::int64_t end) const
{
    KeptNotes kept;
    if (first < 0 || end <= first || end > (std::int64_t) cells.size() || onsetsByCell.empty())
        return kept;

    const double T = tolerance;
    const double A = (double) first * cellLength;
    const double Z = (double) end * cellLength;
    const double length = std::max (Z - A, 1.0);
    const double threshold = precision.weightThreshold;

    auto keep = [&] (int pitch)
    {
        kept.pitchClasses = (PitchClassMask) (kept.pitchClasses | (1u << (pitch % 12)));
        if (kept.lowestPitch < 0 || pitch < kept.lowestPitch)
            kept.lowestPitch = pitch;
    };

    // Notes struck before the window's last cell count while they last past its start.
    if (end >= 2)
        for (size_t p = 0; p < startingPitches.size(); ++p)
            if (latestEndByStartCell[p * cells.size() + (size_t) (end - 2)] > T + A)
                keep (startingPitches[p]);

    // Notes struck in its last cell: those that sound on past it count only when they
    // fill enough of the window, or none of it.
    for (const auto& onset : onsetsByCell[(size_t) (end - 1)])
    {
        const bool endsInside = onset.latestEndInside > T + A;
        const bool soundsOn = onset.earliestStartBeyond != HUGE_VAL;
        // At a threshold of 0.25, a note struck at 1680 and sounding on fills 240 of a window from
        // 0 to 1920, less than the 480 needed, and is left out. In a window from 1440 to 1920 the
        // same 240 ticks exceed 120 and it stays.
        const bool fillsEnough = Z - std::max (A, onset.earliestStartBeyond) >= threshold * length;
        // Possible because prepareDetectionRun puts notes that start past the grid into its last
        // cell.
        const bool missesWindow = Z - std::max (A, onset.latestStartBeyond) <= 0.0;
        if (endsInside || (soundsOn && (fillsEnough || missesWindow)))
            keep (onset.pitch);
    }
    return kept;
}

// Time per pitch class from two table rows, whatever the window's length. A window outside the
// table, or a run without weights, gives zeros.
std::array<double, 12> DetectionRun::soundingTime (std::int64_t first, std::int64_t end) const
{
    std::array<double, 12> time {};
    if (first < 0 || end <= first || end >= (std::int64_t) weightBefore.size())
        return time;
    for (size_t pc = 0; pc < 12; ++pc)
        time[pc] = weightBefore[(size_t) end][pc] - weightBefore[(size_t) first][pc];
    return time;
}

// Works on bounded settings, so the bar length divided by below is above 0. Notes may come in any
// order; with none that can be placed, the stretch is measured from tick 0.
DetectionSpan detectionSpan (const std::vector<ImportedNote>& notes, const ChordDetectionSettings& settings)
{
    const auto s = boundedSettings (settings);
    const double tpq = (double) s.ticksPerQuarterNote;
    if (tpq <= 0.0)
        return {};

    double firstOnset = 0.0;
    bool anyNote = false;
    for (const auto& note : notes)
        if (isPlaceable (note))
        {
            firstOnset = anyNote ? std::min (firstOnset, note.startTick) : note.startTick;
            anyNote = true;
        }

    if (! s.trimLeadingSilence || ! usesHarmonicRhythm (s))
    {
        const MeterMap map (s.meterMap, s.ticksPerQuarterNote);
        const double bar = quarterNotesPerBar (s) * tpq;
        // Rounds down to the bar line: with bars of 1920 ticks, a first note at 2400 starts the
        // analysis at 1920. Without a meter map, bars are counted from tick 0.
        firstOnset = map.isEmpty() ? std::floor (firstOnset / bar) * bar : map.barLineAtOrBefore (firstOnset);
    }

    DetectionSpan stretch;
    // The offset is added after the rounding, so it moves the grid itself off the bar line instead
    // of being rounded away.
    stretch.start = (double) s.offsetBeats * tpq + firstOnset;
    stretch.span = std::max (0.0, s.endTick - stretch.start);
    if (! std::isfinite (stretch.start) || ! std::isfinite (stretch.span))
        return {};
    return stretch;
}

// A last window that is only partly filled counts: two beats of 480 ticks over a span of 2000 make
// 3. The cap comes before the cast, which a larger value could overflow.
std::int64_t harmonicRhythmWindowCount (const std::vector<ImportedNote>& notes, const ChordDetectionSettings& settings)
{
    const double window = (double) settings.harmonicRhythmBeats * (double) settings.ticksPerQuarterNote;
    if (! (window > 0.0))
        return 0;

    const auto stretch = detectionSpan (notes, settings);
    return (std::int64_t) std::min (std::ceil (stretch.span / window), cellCountLimit);
}

// The harmonicRhythm flag chooses the grid: one cell per window of the harmonic rhythm, or one per
// eighth note with bars laid over them. Each early return leaves the cells empty, which is how
// callers can tell that there is nothing to analyse.
DetectionRun prepareDetectionRun (const std::vector<ImportedNote>& notes, const ChordDetectionSettings& settings,
                                  bool harmonicRhythm)
{
    DetectionRun run;
    run.settings = boundedSettings (settings);
    run.precision = detectionPrecision (run.settings.precision);

    const auto& s = run.settings;
    const double tpq = (double) s.ticksPerQuarterNote;
    if (tpq <= 0.0)
        return run;

    run.tolerance = tpq * 0.125;
    // Up to a quarter of a beat or about 150 ms, whichever is longer, a note may go on
    // into the next chord the way players play legato.
    const double bpm = juce::jlimit (20.0, 300.0, std::isfinite (s.tempoBpm) ? (double) s.tempoBpm : 120.0);
    // The two limits meet at 100 bpm. With 480 ticks a quarter, 120 bpm gives 144 ticks, while 60
    // bpm would give 72 and the quarter beat, 120, applies.
    run.legato = std::max (tpq * 0.25, 0.150 * bpm / 60.0 * tpq);

    const auto stretch = detectionSpan (notes, s);
    run.start = stretch.start;
    run.span = stretch.span;
    if (run.span <= 0.0)
        return run;

    run.cellLength = harmonicRhythm ? (double) s.harmonicRhythmBeats * tpq : tpq * 0.5;
    const double cells = std::ceil (run.span / run.cellLength);
    // Written as negated ranges so that a result that is not a number, or infinite from a harmonic
    // rhythm of 0, also returns here.
    if (harmonicRhythm ? ! (cells >= 1.0 && cells <= (double) maxDetectedChords) : ! (cells >= 1.0))
        return run;

    run.cellCount = (std::int64_t) std::min (cells, cellCountLimit);
    const auto mainBar = barOfMeter (s.meterNumerator, s.meterDenominator, s.grouping);
    run.cellsPerBar = mainBar.fullCells;
    run.beatSize = mainBar.beatSize;
    run.cellsPerBeatUnit = mainBar.cellsPerBeatUnit;
    run.groups = mainBar.groups;

    // Every bar adds at least one chord, so the analysis never reaches past the
    // bar that holds the sixtieth chord: no cell beyond is ever made.
    std::int64_t reachable = run.cellCount;
    if (! harmonicRhythm)
    {
        layOutBars (run, mainBar);
        // Without a meter map this is at most 60 bars of 32 cells, 1920 in all, however long the
        // clip is.
        reachable = run.bars.empty() ? 0 : std::min (run.cellCount, run.bars.back().first + run.bars.back().cells);
    }
    // The later tables take their size from these cells, so this must come before any of them is
    // filled.
    run.cells.resize ((size_t) reachable);

    const double D = run.cellLength;
    const double T = run.tolerance;
    // Judged on the complete list, before anything is dropped, since a passing note is recognised
    // by its neighbours; the flags share the list's indices.
    const auto passing = findPassingNotes (notes, tpq);
    std::vector<PlacedNote> placed;
    placed.reserve (notes.size());
    for (size_t n = 0; n < notes.size(); ++n)
    {
        const auto& note = notes[n];
        if (! isPlaceable (note) || passing[n])
            continue;

        PlacedNote p;
        p.pitch = note.pitch;
        p.start = note.startTick - run.start;
        p.end = note.endTick - run.start;
        p.counted = note.endTick > run.start + T;
        // The tolerance lets a strike slightly ahead of the beat fall into the cell it is meant
        // for: 425 + 60 is 485, so with cells of 240 it goes to cell 2 and not to 1. Notes begun
        // before the analysis start go to cell 0.
        const double cell = std::floor ((std::max (0.0, p.start) + T) / D);
        p.startCell = cell >= (double) run.cellCount ? run.cellCount - 1 : (std::int64_t) cell;
        p.lastCell = lastCellHeard (p, D, T, reachable);
        placed.push_back (p);
        // Notes that are not counted are recorded as well, so starts may be negative.
        run.sortedNoteStarts.push_back (p.start);
        run.lastNoteEnd = std::max (run.lastNoteEnd, p.end);
    }
    // onlyRingsOn and noteStartsAtCell search these starts by halving and need them sorted.
    std::sort (run.sortedNoteStarts.begin(), run.sortedNoteStarts.end());
    // Needs the complete list, since any note may be the strike that cuts another short, and must
    // come before fillCells, which reads the shortened last cells.
    leaveOutLegatoOverhangs (placed, D, run.legato, reachable);

    fillCells (run, placed);
    // With a fixed harmonic rhythm both tables stay empty, and that alone turns off the weighing,
    // the anticipation filter and the ringing-over test when windows are named.
    if (! harmonicRhythm)
    {
        fillWeights (run, placed);
        fillOnsets (run, placed);
    }
    return run;
}

} // namespace ostinel
