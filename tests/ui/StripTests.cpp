/*
 * Drives the strip's cards, connectors, badges and popups by calling their mouse handlers, then
 * checks the model and the rebuilt strip. A click changes the AppState, settle delivers its
 * broadcast, and the harness answers that by rebuilding the strip. Tests that write to the state
 * directly must rebuild or broadcast themselves. Popups also need runPendingMessages, since they
 * open and close through the message loop. Fetch children from the harness again after a rebuild
 * instead of keeping old references.
 */
#include "StripTestSupport.h"

#include "ui/progression/PopupHelpers.h"
#include "ui/progression/ProgressionPalette.h"

namespace
{

using namespace ostinel;
using ostinel::testing::chordNamed;
using ostinel::testing::mouseEventOn;
using ostinel::testing::recordedPattern;
using ostinel::testing::runPendingMessages;
using ostinel::testing::StripHarness;

using Strip = ProgressionComponent::Strip;

// Gives each test its own strip on screen, with room of 1200 by 300. Cards are 113 wide with a
// plain gap of 18, so the six chords of the longest list used at this size take 6 * 131 = 786
// pixels and fit across.
struct ShownStrip : public ::testing::Test
{
    ShownStrip()
    {
        harness.show();
        harness.layOut (1200, 300);
    }

    StripHarness harness;
};

TEST_F (ShownStrip, ARebuildMakesOneOfEachChildPerChordWithConnectorsOnTop)
{
    PatternBank bank;
    bank.slots[0] = recordedPattern();
    // The hook has to be in place before setChords, whose rebuild decides whether there are
    // badges.
    harness.strip.getPatternBank = [&bank] { return &bank; };
    harness.setChords ({ chordNamed ("C", "maj"), Chord(), chordNamed ("G", "maj") });

    auto& strip = harness.strip;
    EXPECT_EQ (strip.getCards().size(), 3);
    EXPECT_EQ (strip.getIndicators().size(), 3);
    EXPECT_EQ (strip.getConnectors().size(), 3);
    // An assertion that stops the test, because the next line indexes the array. The rest keeps an
    // empty entry so that badge indices stay equal to chord indices.
    ASSERT_EQ (strip.getBadges().size(), 3);
    EXPECT_EQ (strip.getBadges()[1], nullptr) << "a rest has no badge";
    EXPECT_TRUE (strip.showsPatternBadges());

    // Child order is paint order and hit order: a higher index lies on top. The connectors must
    // come last to be drawn over the cards and asked first about clicks.
    const int lastCard = strip.getIndexOfChildComponent (strip.getCards()[2]);
    const int firstConnector = strip.getIndexOfChildComponent (strip.getConnectors()[0]);
    const int firstBadge = strip.getIndexOfChildComponent (strip.getBadges()[0]);
    EXPECT_LT (lastCard, firstBadge);
    EXPECT_LT (firstBadge, firstConnector);

    // An empty bank hides the badges.
    bank.slots[0] = {};
    // The bank is a plain local object that tells nobody about changes, so the strip has to be
    // rebuilt by hand.
    strip.rebuild();
    EXPECT_FALSE (strip.showsPatternBadges());
    EXPECT_TRUE (strip.getBadges().isEmpty());
}

TEST_F (ShownStrip, TheOneRowOrWrappedRowsSetTheViewportsScrolling)
{
    // A height of 110 leaves one row. Nine cards at a pitch of 131 need well over the 700
    // available, so the strip grows wider than the viewport and scrolls sideways.
    harness.layOut (700, 110);
    harness.setChords (std::vector<Chord> (9, chordNamed ("C", "maj")));
    EXPECT_FALSE (harness.strip.getWrapsRows());
    EXPECT_TRUE (harness.viewport.isHorizontalScrollBarShown());
    EXPECT_FALSE (harness.viewport.isVerticalScrollBarShown());
    EXPECT_GT (harness.strip.getWidth(), 700);

    // The chords stay as they are; layOut rebuilds with the new height, and the strip now keeps to
    // the width it was given and grows downwards.
    harness.layOut (700, 300);
    EXPECT_TRUE (harness.strip.getWrapsRows());
    EXPECT_TRUE (harness.viewport.isVerticalScrollBarShown());
    EXPECT_FALSE (harness.viewport.isHorizontalScrollBarShown());
    EXPECT_EQ (harness.strip.getWidth(), 700);
    EXPECT_EQ (harness.strip.getVisibleRowCount(), 2);
}

TEST_F (ShownStrip, TheNoteValuePopupSetsTheLengthOfItsOwnChord)
{
    harness.setChords ({ chordNamed ("C", "maj", 1.5f), chordNamed ("F", "maj") });
    auto& indicator = harness.indicator (0);
    StripHarness::click (indicator, { (float) indicator.getWidth() / 2.0f, 10.0f });
    runPendingMessages (100);

    auto* popup = harness.openPopup<Strip::NoteValuePopup>();
    ASSERT_NE (popup, nullptr);
    EXPECT_FLOAT_EQ (popup->getCurrentValue(), 1.5f);

    // A click between the rows does nothing and keeps it open.
    popup->mouseUp (mouseEventOn (*popup, { 50.0f, 4.0f }));
    EXPECT_NE (harness.openPopup<Strip::NoteValuePopup>(), nullptr);

    // Rows are 40 high below the 8 pixels of padding: 8 + 40 * 4 + 20 = 188 is the middle of row
    // 4, counted from 0.
    popup->mouseUp (mouseEventOn (*popup, { 50.0f, 8.0f + 40.0f * 4 + 20.0f }));   // "Half"
    harness.settle();
    EXPECT_FLOAT_EQ (harness.state.chords[0].duration, 2.0f);
    // settle only delivers the model's broadcast. The call-out is dismissed through the message
    // loop, which needs its own turn before the box is gone.
    runPendingMessages (50);
    EXPECT_EQ (harness.openCallOut(), nullptr) << "a choice closes the popup";

    // Choosing the length the chord already has records no undo step.
    const auto steps = harness.state.undoStack.size();
    StripHarness::click (harness.indicator (0), { 56.0f, 10.0f });
    runPendingMessages (100);
    popup = harness.openPopup<Strip::NoteValuePopup>();
    ASSERT_NE (popup, nullptr);
    // The first choice left the chord at 2 beats, so this picks the same row again and must leave
    // the undo stack at its former size.
    popup->mouseUp (mouseEventOn (*popup, { 50.0f, 8.0f + 40.0f * 4 + 20.0f }));
    harness.settle();
    EXPECT_EQ (harness.state.undoStack.size(), steps);
    // Lets the pending dismissal run while the harness and its editor still exist.
    runPendingMessages (50);
}

TEST_F (ShownStrip, APopupLeftOpenAcrossAnUndoFindsItsChordByIdOrDoesNothing)
{
    harness.setChords ({ chordNamed ("C", "maj"), chordNamed ("F", "maj") });
    StripHarness::click (harness.indicator (1), { 56.0f, 10.0f });
    runPendingMessages (100);
    auto* popup = harness.openPopup<Strip::NoteValuePopup>();
    ASSERT_NE (popup, nullptr);

    // While it is open the F moves to the front: the popup still edits the F.
    harness.state.moveChord (1, 0);
    // This rebuilds the strip under the open popup. The popup pointer stays usable because its
    // call-out is a child of the editor, not of the strip.
    harness.settle();
    ASSERT_EQ (harness.state.chords[0].root, "F");
    // 8 + 40 * 6 + 20 = 268 is the middle of row 6. The popup was opened on index 1, where the C
    // now stands, so an edit by index would shorten the wrong chord.
    popup->mouseUp (mouseEventOn (*popup, { 50.0f, 8.0f + 40.0f * 6 + 20.0f }));   // "Quarter"
    harness.settle();
    EXPECT_FLOAT_EQ (harness.state.chords[0].duration, 1.0f);
    EXPECT_FLOAT_EQ (harness.state.chords[1].duration, 4.0f);
    runPendingMessages (50);

    // Once the chord is gone (a host restore), a late choice edits nothing.
    StripHarness::click (harness.indicator (1), { 56.0f, 10.0f });
    runPendingMessages (100);
    popup = harness.openPopup<Strip::NoteValuePopup>();
    ASSERT_NE (popup, nullptr);
    // The new chords have ids of their own, so the open popup's chord can no longer be found,
    // although index 1 still exists and now holds the G7.
    harness.state.chords = { chordNamed ("D", "min"), chordNamed ("G", "7") };
    // Assigning to the chords sends nothing by itself; without this call settle would have no
    // broadcast to deliver.
    harness.state.sendChangeMessage();
    harness.settle();
    popup->mouseUp (mouseEventOn (*popup, { 50.0f, 8.0f + 20.0f }));   // "Double Whole"
    harness.settle();
    EXPECT_FLOAT_EQ (harness.state.chords[0].duration, 4.0f);
    EXPECT_FLOAT_EQ (harness.state.chords[1].duration, 4.0f);
    runPendingMessages (50);
}

TEST_F (ShownStrip, InsertChordOffersARestOrACopyOfTheChordBeforeIt)
{
    harness.setChords ({ chordNamed ("C", "maj", 2.0f), Chord() });

    // The first click opens the connector's own menu and the second picks the insert entry, which
    // closes that menu and opens the popup. The checks inside are EXPECT because a gtest ASSERT
    // cannot be used in a function that returns a value; callers assert that the result is not
    // null.
    const auto openInsert = [&] (int connectorIndex) {
        auto& connector = harness.connector (connectorIndex);
        const auto& zones = connector.getZones();
        StripHarness::click (connector, StripHarness::centreOf (zones.plus));
        EXPECT_TRUE (connector.isMenuOpen());
        StripHarness::click (connector, StripHarness::centreOf (zones.insertItem));
        EXPECT_FALSE (connector.isMenuOpen());
        runPendingMessages (100);
        return harness.openPopup<Strip::InsertChoicePopup>();
    };

    auto* popup = openInsert (0);
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getDuplicateLabel(), "Duplicate C");
    EXPECT_TRUE (popup->isDuplicateEnabled());
    // In this popup y 20 hits "Insert Rest" and y 60 hits the duplicate row.
    popup->mouseUp (mouseEventOn (*popup, { 40.0f, 60.0f }));
    harness.settle();
    ASSERT_EQ (harness.state.chords.size(), 3u);
    EXPECT_EQ (harness.state.chords[1].root, "C");
    // Key changes and open popups refer to chords by id, so a copy sharing its id would be mixed
    // up with the original.
    EXPECT_NE (harness.state.chords[1].id, harness.state.chords[0].id) << "the copy is a chord of its own";
    runPendingMessages (50);

