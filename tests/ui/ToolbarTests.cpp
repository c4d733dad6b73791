// The toolbar over a real processor: what its controls show of the model and the
// parameters, what clicks, typing, popups and menus do, the play button and the host's
// transport, and the about panel.

#include "ToolbarTestSupport.h"

#include "support/TestChords.h"
#include "ui/keychange/KeyChangePopup.h"
#include "ui/look/Theme.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// Holds the screen by pointer so that a test can close it early and open another one with a
// different width or wrapper.
struct Toolbar : ProcessorTest
{
    explicit Toolbar (ToolbarOnScreen::Desktop desktop = ToolbarOnScreen::Desktop::off)
        : screen (std::make_unique<ToolbarOnScreen> (theme::Mode::light, 1280, juce::AudioProcessor::wrapperType_Undefined, desktop))
    {
    }

    std::unique_ptr<ToolbarOnScreen> screen;
    // Bound once, to the first screen. After a test sets screen to null, neither s nor chip() may
    // be used, even if another screen is made. It has to be declared after screen, as members are
    // initialised in that order.
    ToolbarOnScreen& s = *screen;

    ChipButton& chip (const char* id) { return s.control<ChipButton> (id); }
};

// The text fields commit when they lose the keyboard focus, and menus stay open only in
// the process in front: both need a window.
struct ToolbarOnDesktop : Toolbar
{
    ToolbarOnDesktop() : Toolbar (ToolbarOnScreen::Desktop::on) {}
};

TEST_F (Toolbar, TheControlsShowTheModelAndFollowItsBroadcasts)
{
    auto& state = s.state();
    // A new model starts with chords. Clearing them gives the empty state, and leaves one undo
    // step that the undo button has to show.
    state.clearProgression();
    runPendingMessages (20);

    EXPECT_EQ (chip ("key").value, "C major");
    EXPECT_EQ (chip ("key").hint, "(auto)");
    EXPECT_EQ (chip ("key").getTooltip(), "C major");
    EXPECT_EQ (chip ("meter").value, "Free");
    EXPECT_FALSE (s.control<juce::Button> ("play").isEnabled()) << "an empty progression cannot play";
    EXPECT_TRUE (s.control<ToolbarComponent::IconButton> ("undo").enabled) << "the clear can be undone";
    EXPECT_FALSE (s.control<ToolbarComponent::IconButton> ("redo").enabled);

    // G, D7, G is estimated as G major. The key chosen below is E minor, so the chip can show E
    // minor only if it follows the override and not the estimate.
    state.appendChords ({ chordOf ("G", "maj"), chordOf ("D", "7"), chordOf ("G", "maj") });
    state.setMeter (7, 8);
    state.setKeyOverride (KeyInfo ("E", "minor"));
    runPendingMessages (20);

    EXPECT_TRUE (s.control<juce::Button> ("play").isEnabled());
    EXPECT_EQ (chip ("key").value, "E minor");
    EXPECT_EQ (chip ("key").hint, "") << "a chosen key is not estimated";
    EXPECT_EQ (chip ("meter").value, "7/8");

    // Takes back the last change alone, the chosen key. The chords stay, so the estimate comes out
    // as G major and not as the C major of an empty progression.
    state.undo();
    runPendingMessages (20);
    EXPECT_EQ (chip ("key").value, "G major") << "the estimate again";
    EXPECT_TRUE (s.control<ToolbarComponent::IconButton> ("redo").enabled);
}

TEST_F (Toolbar, MidiListenAndKeyboardTriggerToggleTheModel)
{
    auto& state = s.state();
    ASSERT_TRUE (state.midiListenEnabled);
    // A C major triad as if held on a keyboard: notes 60, 64 and 67 have the pitch classes 0, 4
    // and 7. Without it the checks for emptiness below would prove nothing.
    state.setHeldPitchClasses ({ 0, 4, 7 });
    state.setHeldNotes ({ 60, 64, 67 });

    s.clickButton ("midiListen");
    EXPECT_FALSE (state.midiListenEnabled);
    EXPECT_TRUE (state.heldNotes.empty()) << "switching listening off clears the notes shown as held";
    EXPECT_TRUE (state.heldPitchClasses.empty());
    EXPECT_FALSE (s.control<ToolbarComponent::RecordButton> ("midiListen").listening);

    s.clickButton ("midiListen");
    EXPECT_TRUE (s.control<ToolbarComponent::RecordButton> ("midiListen").listening);

    // The reference is used across both clicks: a click changes the button's state and colour but
    // does not make the button anew.
    auto& trigger = s.control<ToolbarComponent::KbdTriggerButton> ("keyboardTrigger");
    s.clickButton ("keyboardTrigger");
    EXPECT_TRUE (state.keyboardTriggerEnabled);
    EXPECT_TRUE (trigger.on);
    EXPECT_EQ (trigger.findColour (juce::TextButton::buttonColourId), toolbarColours::toggleOn (theme::Mode::light));

    s.clickButton ("keyboardTrigger");
    EXPECT_FALSE (state.keyboardTriggerEnabled);
    EXPECT_EQ (trigger.findColour (juce::TextButton::buttonColourId), theme::panel (theme::Mode::light));
}

