/*
 * Turns imported notes into a chord list. runChordDetection prepares a DetectionRun and then takes
 * one of two paths: with a harmonic rhythm set, detectInWindows names one chord per cell;
 * otherwise BarAnalysis goes bar by bar, trying the whole bar or its beat groups before searching
 * the segmentations. The bar path then folds rests into following chords and trims silent bars,
 * and reports when it stopped at the chord limit. The labels for special chord functions are added
 * last, on the finished list.
 */
#include "ChordDetection.h"

#include "BarSegmentations.h"
#include "DetectionRun.h"
#include "KeyChordTables.h"

#include "core/theory/ChordIdentification.h"
#include "core/theory/ChordQualities.h"
#include "core/theory/Notes.h"
#include "core/theory/ProgressionLabels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

namespace ostinel
{

namespace
{
    using ChordList = std::vector<Chord>;

    bool isAllowedDuration (double cells)
    {
        // Rounding absorbs the error of float durations before the comparison with whole cell
        // counts.
        return isAllowedChordLength ((std::int64_t) std::round (cells));
    }

    void removeTrailingRests (ChordList& chords)
    {
        while (! chords.empty() && chords.back().isRest())
            chords.pop_back();
    }

    ChordList detectInWindows (const DetectionRun& run)
    {
        const auto& s = run.settings;
        ChordList chords;
        for (size_t i = 0; i < run.cells.size(); ++i)
        {
            const auto window = collectWindowPitchClasses (run, (std::int64_t) i, (std::int64_t) i + 1);
            auto chord = identifyDetectedChord (window.pitchClasses, window.bass, s.key, s.ignoreExtensions,
                                                run.identification);
            chord.duration = s.harmonicRhythmBeats;
            chords.push_back (std::move (chord));
        }

        if (s.trimLeadingSilence)
        {
            const auto firstNamed = std::find_if (chords.begin(), chords.end(), [] (const Chord& c) { return ! c.isRest(); });
            // When all are rests, firstNamed is the end and the list becomes empty.
            chords.erase (chords.begin(), firstNamed);
        }
        removeTrailingRests (chords);
        return chords;
    }

    // A half-open range of indices into the chord list. It holds only as long as that list is
    // unchanged, which is why foldRests rebuilds both together.
    struct DetectedBar
    {
        size_t firstChord = 0;
        size_t endChord = 0;
        bool fullBar = false;
    };

    // The auto mode: bar by bar, each bar as one chord, split by its beat groups, or
    // by the best of its segmentations.
    class BarAnalysis
    {
    public:
        explicit BarAnalysis (const DetectionRun& r) : run (r), s (r.settings)
        {
            // The analysis starts at a bar line, so a first chord that is not on one is a pickup.
            const auto firstSounding = std::find_if (run.cells.begin(), run.cells.end(),
                                                     [] (const DetectionCell& cell) { return ! cell.pitchClasses.empty(); });
            const auto index = (std::int64_t) (firstSounding - run.cells.begin());
            // The first two tests must come before barOfCell: with no sounding cell, index is one
            // past the last cell. pickupCell then stays -1, meaning no pickup.
            if (firstSounding != run.cells.end() && ! run.bars.empty() && index != run.bars[run.barOfCell (index)].first)
                pickupCell = index;
        }

        // Meant for one call per object, since the result is moved out of the member list.
        ChordList detect()
        {
            // Start and end each run from 0 to maxCellsPerBar inclusive, hence the + 1 on both
            // sides.
            windows.resize ((size_t) (maxCellsPerBar + 1) * (size_t) (maxCellsPerBar + 1));

            for (const auto& bar : run.bars)
            {
                if (chords.size() >= maxDetectedChords)
                    break;
                const auto first = bar.first;
                // The last bar may reach past the cells there are, so n can be smaller than
                // bar.cells.
                const auto end = std::min<std::int64_t> (first + bar.cells, (std::int64_t) run.cells.size());
                const int n = (int) (end - first);
                if (n <= 0)
                    continue;
                // A last, short bar where the final chord only rings on a moment is no bar of its own.
                if (n < bar.fullCells && end == run.cellCount && run.onlyRingsOn (first, end))
                    break;

                // Slots are keyed by positions inside the bar, so the previous bar's chords would
                // be taken for this one's if they stayed.
                std::fill (windows.begin(), windows.end(), std::nullopt);
                barFirst = first;
                setBar (bar);
                const size_t before = chords.size();
                analyseBar (first, end, n);
                bars.push_back ({ before, chords.size(), n == bar.fullCells });
            }

            // Folding comes before trimming: it needs the ranges in bars to match chords, and trim
            // erases chords without updating those ranges.
            foldRests();
            trim();
            return std::move (chords);
        }

