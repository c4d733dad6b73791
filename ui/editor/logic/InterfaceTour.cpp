/*
 * Turns a tour step and an overlay size into what the tour shows. A fixed table holds the texts
 * and ring targets; one function limits a requested index to the given count and decides which
 * buttons show, and another maps a pressed button to a step or to the end. The card layout picks a
 * side of the target, moves the card inside the margin, then hangs the pointer and places texts
 * and buttons from the card's final position. Nothing is remembered between calls, so the caller
 * holds the current step.
 */
#include "InterfaceTour.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    using T = TourTarget;

    // clang-format off
    const std::array<TourStepRow, interfaceTourStepCount> stepTable {{
        { "Welcome to Ostinel!", "This tour will briefly guide you through important parts of the interface. This is where you can create new progressions and where you will see your saved progressions.", T::newProgressionButton, nullptr },
        { "Your Progression", "This is where you will see your current harmonic progression. You can edit chords by clicking on them and remove them by clicking the X button on each cell. You can also toggle between open and closed voicing and enable automatic voice leading. Click between chords to insert new ones or modulate to a new key.", T::progressionTitle, nullptr },
        { "Chord Suggestions", "This is where Ostinel will show you chord suggestions that could come next in your progression. They are color-coded based on how they might fit after the last chord. Click to add them to the progression or use the pencil icon to edit them.", T::suggestionsTitle, nullptr },
        { "Build A Chord", "You can use this area to edit chords or construct your own. You can even play chords in from your keyboard and add them to your progression.", T::pickerTitle, nullptr },
        { "MIDI Input", "When enabled, this allows you to use your MIDI keyboard to play chords and notes into Ostinel.", T::midiListenButton, "midiListen" },
        { "Capture MIDI", "Capture MIDI you play in or from your DAW timeline, and then use Ostinel to harmonize melodies or detect the chords.", T::captureButton, "capture" },
        { "Pattern Mode", "This allows you to record a short pattern using the chord tones from the first chord in your progression. That pattern will then be automatically applied to all chords in the progression.", T::patternButton, "pattern" },
        { "Key Trigger Mode", "Enable key trigger mode so you can trigger each chord cell in your progression using your MIDI keyboard, with one key corresponding to one chord cell.", T::keyboardTriggerButton, "keyboardTrigger" },
        { "Options", "This menu contains important options like capturing or importing MIDI, changing the UI scaling, changing the theme, and changing playback sounds. You can also replay this tour anytime.", T::menuButton, "menu" },
    }};
    // clang-format on

    constexpr int cardWidth = 320;
    constexpr int pad = 18;
    constexpr int innerWidth = cardWidth - 2 * pad;   // 284, the body text's width
    // The sum of the fixed parts: padding 2 x 18, counter 16, title 30, gap 6 and bottom row 42
    // make 130. It is written out, not computed, so a change to one of those must be carried over
    // here, or the body box no longer matches the measured text.
    constexpr int fixedHeight = 130;                  // the card less its body text
    constexpr int targetGap = 17;                     // between the target and the card (pointer 11 + 6)
    // 130 + 17 + 14, also written out. The card goes below or above a target only where this much
    // plus the body height is free.
    constexpr int roomBeyond = 161;                   // the card's fixed part, the gap and the margin
    // A side needs more than this, so at least 351 pixels: card 320, gap 17 and margin 14.
    constexpr int sideRoom = 350;
    constexpr int margin = 14;
    constexpr int pointerHalf = 11;
    // Larger than pointerHalf, so the base, 11 to either side of the tip, stops at least 5 pixels
    // short of a corner.
    constexpr int pointerInset = 16;                  // the tip's least distance from the card's corners
    constexpr float seamHalf = 1.25f;
    constexpr int counterHeight = 16;
    constexpr int titleHeight = 30;
    constexpr int bodyGap = 6;
    constexpr int bottomRow = 42;                     // the buttons and the gap above them
    constexpr int buttonRowHeight = 30;
    constexpr int nextWidth = 86;
    constexpr int previousWidth = 92;
    constexpr int skipWidth = 84;

    // Needs the card's final position: the card may have been pushed sideways by the margin, and
    // the tip still aims at the target's centre as far as the corners allow. With the target's
    // centre at x 20 and the card at x 14, the tip lands at 30 (14 + 16).
    void placePointer (TourCardLayout& layout, const IntBox& target)
    {
        const auto& card = layout.card;
        const int px = std::clamp (target.x + target.width / 2, card.x + pointerInset, card.right() - pointerInset);
        const int py = std::clamp (target.y + target.height / 2, card.y + pointerInset, card.bottom() - pointerInset);

        switch (layout.pointerSide)
        {
            case TourPointerSide::top:
                layout.a = { px - pointerHalf, card.y };
                layout.tip = { px, card.y - pointerHalf };
                layout.c = { px + pointerHalf, card.y };
                break;
            case TourPointerSide::bottom:
                layout.a = { px - pointerHalf, card.bottom() };
                layout.tip = { px, card.bottom() + pointerHalf };
                layout.c = { px + pointerHalf, card.bottom() };
                break;
            case TourPointerSide::left:
                layout.a = { card.x, py - pointerHalf };
                layout.tip = { card.x - pointerHalf, py };
                layout.c = { card.x, py + pointerHalf };
                break;
            case TourPointerSide::right:
                layout.a = { card.right(), py - pointerHalf };
                layout.tip = { card.right() + pointerHalf, py };
                layout.c = { card.right(), py + pointerHalf };
                break;
            case TourPointerSide::none:
                return;
        }

        // The seam runs along the pointer's base, 22 long and 2.5 thick, half of it on each side
        // of the card's edge.
        const float base = (float) (2 * pointerHalf);
        if (layout.pointerSide == TourPointerSide::top || layout.pointerSide == TourPointerSide::bottom)
            layout.seam = { (float) std::min (layout.a.x, layout.c.x), (float) layout.a.y - seamHalf, base, 2.0f * seamHalf };
        else
            layout.seam = { (float) layout.a.x - seamHalf, (float) std::min (layout.a.y, layout.c.y), 2.0f * seamHalf, base };
    }
}

