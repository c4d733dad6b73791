// The progression view inside an editor with a plain model: its header follows the
// model, its buttons edit it, it follows the playing chord, saves through its dialog,
// writes and drags MIDI files, and ends its pathway searches when it goes.

#include "ProgressionViewTestSupport.h"

#include "../viewlogic/DragOutFolderTestSupport.h"

#include "ui/keychange/KeyChangePopup.h"
#include "ui/dialogs/SaveDialogContent.h"
#include "ui/keychange/KeyChangeOpening.h"
#include "ui/progression/ProgressionPalette.h"
#include "ui/progression/VoicingOptionsContent.h"


namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// Drives the view with clicks, mouse events and model edits, then checks the model, the child
// components or the written files. A model edit shows in the view once settle() has delivered its
// broadcast, and a click runs on the message loop, so the checks stand after those calls. The save
// tests find the dialog among the editor's children and work its fields and buttons; the drag
// tests look into the folder of their base fixture. The pathway tests destroy the view first and
// then use what it handed out. The voicing options are tested as bare content and in their dialog.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

// The roots and qualities repeat after four chords, so index i gets entry i % 4: chordsInC (8) is
// C, F, G7, Am twice over. A count of 0 gives an empty vector.
std::vector<Chord> chordsInC (int count)
{
    const char* roots[] = { "C", "F", "G", "A" };
    const char* qualities[] = { "maj", "maj", "7", "min" };
    std::vector<Chord> chords;
    for (int i = 0; i < count; ++i)
        chords.push_back (chordNamed (roots[i % 4], qualities[i % 4]));
    return chords;
}

//==============================================================================
TEST (ProgressionViewComponent, TheHeaderCountsTheChordsInTheirKeyAndHintsWhileEmpty)
{
    ViewHarness harness;
    EXPECT_EQ (harness.view->getTitleLabel().getText(), "Your progression");
    // The text has bytes beyond ASCII, which juce::String's plain char* constructor does not
    // accept, hence utf8().
    EXPECT_EQ (harness.view->getCountLabel().getText(), utf8 ("empty \xe2\x80\x94 add a chord below"));

    harness.setChords ({ chordNamed ("C", "maj") });
    EXPECT_EQ (harness.view->getCountLabel().getText(), utf8 ("1 chord \xc2\xb7 ") + harness.state.getEffectiveKey().getDisplayName());

    // The chords that follow are C, F and G7, so the D minor in the label comes from the override.
    // setChords() also delivers the broadcast, so no settle() is needed here.
    harness.state.setKeyOverride (KeyInfo ("D", "minor"));
    harness.setChords (chordsInC (3));
    EXPECT_EQ (harness.view->getCountLabel().getText(), utf8 ("3 chords \xc2\xb7 D minor"));

    // A theme switch of the editor reaches the labels.
    harness.editor.setMode (theme::Mode::dark);
    EXPECT_EQ (harness.view->getTitleLabel().findColour (juce::Label::textColourId), theme::text (theme::Mode::dark));
    EXPECT_EQ (harness.view->getCountLabel().findColour (juce::Label::textColourId), theme::textMuted (theme::Mode::dark));
}

TEST (ProgressionViewComponent, TheViewButtonsSwitchTheCardsAndReportOnlyTheSwitchesToAndFromSymbols)
{
    ViewHarness harness;
    harness.setChords (chordsInC (2));
    auto& view = *harness.view;
    std::vector<std::pair<bool, int>> reports;
    view.onCardDisplayModeChanged = [&reports] (bool detailed, int rows) { reports.emplace_back (detailed, rows); };

    // Button 0 is the notation view and button 1 the guitar view; symbols is what remains when
    // neither is active.
    ViewHarness::click (view.getViewButton (0));
    EXPECT_EQ (harness.state.getOptions().cardDisplay, CardDisplay::staff);
    EXPECT_EQ (harness.strip().getCards()[0]->getHeight(), 142) << "the cards grew for the notation";
    EXPECT_TRUE (view.getViewButton (0).isActive());

    ViewHarness::click (view.getViewButton (1));
    EXPECT_EQ (harness.state.getOptions().cardDisplay, CardDisplay::guitar);
    EXPECT_TRUE (view.getFitPositionsButton().isVisible());
    EXPECT_TRUE (view.getGuitarLabelSwitch().isVisible());
    EXPECT_FALSE (view.getFitPositionsButton().isEnabled()) << "no shape picked yet";

    // A click on the button of the view already shown goes back to symbols.
    ViewHarness::click (view.getViewButton (1));
    EXPECT_EQ (harness.state.getOptions().cardDisplay, CardDisplay::symbols);
    EXPECT_FALSE (view.getFitPositionsButton().isVisible());
    // Three clicks give two reports: symbols to notation is { true, 1 } and guitar to symbols is {
    // false, 1 }. Notation to guitar is silent, as the cards are detailed before and after it.
    EXPECT_EQ (reports, (std::vector<std::pair<bool, int>> { { true, 1 }, { false, 1 } }));
}