    private:
        // The meter of the bar analysed: its beats and groups.
        void setBar (const DetectionBar& bar)
        {
            current = &bar;
            groupStart.fill (false);
            int position = 0;
            // The last group is left out because its end is the bar's end. Groups 2, 2, 3 at one
            // cell per unit mark positions 2 and 4. Writing g + 1 also keeps an empty list from
            // wrapping below zero.
            for (size_t g = 0; g + 1 < bar.groups.size(); ++g)
            {
                position += bar.cellsPerBeatUnit * bar.groups[g];
                // groupStart has 64 entries; later group starts are not marked, and boundaryPoints
                // has the same limit.
                if (position >= 1 && position <= 63)
                    groupStart[(size_t) position] = true;
            }
            severalGroups = bar.groups.size() > 1;
        }

        // Names the chord of a span of the bar once and keeps it, as the search and the writing of
        // its winner ask for the same spans. Positions count from barFirst. The reference stays
        // good until the next bar clears the table, which is not resized meanwhile.
        const Chord& window (int start, int end)
        {
            auto& slot = windows[(size_t) start * (size_t) (maxCellsPerBar + 1) + (size_t) end];
            if (! slot)
                slot = findDetectionCandidates (run, barFirst + start, barFirst + end);
            return *slot;
        }

        bool pickupInside (std::int64_t first, std::int64_t end) const
        {
            // Strict at both ends: only a first note after the bar line counts.
            return pickupCell >= 0 && first < pickupCell && pickupCell < end;
        }

        // Adds a copy with its own id, since one chord may be appended several times. A cell is
        // half a beat, so 8 cells give a duration of 4. Without a cell for the tie test the chord
        // is left untied.
        void append (const Chord& chord, int cells, std::optional<std::int64_t> tieTestAtCell)
        {
            if (chords.size() >= maxDetectedChords)
                return;

            Chord added = chord;
            added.id = newRandomId();
            added.duration = (float) cells * 0.5f;
            added.tied = false;

            // Held on across the bar line or a segment boundary, not struck again.
            if (tieTestAtCell && ! chords.empty() && added.root.isNotEmpty()
                && chords.back().root == added.root && chords.back().quality == added.quality)
                added.tied = ! run.noteStartsAtCell (*tieTestAtCell);

            chords.push_back (std::move (added));
        }

        // The two shortcuts append nothing when they return false, so the search can still take
        // the bar. Pickup bars go straight to the search, as does a cut-off last bar whose length
        // is no chord length.
        void analyseBar (std::int64_t first, std::int64_t end, int n)
        {
            const bool pickup = pickupInside (first, end);
            const auto heard = collectWindowPitchClasses (run, first, end);

            if (isAllowedChordLength (n) && ! pickup)
            {
                if (wholeBar (first, n, heard))
                    return;
            }
            else if (n == current->fullCells && ! pickup)
            {
                if (splitByGroups (heard))
                    return;
            }

            searchSegmentations (first, n, pickup);
        }