    // After the rest: "Duplicate" greyed out and deaf; "Insert Rest" gives a rest of the
    // rest's own length and makes it the insert position.
    harness.state.chords[2].duration = 1.0f;
    // The length was written directly, without a broadcast.
    harness.strip.rebuild();
    popup = openInsert (2);
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getDuplicateLabel(), "Duplicate");
    EXPECT_FALSE (popup->isDuplicateEnabled());
    popup->mouseUp (mouseEventOn (*popup, { 40.0f, 60.0f }));
    harness.settle();
    EXPECT_EQ (harness.state.chords.size(), 3u);
    ASSERT_NE (harness.openPopup<Strip::InsertChoicePopup>(), nullptr) << "a disabled row keeps it open";

    popup->mouseUp (mouseEventOn (*popup, { 40.0f, 20.0f }));
    harness.settle();
    ASSERT_EQ (harness.state.chords.size(), 4u);
    EXPECT_TRUE (harness.state.chords[3].isRest());
    EXPECT_FLOAT_EQ (harness.state.chords[3].duration, 1.0f);
    EXPECT_EQ (harness.state.insertPosition, std::optional<int> (3));
    runPendingMessages (50);
}

TEST_F (ShownStrip, IdenticalNeighboursCanBeTiedAndUntiedFromTheConnector)
{
    harness.setChords ({ chordNamed ("C", "maj"), chordNamed ("C", "maj"), chordNamed ("F", "maj") });
    // Connector 0 joins C to C, connector 1 joins C to F, and connector 2 belongs to the last
    // chord and has no neighbour to tie to.
    EXPECT_TRUE (harness.connector (0).canTieNext());
    EXPECT_FALSE (harness.connector (1).canTieNext());
    EXPECT_FALSE (harness.connector (2).canTieNext());

    // Taken by value, so the point outlives the rebuild that follows the first click and can be
    // used for the second.
    const auto tie = StripHarness::centreOf (harness.connector (0).getZones().tie);
    StripHarness::click (harness.connector (0), tie);
    harness.settle();
    // The tie is stored on the second chord of the pair, though the connector belongs to the
    // first.
    EXPECT_TRUE (harness.state.chords[1].tied);
    EXPECT_TRUE (harness.connector (0).isTied());

    StripHarness::click (harness.connector (0), tie);
    harness.settle();
    EXPECT_FALSE (harness.state.chords[1].tied);
}