TEST (ProgressionViewComponent, VoiceLeadingSwitchedOffKeepsTheInversionsChangedMeanwhileAndDropsItsVoicings)
{
    ViewHarness harness;
    harness.setChords (chordsInC (3));
    auto& state = harness.state;
    auto& view = *harness.view;

    ViewHarness::click (view.getVoiceLeadingButton());
    // The click changes the model; the view hears of it with the broadcast, which has to be
    // delivered before the button's colour is checked.
    harness.settle();
    ASSERT_TRUE (state.voiceLeading);
    EXPECT_FALSE (state.chords[1].voicingNotes.empty()) << "voice leading gave every chord its notes";
    EXPECT_EQ (view.getVoiceLeadingButton().findColour (juce::TextButton::buttonColourId),
               progressionColour (ProgressionColour::voicingPurple, view));

    // Changed while voice leading is on: switching off must keep this 2 and not bring back the
    // inversion the chord had when voice leading was switched on.
    state.setChordInversion (1, 2);
    harness.settle();

    // A chord that came in without a broadcast has no saved pair: it only loses its voicing.
    auto late = chordNamed ("A", "min");
    late.inversion = 1;
    // Given notes on purpose, so that the loop below can show they are dropped for this chord too,
    // while its inversion of 1 stays.
    late.voicingNotes = { 57, 60, 64 };
    state.chords.push_back (late);

    ViewHarness::click (view.getVoiceLeadingButton());
    harness.settle();
    EXPECT_FALSE (state.voiceLeading);
    EXPECT_EQ (state.chords[1].inversion, 2);
    EXPECT_EQ (state.chords[3].inversion, 1);
    for (const auto& chord : state.chords)
        EXPECT_TRUE (chord.voicingNotes.empty()) << chord.display;
    // Back to the plain panel colour, so the purple stands for the option being on and not for a
    // button once clicked.
    EXPECT_EQ (view.getVoiceLeadingButton().findColour (juce::TextButton::buttonColourId), theme::panel (view));
}

TEST (ProgressionViewComponent, TheHeaderTogglesAndButtonsReachTheirModelOptionsAndHooks)
{
    ViewHarness harness;
    harness.setChords (chordsInC (2));
    auto& view = *harness.view;
    auto& state = harness.state;

    std::vector<bool> openVoicing;
    view.onOpenVoicingChanged = [&openVoicing] (bool on) { openVoicing.push_back (on); };
    ViewHarness::click (view.getOpenVoicingButton());
    EXPECT_TRUE (state.openVoicingEnabled);
    // At least one report is required and the last one has to say "on"; how many come is left
    // open.
    ASSERT_FALSE (openVoicing.empty());
    EXPECT_TRUE (openVoicing.back());

    int voicingDialogs = 0, reanalyses = 0;
    view.onShowVoicingOptions = [&voicingDialogs] { ++voicingDialogs; };
    view.onReanalyzeMidi = [&reanalyses] { ++reanalyses; };
    ViewHarness::click (view.getVoicingOptionsButton());
    EXPECT_EQ (voicingDialogs, 1);
    // A click alone does not make this button active. It shows whether a voicing option is in use,
    // which the dupBass line below brings about.
    EXPECT_FALSE (view.getVoicingOptionsButton().isActive());
    state.setDupBass (true);
    EXPECT_TRUE (view.getVoicingOptionsButton().isActive());

    EXPECT_FALSE (view.getReanalyzeButton().isVisible());
    // The hook is an answer the view asks for, not a signal: the button appears after
    // updateReanalyzeButton() has asked again.
    view.isReanalyzeAvailable = [] { return true; };
    view.updateReanalyzeButton();
    ASSERT_TRUE (view.getReanalyzeButton().isVisible());
    // Visible is not enough: without a new layout of the header the button could be shown with no
    // width and be out of reach.
    EXPECT_GT (view.getReanalyzeButton().getWidth(), 0);
    ViewHarness::click (view.getReanalyzeButton());
    EXPECT_EQ (reanalyses, 1);

    const auto options = state.getOptionsRevision();
    auto& labels = view.getGuitarLabelSwitch();
    // The cards show symbols here, where the switch is hidden, so it gets bounds of its own. With
    // a width of 52, the release at x = 40 falls in its right half.
    labels.setBounds (0, 0, 52, 22);
    labels.mouseUp (mouseEventOn (labels, { 40.0f, 10.0f }));
    EXPECT_TRUE (state.getOptions().guitarShowTones);
    // One click raises the revision by exactly one; a second step would mean that listeners are
    // told twice of the same change.
    EXPECT_EQ (state.getOptionsRevision(), options + 1) << "told once";
}

