/*
 * Checks the geometry of the intro card against boxes worked out by hand from the window size, the
 * illustration size and the height of the body text. One test rebuilds the full layout for several
 * windows, the other passes sizes of zero or less and expects empty boxes. Cases share no state,
 * so each one stands alone.
 */
#include "ui/editor/logic/PatternIntroLayout.h"

#include <gtest/gtest.h>

namespace
{

using namespace ostinel;

TEST (PatternIntroLayout, TheCardHoldsTitleIllustrationBodyAndButtonCentredOverTheWindow)
{
    struct Case
    {
        int width, height, imageWidth, imageHeight, bodyHeight;
        int expectedImageHeight;
    };

    const Case cases[] {
        { 1280, 800, 944, 472, 131, 236 },   // shown at 472 x 236
        { 1280, 800, 0,   0,   131, 0 },     // no illustration: the body follows the title
        { 1001, 701, 472, 472, 97,  472 },   // odd sizes: integer halves
        { 1280, 800, 300, 100, 131, 157 },   // 157.33 rounds to 157
    };

    for (const auto& c : cases)
    {
        const auto layout = layoutPatternIntro (c.width, c.height, c.imageWidth, c.imageHeight, c.bodyHeight);
        const int content = c.bodyHeight + (c.expectedImageHeight > 0 ? c.expectedImageHeight + 16 : 0);
        const auto where = ::testing::Message() << c.width << "x" << c.height << " image " << c.imageWidth << "x" << c.imageHeight;

        EXPECT_EQ (layout.imageHeight, c.expectedImageHeight) << where;
        // The 152 is the fixed part: 24 of padding at top and bottom, 48 for the title and its
        // gap, 56 for the button row. The first case has 131 + 236 + 16 = 383 of content, so the
        // card is 535 high at y = 400 - 267 = 133. The 701-high window gets a 737-high card at y =
        // 350 - 368 = -18: centring is not clamped to the window.
        EXPECT_EQ (layout.card, (IntBox { c.width / 2 - 260, c.height / 2 - (content + 152) / 2, 520, content + 152 })) << where;

        const IntBox inner { layout.card.x + 24, layout.card.y + 24, 472, layout.card.height - 48 };
        EXPECT_EQ (layout.title, (IntBox { inner.x, inner.y, 472, 34 })) << where;
        EXPECT_EQ (layout.image, c.expectedImageHeight > 0 ? (IntBox { inner.x, inner.y + 48, 472, c.expectedImageHeight }) : IntBox {}) << where;
        EXPECT_EQ (layout.body.y, c.expectedImageHeight > 0 ? layout.image.bottom() + 16 : layout.title.bottom() + 14) << where;
        EXPECT_EQ (layout.body.height, c.bodyHeight) << where << ": exactly the text, above the 56-pixel button row";
        EXPECT_EQ (layout.button, (IntBox { c.width / 2 - 60, inner.bottom() - 38, 120, 38 })) << where;
    }
}

TEST (PatternIntroLayout, AnOverlayWithoutSizeHasNoCard)
{
    for (const auto& [width, height] : { std::pair { 0, 800 }, std::pair { 1280, 0 }, std::pair { -5, -5 } })
    {
        const auto layout = layoutPatternIntro (width, height, 944, 472, 131);
        EXPECT_EQ (layout.card, IntBox {}) << width << "x" << height;
        EXPECT_EQ (layout.button, IntBox {}) << width << "x" << height;
    }
}

} // namespace
