/*
 * Runs edits of the chord progression against a real AppState and checks what each leaves behind:
 * chords, ties, lengths, key changes, status text, broadcasts and undo steps. Tables of lambdas
 * apply one rule to many edits, each on its own state, while the other tests use the fixture's
 * shared state. There a test usually places its chords directly, which records no undo step, drops
 * the broadcasts counted so far, and then calls the edit under test. Tests that involve a melody
 * first install a fake engine, which holds the notes that AppState reads or clears.
 */
#include "AppStateTestSupport.h"

#include <core/model/ChordTree.h>

#include <gtest/gtest.h>

#include <limits>

using namespace ostinel;
using namespace ostinel::testsupport;

namespace
{
    class ProgressionEdits : public ::testing::Test
    {
    protected:
        // The open work; with tieAll every chord starts tied, so that untying shows.
        void startWith (std::vector<Chord> chords, bool tieAll = false)
        {
            // Sets the flag on the first chord as well, which setChordTied would refuse. A true at
            // index 0 in an expected list therefore comes from here and only shows that the edit
            // left it alone.
            if (tieAll)
                for (auto& chord : chords)
                    chord.tied = true;
            // Written straight to the field, so the undo stack stays as it was; the take below
            // then resets the broadcast count for the edit that follows.
            state.chords = std::move (chords);
            broadcasts.take();
        }

        std::vector<bool> ties() const
        {
            std::vector<bool> flags;
            for (auto& chord : state.chords)
                flags.push_back (chord.tied);
            return flags;
        }

        // Slots as plain numbers: 0 to 3 are explicit slots, -1 is none and -2 is inherited from
        // the chords before.
        std::vector<int> slots() const
        {
            std::vector<int> values;
            for (auto& chord : state.chords)
                values.push_back (chord.patternSlot);
            return values;
        }

        // The order of these three matters: the library file is in place before the state is
        // constructed, and the counter refers to the state, so it must be destroyed first.
        ScopedLibraryFile library;
        AppState state;
        BroadcastCounter broadcasts { state };
    };

    // A function and not a constant, so each call builds its chords anew and a test that starts
    // twice does not begin with chords its first half has edited.
    const auto abcd = [] { return std::vector<Chord> { chordOf ("A", "min"), chordOf ("B", "min"), chordOf ("C", "maj"), chordOf ("D", "min") }; };
}

// Each edit that goes through must cause exactly one broadcast and one undo step, whatever it
// posts as status. An empty status in the table means that the edit posts nothing.
TEST_F (ProgressionEdits, AdditionsAndReplacementsPostWhatTheyDid)
{
    struct Case
    {
        const char* what;
        std::function<void (AppState&)> edit;
        const char* status;
    };

    // The indices rely on a new AppState holding two chords: 0 and 1 exist, and the tie uses 1
    // because the first chord cannot be tied. Each value also differs from the default, or the
    // edit would be a no-op and record nothing.
    const Case cases[] = {
        { "insert",          [] (AppState& s) { s.insertChord (1, chordOf ("A", "min7")); },                           "Am7 added" },
        { "append",          [] (AppState& s) { s.appendChord (chordOf ("A", "min7")); },                              "Am7 added" },
        { "append one",      [] (AppState& s) { s.appendChords ({ chordOf ("F", "maj") }); },                          "1 chord added" },
        { "append three",    [] (AppState& s) { s.appendChords ({ chordOf ("F", "maj"), chordOf ("G", "7"), chordOf ("C", "maj") }); }, "3 chords added" },
        { "replace",         [] (AppState& s) { s.replaceChord (s.chords[0].id, chordOf ("G", "7")); },               "G7 updated" },
        { "detected",        [] (AppState& s) { s.replaceProgression ({ chordOf ("E", "min") }); },                   "Chords detected" },
        { "replace from",    [] (AppState& s) { s.replaceChordsFrom (s.chords[1].id, { chordOf ("E", "min") }); },     "" },
        { "clear",           [] (AppState& s) { s.clearProgression(); },                                               "" },
        { "move",            [] (AppState& s) { s.moveChord (0, 1); },                                                 "" },
        { "delete",          [] (AppState& s) { s.deleteChord (0); },                                                  "" },
        { "tie",             [] (AppState& s) { s.setChordTied (1, true); },                                           "" },
        { "length",          [] (AppState& s) { s.setChordDuration (0, 2.0f); },                                      "" },
        { "anchor",          [] (AppState& s) { s.toggleChordAnchor (0); },                                            "" },
        { "octave",          [] (AppState& s) { s.setChordOctave (0, 1); },                                            "" },
        { "inversion",       [] (AppState& s) { s.setChordInversion (0, 1); },                                         "" },
        { "shape",           [] (AppState& s) { s.setChordGuitarShape (0, "x-3-2-0-1-0"); },                           "" },
        { "pattern slot",    [] (AppState& s) { s.setChordPatternSlot (1, 2); },                                       "" },
    };

    for (const auto& c : cases)
    {
        // A state and library of its own for each case, so that the undo stack starts empty and an
        // earlier edit cannot shift the indices.
        ScopedLibraryFile ownLibrary;
        AppState fresh;
        BroadcastCounter counter (fresh);

        c.edit (fresh);
        EXPECT_EQ (fresh.takeStatusText(), c.status) << c.what;
        EXPECT_EQ (counter.take(), 1) << c.what << " broadcasts";
        EXPECT_EQ (fresh.undoStack.size(), 1u) << c.what << " records one undo step";
    }
}

