/*
 * Checks how a melody laid over the progression changes it: rests are appended where the melody
 * runs past the last chord, and chords are named for the notes sounding in them. The fixture
 * leaves the hooks unset, so a test that wants the playback side calls engine.install (state)
 * first, while the others show what AppState does alone. Once installed, events go from
 * layerMelody through setMelodyHook into FakeEngine, and refreshMelodyNoteNames reads them back
 * through getMelodyHook. Tests set their chords with startWith, which also drains pending
 * broadcasts so that later counts start at zero.
 */
#include "AppStateTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <set>

using namespace ostinel;
using namespace ostinel::testsupport;

namespace
{
    class Melody : public ::testing::Test
    {
    protected:
        // Writes the fields directly, so the setup leaves no undo step behind. The fixed key
        // settles how note names are spelled, whatever chords a test uses.
        void startWith (std::vector<Chord> chords)
        {
            state.chords = std::move (chords);
            state.keyOverride = KeyInfo ("C", "major", 1.0);
            broadcasts.take();
        }

        // Gives one entry per chord, rests included, with an empty text where no note was named,
        // so comparing arrays also checks which chord got which name.
        juce::StringArray melodyNotes() const
        {
            juce::StringArray names;
            for (auto& chord : state.chords)
                names.add (chord.melodyNote);
            return names;
        }

        // Must stand before state: the AppState constructor already has to find the redirected
        // path, and the folder may go only after the state is destroyed.
        ScopedLibraryFile library;
        AppState state;
        BroadcastCounter broadcasts { state };
        FakeEngine engine;
    };

    // Comparisons with it are false, so a plain "less than" on beats cannot put such an event in a
    // consistent order when sorting.
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
}

//==============================================================================
TEST_F (Melody, LayeringAddsRestCellsWhereTheMelodyRunsLonger)
{
    // cellBeats is the length asked for and cellLength the length expected after limiting; cells
    // counts the rests behind the two chords.
    struct Case
    {
        const char* what;
        double lastBeat;
        float cellBeats;
        int cells;
        float cellLength;
        const char* status;
    };

    // The two chords end at beat 8, and the overrun is divided by the cell length and rounded up:
    // 13.5 leaves 5.5 beats, which is 2.75 cells of 2 and so 3 cells. An overrun of 0.00005 beats
    // is tolerated. Tiny lengths are raised to 0.5, so 1 beat over gives 2 cells; large ones are
    // lowered to 8, so 12 beats over also gives 2. A length that is zero, negative or not a number
    // adds nothing.
    const Case cases[] = {
        { "13.5 beats over 8, cells of 2",      13.5,    2.0f,     3, 2.0f, "Melody layered (3 rest cells added)" },
        { "just past the end",                  8.00005, 2.0f,     0, 0.0f, "Melody layered" },
        { "one cell",                           9.0,     2.0f,     1, 2.0f, "Melody layered (1 rest cell added)" },
        { "ending with the chords",             8.0,     2.0f,     0, 0.0f, "Melody layered" },
        { "no cell length",                     13.5,    0.0f,     0, 0.0f, "Melody layered" },
        { "a negative cell length",             13.5,    -1.0f,    0, 0.0f, "Melody layered" },
        { "a cell length that is no number",    13.5,    std::numeric_limits<float>::quiet_NaN(), 0, 0.0f, "Melody layered" },
        { "a cell of almost nothing",           9.0,     0.0001f,  2, 0.5f, "Melody layered (2 rest cells added)" },
        { "a cell longer than a chord may be",  20.0,    100.0f,   2, 8.0f, "Melody layered (2 rest cells added)" },
        { "only negative beats",                -3.0,    2.0f,     0, 0.0f, "Melody layered" },
        { "a beat that is no number",           notANumber, 2.0f,     0, 0.0f, "Melody layered" },
    };

    for (auto& c : cases)
    {
        startWith ({ chordOf ("C", "maj"), chordOf ("G", "maj") });
        const auto events = std::vector<SavedMelodyEvent> { { 0.5, true, 72, 90 }, { c.lastBeat, false, 72, 0 } };

        state.layerMelody (events, c.cellBeats);

        ASSERT_EQ (state.chords.size(), 2u + (size_t) c.cells) << c.what;
        // A set drops duplicates, so equal sizes prove that every rest got an id of its own. Key
        // changes refer to chords by id, and a shared one would be ambiguous.
        std::set<juce::Uuid> ids;
        for (auto& chord : state.chords)
            ids.insert (chord.id);
        EXPECT_EQ (ids.size(), state.chords.size()) << c.what;

        for (size_t i = 2; i < state.chords.size(); ++i)
        {
            const auto& cell = state.chords[i];
            EXPECT_TRUE (cell.isRest()) << c.what;
            EXPECT_TRUE (cell.display.isEmpty() && cell.quality.isEmpty() && cell.extensions.isEmpty()) << c.what;
            // Where no cells are expected the loop body does not run, so the 0.0 in those rows is
            // not compared.
            EXPECT_FLOAT_EQ (cell.duration, c.cellLength) << c.what;
            EXPECT_FALSE (cell.tied);
            EXPECT_EQ (cell.patternSlot, -2);
        }
        EXPECT_EQ (state.takeStatusText(), c.status) << c.what;
    }
}