        bool wholeBar (std::int64_t first, int n, const WindowPitchClasses& heard)
        {
            const Chord& chord = window (0, n);

            if (chord.isRest())
            {
                // No chord was found for the full span, but two or more pitch classes sounding in
                // it can still be named from the key.
                if (heard.pitchClasses.size() < 2)
                    return false;
                // The bass is reduced to a pitch class, 43 to 7, while -1 for no bass is passed on
                // as it is.
                const auto& named = run.identification.inKey (pitchClassMask (heard.pitchClasses), heard.bass >= 0 ? heard.bass % 12 : -1, s.key);
                if (named.isRest())
                    return false;
                append (named, n, std::nullopt);
                return true;
            }

            // The whole bar is this chord when every tone heard in it belongs to it.
            const Chord& reading = run.identification.identify (pitchClassMask (heard.pitchClasses), -1);
            // Extensions come from the reading of all tones heard, when it has a root, so that a
            // tone it explains doesn't fail the test below. Root and quality still come from the
            // window's chord.
            const auto& extensions = reading.root.isNotEmpty() ? reading.extensions : chord.extensions;
            const int root = MusicTheory::noteNameToPitchClass (chord.root);
            std::array<bool, 12> tone {};
            // Marks the chord's pitch classes: root 7 with intervals 0, 4, 7 marks 7, 11 and 2.
            for (auto interval : MusicTheory::getChordIntervals (chord.quality, extensions))
                tone[(size_t) MusicTheory::wrapPitchClass (root + interval)] = true;

            // One foreign tone is enough to leave the bar to the search.
            if (! std::all_of (heard.pitchClasses.begin(), heard.pitchClasses.end(), [&] (int pc) { return tone[(size_t) pc]; }))
                return false;

            append (chord, n, first);
            return true;
        }

        // A bar of a length no chord has (5/4, 7/8, 9/8, 12/8) that sounds one chord
        // note by note: the chord once per beat group, tied on.
        bool splitByGroups (const WindowPitchClasses& heard)
        {
            // Only for bars without simultaneous harmony by the collector's flag; otherwise the
            // segments are searched.
            if (heard.hasHarmony || heard.pitchClasses.size() < 2)
                return false;

            const auto& named = run.identification.inKey (pitchClassMask (heard.pitchClasses), heard.bass >= 0 ? heard.bass % 12 : -1, s.key);
            if (named.isRest())
                return false;

            // Neighbouring groups are joined while the sum is a chord length. In cells, 3, 3, 3, 3
            // becomes 6, 6, because 6 + 3 = 9 is none; 2, 2, 3 becomes 4, 3; and 6, 4 stays as it
            // is.
            std::vector<int> lengths;
            for (auto group : current->groups)
            {
                const int cells = current->cellsPerBeatUnit * group;
                if (! lengths.empty() && isAllowedChordLength (lengths.back() + cells))
                    lengths.back() += cells;
                else
                    lengths.push_back (cells);
            }

            // The limit is tested here as well as in append: at the limit append adds nothing, and
            // back() below would then change an earlier chord.
            for (size_t i = 0; i < lengths.size() && chords.size() < maxDetectedChords; ++i)
            {
                append (named, lengths[i], std::nullopt);
                chords.back().tied = i > 0;
            }
            return true;
        }

        // Rewards a chord change at a metrically strong place. In a bar of one group each beat
        // gives 6. With several groups a group start gives 6 and a beat 3, so a position that is
        // both gives 9.
        int boundaryPoints (int position) const
        {
            const bool onBeat = position % current->beatSize == 0;
            if (! severalGroups)
                return onBeat ? 6 : 0;
            return (position < 64 && groupStart[(size_t) position] ? 6 : 0) + (onBeat ? 3 : 0);
        }