TEST (ProgressionViewComponent, TheMelodyChipComesWithTheFirstMelodyNoteAndGoesWithTheLast)
{
    ViewHarness harness;
    harness.setChords (chordsInC (2));
    auto& view = *harness.view;
    auto& chip = view.getMelodyChip();
    // The place of the guitar button stands for the header's layout: it moves when the chip takes
    // room and has to return to this x when the chip goes.
    const int guitarX = view.getViewButton (1).getX();
    ASSERT_FALSE (chip.isVisible());

    harness.state.chords[0].melodyNote = "E4";
    // setChords() takes its vector by value, so the model's own chords are copied before they are
    // moved back. The call serves to broadcast the direct edit above.
    harness.setChords (harness.state.chords);
    EXPECT_TRUE (chip.isVisible());
    // The chip takes 44 pixels of the header, which moves the guitar button that far to the left.
    EXPECT_EQ (view.getViewButton (1).getX(), guitarX - 44) << "the header was laid out again";

    harness.state.setMelodyMuted (true);
    harness.settle();
    EXPECT_TRUE (chip.isMuted());
    EXPECT_EQ (chip.getTooltip(), "Melody (muted)");

    // Takes the melody away while it is still muted, so the chip has to go by the notes and not by
    // the mute state.
    harness.state.removeMelody();
    harness.settle();
    EXPECT_FALSE (chip.isVisible());
    EXPECT_EQ (view.getViewButton (1).getX(), guitarX);
}

TEST (ProgressionViewComponent, ResetPositionsClearsTheUsersGuitarShapesOnlyWhenThereAreSome)
{
    ViewHarness harness;
    harness.setChords ({ chordNamed ("G", "maj"), chordNamed ("C", "maj") });
    auto& view = *harness.view;
    // The reset button belongs to the guitar view, so that view is opened before anything is
    // checked.
    ViewHarness::click (view.getViewButton (1));

    harness.state.chords[0].guitarShape = "3-2-0-0-0-3";
    // The shape was written straight into the chord; this broadcast lets the view see it and
    // enable the button.
    harness.setChords (harness.state.chords);
    auto& reset = view.getFitPositionsButton();
    ASSERT_TRUE (reset.isEnabled());

    ViewHarness::click (reset);
    harness.settle();
    EXPECT_TRUE (harness.state.chords[0].guitarShape.isEmpty());
    // The reset is one undo step, and the direct edit above left none, so the stack holds exactly
    // 1.
    EXPECT_EQ (harness.state.undoStack.size(), 1u);
    EXPECT_FALSE (reset.isEnabled());

    // Called directly, as JUCE ignores a click on a disabled button. The handler itself has to
    // notice that no shape is set, or an undo step that changes nothing would be added.
    reset.onClick();   // nothing left to reset
    EXPECT_EQ (harness.state.undoStack.size(), 1u);
}

