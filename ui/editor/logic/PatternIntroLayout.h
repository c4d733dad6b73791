#pragma once

#include "ui/look/logic/OverlayGeometry.h"

// Where the parts of the pattern-mode introduction go: a card of 520 pixels centred
// over the window, holding the title, the illustration shown 472 pixels wide, the body
// text and the "Got it!" button. The component measures the body text and hands its
// height in. Any thread.
namespace ostinel
{

struct PatternIntroLayout
{
    int imageHeight = 0;   // the illustration's height at 472 pixels wide; 0 without one
    IntBox card;           // empty when the overlay has no size
    IntBox title;
    IntBox image;          // empty without an illustration
    IntBox body;
    IntBox button;
};

// overlayWidth × overlayHeight: the overlay; imageWidth × imageHeight: the illustration's
// own size (0 × 0 for none); bodyHeight: the laid-out body text's height, rounded up.
PatternIntroLayout layoutPatternIntro (int overlayWidth, int overlayHeight, int imageWidth, int imageHeight,
                                       int bodyHeight);

} // namespace ostinel
