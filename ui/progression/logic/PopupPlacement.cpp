/*
 * Moves a resized box in two steps: first vertically by where it lay relative to the target's
 * centre, then into the parent.
 */
#include "PopupPlacement.h"

#include <algorithm>

namespace ostinel
{

std::optional<IntBox> reanchoredCallOutBounds (const IntBox& before, int w1, int h1,
                                               const IntBox& anchor, int parentWidth, int parentHeight)
{
    if (before.width <= 0 || before.height <= 0 || anchor.width <= 0 || anchor.height <= 0)
        return std::nullopt;

    const int x0 = before.x, y0 = before.y, w0 = before.width, h0 = before.height;
    const int cx = anchor.x + anchor.width / 2;
    const int cy = anchor.y + anchor.height / 2;

    int y = y0;
    // A box beside the target keeps its top between cy - h1 + 28 and cy - 28: for cy 300 and
    // height 200, between 128 and 272.
    if (cx >= x0 + w0 || x0 >= cx)
        y = y0 < cy - h1 + 28 ? cy - h1 + 28 : std::min (y0, cy - 28);
    else if (y0 + h0 / 2 < cy)
        y = y0 + h0 - h1;

    int x = x0;
    if (parentWidth > 0 && parentHeight > 0)
    {
        // The inner maximum pins a box wider than its parent to 0.
        x = x0 < 0 ? 0 : std::min (x0, std::max (0, parentWidth - w1));
        y = y < 0 ? 0 : std::min (y, std::max (0, parentHeight - h1));
        w1 = std::min (w1, parentWidth);
        h1 = std::min (h1, parentHeight);
    }

    return IntBox { x, y, w1, h1 };
}

} // namespace ostinel
