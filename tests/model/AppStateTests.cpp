/*
 * Checks AppState on its own, with no engine hooks installed: the values a new work starts with,
 * the default library, the status text, and the setters for options and held notes. The setters
 * share one pattern, in which a value is repaired, compared with the stored one and broadcast only
 * if it differs. BroadcastCounter::take() delivers pending messages before counting, so calls are
 * checked by taking the count after them. The playing chord is the exception, with a broadcaster
 * of its own that leaves the model's listeners undisturbed. The last test covers the note name
 * parser and needs no state.
 */
#include "AppStateTestSupport.h"

#include <gtest/gtest.h>

using namespace ostinel;
using namespace ostinel::testsupport;

namespace
{
    // Members are built from the top down: the library path is redirected before AppState looks
    // for it, and the counter registers with a state that already exists. Destruction runs the
    // other way, so the counter unregisters while the state is still alive.
    class AppStateModel : public ::testing::Test
    {
    protected:
        ScopedLibraryFile library;
        AppState state;
        BroadcastCounter broadcasts { state };
    };
}

TEST_F (AppStateModel, ANewWorkIsCThenAMinorWithNothingElseSet)
{
    ASSERT_EQ (state.chords.size(), 2u);
    EXPECT_EQ (displaysOf (state.chords), juce::StringArray ("C", "Am"));
    for (auto& chord : state.chords)
    {
        EXPECT_FLOAT_EQ (chord.duration, 4.0f);
        EXPECT_EQ (chord.inversion, 0);
        EXPECT_EQ (chord.octave, 0);
        EXPECT_EQ (chord.patternSlot, -2);
    }
    // Key changes are anchored to chord ids, so two chords with one id could not be told apart.
    EXPECT_NE (state.chords[0].id, state.chords[1].id);

    EXPECT_FALSE (state.keyOverride.has_value());
    // Zero in both numbers stands for "no meter chosen", and toValueTree leaves them out in that
    // case.
    EXPECT_EQ (state.meterNum, 0);
    EXPECT_EQ (state.meterDen, 0);
    EXPECT_EQ (state.filter, SuggestionFilterId::diatonic);
    EXPECT_EQ (state.viewMode, SuggestionView::type);
    EXPECT_TRUE (state.activeId.isEmpty());
    EXPECT_TRUE (state.undoStack.empty());
    EXPECT_TRUE (state.redoStack.empty());
    EXPECT_EQ (state.dupBassOct, 1);
    EXPECT_EQ (state.lowRootOct, 1);
    // Pitch classes run from 0 (C) to 11, so -1 is free to mean that nothing is held.
    EXPECT_EQ (state.lowestHeldPitchClass, -1);
    EXPECT_EQ (state.triggerRootNote, "C3");
    EXPECT_EQ (state.chordVelocity, 100);
    EXPECT_EQ (state.melodyVelocity, 100);
    EXPECT_TRUE (state.getOptions().autoChordToneFilter);
    EXPECT_TRUE (state.getOptions().autoTrimImportSilence);
    EXPECT_TRUE (state.getOptions().loopRestEnabled);
    EXPECT_TRUE (state.midiListenEnabled);
    EXPECT_FALSE (state.playingChordIndex.has_value());
    EXPECT_FALSE (state.insertPosition.has_value());
}

TEST_F (AppStateModel, AFirstStartWithoutALibraryGetsTheDefaultOneAndWritesIt)
{
    // The fixture's folder is newly made and holds no file, so constructing the state must both
    // fill the list and write it out.
    ASSERT_EQ (state.savedProgressions.size(), 3u);
    for (auto& entry : state.savedProgressions)
        EXPECT_EQ (entry.folder, "Default") << entry.name;
    EXPECT_TRUE (library.file().existsAsFile());
}

TEST_F (AppStateModel, AStatusTextIsTakenOnce)
{
    state.postStatus ("Cmaj7 added");
    EXPECT_EQ (broadcasts.take(), 1);
    EXPECT_EQ (state.takeStatusText(), "Cmaj7 added");
    // Taking the text empties it, so a second reader gets nothing.
    EXPECT_EQ (state.takeStatusText(), "");

    // There is a single slot and no queue: a text that is not taken before the next post is lost.
    state.postStatus ("first");
    state.postStatus ("second");
    EXPECT_EQ (state.takeStatusText(), "second") << "the later text wins";
}