TEST_F (ToolbarOnDesktop, TheTriggerFieldShowsNotesThatCannotPlayInCoralAndStoresWhatWasTypedWhenItLosesFocus)
{
    auto& field = s.control<LabeledFieldChip> ("trigger").editor;
    EXPECT_EQ (field.getText(), "C3");

    struct Case { const char* text; bool valid; };
    // "C#" has no octave and is refused, yet an octave alone is not enough: G9 is refused too.
    // Lower case and a negative octave are accepted.
    for (const auto& c : { Case { "C#3", true }, Case { "c3", true }, Case { "Bb-1", true },
                           Case { "C#", false }, Case { "G9", false } })
    {
        // The commit hangs on losing the focus, so the field must really have it first; each case
        // takes it anew.
        field.grabKeyboardFocus();
        field.setText (c.text, true);
        runPendingMessages (10);   // the field reports its change asynchronously
        const auto expected = c.valid ? theme::text (theme::Mode::light) : theme::accentCoral (theme::Mode::light);
        EXPECT_EQ (field.findColour (juce::TextEditor::textColourId), expected) << c.text;

        // This is the commit. The text goes into the model exactly as typed, so "c3" stays lower
        // case and "G9" is kept although it cannot play.
        field.giveAwayKeyboardFocus();
        runPendingMessages (10);
        EXPECT_EQ (s.state().triggerRootNote, c.text) << "stored even when no note";
    }

    // The last case left "G9" in the field, so restyling for the dark theme has to choose the dark
    // coral and not the plain text colour.
    s.editor.setMode (theme::Mode::dark);
    s.toolbar->applyTheme();
    EXPECT_EQ (field.findColour (juce::TextEditor::textColourId), theme::accentCoral (theme::Mode::dark))
        << "a theme switch keeps the warning";

    // The field has no focus now, so the model's text may replace what stands in it, and the valid
    // note ends the warning.
    s.state().setTriggerRootNote ("D4");
    runPendingMessages (20);
    EXPECT_EQ (field.getText(), "D4");
    EXPECT_EQ (field.findColour (juce::TextEditor::textColourId), theme::text (theme::Mode::dark));
}

TEST_F (ToolbarOnDesktop, ACommittedTempoIsClampedIntoTheParameterAndTypingIsNeverOverwritten)
{
    auto& field = s.control<BpmChip> ("tempo").editor;
    EXPECT_EQ (field.getText(), juce::String (juce::roundToInt (s.rig.parameter ("tempo"))));

    struct Case { const char* typed; int bpm; };
    // The range is 40 to 240. An empty field counts as too low and gives 40, 999 comes down to
    // 240, and 133 passes unchanged.
    for (const auto& c : { Case { "", 40 }, Case { "999", 240 }, Case { "133", 133 } })
    {
        field.grabKeyboardFocus();
        field.setText (c.typed, true);
        field.giveAwayKeyboardFocus();
        runPendingMessages (10);
        EXPECT_EQ (s.rig.parameter ("tempo"), (float) c.bpm) << "'" << c.typed << "'";
        // Checked apart from the parameter: after a commit the field must be rewritten, or it
        // would go on showing "999" while 240 plays.
        EXPECT_EQ (field.getText(), juce::String (c.bpm)) << "the field shows what was set";
    }

    // While the field has the focus, the parameter's changes are kept out of it. Leaving it then
    // commits the 9, which is raised to 40 and replaces the automated 180.
    field.grabKeyboardFocus();
    field.setText ("9", true);
    s.rig.setParameter ("tempo", 180.0f);   // automation while the user types
    EXPECT_EQ (field.getText(), "9");
    field.giveAwayKeyboardFocus();
    runPendingMessages (10);
    EXPECT_EQ (s.rig.parameter ("tempo"), 40.0f);

    // Without the focus the field follows again. It shows whole numbers, so 97.4 reads "97" while
    // the parameter keeps its fraction.
    s.rig.setParameter ("tempo", 97.4f);
    EXPECT_EQ (field.getText(), "97");
}

