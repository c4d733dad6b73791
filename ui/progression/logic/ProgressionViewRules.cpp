/*
 * Holds the progression view's arithmetic: the count text, the card display toggle, the header and
 * viewport layout, and the scroll position that follows playback. The layout fills the header from
 * both ends. Fixed-size controls are taken from the right first, then the title, voicing segments
 * and count share what remains, so the order of the calls decides what gives way.
 */
#include "ProgressionViewRules.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

juce::String progressionCountText (int chordCount, const KeyInfo& key)
{
    // fromUTF8 is needed because the text holds non-ASCII characters, which a juce::String must
    // not be given as a plain literal.
    if (chordCount <= 0)
        return juce::String::fromUTF8 ("empty \xe2\x80\x94 add a chord below");
    return juce::String (chordCount) + (chordCount == 1 ? " chord" : " chords") + juce::String::fromUTF8 (" \xc2\xb7 ")
         + key.getDisplayName();
}

int nextCardDisplayMode (int currentMode, int requestedMode) noexcept
{
    return cardDisplayNumber (nextCardDisplay (cardDisplayFromNumber (currentMode), cardDisplayFromNumber (requestedMode)));
}

CardDisplay nextCardDisplay (CardDisplay current, CardDisplay requested) noexcept
{
    // Asking for the display already shown switches it off, back to symbols.
    return requested == current ? CardDisplay::symbols : requested;
}

bool cardDisplayChangeIsReported (int oldMode, int newMode) noexcept
{
    return cardDisplayChangeIsReported (cardDisplayFromNumber (oldMode), cardDisplayFromNumber (newMode));
}

bool cardDisplayChangeIsReported (CardDisplay oldDisplay, CardDisplay newDisplay) noexcept
{
    // Only a change into or out of symbols counts; going from one other display to another gives
    // false.
    return (oldDisplay == CardDisplay::symbols) != (newDisplay == CardDisplay::symbols);
}

namespace
{
    constexpr int margin = 21;
    constexpr int top = 10;
    constexpr int bottomMargin = 4;
    constexpr int fullHeaderHeight = 36;

    // Slots taken from the header's right end towards its left.
    struct RightToLeft
    {
        int right = 0;
        int left = 0;
        int headerHeight = 0;

        int remaining() const noexcept { return std::max (0, right - left); }

        IntBox take (int width, int height, int gap)
        {
            const int slot = std::min (width, remaining());
            // The box keeps its full width even when the slot is smaller, and is centred on the
            // slot: width 26 in a slot of 10 starts 18 left of the old right end and passes it by
            // 8.
            const IntBox box { right - slot + (slot - width) / 2, top + (headerHeight - height) / 2, width, height };
            right -= slot;
            // The gap is cut to what is left, so right never drops below left and remaining()
            // stays correct for the next call.
            right -= std::min (gap, remaining());
            return box;
        }
    };
}

ProgressionHeaderLayout layoutProgressionView (const ProgressionHeaderInput& input)
{
    ProgressionHeaderLayout layout;
    const int w = std::max (0, input.width - 2 * margin);
    const int contentHeight = std::max (0, input.height - top - bottomMargin);
    const int headerHeight = std::min (fullHeaderHeight, contentHeight);

    RightToLeft header { margin + w, margin, headerHeight };
    // The calls run from the rightmost control leftwards, and a control that is not shown takes
    // neither slot nor gap, so the next ones move right.
    layout.save = header.take (26, 26, 6);
    layout.midiDragHandle = header.take (62, 22, 8);
    if (input.melodyChipShown)
        layout.melodyChip = header.take (36, 22, 8);
    layout.guitarView = header.take (30, 22, 4);
    layout.notationView = header.take (30, 22, 8);
    if (input.resetPositionsShown)
        layout.resetPositions = header.take ((int) std::ceil (input.resetPositionsTextWidth + 37.0f), 22, 6);
    if (input.guitarLabelSwitchShown)
        layout.guitarLabelSwitch = header.take (52, 22, 8);
    if (input.reanalyzeShown)
        layout.reanalyze = header.take (26, 26, 8);

    // From the left end: the title, the three voicing segments (overlapping by a pixel),
    // the count label in what is left.
    int x = margin;
    // Read only after the last take, since it is the room the right-hand controls left over. At
    // width 400 without optional controls it is 184.
    int left = header.remaining();
    const auto advance = [&x, &left] (int wanted)
    {
        // Capping at left keeps it from going negative, so the count label ends with width 0 at
        // worst.
        const int taken = std::min (wanted, left);
        x += taken;
        left -= taken;
        return taken;
    };

    // The title gives way to the toggles: in a narrow view it is cut, never the controls.
    constexpr int togglesRoom = 8 + 206;
    layout.title = { x, top, 0, headerHeight };
    // With 384 pixels left and a text of 120, the title gets 134, as 170 are allowed; with 184
    // left it gets 0.
    layout.title.width = advance (std::min (input.titleTextWidth + 14, std::max (0, left - togglesRoom)));
    advance (8);

    const int groupX = x;
    const int y22 = top + (headerHeight - 22) / 2;
    layout.openVoicing = { groupX, y22, 88, 22 };
    // Each segment starts a pixel before the previous one ends, so 88, 96 and 24 span 206, the
    // amount advanced below.
    layout.voiceLeading = { groupX + 87, y22, 96, 22 };
    layout.voicingOptions = { groupX + 182, y22, 24, 22 };
    advance (206);
    advance (8);
    layout.count = { x, top + 8, left, std::max (0, headerHeight - 8) };

    const int belowHeader = contentHeight - headerHeight;
    const int gap = std::min (12, belowHeader);
    // The scroll bar goes into the right margin, up to 20 of its 21 pixels, so the strip keeps the
    // width w with or without it.
    layout.viewport = { margin, top + headerHeight + gap, w + std::min (input.scrollBarThickness, 20), belowHeader - gap };
    layout.stripWidth = w;
    layout.stripHeight = layout.viewport.height;
    return layout;
}

std::pair<int, int> followPlaybackViewPosition (const FollowPlaybackInput& input) noexcept
{
    const auto& card = input.card;
    const auto& visible = input.visible;

    // Room above the card is part of what must be visible: 20 pixels, or 44 with a meter.
    const int above = 20 + (input.hasMeter ? 24 : 0);
    const int cardTop = std::max (0, card.y - above);
    const int cardBottom = card.bottom() + (input.showsPatternBadges ? 22 : 0);

    int y = visible.y;
    // A card that does not fit, or starts above the view, is aligned by its top; otherwise by its
    // bottom. A span of 136 to 240 in a view of 200 at 0 scrolls to 40.
    if (! (cardTop >= visible.y && cardBottom <= visible.bottom()))
        y = (visible.height < cardBottom - cardTop || cardTop < visible.y) ? cardTop : cardBottom - visible.height;

    int x = visible.x;
    // The left edge is tested first, so it wins for a card wider than the view. Each side gets 12
    // pixels of air.
    if (card.x < visible.x)
        x = std::max (0, card.x - 12);
    else if (card.right() > visible.right())
        x = card.right() + 12 - visible.width;

    return { x, y };
}

} // namespace ostinel
