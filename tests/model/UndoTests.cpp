/*
 * Checks how AppState records, undoes and redoes steps. A step is a snapshot of the progression
 * and its keys, with optional parts for melody, settings, tempo and patterns that stay empty when
 * the edit does not touch them or no hook can read them. Tests edit a fresh state whose
 * progression starts as C, Am, step back and forth, and compare what returns. Where the melody,
 * tempo or patterns matter, a FakeEngine is installed first, since the state reaches them through
 * its hooks.
 */
#include "AppStateTestSupport.h"

#include <core/model/ChordTree.h>

#include <gtest/gtest.h>

using namespace ostinel;
using namespace ostinel::testsupport;

namespace
{
    class History : public ::testing::Test
    {
    protected:
        // Members are built in this order and destroyed in reverse, so the library file is in
        // place before the state exists and outlives it, and the counter is gone before the state
        // it refers to.
        ScopedLibraryFile library;
        AppState state;
        BroadcastCounter broadcasts { state };
    };
}

TEST_F (History, ElevenEditsLeaveTenUndoSteps)
{
    // Emptying the container directly records no step, so the eleven appends below are the only
    // edits in the history.
    state.chords.clear();
    const char* roots[] = { "C", "D", "E", "F", "G", "A", "B", "C#", "D#", "F#", "G#" };
    for (auto root : roots)
        state.appendChord (chordOf (root, "maj"));

    // A step holds the progression before its edit. The eleventh append pushes out the oldest
    // step, the empty progression, so the oldest one left is the one with just C.
    EXPECT_EQ (state.undoStack.size(), 10u);
    for (int i = 0; i < 10; ++i)
        state.undo();

    ASSERT_EQ (state.chords.size(), 1u) << "ten undos return to the state after the first edit";
    EXPECT_EQ (state.chords[0].display, "C");
    EXPECT_FALSE (state.canUndo());
    EXPECT_EQ (state.redoStack.size(), 10u);

    state.undo();
    EXPECT_EQ (state.chords.size(), 1u) << "nothing more to undo";

    for (int i = 0; i < 10; ++i)
        state.redo();
    EXPECT_EQ (state.chords.size(), 11u);
    // Ten redos refill the undo stack to exactly its limit, so nothing is pushed out on the way.
    EXPECT_EQ (state.undoStack.size(), 10u);
    EXPECT_TRUE (state.redoStack.empty());
}

TEST_F (History, ANewEditAfterUndoLeavesNothingToRedo)
{
    state.appendChord (chordOf ("F", "maj"));
    state.appendChord (chordOf ("G", "7"));
    state.undo();
    EXPECT_TRUE (state.canRedo());

    // The undo above left G7 to redo. A different edit starts a new branch, and putting G7 back on
    // top of it would mix two histories, so the redo steps are dropped.
    state.deleteChord (0);
    EXPECT_FALSE (state.canRedo());
    const auto before = displaysOf (state.chords);
    state.redo();
    EXPECT_EQ (displaysOf (state.chords), before);
}