TEST_F (ShownStrip, AKeyChangeWidensItsGapAndItsRemoveButtonTakesItAway)
{
    harness.setChords ({ chordNamed ("C", "maj"), chordNamed ("E", "maj") });
    harness.state.setKeyChange (harness.state.chords[0].id.toString(), KeyInfo ("E", "major"));
    harness.settle();

    auto& connector = harness.connector (0);
    ASSERT_TRUE (connector.hasKeyChange());
    EXPECT_EQ (connector.getKeyLabelLines(), juce::StringArray ("E maj"));
    // Card 0 starts at 0 and is 113 wide; the key change makes the gap 99 instead of 18.
    EXPECT_EQ (harness.card (1).getX(), 113 + 99);

    std::vector<juce::String> keyChangeRequests;
    // Set before the remove button is clicked, so the count of one at the end also shows that
    // removing a key change does not call this hook.
    harness.strip.onKeyChange = [&] (Strip::ArrowConnector& source) { keyChangeRequests.push_back (source.chordId); };
    StripHarness::click (connector, StripHarness::centreOf (connector.getZones().remove));
    harness.settle();
    EXPECT_TRUE (harness.state.keyChanges.empty());
    EXPECT_EQ (harness.card (1).getX(), 113 + 18);

    // "Key Change" goes to the hook with the connector that asked.
    auto& plain = harness.connector (0);
    StripHarness::click (plain, StripHarness::centreOf (plain.getZones().plus));
    StripHarness::click (plain, StripHarness::centreOf (plain.getZones().keyChangeItem));
    ASSERT_EQ (keyChangeRequests.size(), 1u);
    EXPECT_EQ (keyChangeRequests[0], harness.state.chords[0].id.toString());
}

