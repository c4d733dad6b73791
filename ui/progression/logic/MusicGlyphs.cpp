/*
 * Holds the metrics of the music symbols as constants and picks among them by accidental or clef.
 * The lookups return references to these constants, which live as long as the program, so a caller
 * may keep one. Placement and drawing both depend on the numbers, so a changed row moves the
 * symbol as well as its box.
 */
#include "MusicGlyphs.h"

namespace ostinel
{

namespace
{
    // Copied from Bravura's bravura_metadata.json: "glyphAdvanceWidths" gives the
    // advance, "glyphBBoxes" the box (bBoxSW = left, bottom; bBoxNE = right, top).
    //                                    code     advance  left    right   bottom   top       name in the metadata
    constexpr MusicGlyph doubleFlat     { 0xE264,  1.652f,  0.0f,   1.644f, -0.7f,   1.748f }; // accidentalDoubleFlat
    constexpr MusicGlyph flat           { 0xE260,  0.904f,  0.0f,   0.904f, -0.7f,   1.756f }; // accidentalFlat
    constexpr MusicGlyph natural        { 0xE261,  0.672f,  0.0f,   0.672f, -1.34f,  1.364f }; // accidentalNatural
    constexpr MusicGlyph sharp          { 0xE262,  0.996f,  0.0f,   0.996f, -1.392f, 1.4f   }; // accidentalSharp
    constexpr MusicGlyph doubleSharp    { 0xE263,  1.0f,    0.0f,   0.988f, -0.5f,   0.508f }; // accidentalDoubleSharp
    constexpr MusicGlyph trebleClef     { 0xE050,  2.684f,  0.0f,   2.684f, -2.632f, 4.392f }; // gClef
    constexpr MusicGlyph trebleClef8va  { 0xE053,  2.684f,  0.0f,   2.684f, -2.632f, 5.28f  }; // gClef8va
    constexpr MusicGlyph trebleClef15ma { 0xE054,  2.684f,  0.0f,   2.684f, -2.632f, 5.276f }; // gClef15ma
    // The bass clefs start slightly left of their origin, so width() gives 2.756, a little more
    // than the advance of 2.736.
    constexpr MusicGlyph bassClef       { 0xE062,  2.736f, -0.02f,  2.736f, -2.54f,  1.048f }; // fClef
    constexpr MusicGlyph bassClef8vb    { 0xE064,  2.736f, -0.02f,  2.736f, -2.976f, 1.048f }; // fClef8vb
    constexpr MusicGlyph bassClef15mb   { 0xE063,  2.736f, -0.02f,  2.736f, -2.968f, 1.048f }; // fClef15mb
    constexpr MusicGlyph noteheadWhole  { 0xE0A2,  1.688f,  0.0f,   1.688f, -0.5f,   0.5f   }; // noteheadWhole
    // The rest hangs from its origin, reaching 0.54 down but only 0.036 up, so it is not centred
    // on the line it is placed at.
    constexpr MusicGlyph restWhole      { 0xE4E3,  1.132f,  0.0f,   1.128f, -0.54f,  0.036f }; // restWhole
    constexpr MusicGlyph braceGlyph     { 0xE000,  0.336f,  0.008f, 0.328f,  0.0f,   3.988f }; // brace
}

namespace MusicGlyphs
{
    const MusicGlyph& wholeNotehead() { return noteheadWhole; }
    const MusicGlyph& wholeRest() { return restWhole; }
    const MusicGlyph& brace() { return braceGlyph; }
}

const MusicGlyph& accidentalGlyph (int alteration)
{
    // The open-ended test here and the final return clamp the range: -3 gives the double flat and
    // 3 the double sharp.
    if (alteration <= -2) return doubleFlat;
    if (alteration == -1) return flat;
    if (alteration == 0)  return natural;
    if (alteration == 1)  return sharp;
    return doubleSharp;
}

const MusicGlyph& clefGlyph (bool treble, int ottava)
{
    // Each clef knows only its own two codes, so a treble staff with code 2 gets the plain treble
    // clef.
    if (treble)
        return ottava == 1 ? trebleClef8va : ottava == 3 ? trebleClef15ma : trebleClef;
    return ottava == 2 ? bassClef8vb : ottava == 4 ? bassClef15mb : bassClef;
}

} // namespace ostinel
