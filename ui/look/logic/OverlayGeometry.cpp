/*
 * Computes the boxes of dialogs, toasts and tooltips from sizes the caller has measured, and keeps
 * no state between calls. For a message dialog the results chain: the button row's width gives the
 * card's width, that gives the width the text wraps in, the wrapped height gives the body, and
 * layoutDialogCard turns these into scaled boxes that layoutDialogButtons then takes. The sizing
 * functions before layoutDialogCard return unscaled lengths, while the layout holds scaled ones
 * apart from contentUnscaled, so the two must not be mixed.
 */
#include "OverlayGeometry.h"

#include <algorithm>
#include <cmath>

namespace ostinel
{

namespace
{
    int scaled (double length, float scale) noexcept
    {
        return (int) std::lround (length * (double) scale);
    }
}

float scaleForWindowWidth (int windowWidth) noexcept
{
    return windowWidth < 1 ? 1.0f : (float) windowWidth / 1280.0f;
}

namespace
{
    constexpr int cardMargins = 48;      // the card's pad on both sides, unscaled
    constexpr int leastCardWidth = 460;
}

int dialogCardWidth (int contentWidth, int buttonRowWidth) noexcept
{
    // The widest of three needs wins. With no content and a button row of 248 the card stays at
    // 460; a row of 420 needs 468 and widens it.
    return std::max ({ contentWidth + cardMargins, leastCardWidth, buttonRowWidth + cardMargins });
}

int dialogButtonRowWidth (const std::vector<int>& labelWidths)
{
    int width = 0;
    // Labels 40 and 90 wide give buttons of 100 and 138, and one gap of 10 makes a row of 248. An
    // empty list gives 0, as the gap count is held at 0 or more.
    for (const int label : labelWidths)
        width += std::max (100, label + cardMargins);

    return width + 10 * std::max ((int) labelWidths.size() - 1, 0);
}

int messageBodyHeight (int textHeight) noexcept
{
    return std::max (80, textHeight + 24);
}

int maxMessageTextHeight (int overlayWidth, int overlayHeight, bool hasButtons) noexcept
{
    const float s = scaleForWindowWidth (overlayWidth);
    // The floor of 0.01 keeps a very narrow overlay from producing a huge height. At 1280 x 720
    // with buttons the result is 720 - 80 - 74 - 60 - 24 = 482.
    const int unscaledHeight = (int) ((float) overlayHeight / std::max (s, 0.01f));
    return std::max (unscaledHeight - 80 - 74 - (hasButtons ? 60 : 0) - 24, 0);
}

int messageTextWidth (int cardWidthUnscaled) noexcept
{
    return std::max (cardWidthUnscaled - cardMargins, 0);
}

DialogCardLayout layoutDialogCard (int overlayWidth, int overlayHeight,
                                   int contentWidth, int contentHeight, int bodyHeight, bool hasButtons,
                                   int buttonRowWidth)
{
    DialogCardLayout layout;
    const float s = scaleForWindowWidth (overlayWidth);
    layout.scale = s;

    const int cardWidth = scaled (dialogCardWidth (contentWidth, buttonRowWidth), s);
    // Each part is rounded on its own and the card's height is the sum of the rounded parts, so
    // the separators meet the bands exactly. Scaling the unscaled sum instead could be a pixel
    // off.
    layout.titleHeight = scaled (74, s);
    layout.rowHeight = hasButtons ? scaled (60, s) : 0;
    layout.buttonHeight = scaled (36, s);
    layout.gap = scaled (10, s);
    layout.minButtonWidth = scaled (100, s);
    layout.pad = scaled (24, s);
    layout.body = scaled (bodyHeight, s);

    const int cardHeight = layout.titleHeight + layout.body + layout.rowHeight;
    layout.card = { (overlayWidth - cardWidth) / 2,
                    (overlayHeight - layout.body - layout.rowHeight - layout.titleHeight) / 2,
                    cardWidth, cardHeight };

    const auto& card = layout.card;
    const int pad = layout.pad;
    const int badgeSide = scaled (34, s);
    layout.badge = { card.x + pad, card.y + (layout.titleHeight - badgeSide) / 2, badgeSide, badgeSide };

    const int titleX = card.x + pad + badgeSide + scaled (12, s);
    layout.titleText = { titleX, card.y, card.right() - pad - titleX, layout.titleHeight };

    layout.messageArea = { card.x + pad, card.y + layout.titleHeight + pad / 2,
                           card.width - 2 * pad, card.height - layout.rowHeight - layout.titleHeight - pad };

    const double divisor = std::max ((double) s, 0.01);
    // Only the position is divided by the scale; the size is already unscaled. For a 460 card in
    // an overlay 1920 wide the scale is 1.5, the card starts at 615, and 615 + 36 of margin gives
    // 651 / 1.5 = 434.
    layout.contentUnscaled = { (int) std::lround ((card.x + pad) / divisor),
                               (int) std::lround ((card.y + layout.titleHeight + pad / 2) / divisor),
                               contentWidth, contentHeight };

    layout.titleSeparatorY = card.y + layout.titleHeight;
    layout.buttonSeparatorY = card.bottom() - layout.rowHeight;
    return layout;
}

std::vector<IntBox> layoutDialogButtons (const DialogCardLayout& layout, const std::vector<int>& labelWidths)
{
    std::vector<IntBox> buttons (labelWidths.size());
    const int y = layout.card.bottom() - layout.rowHeight + (layout.rowHeight - layout.buttonHeight) / 2;
    // Works from the last button leftwards, so the last label ends at the card's right margin.
    // From a right edge of 846, two buttons of 100 with a gap of 10 start at 746 and 636. The
    // label widths are added to the scaled margin, so they must be scaled too, unlike those for
    // dialogButtonRowWidth.
    int right = layout.card.right() - layout.pad;

    for (size_t i = labelWidths.size(); i-- > 0;)
    {
        const int width = std::max (layout.minButtonWidth, labelWidths[i] + 2 * layout.pad);
        buttons[i] = { right - width, y, width, layout.buttonHeight };
        right -= width + layout.gap;
    }

    return buttons;
}

IntBox toastPillBounds (int overlayWidth, int overlayHeight, int textWidth) noexcept
{
    const int width = std::max (textWidth + 32, 160);
    // The pill is 32 high and starts 56 above the bottom, which leaves 24 pixels under it. These
    // lengths do not follow the window's scale.
    return { (overlayWidth - width) / 2, overlayHeight - 56, width, 32 };
}

IntBox placeTooltip (int screenX, int screenY, int textWidth, int lineCount, int lineHeight,
                     const IntBox& parentArea) noexcept
{
    const int width = textWidth + 28;
    const int height = lineCount * lineHeight + 16;

    int x = screenX + 14;
    // With an area ending at 800, a pointer at 700 and a width of 128, the right side would reach
    // 842, so the tooltip flips to 700 - 128 - 6 = 566. The clamp afterwards handles a flip that
    // passes the left edge.
    if (screenX + 14 + width > parentArea.right())
        x = screenX - width - 6;
    x = std::min (std::max (x, parentArea.x), parentArea.right() - width);

    int y = screenY + 22;
    if (screenY + 22 + height > parentArea.bottom())
        y = screenY - height - 6;
    y = std::min (std::max (y, parentArea.y), parentArea.bottom() - height);

    return { x, y, width, height };
}

} // namespace ostinel
