/*
 * Checks what exporting a progression, saving it and choosing from the melody menu do with an
 * AppState. Each fixture test sets fields, options or a hook on the state, calls a rule function
 * and reads the returned arguments or plan, or for the menu the changed state itself. The steps
 * inside a test build on each other, because the state carries over from one call to the next. The
 * save dialog's field and button rules take plain values and need no fixture.
 */
#include "../model/AppStateTestSupport.h"

#include <ui/progression/logic/ProgressionActionRules.h>

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    struct ActionModel : public ::testing::Test
    {
        // Must stay above state: members are constructed in declaration order and destroyed in
        // reverse, so this scope spans the whole life of the AppState.
        testsupport::ScopedLibraryFile library;
        AppState state;
    };
}

TEST_F (ActionModel, TheExportTakesTheModelsOptionsAndFillsInTempoAndMeter)
{
    // Zero stands for an unset meter. dupBassOct holds 2 while dupBass is off, so the expected 0
    // shows that the switch wins over the stored octave count.
    state.meterNum = 0;
    state.meterDen = 0;
    state.dupBass = false;
    state.dupBassOct = 2;
    state.lowRoot = true;
    state.lowRootOct = 2;
    state.holdCommon = true;
    state.maxHoldBars = 3;
    state.chordVelocity = 88;
    state.setOption (&AppOptions::sendMelodyOnChannel2, true);

    auto arguments = progressionExportArguments (state, std::nullopt);
    EXPECT_FLOAT_EQ (arguments.options.bpm, 96.0f) << "no tempo from the editor";
    EXPECT_EQ (arguments.options.meterNumerator, 4) << "no meter is written as 4/4";
    EXPECT_EQ (arguments.options.meterDenominator, 4);
    EXPECT_EQ (arguments.options.bassDoublingOctaves, 0) << "bass doubling is off";
    EXPECT_EQ (arguments.options.lowRootOctaves, 2);
    EXPECT_TRUE (arguments.options.holdCommonTones);
    EXPECT_EQ (arguments.options.maxHoldBars, 3);
    EXPECT_EQ (arguments.options.chordVelocity, 88);
    EXPECT_EQ (arguments.options.melodyChannel, 2);
    EXPECT_EQ (arguments.melodyOrNull(), nullptr);

    // Values that are set pass through, and the octave count keeps its sign: -1 arrives as -1 once
    // dupBass is on.
    state.meterNum = 6;
    state.meterDen = 8;
    state.dupBass = true;
    state.dupBassOct = -1;
    arguments = progressionExportArguments (state, 132.0f);
    EXPECT_FLOAT_EQ (arguments.options.bpm, 132.0f);
    EXPECT_EQ (arguments.options.meterNumerator, 6);
    EXPECT_EQ (arguments.options.meterDenominator, 8);
    EXPECT_EQ (arguments.options.bassDoublingOctaves, -1);
}

TEST_F (ActionModel, TheMelodyGoesIntoTheFileOnlyWhenAskedForAndThere)
{
    std::vector<SavedMelodyEvent> melody;
    // The hook captures the local vector by reference, so assigning to melody below changes what
    // the next export call reads.
    state.getMelodyHook = [&melody] { return melody; };

    state.setOption (&AppOptions::includeMelodyOnExport, true);
    EXPECT_EQ (progressionExportArguments (state, std::nullopt).melodyOrNull(), nullptr) << "asked for, but none";

    melody = { { 0.0, true, 64, 90 }, { 1.0, false, 64, 0 } };
    // Kept in a variable because the pointer from melodyOrNull() is used in two statements; the
    // other calls compare it with null inside a single expression.
    const auto withMelody = progressionExportArguments (state, std::nullopt);
    ASSERT_NE (withMelody.melodyOrNull(), nullptr);
    EXPECT_EQ (withMelody.melodyOrNull()->size(), 2u);

    // The two events are still there, so only the option can make the result null.
    state.setOption (&AppOptions::includeMelodyOnExport, false);
    EXPECT_EQ (progressionExportArguments (state, std::nullopt).melodyOrNull(), nullptr) << "not asked for";
}

