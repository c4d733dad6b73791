/*
 * Drives chord cards inside a real strip and checks what their mouse handling does to the
 * progression. A test fills the harness with chords, takes a card, clicks the centre of one of its
 * zones and calls settle() before reading the result. Outcomes show up in harness.state (chords,
 * undo steps, insert position), in the lists of auditioned and selected chords, and in the zones
 * the card reports afterwards. A zone of zero width means the control is not offered. Since an
 * edit can rebuild the strip, cards are fetched again by index after an edit.
 */
#include "StripTestSupport.h"

namespace
{

using namespace ostinel;
using ostinel::testing::chordNamed;
using ostinel::testing::mouseEventOn;
using ostinel::testing::StripHarness;

// GoogleTest builds a new fixture for each test, so every test starts with an unused strip at the
// same size.
struct CardInStrip : public ::testing::Test
{
    CardInStrip()
    {
        harness.layOut (1200, 130);
    }

    StripHarness harness;

    // Clicks the middle of a zone and lets the strip catch up. settle() comes last because it may
    // rebuild the cards: neither the card nor the zone is used after it, and callers should ask
    // for both again.
    void clickZone (int cardIndex, const IntBox& zone)
    {
        auto& card = harness.card (cardIndex);
        StripHarness::click (card, StripHarness::centreOf (zone));
        harness.settle();
    }
};

TEST_F (CardInStrip, HoveringSwapsTheNumeralForTheRemoveButton)
{
    harness.setChords ({ chordNamed ("G", "7") });
    auto& card = harness.card (0);
    EXPECT_EQ (card.getZones().remove.width, 0);

    // The numeral's box at the top right: the card is 113 wide, so it spans x from 46 to 106.
    const auto numeralArea = juce::Rectangle<int> (card.getWidth() - 67, 5, 60, 14);
    // Counts the pixels in an area that differ from the card's own surface colour. It takes a new
    // snapshot at each call, so it sees the current hover state.
    const auto inkIn = [&] (juce::Rectangle<int> area) {
        const auto image = card.createComponentSnapshot (card.getLocalBounds(), false);
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += ostinel::testing::coloursNear (image.getPixelAt (x, y), theme::surface (card), 8) ? 0 : 1;
        return count;
    };
    EXPECT_GT (inkIn (numeralArea), 5) << "the numeral V7";

    card.mouseEnter (mouseEventOn (card, { 60.0f, 60.0f }));
    EXPECT_EQ (card.getZones().remove, (IntBox { 113 - 27, 5, 20, 20 }));
    // Only the left 30 pixels, x from 46 to 76, are checked. The remove button starts at 113 - 27
    // = 86 and would count as ink in the rest of the numeral's box.
    EXPECT_EQ (inkIn ({ card.getWidth() - 67, 5, 30, 14 }), 0) << "the numeral gives way";

    // x = 200 is well outside the 113 pixel card.
    card.mouseExit (mouseEventOn (card, { 200.0f, 60.0f }));
    EXPECT_EQ (card.getZones().remove.width, 0);
    EXPECT_GT (inkIn (numeralArea), 5);
}

TEST_F (CardInStrip, InversionsCycleThroughTheChordsTonesAndEachStepIsHeard)
{
    harness.setChords ({ chordNamed ("C", "maj"), chordNamed ("G", "7") });

    // Three tones give three positions, so the third click wraps from 2 to 0. The zone is looked
    // up again at each pass, since the click before may have rebuilt the card.
    for (const int expected : { 1, 2, 0 })
    {
        clickZone (0, harness.card (0).getZones().inversion);
        EXPECT_EQ (harness.state.chords[0].inversion, expected);
        ASSERT_FALSE (harness.auditioned.empty());
        EXPECT_EQ (harness.auditioned.back().inversion, expected) << "the edited chord is played";
    }

    // The seventh chord has a fourth tone and so one more inversion before it wraps.
    for (const int expected : { 1, 2, 3, 0 })
    {
        clickZone (1, harness.card (1).getZones().inversion);
        EXPECT_EQ (harness.state.chords[1].inversion, expected);
    }
}

TEST_F (CardInStrip, OctavesStopAtTwoEitherWayButTheChordIsStillHeard)
{
    auto chord = chordNamed ("C", "maj");
    chord.octave = 2;
    harness.setChords ({ chord });
    // Taken after setChords, so the comparison below does not depend on whether filling the strip
    // adds undo steps.
    const auto undoSteps = harness.state.undoStack.size();

    clickZone (0, harness.card (0).getZones().octaveUp);
    EXPECT_EQ (harness.state.chords[0].octave, 2);
    EXPECT_EQ (harness.state.undoStack.size(), undoSteps) << "nothing changed, nothing to undo";
    // The refused step still plays the chord once, as feedback for the click.
    EXPECT_EQ (harness.auditioned.size(), 1u);

    clickZone (0, harness.card (0).getZones().octaveDown);
    EXPECT_EQ (harness.state.chords[0].octave, 1);
}

TEST_F (CardInStrip, AClickMakesTheCardTheInsertPositionAndASecondClickClearsIt)
{
    auto chord = chordNamed ("A", "min");
    chord.melodyNote = "E";
    harness.setChords ({ chordNamed ("C", "maj"), chord });

    // A point on the card's body, clear of its buttons, so the click selects the card.
    StripHarness::click (harness.card (1), { 60.0f, 50.0f });
    harness.settle();
    EXPECT_EQ (harness.state.insertPosition, std::optional<int> (1));
    ASSERT_EQ (harness.selected.size(), 1u);
    EXPECT_EQ (harness.selected[0].root, "A");
    EXPECT_EQ (harness.state.chordToneFilter, juce::StringArray ("E")) << "the melody note filters the suggestions";
    EXPECT_TRUE (harness.card (1).isInsertTarget());

    StripHarness::click (harness.card (1), { 60.0f, 50.0f });
    harness.settle();
    EXPECT_FALSE (harness.state.insertPosition.has_value());
    EXPECT_EQ (harness.selected.size(), 1u) << "clearing the position loads nothing";
}

TEST_F (CardInStrip, DeletingTheFirstOfTwoTiedChordsUntiesTheOtherAndDropsItsKeyChange)
{
    auto second = chordNamed ("C", "maj");
    second.tied = true;
    harness.setChords ({ chordNamed ("C", "maj"), second, chordNamed ("F", "maj") });
    // The key change is attached to the chord by id, not by index. It is therefore added after
    // setChords, when the chord is in the state, and the strip is rebuilt by hand because the list
    // was changed directly.
    harness.state.keyChanges.push_back ({ harness.state.chords[0].id.toString(), KeyInfo ("G", "major") });
    harness.strip.rebuild();

    auto& card = harness.card (0);
    // The remove zone has no width until the mouse is over the card, so the hover has to come
    // first.
    card.mouseEnter (mouseEventOn (card, { 60.0f, 60.0f }));
    clickZone (0, card.getZones().remove);

    ASSERT_EQ (harness.state.chords.size(), 2u);
    // Index 0 is now the chord that was second. A tie needs a chord before it, so the flag has to
    // go along with the deleted one.
    EXPECT_FALSE (harness.state.chords[0].tied);
    EXPECT_TRUE (harness.state.keyChanges.empty());
    EXPECT_EQ (harness.strip.getCards().size(), 2);
}

TEST_F (CardInStrip, ACardLeftOverFromBeforeARestoreEditsNothing)
{
    harness.setChords ({ chordNamed ("C", "maj"), chordNamed ("F", "maj") });
    // Held on purpose across the change of state. The new progression also has two chords, so
    // index 1 is still in range and a bounds check alone would let the old card edit G7.
    auto& stale = harness.card (1);

    // A host restore replaces the progression; the broadcast has not arrived yet.
    harness.state.chords = { chordNamed ("D", "min"), chordNamed ("G", "7") };
    // Uses the plain click and not clickZone, whose settle() would bring the strip up to date and
    // end the situation under test.
    StripHarness::click (stale, StripHarness::centreOf (stale.getZones().inversion));
    StripHarness::click (stale, { 60.0f, 50.0f });

    EXPECT_EQ (harness.state.chords[1].inversion, 0);
    EXPECT_FALSE (harness.state.insertPosition.has_value());
    EXPECT_TRUE (harness.selected.empty());
    EXPECT_TRUE (harness.state.undoStack.empty());
}

TEST_F (CardInStrip, ARightClickAsksForTheMenuAtOnceAndDoesNothingOnRelease)
{
    harness.setChords ({ chordNamed ("C", "maj") });
    std::vector<std::pair<int, juce::Component*>> menus;
    harness.strip.onCardMenu = [&] (int index, juce::Component* target) { menus.emplace_back (index, target); };

    auto& card = harness.card (0);
    const juce::Point<float> body { 60.0f, 50.0f };
    card.mouseDown (mouseEventOn (card, body, false, juce::ModifierKeys::rightButtonModifier));
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menus[0].first, 0);
    // A right click on the body names no target component.
    EXPECT_EQ (menus[0].second, nullptr);

