/*
 * Exercises the chord suggestion panel from its small pieces up to the whole: the shared add
 * cursor, the tab groups, a single suggestion row, and then the panel inside an editor window.
 * Rows and tabs change an AppState or call recording callbacks, and the tests read back the chord
 * list, the filter or the geometry. Mouse input comes in two kinds: click() calls a component's
 * handlers directly, while the peer helpers send events through the window, as dragging and the
 * press watcher need. AppState changes reach the panel as pending messages, so tests on a shown
 * panel call settle() before they look at rebuilt rows or layout.
 */
#include "UiTestSupport.h"

#include "../viewlogic/SuggestionPanelTestSupport.h"

#include "ui/look/OstinelDialogOverlay.h"
#include "ui/suggestions/AddCursor.h"
#include "ui/suggestions/ChordToneFilter.h"
#include "ui/suggestions/FilterTabGroup.h"
#include "ui/suggestions/SuggestionItem.h"
#include "ui/suggestions/SuggestionList.h"
#include "ui/suggestions/SuggestionsComponent.h"

#include <core/model/ChordTree.h>

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

using Item = SuggestionsComponent::Item;

// A release (or press) at position with the given click count, as JUCE reports the second
// half of a double click.
juce::MouseEvent clickOn (juce::Component& component, juce::Point<float> position, int clicks = 1,
                          juce::Point<float> downPosition = {}, bool dragged = false)
{
    // One timestamp serves as both event time and press time, so the event carries no hold
    // duration. downPosition counts only when dragged is true; otherwise the press is reported at
    // the event's own position.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now,
                             dragged ? downPosition : position, now, clicks, dragged);
}

// Calls the two handlers straight on the component, so no window is needed, but mouse listeners
// registered elsewhere hear nothing of it. Use the peer helpers below where a listener or JUCE's
// own button state matters.
void click (juce::Component& component, juce::Point<float> position, int clicks = 1)
{
    component.mouseDown (clickOn (component, position, clicks));
    component.mouseUp (clickOn (component, position, clicks));
}

OstinelDialogOverlay* openDialog (juce::Component& editor)
{
    // Looks at direct children only and passes over an overlay that has finished but is still
    // attached, so a test can't take the previous question for the new one.
    for (auto* child : editor.getChildren())
        if (auto* overlay = dynamic_cast<OstinelDialogOverlay*> (child); overlay != nullptr && ! overlay->isFinished())
            return overlay;
    return nullptr;
}

ChordSuggestion suggestionOf (const char* root, const char* quality, const char* numeral, const char* category = "tonic")
{
    // Everything but the chord, numeral and category is fixed, so tests differ only in what they
    // name. The numeral goes through utf8() because it may hold characters outside ASCII.
    return MusicTheory::makeSuggestion (root, quality, utf8 (numeral), category, "diatonic", 0.9, true, {}, {}, {}, {}, {});
}

juce::StringArray symbolsOf (const std::vector<Chord>& chords)
{
    // Keeps order and duplicates, so one comparison against a StringArray checks which chords
    // there are, how many, and in what sequence.
    juce::StringArray symbols;
    for (const auto& chord : chords)
        symbols.add (chord.display);
    return symbols;
}

// One row inside an editor, with every callback recorded.
struct OneRow : public ::testing::Test
{
    OneRow()
    {
        // One chord is there from the start, so an add shows up as "C" plus something and an
        // unwanted replacement would be noticed too. addToDesktop gives the editor the window peer
        // that DraggedRow sends its events through.
        state.chords = { shown ("C", "maj") };
        editor.addToDesktop (0);
        editor.setVisible (true);
    }