TEST (ProgressionViewComponent, ThePlayingCardIsMarkedAndScrolledIntoView)
{
    // The low view of 180 pixels keeps the cards in one row, and twelve cards are wider than its
    // 700 pixels, so there is something to scroll.
    ViewHarness harness (theme::Mode::light, 700, 800, 180);
    harness.setChords (chordsInC (12));
    auto& strip = harness.strip();
    auto& viewport = harness.view->getViewport();
    ASSERT_FALSE (strip.getWrapsRows()) << "one row, scrolled sideways";

    // The view follows on its 33 ms timer: each step is waited for, as a loaded machine runs
    // the timer late.
    harness.state.setPlayingChordIndex (10);
    const auto& card = *strip.getCards()[10];
    EXPECT_TRUE (pumpMessagesUntil ([&card] { return card.isPlaying(); }, 5000));
    // The mark may be seen before the scrolling is done, so the timer gets about three more rounds
    // of 33 ms before the position is read.
    runPendingMessages (100);
    EXPECT_FALSE (strip.getCards()[9]->isPlaying());
    // The view scrolls just far enough to show the card with 12 pixels after it. With a card
    // ending at 1300 in a view 700 wide, that is 1300 + 12 - 700 = 612.
    EXPECT_EQ (viewport.getViewPositionX(), card.getRight() + 12 - viewport.getViewWidth());

    harness.state.setPlayingChordIndex (std::nullopt);
    EXPECT_TRUE (pumpMessagesUntil ([&card] { return ! card.isPlaying(); }, 5000));
    runPendingMessages (100);
    EXPECT_GT (viewport.getViewPositionX(), 0) << "stopping moves nothing";

    // The first card lies to the left of what is shown, so this step covers scrolling back, right
    // to the start.
    harness.state.setPlayingChordIndex (0);
    EXPECT_TRUE (pumpMessagesUntil ([&viewport] { return viewport.getViewPositionX() == 0; }, 5000));

    harness.state.setPlayingChordIndex (40);   // beyond the cards: nothing marked
    // A fixed wait, as there is no condition to wait for when nothing is meant to happen. The
    // cards run from 0 to 11, so index 40 has none.
    runPendingMessages (100);
    for (const auto* each : strip.getCards())
        EXPECT_FALSE (each->isPlaying());
}

//==============================================================================
struct SaveFromView : public ::testing::Test
{
    SaveFromView()
    {
        harness.show();
        harness.setChords (chordsInC (2));
    }

    // Opens the dialog by its button and points overlay at it, which enabled() and the tests read
    // afterwards. Each new dialog needs a new call, as the earlier content is gone with its
    // overlay.
    SaveDialogContent& open()
    {
        ViewHarness::click (harness.view->getSaveButton());
        overlay = harness.openDialog();
        EXPECT_NE (overlay, nullptr);
        return *dynamic_cast<SaveDialogContent*> (overlay->getContent());
    }

    // Replaces the whole text of the field. JUCE posts the change notice to the message loop, so
    // the buttons are up to date only after the messages have run.
    static void type (juce::TextEditor& field, const juce::String& text)
    {
        field.setText (text, true);
        runPendingMessages (20);
    }

    // Hands the key straight to the field, so the test does not depend on keyboard focus. The
    // messages that follow carry out the save and the closing of the dialog.
    static void pressReturn (juce::TextEditor& field)
    {
        field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        runPendingMessages (30);
    }

    // Button 1 saves a new entry. Button 2 updates the active one and exists only when there is an
    // active progression, so asking for it needs the dialog with three buttons.
    bool enabled (int button) const { return overlay->getButton (button)->isEnabled(); }

    // Finds the first entry of that name in whatever folder, or nullptr. The pointer leads into
    // the model's own list, so it must not be kept over a later save.
    const SavedProgression* saved (const juce::String& name) const
    {
        for (const auto& entry : harness.state.savedProgressions)
            if (entry.name == name)
                return &entry;
        return nullptr;
    }

    ViewHarness harness;
    // Becomes null by itself when the dialog is deleted, so a closed dialog leaves no dangling
    // pointer in the fixture.
    juce::Component::SafePointer<OstinelDialogOverlay> overlay;
};

TEST_F (SaveFromView, ANewProgressionIsSavedOnceItHasAFolderAndAName)
{
    // The library may hold entries from the start, so the tests compare with this count and not
    // with a fixed number.
    const auto entries = harness.state.savedProgressions.size();
    auto& content = open();
    EXPECT_EQ (overlay->getTitleText(), "Save Progression");
    ASSERT_EQ (overlay->getNumButtons(), 2);
    EXPECT_TRUE (content.getFolderField().isEmpty() && content.getNameField().isEmpty());
    EXPECT_FALSE (enabled (1));

    type (content.getFolderField(), "Jazz");
    EXPECT_FALSE (enabled (1));
    // Blanks are no name: Save stays disabled although the field is not empty.
    type (content.getNameField(), "  ");
    EXPECT_FALSE (enabled (1));
    type (content.getNameField(), " Blue ");
    EXPECT_TRUE (enabled (1));

    // Return in the name field does what the save button does. The name typed as " Blue " is
    // stored without its outer blanks, as the search for "Blue" shows.
    pressReturn (content.getNameField());
    ASSERT_EQ (harness.state.savedProgressions.size(), entries + 1);
    ASSERT_NE (saved ("Blue"), nullptr);
    EXPECT_EQ (saved ("Blue")->folder, "Jazz");
    EXPECT_EQ (harness.state.getActiveName(), "Blue");
    EXPECT_EQ (harness.state.takeStatusText(), "Blue saved");
    EXPECT_EQ (harness.openDialog(), nullptr);
}