TEST_F (History, UndoAndRedoStepBetweenWholeProgressionsWithTheirKeys)
{
    // Set directly, without a step of its own. The step recorded by replaceProgression below
    // therefore has to carry this key as well as the key change.
    state.keyOverride = KeyInfo ("A", "minor", 1.0);
    // A key change is tied to the id of the chord it follows, so undo has to restore ids and not
    // just chord names, or the change would point at nothing.
    const auto firstId = chordIdText (state.chords[0]);
    state.keyChanges = { { firstId, KeyInfo ("E", "minor") } };
    const auto original = state.chords;

    state.replaceProgression ({ chordOf ("D", "min"), chordOf ("G", "7") });
    // Reset after the step was recorded, so undo has to take A minor from the step, and redo has
    // to return to no override.
    state.keyOverride.reset();
    EXPECT_TRUE (state.keyChanges.empty());
    // Empties the counter, so that the count read after the undo belongs to that undo alone.
    broadcasts.take();

    // An insert position and a tone filter refer to the progression on show. Undo swaps that
    // progression, so it clears both instead of keeping or restoring them.
    state.insertPosition = 1;
    state.chordToneFilter = juce::StringArray ("D");
    state.undo();
    EXPECT_EQ (broadcasts.take(), 1);
    EXPECT_EQ (displaysOf (state.chords), juce::StringArray ("C", "Am"));
    EXPECT_EQ (state.chords[0].id, original[0].id) << "chords come back with their ids";
    ASSERT_EQ (state.keyChanges.size(), 1u);
    EXPECT_EQ (state.keyChanges[0].afterChordId, firstId);
    ASSERT_TRUE (state.keyOverride.has_value());
    EXPECT_EQ (state.keyOverride->tonic, "A");
    EXPECT_FALSE (state.insertPosition.has_value());
    EXPECT_TRUE (state.chordToneFilter.isEmpty());

    state.redo();
    EXPECT_EQ (displaysOf (state.chords), juce::StringArray ("Dm", "G7"));
    EXPECT_TRUE (state.keyChanges.empty());
    EXPECT_FALSE (state.keyOverride.has_value());
}

TEST_F (History, UndoLeavesOptionsMeterAndTheActiveEntryAlone)
{
    state.appendChord (chordOf ("F", "maj"));
    // Changed after the append recorded its step. The step of a plain chord edit says nothing
    // about these, so undoing the append must not turn them back.
    state.meterNum = 3;
    state.meterDen = 4;
    state.openVoicingEnabled = true;
    state.activeId = "de85f79161c54def89aaba47de6789e2";

    state.undo();
    EXPECT_EQ (state.meterNum, 3);
    EXPECT_TRUE (state.openVoicingEnabled);
    EXPECT_EQ (state.activeId, "de85f79161c54def89aaba47de6789e2");
}

TEST_F (History, AnEditOfTheChordsAloneLeavesTheMelodyWhereItIs)
{
    FakeEngine engine;
    engine.install (state);
    engine.melody = melodyOf ({ { 0.0, 1.0 } });

    state.appendChord (chordOf ("F", "maj"));
    // An empty optional means "leave the melody alone". That differs from an optional holding an
    // empty melody, which clears it when the step is applied.
    EXPECT_FALSE (state.undoStack.back().melody.has_value());

    engine.melody = melodyOf ({ { 2.0, 3.0 } });
    state.undo();
    EXPECT_EQ (engine.melody, melodyOf ({ { 2.0, 3.0 } }));
}

TEST_F (History, UndoingAClearBringsBackTheChordsAndTheMelody)
{
    FakeEngine engine;
    engine.install (state);
    const auto melody = melodyOf ({ { 0.0, 2.0 }, { 2.0, 4.0 } });
    engine.melody = melody;

    state.clearProgression();
    ASSERT_TRUE (engine.melody.empty());

    state.undo();
    EXPECT_EQ (displaysOf (state.chords), juce::StringArray ("C", "Am"));
    EXPECT_EQ (engine.melody, melody) << "clearing must not lose the melody";

    // The redo step has to hold the empty melody as a value; with no value the restored melody
    // would stay.
    state.redo();
    EXPECT_TRUE (state.chords.empty());
    EXPECT_TRUE (engine.melody.empty()) << "redo clears it again";
}

TEST_F (History, ASnapshotWithMelodyNeedsTheHook)
{
    state.pushUndo (true);
    EXPECT_FALSE (state.undoStack.back().melody.has_value()) << "no editor, no melody to keep";

    FakeEngine engine;
    engine.install (state);
    engine.melody = melodyOf ({ { 1.0, 2.0 } });
    state.pushUndo (true);
    ASSERT_TRUE (state.undoStack.back().melody.has_value());
    EXPECT_EQ (*state.undoStack.back().melody, engine.melody);
    EXPECT_EQ (broadcasts.take(), 0) << "recording a step is silent";
}

