// The "Build a chord" panel, its keyboard and the lower-structure popup as the user sees
// them: rendered in both themes to PNG files under the build tree
// (tests/output/picker-*.png) to be looked at, and driven with mouse events.

#include "UiTestSupport.h"

#include "model/AppStateTestSupport.h"

#include "core/voicing/ChordVoicing.h"
#include "ui/look/CallOut.h"
#include "ui/look/Theme.h"
#include "ui/picker/ChordKeyboardComponent.h"
#include "ui/picker/ChordPickerComponent.h"
#include "ui/picker/LowerStructurePopup.h"

namespace
{

using namespace ostinel;
using ostinel::testing::coloursNear;
using ostinel::testing::mouseEventOn;
using ostinel::testing::pumpMessagesUntil;
using ostinel::testing::runPendingMessages;
using ostinel::testing::TestEditor;
using ostinel::testing::expectPicture;
using theme::Mode;

juce::String modeName (Mode mode)
{
    return theme::isDark (mode) ? "dark" : "light";
}

// Calls the handlers directly, without the message loop, so the component has dealt with press and
// release by the time this returns. Both events carry the same point, so the release lands where
// the press did.
void click (juce::Component& component, juce::Point<float> at)
{
    component.mouseDown (mouseEventOn (component, at));
    component.mouseUp (mouseEventOn (component, at));
}

// A drag on component from press to now (its own coordinates).
juce::MouseEvent dragEventOn (juce::Component& component, juce::Point<float> press, juce::Point<float> now)
{
    // One time serves both the event and its press, so no time passes between them; the final true
    // marks the mouse as moved since the press.
    const auto time = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), now, {},
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, time, press, time, 1, true);
}

// A button's click as the user makes it: JUCE delivers it on the message loop.
void press (juce::Button& button)
{
    // triggerClick only posts a message, so the button's callback has not run when it returns;
    // without running the loop a test would check the state from before the click.
    button.triggerClick();
    runPendingMessages (20);
    runPendingMessages (20);
}

void click (juce::Component& component)
{
    click (component, component.getLocalBounds().getCentre().toFloat());
}

// A picker inside an editor of its own theme, with the product's voicing and an audition
// that records what it was asked to play.
struct PickerOnScreen
{
    explicit PickerOnScreen (Mode mode, int width = 1000, int height = 280)
        : editor (mode, width, height)
    {
        editor.addAndMakeVisible (picker);
        picker.setBounds (0, 0, width, height);
    }

    juce::Image snapshot() { return picker.createComponentSnapshot (picker.getLocalBounds(), false); }

    // The order of these members matters: they are destroyed from last to first, so the picker
    // goes before the editor it sits in, the list its callback fills and the state it was given,
    // and the library goes last.
    testsupport::ScopedLibraryFile library;
    AppState state;
    std::vector<Chord> auditioned;
    TestEditor editor;
    ChordPickerComponent picker { state, [this] (const Chord& chord) { auditioned.push_back (chord); },
                                  [] (const Chord& chord, bool) { return voiceChord (chord, false); } };
};

// Reads one pixel of the child's fill, midway across but only 3 pixels below its top edge, clear
// of a label in the middle. The bounds are relative to the parent, so child must sit directly in
// the component the image shows, and the image must be at scale 1.
juce::Colour centreColour (const juce::Image& image, const juce::Component& child)
{
    const auto centre = child.getBounds().getCentre();
    return image.getPixelAt (centre.x, child.getY() + 3);
}