TEST_F (Toolbar, HostSyncIsAPluginButtonThatTogglesItsParameterAndFollowsIt)
{
    auto& sync = s.control<ToolbarComponent::SyncButton> ("hostSync");
    EXPECT_TRUE (sync.isVisible());
    EXPECT_FALSE (sync.on);
    EXPECT_EQ (s.control<BpmChip> ("tempo").getTooltip(), "Click BPM to match the host tempo");

    s.clickButton ("hostSync");
    EXPECT_EQ (s.rig.parameter ("hostSync"), 1.0f);
    EXPECT_TRUE (sync.on);
    s.clickButton ("hostSync");
    EXPECT_EQ (s.rig.parameter ("hostSync"), 0.0f);

    // Set through the parameter and not the button, so the button can light up only by listening
    // to the parameter.
    s.rig.setParameter ("hostSync", 1.0f);
    EXPECT_TRUE (sync.on) << "a change from the host shows";
    EXPECT_EQ (sync.findColour (juce::TextButton::buttonColourId), toolbarColours::toggleOn (theme::Mode::light));

    int matched = 0;
    s.toolbar->onMatchHostTempo = [&matched] { ++matched; };
    // The point (20, 15) lies on the chip's caption, beside the number field; a click in the field
    // would start typing instead.
    s.control<BpmChip> ("tempo").mouseDown (mouseEventOn (s.control<BpmChip> ("tempo"), { 20.0f, 15.0f }));
    EXPECT_EQ (matched, 1) << "the caption matches the host's tempo";

    // Ends the first editor and its processor before the standalone ones exist. From here on s
    // refers to a screen that is gone, so the rest of the test uses the new one alone.
    screen = nullptr;
    ToolbarOnScreen standalone (theme::Mode::light, 1280, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_FALSE (standalone.toolbar->isPluginForm());
    EXPECT_FALSE (standalone.control<ToolbarComponent::SyncButton> ("hostSync").isVisible());
    EXPECT_EQ (standalone.control<BpmChip> ("tempo").getTooltip(), "");
    EXPECT_EQ (standalone.control<BpmChip> ("tempo").onCaptionClicked, nullptr) << "nothing to match outside a host";
}

TEST_F (ToolbarOnDesktop, TheOutputMenuSetsTheParameterAndTheChipShowsIt)
{
    // The parameter counts from 0 and the menu from 1: 0 is MIDI only, 1 is Audio only, 2 is Both,
    // each with a menu id one higher.
    EXPECT_EQ (chip ("output").value, "Both");
    const auto outputMenu = s.toolbar->makeOutputMenu();
    for (juce::PopupMenu::MenuItemIterator it (outputMenu); it.next();)
        EXPECT_FALSE (it.getItem().isTicked) << it.getItem().text << ": never a tick, not even for the mode in force";

    s.toolbar->showOutputMenu();   // clicks and keys without the message loop between them
    auto* menu = openMenuWindow (s.editor);
    ASSERT_NE (menu, nullptr);
    // No item is highlighted when the menu opens, so the first key press reaches the first item
    // and the second one reaches Audio only, id 2, parameter value 1.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runPendingMessages (50);
    EXPECT_EQ (s.rig.parameter ("outputMode"), 1.0f);
    EXPECT_EQ (chip ("output").value, "Audio only");

    // JUCE reports 0 for a menu closed without a choice, and 4 lies past the three modes. Taken as
    // id minus 1 without a check, they would give -1 and 3.
    for (const int dismissedOrUnknown : { 0, 4 })
    {
        s.toolbar->handleOutputMenuResult (dismissedOrUnknown);
        EXPECT_EQ (s.rig.parameter ("outputMode"), 1.0f);
    }
    s.toolbar->handleOutputMenuResult (1);
    EXPECT_EQ (chip ("output").value, "MIDI only");
}

TEST_F (ToolbarOnDesktop, TheMeterMenuSetsTheMeterAndFreeOnAFreeMeterBroadcastsNothing)
{
    s.toolbar->showMeterMenu();
    auto* menu = openMenuWindow (s.editor);
    ASSERT_NE (menu, nullptr);
    // The first press only reaches Free, so 4/4, the fifth item, takes five presses.
    for (int i = 0; i < 5; ++i)   // Free, 2/2, 2/4, 3/4, 4/4
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runPendingMessages (50);
    EXPECT_EQ (s.state().meterNum, 4);
    EXPECT_EQ (s.state().meterDen, 4);
    EXPECT_EQ (chip ("meter").value, "4/4");

    // Id 1 is Free, which the model stores as a numerator of 0.
    s.toolbar->handleMeterMenuResult (1);
    runPendingMessages (20);
    EXPECT_EQ (s.state().meterNum, 0);
    EXPECT_EQ (chip ("meter").value, "Free");

    // Made after the pump above, so the broadcast of the change to Free is not counted. Id 1 now
    // asks for the meter already in force, and 0 is a dismissed menu.
    BroadcastCounter broadcasts (s.state());
    s.toolbar->handleMeterMenuResult (1);
    s.toolbar->handleMeterMenuResult (0);
    runPendingMessages (20);
    EXPECT_EQ (broadcasts.count, 0);
}

TEST_F (Toolbar, ChoosingAnotherKeyAsksWhetherToSetItOrTransposeAndOnlyTheAnswerActs)
{
    auto& state = s.state();
    state.clearProgression();
    state.appendChords ({ chordOf ("C", "maj"), chordOf ("F", "maj"), chordOf ("G", "7") });
    runPendingMessages (20);
    // The test chooses D major, so the chords have to be estimated as something else; otherwise no
    // question would be asked.
    ASSERT_EQ (state.getEffectiveKey().tonic, "C");

    // The answers are the button numbers in the order of the labels: Cancel 0, Transpose 1, Set
    // Key 2. Set Key leaves the chords as they are, so the first root stays C; Transpose moves C,
    // F, G7 up a whole tone, so it becomes D.
    struct Case { int answer; const char* tonicAfter; const char* firstRootAfter; const char* what; };
    const Case cases[] = {
        { 0, "C", "C", "Cancel" },
        { -1, "C", "C", "a click outside or Escape" },
        { 2, "D", "C", "Set Key" },
        { 1, "D", "D", "Transpose" },
    };

    for (const auto& c : cases)
    {
        // Every case needs the same start. If the D major of the "Set Key" case stayed in force,
        // choosing D major in the next one would raise no question.
        state.setKeyOverride (std::nullopt);
        state.clearProgression();
        state.appendChords ({ chordOf ("C", "maj"), chordOf ("F", "maj"), chordOf ("G", "7") });
        runPendingMessages (20);

        s.toolbar->chooseKey (KeyInfo ("D", "major"));
        runPendingMessages (20);
        auto* dialog = openDialog (s.editor);
        ASSERT_NE (dialog, nullptr) << c.what;
        EXPECT_EQ (dialog->getTitleText(), "Set Key or Transpose");
        EXPECT_EQ (buttonLabels (*dialog).joinIntoString ("|"), "Cancel|Transpose|Set Key");

        // -1 belongs to no button, so that case has to end the dialog directly instead of pressing
        // one.
        if (c.answer < 0)
            dialog->finish (-1);
        else
            dialog->pressButton (c.answer);
        // The answer is delivered through the message loop; checked sooner, the key and the chords
        // would still be the old ones.
        runPendingMessages (30);

        EXPECT_EQ (state.getEffectiveKey().tonic, c.tonicAfter) << c.what;
        EXPECT_EQ (state.chords.front().root, c.firstRootAfter) << c.what;
    }
}

TEST_F (Toolbar, TheKeyInForceAndAnyKeyOfAnEmptyProgressionAreSetWithoutAQuestion)
{
    auto& state = s.state();
    const auto estimated = state.getEffectiveKey();
    // The same tonic and mode as the estimate: there is nothing to transpose, so no question, but
    // the key is still stored as an override. That is why the chip's "(auto)" disappears.
    s.toolbar->chooseKey (KeyInfo (estimated.tonic, estimated.mode, 1.0));
    runPendingMessages (20);
    EXPECT_EQ (openDialog (s.editor), nullptr);
    ASSERT_TRUE (state.keyOverride.has_value()) << "the estimate becomes the chosen key";
    EXPECT_EQ (chip ("key").hint, "");

    // Keys are compared by their spelling, not by their sound. C# and Db are the same pitch, yet
    // the question is asked, as the chords might have to be respelled.
    state.setKeyOverride (KeyInfo ("C#", "major"));
    s.toolbar->chooseKey (KeyInfo ("Db", "major"));
    runPendingMessages (20);
    auto* dialog = openDialog (s.editor);
    ASSERT_NE (dialog, nullptr) << "Db is spelled apart from C#";
    dialog->finish (-1);
    runPendingMessages (20);

    // With no chords there is nothing a transposition could move, so the key is set at once
    // although it differs from the one in force.
    state.clearProgression();
    s.toolbar->chooseKey (KeyInfo ("A", "minor"));
    runPendingMessages (20);
    EXPECT_EQ (openDialog (s.editor), nullptr);
    EXPECT_EQ (state.keyOverride->tonic, "A");
}

TEST_F (Toolbar, TheKeyChipOpensTheKeyChooserScaledLikeTheEditorAndItsChoicesReachTheModel)
{
    // The fixture's 1280 wide editor has scale 1 and would not show any scaling. It is closed
    // first, and s must not be used after this.
    screen = nullptr;
    ToolbarOnScreen wide (theme::Mode::light, 1920);

    wide.state().clearProgression();
    runPendingMessages (20);
    wide.clickButton ("key");
    runPendingMessages (50);
    auto* chooser = dynamic_cast<KeyChangePopup*> (wide.openPopupContent());
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->chosenKey().getDisplayName(), "C major") << "a key for the whole progression: a modulation would offer G";
    // The editor's scale is 1920 / 1280 = 1.5, and 340 * 1.5 = 510. The chooser keeps its logical
    // size; the parent around it has the scaled one.
    EXPECT_EQ (chooser->getParentComponent()->getWidth(), 510) << "1.5 times its 340 at 1920 wide";
    EXPECT_EQ (chooser->getParentComponent()->getHeight(), juce::roundToInt (chooser->getHeight() * 1.5f));

    // The hooks are called in place of clicks in the chooser. Choosing a key must leave the popup
    // open, since the same chooser is used again for the reset.
    chooser->onKeyChosen (KeyInfo ("Bb", "dorian"));
    runPendingMessages (20);
    ASSERT_TRUE (wide.state().keyOverride.has_value());
    EXPECT_EQ (wide.state().keyOverride->mode, "dorian");

    chooser->onReset();
    runPendingMessages (20);
    EXPECT_FALSE (wide.state().keyOverride.has_value()) << "Reset to auto-detect";
    EXPECT_EQ (wide.control<ChipButton> ("key").hint, "(auto)");
}

