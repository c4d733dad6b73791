/*
 * Checks where a drag over the chord strip lands and what it leaves there. Pointer positions are
 * turned into an insertion index or a nearest card, and from these come the marker to draw and the
 * index a moved card ends at. Both steps read the same card boxes, so marker and result must
 * agree. The last test sends a chord through the drag payload and back, then tries payloads with
 * missing fields or no marker.
 */
#include <ui/suggestions/logic/SuggestionRowRules.h>
#include <ui/progression/logic/StripDropRules.h>

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    // Cards of 113 x 90 with 18-pixel gaps, starting at y 20; perRow cards to a row,
    // rows 117 pixels apart.
    std::vector<IntBox> cardsInRows (int count, int perRow = 100)
    {
        std::vector<IntBox> cards;
        // The default perRow keeps short lists on one row. With perRow 3, card 3 wraps to x 0, y
        // 137.
        for (int i = 0; i < count; ++i)
            cards.push_back ({ (i % perRow) * 131, 20 + (i / perRow) * 117, 113, 90 });
        return cards;
    }
}

TEST (StripDrop, TheInsertionIndexCountsCardsPassedInReadingOrder)
{
    // The cases below hold pointers to these two lists, so both must outlive the loop.
    const auto oneRow = cardsInRows (3);
    const auto wrapped = cardsInRows (5, 3);   // 0 1 2 / 3 4

    struct Case { const std::vector<IntBox>* cards; int x, y; int index; const char* where; };
    // A card counts as passed from its centre on, 113 / 2 = 56 in whole pixels. At (191, 150) the
    // first row gives 3, and the centres of cards 3 and 4, at 56 and 187, are both passed: 5. At
    // (10, 140) neither is, which leaves 3.
    const Case cases[] = {
        { &oneRow, 0, 50, 0, "left edge of the first card" },
        { &oneRow, 55, 50, 0, "just left of the first card's centre" },
        { &oneRow, 56, 50, 1, "at the first card's centre" },
        { &oneRow, 130, 50, 1, "in the gap after the first card" },
        { &oneRow, 262 + 56, 50, 3, "right of the last card's centre" },
        { &oneRow, 10, 0, 0, "above the row, over the note values" },
        { &wrapped, 10, 140, 3, "first card of the second row: the whole first row counts" },
        { &wrapped, 131 + 60, 150, 5, "right of the last card in the last row" },
        { &wrapped, 600, 50, 3, "far right of the first row" },
        { &wrapped, 10, 400, 5, "below every row" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (insertionIndexAt (*c.cards, c.x, c.y), c.index) << c.where;
}

TEST (StripDrop, TheMarkerSitsInTheGapBeforeTheCardOrOutlinesThePlaceholder)
{
    const auto cards = cardsInRows (5, 3);
    // The 2-pixel bar is centred in the 18-pixel gap: 113 + 8 = 121. The parentheses around IntBox
    // keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ (dropMarkerForInsertion (cards, 1).bar, (IntBox { 121, 20, 2, 90 }));
    EXPECT_FALSE (dropMarkerForInsertion (cards, 1).atEnd);
    EXPECT_EQ (dropMarkerForInsertion (cards, 0).bar, (IntBox { 0, 20, 2, 90 })) << "left edge for the first card";
    EXPECT_EQ (dropMarkerForInsertion (cards, 3).bar, (IntBox { 0, 137, 2, 90 })) << "left edge for a row's first card";
    // Index 5 equals the card count, so there is no card to stand before and the placeholder is
    // marked instead.
    EXPECT_TRUE (dropMarkerForInsertion (cards, 5).atEnd);
}

TEST (StripDrop, ACardDroppedBesideTheNearestOtherCardMovesThere)
{
    const auto cards = cardsInRows (3);
    const int centreY = 65;

    // Card 0 dragged past the centre of card 2: target 3, lowered to 2 as card 0 comes out first.
    auto nearest = nearestOtherCard (cards, 0, 262 + 80, centreY);
    EXPECT_EQ (nearest.index, 2);
    EXPECT_TRUE (nearest.after);
    EXPECT_EQ (cardMoveTarget (0, nearest, 3), std::optional<int> (2));
    EXPECT_EQ (cardMoveBar (cards, nearest), (IntBox { 262 + 113 + 8, 20, 2, 90 }));

    // Card 2 dropped left of card 0: to the front, the bar at the strip's left edge.
    nearest = nearestOtherCard (cards, 2, 20, centreY);
    // 20 is left of card 0's centre at 56, so the drop goes before it. The target needs no
    // lowering, since card 2 is taken out from behind that place.
    EXPECT_EQ (nearest.index, 0);
    EXPECT_FALSE (nearest.after);
    EXPECT_EQ (cardMoveTarget (2, nearest, 3), std::optional<int> (0));
    EXPECT_EQ (cardMoveBar (cards, nearest), (IntBox { 0, 20, 2, 90 }));

    // Released over its own gap: the nearest card is its neighbour on the same side.
    nearest = nearestOtherCard (cards, 1, 131 + 56, centreY);   // right of card 0, left of card 2's centre
    // x 187 is 131 pixels from both neighbours' centres, and either choice leaves the card where
    // it is: after card 0 is index 1, before card 2 is index 2, lowered to 1.
    EXPECT_FALSE (cardMoveTarget (1, nearest, 3).has_value()) << nearest.index;

    EXPECT_FALSE (cardMoveTarget (0, nearestOtherCard (cardsInRows (1), 0, 300, centreY), 1).has_value()) << "one chord";
    EXPECT_EQ (cardMoveBar (cardsInRows (1), nearestOtherCard (cardsInRows (1), 0, 300, centreY)), IntBox {});
    // With three chords the valid indices are 0 to 2, so a drag that began at index 3 gives no
    // target, whatever card is nearest.
    EXPECT_FALSE (cardMoveTarget (3, nearest, 3).has_value()) << "the dragged chord is no longer there";
}

TEST (StripDrop, ADroppedSuggestionBecomesTheChordItWasDraggedAs)
{
    Chord ninth ("G", "7", {}, "G7(9,13)");
    ninth.type = "secondary_dominant";
    ninth.numeral = "V7/ii";
    ninth.inversion = 1;
    ninth.bass = "B";
    ninth.extensions = { "9", "13" };

    const auto chord = chordFromSuggestionPayload (makeSuggestionDragPayload (ninth));
    ASSERT_TRUE (chord.has_value());
    EXPECT_EQ (chord->root, "G");
    EXPECT_EQ (chord->quality, "7");
    EXPECT_EQ (chord->display, "G7(9,13)");
    EXPECT_EQ (chord->type, "secondary_dominant");
    EXPECT_EQ (chord->numeral, "V7/ii");
    EXPECT_EQ (chord->inversion, 1);
    EXPECT_EQ (chord->bass, "B");
    EXPECT_EQ (chord->extensions, juce::StringArray ({ "9", "13" }));
    // The id is the one field checked here that must not survive the trip, so the dropped chord is
    // never mistaken for its source.
    EXPECT_NE (chord->id, ninth.id) << "a new chord";

    // Only the marker counts; absent fields take their defaults, and the symbol is made
    // from root and quality before the extensions arrive.
    auto* bare = new juce::DynamicObject();
    bare->setProperty ("ostinelSuggestion", true);
    // A single text in place of a list becomes a list of one entry.
    bare->setProperty ("extensions", "9");
    // The var takes over the counted object, so bare must not be used after this statement.
    const auto fallback = chordFromSuggestionPayload (juce::var (bare));
    ASSERT_TRUE (fallback.has_value());
    EXPECT_EQ (fallback->root, "C");
    EXPECT_EQ (fallback->quality, "maj");
    EXPECT_EQ (fallback->display, "C");
    EXPECT_EQ (fallback->extensions, juce::StringArray ("9"));

    auto* unmarked = new juce::DynamicObject();
    unmarked->setProperty ("root", "D");
    EXPECT_FALSE (isSuggestionDragPayload (juce::var (unmarked)));
    // Neither a text that equals the marker's name nor an empty var is an object carrying the
    // marker, so both are refused.
    EXPECT_FALSE (chordFromSuggestionPayload (juce::var ("ostinelSuggestion")).has_value());
    EXPECT_FALSE (isSuggestionDragPayload ({}));
}