//==============================================================================
TEST (ChordPickerView, RendersAtItsTwoWidthsInBothThemes)
{
    for (const auto mode : { Mode::dark, Mode::light })
    {
        for (const int width : { 560, 1000 })
        {
            PickerOnScreen screen (mode, width);
            screen.state.chords = { Chord ("D", "min7"), Chord ("G", "7"), Chord ("C", "maj7") };
            screen.picker.loadSuggestion (MusicTheory::makeSuggestion ("Bb", "7", "bVII7", "mixolydian", "modal", 0.7,
                                                                       false, { "9", "13" }, {}, {}, {}, {}));
            press (screen.picker.getInversionButton());

            const auto image = screen.snapshot();
            expectPicture (image, "picker-" + juce::String (width) + "-" + modeName (mode) + ".png");

            const auto& flatRoot = screen.picker.getRootButton (10);   // A#, shown as Bb
            EXPECT_EQ (flatRoot.getDisplayName(), "Bb");
            EXPECT_TRUE (coloursNear (centreColour (image, flatRoot), theme::accent (mode)))
                << modeName (mode) << " " << width << ": the root's button is lit";
            EXPECT_TRUE (coloursNear (centreColour (image, screen.picker.getQualityButton (2)), theme::accentGreenSoft (mode)))
                << "the 7 button";
            EXPECT_TRUE (coloursNear (centreColour (image, screen.picker.getQualityButton (0)), theme::surface (mode)));
            // The literal is split before the 7 because a hex escape takes in all the hex digits
            // that follow it: \xad7 would be read as one escape, too large for a char. The three
            // bytes are the flat sign in UTF-8.
            EXPECT_EQ (screen.picker.getChordBox().getText(), juce::String::fromUTF8 ("B\xe2\x99\xad" "7(9,13) (Mixolydian)"));
            EXPECT_EQ (screen.picker.getInversionButton().getButtonText(), "Inv 1");
            EXPECT_EQ (screen.picker.getAddButton().getButtonText(), "+  Add to progression");

            if (width == 560)
            {
                EXPECT_EQ (screen.picker.getChordBox().getWidth(), 80);
                EXPECT_EQ (screen.picker.getSpellingButton().getWidth(), 0);
            }
        }
    }
}

TEST (ChordPickerView, ShowsTheKeyboardWithTheChordAndItsExtensions)
{
    for (const auto mode : { Mode::dark, Mode::light })
    {
        PickerOnScreen screen (mode, 1000, 290);
        screen.state.setOption (&AppOptions::showChordKeyboard, true);
        screen.state.dispatchPendingMessages();
        screen.picker.syncKeyboardSettings();
        ASSERT_TRUE (screen.picker.getKeyboard().isVisible());
        EXPECT_FALSE (screen.picker.getRootButton (0).isVisible());

        // C13(#11) over its own low root: chord tones, the 9, #11 and 13 above.
        screen.picker.loadChord (Chord ("C", "7", { "9", "#11", "13" }));
        runPendingMessages (20);
        expectPicture (screen.snapshot(), "picker-keyboard-" + modeName (mode) + ".png");

        auto& keyboard = screen.picker.getKeyboard();
        // The four chord tones C, E, G and Bb and the three extensions make 7 markers, with the
        // root first.
        ASSERT_EQ (keyboard.getMarkers().size(), 7u);
        EXPECT_EQ (keyboard.getMarkers().front().label, "R");

        const auto keyboardImage = keyboard.createComponentSnapshot (keyboard.getLocalBounds(), false);
        expectPicture (keyboard.createComponentSnapshot (keyboard.getLocalBounds().withWidth (500), false, 2.0f),
                      "picker-keyboard-zoom-" + modeName (mode) + ".png");
        const auto rootFill = ChordKeyboardComponent::keyColours (0, theme::isDark (mode)).fill;
        // The keyboard shows 29 white keys, four octaves of 7 and the C on top, so from 48 it
        // reaches 96. One pixel of the width is left out of the division.
        const float keyWidth = (float) (keyboard.getWidth() - 1) / 29.0f;
        // The eighth white key runs from 7 to 8 key widths, and at 7.3 the point is clear of the
        // black key that straddles 8. With keys 30 pixels wide it is x = 219, well before the edge
        // at 240.
        const int rootX = juce::roundToInt (7.3f * keyWidth);    // 60 is the eighth white key from 48, left of C#
        EXPECT_TRUE (coloursNear (keyboardImage.getPixelAt (rootX, 24), rootFill)) << modeName (mode);
    }
}