TEST_F (ActionModel, TheSaveDialogStartsFromTheActiveSavedProgressionOnly)
{
    auto plan = planSaveDialog (state);
    EXPECT_FALSE (plan.isExisting);
    EXPECT_TRUE (plan.initialFolder.isEmpty() && plan.initialName.isEmpty());

    // saveAsNew also makes the new entry the active one, which is why the next plan finds its
    // folder and name without activeId being set here.
    state.chords = { Chord ("C", "maj") };
    state.saveAsNew ("Blue", "Jazz");
    plan = planSaveDialog (state);
    EXPECT_TRUE (plan.isExisting);
    EXPECT_EQ (plan.initialFolder, "Jazz");
    EXPECT_EQ (plan.initialName, "Blue");

    // Only activeId changes, while the chords just saved stay: the plan goes by the id and not by
    // the content.
    state.activeId = "00000000000000000000000000000000";   // deleted by another instance
    EXPECT_FALSE (planSaveDialog (state).isExisting);
}

TEST (SaveDialogRules, SaveExistingKeepsTheFolderAndReturnPressesWhatTheFieldsAllow)
{
    // Folders compare without regard to case or surrounding spaces, so "  jazz " still counts as
    // "Jazz".
    EXPECT_TRUE (isSaveFolderUnchanged ("  jazz ", "Jazz"));
    EXPECT_FALSE (isSaveFolderUnchanged ("Pop", "Jazz"));
    EXPECT_TRUE (isSaveExistingEnabled ("Blue", true));
    EXPECT_FALSE (isSaveExistingEnabled ("   ", true));
    EXPECT_FALSE (isSaveExistingEnabled ("Blue", false));

    // The returned numbers are the dialog's result codes, the same 1 and 2 that saveDialogOutcome
    // takes below. Code 2 needs both flags here; with the second one false it falls back to 1.
    EXPECT_EQ (saveDialogReturnButton (false, false), 1) << "\"Save\"";
    EXPECT_EQ (saveDialogReturnButton (true, true), 2) << "\"Save Existing\"";
    EXPECT_EQ (saveDialogReturnButton (true, false), 1) << "the folder changed: \"Save New\"";

    using Outcome = SaveDialogOutcome;
    // A button press alone decides nothing: code 1 also needs a name and a folder that are not
    // blank, and code 2 needs both existing and unchanged to be true. Other codes do nothing, even
    // with valid fields.
    struct Case { int result; const char* name; const char* folder; bool existing, unchanged; Outcome outcome; };
    const Case cases[] = {
        { 1, "Blue", "Jazz", false, false, Outcome::saveAsNew },
        { 1, "  ", "Jazz", false, false, Outcome::nothing },        // blank name
        { 1, "Blue", " ", false, false, Outcome::nothing },         // blank folder
        { 2, "Blue", "Jazz", true, true, Outcome::updateExisting },
        { 2, "Blue", "Pop", true, false, Outcome::nothing },        // the folder was changed
        { 2, "Blue", "Jazz", false, true, Outcome::nothing },
        { 0, "Blue", "Jazz", true, true, Outcome::nothing },        // "Cancel"
        { -1, "Blue", "Jazz", true, true, Outcome::nothing },       // dismissed
    };
    for (const auto& c : cases)
        EXPECT_EQ (saveDialogOutcome (c.result, c.name, c.folder, c.existing, c.unchanged), c.outcome)
            << c.result << " '" << c.name << "' '" << c.folder << "'";
}

TEST_F (ActionModel, TheMelodyMenuMutesUnmutesAndRemoves)
{
    state.chords = { Chord ("C", "maj") };
    state.chords[0].melodyNote = "E4";

    applyMelodyMenuResult (state, melodyMenuIds::mute);
    EXPECT_TRUE (state.melodyMuted);
    applyMelodyMenuResult (state, melodyMenuIds::mute);
    EXPECT_FALSE (state.melodyMuted);

    // Result 0 means no choice was made. The undo stack is still empty after the two mute calls as
    // well, so muting adds no undo step.
    applyMelodyMenuResult (state, 0);
    EXPECT_EQ (state.chords[0].melodyNote, "E4");
    EXPECT_TRUE (state.undoStack.empty());

    // Muted first, so that the check after the removal proves it clears the mute too. Removing is
    // one undo step, unlike muting.
    state.setMelodyMuted (true);
    applyMelodyMenuResult (state, melodyMenuIds::remove);
    EXPECT_TRUE (state.chords[0].melodyNote.isEmpty());
    EXPECT_FALSE (state.melodyMuted);
    EXPECT_EQ (state.takeStatusText(), "Melody removed");
    EXPECT_EQ (state.undoStack.size(), 1u);
}
