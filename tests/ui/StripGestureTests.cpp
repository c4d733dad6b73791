// The strip's gestures on top of its cards: a suggestion dragged from the suggestions
// panel and dropped between cards, cards moved by the mouse, the card menu's results by
// chord id, and the key-change popup's opening from a connector with its pathway
// searches.

#include "StripTestSupport.h"

#include "ui/suggestions/SuggestionItem.h"
#include "ui/suggestions/logic/SuggestionRowRules.h"
#include "ui/keychange/KeyChangePopup.h"
#include "ui/keychange/KeyChangeOpening.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// Reduces a chord list to plain strings so that one assertion can check content, order and length
// together. A rest is written as "rest" whatever its display text holds, so C, a rest and F read
// as { "C", "rest", "F" }.
juce::StringArray symbolsOf (const std::vector<Chord>& chords)
{
    juce::StringArray symbols;
    for (const auto& chord : chords)
        symbols.add (chord.isRest() ? juce::String ("rest") : chord.display);
    return symbols;
}

//==============================================================================
// A suggestion row and the strip under one drag container, driven through the window.
struct RowAndStrip : public ::testing::Test
{
    // JUCE finds the container for a drag by walking up the parents of the dragged component, so
    // the row and the strip need a common ancestor of this kind.
    struct DragHost : public juce::Component,
                      public juce::DragAndDropContainer
    {
    };

    // The viewport moves from the harness's own place into the host, which puts the strip under
    // the same drag container as the row. It sits at y = 200 and the row at y = 40, so a point on
    // one should not hit the other. The window is shown here because the mouse helper needs its
    // peer.
    RowAndStrip()
    {
        harness.editor.addAndMakeVisible (host);
        host.setBounds (harness.editor.getLocalBounds());
        host.addAndMakeVisible (harness.viewport);
        harness.layOut (1200, 160);
        harness.viewport.setTopLeftPosition (0, 200);
        harness.show();
        harness.setChords ({ chordNamed ("C", "maj"), chordNamed ("F", "maj"), chordNamed ("G", "maj") });

        auto suggestion = MusicTheory::makeSuggestion ("A", "min", "vi", "tonic", "diatonic", 0.9, true, {}, {}, {}, {}, {});
        row = std::make_unique<SuggestionsComponent::Item> (harness.state, suggestion, nullptr, nullptr, nullptr);
        host.addAndMakeVisible (*row);
        row->setBounds (40, 40, row->getPreferredWidth(), row->getPreferredHeight());
    }