        void searchSegmentations (std::int64_t first, int n, bool pickup)
        {
            const auto segmentations = barSegmentations (n, pickup, s.minimumNoteCells);
            const auto pickupOffset = pickup ? (int) (pickupCell - first) : -1;

            const auto winner = bestBarSegmentation (segmentations,
                [&] (int start, int end)
                {
                    SegmentValue value;
                    // A segment may not straddle the first note, which forces a boundary there.
                    // With the pickup at cell 6 of 8, segment 4 to 8 is dropped while 0 to 6 and 6
                    // to 8 remain. Such a bar may use every length, so the cell can always be
                    // reached.
                    if (pickupOffset >= 0 && start < pickupOffset && end > pickupOffset)
                    {
                        value.allowed = false;
                        return value;
                    }
                    const Chord& chord = window (start, end);
                    // Numbers roots by first appearance and keeps the numbers across bars. The key
                    // is the written name, so two spellings of one pitch count as different roots.
                    value.rootId = chord.isRest() ? -1 : rootIds.emplace (chord.root, (int) rootIds.size()).first->second;
                    // Every segment costs points, rests included, and each extension 2 more. A
                    // split therefore has to earn its cost through boundary and root-change
                    // points.
                    value.points = -run.precision.penaltyPerChord - 2 * chord.extensions.size();
                    return value;
                },
                [this] (int position) { return boundaryPoints (position); });

            // Merging below stops at this index, so a chord never grows across the bar line.
            const size_t barStart = chords.size();
            int start = 0;
            for (auto length : winner)
            {
                if (chords.size() >= maxDetectedChords)
                    return;

                const Chord& chord = window (start, start + length);
                auto* last = chords.size() > barStart ? &chords.back() : nullptr;
                // Equal neighbours are joined only when the sum is a chord length. A chord of 2
                // beats takes 2 more cells, as (2 + 1) * 2 = 6; one of 3 beats doesn't take 4
                // more, as that makes 10, so a second chord is appended and tested for a tie. The
                // joined chord keeps the extensions of the first.
                if (last != nullptr && last->root == chord.root && last->quality == chord.quality
                    && isAllowedDuration ((last->duration + (double) length * 0.5) * 2.0))
                    last->duration += (float) length * 0.5f;
                else
                    append (chord, length, first + start);

                start += length;
            }
        }

        // A rest inside a bar is taken into the chord that follows it in the bar, when
        // the sum is a chord length; a pickup bar keeps the rest before its first note.
        void foldRests()
        {
            // Without a pickup this is the largest size_t, which matches no bar index.
            const auto pickupBar = pickupCell >= 0 ? run.barOfCell (pickupCell) : (size_t) -1;
            ChordList folded;
            std::vector<DetectedBar> foldedBars;

            for (size_t b = 0; b < bars.size(); ++b)
            {
                const auto& bar = bars[b];
                const size_t firstFolded = folded.size();

                for (size_t i = bar.firstChord; i < bar.endChord;)
                {
                    if (! chords[i].isRest())
                    {
                        folded.push_back (chords[i++]);
                        continue;
                    }

                    size_t next = i;
                    double rests = 0.0;
                    while (next < bar.endChord && chords[next].isRest())
                        rests += chords[next++].duration;

                    const bool startsPickupBar = b == pickupBar && i == bar.firstChord;
                    // A rest of 1 beat before a chord of 2 gives 6 cells and is taken in; before a
                    // chord of 4 it gives 10 and stays. Rests at the bar's end have no chord to
                    // join and stay too.
                    if (next < bar.endChord && ! startsPickupBar
                        && isAllowedDuration ((rests + chords[next].duration) * 2.0))
                    {
                        folded.push_back (chords[next]);
                        folded.back().duration += (float) rests;
                        i = next + 1;
                    }
                    else
                    {
                        // Only the rests are copied; the chord at next is handled in the following
                        // round.
                        folded.insert (folded.end(), chords.begin() + (long) i, chords.begin() + (long) next);
                        i = next;
                    }
                }

                foldedBars.push_back ({ firstFolded, folded.size(), bar.fullBar });
            }

            chords = std::move (folded);
            bars = std::move (foldedBars);
        }

        bool isSilentFullBar (const DetectedBar& bar) const
        {
            // The test for an empty range is needed because all_of is true for one, and a bar
            // without chords would pass as silent.
            return bar.fullBar && bar.endChord > bar.firstChord
                && std::all_of (chords.begin() + (long) bar.firstChord, chords.begin() + (long) bar.endChord,
                                [] (const Chord& c) { return c.isRest(); });
        }

        // Drops silent full bars at the end in any case, and at the start only when the settings
        // ask for it. A bar with a chord in it keeps its rests, except at the end of an incomplete
        // last bar.
        void trim()
        {
            size_t leadingEnd = 0;
            if (s.trimLeadingSilence)
                for (const auto& bar : bars)
                {
                    if (! isSilentFullBar (bar))
                        break;
                    leadingEnd = bar.endChord;
                }

            size_t trailingStart = chords.size();
            for (auto bar = bars.rbegin(); bar != bars.rend() && isSilentFullBar (*bar); ++bar)
                trailingStart = bar->firstChord;

            // The two ranges meet when every bar is silent: the trailing scan then reaches index
            // 0.
            if (leadingEnd >= trailingStart)
                chords.clear();
            else
            {
                // The tail goes first, because erasing the front would shift trailingStart.
                chords.erase (chords.begin() + (long) trailingStart, chords.end());
                chords.erase (chords.begin(), chords.begin() + (long) leadingEnd);
            }

            if (bars.empty() || ! bars.back().fullBar)
                removeTrailingRests (chords);
        }