TEST (ChordPickerView, TheKeyboardScrollsByItsArrowsTheWheelAndADoubleClick)
{
    for (const auto mode : { Mode::dark, Mode::light })
    {
        TestEditor editor (mode, 700, 100);
        ChordKeyboardComponent keyboard;
        editor.addAndMakeVisible (keyboard);
        keyboard.setBounds (10, 10, 600, 63);

        std::vector<int> reported;
        keyboard.onOffsetChanged = [&] (int offset) { reported.push_back (offset); };
        // From 48 the 29 white keys reach 96, so 37 lies off the left end and 99 off the right:
        // there is something to scroll to on both sides.
        keyboard.setMarkers ({ { 37, 0, "R" }, { 41, 1, "3" }, { 60, 1, "5" }, { 99, 2, juce::String::fromUTF8 ("♯9") } });
        keyboard.setCaptions ("Chord tones", "Extensions");
        expectPicture (keyboard.createComponentSnapshot (keyboard.getLocalBounds(), false, 2.0f),
                      "picker-keyboard-arrows-" + modeName (mode) + ".png");

        // The point is on the arrow at the left edge. One click scrolls until 37 is in view, with
        // 36 as the first note, an octave or 7 white keys down from 48, and reports the new offset
        // once rather than key by key.
        click (keyboard, { 6.0f, 37.0f });
        EXPECT_EQ (keyboard.getFirstNote(), 36) << "down until the root C#1 is inside";
        ASSERT_EQ (reported.size(), 1u);
        EXPECT_EQ (reported.back(), keyboard.getOffset());

        keyboard.mouseDoubleClick (mouseEventOn (keyboard, { 100.0f, 58.0f }));
        EXPECT_EQ (keyboard.getOffset(), 0);
        EXPECT_EQ (reported.back(), 0);

        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 0.3f;
        keyboard.mouseWheelMove (mouseEventOn (keyboard, { 100.0f, 20.0f }), wheel);
        EXPECT_EQ (keyboard.getOffset(), 0) << "a vertical wheel is the parent's";

        wheel.deltaY = 0.0f;
        // The keyboard adds up the steps: two of 0.1 make 0.2, which is 2 keys. A negative deltaX
        // moves towards the higher notes, which is a positive offset. deltaY is back at 0, so the
        // movement is purely horizontal.
        wheel.deltaX = -0.1f;
        keyboard.mouseWheelMove (mouseEventOn (keyboard, { 100.0f, 20.0f }), wheel);
        keyboard.mouseWheelMove (mouseEventOn (keyboard, { 100.0f, 20.0f }), wheel);
        EXPECT_EQ (keyboard.getOffset(), 2) << "0.2 of horizontal wheel is two white keys, whatever the steps";
        EXPECT_EQ (reported.back(), 2);
    }
}

//==============================================================================
TEST (ChordPickerView, ButtonsBuildTheChordAndTheAddButtonAppendsIt)
{
    PickerOnScreen screen (Mode::dark);
    auto& picker = screen.picker;

    // Root buttons are indexed by pitch class from C, so 2 is D. Each of the three clicks changes
    // the chord and plays it, which gives the 3 auditions checked below.
    click (picker.getRootButton (2));        // D
    click (picker.getQualityButton (4));     // min7
    click (picker.getExtensionButton (0));   // 9
    EXPECT_EQ (picker.getChordBox().getText(), "Dm9");
    ASSERT_EQ (screen.auditioned.size(), 3u);

    // A press released outside a button does nothing.
    auto& sus4 = picker.getQualityButton (5);
    // The release is 30 pixels left of the button, so the press is abandoned: the chord stays and
    // nothing is auditioned, which the total of 6 further down relies on.
    sus4.mouseDown (mouseEventOn (sus4, { 5.0f, 5.0f }));
    sus4.mouseUp (mouseEventOn (sus4, { -30.0f, 5.0f }, true));
    EXPECT_EQ (picker.getChordBox().getText(), "Dm9");

    press (picker.getRaiseButton());
    press (picker.getRaiseButton());
    EXPECT_EQ (picker.getRaiseButton().getButtonText(), juce::String::fromUTF8 ("↑ +2"));
    EXPECT_FALSE (picker.getRaiseButton().isEnabled());
    EXPECT_TRUE (picker.getDropButton().isEnabled());

    press (picker.getPlayButton());
    // Three clicks, two raises and one press of play make 6, so raising the octave auditions the
    // chord too.
    ASSERT_EQ (screen.auditioned.size(), 6u);
    EXPECT_EQ (screen.auditioned.back().octave, 2);

    const auto before = screen.state.chords.size();
    press (picker.getAddButton());
    ASSERT_EQ (screen.state.chords.size(), before + 1);
    EXPECT_EQ (screen.state.chords.back().display, "Dm9");
    EXPECT_EQ (picker.getChordBox().getText(), "C");
}

