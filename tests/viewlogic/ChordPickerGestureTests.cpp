// The chord a musician gets from the "Build a chord" buttons and keyboard, loading a
// card or a suggestion, saving back, and following what other views do to the card.

#include "ChordPickerTestSupport.h"
#include "support/NumeralLetters.h"

#include <core/theory/RomanNumerals.h>

using namespace ostinel;
using namespace ostinel::testing;

namespace
{

// One row of the table below: a script of button presses and the complete chord it must leave.
struct GestureCase
{
    // Commands for perform(), separated by semicolons and run from left to right. An empty script
    // checks the starting chord.
    const char* gestures;
    const char* expected;   // describe() of the built chord
};

// Root, quality, extensions, inversion, octave: what each gesture leaves behind.
const GestureCase gestureCases[] = {
    { "",                                   "C: C maj () inv 0 oct 0" },
    { "root F#; quality min7; ext 9",       "F#m9: F# min7 (9) inv 0 oct 0" },

    // Compound qualities are clicked together from their parts and taken apart again.
    { "quality min; quality 6",             "Cm6: C min6 () inv 0 oct 0" },
    { "quality min; quality 6; quality min", "C6: C 6 () inv 0 oct 0" },
    { "quality maj7; quality min",          "Cm(maj7): C minmaj7 () inv 0 oct 0" },
    { "quality min; quality maj7; quality maj7", "Cm: C min () inv 0 oct 0" },
    { "quality aug; quality maj7",          "C+(maj7): C augmaj7 () inv 0 oct 0" },
    { "quality dim; quality 7",             "C7♭5: C 7b5 () inv 0 oct 0" },
    { "quality 7; quality aug",             "C+7: C aug7 () inv 0 oct 0" },
    { "quality 7; quality aug; quality 7",  "C+: C aug () inv 0 oct 0" },
    { "quality sus4; quality 7",            "C7sus4: C 7sus4 () inv 0 oct 0" },
    { "quality 7; quality sus4; quality sus4", "C7: C 7 () inv 0 oct 0" },
    { "quality maj; quality dim",           "C°: C dim () inv 0 oct 0" },
    { "quality 7; quality 7",               "C7: C 7 () inv 0 oct 0" },

    // A chord has one ninth, one eleventh and one thirteenth, listed in tension order.
    { "quality 7; ext 9; ext 13; ext #9",   "C7(♯9,13): C 7 (#9,13) inv 0 oct 0" },
    { "quality 7; ext 9; ext 13; ext #9; ext #9", "C13: C 7 (13) inv 0 oct 0" },
    { "ext b13; ext 13",                    "C(13): C maj (13) inv 0 oct 0" },
    { "quality 7; ext 13; ext b9",          "C7(♭9,13): C 7 (b9,13) inv 0 oct 0" },
    { "quality maj7; ext 11; ext #11",      "Cmaj7(♯11): C maj7 (#11) inv 0 oct 0" },

    // Inversions cycle through the chord's tones, extensions included.
    { "inv; inv",                           "C: C maj () inv 2 oct 0" },
    { "inv; inv; inv",                      "C: C maj () inv 0 oct 0" },
    { "ext 9; inv; inv; inv",               "C(9): C maj (9) inv 3 oct 0" },
    { "ext 9; inv; inv; inv; inv",          "C(9): C maj (9) inv 0 oct 0" },
    { "quality 7; inv; root D",             "D7: D 7 () inv 0 oct 0" },
    { "inv; quality min",                   "Cm: C min () inv 0 oct 0" },

    // Octaves stay within two either way and survive a new root.
    { "up; up; up",                         "C: C maj () inv 0 oct 2" },
    { "down; down; down",                   "C: C maj () inv 0 oct -2" },
    { "up; root G; quality 7",              "G7: G 7 () inv 0 oct 1" },

    // Enharmonic spelling of the root, and the spelling flat roots bring to the keyboard.
    // A button's pitch takes the key's name (C major writes D♭ and F♯); "♭/#" gives the other.
    { "root C#",                            "Db: Db maj () inv 0 oct 0" },
    { "root C#; spell",                     "C#: C# maj () inv 0 oct 0" },
    { "root E; spell",                      "E: E maj () inv 0 oct 0" },
    { "root Db; key 54",                    "F#: F# maj () inv 0 oct -1" },
    { "root Db; root C; key 70",            "Bb: Bb maj () inv 0 oct 0" },

    // A keyboard click sets the root in the octave where the root sounds (D sounds at 62).
    { "key 62",                             "D: D maj () inv 0 oct 0" },
    { "key 74",                             "D: D maj () inv 0 oct 1" },
    { "key 38",                             "D: D maj () inv 0 oct -2" },
    { "key 26",                             "D: D maj () inv 0 oct -2" },
    { "key 59",                             "B: B maj () inv 0 oct -1" },
    { "quality min7; ext 9; key 57",        "Am9: A min7 (9) inv 0 oct -1" },
};

// The expected text spells out every part of the chord, so a row also catches side effects, such
// as an inversion that fails to go back to 0 on a new root. The keyboard rows can be traced by
// hand: D sounds at 62, so key 74 is one octave up and gives oct 1, key 38 is two down and gives
// -2, and key 26 would be -3 but stops at -2.
TEST_F (ChordPickerTest, EveryGestureBuildsTheChordTheButtonsShow)
{
    for (const auto& c : gestureCases)
    {
        // Each row gets its own model, so nothing clicked in one row reaches the next; only the
        // fixture's state is shared.
        ChordPickerModel fresh (state, {}, [] (const Chord& chord, bool) { return voiceChord (chord, false); });
        perform (fresh, c.gestures);
        EXPECT_EQ (describe (fresh.buildChord()), utf8 (c.expected)) << c.gestures;
    }
}

// Tries each button in each key of the circle. The root's letter must be the one the numeral
// counts to from the tonic, or the card's name and its numeral would disagree.
TEST_F (ChordPickerTest, APickedRootStandsOnTheLetterOfTheNumeralItsCardShowsInEveryKey)
{
    // Gathers the mismatches instead of stopping at the first, so one run lists all the wrong
    // pairs of key and button.
    Checked roots;
    for (const auto& key : keysOfTheCircle())
    {
        // The key has to be in the state before the gestures run, because the root's spelling
        // depends on it.
        state.keyOverride = key;
        // The buttons are named with sharps throughout, so any flat root in the result was chosen
        // for the key.
        for (const auto& button : MusicTheory::getSharpNoteNames())
        {
            ChordPickerModel fresh (state, {}, {});
            perform (fresh, "root " + button + "; quality 7");
            const auto chord = fresh.buildChord();
            const auto numeral = MusicTheory::analyzeChordFunction (chord, key).numeral;
            // In A minor a numeral on II counts one letter up from A, so the root must be written
            // with a B; A♯ is the same pitch on the wrong letter.
            roots.check (standsOnLetter (chord.root, letterNamedBy (numeral, letterOf (key.tonic))),
                         key.getDisplayName() + ": " + button + " gives " + chord.display + " as " + numeral);
        }
    }
    EXPECT_EQ (roots.wrong, 0) << roots.report();

    // A♯ and 7 in A minor: B♭7, the ♭II7 of the card.
    state.keyOverride = KeyInfo ("A", "minor");
    // Hides the fixture's picker of the same name, so this check starts from a new model in A
    // minor.
    ChordPickerModel picker (state, {}, {});
    perform (picker, "root A#; quality 7");
    EXPECT_EQ (picker.buildChord().display, "Bb7");
    EXPECT_EQ (MusicTheory::analyzeChordFunction (picker.buildChord(), *state.keyOverride).numeral, utf8 ("♭II7"));
}

// Follows one running count of played chords, so each step depends on the ones before it.
TEST_F (ChordPickerTest, GesturesAuditionTheirChordButLoadsAndStillButtonsDoNot)
{
    perform (picker, "root A; quality min7");
    // One audition for each gesture, two so far. The ASSERT also guards the back() below against
    // an empty list.
    ASSERT_EQ (auditioned.size(), 2u);
    EXPECT_EQ (auditioned.back().display, "Am7");

    perform (picker, "up; up; up");
    EXPECT_EQ (auditioned.size(), 4u) << "the third raise at +2 changes nothing and plays nothing";

    perform (picker, "spell");
    // Nothing new is heard, since a change of spelling never changes the pitch.
    EXPECT_EQ (auditioned.size(), 4u);

    picker.loadChord (chordOf ("F", "maj7"));
    picker.loadSuggestion (MusicTheory::makeSuggestion ("G", "7", "V7", "diatonic", "diatonic", 0.9, true, {}, {}, {}, {}, {}));
    // Both loads replace the chord silently, so browsing cards and suggestions makes no sound of
    // its own.
    EXPECT_EQ (auditioned.size(), 4u);

    // An explicit play always sounds the current chord, here the suggestion, because it was loaded
    // last.
    picker.playChord();
    ASSERT_EQ (auditioned.size(), 5u);
    EXPECT_EQ (auditioned.back().display, "G7");
}

// Mode, type and numeral arrive together with the suggestion but don't end together: a new quality
// drops the type and keeps the mode, and only a new root drops the mode.
TEST_F (ChordPickerTest, AModeFromASuggestionLastsUntilANewRoot)
{
    picker.loadSuggestion (MusicTheory::makeSuggestion ("D", "min7", "ii7", "dorian", "modal", 0.8, false, {}, {}, {}, {}, {}));
    EXPECT_EQ (picker.chordTitleText(), "Dm7 (Dorian)");
    EXPECT_EQ (picker.buildChord().type, "modal");
    EXPECT_EQ (picker.buildChord().numeral, "ii7");

    perform (picker, "quality min");
    EXPECT_EQ (picker.chordTitleText(), "Dm (Dorian)");
    EXPECT_EQ (picker.buildChord().type, "") << "a new quality is no longer the suggested chord";

    perform (picker, "root E");
    EXPECT_EQ (picker.chordTitleText(), "Em");
}

TEST_F (ChordPickerTest, TheChordBoxNamesTheBassOfAnInversionWhenAsked)
{
    perform (picker, "quality 7; inv");
    EXPECT_EQ (picker.chordTitleText(), "C7");

    // The title is worked out when asked for, so the option takes effect without another gesture.
    state.setOption (&AppOptions::showSlashInversions, true);
    EXPECT_EQ (picker.chordTitleText(), "C7/E");
    // Two more steps from inversion 1 reach 3, which puts the seventh, B♭, in the bass.
    perform (picker, "inv; inv");
    EXPECT_EQ (picker.chordTitleText(), utf8 ("C7/B♭")) << "shown with the signs of its quality";
    // Note names keep the plain letter b, unlike the title, so the two texts can't be compared
    // directly.
    EXPECT_EQ (picker.chordNoteNamesText(), "G\nE\nC\nBb") << "highest first, the bass last";
}

//==============================================================================
TEST_F (ChordPickerTest, AChordLoadedFromACardIsSavedBackOverIt)
{
    // The fields set below include ones the picker has no gestures for here, such as duration,
    // melody note, tie and pattern slot. Saving must carry them over from the old card.
    auto card = chordOf ("Bb", "7", "secondary_dominant", "V7/V", 1);
    card.octave = 1;
    card.duration = 2.0f;
    card.melodyNote = "D";
    card.tied = true;
    card.patternSlot = 2;
    // The card sits between two others, so a save to the wrong place or an append would show.
    state.chords = { chordOf ("C", "maj"), card, chordOf ("F", "maj") };
    // The insert point marks the card before it is loaded, and the broadcast lets the picker take
    // that in first. Loading is what starts the edit.
    state.setInsertPosition (1);
    afterBroadcast();

    picker.loadChord (card);
    EXPECT_TRUE (picker.isEditing());
    EXPECT_EQ (built(), "Bb7: Bb 7 () inv 1 oct 1 type secondary_dominant");
    EXPECT_TRUE (picker.getState().preferFlats) << "the black-key buttons read flat for a flat root";

    // A new extension changes the set of tones, so the inversion of 1 falls back to 0 while the
    // octave and the type stay.
    perform (picker, "ext b9");
    picker.addOrSaveChord();

    // Still three chords: the save replaced the card. The check also protects the index used next.
    ASSERT_EQ (state.chords.size(), 3u);
    const auto& saved = state.chords[1];
    EXPECT_EQ (describe (saved), utf8 ("Bb7(♭9): Bb 7 (b9) inv 0 oct 1 type secondary_dominant"));
    // The id must survive, so that whatever refers to the card by id still finds it after the
    // save.
    EXPECT_EQ (saved.id, card.id);
    EXPECT_EQ (saved.duration, 2.0f);
    EXPECT_EQ (saved.melodyNote, "D");
    EXPECT_TRUE (saved.tied);
    EXPECT_EQ (saved.patternSlot, 2);
    EXPECT_EQ (state.takeStatusText(), utf8 ("B♭7(♭9) updated"));

    // Saving ends the edit completely: the picker is back at its starting chord and the insert
    // point is gone, so the next chord is added as a new one.
    EXPECT_FALSE (picker.isEditing());
    EXPECT_EQ (built(), "C: C maj () inv 0 oct 0");
    EXPECT_FALSE (state.insertPosition.has_value());
}

TEST_F (ChordPickerTest, AddingAppendsWhereverTheInsertPointIs)
{
    state.chords = { chordOf ("C", "maj"), chordOf ("A", "min") };
    state.setInsertPosition (0);
    // No card was loaded, so the picker isn't editing, although an insert point is set.
    perform (picker, "root F; quality maj7");
    picker.addOrSaveChord();

    ASSERT_EQ (state.chords.size(), 3u);
    // The new chord goes to the end, not to or after position 0.
    EXPECT_EQ (state.chords.back().display, "Fmaj7");
    EXPECT_EQ (state.takeStatusText(), "Fmaj7 added");
    EXPECT_FALSE (state.insertPosition.has_value());
    EXPECT_EQ (built(), "C: C maj () inv 0 oct 0");
}

TEST_F (ChordPickerTest, InversionAndOctaveGoStraightToTheCardBeingEdited)
{
    state.chords = { chordOf ("C", "maj"), chordOf ("G", "7") };
    state.setInsertPosition (1);
    picker.loadChord (state.chords[1]);

    // No save follows: these two gestures write to the card at once, unlike root, quality and
    // extensions, which wait for one.
    perform (picker, "inv; down");
    EXPECT_EQ (state.chords[1].inversion, 1);
    EXPECT_EQ (state.chords[1].octave, -1);
    // One undo step for each gesture, so they can be taken back separately.
    EXPECT_EQ (state.undoStack.size(), 2u);

    // The broadcast reports the picker's own changes back to it. It has to recognise them and
    // neither end the edit nor apply them twice.
    afterBroadcast();
    EXPECT_EQ (built(), "G7: G 7 () inv 1 oct -1") << "its own edits are not taken for edits made elsewhere";
    EXPECT_TRUE (picker.isEditing());
}

TEST_F (ChordPickerTest, TheCardBeingEditedFollowsInversionAndOctaveChangedElsewhere)
{
    state.chords = { chordOf ("C", "maj"), chordOf ("A", "min7"), chordOf ("D", "min") };
    state.setInsertPosition (1);
    picker.loadChord (state.chords[1]);
    // An unsaved edit that has to survive the broadcast below.
    perform (picker, "ext 9");

    state.setChordInversion (1, 2);
    state.setChordOctave (1, -1);
    // Set directly on the chord, so that the card differs from the picker in quality as well.
    state.chords[1].quality = "min";     // other fields changed elsewhere are not taken over
    afterBroadcast();

    // A mix of both sides: inversion 2 and octave -1 come from the card, while min7 and the
    // unsaved 9 stay as the picker had them.
    EXPECT_EQ (built(), "Am9: A min7 (9) inv 2 oct -1");
    EXPECT_TRUE (picker.isEditing());
}

TEST_F (ChordPickerTest, TheLayeredChordBeingEditedFollowsToo)
{
    // Built field by field: root and quality describe the lower chord, and the upper pair the one
    // above it.
    Chord polychord;
    polychord.root = "C";
    polychord.quality = "maj";
    polychord.upperRoot = "D";
    polychord.upperQuality = "maj";
    polychord.display = "D | C";
    state.chords = { chordOf ("C", "maj"), polychord };
    state.setInsertPosition (1);
    picker.loadChord (polychord);

    state.setChordInversion (1, 1);
    afterBroadcast();
    // The layers must come through the update whole; only the inversion changes.
    EXPECT_EQ (built(), "D | C: C maj () inv 1 oct 0 upper D maj");
}

TEST_F (ChordPickerTest, EditingEndsWhenTheCardGoesOrTheInsertPointIsCleared)
{
    state.chords = { chordOf ("C", "maj"), chordOf ("E", "min") };
    state.setInsertPosition (1);
    picker.loadChord (state.chords[1]);

    state.deleteChord (1);
    // An insert point still exists after the deletion, so it is the missing card that has to end
    // the edit here, not a cleared insert point.
    state.setInsertPosition (0);
    afterBroadcast();
    EXPECT_FALSE (picker.isEditing());
    EXPECT_EQ (built(), "C: C maj () inv 0 oct 0");

    // Second way out: the card stays in place and only the insert point goes.
    picker.loadChord (state.chords[0]);
    perform (picker, "root F");
    state.setInsertPosition (std::nullopt);
    afterBroadcast();
    EXPECT_FALSE (picker.isEditing());
    // The unsaved root F is thrown away and never reaches the card.
    EXPECT_EQ (built(), "C: C maj () inv 0 oct 0");
}

TEST_F (ChordPickerTest, SavingAfterTheCardWasDeletedAddsNothing)
{
    state.chords = { chordOf ("C", "maj"), chordOf ("E", "min") };
    picker.loadChord (state.chords[1]);
    // Removes the card without a broadcast, so the picker still believes it is editing when the
    // save comes.
    state.chords.pop_back();

    picker.addOrSaveChord();
    // A save whose card can't be found must not turn into an add, or the deleted chord would come
    // back.
    EXPECT_EQ (state.chords.size(), 1u);
    EXPECT_FALSE (picker.isEditing());
}

TEST_F (ChordPickerTest, KeyboardScrollsAreKeptInTheModelAndTold)
{
    // Later checks count from this revision, so any extra write to the options shows up as a wrong
    // number.
    const auto options = state.getOptionsRevision();
    picker.keyboardOffsetChanged (-3);
    EXPECT_EQ (state.getOptions().chordKeyboardOffset, -3);
    EXPECT_EQ (state.getOptionsRevision(), options + 1) << "told";
    // The picker already knows the offset it has just written, so syncing finds nothing to apply.
    EXPECT_FALSE (picker.syncKeyboardSettings().offsetChanged);

    // Two option changes from outside bring the count to options + 3, together with the picker's
    // own.
    state.setOption (&AppOptions::chordKeyboardOffset, 4);
    state.setOption (&AppOptions::showChordKeyboard, true);
    const auto change = picker.syncKeyboardSettings();
    EXPECT_TRUE (change.offsetChanged);
    EXPECT_TRUE (change.shownChanged);
    // Writing the offset back during the sync would make it options + 4 and set off another round
    // of notifications.
    EXPECT_EQ (state.getOptionsRevision(), options + 3) << "an offset taken from the model is not reported back";
}

} // namespace