    Item& makeRow (ChordSuggestion suggestion, std::function<void (const Chord&)> addHandler = {})
    {
        // Assigning here deletes the row of an earlier call, so a reference returned before is
        // dead after the next makeRow. With no addHandler given, a click in the add zone is
        // expected to change state.chords itself.
        row = std::make_unique<Item> (state, std::move (suggestion),
                                      [this] (const Chord& chord) { auditioned.add (chord.display); },
                                      [this] (const ChordSuggestion& s) { edited.add (s.display); },
                                      std::move (addHandler));
        // Plays the part of the owning list: the row reports that it opened or closed, and its
        // owner has to give it the new height. Without the setSize an open row would keep its
        // one-line bounds.
        row->onExpansionChanged = [this] { ++expansionChanges; row->setSize (row->getWidth(), row->getPreferredHeight()); };
        editor.addAndMakeVisible (*row);
        row->setBounds (40, 40, row->getPreferredWidth(), row->getPreferredHeight());
        return *row;
    }

    // Members are destroyed in reverse order, so the row goes before the editor that shows it and
    // the state it was given, and the library file outlives the state.
    testsupport::ScopedLibraryFile library;
    AppState state;
    TestEditor editor;
    std::unique_ptr<Item> row;
    juce::StringArray auditioned, edited;
    int expansionChanges = 0;
};

//==============================================================================
TEST (AddCursor, RowsAliveTogetherShareOneCursorAndANewOneIsMadeAfterTheLastIsGone)
{
    auto first = getSharedAddCursor();
    auto second = getSharedAddCursor();
    EXPECT_EQ (first.get(), second.get());

    // The weak pointer tells whether the old cursor really died. Comparing addresses could not,
    // since a new object may land in the memory just freed.
    std::weak_ptr<AddCursor> old = first;
    first.reset();
    second.reset();
    EXPECT_TRUE (old.expired());
    const auto fresh = getSharedAddCursor();
    EXPECT_NE (fresh, nullptr);
    // Still expired after the second request, so the new cursor is a separate object and not the
    // first one brought back.
    EXPECT_TRUE (old.expired());
}

TEST (AddCursor, AWhiteArrowWithABlackOutlineAndAPlusAtItsLowerRight)
{
    const auto image = drawAddCursorImage();
    ASSERT_EQ (image.getWidth(), 44);
    ASSERT_EQ (image.getHeight(), 44);
    // Enlarged eight times, 44 * 8 = 352. Low resampling quality repeats pixels instead of
    // blending them, so the saved picture keeps the hard edges.
    expectPicture (image.rescaled (352, 352, juce::Graphics::lowResamplingQuality), "add-cursor-x8.png");

    // Grid units are two pixels wide: (3, 7) lands on pixel (6, 14), and (16.5, 15.5) on (33, 31).
    EXPECT_EQ (image.getPixelAt (6, 14), juce::Colours::white);     // inside the arrow, grid (3, 7)
    EXPECT_EQ (image.getPixelAt (33, 31), juce::Colours::white);    // the plus's centre (16.5, 15.5)
    EXPECT_EQ (image.getPixelAt (30, 27), juce::Colours::black);    // its outline beside the white bar
    EXPECT_EQ (image.getPixelAt (42, 2).getAlpha(), 0);             // transparent around
}

//==============================================================================
TEST (FilterTabGroup, AClickSelectsAtOnceReportsAndTheOwnersLaterChoiceWins)
{
    SuggestionsComponent::FilterTabGroup tabs (sortTabSegments());
    tabs.setBounds (0, 0, 156, 30);
    juce::StringArray reported;
    tabs.onChange = [&] (const juce::String& id) { reported.add (id); };

    auto* strength = tabs.getSegment ("strength");
    ASSERT_NE (strength, nullptr);
    // A two-pixel inset on each side leaves 156 - 4 = 152, or 76 for each of two segments, so the
    // second starts at 2 + 76 = 78. The height is 30 - 4 = 26.
    EXPECT_EQ (strength->getBounds(), juce::Rectangle<int> (78, 2, 76, 26));

    click (*strength, { 10.0f, 10.0f });
    // Read without running any messages: the selection has to change inside the mouse-up handler.
    EXPECT_EQ (tabs.getSelectedTab(), "strength");
    EXPECT_EQ (reported, juce::StringArray ({ "strength" }));

    // Released outside the segment it was pressed on: nothing.
    strength->mouseUp (clickOn (*strength, { -4.0f, 10.0f }));
    EXPECT_EQ (reported.size(), 1);

    tabs.setSelectedTab ("type");
    EXPECT_EQ (tabs.getSelectedTab(), "type");
    // An id that matches no segment clears the selection instead of keeping the last one.
    tabs.setSelectedTab ("nowhere");
    EXPECT_EQ (tabs.getSelectedTab(), "");
}