    card.mouseUp (mouseEventOn (card, body, false, juce::ModifierKeys::rightButtonModifier));
    harness.settle();
    EXPECT_FALSE (harness.state.insertPosition.has_value()) << "no click action";
}

TEST_F (CardInStrip, ADragStartsFromTheBodyAfterFivePixelsButNeverFromAButton)
{
    harness.setChords ({ chordNamed ("C", "maj"), chordNamed ("F", "maj") });
    std::vector<std::tuple<int, juce::Point<int>, bool>> moves;
    harness.strip.onCardMoved = [&] (int index, juce::Point<int> centre, bool dropped) { moves.emplace_back (index, centre, dropped); };

    auto& card = harness.card (0);
    const auto play = StripHarness::centreOf (card.getZones().play);
    // A press on a button claims the whole gesture: even 80 pixels of movement do not turn it into
    // a drag. The release that follows ends that gesture before the next one starts.
    card.mouseDown (mouseEventOn (card, play, false, juce::ModifierKeys::leftButtonModifier));
    card.mouseDrag (mouseEventOn (card, play + juce::Point<float> (80.0f, 0.0f), true, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (card.isDragging());
    card.mouseUp (mouseEventOn (card, play + juce::Point<float> (80.0f, 0.0f), true));
    EXPECT_TRUE (moves.empty());

    const juce::Point<float> body { 60.0f, 50.0f };
    card.mouseDown (mouseEventOn (card, body, false, juce::ModifierKeys::leftButtonModifier));
    card.mouseDrag (mouseEventOn (card, body + juce::Point<float> (4.0f, 0.0f), true, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (card.isDragging()) << "4 pixels are a wobble";
    card.mouseDrag (mouseEventOn (card, body + juce::Point<float> (5.0f, 0.0f), true, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (card.isDragging());
    EXPECT_NEAR (card.getAlpha(), 0.55f, 0.005f);
    ASSERT_EQ (moves.size(), 1u);
    // The card sits at (0, 20) and is 113 wide and 90 high. Its centre after a move of 5 pixels is
    // (5 + 56, 20 + 45) = (61, 65), 113 / 2 being integer division.
    EXPECT_EQ (std::get<1> (moves[0]), juce::Point<int> (5 + 113 / 2, 20 + 45)) << "the card follows the mouse";

    card.mouseUp (mouseEventOn (card, body, true));
    EXPECT_FALSE (card.isDragging());
    EXPECT_FLOAT_EQ (card.getAlpha(), 1.0f);
    ASSERT_EQ (moves.size(), 2u);
    // Moves made during the drag and the final drop come through the same hook; the flag tells
    // them apart.
    EXPECT_TRUE (std::get<2> (moves[1]));
    EXPECT_FALSE (harness.state.insertPosition.has_value()) << "a drag is no click";

    // Without a reorder hook a released card snaps back into its slot.
    harness.strip.onCardMoved = nullptr;
    card.mouseDown (mouseEventOn (card, body, false, juce::ModifierKeys::leftButtonModifier));
    card.mouseDrag (mouseEventOn (card, body + juce::Point<float> (30.0f, 10.0f), true, juce::ModifierKeys::leftButtonModifier));
    card.mouseUp (mouseEventOn (card, body, true));
    // Back at the slot's origin, although the drag had moved the card by (30, 10).
    EXPECT_EQ (card.getPosition(), juce::Point<int> (0, 20));
}

TEST_F (CardInStrip, WithVoiceLeadingOnlyTheFirstCardAndAnchorsShowInversionAndOctave)
{
    auto anchor = chordNamed ("A", "min");
    anchor.vlAnchor = true;
    // Set before setChords, so the cards are built with voice leading on. The middle card, neither
    // first nor an anchor, loses its controls.
    harness.state.voiceLeading = true;
    harness.setChords ({ chordNamed ("C", "maj"), chordNamed ("F", "maj"), anchor });

    EXPECT_GT (harness.card (0).getZones().inversion.width, 0);
    EXPECT_EQ (harness.card (1).getZones().inversion.width, 0);
    EXPECT_EQ (harness.card (1).getZones().octaveUp.width, 0);
    EXPECT_GT (harness.card (2).getZones().octaveDown.width, 0);
}

TEST_F (CardInStrip, ACompactSymbolTooLongShrinksThenEndsInAnEllipsisAndTheTooltipSaysItAll)
{
    // The display option is chosen first, so the cards are built in the compact form.
    harness.state.setOption (&AppOptions::cardDisplay, CardDisplay::staff);
    Chord longOne ("C", "maj7", { "9", "#11", "13" });
    longOne.bass = "G";
    longOne.display = "Cmaj13(#9,#11,b13)/G";
    harness.setChords ({ longOne, chordNamed ("C", "maj") });

    auto& card = harness.card (0);
    EXPECT_TRUE (card.isSymbolTruncated());
    // A cut symbol is put in front of the tooltip, followed by a blank line. The text comes from
    // display. The short chord's tooltip has no such heading.
    EXPECT_TRUE (card.getTooltip().startsWith ("Cmaj13(#9,#11,b13)/G\n\n"));
    EXPECT_FALSE (harness.card (1).isSymbolTruncated());
    EXPECT_FALSE (harness.card (1).getTooltip().startsWith ("C\n\n"));
}

TEST_F (CardInStrip, TheGuitarArrowsAndDotsPickAnotherShapeThatTheNextRebuildKeeps)
{
    harness.state.setOption (&AppOptions::cardDisplay, CardDisplay::guitar);
    std::vector<int> reportedPicks;
    // Hooked up before the chords are set, so that the first report, with no picks, is caught as
    // well.
    harness.strip.onGuitarPicksChanged = [&] (int picks) { reportedPicks.push_back (picks); };
    harness.layOut (1200, 200);
    harness.setChords ({ chordNamed ("G", "maj"), chordNamed ("C", "maj") });
    ASSERT_FALSE (reportedPicks.empty());
    EXPECT_EQ (reportedPicks.back(), 0);

    auto& card = harness.card (0);
    // A copy of the first chord's list, which stays usable after the click has rebuilt the strip.
    const auto candidates = harness.strip.getGuitarCandidates()[0];
    ASSERT_GT (candidates.size(), 2u);
    const int chosen = card.getChosenShapeIndex();
    // The arrow wraps: with 5 candidates and the last one (4) chosen, the next is 5 % 5 = 0.
    const int next = (chosen + 1) % (int) candidates.size();
    clickZone (0, card.getZones().nextShape);

    EXPECT_EQ (harness.state.chords[0].guitarShape, guitarShapeText (candidates[(size_t) next]));
    EXPECT_EQ (harness.card (0).getChosenShapeIndex(), next) << "the pick survives the rebuild";
    EXPECT_EQ (harness.strip.getGuitarPickCount(), 1);
    EXPECT_EQ (reportedPicks.back(), 1);

    // A dot picks its candidate directly.
    auto& rebuilt = harness.card (0);
    const auto dots = layoutShapeDots ((float) rebuilt.getWidth(), (int) candidates.size(), rebuilt.getChosenShapeIndex());
    // Always an index other than next, so the click has to change something. The check for more
    // than two candidates above makes both 0 and 1 exist.
    const int other = next == 0 ? 1 : 0;
    StripHarness::click (rebuilt, { dots[(size_t) other].x + 1.0f, dots[(size_t) other].y + 1.0f });
    harness.settle();
    EXPECT_EQ (harness.card (0).getChosenShapeIndex(), other);
}

TEST_F (CardInStrip, ARestHasNoInversionsAndNoTooltip)
{
    // A default-built Chord stands for a rest.
    harness.setChords ({ Chord() });
    auto& card = harness.card (0);
    EXPECT_EQ (card.getZones().inversion.width, 0);
    EXPECT_TRUE (card.getTooltip().isEmpty());
}

} // namespace