TEST_F (SaveFromView, TheActiveProgressionIsUpdatedInItsFolderOrSavedAnewElsewhere)
{
    // Makes Blue in Jazz the active progression, which gives the dialog its third button and its
    // initial texts.
    harness.state.saveAsNew ("Blue", "Jazz");
    // Taking the status text empties it, so the message of this preparation is not mistaken for
    // one of the dialog's.
    harness.state.takeStatusText();
    const auto entries = harness.state.savedProgressions.size();

    auto& content = open();
    ASSERT_EQ (overlay->getNumButtons(), 3);
    EXPECT_EQ (content.getFolderField().getText(), "Jazz");
    EXPECT_EQ (content.getNameField().getText(), "Blue");
    EXPECT_TRUE (enabled (1) && enabled (2));

    type (content.getFolderField(), " jazz ");
    EXPECT_TRUE (enabled (2)) << "the same folder, in other letters";
    // In another folder there is no entry to update, so only saving a new one is left.
    type (content.getFolderField(), "Pop");
    EXPECT_FALSE (enabled (2));
    EXPECT_TRUE (enabled (1));

    pressReturn (content.getNameField());   // "Save New"
    ASSERT_EQ (harness.state.savedProgressions.size(), entries + 1);
    EXPECT_EQ (harness.state.getActiveFolder(), "Pop");
    harness.state.takeStatusText();

    // "Save Existing" with another name renames the entry.
    auto& again = open();
    type (again.getNameField(), "Blue II");
    // The folder is still Pop and only the name differs, so the active entry is renamed and the
    // count stays at entries + 1.
    overlay->pressButton (2);
    runPendingMessages (30);
    EXPECT_EQ (harness.state.getActiveName(), "Blue II");
    EXPECT_EQ (harness.state.takeStatusText(), "Blue II updated");
    EXPECT_EQ (harness.state.savedProgressions.size(), entries + 1);
    // Two entries were called Blue until the rename; now the one in Jazz is the only match, so
    // saved() cannot find the wrong one.
    EXPECT_EQ (saved ("Blue")->folder, "Jazz") << "the first one is as it was";

    // Escape saves nothing.
    auto& third = open();
    type (third.getNameField(), "Green");
    third.getNameField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    runPendingMessages (30);
    EXPECT_EQ (harness.openDialog(), nullptr);
    // The active name is still the one from before the typing: the text in the field reaches the
    // model only through a save.
    EXPECT_EQ (harness.state.getActiveName(), "Blue II");
}

//==============================================================================
struct DragFromView : public DragOutFolder
{
    ViewHarness harness;
};

TEST_F (DragFromView, EachDragWritesAFileOfItsOwnAndOldOnesAreCleanedUp)
{
    auto& handle = harness.view->getMidiDragHandle();
    // The last argument says that the mouse has moved since the press, so this is a real drag and
    // only the lack of chords stops it.
    handle.mouseDrag (mouseEventOn (handle, { 20.0f, 10.0f }, true));
    EXPECT_TRUE (dragFiles().isEmpty()) << "an empty progression drags nothing";

    harness.setChords (chordsInC (4));
    handle.mouseDrag (mouseEventOn (handle, { 20.0f, 10.0f }, false));
    EXPECT_TRUE (dragFiles().isEmpty()) << "a press that has not moved is no drag";

    handle.mouseDrag (mouseEventOn (handle, { 20.0f, 10.0f }, true));
    const auto first = folder.getChildFile ("Ostinel_drag.mid");
    ASSERT_TRUE (first.existsAsFile());
    // Reading the file back right after the drag shows that it is complete by then, as a drop
    // target may open it at once.
    juce::FileInputStream stream (first);
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (stream));
    EXPECT_GT (midi.getNumTracks(), 0);

    // An earlier drag's file goes once no drop can still be reading it.
    const auto stale = folder.getChildFile ("Ostinel_drag9.mid");
    ASSERT_TRUE (stale.replaceWithText ("old"));
    // Two hours is old enough for the clean-up. The first file is only moments old and has to
    // survive the same pass.
    stale.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2));

    // Cleaning up is part of the next drag. That drag takes the name with 2, as the name without a
    // number is in use by the first file.
    harness.view->dragOutMidi();
    EXPECT_TRUE (folder.getChildFile ("Ostinel_drag2.mid").existsAsFile());
    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (first.existsAsFile()) << "still young: a drop may be reading it";
}