TEST_F (ShownStrip, EveryConnectorKnowsTheKeyInForceAtItsChordAcrossKeyChanges)
{
    harness.setChords ({ chordNamed ("C", "maj"), chordNamed ("G", "7"), chordNamed ("D", "7"), chordNamed ("G", "maj"),
                         chordNamed ("Bb", "maj"), chordNamed ("F", "maj") });
    auto& state = harness.state;
    state.keyOverride = KeyInfo ("C", "major");
    state.keyChanges.push_back ({ state.chords[1].id.toString(), KeyInfo ("G", "major") });
    state.keyChanges.push_back ({ state.chords[3].id.toString(), KeyInfo ("F", "major") });
    harness.strip.rebuild();

    // A key change takes effect after the chord it is stored on. The one on chord 1 leaves
    // connector 1 in C major and reaches connector 2 first; the one on chord 3 reaches connector
    // 4.
    const char* expected[] = { "C major", "C major", "G major", "G major", "F major", "F major" };
    const auto& connectors = harness.strip.getConnectors();
    ASSERT_EQ (connectors.size(), 6);
    for (int i = 0; i < connectors.size(); ++i)
    {
        EXPECT_EQ (connectors[i]->key.getDisplayName(), expected[i]) << i;
        // Compares with the model's own answer as well: the key at chord i is the key after chord
        // i - 1, and the effective key for the first chord.
        EXPECT_EQ (connectors[i]->key.getDisplayName(), (i == 0 ? state.getEffectiveKey() : state.getKeyAfterChord (i - 1)).getDisplayName());
    }
}