// Starts each edit from a progression that is exactly full, so one chord too many already breaks
// the limit. The size must stay at the limit, and the resulting tree must still count as
// restorable.
TEST_F (ProgressionEdits, NoEditTakesTheProgressionPastWhatASavedStateCanHoldBack)
{
    struct Case
    {
        const char* what;
        std::function<void (AppState&)> edit;
    };

    // The modulation case captures this by reference, so it has to be declared before the table
    // and live as long as the cases run.
    const std::vector<Chord> pathway { chordOf ("D", "7"), chordOf ("G", "maj") };
    // Replacing from the last chord trades one for two, a net gain of one. The detected list
    // replaces everything, so it needs limit + 1 chords of its own to be too long. The melody note
    // starts at 4 * limit + 16 beats, while full chords of 4 beats end at 4 * limit, so reaching
    // it would take four more such chords.
    const Case cases[] = {
        { "insert",            [] (AppState& s) { s.insertChord (1, chordOf ("A", "min7")); } },
        { "append",            [] (AppState& s) { s.appendChord (chordOf ("A", "min7")); } },
        { "append several",    [] (AppState& s) { s.appendChords ({ chordOf ("F", "maj"), chordOf ("G", "7") }); } },
        { "replace the last",  [] (AppState& s) { s.replaceChordsFrom (s.chords.back().id, { chordOf ("F", "maj"), chordOf ("G", "7") }); } },
        { "detected",          [] (AppState& s) { s.replaceProgression (std::vector<Chord> ((size_t) AppState::maxRestoredChords + 1, chordOf ("E", "min"))); } },
        { "a modulation",      [&] (AppState& s) { s.insertModulation (chordIdText (s.chords[0]), pathway, 0, KeyInfo { "G", "major", 1.0 }); } },
        { "melody rests",      [] (AppState& s) { s.layerMelody ({ SavedMelodyEvent { 4.0 * AppState::maxRestoredChords + 16.0, true, 60, 90 } }, 4.0f); } },
    };

    for (const auto& c : cases)
    {
        ScopedLibraryFile ownLibrary;
        AppState full;
        full.chords.assign ((size_t) AppState::maxRestoredChords, chordOf ("C", "maj"));
        // The assign above copies one chord into each place, id included. Edits that look a chord
        // up by id, such as replaceChordsFrom, would otherwise find the first copy and not the
        // last chord.
        for (auto& chord : full.chords)
            chord.id = juce::Uuid();
        // Empties the status before the edit, so that what is read later stems from the edit
        // itself.
        full.takeStatusText();

        c.edit (full);
        EXPECT_EQ ((int) full.chords.size(), AppState::maxRestoredChords) << c.what;
        EXPECT_TRUE (AppState::isRestorableTree (full.toValueTree())) << c.what;
    }

    // What is refused says so and leaves no undo step.
    ScopedLibraryFile ownLibrary;
    AppState full;
    full.chords.assign ((size_t) AppState::maxRestoredChords, chordOf ("C", "maj"));
    full.takeStatusText();
    full.appendChord (chordOf ("A", "min7"));
    EXPECT_EQ (full.takeStatusText(), AppState::tooManyChordsText());
    EXPECT_TRUE (full.undoStack.empty());
}

