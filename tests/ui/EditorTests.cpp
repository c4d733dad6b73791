// The window over a real processor: its size from the layout the processor keeps, the
// layout handed back when it closes and taken up again by the next editor, the splitter
// bars driven with the mouse, a state restored while it is open, a capture running when
// it closes, two editors of two instances side by side, the standalone window it adapts,
// and the file-drop veil. Pictures in tests/output/editor-*.png.

#include "EditorTestSupport.h"
#include "model/AppStateTestSupport.h"

#include "ui/library/logic/LibraryRows.h"
#include "ui/library/SidebarRows.h"
#include "ui/look/Theme.h"
#include "ui/suggestions/FilterTabGroup.h"
#include "ui/suggestions/SuggestionItem.h"
#include "ui/suggestions/SuggestionList.h"
#include "ui/progression/Card.h"
#include "ui/progression/Strip.h"

#include <set>

namespace
{

using namespace ostinel;
using namespace ostinel::testing;
using theme::Mode;

using EditorLifecycle = EditorTest;

// Maps through every transform between the two components, so a scaled content yields the pixels
// of the window; getBounds() would give the logical pixels within the parent.
juce::Rectangle<int> boundsIn (const juce::Component& component, const juce::Component& ancestor)
{
    return ancestor.getLocalArea (&component, component.getLocalBounds());
}

// The lines of suggestion rows that the panel's viewport shows whole.
int wholeLinesOfChordsShown (const SuggestionsComponent& panel)
{
    // Rows that share a top edge count as one line, hence the set of y values. A row cut by the
    // edge of the view area fails contains() and adds nothing, and neither does a hidden one. The
    // comparison needs the items' bounds and the view area in the same coordinates, those of the
    // list inside the viewport.
    const auto& list = panel.getList();
    const auto visible = panel.getViewport().getViewArea();
    std::set<int> lines;
    for (int i = 0; i < list.getNumItems(); ++i)
        if (const auto* item = list.getItem (i); item->isVisible() && visible.contains (item->getBounds()))
            lines.insert (item->getY());
    return (int) lines.size();
}

// The scale lives in the content's transform alone: the window measures 1280 x 860 times the
// factor, 1920 x 1290 at 1.5, while the panels inside keep the same logical bounds.
TEST_F (EditorLifecycle, OpensAtTheScaleTheProcessorKeptWithTheSameLogicalLayout)
{
    struct Case { float scale; int width, height; };
    for (const auto& c : { Case { 1.5f, 1920, 1290 }, Case { 0.5f, 640, 430 }, Case { 1.0f, 1280, 860 } })
    {
        ProcessorRig rig;
        // Must be set before the editor is made, since the size is checked right after opening and
        // nothing resizes the window in between.
        rig->getKeptLayout().editorScale = c.scale;
        auto editor = openEditor (*rig);
        SCOPED_TRACE (c.scale);

        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        auto& content = editor->getContentComponent();
        EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 1280, 860)) << "logical pixels";
        // mat00 is the horizontal scale factor of the affine transform.
        EXPECT_EQ (content.getTransform().mat00, c.scale);
        // The picker reaches the right and bottom edges of the logical area: 208 + 1072 = 1280 and
        // 594 + 266 = 860.
        EXPECT_EQ (editor->getChordPicker().getBounds(), juce::Rectangle<int> (208, 594, 1072, 266));
        // Here the same bottom edge is taken through the transform: logical 860 is 1290 in the
        // window at 1.5 and 430 at 0.5.
        EXPECT_EQ (boundsIn (editor->getChordPicker(), *editor).getBottom(), c.height) << "the picker ends at the window's bottom";
    }
}

// The tooltips are there while the pointer is over the window, and gone (with the tooltip
// window's eight questions a second to the X server) once it left.
TEST_F (EditorLifecycle, TooltipsLiveOnlyWhileThePointerIsOverTheWindow)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    // A component has a peer of its own once it is on the desktop. The events below enter through
    // that peer, so JUCE works out which component the pointer enters or leaves, as it does for
    // real mouse input.
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    EXPECT_EQ (editor->getTooltipWindow(), nullptr) << "the pointer has not come in";

    // Sends a pointer position without any button held, then runs the message loop so that
    // whatever the move posted has happened before the next check. Positions are in the editor's
    // own coordinates.
    const auto moveTo = [peer] (juce::Point<float> at)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
        runPendingMessages (20);
    };

    // The point lies inside the sidebar and is converted to the editor's coordinates, which is
    // what the peer expects.
    moveTo (editor->getLocalPoint (&editor->getSidebar(), juce::Point<int> (20, 20)).toFloat());
    ASSERT_NE (editor->getTooltipWindow(), nullptr);
    EXPECT_TRUE (editor->isParentOf (editor->getTooltipWindow()));

    moveTo (editor->getLocalPoint (&editor->getChordPicker(), juce::Point<int> (20, 20)).toFloat());
    EXPECT_NE (editor->getTooltipWindow(), nullptr) << "from one component to another, still over the window";

    // Negative coordinates lie outside the window, so this counts as the pointer leaving it.
    moveTo ({ -50.0f, -50.0f });
    EXPECT_EQ (editor->getTooltipWindow(), nullptr);
}

