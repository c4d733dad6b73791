/*
 * Turns a pointer position over the card boxes into a landing place, and a drag payload into a
 * chord. There are two paths: insertionIndexAt yields the index that dropMarkerForInsertion draws,
 * while nearestOtherCard yields the NearestCard that both cardMoveBar and cardMoveTarget read.
 * Feeding those two the same NearestCard keeps the bar and the final place in step. Nothing is
 * stored between calls.
 */
#include "StripDropRules.h"

namespace ostinel
{

int insertionIndexAt (const std::vector<IntBox>& cards, int x, int y) noexcept
{
    int count = 0;
    for (const auto& card : cards)
    {
        // A point in the gap between two rows is below the upper row but not yet in the lower one,
        // so the count stops at the lower row's first card.
        const bool below = y >= card.bottom();
        const bool rightInRow = y >= card.y && y < card.bottom() && x >= card.x + card.width / 2;
        if (! (below || rightInRow))
            break;
        ++count;
    }
    return count;
}

StripDropMarker dropMarkerForInsertion (const std::vector<IntBox>& cards, int insertionIndex) noexcept
{
    if (insertionIndex < 0 || insertionIndex >= (int) cards.size())
        return { true, {} };

    const auto& card = cards[(size_t) insertionIndex];
    // With cards 113 wide, the second starts at x 131 and the gap covers 113 to 130; the bar takes
    // 121 and 122, leaving 8 pixels on each side.
    return { false, { card.x - 9 > 1 ? card.x - 10 : 0, card.y, 2, card.height } };
}

NearestCard nearestOtherCard (const std::vector<IntBox>& cards, int draggedIndex, int x, int y) noexcept
{
    NearestCard nearest;
    long long best = 0;
    for (int i = 0; i < (int) cards.size(); ++i)
    {
        if (i == draggedIndex)
            continue;
        const auto& card = cards[(size_t) i];
        // Widened before squaring, since the square of a large int difference would overflow int.
        const long long dx = (long long) x - (card.x + card.width / 2);
        const long long dy = (long long) y - (card.y + card.height / 2);
        const long long distance = dx * dx + dy * dy;
        // The index test accepts the first candidate, so the initial best of 0 is not compared.
        // The strict comparison keeps the earlier card on a tie.
        if (nearest.index < 0 || distance < best)
        {
            nearest.index = i;
            nearest.after = card.x + card.width / 2 < x;
            best = distance;
        }
    }
    return nearest;
}

IntBox cardMoveBar (const std::vector<IntBox>& cards, const NearestCard& nearest) noexcept
{
    if (nearest.index < 0 || nearest.index >= (int) cards.size())
        return {};

    const auto& card = cards[(size_t) nearest.index];
    // After a card ending at 113 the edge is 122, the same as before its neighbour at 131, so both
    // descriptions of one gap draw the same bar.
    const int edge = nearest.after ? card.right() + 9 : card.x - 9;
    return { edge < 2 ? 0 : edge - 1, card.y, 2, card.height };
}

std::optional<int> cardMoveTarget (int draggedIndex, const NearestCard& nearest, int chordCount) noexcept
{
    if (chordCount <= 1 || nearest.index < 0)
        return std::nullopt;

    int target = juce::jlimit (0, chordCount, nearest.index + (nearest.after ? 1 : 0));
    // Dragging card 1 to after card 3 gives 4, then 3 once card 1 is out. Dropping it before card
    // 2 gives 2, then 1, its own place, so nothing moves.
    if (draggedIndex < target)
        --target;   // the dragged chord is taken out first

    const bool inRange = draggedIndex >= 0 && draggedIndex < chordCount && target >= 0 && target < chordCount;
    if (! inRange || target == draggedIndex)
        return std::nullopt;
    return target;
}

bool isSuggestionDragPayload (const juce::var& description)
{
    return description.getDynamicObject() != nullptr && (bool) description.getProperty ("ostinelSuggestion", false);
}

std::optional<Chord> chordFromSuggestionPayload (const juce::var& description)
{
    if (! isSuggestionDragPayload (description))
        return std::nullopt;

    const auto text = [&description] (const char* name, const char* fallback = "")
    {
        return description.getProperty (name, juce::String (fallback)).toString();
    };

    Chord chord (text ("root", "C"), text ("quality", "maj"), {}, text ("display"));
    chord.type = text ("type");
    chord.numeral = text ("numeral");
    chord.inversion = (int) description.getProperty ("inversion", 0);
    chord.bass = text ("bass");
    chord.upperRoot = text ("upperRoot");
    chord.upperQuality = text ("upperQuality");

    // Left alone when empty, so the chord keeps the extensions it was constructed with; "9,11"
    // becomes two entries.
    if (const auto extensions = text ("extensions"); extensions.isNotEmpty())
        chord.extensions = juce::StringArray::fromTokens (extensions, ",", {});
    return chord;
}

} // namespace ostinel