// Covers three kinds of guard: an index or id that names no chord, a value outside its range, and
// a value that is already there. Each must return before it records an undo step, broadcasts or
// posts a status.
TEST_F (ProgressionEdits, EditsWhoseGuardFailsDoNothingAtAll)
{
    struct Case
    {
        const char* what;
        std::function<void (AppState&)> edit;
    };

    // With the two chords of a new AppState, index 2 is the first one outside. Both chords last 4
    // beats, are untied and inherit slot A, which is why 4.0f, false and slot 0 count as no
    // change. Slots end at 3, so 4 is refused.
    const Case cases[] = {
        { "append no chords",              [] (AppState& s) { s.appendChords ({}); } },
        { "replace an unknown chord",      [] (AppState& s) { s.replaceChord (juce::Uuid(), chordOf ("G", "7")); } },
        { "replace from an unknown chord", [] (AppState& s) { s.replaceChordsFrom (juce::Uuid(), { chordOf ("G", "7") }); } },
        { "move from outside",             [] (AppState& s) { s.moveChord (-1, 0); } },
        { "move to outside",               [] (AppState& s) { s.moveChord (0, 2); } },
        { "delete outside",                [] (AppState& s) { s.deleteChord (2); } },
        { "tie the first chord",           [] (AppState& s) { s.setChordTied (0, true); } },
        { "untie an untied chord",         [] (AppState& s) { s.setChordTied (1, false); } },
        { "the same length",               [] (AppState& s) { s.setChordDuration (0, 4.0f); } },
        { "a length outside the chords",   [] (AppState& s) { s.setChordDuration (5, 2.0f); } },
        { "anchor outside",                [] (AppState& s) { s.toggleChordAnchor (-3); } },
        { "the same octave",               [] (AppState& s) { s.setChordOctave (0, 0); } },
        { "the same inversion",            [] (AppState& s) { s.setChordInversion (1, 0); } },
        { "the same shape",                [] (AppState& s) { s.setChordGuitarShape (0, ""); } },
        { "no shapes to clear",            [] (AppState& s) { s.clearGuitarShapes(); } },
        { "slot A where A is in force",    [] (AppState& s) { s.setChordPatternSlot (0, 0); } },
        { "a slot outside -1..3",          [] (AppState& s) { s.setChordPatternSlot (0, 4); } },
        { "an unused slot",                [] (AppState& s) { s.removePatternSlotUses (2); } },
        { "no explicit slots to drop",     [] (AppState& s) { s.removePatternSlotUses (0); } },
        { "the same insert position",      [] (AppState& s) { s.setInsertPosition (std::nullopt); } },
    };

    for (const auto& c : cases)
    {
        ScopedLibraryFile ownLibrary;
        AppState fresh;
        BroadcastCounter counter (fresh);
        // Display names reveal only added, removed, moved or renamed chords; a changed length or
        // slot would show up in the undo stack and the broadcast count instead.
        const auto before = displaysOf (fresh.chords);

        c.edit (fresh);
        EXPECT_EQ (counter.take(), 0) << c.what;
        EXPECT_TRUE (fresh.undoStack.empty()) << c.what;
        EXPECT_EQ (displaysOf (fresh.chords), before) << c.what;
        EXPECT_EQ (fresh.takeStatusText(), "") << c.what;
    }
}

TEST_F (ProgressionEdits, InsertingPastTheEndAppendsWithTheLengthOfTheChordBefore)
{
    startWith ({ chordOf ("C", "maj", 2.0f), chordOf ("F", "maj", 2.0f), chordOf ("G", "maj", 3.0f) });
    auto given = chordOf ("A", "min");
    given.tied = true;
    // Position 7 is cut back to 3, the end of the three chords. The new chord was built without a
    // length, so it takes the 3 beats of the chord before it, not the 2 of the others, and its tie
    // is dropped.
    state.insertChord (7, given);

    ASSERT_EQ (state.chords.size(), 4u);
    EXPECT_EQ (state.chords[3].display, "Am");
    EXPECT_FLOAT_EQ (state.chords[3].duration, 3.0f);
    EXPECT_FALSE (state.chords[3].tied);
}