TEST_F (Toolbar, TheVolumePopupFollowsEveryStepButReportsAGestureOnceAndShowsTheMelodyOnlyWhenThereIsOne)
{
    // The two hooks stand for what is stored when a gesture ends, the model's velocities for what
    // is heard meanwhile. The test keeps them apart: many steps in the model, one report per
    // gesture.
    std::vector<int> chordReports, melodyReports;
    s.toolbar->onChordVelocityChanged = [&chordReports] (int v) { chordReports.push_back (v); };
    s.toolbar->onMelodyVelocityChanged = [&melodyReports] (int v) { melodyReports.push_back (v); };

    s.clickButton ("volume");
    runPendingMessages (50);
    auto* popup = s.openPopupContent();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getWidth(), 52) << "one slider without a melody";
    EXPECT_EQ (popup->getHeight(), 220);

    auto sliders = [&popup]   // the popup open now
    {
        // Collects afresh at each call, as popup is captured by reference and points to another
        // popup later. Hidden sliders are left out, so the count is what the user sees.
        std::vector<juce::Slider*> found;
        for (auto* child : popup->getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && slider->isVisible())
                found.push_back (slider);
        return found;
    };
    ASSERT_EQ (sliders().size(), 1u);
    // Lives inside the popup, so it may be used only until the popup is dismissed below.
    auto& chords = *sliders()[0];
    EXPECT_EQ (chords.getValue(), 100.0);

    {
        // Reports the start of a drag now and its end when the block is left, so the braces are
        // the gesture.
        juce::Slider::ScopedDragNotification drag (chords);
        for (const double step : { 90.0, 60.0, 0.0 })
        {
            // Sent synchronously, so the model has the value by the next line without the message
            // loop.
            chords.setValue (step, juce::sendNotificationSync);
            EXPECT_EQ (s.state().chordVelocity, (int) step) << "the model follows the drag";
        }
        EXPECT_TRUE (chordReports.empty()) << "nothing stored during the drag";
    }
    // Three steps, 90, 60 and 0, but one report with the value at which the drag ended.
    EXPECT_EQ (chordReports, std::vector<int> { 0 });

    runPendingMessages (20);
    EXPECT_TRUE (s.control<ToolbarComponent::VolumeButton> ("volume").muted);

    // A key press has no drag around it, so it counts as a whole gesture: 0 goes up to 1 and is
    // reported without waiting for an end.
    chords.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (chordReports, (std::vector<int> { 0, 1 })) << "a key press is stored at once";

    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    runPendingMessages (20);

    // Gives one chord a melody note by replacing the model's chords. This happens between two
    // popups, since the sliders to show are chosen when one opens.
    auto melodic = s.state().chords;
    melodic.front().melodyNote = "E4";
    s.state().chords = melodic;
    s.clickButton ("volume");
    runPendingMessages (50);
    popup = s.openPopupContent();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getWidth(), 132) << "two sliders with a melody";
    ASSERT_EQ (sliders().size(), 2u);

    // The chords' slider comes first and the melody's second, so the index tells them apart.
    auto& melody = *sliders()[1];
    {
        juce::Slider::ScopedDragNotification drag (melody);
        melody.setValue (30.0, juce::sendNotificationSync);
        melody.setValue (20.0, juce::sendNotificationSync);
    }
    EXPECT_EQ (s.state().melodyVelocity, 20);
    EXPECT_EQ (melodyReports, std::vector<int> { 20 });
}