TEST (FilterTabGroup, HidingSegmentsGivesTheOthersTheirRoom)
{
    SuggestionsComponent::FilterTabGroup tabs (categoryTabSegments());
    tabs.setBounds (28, 68, 620, 32);
    // Eight segments share 620 - 4 = 616 pixels, which gives 77 each.
    EXPECT_EQ (tabs.getSegment ("modal")->getWidth(), 77);

    for (const auto* id : { "tritone", "deceptive", "polychord", "pivot" })
        tabs.setTabVisible (id, false);
    // With four segments hidden the same 616 pixels are split by four, 154 each. "chromatic" is
    // the fourth one left, so three widths lie before it, and the height is 32 - 4 = 28.
    EXPECT_EQ (tabs.getSegment ("chromatic")->getBounds(), juce::Rectangle<int> (2 + 3 * 154, 2, 154, 28));
    EXPECT_FALSE (tabs.isTabVisible ("pivot"));
}

//==============================================================================
TEST_F (OneRow, EachZoneOfALineDoesItsOwnThingAndAReleaseAwayFromTheRowNothing)
{
    auto& item = makeRow (suggestionOf ("A", "min", "vi"));
    ASSERT_FALSE (item.hasVariants());
    // A line is 34 pixels high, so y = 17 is its middle. Listening is at the left edge, editing at
    // the right, adding in between. This row has no variants and so no chevron strip, which lets
    // the edit zone reach the right edge.
    const float w = (float) item.getWidth();

    click (item, { 10.0f, 17.0f });
    EXPECT_EQ (auditioned, juce::StringArray ({ "Am" }));
    click (item, { w - 10.0f, 17.0f });
    EXPECT_EQ (edited, juce::StringArray ({ "Am" }));
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C" }));

    // Pressed on the row, let go beside it, below it, on the next row over.
    for (const auto& away : { juce::Point<float> (w + 30.0f, 17.0f), { 50.0f, 60.0f }, { -20.0f, 17.0f } })
    {
        // The press lies in the add zone each time, so only the place of the release can stop the
        // add.
        item.mouseDown (clickOn (item, { 50.0f, 17.0f }));
        item.mouseUp (clickOn (item, away, 1, { 50.0f, 17.0f }, true));
    }
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C" }));

    click (item, { 50.0f, 17.0f });
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C", "Am" }));
    // Still one call each, so neither the add nor the three stray releases set off the other
    // zones.
    EXPECT_EQ (auditioned.size(), 1);
    EXPECT_EQ (edited.size(), 1);
}

TEST_F (OneRow, ADoubleClickIsTwoClicksAndAddsTheChordTwiceInOrder)
{
    auto& item = makeRow (suggestionOf ("F", "maj", "IV"));
    click (item, { 50.0f, 17.0f }, 1);
    // JUCE reports the second click of a pair with a count of 2. A row that ignored such clicks
    // would lose one of two quick adds.
    click (item, { 50.0f, 17.0f }, 2);
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C", "F", "F" }));

    // Audition and edit zones take a double click as two requests too, and add nothing.
    click (item, { 10.0f, 17.0f }, 1);
    click (item, { 10.0f, 17.0f }, 2);
    EXPECT_EQ (auditioned, juce::StringArray ({ "F", "F" }));
    EXPECT_EQ (state.chords.size(), 3u);
}

