#pragma once

#include <vector>

// Where the window's overlays go: the dialog card and its parts, the toast's pill and
// tooltips. Plain integer arithmetic, so the rules are tested without a display; the
// components measure their texts and hand the widths in. Any thread.
namespace ostinel
{

struct IntBox
{
    int x = 0, y = 0, width = 0, height = 0;

    int right() const noexcept { return x + width; }
    int bottom() const noexcept { return y + height; }
    bool contains (int px, int py) const noexcept { return px >= x && py >= y && px < right() && py < bottom(); }
    bool operator== (const IntBox& other) const noexcept
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

// Dialogs and popups scale with the window: its width / 1280, or 1 below one pixel.
float scaleForWindowWidth (int windowWidth) noexcept;

// The card of a dialog overlay of the given size, every length scaled and rounded.
struct DialogCardLayout
{
    float scale = 1.0f;
    int titleHeight = 0;       // the title band at the top of the card
    int rowHeight = 0;         // the button row at the bottom, 0 without buttons
    int buttonHeight = 0;
    int gap = 0;               // between two buttons
    int minButtonWidth = 0;
    int pad = 0;               // inner margin of the card
    int body = 0;              // height between title band and button row
    IntBox card;
    IntBox badge;              // the square before the title
    IntBox titleText;
    IntBox messageArea;        // a message dialog's text
    IntBox contentUnscaled;    // a content dialog's component, in its own unscaled coordinates
    int titleSeparatorY = 0;
    int buttonSeparatorY = 0;  // only meaningful with buttons
};

// contentWidth, contentHeight: the content's size (0 for a message dialog); bodyHeight:
// the unscaled body, content height + 24 or messageBodyHeight for a message;
// buttonRowWidth: what the buttons need side by side, unscaled (dialogButtonRowWidth). The
// card is 460 wide, or wider to hold the content or the button row within its margins.
DialogCardLayout layoutDialogCard (int overlayWidth, int overlayHeight,
                                   int contentWidth, int contentHeight, int bodyHeight, bool hasButtons,
                                   int buttonRowWidth = 0);

// The unscaled card width for a content this wide (0 for a message) and a button row.
int dialogCardWidth (int contentWidth, int buttonRowWidth) noexcept;

// The unscaled width of a row of buttons whose labels are this wide in the unscaled button
// font: each at least 100, or its label and two margins of 24, with 10 between two.
int dialogButtonRowWidth (const std::vector<int>& labelWidths);

// A message dialog's unscaled body for a message whose wrapped lines are textHeight high
// at the unscaled message font: 80, or taller to hold every line.
int messageBodyHeight (int textHeight) noexcept;

// The most unscaled height a message's lines may take in an overlay of that size: what the
// card can have, 40 pixels from the overlay's edges at least, less its title band, button
// row and margins.
int maxMessageTextHeight (int overlayWidth, int overlayHeight, bool hasButtons) noexcept;

// The unscaled width a message wraps in on a card cardWidthUnscaled wide.
int messageTextWidth (int cardWidthUnscaled) noexcept;

// The buttons of the row, in the order given, right-aligned; labelWidths are the labels'
// widths in the button font, in the same order.
std::vector<IntBox> layoutDialogButtons (const DialogCardLayout& layout, const std::vector<int>& labelWidths);

// The toast's pill for a text this wide, at the bottom centre of an overlay W x H.
IntBox toastPillBounds (int overlayWidth, int overlayHeight, int textWidth) noexcept;

// A tooltip of lineCount lines, the widest textWidth, beside the pointer at (screenX,
// screenY): right of and below it, else left of or above it, kept inside parentArea.
IntBox placeTooltip (int screenX, int screenY, int textWidth, int lineCount, int lineHeight,
                     const IntBox& parentArea) noexcept;

} // namespace ostinel