// Runs the same three checks on every row: the value is repaired, one broadcast follows a real
// change, and a repeated call stays quiet.
TEST_F (AppStateModel, OptionSettersRepairTheirValuesAndBroadcastOnlyOnChange)
{
    struct Case
    {
        const char* what;
        std::function<void (AppState&)> set;
        // Flags are cast to int so that one table can hold both flags and numbers.
        std::function<int (const AppState&)> read;
        int stored;
    };

    // Velocities are limited to 0 to 127, the low root octave to 1 to 2 and the hold bars to 0 to
    // 4. The bass octave is not limited to the nearest value: -1 and 2 are kept, but 0 and 3 both
    // fall back to 1.
    const Case cases[] = {
        { "chord velocity 200",  [] (AppState& s) { s.setChordVelocity (200); },  [] (const AppState& s) { return s.chordVelocity; }, 127 },
        { "melody velocity -4",  [] (AppState& s) { s.setMelodyVelocity (-4); },  [] (const AppState& s) { return s.melodyVelocity; }, 0 },
        { "bass octave 0",       [] (AppState& s) { s.setDupBassOctave (0); },    [] (const AppState& s) { return s.dupBassOct; }, 1 },
        { "bass octave -1",      [] (AppState& s) { s.setDupBassOctave (-1); },   [] (const AppState& s) { return s.dupBassOct; }, -1 },
        { "bass octave 2",       [] (AppState& s) { s.setDupBassOctave (2); },    [] (const AppState& s) { return s.dupBassOct; }, 2 },
        { "bass octave 3",       [] (AppState& s) { s.setDupBassOctave (3); },    [] (const AppState& s) { return s.dupBassOct; }, 1 },
        { "low root octave -5",  [] (AppState& s) { s.setLowRootOctave (-5); },   [] (const AppState& s) { return s.lowRootOct; }, 1 },
        { "low root octave 9",   [] (AppState& s) { s.setLowRootOctave (9); },    [] (const AppState& s) { return s.lowRootOct; }, 2 },
        { "hold bars -3",        [] (AppState& s) { s.setMaxHoldBars (-3); },     [] (const AppState& s) { return s.maxHoldBars; }, 0 },
        { "hold bars 7",         [] (AppState& s) { s.setMaxHoldBars (7); },      [] (const AppState& s) { return s.maxHoldBars; }, 4 },
        { "open voicing",        [] (AppState& s) { s.setOpenVoicingEnabled (true); }, [] (const AppState& s) { return (int) s.openVoicingEnabled; }, 1 },
        { "equal voices",        [] (AppState& s) { s.setEqualVoices (true); },   [] (const AppState& s) { return (int) s.equalVoices; }, 1 },
        { "double bass",         [] (AppState& s) { s.setDupBass (true); },       [] (const AppState& s) { return (int) s.dupBass; }, 1 },
        { "low root",            [] (AppState& s) { s.setLowRoot (true); },       [] (const AppState& s) { return (int) s.lowRoot; }, 1 },
        { "hold common",         [] (AppState& s) { s.setHoldCommon (true); },    [] (const AppState& s) { return (int) s.holdCommon; }, 1 },
        { "voice leading",       [] (AppState& s) { s.setVoiceLeading (true); },  [] (const AppState& s) { return (int) s.voiceLeading; }, 1 },
        { "keyboard trigger",    [] (AppState& s) { s.setKeyboardTriggerEnabled (true); }, [] (const AppState& s) { return (int) s.keyboardTriggerEnabled; }, 1 },
        { "precision capture",   [] (AppState& s) { s.setPrecisionCaptureEnabled (true); }, [] (const AppState& s) { return (int) s.precisionCaptureEnabled; }, 1 },
    };

    for (const auto& c : cases)
    {
        // A new state for each row keeps earlier rows from changing what counts as a change. The
        // nested library remembers the fixture's path and puts it back at the end of the round.
        ScopedLibraryFile ownLibrary;
        AppState fresh;
        BroadcastCounter counter (fresh);
        // Has to be read before the setter runs. A bass octave of 0 is repaired to 1, which is
        // already the default, so that row expects no broadcast.
        const bool changes = c.read (fresh) != c.stored;

        c.set (fresh);
        EXPECT_EQ (c.read (fresh), c.stored) << c.what;
        EXPECT_EQ (counter.take(), changes ? 1 : 0) << c.what;

        // Passes the unrepaired value again: 200 must be compared as 127. A setter that compared
        // before repairing would see 200 against 127 and broadcast every time.
        c.set (fresh);
        EXPECT_EQ (counter.take(), 0) << c.what << ": the same value again";
        EXPECT_TRUE (fresh.undoStack.empty()) << c.what << ": options are outside the history";
    }
}

// The setter does not check the name; judging it is left to parseNoteNameToMidi, which answers -1
// for a letter such as H.
TEST_F (AppStateModel, TheTriggerNoteIsStoredAsGiven)
{
    state.setTriggerRootNote ("H9 nonsense");
    EXPECT_EQ (state.triggerRootNote, "H9 nonsense");
    EXPECT_EQ (broadcasts.take(), 1);
    state.setTriggerRootNote ("H9 nonsense");
    EXPECT_EQ (broadcasts.take(), 0);
}