TEST_F (ProgressionEdits, InsertingAtTheStartKeepsTheNewChordsLengthAndUntiesTheFormerFirst)
{
    startWith ({ chordOf ("C", "maj", 2.0f), chordOf ("C", "maj", 2.0f) }, true);
    // Position -4 is raised to 0. No chord stands before the new one, so it keeps its 4 beats
    // although both neighbours last 2. The former first chord now follows a different chord and
    // loses its tie, while the last still follows the same one and keeps it.
    state.insertChord (-4, chordOf ("G", "7"));

    EXPECT_EQ (displaysOf (state.chords), juce::StringArray ("G7", "C", "C"));
    EXPECT_FLOAT_EQ (state.chords[0].duration, 4.0f);
    EXPECT_EQ (ties(), (std::vector<bool> { false, false, true }));
}

TEST_F (ProgressionEdits, AppendingKeepsAGivenLengthAndTheTie)
{
    startWith ({});
    state.appendChord (chordOf ("C", "maj"));
    EXPECT_FLOAT_EQ (state.chords[0].duration, 4.0f) << "nothing to take a length from";

    startWith ({ chordOf ("C", "maj", 2.0f) });
    state.appendChord (chordOf ("F", "maj", 3.0f));
    EXPECT_FLOAT_EQ (state.chords[1].duration, 3.0f);
    // The neighbour is the F just appended with 3 beats, not the C with 2, so lengths carry on
    // from the latest chord.
    state.appendChord (chordOf ("G", "maj"));
    EXPECT_FLOAT_EQ (state.chords[2].duration, 3.0f) << "a chord without a length of its own takes its neighbour's";

    auto tied = chordOf ("G", "maj");
    tied.tied = true;
    // Unlike insertChord, which drops a tie, and appendChord, which borrows a length, the list
    // form takes its chords as they come: the tie stays, and so do the 4 beats after a neighbour
    // of 3.
    state.appendChords ({ tied });
    EXPECT_TRUE (state.chords.back().tied);
    EXPECT_FLOAT_EQ (state.chords.back().duration, 4.0f) << "appending a list changes no lengths";
}

TEST_F (ProgressionEdits, ReplacingAChordKeepsItsIdTieAndPatternSlot)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("C", "maj", 2.0f) });
    state.chords[1].tied = true;
    state.chords[1].patternSlot = 3;
    const auto id = state.chords[1].id;

    auto replacement = chordOf ("D", "min7", 1.0f);
    // Set to a value other than the old chord's 3, so the test can tell which side wins. The slot,
    // tie and id stay with the place in the progression, while the length, 1 beat instead of 2,
    // comes from the replacement.
    replacement.patternSlot = 0;
    state.replaceChord (id, replacement);

    const auto& replaced = state.chords[1];
    EXPECT_EQ (replaced.display, "Dm7");
    EXPECT_EQ (replaced.id, id);
    EXPECT_TRUE (replaced.tied);
    EXPECT_EQ (replaced.patternSlot, 3);
    EXPECT_FLOAT_EQ (replaced.duration, 1.0f);
}

TEST_F (ProgressionEdits, ReplacingFromAChordDropsItsTailAndTheKeyChangesHangingThere)
{
    startWith (abcd());
    // One key change hangs on a chord that stays (index 0) and one on a chord in the dropped tail
    // (index 2), so the test shows that only the second is removed.
    state.keyChanges = { { chordIdText (state.chords[0]), KeyInfo ("G", "major") },
                         { chordIdText (state.chords[2]), KeyInfo ("F", "major") } };
    state.chordToneFilter = juce::StringArray ("E");

    const auto fresh = chordOf ("E", "min");
    const auto result = state.replaceChordsFrom (state.chords[1].id, { fresh, chordOf ("F", "maj") });

    // The returned id is that of the first new chord, which lets a caller find the replaced
    // section again.
    EXPECT_EQ (result, fresh.id);
    EXPECT_EQ (displaysOf (state.chords), juce::StringArray ("Am", "Em", "F"));
    ASSERT_EQ (state.keyChanges.size(), 1u);
    EXPECT_EQ (state.keyChanges[0].key.tonic, "G");
    EXPECT_TRUE (state.chordToneFilter.isEmpty());

    // The caller gets an id even on failure, so a failed replacement shows only when that id is
    // looked up among the chords.
    const auto none = state.replaceChordsFrom (juce::Uuid(), { chordOf ("B", "min") });
    EXPECT_TRUE (std::none_of (state.chords.begin(), state.chords.end(), [&] (const Chord& c) { return c.id == none; }))
        << "an unknown chord gives an id that names no chord";

    // An empty list is a valid edit that simply cuts the tail: of Am, Em and F the first two
    // remain. With no new chord to point at, the returned id matches nothing.
    const auto emptied = state.replaceChordsFrom (state.chords[2].id, {});
    EXPECT_EQ (state.chords.size(), 2u);
    EXPECT_TRUE (std::none_of (state.chords.begin(), state.chords.end(), [&] (const Chord& c) { return c.id == emptied; }));
}