// The reference stays valid for the whole program. A row's position is its step index, and a table
// with fewer rows than interfaceTourStepCount still compiles, leaving null texts at the end.
const std::array<TourStepRow, interfaceTourStepCount>& interfaceTourStepTable()
{
    return stepTable;
}

std::vector<int> allInterfaceTourSteps()
{
    std::vector<int> steps;
    for (int i = 0; i < interfaceTourStepCount; ++i)
        steps.push_back (i);
    return steps;
}

// Out-of-range requests are limited, not refused: step 12 of 9 becomes index 8 with "Finish", and
// a negative step becomes 0. A count of 0 gives index 0 and "Finish".
TourStepView tourStepView (int requestedStep, int count)
{
    TourStepView view;
    view.count = std::max (count, 0);
    view.index = requestedStep < 0 ? 0 : std::min (requestedStep, std::max (view.count - 1, 0));
    view.showPrevious = view.index > 0;
    view.showSkip = view.index == 0;
    view.nextText = view.index < view.count - 1 ? "Next" : "Finish";
    return view;
}

// Takes the step as it is, without limiting it. "Next" on step 8 of 9 ends the tour, since 9 is
// not below the count; "Previous" on step 0 does nothing.
TourAction tourActionFor (TourButton button, int step, int count)
{
    switch (button)
    {
        case TourButton::next:
            if (step + 1 < count)
                return { TourAction::Kind::showStep, step + 1 };
            return { TourAction::Kind::endTour, 0 };
        case TourButton::previous:
            if (step > 0)
                return { TourAction::Kind::showStep, step - 1 };
            return {};
        case TourButton::skip:
            return { TourAction::Kind::endTour, 0 };
    }

    return {};
}