// Of 30 extra pixels the progression gets 10 (180 to 190) and the picker 10 (266 to 276), which
// leaves 10 for the rest of the column. The layout values stay those of the reference height 860.
TEST_F (EditorLifecycle, AGrownWindowSharesItsNewHeightBetweenProgressionAndPicker)
{
    ProcessorRig rig;
    // The rig is declared first in these tests so that the editor, which works on its processor,
    // is destroyed before it.
    auto editor = openEditor (*rig);

    editor->setSize (1280, 890);
    EXPECT_EQ (editor->getProgressionView().getHeight(), 190);
    EXPECT_EQ (editor->getChordPicker().getHeight(), 276);
    EXPECT_EQ (editor->getLayout().progressionHeight, 180) << "the split the window shows, not a new one";
    EXPECT_EQ (rig->getKeptLayout().logicalHeight, 860);

    // One pixel below the reference height: neither the progression nor the picker gives it up, so
    // both are back at 180 and 266.
    editor->setSize (1280, 859);
    EXPECT_EQ (editor->getProgressionView().getHeight(), 180);
    EXPECT_EQ (editor->getChordPicker().getHeight(), 266);
}

// The panel heights are derived from the stored split at each size. If shrinking wrote the
// squeezed heights back, growing again could not restore the first bounds.
TEST_F (EditorLifecycle, AWindowResizedDownAndBackUpKeepsItsSplitAndTheNextEditorOpensWithIt)
{
    ProcessorRig rig;
    std::vector<juce::Rectangle<int>> fresh;
    {
        // The inner scope matters: leaving it closes the editor, and that is when the layout goes
        // to the processor and to the settings file read at the end.
        auto editor = openEditor (*rig);
        const auto panels = [&editor]
        {
            return std::vector<juce::Rectangle<int>> { editor->getProgressionView().getBounds(),
                                                       editor->getSuggestionsPanel().getBounds(),
                                                       editor->getChordPicker().getBounds() };
        };
        // The bounds are taken from the untouched window and serve twice, for the resized editor
        // and for the one opened after it.
        fresh = panels();
        editor->setSize (640, 430);
        editor->setSize (1280, 860);
        EXPECT_EQ (panels(), fresh);
    }

    auto reopened = openEditor (*rig);
    EXPECT_EQ (reopened->getProgressionView().getBounds(), fresh[0]);
    EXPECT_EQ (reopened->getSuggestionsPanel().getBounds(), fresh[1]);
    EXPECT_EQ (reopened->getChordPicker().getBounds(), fresh[2]);
    EXPECT_EQ (settingOnDisk ("uiOther_progressionHeight"), "180");
    EXPECT_EQ (settingOnDisk ("uiOther_pickerHeight"), "266");
}

// The meter adds a band above the cards after the editor has laid itself out, so the card row has
// to be fitted again. The check runs for the three card displays because their cards differ in
// what they show.
TEST_F (EditorLifecycle, AMeterSetAfterOpeningNeverPushesTheCardButtonsUnderTheScrollBar)
{
    // Symbols, notation and guitar diagrams, a row long enough to scroll sideways.
    for (const int mode : { 0, 1, 2 })
    {
        ProcessorRig rig;
        auto& state = rig->getAppState();
        // The display is chosen before the editor opens, so the layout starts out for that kind of
        // card and the meter is the change that comes later.
        state.setOption (&AppOptions::cardDisplay, cardDisplayFromNumber (mode));
        auto editor = openEditor (*rig);
        std::vector<Chord> chords;
        for (const char* root : { "C", "F", "G", "A", "D", "E", "Bb", "Eb", "Ab", "C", "F", "G" })
            chords.push_back (testsupport::chordOf (root, "maj"));
        state.appendChords (chords);
        state.setMeter (4, 4);   // as every MIDI import does
        // Change messages arrive through the message loop, so the views have not followed the new
        // chords and meter until the loop has run.
        state.sendChangeMessage();
        runPendingMessages (20);
        SCOPED_TRACE (mode);

        auto& viewport = editor->getProgressionView().getViewport();
        const auto& cards = editor->getProgressionView().getStrip().getCards();
        ASSERT_FALSE (cards.isEmpty());
        // Without a visible scroll bar the next check would prove nothing, because the bar is what
        // takes height away from the cards.
        ASSERT_TRUE (viewport.getHorizontalScrollBar().isVisible());
        // getMaximumVisibleHeight() leaves out the strip the horizontal scroll bar occupies, so a
        // card that ends within it is not covered by the bar.
        EXPECT_LE (cards[0]->getBottom(), viewport.getMaximumVisibleHeight()) << "the whole card shows";

        if (mode == 1)
            expectPicture (editor->getProgressionView().createComponentSnapshot (editor->getProgressionView().getLocalBounds()),
                          "editor-meter-band-notation.png");
    }
}