TEST_F (Toolbar, EveryMainMenuCommandReachesItsHook)
{
    juce::StringArray log;
    auto& t = *s.toolbar;
    // Each makes a hook that writes its name, and its argument if it has one, into the log. They
    // hold the log by reference and the name by value, so the hooks outlive the call that made
    // them.
    const auto record = [&log] (const char* name) { return [&log, name] { log.add (name); }; };
    const auto recordFlag = [&log] (const char* name) { return [&log, name] (bool on) { log.add (juce::String (name) + (on ? " on" : " off")); }; };
    const auto recordIndex = [&log] (const char* name) { return [&log, name] (int i) { log.add (juce::String (name) + " " + juce::String (i)); }; };

    t.onImportMidi = record ("import");
    t.onCaptureMidi = record ("capture");
    t.onWatchTour = record ("tour");
    t.onCheckForUpdates = record ("updates");
    t.onScanVst3 = record ("scan");
    t.onEditVst3 = record ("edit");
    t.onChooseVst3 = record ("choose");
    t.onScaleChosen = [&log] (float scale) { log.add ("scale " + juce::String (scale)); };
    t.onThemeChanged = recordFlag ("dark");
    t.onChordSoundChosen = recordIndex ("chord sound");
    t.onMelodySoundChosen = recordIndex ("melody sound");
    // The settings menu's options change the model: each change is logged as a hook's call was.
    const std::pair<bool AppOptions::*, const char*> optionNames[] = {
        { &AppOptions::includeMelodyOnExport, "include melody" }, { &AppOptions::autoChordToneFilter, "auto chord tones" },
        { &AppOptions::splitVoiceTracksOnExport, "split voices" }, { &AppOptions::autoTrimImportSilence, "auto-trim" },
        { &AppOptions::showSlashInversions, "slash inversions" }, { &AppOptions::showChordKeyboard, "chord keyboard" },
        { &AppOptions::loopRestEnabled, "loop rest" }, { &AppOptions::sendMelodyOnChannel2, "channel 2" },
    };
    const auto logOptionChanges = [&] (const AppOptions& before)
    {
        // Compares every listed option and not just the expected one, so a command that also
        // flipped another option would add a second entry and fail the comparison.
        for (const auto& [option, name] : optionNames)
            if (s.state().getOptions().*option != before.*option)
                recordFlag (name) (s.state().getOptions().*option);
    };

    // Set against what the table expects: auto-trim has to start on to be logged as "off", and the
    // chord keyboard off to be logged as "on". The other six options start at their defaults.
    s.state().setOption (&AppOptions::autoTrimImportSilence, true);
    s.state().setOption (&AppOptions::showChordKeyboard, false);

    struct Case { int id; const char* logged; };
    // Scale ids are percentages, so 130 gives 1.3. Sound ids count from 600 for chords and 650 for
    // the melody, so 603 is index 3 and 650 is index 0. The dark theme is chosen twice because its
    // hook runs even when nothing changes.
    const Case cases[] = {
        { 400, "import" }, { 402, "capture" }, { 500, "tour" }, { 503, "updates" },
        { 800, "scan" }, { 801, "edit" }, { 802, "choose" },
        { 130, "scale 1.3" }, { 50, "scale 0.5" }, { 202, "dark on" }, { 202, "dark on" }, { 201, "dark off" },
        { 603, "chord sound 3" }, { 650, "melody sound 0" },
        { 700, "include melody on" }, { 701, "auto chord tones off" }, { 702, "split voices on" }, { 703, "auto-trim off" },
        { 704, "slash inversions on" }, { 705, "chord keyboard on" }, { 706, "loop rest off" }, { 707, "channel 2 on" },
    };
    for (const auto& c : cases)
    {
        log.clear();
        // Taken anew for each command, so that only its own change is logged and not those of the
        // commands before it.
        const auto before = s.state().getOptions();
        t.handleMainMenuResult (c.id);
        logOptionChanges (before);
        EXPECT_EQ (log.joinIntoString (","), c.logged) << c.id;
    }

    // Export goes through the callback given to the toolbar's constructor, not through a hook set
    // here; the screen collects its argument in exportKinds.
    t.handleMainMenuResult (401);
    EXPECT_EQ (s.exportKinds, juce::StringArray { "MIDI file" });

    // The toolbar keeps the last choices itself, for the menu it builds next: scale 50 came after
    // 130, and the light theme after the dark one.
    EXPECT_FLOAT_EQ (t.uiScale, 0.5f);
    EXPECT_FALSE (t.darkTheme);
    EXPECT_EQ (t.chordSoundIndex, 3);
    EXPECT_EQ (t.melodySoundIndex, 0);

    log.clear();
    const auto before = s.state().getOptions();
    // 0 is a dismissed menu. 604 would be the fifth chord sound, index 4, and must be refused
    // instead of being passed on as an index.
    for (const int nothing : { 0, 300, 502, 604, 999 })   // no standalone wrapper here, no fifth preset
        t.handleMainMenuResult (nothing);
    logOptionChanges (before);
    EXPECT_TRUE (log.isEmpty()) << log.joinIntoString (",");

    // The table turned loop rest off once, so this second choice turns it on.
    t.handleMainMenuResult (706);
    EXPECT_TRUE (s.state().getOptions().loopRestEnabled) << "an option chosen again is off again";
}

