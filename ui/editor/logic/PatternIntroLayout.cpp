/*
 * Works out the boxes from the top down, after fixing the card's height from its content. The
 * illustration is scaled first, because its height helps decide the card's, and one running y then
 * places title, image and body. Nothing is kept between calls.
 */
#include "PatternIntroLayout.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

namespace
{
    constexpr int cardWidth = 520;
    constexpr int pad = 24;
    constexpr int innerWidth = cardWidth - 2 * pad;   // 472, the body text's and the image's width
    constexpr int titleHeight = 34;
    constexpr int gapAfterTitle = 14;
    constexpr int gapAfterImage = 16;
    constexpr int buttonRowHeight = 56;
    constexpr int buttonWidth = 120;
    constexpr int buttonHeight = 38;
    // Everything of the card but the body text and the illustration.
    constexpr int fixedHeight = 2 * pad + titleHeight + gapAfterTitle + buttonRowHeight;   // 152
}

PatternIntroLayout layoutPatternIntro (int overlayWidth, int overlayHeight, int imageWidth, int imageHeight,
                                       int bodyHeight)
{
    PatternIntroLayout layout;
    if (overlayWidth <= 0 || overlayHeight <= 0)
        return layout;

    if (imageWidth > 0)
        layout.imageHeight = (int) std::lround ((double) imageHeight * innerWidth / imageWidth);

    // An illustration of 944 × 472 is shown 236 high; with a body of 100 the content is 100 + 236
    // + 16 = 352 and the card 352 + 152 = 504. Without an illustration its gap goes too.
    const int contentHeight = bodyHeight + (layout.imageHeight > 0 ? layout.imageHeight + gapAfterImage : 0);
    const int cardHeight = contentHeight + fixedHeight;
    layout.card = { overlayWidth / 2 - cardWidth / 2, overlayHeight / 2 - cardHeight / 2, cardWidth, cardHeight };

    const IntBox inner { layout.card.x + pad, layout.card.y + pad, innerWidth, std::max (0, cardHeight - 2 * pad) };

    const int buttonY = inner.height >= buttonHeight ? inner.bottom() - buttonHeight
                                                     : inner.y + (inner.height - buttonHeight) / 2;
    layout.button = { overlayWidth / 2 - buttonWidth / 2, buttonY, buttonWidth, buttonHeight };

    int y = inner.y;
    layout.title = { inner.x, y, innerWidth, titleHeight };
    y += titleHeight + gapAfterTitle;

    if (layout.imageHeight > 0)
    {
        const int shown = std::min (layout.imageHeight, std::max (0, inner.bottom() - y));
        layout.image = { inner.x, y, innerWidth, shown };
        y += shown + gapAfterImage;
    }

    // The space left above the button row equals bodyHeight, as the card was sized from it: with
    // the numbers above in an overlay of 1000 × 800, y is 472 and the inner bottom 628, so 628 -
    // 56 - 472 = 100.
    layout.body = { inner.x, y, innerWidth, std::max (0, inner.bottom() - buttonRowHeight - y) };
    return layout;
}

} // namespace ostinel
