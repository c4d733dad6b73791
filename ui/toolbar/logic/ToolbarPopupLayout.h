#pragma once

#include "ui/look/logic/OverlayGeometry.h"

// The geometry of the toolbar's own popups: the velocity popup and the about and
// licences cards. Unscaled pixels; plain arithmetic. Any thread.
namespace ostinel
{

struct VolumePopupLayout
{
    int width = 0, height = 0;
    IntBox chordSlider;
    IntBox melodySlider;     // empty with one slider
    IntBox chordLabel;       // "Chords", with two sliders
    IntBox melodyLabel;      // "Melody", with two sliders
    IntBox speakerIcon;      // with one slider
};

// 132 x 250 with the melody's slider beside the chords' one, 52 x 220 with one slider
// and the speaker icon below it.
VolumePopupLayout layoutVolumePopup (bool hasMelody);
// The same for a popup of any size (the component's bounds).
VolumePopupLayout layoutVolumePopup (bool hasMelody, int width, int height);

// The about card: 420 x 252, centred in the overlay (it overflows a smaller one equally
// on both sides).
struct AboutCardLayout
{
    IntBox card;
    IntBox logo;             // the logo is drawn centred in it, only ever reduced
    int textX = 0;           // the text column
    int textWidth = 0;
};

AboutCardLayout layoutAboutCard (int overlayWidth, int overlayHeight) noexcept;

// The licences card: at most 620 x 520, at least 20 from each edge, centred; its text
// inset by 16 (never negative).
struct LicencesCardLayout
{
    IntBox card;
    IntBox text;
};

LicencesCardLayout layoutLicencesCard (int overlayWidth, int overlayHeight) noexcept;

} // namespace ostinel