TEST_F (ProgressionEdits, DetectedChordsReplaceTheWorkAndItsKeyChanges)
{
    state.keyChanges = { { chordIdText (state.chords[0]), KeyInfo ("G", "major") } };
    // Only its being non-empty matters: the check below is that replacing the progression empties
    // it.
    state.activeId = "d399bd593e794405a5ccba8d11782f03";
    state.replaceProgression ({ chordOf ("E", "min"), chordOf ("B", "7") });

    EXPECT_EQ (displaysOf (state.chords), juce::StringArray ("Em", "B7"));
    EXPECT_TRUE (state.keyChanges.empty());
    EXPECT_TRUE (state.activeId.isEmpty());
}

TEST_F (ProgressionEdits, MovingAChordUntiesEachNewNeighbourhood)
{
    startWith (abcd(), true);
    // The target is the index after removal: taking A out leaves B C D, and position 2 puts it
    // before D. B becomes first, A follows C and D follows A, so all three lose their ties; C
    // still follows B and keeps its own.
    state.moveChord (0, 2);
    EXPECT_EQ (displaysOf (state.chords), juce::StringArray ("Bm", "C", "Am", "Dm"));
    EXPECT_EQ (ties(), (std::vector<bool> { false, true, false, false })) << "A, D and B untied";

    startWith (abcd(), true);
    // D was the last chord, so nothing followed its old place. Only D and B, which now follows D
    // instead of A, are untied; C still comes after B.
    state.moveChord (3, 1);
    EXPECT_EQ (displaysOf (state.chords), juce::StringArray ("Am", "Dm", "Bm", "C"));
    EXPECT_EQ (ties(), (std::vector<bool> { true, false, false, true })) << "D, B and the chord after D's old place";
}

TEST_F (ProgressionEdits, MovingAChordOntoItsOwnPlaceIsStillAnEdit)
{
    startWith (abcd(), true);
    state.insertPosition = 2;
    state.chordToneFilter = juce::StringArray ("C");
    // Unlike the setters, which ignore an unchanged value, a move onto the same index is recorded
    // and resets the insert position and chord tone filter. No chord gets a new neighbour, so the
    // ties all stay.
    state.moveChord (1, 1);

    EXPECT_EQ (state.undoStack.size(), 1u);
    EXPECT_FALSE (state.insertPosition.has_value());
    EXPECT_TRUE (state.chordToneFilter.isEmpty());
    EXPECT_EQ (ties(), (std::vector<bool> { true, true, true, true }));
}

TEST_F (ProgressionEdits, DeletingAnAnchorRemovesItsKeyChangeAndTheKeyFallsBack)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("G", "maj"), chordOf ("D", "maj") }, true);
    state.keyOverride = KeyInfo ("C", "major", 1.0);
    state.keyChanges = { { chordIdText (state.chords[1]), KeyInfo ("G", "major") } };
    // The change hangs on index 1 and is still in force at index 2, which shows that a key change
    // carries on to later chords.
    EXPECT_EQ (state.getKeyAfterChord (2).tonic, "G");

    state.deleteChord (1);
    EXPECT_EQ (displaysOf (state.chords), juce::StringArray ("C", "D"));
    EXPECT_TRUE (state.keyChanges.empty());
    // D has moved up to index 1. With the change gone, the key there comes from the override
    // again.
    EXPECT_EQ (state.getKeyAfterChord (1).tonic, "C");
    EXPECT_EQ (ties(), (std::vector<bool> { true, false })) << "the chord that moved up is untied";
}

TEST_F (ProgressionEdits, TheFirstChordIsNeverTied)
{
    startWith (abcd());
    // Refused without an error, so callers have to read the flag back to learn that nothing
    // happened.
    state.setChordTied (0, true);
    EXPECT_FALSE (state.chords[0].tied);
    state.setChordTied (3, true);
    EXPECT_TRUE (state.chords[3].tied);
}