TEST_F (History, UndoingALoadBringsBackEverythingTheLoadReplaced)
{
    FakeEngine engine;
    engine.install (state);
    engine.tempo = 132.0f;
    engine.patterns.slots[0] = recordedPattern (60);
    engine.melody = melodyOf ({ { 0.0, 4.0 } });

    state.keyOverride = KeyInfo ("E", "minor", 1.0);
    state.meterNum = 3;
    state.meterDen = 4;
    state.dupBass = true;
    state.dupBassOct = 2;
    state.lowRootOct = 2;
    state.openVoicingEnabled = true;
    state.voiceLeading = true;
    state.holdCommon = true;
    state.maxHoldBars = 3;
    state.melodyMuted = true;
    state.activeId = "my-own-entry";
    const auto myChords = displaysOf (state.chords);

    // The default "Prelude in A": 85 BPM, A major, its own voicing options, no patterns or melody.
    state.loadSaved ("cf71ae3206d7496b9c6740851300e96b");
    ASSERT_EQ (state.activeId, "cf71ae3206d7496b9c6740851300e96b");
    ASSERT_EQ (state.chords.size(), 15u);
    ASSERT_FLOAT_EQ (engine.tempo, 85.0f);
    ASSERT_TRUE (engine.melody.empty());
    ASSERT_TRUE (engine.patterns.slots[0].isEmpty());
    // Chords, settings, tempo, patterns and melody change together, so one undo has to reverse
    // them together.
    ASSERT_EQ (state.undoStack.size(), 1u) << "a load is one undo step";

    state.undo();
    EXPECT_EQ (displaysOf (state.chords), myChords);
    EXPECT_EQ (state.keyOverride->tonic, "E");
    EXPECT_EQ (state.activeId, "my-own-entry") << "so that updating saves over my entry, not the loaded one";
    EXPECT_EQ (state.meterNum, 3);
    EXPECT_EQ (state.meterDen, 4);
    EXPECT_TRUE (state.dupBass);
    EXPECT_EQ (state.dupBassOct, 2);
    EXPECT_EQ (state.lowRootOct, 2);
    EXPECT_TRUE (state.openVoicingEnabled);
    EXPECT_TRUE (state.voiceLeading);
    EXPECT_TRUE (state.holdCommon);
    EXPECT_EQ (state.maxHoldBars, 3);
    EXPECT_TRUE (state.melodyMuted);
    // Muting is kept in the state and in the engine, and the undo has to reach both.
    EXPECT_TRUE (engine.muted);
    EXPECT_FLOAT_EQ (engine.tempo, 132.0f);
    EXPECT_FALSE (engine.patterns.slots[0].isEmpty());
    EXPECT_EQ (engine.melody, melodyOf ({ { 0.0, 4.0 } }));

    state.redo();
    EXPECT_EQ (state.activeId, "cf71ae3206d7496b9c6740851300e96b");
    EXPECT_EQ (state.chords.size(), 15u);
    EXPECT_FLOAT_EQ (engine.tempo, 85.0f);
    EXPECT_TRUE (engine.melody.empty());
    EXPECT_TRUE (engine.patterns.slots[0].isEmpty());
    EXPECT_FALSE (state.melodyMuted);
}

TEST_F (History, AStepBeforeALoadHoldsOnlyWhatTheInstalledHooksCanRead)
{
    state.meterNum = 5;
    state.meterDen = 8;
    state.pushUndoBeforeLoad();
    // This reference points into the undo stack and is not valid once undo removes the step, so it
    // is read before that call.
    const auto& step = state.undoStack.back();
    EXPECT_TRUE (step.settings.has_value());
    EXPECT_EQ (step.settings->meterNum, 5);
    EXPECT_FALSE (step.tempo.has_value());
    EXPECT_FALSE (step.patterns.has_value());
    EXPECT_FALSE (step.melody.has_value());

    // Zeros differ from 5/8, so a 5 after the undo can come only from the step.
    state.meterNum = 0;
    state.meterDen = 0;
    state.undo();
    EXPECT_EQ (state.meterNum, 5) << "without hooks the rest still comes back";
    ASSERT_EQ (state.redoStack.size(), 1u);
    EXPECT_TRUE (state.redoStack.back().settings.has_value()) << "the redo step holds the same parts";
}
