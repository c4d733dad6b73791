/*
 * Compares the run built by prepareDetectionRun with slow references that walk the whole note list
 * for each answer. Each trial draws a clip, builds the run, drops the passing notes from the clip,
 * then compares the cells and afterwards twenty random windows. The references take the start,
 * cell length, tolerance, legato and weight threshold from the run itself, so what is compared is
 * how the notes are laid out on that grid. Times inside the references count from the run's start.
 */
#include <core/midi/DetectionRun.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace ostinel;

// The run lays the notes out per cell once, so that a window's questions cost the
// same however many notes sound. Here every answer is checked against the plain
// reading of the rules, note by note, on random clips.
namespace
{
    struct Clip
    {
        std::vector<ImportedNote> notes;
        ChordDetectionSettings settings;
    };

    // Uses raw generator output and no standard distribution, so one seed yields the same clips on
    // different platforms. Adding, removing or moving a draw changes the clips that follow.
    Clip randomClip (std::mt19937& random)
    {
        Clip clip;
        const int resolutions[] = { 96, 97, 480, 960 };
        auto& s = clip.settings;
        s.ticksPerQuarterNote = resolutions[random() % 4];
        s.trimLeadingSilence = random() % 2 == 0;
        s.offsetBeats = random() % 3 == 0 ? 0.5f : 0.0f;
        s.precision = (int) (random() % 3);
        s.meterNumerator = random() % 2 == 0 ? 4 : 3;

        const int tpq = s.ticksPerQuarterNote;
        const int noteCount = 1 + (int) (random() % 40);
        for (int i = 0; i < noteCount; ++i)
        {
            ImportedNote note;
            note.pitch = 40 + (int) (random() % 30);
            note.startTick = (double) (int) (random() % (unsigned) (tpq * 24)) - tpq;
            // Shape 0 has no length, 1 lasts at most a 32nd note, 2 ends before it starts, and 3
            // to 5 last up to just under six quarter notes, so a late note can sound past the
            // clip's endTick.
            const int shape = (int) (random() % 6);
            const double length = shape == 0 ? 0.0
                                : shape == 1 ? (double) (random() % (unsigned) (tpq / 8 + 1))
                                : shape == 2 ? -(double) (random() % (unsigned) tpq)
                                             : (double) (random() % (unsigned) (tpq * 6));
            note.endTick = note.startTick + length;
            clip.notes.push_back (note);
        }
        s.endTick = (double) (tpq * 24);
        return clip;
    }

    double relativeStart (const DetectionRun& run, const ImportedNote& note) { return note.startTick - run.start; }
    double relativeEnd (const DetectionRun& run, const ImportedNote& note) { return note.endTick - run.start; }

    // A start before the run counts as 0. The tolerance is added before dividing, so a slightly
    // early strike falls into the next cell: with cells of 240 and a tolerance of 10, a start at
    // 232 gives 242 / 240, cell 1.
    std::int64_t startCellOf (const DetectionRun& run, const ImportedNote& note)
    {
        const auto cell = (std::int64_t) ((std::max (0.0, relativeStart (run, note)) + run.tolerance) / run.cellLength);
        // The cap is cellCount, not the size of run.cells, so referenceCells still checks the
        // result before it indexes.
        return std::min (cell, run.cellCount - 1);
    }

    std::vector<DetectionCell> referenceCells (const DetectionRun& run, const std::vector<ImportedNote>& notes)
    {
        std::vector<DetectionCell> cells (run.cells.size());

        // A note goes on into a cell where another is struck only when it sounds on for
        // longer than legato after that cell's first strike.
        std::vector<double> firstStrike (cells.size(), HUGE_VAL);
        // A strike that the tolerance moved into a cell counts from the cell's own start: one at
        // 232 in a cell that begins at 240 is taken as struck at 240.
        for (const auto& note : notes)
            if (note.endTick > run.start + run.tolerance && startCellOf (run, note) < (std::int64_t) cells.size())
            {
                const auto c = startCellOf (run, note);
                firstStrike[(size_t) c] = std::min (firstStrike[(size_t) c], std::max (relativeStart (run, note), (double) c * run.cellLength));
            }

        for (const auto& note : notes)
        {
            if (note.endTick <= run.start + run.tolerance)
                continue;
            auto add = [&] (std::int64_t i)
            {
                auto& cell = cells[(size_t) i];
                if (std::find (cell.pitchClasses.begin(), cell.pitchClasses.end(), note.pitch % 12) == cell.pitchClasses.end())
                    cell.pitchClasses.push_back (note.pitch % 12);
                if (cell.lowestNote == -1 || cell.lowestNote > note.pitch)
                    cell.lowestNote = note.pitch;
            };
            // The cell of the strike gets the note however short it is; only the cells after it
            // ask whether the note still sounds.
            const auto first = startCellOf (run, note);
            if (first < (std::int64_t) cells.size())
                add (first);
            for (auto i = first + 1; i < (std::int64_t) cells.size() && (double) i * run.cellLength + run.tolerance < relativeEnd (run, note); ++i)
            {
                // With a legato of 30 and a first strike at 480, a note ending at 505 stops before
                // this cell and one ending at 520 goes on. The loop breaks instead of skipping, so
                // a note cannot come back in a later cell.
                if (firstStrike[(size_t) i] != HUGE_VAL && relativeEnd (run, note) - firstStrike[(size_t) i] <= run.legato)
                    break;
                add (i);
            }
        }
        return cells;
    }