TEST_F (ShownStrip, AClickOnAConnectorOutsideItsZonesReachesTheCardUnderneath)
{
    harness.setChords ({ chordNamed ("C", "maj"), chordNamed ("F", "maj") });
    auto& connector = harness.connector (0);
    ASSERT_TRUE (connector.getBounds().intersects (harness.card (0).getBounds()));

    // The connector's left part lies over card 0's right edge.
    const juce::Point<int> overCard (harness.card (0).getRight() - 20, harness.card (0).getY() + 70);
    ASSERT_TRUE (connector.getBounds().contains (overCard));
    // The connector lies above the card in child order, so the card is found here only because the
    // connector's hit test turns the point down.
    EXPECT_EQ (harness.strip.getComponentAt (overCard), &harness.card (0));

    // Zones are in the connector's own coordinates and getComponentAt wants the strip's, hence the
    // added position.
    const auto plusInStrip = connector.getPosition() + StripHarness::centreOf (connector.getZones().plus).toInt();
    EXPECT_EQ (harness.strip.getComponentAt (plusInStrip), &connector);
}

TEST_F (ShownStrip, TheBadgeOfALaterChordInARunShowsOnlyWhileItsCardIsHovered)
{
    PatternBank bank;
    bank.slots[0] = recordedPattern();
    harness.strip.getPatternBank = [&bank] { return &bank; };
    harness.setChords ({ chordNamed ("C", "maj"), chordNamed ("F", "maj") });

    auto* first = harness.strip.getBadges()[0];
    auto* second = harness.strip.getBadges()[1];
    EXPECT_TRUE (first->isAlwaysShown());
    EXPECT_FALSE (second->isAlwaysShown());
    // Both chords use the same slot and follow each other, so they form one run, and only its
    // first badge is shown all the time.
    ASSERT_EQ (harness.strip.getPatternRuns().size(), 1u);

    // The badge's snapshot is transparent where nothing was painted, so any alpha at this pixel
    // means the badge was drawn.
    const auto inked = [] (Strip::PatternBadge& badge) {
        const auto image = badge.createComponentSnapshot (badge.getLocalBounds(), false);
        return image.getPixelAt (8, 1).getAlpha() > 0;
    };
    EXPECT_FALSE (inked (*second));
    harness.card (1).mouseEnter (mouseEventOn (harness.card (1), { 50.0f, 50.0f }));
    EXPECT_TRUE (inked (*second));
    // x 500 is well outside the 113-pixel card, so the position agrees with the pointer having
    // left.
    harness.card (1).mouseExit (mouseEventOn (harness.card (1), { 500.0f, 50.0f }));
    EXPECT_FALSE (inked (*second));

    std::vector<std::pair<int, juce::Component*>> menus;
    harness.strip.onCardMenu = [&] (int index, juce::Component* target) { menus.emplace_back (index, target); };
    // The badge is hidden again at this point and still answers, passing its chord index and
    // itself as the menu's target.
    second->mouseUp (mouseEventOn (*second, { 5.0f, 5.0f }));
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menus[0].first, 1);
    EXPECT_EQ (menus[0].second, second);
}