TEST_F (DragFromView, TheExportWritesTheProgressionAtTheEditorsTempoOrNothingWhenEmpty)
{
    const auto target = folder.getChildFile ("Ostinel_drag_export_test.mid");
    // An empty progression is refused before the file is touched, so no empty file is left behind.
    EXPECT_FALSE (harness.view->writeMidiFile (target));
    EXPECT_FALSE (target.exists());

    harness.setChords (chordsInC (2));
    harness.view->getTempo = [] { return 150.0f; };
    ASSERT_TRUE (harness.view->writeMidiFile (target));

    juce::FileInputStream stream (target);
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (stream));
    juce::MidiMessageSequence tempos;
    midi.findAllTempoEvents (tempos);
    ASSERT_GT (tempos.getNumEvents(), 0);
    // A MIDI tempo is the time per quarter note: 150 beats a minute is 0.4 s, and 60 / 0.4 gives
    // 150 again. The tolerance leaves room for rounding, as the file holds whole microseconds.
    EXPECT_NEAR (60.0 / tempos.getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), 150.0, 0.01);
}

//==============================================================================
TEST (ProgressionViewComponent, ClosingTheViewCancelsItsPathwaySearchesAndNoneDeliversAfterwards)
{
    auto harness = std::make_unique<ViewHarness>();
    harness->setChords (chordsInC (8));
    auto& strip = harness->strip();

    std::optional<KeyChangePopupRequest> request;
    // Takes the place of the real popup: it keeps the request, which holds the search starter, and
    // returns no popup.
    strip.makeKeyChangePopup = [&request] (KeyChangePopupRequest r) { request = std::move (r); return nullptr; };
    strip.showKeyChangePopup (*strip.getConnectors()[7]);
    ASSERT_TRUE (request.has_value());

    int delivered = 0;
    std::vector<PathwayCancelFlag> flags;
    // Several searches started together make it likely that some are still waiting or running when
    // the view goes. Each hands back a flag of its own.
    for (const char* tonic : { "G", "D", "A", "E", "B", "F" })
        flags.push_back (request->startSearch (KeyInfo (tonic, "major"), [&delivered] (MusicTheory::ModulationPathwaysResult) { ++delivered; }));

    // No messages have run since the searches began. The view has to set each cancel flag as it
    // goes, and the flags stay readable because the test holds them too.
    harness->view.reset();
    for (const auto& flag : flags)
        EXPECT_TRUE (flag != nullptr && flag->load());
    EXPECT_EQ (request->startSearch (KeyInfo ("C", "minor"), [&delivered] (MusicTheory::ModulationPathwaysResult) { ++delivered; }),
               nullptr) << "a starter kept by a popup does nothing once the view is gone";

    // A result already on its way through the message loop would arrive in this time and raise the
    // counter.
    runPendingMessages (200);
    EXPECT_EQ (delivered, 0);
}