// Guitar diagrams need 52 extra pixels, so an open editor works with 180 + 52 = 232. Closing takes
// the 52 off again; storing 232 would add the row a second time at the next opening.
TEST_F (EditorLifecycle, ClosingWithCardDiagramsStoresTheProgressionHeightWithoutTheirRow)
{
    ProcessorRig rig;
    rig->getAppState().setOption (&AppOptions::cardDisplay, CardDisplay::guitar);
    {
        auto editor = openEditor (*rig);
        EXPECT_EQ (editor->getLayout().progressionHeight, 232);
        EXPECT_EQ (editor->getLayout().progressionExtraHeight, 52);
    }
    EXPECT_EQ (settingOnDisk ("uiOther_progressionHeight"), "180");
    EXPECT_EQ (rig->getKeptLayout().progressionHeight, 180);

    {
        auto editor = openEditor (*rig);
        auto& bar = editor->getUpperSplitter();
        bar.mouseDown (mouseEventOn (bar, offGripOf (bar)));
        // 80 pixels up would bring the progression to 152, but it stops at 232, the least height
        // while the diagrams are shown. Closing then stores 232 - 52 = 180.
        bar.mouseDrag (mouseEventOn (bar, offGripOf (bar) + juce::Point<float> (0.0f, -80.0f), true));
        bar.mouseUp (mouseEventOn (bar, offGripOf (bar) + juce::Point<float> (0.0f, -80.0f), true));
        EXPECT_EQ (editor->getLayout().progressionHeight, 232) << "the minimum with the taller card row";
    }
    EXPECT_EQ (settingOnDisk ("uiOther_progressionHeight"), "180") << "the least height, without the taller row";
}

// Within one processor the kept layout wins over the settings file. The values left by the first
// editor and those written to the file differ on purpose, so each check tells which source was
// used.
TEST_F (EditorLifecycle, AReopenedEditorTakesTheLayoutTheLastOneLeftNotTheSettingsFile)
{
    ProcessorRig rig;
    {
        auto editor = openEditor (*rig);
        auto& upper = editor->getUpperSplitter();
        upper.mouseDown (mouseEventOn (upper, offGripOf (upper)));
        // 40 pixels down turns the progression's 180 into the 220 expected after reopening.
        upper.mouseDrag (mouseEventOn (upper, offGripOf (upper) + juce::Point<float> (0.0f, 40.0f), true));
        upper.mouseUp (mouseEventOn (upper, offGripOf (upper) + juce::Point<float> (0.0f, 40.0f), true));

        auto& lower = editor->getLowerSplitter();
        // Press and release on the grip without a move toggles the bar, which collapses the picker
        // here.
        lower.mouseDown (mouseEventOn (lower, gripOf (lower)));
        lower.mouseUp (mouseEventOn (lower, gripOf (lower)));

        editor->getSidebar().setSidebarWidth (300);
        // Calls the splitter's callback directly, in place of a click on it.
        editor->getSidebar().getSplitter().onToggle();
        ASSERT_TRUE (editor->getSidebar().isCollapsed());
        EXPECT_EQ (editor->getSuggestionsPanel().getX(), 8) << "the collapsed sidebar's layout hook";
    }

    // Written after the first editor has closed, because closing stores the layout and would
    // overwrite these values.
    writeSettings ({ { "uiOther_progressionHeight", 500 }, { "uiOther_pickerCollapsed", false },
                     { "uiOther_sidebarCollapsed", false }, { "uiOther_sidebarWidth", 150 } });

    auto reopened = openEditor (*rig);
    EXPECT_EQ (reopened->getLayout().progressionHeight, 220);
    EXPECT_TRUE (reopened->getLayout().pickerCollapsed);
    EXPECT_TRUE (reopened->getLowerSplitter().isCollapsed());
    EXPECT_FALSE (reopened->getUpperSplitter().isCollapsed());
    EXPECT_TRUE (reopened->getSidebar().isCollapsed());
    EXPECT_EQ (reopened->getSidebar().getSidebarWidth(), 300);
    // A collapsed picker takes no height; its stored height is a separate value.
    EXPECT_EQ (reopened->getChordPicker().getHeight(), 0);
}

// The upper bar dragged with the mouse in a window of that size by dy.
void dragUpperBar (OstinelAudioProcessorEditor& editor, float dy)
{
    // The press is off the grip because a press on it never drags. A negative dy moves the bar up
    // and asks for a lower progression.
    auto& bar = editor.getUpperSplitter();
    bar.mouseDown (mouseEventOn (bar, offGripOf (bar)));
    bar.mouseDrag (mouseEventOn (bar, offGripOf (bar) + juce::Point<float> (0.0f, dy), true));
    bar.mouseUp (mouseEventOn (bar, offGripOf (bar) + juce::Point<float> (0.0f, dy), true));
}