    // The mouse at a point of a component, as the window reports it.
    void mouse (juce::Component& over, juce::Point<int> at, bool buttonDown)
    {
        // Events enter at the window's peer, so JUCE itself does the hit testing and tracks the
        // drag. The point is given in the coordinates of the component and converted to the
        // editor's. A missing peer ends only this helper, not the calling test.
        auto* peer = harness.editor.getPeer();
        ASSERT_NE (peer, nullptr);
        // The button state alone tells JUCE what happened: going from up to down is a press, a new
        // position while down is a drag, and going back to up is the release. A sequence of calls
        // must therefore keep that order.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                harness.editor.getLocalPoint (&over, at).toFloat(),
                                buttonDown ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    // Members are destroyed in reverse order: the row goes first, then the host, then the harness
    // whose state was handed to the row. Keep the harness declared before the other two.
    StripHarness harness;
    DragHost host;
    std::unique_ptr<SuggestionsComponent::Item> row;
};

TEST_F (RowAndStrip, ASuggestionDraggedOntoTheStripIsInsertedWhereItIsDropped)
{
    auto& strip = harness.strip;
    // 40 pixels left of the centre of G's card, so the drop counts as before G, at index 2.
    const auto betweenFAndG = harness.card (2).getBounds().getCentre() - juce::Point<int> (40, 0);

    // A hover, a press, then a move of 15 pixels with the button held, which is enough to turn the
    // press into a drag.
    mouse (*row, { 60, 17 }, false);
    mouse (*row, { 60, 17 }, true);
    mouse (*row, { 75, 17 }, true);
    ASSERT_TRUE (host.isDragAndDropActive());
    mouse (strip, betweenFAndG - juce::Point<int> (10, 0), true);
    mouse (strip, betweenFAndG, true);
    // The insertion bar is expected in the gap in front of G, 10 pixels left of its card, while
    // the button is still down.
    EXPECT_EQ (strip.getDropMarker(), ProgressionComponent::Strip::DropMarker::bar);
    EXPECT_EQ (strip.getInsertionBar().getX(), harness.card (2).getX() - 10);

    mouse (strip, betweenFAndG, false);
    runPendingMessages (50);
    harness.settle();
    EXPECT_EQ (symbolsOf (harness.state.chords), juce::StringArray ({ "C", "F", "Am", "G" }));
    // The numeral shows that the drop carries the suggestion's data and not just a chord symbol.
    // The single undo step below is the insertion, as filling the strip through the harness adds
    // none.
    EXPECT_EQ (harness.state.chords[2].numeral, "vi");
    EXPECT_EQ (strip.getDropMarker(), ProgressionComponent::Strip::DropMarker::hidden);
    EXPECT_EQ (harness.state.undoStack.size(), 1u);

    // Past the last card's centre the placeholder lights up and the chord is appended. (The
    // first drag's picture goes at its next 200 ms tick; until then the row cannot drag again.)
    runPendingMessages (300);
    mouse (*row, { 60, 17 }, false);
    mouse (*row, { 60, 17 }, true);
    mouse (*row, { 75, 17 }, true);
    ASSERT_TRUE (host.isDragAndDropActive());
    // The strip now has four cards, so G is at index 3. A point 10 pixels right of its centre has
    // no card left to go before, which gives the end marker instead of the bar and appends the
    // chord at index 4.
    const auto pastG = harness.card (3).getBounds().getCentre() + juce::Point<int> (10, 0);
    mouse (strip, pastG, true);
    EXPECT_EQ (strip.getDropMarker(), ProgressionComponent::Strip::DropMarker::end);
    mouse (strip, pastG, false);
    runPendingMessages (50);
    EXPECT_EQ (symbolsOf (harness.state.chords), juce::StringArray ({ "C", "F", "Am", "G", "Am" }));
}

TEST (StripGestures, AnythingButASuggestionIsRefusedAndInsertsNothing)
{
    StripHarness harness;
    harness.setChords ({ chordNamed ("C", "maj") });
    auto& strip = harness.strip;

    // The var takes a counted reference to the object, so nothing here deletes it. It has a root
    // like a chord might, but was not built by makeSuggestionDragPayload.
    auto* other = new juce::DynamicObject();
    other->setProperty ("root", "D");
    const juce::DragAndDropTarget::SourceDetails details (juce::var (other), nullptr, { 5, 50 });
    EXPECT_FALSE (strip.isInterestedInDragSource (details));

    // JUCE would not send these calls to a target that declined the source. Making them directly
    // checks that the strip also refuses by itself, without showing a marker or adding a chord.
    strip.itemDragEnter (details);
    strip.itemDropped (details);
    harness.settle();
    EXPECT_EQ (harness.state.chords.size(), 1u);
    EXPECT_EQ (strip.getDropMarker(), ProgressionComponent::Strip::DropMarker::hidden);
}

TEST (StripGestures, ADropGoesBeforeTheChordOfTheCardUnderItEvenWhenTheModelMovedOnMeanwhile)
{
    StripHarness harness;
    harness.layOut (1200, 160);
    harness.setChords ({ chordNamed ("C", "maj"), chordNamed ("F", "maj"), chordNamed ("G", "maj") });
    auto& strip = harness.strip;
    const auto leftOfG = harness.card (2).getBounds().getCentre() - juce::Point<int> (20, 0);

    // A chord arrives in front (a host restore, say) before the strip was rebuilt.
    harness.state.chords.insert (harness.state.chords.begin(), chordNamed ("A", "min"));

    // The cards still show C, F, G while the model is already Am, C, F, G, because nothing has
    // settled in between. The card under the drop has index 2 but its chord is now at index 3.
    // Going by the card's index would give Am, C, Em, F, G; going by the chord's id gives Am, C,
    // F, Em, G.
    const juce::DragAndDropTarget::SourceDetails details (makeSuggestionDragPayload (chordNamed ("E", "min")), nullptr, leftOfG);
    ASSERT_TRUE (strip.isInterestedInDragSource (details));
    strip.itemDropped (details);
    EXPECT_EQ (symbolsOf (harness.state.chords), juce::StringArray ({ "Am", "C", "F", "Em", "G" }));
}

//==============================================================================
TEST (StripGestures, ACardDraggedPastTheLastOneMovesToTheEndAndItsOldNeighbourIsUntied)
{
    StripHarness harness;
    harness.layOut (1200, 160);
    // Three equal chords can carry ties from one to the next, and the different display texts keep
    // them apart once they have moved.
    auto first = chordNamed ("C", "maj"), second = chordNamed ("C", "maj"), third = chordNamed ("C", "maj");
    first.display = "C (1)";
    second.display = "C (2)";
    second.tied = true;
    third.display = "C (3)";
    third.tied = true;
    harness.setChords ({ first, second, third });

    auto& card = harness.card (0);
    const juce::Point<float> body { 60.0f, 50.0f };
    card.mouseDown (mouseEventOn (card, body, false, juce::ModifierKeys::leftButtonModifier));
    // Moving 300 pixels to the right takes the card beyond the last one. With no card to stand in
    // front of, the bar is placed 8 pixels after the right edge of the last card.
    card.mouseDrag (mouseEventOn (card, body + juce::Point<float> (300.0f, 0.0f), true, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (harness.strip.getDropMarker(), ProgressionComponent::Strip::DropMarker::bar);
    EXPECT_EQ (harness.strip.getInsertionBar().getX(), harness.card (2).getRight() + 8);

    // The release is given at the starting point in the card's own coordinates, and the card must
    // still go to the end.
    card.mouseUp (mouseEventOn (card, body, true));
    EXPECT_EQ (harness.strip.getDropMarker(), ProgressionComponent::Strip::DropMarker::hidden);
    harness.settle();
    // C (2) was tied to C (1), which no longer precedes it, so its tie is dropped. C (3) still
    // follows C (2) and keeps its tie. The moved chord had none and gains none at the end,
    // although an equal chord now stands before it.
    EXPECT_EQ (symbolsOf (harness.state.chords), juce::StringArray ({ "C (2)", "C (3)", "C (1)" }));
    EXPECT_FALSE (harness.state.chords[0].tied) << "it followed the moved chord";
    EXPECT_TRUE (harness.state.chords[1].tied);
    EXPECT_FALSE (harness.state.chords[2].tied);
    EXPECT_EQ (harness.state.undoStack.size(), 1u);

    // Dropped back over its own gap it snaps back, and the model is untouched.
    auto& middle = harness.card (1);
    const auto before = middle.getPosition();
    middle.mouseDown (mouseEventOn (middle, body, false, juce::ModifierKeys::leftButtonModifier));
    middle.mouseDrag (mouseEventOn (middle, body + juce::Point<float> (8.0f, 0.0f), true, juce::ModifierKeys::leftButtonModifier));
    middle.mouseUp (mouseEventOn (middle, body, true));
    EXPECT_EQ (middle.getPosition(), before);
    EXPECT_EQ (harness.state.undoStack.size(), 1u);
}

//==============================================================================
TEST (StripGestures, ACardMenuResultActsOnTheChordItWasOpenedForWhereverItIsNow)
{
    StripHarness harness;
    harness.setChords ({ chordNamed ("C", "maj"), chordNamed ("F", "maj"), chordNamed ("G", "7") });
    auto& strip = harness.strip;
    // The id is copied before the model changes. It is the only link to F that survives the
    // insertion below, which moves F from index 1 to index 2.
    const auto f = harness.state.chords[1].id;

    // Something else came first while the menu was open.
    harness.state.insertChord (0, chordNamed ("A", "min"));
    harness.settle();

    // Result 2 duplicates the chord directly after itself. Acting on the old index 1 would have
    // copied C and given Am, C, C, F, G7.
    strip.applyCardMenuResult (f, 2, -1, nullptr);
    harness.settle();
    EXPECT_EQ (symbolsOf (harness.state.chords), juce::StringArray ({ "Am", "C", "F", "F", "G7" }));

    std::vector<std::pair<int, int>> recordings;
    const auto record = [&recordings] (int index, int slot) { recordings.emplace_back (index, slot); };
    // Result 200 takes the slot from the third argument, here 2. Result 212 yields slot 2 although
    // that argument is -1, so the slot comes from the result itself. Both report index 2, where F
    // is now, not index 1, where it was first.
    strip.applyCardMenuResult (f, 200, 2, record);
    strip.applyCardMenuResult (f, 212, -1, record);
    EXPECT_EQ (recordings, (std::vector<std::pair<int, int>> { { 2, 2 }, { 2, 2 } }));

    strip.applyCardMenuResult (f, 110, -1, record);
    EXPECT_EQ (harness.state.chords[2].patternSlot, -1);
    strip.applyCardMenuResult (f, 1, -1, record);
    EXPECT_TRUE (harness.state.chords[2].vlAnchor);

    // Once the chord is gone nothing happens.
    const auto steps = harness.state.undoStack.size();
    // This removes the original F and leaves its copy at index 3. The calls that follow find
    // nothing under the old id, so the copy must have an id of its own. The one extra undo step is
    // the deletion.
    harness.state.deleteChord (2);
    harness.settle();
    strip.applyCardMenuResult (f, 2, -1, record);
    strip.applyCardMenuResult (f, 1, -1, record);
    EXPECT_EQ (harness.state.undoStack.size(), steps + 1);
    EXPECT_EQ (symbolsOf (harness.state.chords), juce::StringArray ({ "Am", "C", "F", "G7" }));
}

TEST (StripGestures, ARightClickOpensTheCardMenuButARestHasNone)
{
    StripHarness harness;
    harness.show();
    // A default-constructed Chord is a rest, which makes card 1 the one without a menu.
    harness.setChords ({ chordNamed ("C", "maj"), Chord() });

    // The menu opens inside the click; it is looked for before the message loop runs, whose
    // menu timer closes a menu when the test's window holds no keyboard focus.
    auto& rest = harness.card (1);
    rest.mouseDown (mouseEventOn (rest, { 50.0f, 50.0f }, false, juce::ModifierKeys::rightButtonModifier));
    // dismissAllActiveMenus returns whether a menu was open, so it serves as the probe and cleans
    // up at once. The second call, after the messages have run, catches a menu that opened late.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    runPendingMessages (30);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    auto& card = harness.card (0);
    card.mouseDown (mouseEventOn (card, { 50.0f, 50.0f }, false, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // A dismissed menu still delivers its result through the message loop, so the loop has to run
    // before the chord count can show that nothing was done.
    runPendingMessages (30);
    EXPECT_EQ (harness.state.chords.size(), 2u) << "dismissed: nothing done";
}

//==============================================================================
// A connector's "Key Change" with the popup replaced by a stand-in that keeps its request.
struct KeyChangeFromConnector : public ::testing::Test
{
    // The rest at index 1 lets the tests see how a chord without a root is treated. The popup
    // factory captures this fixture, which owns the strip and so outlives the factory.
    KeyChangeFromConnector()
    {
        harness.show();
        harness.layOut (1200, 200);
        harness.setChords ({ chordNamed ("C", "maj"), Chord(), chordNamed ("F", "maj"), chordNamed ("G", "7") });
        harness.state.voiceLeading = true;
        harness.strip.makeKeyChangePopup = [this] (KeyChangePopupRequest r)
        {
            // The request is kept whole, callbacks included, so that a test can call them later
            // just as the popup would.
            request = std::move (r);
            auto popup = std::make_unique<juce::Component>();
            popup->setSize (120, 80);
            return popup;
        };
    }

    // Key Change takes two clicks: the plus first, then the item. The zones are read again for the
    // second click, after the first has had its effect.
    void chooseKeyChange (int connectorIndex)
    {
        auto& connector = harness.connector (connectorIndex);
        StripHarness::click (connector, StripHarness::centreOf (connector.getZones().plus));
        StripHarness::click (connector, StripHarness::centreOf (connector.getZones().keyChangeItem));
    }

    StripHarness harness;
    std::optional<KeyChangePopupRequest> request;
};

TEST_F (KeyChangeFromConnector, ThePopupGetsThePlaceInTheProgressionAndShowsAtTheConnector)
{
    // Connector 2 follows the chord at index 2, which is F. The progression handed over ends
    // there, so G7 is left out, and the rest at index 1 is skipped.
    chooseKeyChange (2);
    ASSERT_TRUE (request.has_value());
    const auto& chords = harness.state.chords;
    EXPECT_EQ (request->keyInForce.getDisplayName(), harness.connector (2).key.getDisplayName());
    ASSERT_TRUE (request->chordBefore.has_value());
    EXPECT_EQ (request->chordBefore->id, chords[2].id);
    EXPECT_EQ (symbolsOf (request->progression), juce::StringArray ({ "C", "F" })) << "chords with a root, up to F";
    EXPECT_TRUE (request->voiceLeading);
    EXPECT_FALSE (request->openVoicing);

    // The popup's audition callback must end in the harness's own list, which shows that the strip
    // passes the chord on.
    request->auditionChord (chords[3]);
    ASSERT_EQ (harness.auditioned.size(), 1u);
    EXPECT_EQ (harness.auditioned[0].display, "G7");

    runPendingMessages (50);
    EXPECT_NE (harness.openCallOut(), nullptr);
}

TEST_F (KeyChangeFromConnector, TheChosenKeyAndAnInsertedPathwayGoAfterTheConnectorsChordById)
{
    chooseKeyChange (2);
    ASSERT_TRUE (request.has_value());
    const auto fId = harness.state.chords[2].id.toString();

    // A chord added in front meanwhile changes no answer.
    harness.state.insertChord (0, chordNamed ("A", "min"));
    harness.settle();

    // F has moved from index 2 to index 3 since the request was made. The key change is looked up
    // by F's id, so it must be stored there and not with the rest that now has index 2.
    request->onKeyChosen (KeyInfo ("A", "minor"));
    ASSERT_NE (harness.state.findKeyChange (fId), nullptr);
    EXPECT_EQ (harness.state.findKeyChange (fId)->key.getDisplayName(), "A minor");
    EXPECT_EQ (harness.state.takeStatusText(), "Modulated to A minor");

    const auto before = harness.state.chords.size();
    // The two chords go directly after F at index 3 and become indices 4 and 5, in front of G7.
    request->onInsertPathway ({ chordNamed ("D", "7"), chordNamed ("G", "maj") }, 0, KeyInfo ("G", "major"));
    harness.settle();
    ASSERT_EQ (harness.state.chords.size(), before + 2);
    EXPECT_EQ (symbolsOf (harness.state.chords), juce::StringArray ({ "Am", "C", "rest", "F", "D7", "G", "G7" }));
    harness.state.undo();
    EXPECT_EQ (harness.state.chords.size(), before) << "one undo step takes the pathway out";

    // Once F is gone a chosen key changes nothing.
    const auto steps = harness.state.undoStack.size();
    // The undo has put F back as the chord at index 3. Deleting it must also remove the A minor
    // change stored for it, and the later choice of E minor must not create a new one under the
    // dead id.
    harness.state.deleteChord (3);
    harness.settle();
    request->onKeyChosen (KeyInfo ("E", "minor"));
    EXPECT_EQ (harness.state.undoStack.size(), steps + 1) << "only the deletion";
    EXPECT_EQ (harness.state.findKeyChange (fId), nullptr);
}

TEST (StripGestures, KeyChangeOpensTheKeyChangePopupForTheKeyAfterTheChordWithItsFirstSearchOnTheStripsPool)
{
    StripHarness harness;
    harness.show();
    harness.layOut (1200, 200);
    harness.setChords ({ chordNamed ("C", "maj"), chordNamed ("F", "maj"), chordNamed ("G", "7") });

    auto& connector = harness.connector (1);
    StripHarness::click (connector, StripHarness::centreOf (connector.getZones().plus));
    StripHarness::click (connector, StripHarness::centreOf (connector.getZones().keyChangeItem));
    // Checked before any messages run: the search is already registered with the pool when the
    // click returns.
    EXPECT_EQ (harness.strip.getPathwayPool().trackedFlagCount(), 1u) << "the popup's first search";
    runPendingMessages (50);

    auto* popup = harness.openPopup<KeyChangePopup>();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (symbolsOf (popup->progression), juce::StringArray ({ "C", "F" }));
    EXPECT_TRUE (popup->pathwaysEnabled);
    // The popup starts out on a key other than the one in force, so choosing it unchanged below is
    // a real key change.
    EXPECT_FALSE (popup->isTargetCurrentKey());

    const auto target = popup->chosenKey();
    ASSERT_NE (popup->onKeyChosen, nullptr);
    popup->onKeyChosen (target);
    // Connector 1 follows F at index 1, so the change belongs to that chord's id.
    const auto* change = harness.state.findKeyChange (harness.state.chords[1].id.toString());
    ASSERT_NE (change, nullptr);
    EXPECT_EQ (change->key.getDisplayName(), target.getDisplayName());

    // A call-out closes by way of a posted message, so the loop runs once more to let it go before
    // the harness is destroyed.
    harness.openCallOut()->dismiss();
    runPendingMessages (50);
}

TEST_F (KeyChangeFromConnector, ItsSearchesRunOnTheStripsPool)
{
    chooseKeyChange (3);
    ASSERT_TRUE (request.has_value());

    std::optional<MusicTheory::ModulationPathwaysResult> result;
    // The callback writes to a local variable, so the test has to stay here until the answer
    // arrives. It comes through the message loop, which is why the wait below pumps messages
    // instead of just sleeping.
    const auto flag = request->startSearch (KeyInfo ("G", "major"), [&result] (MusicTheory::ModulationPathwaysResult r) { result = std::move (r); });
    ASSERT_NE (flag, nullptr);
    const auto end = juce::Time::getMillisecondCounter() + 20000;
    while (! result.has_value() && juce::Time::getMillisecondCounter() < end)
        runPendingMessages (10);
    ASSERT_TRUE (result.has_value());
    // The same search run directly on this thread gives the expected number of candidates. Only
    // the counts are compared, not the pathways themselves.
    EXPECT_EQ (result->candidates.size(),
               MusicTheory::findModulationPathways (request->progression, request->keyInForce, KeyInfo ("G", "major"), false, nullptr)
                   .candidates.size());
}

} // namespace
