#pragma once

#include "core/theory/Chord.h"
#include "ui/look/logic/OverlayGeometry.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// Where a chord dragged over the progression strip lands: a suggestion from the
// suggestions panel at the insertion point under the pointer, a card moved by the mouse
// beside the card nearest to its centre. The marker that shows it is a 2-pixel bar in
// the gap before a card, or the placeholder outlined at the end. Integer arithmetic on
// the laid-out card boxes (strip coordinates, in chord order). Any thread.
namespace ostinel
{

// Cards counted while the point lies below a card, or in its row at or right of its
// centre; the first card that is neither stops the count. In wrapped rows a point in a
// later row counts every card of the rows above.
int insertionIndexAt (const std::vector<IntBox>& cards, int x, int y) noexcept;

// The drop marker for a suggestion at insertion index i.
struct StripDropMarker
{
    bool atEnd = false;
    IntBox bar;          // when not at the end
};

// Before card i: in the middle of the 18-pixel gap, or at x 0 for the first card of a row.
StripDropMarker dropMarkerForInsertion (const std::vector<IntBox>& cards, int insertionIndex) noexcept;

// The card nearest to a point among all but the dragged one (squared distance to the
// card's centre, the first of equals), and whether the point lies right of its centre.
struct NearestCard
{
    int index = -1;      // -1: no other card
    bool after = false;
};

NearestCard nearestOtherCard (const std::vector<IntBox>& cards, int draggedIndex, int x, int y) noexcept;

// The bar shown while a card is dragged: after or before the nearest other card, at x 0
// when that would leave the strip; empty without another card.
IntBox cardMoveBar (const std::vector<IntBox>& cards, const NearestCard& nearest) noexcept;

// Where a released card goes in a list of chordCount chords: beside the nearest card,
// counted after the dragged chord was taken out; nothing when that is its own place, the
// list holds one chord, or an index lies outside it.
std::optional<int> cardMoveTarget (int draggedIndex, const NearestCard& nearest, int chordCount) noexcept;

// A suggestion's drag payload (ui/suggestions/logic/SuggestionRowRules.h): a
// juce::DynamicObject whose "ostinelSuggestion" is true.
bool isSuggestionDragPayload (const juce::var& description);

// The chord a dropped suggestion adds: root, quality and display first (a missing root
// reads "C", a missing quality "maj", an empty display is made from them), then type,
// numeral, inversion, bass and upper structure; the comma-separated extensions come
// last, after the symbol was made. Nothing for anything but a suggestion payload.
std::optional<Chord> chordFromSuggestionPayload (const juce::var& description);

} // namespace ostinel