// At 900 x 600 the upper panel cannot get any lower, so the drag shows no effect. The stored split
// must then stay untouched too, or the larger window would later reveal a change the user never
// saw.
TEST_F (EditorLifecycle, ADividerDragASmallWindowCannotShowLeavesTheLargeLayoutAsItWasAfterARestart)
{
    {
        ProcessorRig rig;
        auto editor = openEditor (*rig);
        editor->setSize (900, 600);
        const auto before = editor->getProgressionView().getBounds();
        dragUpperBar (*editor, -90.0f);
        EXPECT_EQ (editor->getProgressionView().getBounds(), before) << "nothing moved";

        // Back at the reference size, a drag that had been recorded in secret would show up as
        // heights other than 180 and 350.
        editor->setSize (1280, 860);
        EXPECT_EQ (editor->getProgressionView().getHeight(), 180);
        EXPECT_EQ (editor->getSuggestionsPanel().getHeight(), 350);
    }

    EXPECT_EQ (settingOnDisk ("uiOther_progressionHeight"), "180");
    EXPECT_EQ (settingOnDisk ("uiOther_pickerHeight"), "266");

    // A new processor has no layout from an earlier editor, so this one has to come from the
    // settings file, as after a restart of the program.
    ProcessorRig restarted;
    auto editor = openEditor (*restarted);
    EXPECT_EQ (editor->getProgressionView().getHeight(), 180);
    EXPECT_EQ (editor->getSuggestionsPanel().getHeight(), 350);
    EXPECT_EQ (editor->getChordPicker().getHeight(), 266);
}

// The split is stored as a share of the space above the least heights, converted to the reference
// height, so the stored 243 is not the 200 seen on screen.
TEST_F (EditorLifecycle, ADividerDraggedInASmallWindowComesBackAfterARestartAsTheSameShareAtEverySize)
{
    {
        ProcessorRig rig;
        auto editor = openEditor (*rig);
        editor->setSize (1280, 800);
        dragUpperBar (*editor, 20.0f);
        EXPECT_EQ (editor->getProgressionView().getHeight(), 200) << "the bar follows the pointer";
    }

    // 20 of the 28 pixels above the least heights at 800 are 63 of 88 at 860.
    EXPECT_EQ (settingOnDisk ("uiOther_progressionHeight"), "243");
    // The reference height stays 860 although the window was 800 high when it closed; the stored
    // panel heights are meaningful only together with it.
    EXPECT_EQ (settingOnDisk ("uiOther_logicalHeight"), "860");

    ProcessorRig restarted;
    auto editor = openEditor (*restarted);
    EXPECT_EQ (editor->getProgressionView().getHeight(), 243);
    // The 63 pixels the progression gained come out of the suggestions: 350 - 63 = 287.
    EXPECT_EQ (editor->getSuggestionsPanel().getHeight(), 287);
    editor->setSize (1280, 800);
    // The way back: 63 of 88 spare pixels at 860 are about 20 of the 28 at 800, so the progression
    // is 180 + 20 = 200 again.
    EXPECT_EQ (editor->getProgressionView().getHeight(), 200);
}

// Where the press lands decides between the two gestures: on the grip in the middle it can only
// toggle, at x = 20 it can only drag. A toggle also needs the release to be near the middle.
TEST_F (EditorLifecycle, SplitterBarsDragOffTheirGripAndToggleOnIt)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& upper = editor->getUpperSplitter();

    upper.mouseDown (mouseEventOn (upper, gripOf (upper)));
    upper.mouseDrag (mouseEventOn (upper, gripOf (upper) + juce::Point<float> (0.0f, 50.0f), true));
    EXPECT_EQ (editor->getLayout().progressionHeight, 180) << "a press on the grip never drags";
    upper.mouseUp (mouseEventOn (upper, gripOf (upper) + juce::Point<float> (20.0f, 50.0f), true));
    EXPECT_FALSE (editor->getLayout().suggestionsCollapsed) << "released 20 pixels from the middle";

    upper.mouseDown (mouseEventOn (upper, gripOf (upper)));
    // A release 14 pixels from the middle still counts as on the grip, while the one 20 pixels
    // away above did not. The upper bar folds away the suggestions, the lower one the picker.
    upper.mouseUp (mouseEventOn (upper, gripOf (upper) + juce::Point<float> (14.0f, 0.0f)));
    EXPECT_TRUE (editor->getLayout().suggestionsCollapsed);
    EXPECT_TRUE (upper.isCollapsed());
    EXPECT_EQ (editor->getSuggestionsPanel().getHeight(), 0);

    auto& lower = editor->getLowerSplitter();
    lower.mouseDown (mouseEventOn (lower, gripOf (lower)));
    lower.mouseUp (mouseEventOn (lower, gripOf (lower)));
    ASSERT_TRUE (editor->getLayout().pickerCollapsed);

    // Dragging the collapsed picker's bar up expands it from its minimum.
    lower.mouseDown (mouseEventOn (lower, offGripOf (lower)));
    // The drag starts from the picker's least height, not from zero: 266 + 30 = 296.
    lower.mouseDrag (mouseEventOn (lower, offGripOf (lower) + juce::Point<float> (0.0f, -30.0f), true));
    EXPECT_FALSE (editor->getLayout().pickerCollapsed);
    EXPECT_FALSE (lower.isCollapsed());
    EXPECT_EQ (editor->getChordPicker().getHeight(), 296);
}