TEST_F (ProgressionEdits, OctaveAndInversionForgetCapturedNotes)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("F", "maj") });
    state.chords[0].capturedMidi = { 48, 64, 67 };
    state.chords[1].guitarShape = "1-3-3-2-1-1";

    // The octave is already 0, which would normally be a no-op, but the captured notes still have
    // to go. That makes it a real edit with an undo step of its own.
    state.setChordOctave (0, 0);
    EXPECT_TRUE (state.chords[0].capturedMidi.empty()) << "same octave, but captured notes go";
    EXPECT_EQ (state.undoStack.size(), 1u);

    // Octaves set this way are limited, so 7 becomes 2.
    state.setChordOctave (0, 7);
    EXPECT_EQ (state.chords[0].octave, 2);

    state.setChordInversion (1, 5);
    EXPECT_EQ (state.chords[1].inversion, 5) << "not clamped";
    EXPECT_TRUE (state.chords[1].guitarShape.isEmpty()) << "a new inversion needs a new shape";
}

TEST_F (ProgressionEdits, AnchorsAndGuitarShapes)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("F", "maj") });
    state.toggleChordAnchor (1);
    EXPECT_TRUE (state.chords[1].vlAnchor);
    state.toggleChordAnchor (1);
    EXPECT_FALSE (state.chords[1].vlAnchor);

    state.setChordGuitarShape (0, "x-3-2-0-1-0");
    EXPECT_EQ (state.chords[0].guitarShape, "x-3-2-0-1-0");
    state.clearGuitarShapes();
    EXPECT_TRUE (state.chords[0].guitarShape.isEmpty());
    // Four edits, four steps: anchor on, anchor off, shape set, shapes cleared.
    EXPECT_EQ (state.undoStack.size(), 4u);
}

TEST_F (ProgressionEdits, AnExplicitSlotThatRepeatsWhatIsInForceIsDropped)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("F", "maj"), chordOf ("G", "maj") });

    state.setChordPatternSlot (0, 0);
    EXPECT_TRUE (state.undoStack.empty()) << "A is already in force";

    // The first chord now states slot 2 and the other two inherit it, which is what makes the same
    // slot redundant for the second chord below.
    state.setChordPatternSlot (0, 2);
    EXPECT_EQ (slots(), (std::vector<int> { 2, -2, -2 }));

    state.setChordPatternSlot (1, 2);
    EXPECT_EQ (state.undoStack.size(), 1u) << "slot 2 is already in force at the second chord";

    // None is stored as an explicit value. It differs from the slot 2 in force, so it is not
    // dropped as a repeat.
    state.setChordPatternSlot (2, -1);
    EXPECT_EQ (slots(), (std::vector<int> { 2, -2, -1 }));
    // With no chord before it, the first chord inherits A, so an explicit A adds nothing and is
    // stored as -2. The second chord, which inherited slot 2 until now, follows it back to A
    // without being changed itself.
    state.setChordPatternSlot (0, 0);
    EXPECT_EQ (slots(), (std::vector<int> { -2, -2, -1 })) << "an explicit A on the first chord becomes inherit";
}

TEST_F (ProgressionEdits, ClearingAPatternSlotFallsBackToA)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("F", "maj"), chordOf ("G", "maj") });
    state.chords[0].patternSlot = 2;
    state.chords[2].patternSlot = 2;
    state.removePatternSlotUses (2);
    EXPECT_EQ (slots(), (std::vector<int> { -2, -2, -2 }));

    state.chords[0].patternSlot = 1;
    state.chords[1].patternSlot = 3;
    state.chords[2].patternSlot = -1;
    // None of these chords uses slot 0, yet all of them are reset, even the one set to none. For
    // the other slots, only the chords that name the slot need to change.
    state.removePatternSlotUses (0);
    EXPECT_EQ (slots(), (std::vector<int> { -2, -2, -2 })) << "clearing A sends every chord back to inheriting";
}

TEST_F (ProgressionEdits, TheInsertPositionClearsTheChordToneFilter)
{
    state.chordToneFilter = juce::StringArray ("E", "G");
    state.setInsertPosition (1);
    EXPECT_EQ (state.insertPosition, std::optional<int> (1));
    EXPECT_TRUE (state.chordToneFilter.isEmpty());
    EXPECT_EQ (broadcasts.take(), 1);
    EXPECT_TRUE (state.undoStack.empty());

    // Setting the position it already has is ignored, so listeners are not woken for nothing.
    state.setInsertPosition (1);
    EXPECT_EQ (broadcasts.take(), 0);
    state.setInsertPosition (std::nullopt);
    EXPECT_FALSE (state.insertPosition.has_value());
}