TEST (ChordPickerView, AKeyboardClickPicksTheRootInTheOctaveClicked)
{
    PickerOnScreen screen (Mode::light);
    screen.state.setOption (&AppOptions::showChordKeyboard, true);
    screen.picker.syncKeyboardSettings();
    auto& keyboard = screen.picker.getKeyboard();

    // Index 15 is two octaves of 7 white keys plus one, so the note is 48 + 24 + 2 = 74. The extra
    // half puts the click in the middle of the key, between the black keys on either side.
    const float keyWidth = (float) (keyboard.getWidth() - 1) / 29.0f;
    click (keyboard, { 15.5f * keyWidth, 40.0f });   // the sixteenth white key from C2: D3, MIDI 74
    EXPECT_EQ (screen.picker.getChordBox().getText(), "D");
    // 74 is 60 + 12 + 2, one octave above the D next to 60, hence octave 1. The chord box alone
    // would not show which D was clicked.
    EXPECT_EQ (screen.picker.buildChord().octave, 1);
    EXPECT_EQ (keyboard.getPressedKey(), 74);

    EXPECT_TRUE (pumpMessagesUntil ([&keyboard] { return keyboard.getPressedKey() == -1; }, 5000))
        << "the highlight fades after the release";
}

TEST (ChordPickerView, DraggingTheKeysScrollsAndReportsOnRelease)
{
    PickerOnScreen screen (Mode::dark);
    screen.state.setOption (&AppOptions::showChordKeyboard, true);
    screen.picker.syncKeyboardSettings();
    // Read after the option is set, because setting it is a change of options as well; from here
    // on only a reported drag should move the revision.
    const auto options = screen.state.getOptionsRevision();
    auto& keyboard = screen.picker.getKeyboard();
    const float keyWidth = (float) (keyboard.getWidth() - 1) / 29.0f;

    const juce::Point<float> start (300.0f, 20.0f);
    const auto now = start + juce::Point<float> (3.0f * keyWidth, 0.0f);
    keyboard.mouseDown (mouseEventOn (keyboard, start));
    keyboard.mouseDrag (dragEventOn (keyboard, start, start + juce::Point<float> (4.0f, 0.0f)));
    EXPECT_EQ (keyboard.getOffset(), 0) << "four pixels are still a click";
    keyboard.mouseDrag (dragEventOn (keyboard, start, now));
    EXPECT_EQ (keyboard.getOffset(), -3) << "dragging the keys right shows lower keys";
    EXPECT_EQ (screen.state.getOptionsRevision(), options) << "nothing is reported during the drag";

    // The release stores the offset in the options as one change, so a long drag costs one
    // revision instead of one for each movement.
    keyboard.mouseUp (dragEventOn (keyboard, start, now));
    EXPECT_EQ (screen.state.getOptionsRevision(), options + 1);
    EXPECT_EQ (screen.state.getOptions().chordKeyboardOffset, -3);
    EXPECT_EQ (screen.picker.getChordBox().getText(), "C") << "a drag is not a click";
}

//==============================================================================
TEST (ChordPickerView, AChordPlayedOnTheInputFlashesTheChordBox)
{
    PickerOnScreen screen (Mode::dark);
    // The three calls must agree with each other: 62, 65 and 69 are 2, 5 and 9 modulo 12, and 2
    // belongs to the lowest note. D, F and A give the Dm expected below.
    screen.state.setHeldPitchClasses ({ 2, 5, 9 });
    screen.state.setHeldNotes ({ 62, 65, 69 });
    screen.state.setLowestHeldPitchClass (2);
    EXPECT_TRUE (pumpMessagesUntil ([&screen] { return screen.picker.getFlashLevel() > 0.9f; }, 2000));

    EXPECT_EQ (screen.picker.getChordBox().getText(), "Dm");
    // Anywhere between nine tenths of the flash and all of it.
    expectPicture (screen.snapshot(), "picker-flash-dark.png", { 28 });

    EXPECT_TRUE (pumpMessagesUntil ([&screen] { return screen.picker.getFlashLevel() == 0.0f; }, 5000));
}