// The host may hand over a state at any moment, so the editor does not change inside
// setStateInformation() but takes the new patterns over later, from a timer.
TEST_F (EditorLifecycle, AStateRestoredWhileOpenBringsItsPatternsIntoTheEditorAtTheNextTick)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    ASSERT_FALSE (editor->isPatternModeActive());

    // The state comes from a second instance, so the patterns can reach this editor through the
    // restored bytes alone.
    ProcessorRig source;
    PatternBank bank;
    bank.slots[0] = onePatternNote();
    bank.slots[0].bpm = 90.0f;
    source->getPlayback().setPatternBank (bank);
    const auto saved = stateOf (*source);
    rig->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FALSE (editor->isPatternModeActive()) << "taken over by the timer, not inside the host's call";

    // The wait ends as soon as the patterns have arrived. Three seconds is the limit for a slow
    // machine, after which the checks below fail instead of the test hanging.
    const auto giveUp = juce::Time::getMillisecondCounter() + 3000;
    while (! editor->isPatternModeActive() && juce::Time::getMillisecondCounter() < giveUp)
        runPendingMessages (20);

    EXPECT_TRUE (editor->isPatternModeActive());
    EXPECT_EQ (editor->getPatternBank().slots[0].notes.size(), 1u);
    // In the sidebar this is a callback that can be empty, so it is checked before it is called;
    // its answer has to agree with the editor's.
    EXPECT_FALSE (editor->getSidebar().isPatternModeActive == nullptr);
    EXPECT_TRUE (editor->getSidebar().isPatternModeActive());
}

// A status text changes nothing the views show: the toast shows it, and every card,
// suggestion row and library row stays the one it was. A chord edit makes the strip and
// the suggestions anew, but the library's rows only follow a change of the library.
TEST_F (EditorLifecycle, AStatusTextRebuildsNoViewAndAChordEditNoLibraryRow)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& state = rig->getAppState();
    // Changes still pending from the opening are delivered first. Otherwise a late rebuild would
    // delete the watched components and look like an effect of the status text.
    state.dispatchPendingMessages();
    runPendingMessages (5);
    auto& strip = editor->getProgressionView().getStrip();
    auto& suggestions = editor->getSuggestionsPanel().getList();
    auto& library = editor->getSidebar().getItemList();
    // The first element of each view is watched below. An empty view would give a null pointer
    // from the start, which could not be told from a deleted component.
    ASSERT_GT (strip.getCards().size(), 0);
    ASSERT_GT (suggestions.getNumItems(), 0);
    ASSERT_GT (library.getNumRows(), 0);

    // Each goes null when what it points at is deleted.
    using Watched = juce::Component::SafePointer<juce::Component>;
    const Watched card (strip.getCards()[0]), suggestion (suggestions.getItem (0)), libraryRow (library.getRow (0));

    state.postStatus ("Saved progression.mid");
    runPendingMessages (5);
    EXPECT_EQ (editor->getToast().getText(), "Saved progression.mid");
    EXPECT_NE (card.getComponent(), nullptr);
    EXPECT_NE (suggestion.getComponent(), nullptr);
    EXPECT_NE (libraryRow.getComponent(), nullptr);

    // The edit goes to the last chord while the first card is watched, so its pointer going null
    // shows that cards are replaced without regard to which chord changed.
    state.replaceChord (state.chords.back().id, Chord ("G", "7"));
    runPendingMessages (5);
    EXPECT_EQ (strip.getCards().getLast()->getChord().display, "G7");
    EXPECT_EQ (card.getComponent(), nullptr) << "the strip is made anew after an edit";
    EXPECT_NE (libraryRow.getComponent(), nullptr) << "the library did not change";
    // Replacing a chord leaves the number of chords as it was, so the label has to match the
    // model's current counts.
    EXPECT_EQ (editor->getSidebar().getCountsLabel().getText(),
               libraryCountsText ((int) state.chords.size(), (int) state.savedProgressions.size()));
}