TEST_F (ProgressionEdits, ClearingTheProgressionEmptiesTheMelodyAndTellsTheProcessor)
{
    FakeEngine engine;
    // Has to come before the edit: the melody and its mute flag are checked on the engine's side
    // below, and the state reaches them through what is installed here.
    engine.install (state);
    engine.melody = melodyOf ({ { 0.0, 2.0 } });
    state.melodyMuted = true;
    state.activeId = "cf71ae3206d7496b9c6740851300e96b";
    state.keyChanges = { { chordIdText (state.chords[0]), KeyInfo ("G", "major") } };

    state.clearProgression();
    EXPECT_TRUE (state.chords.empty());
    EXPECT_TRUE (state.keyChanges.empty());
    EXPECT_TRUE (state.activeId.isEmpty());
    EXPECT_TRUE (engine.melody.empty());
    EXPECT_FALSE (state.melodyMuted);
    // The mute is checked on both sides, because clearing must reset the state's own flag and pass
    // the change on to the engine.
    EXPECT_FALSE (engine.muted);
    EXPECT_EQ (engine.afterLoadOrClearCalls, 1);
}

// Each way of giving a length must end within 0.5 to 8 beats. NaN needs handling of its own, since
// its comparisons are all false and a plain range check can let it through; it becomes the default
// of 4.
TEST_F (ProgressionEdits, ALengthGivenToAnEditIsBoundedToTheNoteValues)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    startWith ({ chordOf ("C", "maj", 2.0f) });

    state.appendChord (chordOf ("F", "maj", 0.0f));
    EXPECT_FLOAT_EQ (state.chords.back().duration, 0.5f);

    state.insertChord (0, chordOf ("G", "maj", -3.0f));
    EXPECT_FLOAT_EQ (state.chords.front().duration, 0.5f);

    state.appendChords ({ chordOf ("A", "min", 100.0f), chordOf ("E", "min", nan) });
    // Indices after the insert at the front: G 0.5, C 2, F 0.5, A 8, E 4.
    EXPECT_FLOAT_EQ (state.chords[3].duration, 8.0f);
    EXPECT_FLOAT_EQ (state.chords[4].duration, 4.0f) << "no number: the default length";

    state.replaceChord (state.chords[0].id, chordOf ("D", "min", std::numeric_limits<float>::infinity()));
    EXPECT_FLOAT_EQ (state.chords[0].duration, 8.0f);

    state.setChordDuration (1, 0.0f);
    EXPECT_FLOAT_EQ (state.chords[1].duration, 0.5f);
    state.setChordDuration (1, -1.0f);
    EXPECT_FLOAT_EQ (state.chords[1].duration, 0.5f);
    const auto steps = state.undoStack.size();
    // The new value is bounded before it is compared with the old one. NaN turns into 4, E already
    // lasts 4 beats, and so no undo step is added.
    state.setChordDuration (4, nan);
    EXPECT_EQ (state.undoStack.size(), steps) << "NaN reads as the 4 beats the chord already has";

    state.replaceChordsFrom (state.chords[1].id, { chordOf ("B", "dim", 1.0e-6f) });
    EXPECT_FLOAT_EQ (state.chords.back().duration, 0.5f);

    // Negative zero is raised to the lower bound like any other value below it, while 6 lies
    // inside the range and passes unchanged.
    state.replaceProgression ({ chordOf ("C", "maj", -0.0f), chordOf ("G", "maj", 6.0f) });
    EXPECT_FLOAT_EQ (state.chords[0].duration, 0.5f);
    EXPECT_FLOAT_EQ (state.chords[1].duration, 6.0f);
}

TEST_F (ProgressionEdits, ChangesOfLengthOrOrderRereadTheMelodyNoteNames)
{
    FakeEngine engine;
    engine.install (state);
    state.keyOverride = KeyInfo ("C", "major", 1.0);
    engine.melody = melodyOf ({ { 4.5, 5.5 } }, 76); // an E in the second bar

    // Filling the chords directly does not read the melody, so the names checked below come from
    // the edits that follow.
    startWith ({ chordOf ("C", "maj"), chordOf ("A", "min") });
    state.setChordDuration (0, 3.5f);
    EXPECT_EQ (state.chords[0].melodyNote, "") << "the E starts at 4.5, after C's 3.5 beats";
    EXPECT_EQ (state.chords[1].melodyNote, "E");

    // C now covers beats 0 to 6, so the note at 4.5 moves back from Am to C, and Am's name has to
    // be cleared as well.
    state.setChordDuration (0, 6.0f);
    EXPECT_EQ (state.chords[0].melodyNote, "E");
    EXPECT_EQ (state.chords[1].melodyNote, "");

    state.moveChord (0, 1); // Am now 0..4, C 4..10
    EXPECT_EQ (state.chords[0].melodyNote, "");
    EXPECT_EQ (state.chords[1].melodyNote, "E");
}

