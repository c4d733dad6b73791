#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ostinel
{

// What a TrueType or OpenType file says about itself that text drawing needs to mix
// faces: which characters it has (its Unicode cmap subtable, format 4 or 12) and the
// vertical metrics its outlines are normalised by.
struct FontCharacterMap
{
    int unitsPerEm = 0;
    int ascender = 0;   // the face's ascender in font units (hhea, else OS/2 typo)
    int descender = 0;  // negative below the baseline

    // Sorted, disjoint, inclusive code point ranges that map to a glyph other than 0.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;

    bool hasCharacter (std::uint32_t codePoint) const noexcept;

    // The em as a fraction of ascender minus descender: the height JUCE normalises a
    // face's outlines to is 1, so a face with a larger fraction draws its letters larger.
    double emPerNormalisedHeight() const noexcept;
};

// Reads the map from font file bytes; nothing when the bytes are not a font file with a
// Unicode cmap, a head and a horizontal header, or any table runs past the end.
std::optional<FontCharacterMap> readFontCharacterMap (const void* data, std::size_t size);

} // namespace ostinel