TEST_F (AppStateModel, SwitchingMidiListenOffForgetsTheHeldNotes)
{
    state.setHeldNotes ({ 60, 64 });
    state.setHeldPitchClasses ({ 0, 4 });
    // Listening is already on in a new work, so this call changes nothing and must not clear the
    // notes.
    state.setMidiListenEnabled (true);
    EXPECT_EQ (state.heldNotes.size(), 2u) << "switching on again keeps them";

    state.setMidiListenEnabled (false);
    // Both lists have to go together, or pitch classes would stay marked for notes no longer held.
    EXPECT_TRUE (state.heldNotes.empty());
    EXPECT_TRUE (state.heldPitchClasses.empty());
    EXPECT_FALSE (state.midiListenEnabled);
}

TEST_F (AppStateModel, HeldNotesBroadcastOnlyWhenTheyChange)
{
    state.setHeldNotes ({ 60, 64, 67 });
    EXPECT_EQ (broadcasts.take(), 1);
    state.setHeldNotes ({ 60, 64, 67 });
    EXPECT_EQ (broadcasts.take(), 0);
    // Has as many notes as before, so the contents must be compared and not just the number.
    state.setHeldNotes ({ 60, 64, 68 });
    EXPECT_EQ (broadcasts.take(), 1);
    state.setHeldPitchClasses ({ 0, 4 });
    EXPECT_EQ (broadcasts.take(), 1);
    state.setHeldPitchClasses ({ 0, 4 });
    EXPECT_EQ (broadcasts.take(), 0);
}

TEST_F (AppStateModel, ThePlayingChordAndTheLowestHeldNoteAreStoredSilently)
{
    state.setPlayingChordIndex (1);
    state.setLowestHeldPitchClass (7);
    EXPECT_EQ (state.playingChordIndex, std::optional<int> (1));
    EXPECT_EQ (state.lowestHeldPitchClass, 7);
    EXPECT_EQ (broadcasts.take(), 0);
}

// The views that mark the sounding chord wait for this notice instead of polling, so it
// comes once per change and never for the same index again.
TEST_F (AppStateModel, OnlyAChangeOfThePlayingChordIsNoticed)
{
    // Listens to playingChordNotice and not to the state, which keeps its count apart from that of
    // broadcasts.
    struct NoticeCounter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } notices;
    state.playingChordNotice.addChangeListener (&notices);

    struct Step { std::optional<int> index; int notices; };
    // Each step gives the index and the notices it should cause, judged against the step before.
    // Going from nothing to nothing is silent, 2 then 3 is noticed, and clearing the index is
    // noticed once.
    const Step steps[] = { { std::nullopt, 0 }, { 2, 1 }, { 2, 0 }, { 3, 1 }, { std::nullopt, 1 }, { std::nullopt, 0 } };

    for (const auto& step : steps)
    {
        for (int tick = 0; tick < 30; ++tick) // a second of the processor's timer
            state.setPlayingChordIndex (step.index);
        // Pending notices are merged on delivery, so a count of 1 alone would not show repeated
        // sends. The steps that repeat an index and expect 0 do show them.
        state.playingChordNotice.dispatchPendingMessages();
        EXPECT_EQ (notices.count, step.notices) << (step.index ? *step.index : -1);
        notices.count = 0;
    }

    // The counter is a local that is destroyed before the fixture's state, which would otherwise
    // keep a pointer to it.
    state.playingChordNotice.removeChangeListener (&notices);
    EXPECT_EQ (broadcasts.take(), 0) << "and the model itself says nothing";
}

TEST (NoteNames, TriggerNotesReadAsMidiNotesWithC3AtSixty)
{
    struct Case
    {
        const char* name;
        int midi;
    };
    // The number is (octave + 2) * 12 plus the pitch class, shifted by the accidental: G#3 is 5 *
    // 12 + 8 = 68, and Cb3 is 60 - 1 = 59. B#3 passes into the next octave at 72. Results outside
    // 0 to 127 give -1, so G8 (127) is the last one accepted and A8 (129) fails. Spaces around the
    // name and a small note letter are accepted, but a capital B is not a flat sign, and the
    // octave is required.
    const Case cases[] = {
        { "C3", 60 },  { "G#3", 68 }, { "Cb3", 59 }, { "C-1", 12 }, { "G8", 127 }, { "  D#4 ", 75 },
        { "Bb2", 58 }, { "B#3", 72 }, { "c3", 60 },  { "e-2", 4 },
        { "A8", -1 },  { "C", -1 },   { "H3", -1 },  { "C3x", -1 }, { "Cb-2", -1 }, { "", -1 },
        { "   ", -1 }, { "C#", -1 },  { "CB3", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseNoteNameToMidi (c.name), c.midi) << "\"" << c.name << "\"";
}