TEST_F (ToolbarOnDesktop, TheMenuShownByTheButtonIsTheOneBuiltAndItsChoiceArrives)
{
    int imports = 0;
    s.toolbar->onImportMidi = [&imports] { ++imports; };

    // The menu opens on the release of the button. Up to the return key no message runs, so no
    // focus change can close the menu in between.
    s.control<ToolbarComponent::KebabButton> ("menu").mouseUp (mouseEventOn (s.control ("menu"), { 19.0f, 15.0f }));
    auto* menu = openMenuWindow (s.editor);
    ASSERT_NE (menu, nullptr);
    // Moves the highlight to the first item, so this also checks the order of the menu.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runPendingMessages (50);
    EXPECT_EQ (imports, 1) << "without a capture hook Import MIDI comes first";
    EXPECT_EQ (openMenuWindow (s.editor), nullptr);
}

//==============================================================================
// The VST3 state the Sound menu's scan item asks for, as a scan goes on.
struct ScanState
{
    // The hooks capture this object's address, so it must stay where it was made and must not be
    // copied or moved. The toolbar asks for the state again each time, so a test moves a scan on
    // by changing the fields.
    explicit ScanState (ToolbarComponent& toolbar)
    {
        toolbar.getVst3MenuState = [this] { return state; };
        toolbar.onScanVst3 = [this] { ++scans; };
    }

    Vst3MenuState state;
    int scans = 0;
};

// The custom item of a menu (the scan item of the Sound menu), or null.
juce::PopupMenu::CustomComponent* customItemOf (const juce::PopupMenu& menu)
{
    // The iterator also goes into the sub-menus, so the whole main menu can be passed. The item
    // belongs to the menu, which must be kept for as long as the result is used.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (auto* custom = it.getItem().customComponent.get())
            return custom;
    return nullptr;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Different sizes mean different pictures, and the check keeps the loops below within both
    // images.
    if (a.getBounds() != b.getBounds())
        return false;
    // Compares exactly, with no tolerance: a single changed digit alters few pixels, and that is
    // the difference looked for.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

TEST_F (Toolbar, TheScanItemCountsARunningScanLiveAndKeepsOneSizeWhileItDoes)
{
    ScanState scan (*s.toolbar);
    scan.state.scanning = true;
    scan.state.filesScanned = 3;
    scan.state.filesTotal = 40;

    // Kept in a variable because it owns the item that is drawn and timed through the whole test.
    const auto menu = s.toolbar->makeMainMenu();
    auto* item = customItemOf (menu);
    ASSERT_NE (item, nullptr);
    // The item is in no menu window here and has no parent to take a look-and-feel from. It
    // borrows the editor's, which is taken off again at the end.
    item->setLookAndFeel (&s.editor.lookAndFeel);

    int width = 0, height = 0;
    item->getIdealSize (width, height);
    EXPECT_EQ (height, 28);
    item->setSize (width, height);
    // The picture at "3 of 40", against which the later ones are compared; the test reads pixels
    // because the item's text is not asked for.
    const auto at3 = item->createComponentSnapshot (item->getLocalBounds());

    // The item asks every 100 ms: waited for until it shows the change, as a loaded machine
    // runs the timer late.
    const auto drawnNow = [&item] { return item->createComponentSnapshot (item->getLocalBounds()); };
    scan.state.filesScanned = 4;
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! samePixels (at3, drawnNow()); }, 5000))
        << "3 of 40 became 4 of 40 while the menu stays open";
    // The new reference. It is taken after the count has changed, so that the next wait ends on
    // the end of the scan and not on the count.
    const auto at4 = drawnNow();
    int widthNow = 0;
    item->getIdealSize (widthNow, height);
    EXPECT_EQ (widthNow, width) << "one size for the whole scan";

    scan.state.scanning = false;
    scan.state.hasScanned = true;
    // The state changed without any call to the item, so only its own timer can bring the new text
    // and colour.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! samePixels (at4, drawnNow()); }, 5000))
        << "Re-scan VST3 Plugins, no longer greyed";
    item->setLookAndFeel (nullptr);
}