TEST_F (OneRow, AnOpenRowActsOnTheFormUnderTheMouse)
{
    auto g7 = suggestionOf ("G", "7", "V7", "dominant");
    // The first variant is the suggestion's own form, G7, and is not counted again: three entries
    // give two distinct other forms.
    g7.variants = { { "7", "G7", "V7", {} }, { "9", "G9", "V9", { "9" } }, { "13", "G13", "V13", { "13" } } };
    auto& item = makeRow (g7);
    ASSERT_EQ (item.distinctVariantCount(), 2);
    const float w = (float) item.getWidth();

    click (item, { w - 8.0f, 17.0f });                  // the chevron
    EXPECT_TRUE (item.expanded);
    EXPECT_EQ (expansionChanges, 1);
    // Three lines of 34 pixels: G7 itself, then G9, then G13. Their middles are at y = 17, 51 and
    // 85, which the clicks below use.
    EXPECT_EQ (item.getHeight(), 102);

    click (item, { 10.0f, 34.0f + 17.0f });             // play the ninth: the row stays open
    EXPECT_EQ (auditioned, juce::StringArray ({ "G9" }));
    EXPECT_TRUE (item.expanded);

    click (item, { w - 10.0f, 68.0f + 17.0f });         // edit the thirteenth: it closes
    EXPECT_EQ (edited, juce::StringArray ({ "G13" }));
    EXPECT_FALSE (item.expanded);
    // One call for opening and one for the close that the edit caused. Playing the ninth in
    // between added none.
    EXPECT_EQ (expansionChanges, 2);

    click (item, { w - 8.0f, 17.0f });
    click (item, { 60.0f, 34.0f + 17.0f });             // add the ninth: it closes
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C", "G9" }));
    // The added chord carries the extensions of the variant that was clicked, not just its symbol.
    EXPECT_EQ (state.chords.back().extensions, juce::StringArray ({ "9" }));
    EXPECT_FALSE (item.expanded);

    // The first line's edit zone sits left of the chevron strip.
    click (item, { w - 22.0f - 10.0f, 17.0f });
    // The chevron strip takes the right 22 pixels of the first line, so the edit click is placed
    // at w - 32. Lines below it have no strip, which is why G13 was edited at w - 10.
    EXPECT_EQ (edited, juce::StringArray ({ "G13", "G7" }));
}

