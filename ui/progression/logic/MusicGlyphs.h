#pragma once

#include <juce_core/juce_core.h>

namespace ostinel
{

// A glyph of the embedded music font (Bravura, SMuFL code points) with its
// metrics in staff spaces, y up from the glyph's origin: the advance and the
// bounding box. The staff layout places symbols with these and the card's
// painter draws the same glyphs, so what is measured is what is drawn.
struct MusicGlyph
{
    juce::juce_wchar codePoint = 0;
    float advance = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;

    float width() const noexcept { return right - left; }
};

namespace MusicGlyphs
{
    const MusicGlyph& wholeNotehead();
    const MusicGlyph& wholeRest();
    const MusicGlyph& brace();
}

// Double flat (-2) to double sharp (+2); 0 is the natural. Alterations outside
// that range take the nearest sign.
const MusicGlyph& accidentalGlyph (int alteration);

// The treble or bass clef for a staff's ottava code: 1 treble 8 above, 3 treble
// 15 above, 2 bass 8 below, 4 bass 15 below; any other code the plain clef.
const MusicGlyph& clefGlyph (bool treble, int ottava);

} // namespace ostinel
