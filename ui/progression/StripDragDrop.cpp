// The strip's drags: suggestions dropped from the suggestions panel, cards moved along
// the strip, and the viewport scrolling under both.
#include "Strip.h"

#include "Card.h"
#include "logic/StripDropRules.h"

namespace ostinel
{

using Strip = ProgressionComponent::Strip;

namespace
{
    juce::Rectangle<int> rectangleOf (const IntBox& box) { return { box.x, box.y, box.width, box.height }; }

    // Lets a lambda serve as the tick, so the strip can make its scroll timer without a timer
    // subclass that knows the strip.
    class CallbackTimer : public juce::Timer
    {
    public:
        explicit CallbackTimer (std::function<void()> onTick) : tick (std::move (onTick)) {}
        void timerCallback() override { tick(); }

    private:
        std::function<void()> tick;
    };
}

// Current bounds of the cards, in strip coordinates and in the order of cards, so a position in
// this list is also a card index that modelIndexOfCard accepts.
std::vector<IntBox> Strip::cardBoxes() const
{
    std::vector<IntBox> boxes;
    boxes.reserve ((size_t) cards.size());
    for (const auto* card : cards)
        boxes.push_back ({ card->getX(), card->getY(), card->getWidth(), card->getHeight() });
    return boxes;
}

int Strip::insertionIndexAt (juce::Point<int> position) const
{
    // The qualification is needed: inside the class the member of the same name hides the free
    // function that does the calculation.
    return ostinel::insertionIndexAt (cardBoxes(), position.x, position.y);
}

void Strip::updateDropIndicator (juce::Point<int> position)
{
    // One snapshot serves both calls, so the marker is worked out from the same boxes as the
    // index.
    const auto boxes = cardBoxes();
    const auto marker = dropMarkerForInsertion (boxes, ostinel::insertionIndexAt (boxes, position.x, position.y));
    if (marker.atEnd)
        showDropMarker (DropMarker::end);
    else
        showDropMarker (DropMarker::bar, rectangleOf (marker.bar));
}

//==============================================================================
void Strip::moveCard (int cardIndex, juce::Point<int> centre, bool dropped)
{
    if (cardIndex < 0 || cardIndex >= cards.size())
        return;

    const auto boxes = cardBoxes();
    const auto nearest = nearestOtherCard (boxes, cardIndex, centre.x, centre.y);
    if (! dropped)
    {
        showDropMarker (DropMarker::bar, rectangleOf (cardMoveBar (boxes, nearest)));
        return;
    }

    // Hidden before the outcome is known, so the marker goes away whether the chord moves or the
    // card returns.
    showDropMarker (DropMarker::hidden);

    // The cards are as the last rebuild made them: both chords are found again by id, so
    // a change of the model since then moves nothing it should not.
    const int from = modelIndexOfCard (cardIndex);
    const int besideIndex = modelIndexOfCard (nearest.index);
    // No target results when either chord has gone, or when cardMoveTarget gives none; both cases
    // end in the layout below.
    const auto target = from >= 0 && besideIndex >= 0
                            ? cardMoveTarget (from, { besideIndex, nearest.after }, (int) state->chords.size())
                            : std::nullopt;
    if (target.has_value())
        state->moveChord (from, *target);
    else
        resized();   // back into its slot
}

//==============================================================================
bool Strip::autoScrollAt (juce::Point<int> screenPosition)
{
    auto* viewport = findParentComponentOfClass<juce::Viewport>();
    if (viewport == nullptr)
        return false;
    // Measured in the viewport's own coordinates, because the edges that trigger scrolling stay
    // put while the strip slides beneath them.
    const auto inViewport = viewport->getLocalPoint (nullptr, screenPosition);
    return viewport->autoScroll (inViewport.x, inViewport.y, 28, 14);
}

void Strip::startAutoScroll()
{
    // Made once and reused. The lambda may hold this because the strip owns the timer, which stops
    // when destroyed.
    if (autoScrollTimer == nullptr)
        autoScrollTimer = std::make_unique<CallbackTimer> ([this]
        {
            // Reads the live button state, so scrolling ends even if the drag finishes without an
            // exit or a drop reaching the strip.
            if (! juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
            {
                stopAutoScroll();
                return;
            }
            // The marker follows the content that moved under a still pointer.
            const auto mouse = juce::Desktop::getMousePosition();
            if (autoScrollAt (mouse))
                updateDropIndicator (getLocalPoint (nullptr, mouse));
        });

    // Called at every drag move; starting a running timer again would reset its countdown, and
    // moves less than 40 ms apart would keep it from ticking.
    if (! autoScrollTimer->isTimerRunning())
        autoScrollTimer->startTimer (40);
}

void Strip::stopAutoScroll()
{
    // Stops the timer but keeps it: the tick itself calls this, and destroying the timer there
    // would destroy the lambda while it runs.
    if (autoScrollTimer != nullptr)
        autoScrollTimer->stopTimer();
}

//==============================================================================
bool Strip::isInterestedInDragSource (const SourceDetails& details)
{
    return isSuggestionDragPayload (details.description);
}

void Strip::itemDragEnter (const SourceDetails& details)
{
    updateDropIndicator (details.localPosition);
    startAutoScroll();
}

void Strip::itemDragMove (const SourceDetails& details)
{
    updateDropIndicator (details.localPosition);
    autoScrollAt (localPointToGlobal (details.localPosition));
    startAutoScroll();
}

void Strip::itemDragExit (const SourceDetails&)
{
    showDropMarker (DropMarker::hidden);
    stopAutoScroll();
}

void Strip::itemDropped (const SourceDetails& details)
{
    stopAutoScroll();
    // Taken before the insertion, while the cards are still those the user dropped onto.
    const int index = insertionIndexAt (details.localPosition);
    showDropMarker (DropMarker::hidden);

    const auto chord = chordFromSuggestionPayload (details.description);
    if (! chord.has_value())
        return;

    // Before the chord of the card at the drop point, wherever that chord is now.
    const int count = (int) state->chords.size();
    const int before = modelIndexOfCard (index);
    // When that card's chord can't be found, its card index is used, limited to the chord count:
    // with 3 cards but only 1 chord left, index 2 becomes 1, the end. An index past the last card
    // also means the end.
    state->insertChord (before >= 0 ? before : juce::jlimit (0, count, index < cards.size() ? index : count), *chord);
}

} // namespace ostinel
