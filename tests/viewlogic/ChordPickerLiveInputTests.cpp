// Chords played on the MIDI input: named through the identification engine as they are
// held, flashed once per new chord, and with precision capture kept note for note.

#include "ChordPickerTestSupport.h"

using namespace ostinel;
using namespace ostinel::testing;

namespace
{

// The model remembers which chord it last read. A broadcast with that chord still held must not
// load it again, or each broadcast would overwrite the edits made since.
TEST_F (ChordPickerTest, AHeldChordIsNamedOnceAndFlashesOnce)
{
    hold ({ 60, 64, 67 });
    EXPECT_EQ (built(), "C: C maj () inv 0 oct 0");
    EXPECT_EQ (flashes, 1);

    perform (picker, "quality min");
    hold ({ 60, 64, 67 });
    EXPECT_EQ (built(), "Cm: C min () inv 0 oct 0") << "the same keys held through another broadcast do not reload";
    EXPECT_EQ (flashes, 1);

    // One remaining note is enough to count as letting go; the keys need not all be released
    // before the same chord is read anew.
    hold ({ 64 });
    hold ({ 60, 64, 67 });
    EXPECT_EQ (built(), "C: C maj () inv 0 oct 0") << "letting go and playing it again does";
    EXPECT_EQ (flashes, 2);
}

// The same three pitch classes count as a new chord when the lowest one changes: E at the bottom
// gives inversion 1, G gives inversion 2, and the second hold flashes again.
TEST_F (ChordPickerTest, TheLowestHeldNoteGivesTheInversion)
{
    hold ({ 64, 67, 72 });
    EXPECT_EQ (built(), "C: C maj () inv 1 oct 0");

    hold ({ 55, 60, 64 });
    EXPECT_EQ (built(), "C: C maj () inv 2 oct 0");
    EXPECT_EQ (flashes, 2);

    // The inversion itself is unchanged; the option only affects how the title writes it, and no
    // afterBroadcast() is needed before the title shows the bass.
    state.setOption (&AppOptions::showSlashInversions, true);
    EXPECT_EQ (picker.chordTitleText(), "C/G");
}

// The same black key is written Db in A flat major and A# in F sharp major, so the key override
// must be set before the notes are held. The root buttons' flat preference follows the key as
// well.
TEST_F (ChordPickerTest, PlayedChordsAreSpelledForTheKey)
{
    state.keyOverride = KeyInfo ("Ab", "major");
    hold ({ 61, 65, 68 });
    EXPECT_EQ (built(), "Db: Db maj () inv 0 oct 0");
    EXPECT_TRUE (picker.getState().preferFlats);

    state.keyOverride = KeyInfo ("F#", "major");
    hold ({ 70, 73, 77 });
    EXPECT_EQ (built(), "A#m: A# min () inv 0 oct 0") << "the mediant of F sharp major";
    EXPECT_FALSE (picker.getState().preferFlats);
}

// A, C, E and G fit more than one chord name. The list of alternatives includes the reading shown
// first, so as many clicks as it has entries lead back to the start: three clicks and four names
// shown.
TEST_F (ChordPickerTest, AHeldChordWithSeveralReadingsCyclesThroughThemAndPlaysEach)
{
    hold ({ 57, 60, 64, 67 });
    EXPECT_EQ (picker.chordTitleText(), "Am7");
    ASSERT_TRUE (picker.isCycleButtonVisible());

    std::vector<juce::String> shown { picker.chordSymbolText() };
    for (int click = 0; click < (int) picker.getState().alternatives.size(); ++click)
    {
        perform (picker, "cycle");
        shown.push_back (picker.chordSymbolText());
        ASSERT_FALSE (auditioned.empty());
        EXPECT_EQ (auditioned.back().display, shown.back());
    }

    EXPECT_EQ (juce::StringArray (shown.data(), (int) shown.size()).joinIntoString (" "), "Am7 C6 C/A Am7")
        << "A minor seven, C six over A, C over A, and round again";
    EXPECT_EQ (built(), "Am7: A min7 () inv 0 oct 0");
    EXPECT_EQ (flashes, 1) << "cycling is not recognising";
}

TEST_F (ChordPickerTest, OneReadingShowsNoCycleButtonAndAGestureHidesIt)
{
    hold ({ 60, 64, 67 });
    EXPECT_FALSE (picker.isCycleButtonVisible());
    // With a single reading the gesture does nothing, not even play the chord again.
    perform (picker, "cycle");
    EXPECT_TRUE (auditioned.empty());

    hold ({ 60, 64, 67, 69 });
    EXPECT_TRUE (picker.isCycleButtonVisible());
    // The other readings belong to the held notes; once the chord is edited by hand they no longer
    // describe it, so the button goes.
    perform (picker, "ext 9");
    EXPECT_FALSE (picker.isCycleButtonVisible());
}

//==============================================================================
TEST_F (ChordPickerTest, PrecisionCaptureKeepsThePlayedNotesAndGrowsWithTheSameChord)
{
    picker.togglePrecisionCapture();
    afterBroadcast();
    EXPECT_TRUE (state.precisionCaptureEnabled);

    hold ({ 60, 64, 67 });
    EXPECT_EQ (built(), "C: C maj () inv 0 oct 0 captured 60,64,67");
    EXPECT_TRUE (picker.buildChord().vlAnchor) << "a played voicing anchors voice leading";
    EXPECT_TRUE (picker.isCaptureActive());
    EXPECT_FALSE (picker.isCaptureDropped());

    hold ({ 60, 64, 67, 72 });
    EXPECT_EQ (built(), "C: C maj () inv 0 oct 0 captured 60,64,67,72");
    EXPECT_EQ (flashes, 1) << "the same pitch classes are not a new chord";

    hold ({ 60, 64, 67, 71 });
    EXPECT_EQ (built(), "Cmaj7: C maj7 () inv 0 oct 0 captured 60,64,67,71");
    EXPECT_EQ (flashes, 2);

    picker.addOrSaveChord();
    EXPECT_EQ (describe (state.chords.back()), "Cmaj7: C maj7 () inv 0 oct 0 captured 60,64,67,71");
    EXPECT_TRUE (state.chords.back().vlAnchor);
    // The capture goes with the card that was added. The picker lets go of it, so adding again
    // does not store the same played notes twice.
    EXPECT_TRUE (picker.buildChord().capturedMidi.empty());
}

// Turning capture on has to read the held notes again although the chord is already known, since
// they were not kept the first time. The flash stays tied to new chords, not to readings.
TEST_F (ChordPickerTest, SwitchingCaptureOnWhileAChordIsHeldCapturesIt)
{
    hold ({ 62, 65, 69 });
    EXPECT_EQ (built(), "Dm: D min () inv 0 oct 0");

    picker.togglePrecisionCapture();
    afterBroadcast();
    EXPECT_EQ (built(), "Dm: D min () inv 0 oct 0 captured 62,65,69");
    EXPECT_EQ (flashes, 1) << "the chord is read again but it is not a new chord";
}

// Captured notes would contradict an edited chord: 60, 64, 67, 69 holds an A, not the B flat of
// C7. The edit therefore discards them, and the dropped state lasts until a new capture or until
// capture is switched off.
TEST_F (ChordPickerTest, AnEditDropsTheCapturedNotesAndSaysSo)
{
    picker.togglePrecisionCapture();
    hold ({ 60, 64, 67, 69 });
    ASSERT_TRUE (picker.isCycleButtonVisible());

    perform (picker, "quality 7");
    EXPECT_EQ (built(), "C7: C 7 () inv 0 oct 0");
    EXPECT_TRUE (picker.isCaptureDropped());
    EXPECT_FALSE (picker.isCycleButtonVisible());

    hold ({ 60 });
    hold ({ 62, 65, 69 });
    EXPECT_FALSE (picker.isCaptureDropped()) << "the next capture clears the dropped state";

    picker.togglePrecisionCapture();
    afterBroadcast();
    EXPECT_FALSE (picker.isCaptureActive());
    EXPECT_FALSE (picker.isCaptureDropped());
    EXPECT_TRUE (picker.buildChord().capturedMidi.empty());
}

// Neither switching off nor chords played meanwhile touch what was last read. Had the D minor been
// remembered, the C major held after switching on again would count as new and flash a second
// time.
TEST_F (ChordPickerTest, WithListeningAndCaptureOffHeldNotesChangeNothing)
{
    hold ({ 60, 64, 67 });
    state.setMidiListenEnabled (false);
    afterBroadcast();
    EXPECT_EQ (built(), "C: C maj () inv 0 oct 0");

    hold ({ 62, 65, 69 });
    EXPECT_EQ (built(), "C: C maj () inv 0 oct 0");

    state.setMidiListenEnabled (true);
    hold ({ 60, 64, 67 });
    EXPECT_EQ (flashes, 1) << "switching off kept the signatures: the chord held before is not new";
}

// Playing replaces the chord being edited but not the link to its card, so saving overwrites the F
// at index 1 instead of inserting a third chord at the insert position.
TEST_F (ChordPickerTest, AChordPlayedWhileEditingACardCanBeSavedOverIt)
{
    state.chords = { chordOf ("C", "maj"), chordOf ("F", "maj") };
    state.setInsertPosition (1);
    picker.loadChord (state.chords[1]);
    afterBroadcast();

    hold ({ 62, 65, 69, 72 });
    EXPECT_TRUE (picker.isEditing());
    picker.addOrSaveChord();
    EXPECT_EQ (state.chords[1].display, "Dm7");
    EXPECT_EQ (state.chords.size(), 2u);
}

} // namespace