TourCardLayout layoutTourCard (int overlayWidth, int overlayHeight, const IntBox& target, int bodyHeight,
                               bool previousVisible, bool skipVisible)
{
    TourCardLayout layout;
    const int W = overlayWidth, H = overlayHeight;
    if (W <= 0 || H <= 0)
        return layout;

    const int cardHeight = bodyHeight + fixedHeight;
    const int tx = target.x, ty = target.y, tw = target.width, th = target.height;
    int x = 0, y = 0;

    if (tw <= 0 || th <= 0)
    {
        // Without a target the card is only centred; the margin limits below are not applied and
        // pointerSide stays none.
        x = W / 2 - cardWidth / 2;
        y = H / 2 - cardHeight / 2;
    }
    else
    {
        x = tx + tw / 2 - cardWidth / 2;

        // Below is tried first, then above, then beside. With an overlay 860 high, a body of 60
        // and a target at y 700 that is 30 high, 130 is free below but 221 is needed; 700 above is
        // enough, so the card, 190 high, goes to y 493 (700 - 17 - 190).
        if (H - ty - th >= bodyHeight + roomBeyond)
        {
            layout.pointerSide = TourPointerSide::top;
            y = ty + th + targetGap;
        }
        else if (ty < bodyHeight + roomBeyond)
        {
            y = ty + th / 2 - cardHeight / 2;

            if (W - tx - tw > sideRoom)
            {
                layout.pointerSide = TourPointerSide::left;
                x = tx + tw + targetGap;
            }
            else if (tx <= sideRoom)
            {
                // Neither side has room either, so the card goes below after all; the limit
                // further down can then pull it up over the target.
                layout.pointerSide = TourPointerSide::top;
                y = ty + th + targetGap;
            }
            else
            {
                layout.pointerSide = TourPointerSide::right;
                x = tx - targetGap - cardWidth;
            }
        }
        else
        {
            layout.pointerSide = TourPointerSide::bottom;
            y = ty - targetGap - cardHeight;
        }

        // The overlay less its margin, no smaller than nothing.
        const int innerRight = margin + std::max (0, W - 2 * margin);
        const int innerBottom = margin + std::max (0, H - 2 * margin);
        // Only the position is limited, the size stays. In an overlay 1280 wide the right limit is
        // 1266, so x is at most 946.
        x = x < margin ? margin : std::min (x, innerRight - cardWidth);
        y = y < margin ? margin : std::min (y, innerBottom - cardHeight);
    }

    layout.card = { x, y, cardWidth, cardHeight };
    if (layout.pointerSide != TourPointerSide::none)
        placePointer (layout, target);

    const IntBox inner { x + pad, y + pad, innerWidth, std::max (0, cardHeight - 2 * pad) };
    layout.counter = { inner.x, inner.y, innerWidth, counterHeight };
    layout.title = { inner.x, inner.y + counterHeight, innerWidth, titleHeight };
    const int bodyTop = layout.title.bottom() + bodyGap;
    // Comes out as bodyHeight again: for 60 the card is 190 high and its inside 154, less 42 for
    // the bottom row and 52 for counter, title and gap.
    layout.body = { inner.x, bodyTop, innerWidth, std::max (0, inner.bottom() - bottomRow - bodyTop) };

    const int rowHeight = std::min (buttonRowHeight, inner.height);
    const int rowY = inner.bottom() - rowHeight;
    layout.nextButton = { inner.right() - nextWidth, rowY, nextWidth, rowHeight };

    // The left-hand buttons fill from the left edge, so "Skip tour" takes the first place when
    // "Previous" is hidden. Even all three fit: 92 + 84 + 86 is 262 of 284.
    int left = inner.x;
    if (previousVisible)
    {
        layout.previousButton = { left, rowY, previousWidth, rowHeight };
        left += previousWidth;
    }
    if (skipVisible)
        layout.skipButton = { left, rowY, skipWidth, rowHeight };

    return layout;
}

} // namespace ostinel