// An open window at rest: the processor's timer ticks and the message loop runs (the
// editor has no timer), and nothing is made anew or told of a change.
TEST_F (EditorLifecycle, AtRestTheTimersTickWithoutRebuildingAnyView)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& state = rig->getAppState();
    state.dispatchPendingMessages();
    runPendingMessages (5);

    using Watched = juce::Component::SafePointer<juce::Component>;
    const Watched card (editor->getProgressionView().getStrip().getCards()[0]);
    const Watched suggestion (editor->getSuggestionsPanel().getList().getItem (0));
    const Watched libraryRow (editor->getSidebar().getItemList().getRow (0));
    // Created after the pending messages are out, so it counts what happens from here on and not
    // the opening.
    testsupport::BroadcastCounter broadcasts (state);

    // The ticks are called by hand, so sixty of them pass at once and do not depend on real time.
    for (int tick = 0; tick < 60; ++tick)
        rig->timerCallback();
    runPendingMessages (300); // the progression view's own timer, about ten times

    EXPECT_EQ (broadcasts.take(), 0);
    EXPECT_NE (card.getComponent(), nullptr);
    EXPECT_NE (suggestion.getComponent(), nullptr);
    EXPECT_NE (libraryRow.getComponent(), nullptr);
    EXPECT_FALSE (editor->getProgressionView().getStrip().getCards()[0]->isPlaying());
}

// The processor outlives its editor, so a callback left in it would run on a destroyed object.
// Closing has to end the capture and clear the editor's callbacks, but leave those the processor
// set for itself.
TEST_F (EditorLifecycle, ClosingDuringACaptureStopsItAndLeavesNoHookBehind)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    rig->beginMidiCapture();
    rig->armCaptureAtNextBar (1);
    int reports = 0;
    rig->getEditorHooks().onCaptureFinished = [&reports] { ++reports; };   // as a capture flow of the editor installs it
    // Set by hand so that the check below shows a hook being removed, not one that was never
    // there.
    rig->getAppState().getTempoHook = [] { return 120.0f; };

    // Runs the editor's destructor; everything checked from here on is what it left behind.
    editor.reset();

    EXPECT_FALSE (rig->isCapturing());
    EXPECT_FALSE (rig->getEditorHooks().onCaptureFinished);
    EXPECT_FALSE (rig->getEditorHooks().onPlayStateChanged);
    EXPECT_FALSE (rig->getAppState().getTempoHook);
    EXPECT_TRUE (rig->getAppState().afterLoadOrClearHook) << "the processor's own hooks stay";

    // The views and the toast have left the model's listeners.
    rig->getAppState().appendChord (Chord ("D", "min", {}, {}));
    runPendingMessages (50);
    rig.run (0.5);
    EXPECT_EQ (reports, 0);
}

// Both editors live in one process and share the settings file and JUCE's default look, so theme
// and dialogs must hang on the editor itself.
TEST_F (EditorLifecycle, TwoEditorsOfTwoInstancesKeepTheirOwnThemesAndDialogs)
{
    const auto* defaultLook = &juce::LookAndFeel::getDefaultLookAndFeel();

    // The file is written before each instance is made: the first reads dark, the second light.
    // The later write must not reach the editor that is already open.
    writeSettings ({ { "darkMode", true } });
    ProcessorRig a;
    auto first = openEditor (*a);
    writeSettings ({ { "darkMode", false } });
    ProcessorRig b;
    auto second = openEditor (*b);

    EXPECT_TRUE (first->isDarkTheme());
    EXPECT_FALSE (second->isDarkTheme());
    EXPECT_TRUE (theme::isDark (first->getSidebar()));
    EXPECT_FALSE (theme::isDark (second->getSidebar()));
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), defaultLook) << "no editor takes JUCE's default";

    // The component passed in decides which editor the dialog belongs to.
    OstinelDialogOverlay::showMessage (&first->getSidebar(), "First", "of the first editor", { { "OK" } }, nullptr);
    int secondResult = 99;
    OstinelDialogOverlay::showMessage (&second->getSidebar(), "Second", "of the second editor", { { "OK" } },
                                       [&secondResult] (int index) { secondResult = index; });

    // Closing one editor may take down its own dialog, but not one that lies over the other.
    first.reset();
    runPendingMessages (50);

    OstinelDialogOverlay* left = nullptr;
    // A dialog is a direct child of its editor, so the search need not go any deeper.
    for (auto* child : second->getChildren())
        if (auto* overlay = dynamic_cast<OstinelDialogOverlay*> (child))
            left = overlay;

    ASSERT_NE (left, nullptr) << "the other editor's dialog stays open";
    EXPECT_EQ (left->getTitleText(), "Second");
    // The callback would store a button index here; the starting value 99 still in place means the
    // dialog was not answered by the other editor closing.
    EXPECT_EQ (secondResult, 99);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), defaultLook);
    // The sidebar has no look of its own here and finds the one set on its editor through its
    // parents, which is how each window keeps its theme.
    EXPECT_EQ (&second->getSidebar().getLookAndFeel(), &second->getOstinelLookAndFeel());
    EXPECT_FALSE (theme::isDark (*left));
}