        const DetectionRun& run;
        const ChordDetectionSettings& s;
        const DetectionBar* current = nullptr;
        std::array<bool, 64> groupStart {};
        bool severalGroups = false;
        // Counted in cells of the whole run, like barFirst, whereas positions in the search count
        // from the bar's start.
        std::int64_t pickupCell = -1;
        std::int64_t barFirst = 0;
        std::vector<std::optional<Chord>> windows; // the bar's window chords by (start, end)
        std::map<juce::String, int> rootIds;
        ChordList chords;
        std::vector<DetectedBar> bars;
    };
}

bool usesHarmonicRhythm (const ChordDetectionSettings& settings) noexcept
{
    // Zero selects the bar-by-bar mode, which chooses the lengths itself.
    return ! juce::approximatelyEqual (settings.harmonicRhythmBeats, 0.0f);
}

std::vector<Chord> detectChords (const std::vector<ImportedNote>& notes, const ChordDetectionSettings& settings)
{
    return runChordDetection (notes, settings).chords;
}

namespace
{
    // The run's chords reach the limit and notes sound on after the last of them.
    std::optional<DetectionStop> stopAtLimit (const DetectionRun& run, const std::vector<ImportedNote>& notes,
                                              const std::vector<Chord>& chords)
    {
        if (chords.size() < (size_t) maxDetectedChords)
            return std::nullopt;

        double beats = 0.0;
        for (const auto& chord : chords)
            beats += chord.duration;
        const double tpq = (double) run.settings.ticksPerQuarterNote;
        // The chords' beats become ticks: 8 beats at 480 ticks per quarter note are 3840 after
        // run.start.
        const double stop = run.start + beats * tpq;

        double lastStart = -HUGE_VAL;
        bool goesOn = false;
        for (const auto& note : notes)
            if (std::isfinite (note.startTick) && std::isfinite (note.endTick))
            {
                lastStart = std::max (lastStart, note.startTick);
                // A note goes on when it starts at the stop, give or take the tolerance, or rings
                // more than one cell past it. A shorter overhang doesn't count.
                goesOn = goesOn || note.startTick >= stop - run.tolerance || note.endTick > stop + run.cellLength;
            }
        if (! goesOn)
            return std::nullopt;

        // When only a held note sounds on, the last start lies before the stop; the maximum keeps
        // the second bar from preceding the first.
        return DetectionStop { run.barNumberAt (stop), run.barNumberAt (std::max (lastStart, stop)) };
    }
}

ChordDetectionResult runChordDetection (const std::vector<ImportedNote>& notes, const ChordDetectionSettings& settings)
{
    if (settings.ticksPerQuarterNote <= 0)
        return {};

    const bool harmonicRhythm = usesHarmonicRhythm (settings);
    const auto run = prepareDetectionRun (notes, settings, harmonicRhythm);
    if (run.cellCount <= 0)
        return {};

    ChordDetectionResult result;
    // BarAnalysis holds references into run, so run has to outlive it.
    result.chords = harmonicRhythm ? detectInWindows (run) : BarAnalysis (run).detect();
    // detectInWindows does not apply the chord limit, so there is no stop to report for it.
    if (! harmonicRhythm)
        result.stoppedAtLimit = stopAtLimit (run, notes, result.chords);

    auto& chords = result.chords;
    // The labels follow folding and trimming so that they are set on the chords in their final
    // order.
    MusicTheory::labelSecondaryDominants (chords, run.settings.key);
    MusicTheory::labelAugmentedSixthChords (chords, run.settings.key);
    MusicTheory::labelNeapolitanChords (chords, run.settings.key);
    return result;
}

} // namespace ostinel