TEST_F (ShownStrip, TheDropMarkerIsABarBetweenCardsOrThePlaceholderOutlined)
{
    harness.setChords ({ chordNamed ("C", "maj"), chordNamed ("F", "maj") });
    auto& strip = harness.strip;
    const auto marker = progressionColour (ProgressionColour::dropMarker, strip);
    // Takes a new snapshot on each call, so it shows the marker as it was last set.
    const auto pixel = [&] (juce::Point<int> at) {
        return strip.createComponentSnapshot (strip.getLocalBounds(), false).getPixelAt (at.x, at.y);
    };

    // Counts matching pixels instead of testing one, since a single pixel could fall in a gap
    // between dashes. The 14 pixels skipped at each end keep the corners out.
    const auto outlineInk = [&] {
        // Along the placeholder's top edge, dashes and gaps alike.
        const auto image = strip.createComponentSnapshot (strip.getLocalBounds(), false);
        const auto placeholder = strip.getPlaceholderBounds();
        int count = 0;
        for (int x = placeholder.getX() + 14; x < placeholder.getRight() - 14; ++x)
            count += ostinel::testing::coloursNear (image.getPixelAt (x, placeholder.getY()), marker, 60) ? 1 : 0;
        return count;
    };

    // With card 1 at x 131 the bar starts at 121, inside the gap that begins at card 0's right
    // edge, 113.
    const auto bar = juce::Rectangle<int> (harness.card (1).getX() - 10, harness.card (1).getY(), 2, 90);
    const juce::Point<int> onBar (bar.getX(), bar.getY() + 10);
    strip.showDropMarker (Strip::DropMarker::bar, bar);
    EXPECT_TRUE (ostinel::testing::coloursNear (pixel (onBar), marker));
    EXPECT_EQ (outlineInk(), 0);

    strip.showDropMarker (Strip::DropMarker::end);
    EXPECT_GT (outlineInk(), 40);
    // The strip shows one marker at a time: choosing the end marker has to take the bar away.
    EXPECT_FALSE (ostinel::testing::coloursNear (pixel (onBar), marker));

    strip.showDropMarker (Strip::DropMarker::hidden);
    EXPECT_EQ (outlineInk(), 0);
}

TEST_F (ShownStrip, TheCallOutKeepsPointingAtItsTargetWhenThePopupGrows)
{
    harness.setChords ({ chordNamed ("C", "maj") });
    auto& target = harness.indicator (0);
    auto content = std::make_unique<juce::Component>();
    content->setSize (160, 100);
    // Ownership moves into the popup below; this pointer is for resizing the content while the
    // call-out is open.
    auto* grower = content.get();
    showAnchoredPopup (std::move (content), target);
    runPendingMessages (100);

    auto* box = harness.openCallOut();
    ASSERT_NE (box, nullptr);
    const auto before = box->getBounds();
    // A null source means the area is in screen coordinates; the result is in the editor's, the
    // same as the box's bounds.
    const auto targetInEditor = harness.editor.getLocalArea (nullptr, target.getScreenBounds());
    // The fixed top edge is only expected of a box below its target, so the test stops if it
    // opened elsewhere.
    ASSERT_GT (before.getCentreY(), targetInEditor.getBottom()) << "below its target";

    grower->setSize (160, 180);
    EXPECT_EQ (box->getY(), before.getY()) << "its top edge stays";
    EXPECT_GT (box->getHeight(), before.getHeight());
    box->dismiss();
    runPendingMessages (50);
}

TEST (IconMenuItem, ItsIdealSizeIsTheLabelPlus72By28)
{
    const juce::String label ("Restart voice leading from this cell using original voicing");
    for (const auto mode : { theme::Mode::light, theme::Mode::dark })
    {
        auto item = makeIconMenuItem (label, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\" fill=\"#010002\"/></svg>",
                                      "#010002", true, mode);
        int width = 0, height = 0;
        item->getIdealSize (width, height);
        // The text width is rounded up before the 72 is added, so no fraction of a label is cut
        // off: a width of 300.4 would give 301 + 72 = 373.
        EXPECT_EQ (width, (int) std::ceil (theme::sansFont (mode, 14.0f).getStringWidthFloat (label)) + 72);
        EXPECT_EQ (height, 28);
    }
}

} // namespace