//==============================================================================
struct EditorPictures : EditorTest, ::testing::WithParamInterface<Mode>
{
    // The test parameter is the theme. Each test writes it to the settings as darkMode before it
    // makes the rig, and uses it again for the expected colours and picture names.
    bool dark() const { return GetParam() == Mode::dark; }
    juce::String suffix() const { return dark() ? "dark" : "light"; }
};

TEST_P (EditorPictures, TheWholeWindowAtTheDefaultSize)
{
    writeSettings ({ { "darkMode", dark() } });
    ProcessorRig rig;
    auto editor = openEditor (*rig);

    // At a scale of 1.0 one pixel of the picture is one pixel of the editor, whatever the
    // display's scale.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    expectPicture (image, "editor-" + suffix() + ".png");

    // The editor's own background is a rounded rectangle; the panels paint over it.
    juce::Image own (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    {
        juce::Graphics g (own);
        // Calling paint() directly draws the editor without its children, on a transparent image.
        // The unpainted corner therefore keeps alpha 0, and the pixel at (640, 430), the centre,
        // shows the bare background.
        editor->paint (g);
    }
    EXPECT_EQ (own.getPixelAt (1, 1).getAlpha(), 0) << "the rounded corner stays unpainted";
    EXPECT_TRUE (coloursNear (own.getPixelAt (640, 430), theme::background (GetParam())));
}

TEST_P (EditorPictures, ADraggedMidiFileVeilsTheWindowUntilItLeavesOrDrops)
{
    writeSettings ({ { "darkMode", dark() } });
    ProcessorRig rig;
    auto editor = openEditor (*rig);

    EXPECT_FALSE (editor->isInterestedInFileDrag ({ "/tmp/notes.txt" }));
    // One MIDI file among others is enough, and the case of its extension does not matter.
    ASSERT_TRUE (editor->isInterestedInFileDrag ({ "/tmp/notes.txt", "/tmp/SONG.MID" }));

    editor->fileDragEnter ({ "/tmp/SONG.MID" }, 100, 100);
    EXPECT_TRUE (editor->isFileDragActive());
    const auto veiled = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    expectPicture (veiled, "editor-drop-" + suffix() + ".png");

    const auto frame = dark() ? theme::accent (Mode::dark) : juce::Colour (0xff5b3b99);
    // (8, 430) lies on the left side of the veil's frame, halfway down the 860 pixels. The
    // tolerance of 30 allows for the frame being blended with what is under it.
    EXPECT_TRUE (coloursNear (veiled.getPixelAt (8, 430), frame, 30)) << veiled.getPixelAt (8, 430).toDisplayString (true);

    editor->fileDragExit ({ "/tmp/SONG.MID" });
    EXPECT_FALSE (editor->isFileDragActive());

    editor->fileDragEnter ({ "/tmp/SONG.MID" }, 100, 100);
    // The veil has two ways to end, leaving and dropping, so the file is brought in a second time
    // to test the drop.
    editor->filesDropped ({ "/tmp/notes.txt", "/tmp/SONG.MID" }, 100, 100);
    EXPECT_FALSE (editor->isFileDragActive());
}

// A bare virtual display has no compositing window manager: a transparent window would
// show its corners black there.
TEST_P (EditorPictures, TheStandaloneWindowLosesItsTitleBarOnceAndStaysOpaqueWithoutACompositor)
{
    // The checks for an opaque window hold only without a compositor, so the test stops here on a
    // display that has one.
    ASSERT_FALSE (juce::Desktop::canUseSemiTransparentWindows()) << "the test display has a compositor";

    writeSettings ({ { "darkMode", dark() } });
    ProcessorRig rig (juce::AudioProcessor::wrapperType_Standalone);
    auto editor = std::make_unique<OstinelAudioProcessorEditor> (*rig);
    juce::DocumentWindow window ("Ostinel", juce::Colours::black, juce::DocumentWindow::closeButton);
    // The window does not own the editor, which stays with the unique_ptr; true makes the window
    // size itself to the content. Being added to the window is what lets the editor adapt it,
    // before any message has run.
    window.setContentNonOwned (editor.get(), true);

    EXPECT_TRUE (editor->isWindowAdapted());
    EXPECT_EQ (window.getTitleBarHeight(), 0);
    EXPECT_EQ (editor->getBounds().getHeight(), 860) << "the content keeps its size";
    EXPECT_EQ (editor->getLayout().progressionHeight, 180) << "and its panels their heights";
    EXPECT_EQ (editor->getLayout().pickerHeight, 266);
    EXPECT_EQ (editor->getSuggestionsPanel().getHeight(), 350);
    const auto border = window.getContentComponentBorder();
    // The window is the content plus its border. With the title bar gone, the content must still
    // have its full 1280 x 860 and not lose or gain the bar's height.
    EXPECT_EQ (window.getWidth(), 1280 + border.getLeftAndRight());
    EXPECT_EQ (window.getHeight(), 860 + border.getTopAndBottom());
    EXPECT_TRUE (window.isOpaque());
    EXPECT_FALSE (window.isDropShadowEnabled());

    const auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
    expectPicture (image, "editor-window-" + suffix() + ".png");
    // The border's left and top give the content's first pixel, its rounded corner. In an opaque
    // window the background colour has to fill what the editor leaves unpainted there.
    const auto corner = image.getPixelAt (border.getLeft(), border.getTop());
    EXPECT_TRUE (coloursNear (corner, theme::background (GetParam()))) << corner.toDisplayString (true);

    editor->setDarkTheme (! dark());
    EXPECT_TRUE (coloursNear (window.getBackgroundColour(), theme::background (dark() ? Mode::light : Mode::dark)))
        << "the window follows a theme switch";

    // The title bar is given back and the editor told again that its parents changed. Were the
    // window adapted a second time, the height would be 0 again.
    window.setTitleBarHeight (24);
    editor->parentHierarchyChanged();
    EXPECT_EQ (window.getTitleBarHeight(), 24) << "adapted once only";

    // Takes the editor out while both objects are still alive; the window is destroyed first, then
    // the editor, then the rig.
    window.clearContentComponent();
}

// What a musician sees at the window's least size, at 900 x 600, 1366 x 728 and 1920 x 1080:
// every toolbar control on the bar or in its menu, a whole row of cards under the bar band,
// the suggestions' tabs and two whole lines of chords. The pictures are the ones in
// docs/images (window-<size>-<theme>.png).
TEST_P (EditorPictures, TheWindowAtItsLeastSizeAndAtThreeScreenSizes)
{
    writeSettings ({ { "darkMode", dark() } });
    ProcessorRig rig (juce::AudioProcessor::wrapperType_Standalone);
    auto& state = rig->getAppState();
    // The progression is replaced by seven known chords, so the pictures do not depend on what a
    // new processor starts with.
    state.clearProgression();
    std::vector<Chord> chords;
    for (const auto& [root, quality] : std::vector<std::pair<const char*, const char*>> {
             { "C", "maj7" }, { "A", "min7" }, { "D", "min7" }, { "G", "7" }, { "Bb", "7" }, { "E", "m7b5" }, { "A", "7" } })
        chords.push_back (testsupport::chordOf (root, quality));
    state.appendChords (chords);
    state.setMeter (4, 4);
    state.takeStatusText();   // no toast over the pictures
    auto editor = openEditor (*rig);

    struct Size { int width, height; const char* name; };
    for (const auto& size : { Size { 640, 430, "640x430" }, Size { 900, 600, "900x600" }, Size { 1366, 728, "1366x728" },
                              Size { 1920, 1080, "1920x1080" } })
    {
        // One editor goes through the four sizes from small to large, so each layout also has to
        // be right after a resize and not just after opening.
        editor->setSize (size.width, size.height);
        runPendingMessages (20);
        SCOPED_TRACE (size.name);

        auto& toolbar = editor->getToolbar();
        // These five must be on the bar itself even at 640 pixels; controls not named here may
        // move into the menu.
        for (const char* kept : { "key", "tempo", "meter", "play", "menu" })
            EXPECT_TRUE (toolbar.findControl<juce::Component> (kept)->isVisible()) << kept;

        auto& viewport = editor->getProgressionView().getViewport();
        const auto& cards = editor->getProgressionView().getStrip().getCards();
        ASSERT_FALSE (cards.isEmpty());
        EXPECT_LE (cards[0]->getBottom(), viewport.getMaximumVisibleHeight()) << "the whole card under the bar band";
        EXPECT_EQ (boundsIn (editor->getChordPicker(), *editor).getBottom(), size.height);

        auto& suggestions = editor->getSuggestionsPanel();
        const auto panel = boundsIn (suggestions, *editor);
        const auto tabs = boundsIn (suggestions.getCategoryTabs(), *editor);
        EXPECT_TRUE (suggestions.getCategoryTabs().isVisible());
        EXPECT_TRUE (panel.contains (tabs)) << "the tabs lie whole in the panel";
        // Two whole lines, counted without rows cut off by the viewport's edge, also at a height
        // of 430.
        EXPECT_GE (wholeLinesOfChordsShown (suggestions), 2);

        expectPicture (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f),
                      "window-" + juce::String (size.name) + "-" + suffix() + ".png");
    }
}

// Runs every EditorPictures test once per theme; the function turns the parameter into the
// readable ending of the test's name.
INSTANTIATE_TEST_SUITE_P (BothThemes, EditorPictures, ::testing::Values (Mode::light, Mode::dark),
                          [] (const auto& info) { return info.param == Mode::dark ? "Dark" : "Light"; });

} // namespace