TEST_F (OneRow, TheAddCursorShowsOnlyOverTheAddZone)
{
    auto& item = makeRow (suggestionOf ("A", "min", "vi"));
    item.mouseEnter (clickOn (item, { 50.0f, 17.0f }));
    EXPECT_EQ (item.getMouseCursor(), item.getAddCursor()->cursor);
    item.mouseMove (clickOn (item, { 10.0f, 17.0f }));
    EXPECT_EQ (item.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    item.mouseMove (clickOn (item, { 50.0f, 17.0f }));
    // The exit is sent with a position still inside the add zone, so the cursor must be reset by
    // the exit itself and not by a zone check.
    item.mouseExit (clickOn (item, { 50.0f, 17.0f }));
    EXPECT_EQ (item.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (OneRow, RepeatedAddsAfterTheSelectedChordFollowOneAnotherInTheOrderMade)
{
    state.chords = { shown ("C", "maj"), shown ("G", "7") };
    // With an insert position set, a click no longer appends at once. It opens a dialog first, and
    // the answer decides between adding after that chord and replacing it.
    state.insertPosition = 0;

    for (const auto* root : { "D", "E" })
    {
        auto& item = makeRow (suggestionOf (root, "min", "x"));
        click (item, { 50.0f, 17.0f });
        auto* dialog = openDialog (editor);
        ASSERT_NE (dialog, nullptr) << root;
        EXPECT_EQ (dialog->getNumButtons(), 3);
        dialog->pressButton (1);                        // "Add"
        // Lets the closed dialog finish its pending work before the next makeRow deletes the row
        // that opened it.
        runPendingMessages (20);
    }
    // Each add has to move the insert position on to the new chord: Dm goes in after C at index 1,
    // then Em after Dm at index 2. Had the position stayed at 0, the result would be C, Em, Dm,
    // G7.
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C", "Dm", "Em", "G7" }));

    // "Replace" now replaces the chord added last; a dismissed question changes nothing.
    auto& item = makeRow (suggestionOf ("F", "maj", "IV"));
    click (item, { 50.0f, 17.0f });
    // Ends the dialog with a result that belongs to no button, as a dismissal does. The insert
    // position must survive it, because the next click asks again and replaces Em.
    openDialog (editor)->finish (-1);
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C", "Dm", "Em", "G7" }));
    runPendingMessages (20);
    click (item, { 50.0f, 17.0f });
    openDialog (editor)->pressButton (2);
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C", "Dm", "F", "G7" }));
    // Replacing ends the insertion, so the position is cleared, whereas adding kept it for the
    // following chord.
    EXPECT_FALSE (state.insertPosition.has_value());
}

//==============================================================================
// A row inside a drag container, driven by the window's own mouse input.
struct DraggedRow : public OneRow
{
    struct DragHost : public juce::Component,
                      public juce::DragAndDropContainer
    {
    };

    DraggedRow()
    {
        editor.addAndMakeVisible (host);
        host.setBounds (editor.getLocalBounds());
    }

    Item& makeHostedRow (ChordSuggestion suggestion)
    {
        // makeRow puts the row in the editor and adding it to the host moves it there. The host
        // fills the editor from its origin, so (40, 40) is the same spot in both.
        auto& item = makeRow (std::move (suggestion));
        host.addAndMakeVisible (item);
        item.setTopLeftPosition (40, 40);
        return item;
    }

    // Goes through the window peer so that JUCE's mouse source really has its button down, which
    // starting a drag requires. Calling it again with buttonDown still true is a drag move. The
    // ASSERT leaves only this helper, not the calling test.
    void mouse (juce::Point<int> inRow, bool buttonDown)
    {
        auto* peer = editor.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto position = editor.getLocalPoint (row.get(), inRow).toFloat();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                buttonDown ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    // G7 with one other form, the ninth.
    static ChordSuggestion dominantWithNinth()
    {
        // The variants leave out G7 itself here, so the open row has two lines and is 68 pixels
        // high.
        auto g7 = suggestionOf ("G", "7", "V7", "dominant");
        g7.variants = { { "9", "G9", "V9", { "9" } } };
        return g7;
    }

    // Destroyed before the row, which belongs to the base fixture. A JUCE parent does not own its
    // children, so the row is still deleted by its unique_ptr.
    DragHost host;
};

TEST_F (DraggedRow, APressThatMovesTenPixelsDragsThePayloadAndTheReleaseAddsNothing)
{
    auto& item = makeHostedRow (dominantWithNinth());

    mouse ({ 60, 17 }, false);
    mouse ({ 60, 17 }, true);
    mouse ({ 66, 19 }, true);                           // 6 px: still a click
    EXPECT_FALSE (host.isDragAndDropActive());
    // Ten pixels from the press but only about 4.5 from the last event, so the distance must be
    // taken from where the button went down.
    mouse ({ 70, 17 }, true);                           // 10 px
    ASSERT_TRUE (host.isDragAndDropActive());
    EXPECT_TRUE (item.isDragging());

    const auto payload = host.getCurrentDragDescription();
    EXPECT_TRUE ((bool) payload["ostinelSuggestion"]);
    EXPECT_EQ (payload["display"].toString(), "G7");
    EXPECT_EQ (payload["quality"].toString(), "7");

    // The release is below the row's 34 pixels. The messages run afterwards let the drag wind up
    // before the state is read.
    mouse ({ 200, 60 }, false);
    runPendingMessages (50);
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C" }));
    EXPECT_FALSE (item.isDragging());
}

TEST_F (DraggedRow, AShortMoveIsAClickAndAnOpenRowDragsTheFormUnderThePress)
{
    auto& item = makeHostedRow (dominantWithNinth());

    mouse ({ 60, 17 }, true);
    // Moves 4 across and 3 down, a distance of 5 pixels, which stays under the drag threshold.
    mouse ({ 64, 20 }, true);
    mouse ({ 64, 20 }, false);
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C", "G7" }));

    click (item, { (float) item.getWidth() - 8.0f, 17.0f });
    ASSERT_TRUE (item.expanded);
    runPendingMessages (20);
    mouse ({ 60, 34 + 17 }, true);
    // The press at y = 51 is on the ninth's line, while the move ends at y = 74, below the
    // 68-pixel row. The payload must still be G9, since the press picks the form and not the
    // current position.
    mouse ({ 60, 34 + 40 }, true);
    ASSERT_TRUE (host.isDragAndDropActive());
    EXPECT_EQ (host.getCurrentDragDescription()["display"].toString(), "G9");
    EXPECT_EQ (host.getCurrentDragDescription()["extensions"].toString(), "9");
    mouse ({ 60, 34 + 40 }, false);
    runPendingMessages (50);
    EXPECT_EQ (state.chords.size(), 2u);
}

TEST_F (OneRow, WithoutADragContainerAMovedPressIsStillAClick)
{
    auto& item = makeRow (suggestionOf ("A", "min", "vi"));
    item.mouseDown (clickOn (item, { 50.0f, 17.0f }));
    // Twelve pixels would start a drag inside a DragHost. Here the row sits directly in the
    // editor, and the release at x = 62 is still in the add zone, so the chord is added.
    item.mouseDrag (clickOn (item, { 62.0f, 17.0f }, 1, { 50.0f, 17.0f }, true));
    EXPECT_FALSE (item.isDragging());
    item.mouseUp (clickOn (item, { 62.0f, 17.0f }, 1, { 50.0f, 17.0f }, true));
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C", "Am" }));
}

//==============================================================================
// The whole panel in an editor on screen.
struct ShownPanel : public ::testing::Test
{
    ShownPanel()
    {
        // The panel was built with the other members, before these chords were set, so it needs
        // the change message to learn of them.
        state.chords = cadenceInC();
        state.sendChangeMessage();
        editor.addAndMakeVisible (panel);
        panel.setBounds (editor.getLocalBounds());
        editor.addToDesktop (0);
        editor.setVisible (true);
        settle();
    }

    void settle()
    {
        // dispatchPendingMessages calls the listeners at once if a change is waiting and does
        // nothing otherwise. Repeating it also delivers a change that a listener sends while
        // handling an earlier one.
        for (int i = 0; i < 3; ++i)
            state.dispatchPendingMessages();
    }

    Item* findRow (const juce::String& symbol)
    {
        auto& list = panel.getList();
        for (int i = 0; i < list.getNumItems(); ++i)
            if (list.getItem (i)->getSuggestion().display == symbol)
                return list.getItem (i);
        return nullptr;
    }

    // Sends a real press and release through the peer, so mouse listeners watching other
    // components get to see them. The editor must already be on the desktop. Empty modifiers mean
    // the button is up.
    void pressThroughWindow (juce::Component& target, juce::Point<int> position)
    {
        auto* peer = editor.getPeer();
        const auto at = editor.getLocalPoint (&target, position).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time + 1);
    }

    testsupport::ScopedLibraryFile library;
    AppState state;
    TestEditor editor { theme::Mode::light, 1000, 560 };
    SuggestionsComponent panel { state, {}, {} };
};

TEST_F (ShownPanel, TheTabsSetTheFilterAndTheViewSwitchTheStrengthClasses)
{
    click (*panel.getCategoryTabs().getSegment ("secondary"), { 10.0f, 10.0f });
    // The filter changes within the click, while the rows are rebuilt by a later message, so
    // settle() comes before the list is examined.
    EXPECT_EQ (state.filter, SuggestionFilterId::secondary);
    settle();
    EXPECT_EQ (panel.getList().getNumHeaders(), 1);
    EXPECT_NE (findRow ("D7"), nullptr);

    click (*panel.getSortTabs().getSegment ("strength"), { 10.0f, 10.0f });
    settle();
    EXPECT_EQ (state.filter, SuggestionFilterId::strong);
    EXPECT_TRUE (panel.getStrengthTabs().isVisible());
    EXPECT_FALSE (panel.getCategoryTabs().isVisible());
    EXPECT_EQ (panel.getStrengthTabs().getSelectedTab(), "strong");
    EXPECT_TRUE (panel.getLegendArea().isEmpty());

    click (*panel.getSortTabs().getSegment ("type"), { 10.0f, 10.0f });
    settle();
    // Going back to the type view lands on "diatonic", not on the "secondary" tab chosen before
    // the switch.
    EXPECT_EQ (panel.getCategoryTabs().getSelectedTab(), "diatonic");
    // The legend ends at 752 + 220 = 972, which leaves 28 pixels on the right of the 1000-pixel
    // panel, as much as the category bar has on its left.
    EXPECT_EQ (panel.getLegendArea(), juce::Rectangle<int> (752, 68, 220, 32));
}

TEST_F (ShownPanel, ACustomScaleShrinksTheCategoryBarAndHidesTheViewSwitch)
{
    state.keyOverride = KeyInfo ("C", MusicTheory::makeCustomScaleId (0b001010010101));
    // Set to a category that must not stay selected under a custom scale, so the check at the end
    // proves a fallback to "diatonic" and not merely an untouched default.
    state.filter = SuggestionFilterId::modal;
    state.sendChangeMessage();
    settle();
    EXPECT_TRUE (panel.isCustomScaleMode());
    EXPECT_EQ (panel.getCategoryTabs().getBounds(), juce::Rectangle<int> (28, 68, 155, 32));
    EXPECT_FALSE (panel.getSortTabs().isVisible());
    EXPECT_EQ (panel.getCategoryTabs().getSelectedTab(), "diatonic");
}

TEST_F (ShownPanel, AnEmptyContextLabelTakesNoSpace)
{
    EXPECT_EQ (panel.getContextLabel (1).getBounds(), juce::Rectangle<int>());
    EXPECT_GT (panel.getContextLabel (2).getWidth(), 0);
    EXPECT_EQ (panel.getContextLabel (2).getText(), "G7");
}

TEST_F (ShownPanel, APressOutsideTheOpenRowClosesItAndAnotherRowsPressToo)
{
    click (*panel.getCategoryTabs().getSegment ("modal"), { 10.0f, 10.0f });
    settle();
    auto& list = panel.getList();
    ASSERT_GT (list.getNumItems(), 2);
    auto* first = list.getItem (0);
    auto* second = list.getItem (1);

    click (*first, { (float) first->getWidth() - 8.0f, 17.0f });
    ASSERT_TRUE (first->expanded);
    EXPECT_TRUE (list.isWatcherRegistered());
    // JUCE draws later children over earlier ones and tests them first for mouse hits, so the open
    // row has to be last among its siblings.
    EXPECT_EQ (list.getIndexOfChildComponent (first), list.getNumChildComponents() - 1);

    // A press alone, with no release. The direct call reaches no mouse listener, so it is the
    // second row's own handler that gets the first one closed.
    second->mouseDown (clickOn (*second, { 50.0f, 17.0f }));
    EXPECT_FALSE (first->expanded);
    EXPECT_EQ (first->getHeight(), 34);

    click (*first, { (float) first->getWidth() - 8.0f, 17.0f });
    ASSERT_TRUE (first->expanded);
    // The opposite case: no row gets this press, so closing depends on the watcher that the list
    // registers while a row is open and removes afterwards.
    pressThroughWindow (panel, { 500, 30 });            // the header, away from every row
    EXPECT_FALSE (first->expanded);
    EXPECT_FALSE (list.isWatcherRegistered());
}

TEST_F (ShownPanel, ChordTonesOpensTheFilterWithTheCurrentTonesAndOkStoresTheChoice)
{
    state.chordToneFilter = { "Db" };
    state.sendChangeMessage();
    settle();
    EXPECT_TRUE (panel.getChordTonesButton().isActive());

    auto& button = panel.getChordTonesButton();
    click (button, { 20.0f, 10.0f });
    auto* dialog = openDialog (editor);
    ASSERT_NE (dialog, nullptr);
    auto* content = dialog->getContent();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getWidth(), 412);

    std::vector<juce::ToggleButton*> toggles;
    // Child order gives the index its meaning, semitones above C: 1 is C#/Db, 4 is E and 7 is G.
    for (auto* child : content->getChildren())
        if (auto* toggle = dynamic_cast<juce::ToggleButton*> (child))
            toggles.push_back (toggle);
    ASSERT_EQ (toggles.size(), 12u);
    EXPECT_EQ (toggles[1]->getButtonText(), "C#/Db");
    // The filter was stored as "Db", so the flat spelling has to find the combined C#/Db button.
    for (size_t i = 0; i < toggles.size(); ++i)
        EXPECT_EQ (toggles[i]->getToggleState(), i == 1) << i;

    toggles[7]->setToggleState (true, juce::sendNotification);
    toggles[4]->setToggleState (true, juce::sendNotification);
    EXPECT_EQ (state.chordToneFilter, juce::StringArray ({ "Db" })) << "only OK changes the filter";
    dialog->pressButton (1);
    // G was ticked before E, yet the result is in pitch order, and the tone stored as "Db" comes
    // back with its sharp name.
    EXPECT_EQ (state.chordToneFilter, juce::StringArray ({ "C#", "E", "G" }));
    runPendingMessages (20);

    // Dismissed: unchanged.
    click (button, { 20.0f, 10.0f });
    dialog = openDialog (editor);
    ASSERT_NE (dialog, nullptr);
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (state.chordToneFilter, juce::StringArray ({ "C#", "E", "G" }));
    runPendingMessages (20);

    // Released outside the button: no dialog.
    button.mouseUp (clickOn (button, { -5.0f, 10.0f }));
    EXPECT_EQ (openDialog (editor), nullptr);
}

TEST (SuggestionsPanel, BeforeTheViewportHasAWidthTheListIsBuilt600Wide)
{
    testsupport::ScopedLibraryFile library;
    AppState state;
    SuggestionsComponent panel (state, {}, {});
    // No bounds are ever set here, so the viewport is 0 wide and the list falls back to a fixed
    // width. The rows must exist right after construction.
    EXPECT_EQ (panel.getList().getWidth(), 600);
    EXPECT_GT (panel.getList().getNumItems(), 0);
}

TEST (SuggestionsPanel, PivotRowsAppendTheirChordWhileNoInsertPositionIsSet)
{
    testsupport::ScopedLibraryFile library;
    AppState state;
    state.chords = cadenceInC();
    // The key change is tied to the last chord by its id text and leads to G major, which gives
    // the pivot filter two keys to join. The state is complete before the panel is built, so no
    // change message is needed.
    state.keyChanges.push_back ({ chordIdText (state.chords.back()), KeyInfo ("G", "major") });
    state.filter = SuggestionFilterId::pivot;
    TestEditor editor;
    SuggestionsComponent panel (state, {}, {});
    editor.addAndMakeVisible (panel);
    panel.setBounds (editor.getLocalBounds());

    auto& list = panel.getList();
    ASSERT_GT (list.getNumItems(), 0);
    EXPECT_EQ (panel.getContextLabel (0).getText(), utf8 ("C major → G major"));
    auto* pivot = list.getItem (0);
    // Taken before the click, so the comparison doesn't depend on the row outliving the add.
    const auto symbol = pivot->getSuggestion().display;
    click (*pivot, { 50.0f, 17.0f });
    ASSERT_EQ (state.chords.size(), 4u);
    EXPECT_EQ (state.chords.back().display, symbol);
}

} // namespace