TEST_F (Melody, AMelodyReachingAbsurdlyFarStopsAtTheMostCellsAllowed)
{
    // At 0.5 beats a cell, 1.0e12 beats would need about 2.0e12 cells, more than an int holds, and
    // infinity has no count at all. The limit therefore has to apply before the number is turned
    // into an integer.
    for (double lastBeat : { 1.0e12, std::numeric_limits<double>::infinity() })
    {
        startWith ({ chordOf ("C", "maj") });
        state.layerMelody ({ { 0.0, true, 60, 100 }, { lastBeat, false, 60, 0 } }, 0.5f);

        // The rests fill the progression up to what a saved state can hold back.
        const int restsThatFit = std::min (AppState::maxMelodyRestCells, AppState::maxRestoredChords - 1);
        EXPECT_EQ (state.chords.size(), 1u + (size_t) restsThatFit);
        const auto status = state.takeStatusText();
        EXPECT_TRUE (status.startsWith ("Melody layered (" + juce::String (restsThatFit) + " rest cells added"))
            << status;
        EXPECT_TRUE (status.contains ("most allowed")) << "the cut is told: " << status;
    }
}

TEST_F (Melody, LayeringHandsTheSortedMelodyOverAndNamesTheNotes)
{
    engine.install (state);
    // Set to true beforehand so that the false expected below can come only from melodyMutedHook.
    engine.muted = true;
    startWith ({ chordOf ("C", "maj"), chordOf ("F", "maj") });
    state.melodyMuted = true;
    state.insertPosition = 1;
    state.chordToneFilter = { "E" };

    // Given out of order: the note-off first.
    state.layerMelody ({ { 6.0, false, 65, 0 }, { 1.0, true, 64, 80 }, { 4.5, true, 65, 80 }, { 2.0, false, 64, 0 } }, 2.0f);

    ASSERT_EQ (engine.melody.size(), 4u);
    // Equal beats are allowed, since a note may end exactly where another begins.
    for (size_t i = 1; i < engine.melody.size(); ++i)
        EXPECT_LE (engine.melody[i - 1].beat, engine.melody[i].beat);
    // Note 64 sounds from beat 1 to 2, inside the first chord (0 to 4), and note 65 from 4.5 to 6,
    // inside the second (4 to 8). The melody ends before beat 8, so no rest joins the names.
    EXPECT_EQ (melodyNotes(), juce::StringArray ({ "E", "F" }));
    EXPECT_FALSE (state.melodyMuted);
    EXPECT_FALSE (engine.muted) << "the processor hears of the unmuting";
    EXPECT_FALSE (state.insertPosition.has_value());
    EXPECT_TRUE (state.chordToneFilter.isEmpty());
    EXPECT_GE (broadcasts.take(), 1);

    ASSERT_EQ (state.undoStack.size(), 1u);
    // The melody before layering was empty, yet the step must hold a value: an empty melody means
    // "restore nothing playing", while an absent one would say nothing about the melody.
    EXPECT_TRUE (state.undoStack.back().melody.has_value());
    state.undo();
    EXPECT_TRUE (engine.melody.empty()) << "undo gives back the melody from before";
}