    // Adds up each note's overlap with the window, so two notes of one pitch class sounding
    // together count twice. A window of 480 to 960 and a note of 240 to 720 give 240. Neither
    // tolerance nor legato enters here.
    double referenceWeight (const DetectionRun& run, const std::vector<ImportedNote>& notes, int pc, std::int64_t first, std::int64_t end)
    {
        const double A = (double) first * run.cellLength, Z = (double) end * run.cellLength;
        double weight = 0.0;
        for (const auto& note : notes)
            if (note.pitch % 12 == pc)
                weight += std::max (0.0, std::min (Z, relativeEnd (run, note)) - std::max (A, std::max (0.0, relativeStart (run, note))));
        return weight;
    }

    DetectionRun::KeptNotes referenceKept (const DetectionRun& run, const std::vector<ImportedNote>& notes, std::int64_t first, std::int64_t end)
    {
        const double T = run.tolerance;
        const double A = (double) first * run.cellLength, Z = (double) end * run.cellLength;
        const double length = std::max (Z - A, 1.0);
        DetectionRun::KeptNotes kept;
        for (const auto& note : notes)
        {
            const double rs = relativeStart (run, note), re = relativeEnd (run, note);
            const auto cell = startCellOf (run, note);
            if (! (note.endTick > run.start + T) || cell >= end || ! (re > T + A))
                continue;
            // Only a note struck in the window's last cell and sounding on past it is weighed.
            // With a window of 960 and a threshold of 0.25, 200 ticks inside drop it and 240 keep
            // it.
            if (cell == end - 1 && re > Z)
            {
                const double overlap = std::min (Z, re) - std::max (A, rs);
                if (overlap > 0.0 && overlap < run.precision.weightThreshold * length)
                    continue;
            }
            kept.pitchClasses = (PitchClassMask) (kept.pitchClasses | (1u << (note.pitch % 12)));
            if (kept.lowestPitch < 0 || note.pitch < kept.lowestPitch)
                kept.lowestPitch = note.pitch;
        }
        return kept;
    }
}

TEST (DetectionRun, CellsWeightsAndKeptNotesAreThoseOfTheNoteByNoteRules)
{
    std::mt19937 random (7);

    for (int trial = 0; trial < 400; ++trial)
    {
        SCOPED_TRACE (trial);
        auto clip = randomClip (random);
        // The run is built from the full clip. The references need the list without passing notes,
        // and those have to be found before clip.notes is replaced.
        const auto run = prepareDetectionRun (clip.notes, clip.settings, false);
        // Without cells there is nothing to compare, and the modulo by the cell count below would
        // divide by zero.
        if (run.cells.empty())
            continue;

        // Passing notes are left out before the notes are laid out (their own tests say which).
        const auto passing = findPassingNotes (clip.notes, clip.settings.ticksPerQuarterNote);
        std::vector<ImportedNote> laidOut;
        for (size_t i = 0; i < clip.notes.size(); ++i)
            if (! passing[i])
                laidOut.push_back (clip.notes[i]);
        clip.notes = laidOut;

        const auto cells = referenceCells (run, clip.notes);
        for (size_t i = 0; i < cells.size(); ++i)
        {
            ASSERT_EQ (run.cells[i].pitchClasses, cells[i].pitchClasses) << "cell " << i;
            ASSERT_EQ (run.cells[i].lowestNote, cells[i].lowestNote) << "cell " << i;
        }

        for (int w = 0; w < 20; ++w)
        {
            const auto cellCount = (std::int64_t) run.cells.size();
            const auto first = (std::int64_t) (random() % (unsigned) cellCount);
            const auto end = std::min (cellCount, first + 1 + (std::int64_t) (random() % 8));
            SCOPED_TRACE (juce::String (first) + ".." + juce::String (end));

            const auto time = run.soundingTime (first, end);
            for (int pc = 0; pc < 12; ++pc)
                ASSERT_NEAR (time[(size_t) pc], referenceWeight (run, clip.notes, pc, first, end), 1e-6) << "pitch class " << pc;

            const auto kept = run.keptNotes (first, end);
            const auto expected = referenceKept (run, clip.notes, first, end);
            ASSERT_EQ (kept.pitchClasses, expected.pitchClasses);
            ASSERT_EQ (kept.lowestPitch, expected.lowestPitch);
        }
    }
}