TEST_F (ToolbarOnDesktop, AClickOnTheScanItemIsIgnoredWhileAScanRunsAndElseStartsOne)
{
    ScanState scan (*s.toolbar);
    std::vector<int> results;

    // The Sound menu shown on its own; every step below runs without the message loop
    // until the item was clicked, so no other window can take the focus meanwhile.
    const auto showSoundMenu = [&]
    {
        const auto mainMenu = s.toolbar->makeMainMenu();
        const auto* sound = findSubMenu (mainMenu, "Sound");
        EXPECT_NE (sound, nullptr);
        // A copy, because showMenuAsync cannot be called on the const menu that findSubMenu
        // returns. Its custom item is shared with the original by reference count.
        auto menu = *sound;
        // The result arrives through the message loop, possibly when the toolbar is already gone;
        // the pointer is null by then.
        juce::Component::SafePointer<ToolbarComponent> toolbar (s.toolbar.get());
        // With the editor as parent the menu becomes a child of it instead of a window of its own
        // on the desktop.
        menu.showMenuAsync (juce::PopupMenu::Options().withParentComponent (&s.editor)
                                .withTargetScreenArea (s.editor.getScreenBounds().withSize (10, 10)),
                            [&results, toolbar] (int result)
                            {
                                results.push_back (result);
                                if (toolbar != nullptr)
                                    toolbar->handleMainMenuResult (result);
                            });
    };
    const auto clickItem = [&]
    {
        auto* window = openMenuWindow (s.editor);
        EXPECT_NE (window, nullptr);
        // A std::function, since it has to call itself: the item lies at some depth inside the
        // menu window. It refers to itself by reference and is used only within this call.
        std::function<juce::PopupMenu::CustomComponent* (juce::Component&)> find = [&find] (juce::Component& c) -> juce::PopupMenu::CustomComponent*
        {
            if (auto* custom = dynamic_cast<juce::PopupMenu::CustomComponent*> (&c))
                return custom;
            for (auto* child : c.getChildren())
                if (auto* found = find (*child))
                    return found;
            return nullptr;
        };
        // Without a window there is nothing to search. The null is returned, and the caller's
        // ASSERT_NE stops the test.
        if (auto* item = window == nullptr ? nullptr : find (*window))
            item->mouseUp (mouseEventOn (*item, { 10.0f, 10.0f }));
        return window;
    };

    scan.state.scanning = true;
    showSoundMenu();
    ASSERT_NE (clickItem(), nullptr);
    // Closes the menu, which reports 0. Had the click chosen the item, the menu would have
    // reported 800 instead.
    juce::PopupMenu::dismissAllActiveMenus();
    runPendingMessages (50);
    EXPECT_EQ (scan.scans, 0);
    EXPECT_EQ (results, std::vector<int> { 0 }) << "a click during the scan chose nothing: the menu was still open to be dismissed";

    scan.state.scanning = false;
    // Builds the menu again, now with the scan over, so the item takes the click and the handler
    // starts the scan.
    showSoundMenu();
    ASSERT_NE (clickItem(), nullptr);
    runPendingMessages (50);
    EXPECT_EQ (results, (std::vector<int> { 0, 800 }));
    EXPECT_EQ (scan.scans, 1);
}

//==============================================================================
TEST_F (Toolbar, PlayStartsAndStopsTheEngineAndTheHostsTransportShowsOnTheButton)
{
    auto& play = s.control<juce::TextButton> ("play");
    EXPECT_EQ (play.getButtonText(), "Play");

    s.clickButton ("play");
    EXPECT_TRUE (s.rig->getPlayback().isPlaying());
    EXPECT_EQ (play.getButtonText(), "Playing");
    // Notes are made while audio blocks are processed: pressing Play alone produces none.
    s.rig.blocks (4);
    EXPECT_GT (s.rig.countNoteOns(), 0) << "the progression sounds";

    s.clickButton ("play");
    EXPECT_FALSE (s.rig->getPlayback().isPlaying());
    EXPECT_EQ (play.getButtonText(), "Play");

    // Follow the host: the sync button, then the host's transport and tempo.
    s.clickButton ("hostSync");
    // The block reads the play head's tempo and transport, and the tick carries them over to the
    // toolbar, so the order is set, block, tick.
    s.rig.playHead.set (133.0, true);
    s.rig.block();
    s.rig.tick();
    runPendingMessages (20);
    EXPECT_EQ (play.getButtonText(), "Playing");
    auto& tempoField = s.control<BpmChip> ("tempo").editor;
    EXPECT_EQ (tempoField.getText(), "133") << "the tempo that plays";
    EXPECT_TRUE (tempoField.isReadOnly());
    // 133 is shown in the field but not written to the parameter, so 96 is still there to return
    // to when sync goes off.
    EXPECT_EQ (s.rig.parameter ("tempo"), 96.0f) << "the instance's own tempo is never written for it";

    s.rig.playHead.set (133.0, false);
    s.rig.block();
    s.rig.tick();
    EXPECT_EQ (play.getButtonText(), "Play");

    // Sync off: the instance's own tempo plays and shows again, and can be typed.
    s.clickButton ("hostSync");
    // No block is needed: the tick sees that sync is off, gives the field its own tempo back and
    // makes it editable.
    s.rig.tick();
    EXPECT_EQ (tempoField.getText(), "96");
    EXPECT_FALSE (tempoField.isReadOnly());
}

//==============================================================================
juce::Component* childWithId (juce::Component& parent, const char* id)
{
    // Looks at direct children only, which is enough for the overlays, as both are added to the
    // editor itself.
    for (auto* child : parent.getChildren())
        if (child->getComponentID() == id)
            return child;
    return nullptr;
}

TEST_F (Toolbar, TheAboutPanelClosesOnTheVeilAndItsLinkOpensTheAcknowledgementsOverIt)
{
    s.control<ToolbarComponent::TitleLabel> ("title").onClick();
    auto* about = childWithId (s.editor, "aboutOverlay");
    ASSERT_NE (about, nullptr);
    EXPECT_EQ (about->getBounds(), s.editor.getLocalBounds());

    // The point (594, 492), in the coordinates of the panel, which covers the whole editor.
    const juce::Point<float> link (574.0f + 20.0f, 304.0f + 188.0f);   // on "Acknowledgements"
    about->mouseDown (mouseEventOn (*about, link));
    EXPECT_EQ (childWithId (s.editor, "licencesOverlay"), nullptr) << "no link before the panel was painted";

    // Painting tells the panel where its link lies. Without this snapshot the click further down
    // would open nothing.
    about->createComponentSnapshot (about->getLocalBounds());
    about->mouseDown (mouseEventOn (*about, { 640.0f, 330.0f }));   // the card, not the link
    // A panel closes through the message loop, so its being there means something only after
    // messages have run.
    runPendingMessages (20);
    EXPECT_NE (childWithId (s.editor, "aboutOverlay"), nullptr);

    about->mouseDown (mouseEventOn (*about, link));
    auto* licences = childWithId (s.editor, "licencesOverlay");
    ASSERT_NE (licences, nullptr);
    auto* text = dynamic_cast<juce::TextEditor*> (licences->getChildComponent (0));
    ASSERT_NE (text, nullptr);
    EXPECT_TRUE (text->isReadOnly());
    EXPECT_TRUE (text->getText().contains ("SIL OPEN FONT LICENSE Version 1.1"));
    for (const char* font : { "Bravura", "Instrument Serif", "Geist", "JetBrains Mono", "IBM Plex Sans", "Ostinel Mono", "Space Grotesk" })
        EXPECT_TRUE (text->getText().contains (font)) << font;

    // The corner lies on the veil. Both panels cover the editor, so the click goes to the upper
    // one, and only that one may close.
    licences->mouseDown (mouseEventOn (*licences, { 5.0f, 5.0f }));
    runPendingMessages (20);
    EXPECT_EQ (childWithId (s.editor, "licencesOverlay"), nullptr);
    EXPECT_NE (childWithId (s.editor, "aboutOverlay"), nullptr) << "the about panel stays";

    about->mouseDown (mouseEventOn (*about, { 5.0f, 5.0f }));
    runPendingMessages (20);
    EXPECT_EQ (childWithId (s.editor, "aboutOverlay"), nullptr);
}