TEST (ChordPickerView, ACaptureShowsOnItsButtonAndAnEditDimsIt)
{
    PickerOnScreen screen (Mode::light);
    press (screen.picker.getCaptureButton());
    runPendingMessages (20);
    EXPECT_TRUE (screen.picker.getCaptureButton().active);

    // C, E, G and A with C lowest can be read as C6 or, from the A, as Am7. With more than one
    // reading the cycle button appears, and pressing it below moves on to Am7.
    screen.state.setHeldPitchClasses ({ 0, 4, 7, 9 });
    screen.state.setHeldNotes ({ 48, 64, 67, 69 });
    screen.state.setLowestHeldPitchClass (0);
    runPendingMessages (20);
    EXPECT_TRUE (screen.picker.getCycleButton().isVisible());

    // The chord recognised flashes the box; the pictures show it once the flash is over.
    EXPECT_TRUE (pumpMessagesUntil ([&screen] { return screen.picker.getFlashLevel() > 0.0f; }, 2000));
    // Waiting for 0 alone could end at once, before the flash has begun, so the wait above for a
    // level over 0 must come first.
    EXPECT_TRUE (pumpMessagesUntil ([&screen] { return screen.picker.getFlashLevel() == 0.0f; }, 5000));
    expectPicture (screen.snapshot(), "picker-capture-light.png");
    expectPicture (screen.picker.createComponentSnapshot (screen.picker.getCycleButton().getBounds().expanded (40, 6), false, 4.0f),
                  "picker-cycle-zoom-light.png");

    press (screen.picker.getCycleButton());
    EXPECT_EQ (screen.picker.getChordBox().getText(), "Am7");

    // Another quality makes the chord differ from the notes captured: the capture button is
    // dimmed, and the cycle button goes, as there are no readings of this chord to step through.
    click (screen.picker.getQualityButton (1));
    EXPECT_TRUE (screen.picker.getCaptureButton().dimmed);
    EXPECT_FALSE (screen.picker.getCycleButton().isVisible());
}

TEST (ChordPickerView, EditModeSavesBackAndAThemeSwitchRecolours)
{
    PickerOnScreen screen (Mode::light);
    screen.state.chords = { Chord ("C", "maj"), Chord ("A", "min") };
    // The insert position points at the second chord, A minor. With a chord chosen in this way the
    // add button saves over it instead of adding another.
    screen.state.setInsertPosition (1);
    runPendingMessages (20);
    screen.picker.loadChord (screen.state.chords[1]);
    EXPECT_EQ (screen.picker.getAddButton().getButtonText(), "Save Chord in Progression");

    screen.editor.setMode (Mode::dark);
    EXPECT_EQ (screen.picker.getAddButton().findColour (juce::TextButton::buttonColourId), theme::accent (Mode::dark));
    expectPicture (screen.snapshot(), "picker-edit-dark.png");

    click (screen.picker.getExtensionButton (3));   // 11
    press (screen.picker.getAddButton());
    EXPECT_EQ (screen.state.chords[1].display, "Am(11)");
    EXPECT_EQ (screen.picker.getAddButton().getButtonText(), "+  Add to progression");
}

// Beside an open sidebar in the least window the picker is 432 wide: the add button reads
// "+" and says what it does in its tooltip, and still adds; wider, its label comes back.
TEST (ChordPickerView, TooNarrowForItsLabelTheAddButtonIsAPlusWithItsLabelAsTooltip)
{
    for (const auto mode : { Mode::light, Mode::dark })
    {
        PickerOnScreen screen (mode, 432, 266);
        screen.state.chords = { Chord ("C", "maj") };
        auto& add = screen.picker.getAddButton();
        EXPECT_EQ (add.getButtonText(), "+");
        EXPECT_EQ (add.getTooltip(), "Add to progression");
        // The button's width follows from its height: one 30 pixels high would be 40 wide. The
        // room this saves lets the chord box keep 80 pixels or more.
        EXPECT_EQ (add.getWidth(), add.getHeight() + 10);
        EXPECT_GE (screen.picker.getChordBox().getWidth(), 80);
        expectPicture (screen.snapshot(), "picker-432-" + modeName (mode) + ".png");

        press (add);
        EXPECT_EQ (screen.state.chords.size(), 2u) << "the chord was added";

        screen.state.setInsertPosition (0);
        runPendingMessages (20);
        screen.picker.loadChord (screen.state.chords[0]);
        EXPECT_EQ (add.getButtonText(), "+");
        EXPECT_EQ (add.getTooltip(), "Save Chord in Progression");

        // The same button is laid out again at 1000. The tooltip is emptied when the label
        // returns, so the wording stands in one of the two and not in both.
        screen.picker.setBounds (0, 0, 1000, 266);
        EXPECT_EQ (add.getButtonText(), "Save Chord in Progression");
        EXPECT_EQ (add.getTooltip(), "");
    }
}

