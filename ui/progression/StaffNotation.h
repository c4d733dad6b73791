#pragma once

#include "ui/look/Theme.h"
#include "ui/progression/logic/StaffLayout.h"

#include <array>

// Painting a card's staff layout (logic/StaffLayout.h) with the embedded music font,
// Bravura. SMuFL fonts are drawn with their em equal to four staff spaces and every
// glyph placed by its origin, so the layout's staff-space positions are the glyphs'
// own. Message thread only; the typeface is made once and kept for the program.
namespace ostinel
{

// The seven colours of a staff for one theme:
//   0 staff lines, the grand-staff line and brace   1 clefs   2 ledger lines
//   3 root noteheads and accidentals   4 chord tones and the whole rest
//   5 tensions   6 other notes
struct NotationColours
{
    std::array<juce::Colour, 7> colours;

    juce::Colour operator[] (size_t index) const noexcept { return colours[index]; }
    juce::Colour forLayer (int layer) const noexcept { return colours[layer >= 0 && layer <= 2 ? (size_t) layer + 3 : 6]; }
};

NotationColours notationColours (theme::Mode mode);

// Bravura, from the embedded font file; null when it cannot be read.
juce::Typeface::Ptr musicTypeface();

// The music font for a staff space of space pixels: its em is 4 x space. JUCE sizes a
// font by its ascent plus descent, so the height is worked out from the face's own
// metrics. Without the typeface, a default font of that em.
juce::Font musicFont (float space);

// One glyph as a line of text whose baseline origin is (x, y), in the current colour.
void drawMusicGlyph (juce::Graphics& g, const juce::Font& font, juce::juce_wchar codePoint, float x, float y);

// Paints the layout into area (the card passes (7, 21, w - 14, h - 49) of its bounds).
// Staff lines are snapped to physical pixels. Without the music font only the staff
// lines and the grand-staff line are drawn.
void paintStaffNotation (juce::Graphics& g, juce::Rectangle<float> area, const StaffLayout& layout,
                         const NotationColours& colours);

} // namespace ostinel