TEST_F (Toolbar, ClosingTheEditorWithTheAboutPanelOpenTakesThePanelAlong)
{
    s.toolbar->showAboutWindow();
    auto* about = childWithId (s.editor, "aboutOverlay");
    ASSERT_NE (about, nullptr);
    // Painted first, so that the link responds and both overlays are open when the toolbar goes.
    about->createComponentSnapshot (about->getLocalBounds());
    about->mouseDown (mouseEventOn (*about, { 594.0f, 492.0f }));
    ASSERT_NE (childWithId (s.editor, "licencesOverlay"), nullptr);

    // The editor stays alive and owns neither clean-up: the overlays are its children, so the
    // toolbar has to take them down in its destructor. No message runs before the checks, so this
    // must happen at once.
    s.toolbar = nullptr;
    EXPECT_EQ (childWithId (s.editor, "aboutOverlay"), nullptr);
    EXPECT_EQ (childWithId (s.editor, "licencesOverlay"), nullptr);
}

TEST_F (Toolbar, ANarrowBarFoldsItsLesserControlsIntoTheMenuWhichDoesWhatTheyDid)
{
    s.toolbar->setSize (640, 52);   // the window's least logical width
    // Leaves exactly one step to undo. The commands chosen before the undo below must add none, or
    // canUndo() would still be true after it.
    s.state().pushUndo (false);
    runPendingMessages (20);

    for (const char* folded : { "title", "midiListen", "capture", "pattern", "keyboardTrigger", "trigger", "hostSync",
                                "volume", "output" })
        EXPECT_FALSE (s.control (folded).isVisible()) << folded;
    for (const char* kept : { "undo", "redo", "key", "tempo", "meter", "play", "menu" })
    {
        EXPECT_TRUE (s.control (kept).isVisible()) << kept;
        EXPECT_GE (s.control (kept).getWidth(), 28) << kept;
    }

    const auto choose = [this] (int id)
    {
        s.toolbar->handleMainMenuResult (id);
        runPendingMessages (30);
    };

    // Compared with the value before, so the check does not depend on how listening starts.
    const bool listening = s.state().midiListenEnabled;
    choose (MainMenuIds::midiListen);
    EXPECT_NE (s.state().midiListenEnabled, listening);
    choose (MainMenuIds::keyboardTrigger);
    EXPECT_TRUE (s.state().keyboardTriggerEnabled);
    choose (MainMenuIds::hostSync);
    EXPECT_EQ (s.rig.parameter ("hostSync"), 1.0f);
    // The first output mode is MIDI only, parameter value 0; a new instance starts at Both, so the
    // change shows.
    choose (MainMenuIds::outputFirst);
    EXPECT_EQ (s.rig.parameter ("outputMode"), 0.0f);

    const auto menuButton = s.control ("menu").getScreenBounds();
    choose (MainMenuIds::volume);
    ASSERT_NE (s.openPopupContent(), nullptr);
    EXPECT_EQ (s.openPopupContent()->getComponentID(), "volumePopup");
    // Compared in screen coordinates. The limit of 100 leaves room for the box to be shifted so
    // that it fits into the editor.
    EXPECT_LT (std::abs (s.openCallOut()->getScreenBounds().getCentreX() - menuButton.getCentreX()), 100)
        << "beside the menu button, the volume button being folded";
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    runPendingMessages (30);

    choose (MainMenuIds::triggerNote);
    auto* popup = s.openPopupContent();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getComponentID(), "triggerNotePopup");
    // The field is the first child of the popup's first child, so the test depends on that
    // nesting; the check below stops it if the nesting changes.
    auto* field = dynamic_cast<juce::TextEditor*> (popup->getChildComponent (0)->getChildComponent (0));
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), s.state().triggerRootNote);
    field->setText ("D#2");
    // Called by hand, since this editor is off the desktop and its fields cannot hold the keyboard
    // focus. Setting the text alone stores nothing.
    field->onFocusLost();
    EXPECT_EQ (s.state().triggerRootNote, "D#2") << "stored as the bar's field stores it";
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    runPendingMessages (30);

    choose (MainMenuIds::undo);
    EXPECT_FALSE (s.state().canUndo());

    choose (MainMenuIds::about);
    EXPECT_NE (childWithId (s.editor, "aboutOverlay"), nullptr);

    // Folding depends on the width alone, so the same controls return without being made again.
    s.toolbar->setSize (1280, 52);
    for (const char* control : { "title", "midiListen", "capture", "pattern", "keyboardTrigger", "trigger", "hostSync",
                                 "volume", "output" })
        EXPECT_TRUE (s.control (control).isVisible()) << control << " back on a wide bar";
}

} // namespace