TEST_F (Melody, WithoutTheEditorLayeringStillAddsCellsAndTells)
{
    startWith ({ chordOf ("C", "maj") });
    // The melody runs 3 beats past the only chord, and one cell of 4 covers that.
    state.layerMelody ({ { 0.0, true, 60, 100 }, { 7.0, false, 60, 0 } }, 4.0f);
    EXPECT_EQ (state.chords.size(), 2u);
    EXPECT_EQ (state.takeStatusText(), "Melody layered (1 rest cell added)");
    EXPECT_FALSE (state.hasAnyMelodyNote()) << "without the hook the names are not worked out";
}

//==============================================================================
TEST_F (Melody, EachChordIsNamedForTheEarliestNoteSoundingInIt)
{
    struct Case
    {
        const char* what;
        std::vector<SavedMelodyEvent> events;
        KeyInfo key;
        juce::StringArray names;
    };

    const KeyInfo cMajor ("C", "major", 1.0);
    // The chords span beats 0 to 4 and 4 to 8, with the end outside the span. A note from 3.5 to
    // 4.5 names both, and it beats one starting at 4.0 because it began earlier. Starting at
    // 3.99995 overlaps the first chord by 0.00005 beats, which is too little to count. A second
    // note-on of the same pitch replaces the open one, so just the note from 5.0 to 6.0 remains.
    // Note 70 is spelled by the key: Bb in F major, A# in E major.
    const Case cases[] = {
        { "a note over the bar line belongs to both chords",
          { { 3.5, true, 72, 90 }, { 4.5, false, 72, 0 } }, cMajor, { "C", "C" } },
        { "a later note does not displace one still sounding",
          { { 3.5, true, 72, 90 }, { 4.5, false, 72, 0 }, { 4.0, true, 74, 90 }, { 5.0, false, 74, 0 } }, cMajor, { "C", "C" } },
        { "a note ending on the next chord's start is not in it",
          { { 0.0, true, 76, 90 }, { 4.0, false, 76, 0 } }, cMajor, { "E", "" } },
        { "a note starting just before the end touches only the next chord",
          { { 3.99995, true, 76, 90 }, { 6.0, false, 76, 0 } }, cMajor, { "", "E" } },
        { "two note-ons and one note-off close the second; the first is dropped",
          { { 0.0, true, 67, 90 }, { 5.0, true, 67, 90 }, { 6.0, false, 67, 0 } }, cMajor, { "", "G" } },
        { "a note-on of velocity 0 ends the note",
          { { 4.5, true, 69, 90 }, { 5.5, true, 69, 0 } }, cMajor, { "", "A" } },
        { "a note without its note-off does not count",
          { { 0.0, true, 69, 90 } }, cMajor, { "", "" } },
        { "a note-off without its note does nothing",
          { { 1.0, false, 69, 0 } }, cMajor, { "", "" } },
        { "B-flat in a flat key",
          { { 0.0, true, 70, 90 }, { 1.0, false, 70, 0 } }, KeyInfo ("F", "major", 1.0), { "Bb", "" } },
        { "A-sharp in a sharp key",
          { { 0.0, true, 70, 90 }, { 1.0, false, 70, 0 } }, KeyInfo ("E", "major", 1.0), { "A#", "" } },
        { "a beat that is no number sorts last and is ignored",
          { { notANumber, true, 62, 90 }, { 1.0, true, 64, 90 }, { notANumber, false, 62, 0 }, { 2.0, false, 64, 0 } }, cMajor, { "E", "" } },
    };

    engine.install (state);
    for (auto& c : cases)
    {
        startWith ({ chordOf ("C", "maj"), chordOf ("G", "maj") });
        state.keyOverride = c.key;
        // Must be gone afterwards even in the rows where the second chord gets no note.
        state.chords[1].melodyNote = "F#"; // stale from an earlier melody
        engine.melody = c.events;

        state.refreshMelodyNoteNames();
        EXPECT_EQ (melodyNotes(), c.names) << c.what;
        EXPECT_EQ (broadcasts.take(), 0) << c.what;
    }
}