TEST_F (ProgressionEdits, VoiceLeadingStoresAVoicingInEveryChordWhileItIsOn)
{
    state.keyOverride = KeyInfo ("C", "major", 1.0);
    startWith ({ chordOf ("C", "maj"), chordOf ("G", "maj") });

    state.applyVoiceLeading();
    EXPECT_TRUE (state.chords[1].voicingNotes.empty()) << "off: nothing";

    // The field is set directly instead of through setVoiceLeading, so the broadcast count below
    // concerns applyVoiceLeading alone.
    state.voiceLeading = true;
    state.applyVoiceLeading();
    EXPECT_TRUE (state.chords[0].voicingNotes.empty());
    // The notes are B, D and G, so the G chord is placed with its third in the bass. Storing
    // voicings is derived data: it neither broadcasts nor can be undone.
    EXPECT_EQ (state.chords[1].voicingNotes, (std::vector<int> { 59, 62, 67 }));
    EXPECT_EQ (broadcasts.take(), 0);
    EXPECT_TRUE (state.undoStack.empty());
}

TEST_F (ProgressionEdits, VoiceLeadingHearsEachChordInTheKeyInForceThere)
{
    // Db after C is a Neapolitan in C major (F in the bass); after a change to
    // A-flat major it is the subdominant and stays in root position.
    state.keyOverride = KeyInfo ("C", "major", 1.0);
    state.voiceLeading = true;
    startWith ({ chordOf ("C", "maj"), chordOf ("Db", "maj") });
    state.applyVoiceLeading();
    // The remainder by 12 drops the octave and leaves the pitch class of the lowest note: 5 is F
    // here, and the 1 expected below is D flat.
    EXPECT_EQ (state.chords[1].voicingNotes.front() % 12, 5);

    // Removes the first result, so the second check cannot pass or fail on notes left over from
    // the earlier key.
    state.chords[1].voicingNotes.clear();
    state.keyChanges = { { chordIdText (state.chords[0]), KeyInfo ("Ab", "major") } };
    state.applyVoiceLeading();
    EXPECT_EQ (state.chords[1].voicingNotes.front() % 12, 1);
}

TEST_F (ProgressionEdits, StoredVoicingsAndPositions)
{
    startWith ({ chordOf ("C", "maj"), chordOf ("F", "maj"), chordOf ("G", "maj") });
    // Two voicings for three chords: the list may be shorter, and the chord it does not reach
    // keeps what it had, here nothing.
    state.setChordVoicings ({ { 48, 64, 67 }, { 53, 65, 69 } });
    EXPECT_EQ (state.chords[1].voicingNotes, (std::vector<int> { 53, 65, 69 }));
    EXPECT_TRUE (state.chords[2].voicingNotes.empty());
    EXPECT_EQ (broadcasts.take(), 0);

    // Gives the third chord a voicing too. The pairs below cover just two chords, yet the stored
    // voicings of all three must go.
    state.chords[2].voicingNotes = { 55, 59, 62 };
    state.setInversionsAndOctaves ({ { 1, -1 }, { 5, 3 } });
    EXPECT_EQ (state.chords[0].inversion, 1);
    EXPECT_EQ (state.chords[0].octave, -1);
    EXPECT_EQ (state.chords[1].inversion, 5);
    // setChordOctave would limit this to 2; here the value is stored as given, so the caller is
    // responsible for its range.
    EXPECT_EQ (state.chords[1].octave, 3) << "not clamped";
    for (auto& chord : state.chords)
        EXPECT_TRUE (chord.voicingNotes.empty());
    // Changing positions tells the listeners once, while storing voicings above stayed silent.
    // Neither of them records an undo step.
    EXPECT_EQ (broadcasts.take(), 1);
    EXPECT_TRUE (state.undoStack.empty());
}