TEST (ProgressionViewComponent, ClosingTheViewWithItsKeyChangePopupOpenLeavesThePopupSafeToUseAndClose)
{
    ViewHarness harness;
    harness.show();
    harness.setChords (chordsInC (4));
    auto& strip = harness.strip();
    auto& connector = *strip.getConnectors()[3];
    // The first click opens the connector's choices and the second picks the key change among
    // them, so the order matters.
    StripHarness::click (connector, StripHarness::centreOf (connector.getZones().plus));
    StripHarness::click (connector, StripHarness::centreOf (connector.getZones().keyChangeItem));
    runPendingMessages (50);

    juce::CallOutBox* box = nullptr;
    // The call-out is a child of the editor and not of the view, which is why it can still be
    // there when the view is gone.
    for (auto* child : harness.editor.getChildren())
        if (auto* callOut = dynamic_cast<juce::CallOutBox*> (child))
            box = callOut;
    ASSERT_NE (box, nullptr) << "the key-change popup is open";

    // The popup outlives the view: its search is cancelled, later ones start nothing.
    harness.view.reset();
    runPendingMessages (100);
    // The content sits two levels down, inside a wrapper of the box. The cast finds it by its
    // KeyChangeModel side, and the refresh asks for a new search through the starter of the
    // destroyed view.
    for (auto* wrapper : box->getChildren())
        for (auto* content : wrapper->getChildren())
            if (auto* model = dynamic_cast<KeyChangeModel*> (content))
                model->refreshPathways();
    runPendingMessages (50);
    // JUCE only posts the dismissal, so the messages have to run for the box to close. Nothing is
    // compared afterwards: the test passes when these steps run through.
    box->dismiss();
    runPendingMessages (50);
}

//==============================================================================
TEST (VoicingOptionsDialog, EachRowTogglesItsOptionAtOnceAndEnablesItsBox)
{
    testsupport::ScopedLibraryFile library;
    AppState state;
    // With -1 stored the octave box shows "+1", and a hold length of 0 shows as "Infinite".
    state.dupBassOct = -1;
    state.maxHoldBars = 0;
    VoicingOptionsContent content (state, false);
    content.setBounds (0, 0, content.getWidth(), content.getHeight());
    EXPECT_EQ (content.getHeight(), 158);
    EXPECT_EQ (content.getBassOctaveBox().getText(), "+1");
    EXPECT_EQ (content.getHoldLengthBox().getText(), "Infinite");
    EXPECT_FALSE (content.getBassOctaveBox().isEnabled());

    // Counts from here on, so the broadcast expected below comes from the clicks and not from
    // building the content.
    testsupport::BroadcastCounter broadcasts (state);
    // The clickable part of the row ends just before x = 120: this click misses and the one at 119
    // hits, so the two make a single broadcast.
    content.mouseUp (mouseEventOn (content, { 120.0f, 50.0f }));
    EXPECT_FALSE (state.dupBass);
    content.mouseUp (mouseEventOn (content, { 119.0f, 50.0f }));
    EXPECT_TRUE (state.dupBass);
    EXPECT_TRUE (content.getBassOctaveBox().isEnabled());
    EXPECT_EQ (broadcasts.take(), 1);

    // The synchronous notification runs the handler before the call returns, so the model can be
    // checked on the next line.
    content.getBassOctaveBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (state.dupBassOct, 2);
    content.mouseUp (mouseEventOn (content, { 100.0f, 120.0f }));
    ASSERT_TRUE (state.holdCommon);
    content.getHoldLengthBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (state.maxHoldBars, 3);
    // Id 99 is stored as 0 bars, which means no limit. An item could not carry 0 itself, as JUCE
    // uses that id for "nothing selected".
    content.getHoldLengthBox().setSelectedId (99, juce::sendNotificationSync);
    EXPECT_EQ (state.maxHoldBars, 0);
    EXPECT_TRUE (state.undoStack.empty()) << "options are no edits of the progression";

    // In pattern mode the hold row is out of reach.
    VoicingOptionsContent patterned (state, true);
    EXPECT_EQ (patterned.getHeight(), 202);
    EXPECT_FALSE (patterned.getHoldLengthBox().isEnabled());
    // The same spot switched the hold option on in the plain content above. If the row still
    // answered here, this click would switch it off.
    patterned.mouseUp (mouseEventOn (patterned, { 100.0f, 120.0f }));
    EXPECT_TRUE (state.holdCommon) << "left as it was";
}

TEST (VoicingOptionsDialog, OpensWithTheOneButtonDone)
{
    ViewHarness harness;
    // The editor is not put on the desktop: the dialog is its child, so openDialog() finds it
    // without a window.
    showVoicingOptionsDialog (&harness.editor, harness.state, false);
    auto* overlay = harness.openDialog();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getTitleText(), "Voicing Options");
    ASSERT_EQ (overlay->getNumButtons(), 1);
    EXPECT_NE (dynamic_cast<VoicingOptionsContent*> (overlay->getContent()), nullptr);
    overlay->pressButton (0);
    runPendingMessages (30);
    EXPECT_EQ (harness.openDialog(), nullptr);
}

} // namespace
