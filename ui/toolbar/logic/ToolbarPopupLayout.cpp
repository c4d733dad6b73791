/*
 * Computes the boxes of the toolbar's popups from a size alone, keeping no state. The volume popup
 * is laid out inside its own bounds, while the two cards are centred in an overlay.
 */
#include "ToolbarPopupLayout.h"

#include <algorithm>

namespace ostinel
{

VolumePopupLayout layoutVolumePopup (bool hasMelody)
{
    return hasMelody ? layoutVolumePopup (true, 132, 250) : layoutVolumePopup (false, 52, 220);
}

VolumePopupLayout layoutVolumePopup (bool hasMelody, int width, int height)
{
    VolumePopupLayout layout;
    layout.width = width;
    layout.height = height;

    // At 132 x 250 this is 112 x 226, which leaves sliders 204 high.
    const IntBox area { 10, 12, std::max (width - 20, 0), std::max (height - 24, 0) };

    if (hasMelody)
    {
        const int sliderHeight = std::max (area.height - 22, 0);
        const int chordWidth = std::min (50, area.width);
        // Limiting the offset to the area's width keeps melodyWidth from going negative in a
        // narrow popup.
        const int melodyX = area.x + std::min (chordWidth + 12, area.width);
        const int melodyWidth = std::min (50, area.right() - melodyX);
        layout.chordSlider = { area.x, area.y, chordWidth, sliderHeight };
        layout.melodySlider = { melodyX, area.y, melodyWidth, sliderHeight };

        // At height 250 this is 216, exactly where the sliders end (12 + 204).
        const int labelY = height - 12 - 22;
        layout.chordLabel = { 10, labelY, 50, 22 };
        layout.melodyLabel = { 72, labelY, 50, 22 };
    }
    else
    {
        layout.chordSlider = { area.x, area.y, area.width, std::max (area.height - 28, 0) };
        layout.speakerIcon = { (width - 18) / 2, height - 28, 18, 18 };
    }

    return layout;
}

AboutCardLayout layoutAboutCard (int overlayWidth, int overlayHeight) noexcept
{
    AboutCardLayout layout;
    const int x0 = (overlayWidth - 420) / 2;
    const int y0 = (overlayHeight - 252) / 2;
    layout.card = { x0, y0, 420, 252 };
    layout.logo = { x0 + 20, y0 + 20, 108, 212 };
    // The logo's inset and width plus a gap of 16; the 256 of text then leaves 20 at the right.
    layout.textX = x0 + 144;
    layout.textWidth = 256;
    return layout;
}

LicencesCardLayout layoutLicencesCard (int overlayWidth, int overlayHeight) noexcept
{
    // An overlay 600 wide gives 560, one 1000 wide gives 620, and one under 40 gives 0.
    const int w = std::max (std::min (overlayWidth - 40, 620), 0);
    const int h = std::max (std::min (overlayHeight - 40, 520), 0);

    LicencesCardLayout layout;
    layout.card = { (overlayWidth - w) / 2, (overlayHeight - h) / 2, w, h };
    layout.text = { layout.card.x + 16, layout.card.y + 16, std::max (w - 32, 0), std::max (h - 32, 0) };
    return layout;
}

} // namespace ostinel