TEST_F (Melody, RestsHaveSpansLikeChords)
{
    engine.install (state);
    startWith ({ chordOf ("C", "maj", 2.0f), Chord(), chordOf ("G", "maj", 2.0f) });
    // Without a span for the rest, G would start at beat 2 and take the note at 2.5, leaving the
    // rest unnamed.
    engine.melody = melodyOf ({ { 2.5, 3.0 }, { 6.5, 7.0 } }, 79);
    state.refreshMelodyNoteNames();
    EXPECT_EQ (melodyNotes(), juce::StringArray ({ "", "G", "G" }));
    EXPECT_TRUE (state.hasAnyMelodyNote());
}

//==============================================================================
TEST_F (Melody, RemovingTheMelodyEmptiesItAndItsNames)
{
    engine.install (state);
    engine.muted = true;
    startWith ({ chordOf ("C", "maj"), chordOf ("G", "maj") });
    // Reaches one beat into the second chord, so both chords are named C and undo has two names to
    // bring back.
    engine.melody = melodyOf ({ { 0.0, 5.0 } });
    state.refreshMelodyNoteNames();
    state.melodyMuted = true;
    state.insertPosition = 1;
    state.chordToneFilter = { "G" };

    state.removeMelody();

    EXPECT_TRUE (engine.melody.empty());
    EXPECT_FALSE (state.hasAnyMelodyNote());
    EXPECT_FALSE (state.melodyMuted);
    EXPECT_FALSE (engine.muted);
    EXPECT_EQ (state.takeStatusText(), "Melody removed");
    // Layering clears the insert position and the chord tone filter; removing leaves both alone.
    EXPECT_EQ (state.insertPosition, std::optional<int> (1)) << "the insert position stays";
    EXPECT_EQ (state.chordToneFilter, juce::StringArray ({ "G" }));

    state.undo();
    EXPECT_EQ (engine.melody.size(), 2u);
    EXPECT_EQ (melodyNotes(), juce::StringArray ({ "C", "C" }));
}

TEST_F (Melody, WithoutTheEditorRemovingStillEmptiesTheNames)
{
    startWith ({ chordOf ("C", "maj") });
    // Set by hand, because without the hooks no name would be worked out.
    state.chords[0].melodyNote = "E";
    state.removeMelody();
    EXPECT_FALSE (state.hasAnyMelodyNote());
}

TEST_F (Melody, MutingTheSameWayTwiceIsNoChange)
{
    int hookCalls = 0;
    state.melodyMutedHook = [&hookCalls] (bool) { ++hookCalls; };
    broadcasts.take();

    state.setMelodyMuted (true);
    EXPECT_TRUE (state.melodyMuted);
    EXPECT_EQ (hookCalls, 1);
    EXPECT_EQ (broadcasts.take(), 1);

    // The hook and the broadcast both depend on a real change of the flag, and muting leaves no
    // undo step either way.
    state.setMelodyMuted (true);
    EXPECT_EQ (hookCalls, 1);
    EXPECT_EQ (broadcasts.take(), 0);
    EXPECT_TRUE (state.undoStack.empty());
}