//==============================================================================
TEST (LowerStructurePopupView, RendersItsSelectionInBothThemes)
{
    for (const auto mode : { Mode::dark, Mode::light })
    {
        TestEditor editor (mode, 400, 200);
        LowerStructurePopup popup ({ "C", "E", "G#" });
        editor.addAndMakeVisible (popup);
        popup.setTopLeftPosition (20, 20);
        EXPECT_EQ (popup.getWidth(), 340);
        EXPECT_EQ (popup.getHeight(), 162);

        const auto image = popup.createComponentSnapshot (popup.getLocalBounds(), false);
        expectPicture (image, "picker-lower-structure-" + modeName (mode) + ".png");

        // Buttons are indexed by pitch class, C being 0 and D 2. C is in the selection and D is
        // not; 4 pixels in from the corner the fill is read clear of the label.
        const auto& c = popup.getNoteButton (0);
        const auto& d = popup.getNoteButton (2);
        EXPECT_TRUE (coloursNear (image.getPixelAt (c.getX() + 4, c.getY() + 4), theme::accentGreenSoft (mode)));
        EXPECT_TRUE (coloursNear (image.getPixelAt (d.getX() + 4, d.getY() + 4), theme::surface (mode)));
    }
}

// The editor is left off the desktop: its call-out box then takes no keyboard focus
// from the windows of other tests sharing the virtual display.
struct PickerWithCallOuts : public ::testing::Test
{
    // Reaches the popup from the editor down: a call-out box among its children, the box's first
    // child as the wrapper, then the wrapper's content. It gives null while no box is open. The
    // pointer is good only until the box closes, so the test looks the popup up again after each
    // opening.
    LowerStructurePopup* findPopup()
    {
        for (auto* child : screen.editor.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                if (auto* wrapper = dynamic_cast<ScaledPopupWrapper*> (box->getChildComponent (0)))
                    return dynamic_cast<LowerStructurePopup*> (wrapper->getContent());
        return nullptr;
    }

    PickerOnScreen screen { Mode::dark, 1000, 280 };
};

TEST_F (PickerWithCallOuts, DoneInTheLowerStructurePopupLayersTheChord)
{
    click (screen.picker.getRootButton (2));                   // D
    press (screen.picker.getLowerStructureButton());
    runPendingMessages (100);
    auto* popup = findPopup();
    ASSERT_NE (popup, nullptr);
    EXPECT_TRUE (popup->getSelectedNotes().isEmpty());

    for (const int note : { 0, 4, 7 })
        click (popup->getNoteButton (note));
    expectPicture (screen.editor.createComponentSnapshot (screen.editor.getLocalBounds(), false), "picker-lower-structure-open-dark.png");
    EXPECT_EQ (screen.picker.getChordBox().getText(), "D") << "nothing reaches the picker before Done";

    press (popup->getDoneButton());
    runPendingMessages (100);
    EXPECT_EQ (findPopup(), nullptr);
    EXPECT_EQ (screen.picker.getChordBox().getText(), "D | C");
    EXPECT_EQ (screen.picker.buildChord().type, "polychord");

    // Opened again, it starts from the chord's lower structure; closed without Done, it applies nothing.
    press (screen.picker.getLowerStructureButton());
    runPendingMessages (100);
    popup = findPopup();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getSelectedNotes().joinIntoString (" "), "C E G");
    // Clear empties the popup's own selection only. Done is not pressed afterwards, so the chord
    // must keep its lower structure.
    press (popup->getClearButton());
    EXPECT_TRUE (popup->getSelectedNotes().isEmpty());
    // dismiss only posts a message, so the box stays open until the loop runs below.
    if (auto* box = popup->findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
    runPendingMessages (100);
    EXPECT_EQ (screen.picker.getChordBox().getText(), "D | C");
}

} // namespace
