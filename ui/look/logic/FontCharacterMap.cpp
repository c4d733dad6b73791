/*
 * Works out from the raw bytes of a font file which Unicode characters have a glyph, and reads the
 * metrics that relate its em to its height. `readFontCharacterMap` finds the tables, picks one
 * character subtable and has the matching format reader append ranges. These are then sorted and
 * joined, which the binary search in `hasCharacter` depends on. Missing tables or data that fail a
 * check give no map at all.
 */
#include "ui/look/logic/FontCharacterMap.h"

#include <algorithm>
#include <cstring>

namespace ostinel
{

namespace
{
    // Every read is checked against the end of the bytes, so a cut or crafted file
    // yields nothing rather than a read past its end.
    struct Bytes
    {
        const std::uint8_t* data;
        std::size_t size;

        bool has (std::size_t offset, std::size_t length) const noexcept
        {
            // Written as a subtraction so that a huge length cannot wrap the sum. With size 100,
            // offset 96 and length 8, 8 exceeds the 4 bytes left and the answer is false.
            return offset <= size && length <= size - offset;
        }

        // Font files are big-endian: bytes 01 02 read as 258. These readers do no check of their
        // own, so the caller must have established the range first.
        std::uint16_t u16 (std::size_t at) const noexcept { return (std::uint16_t) ((data[at] << 8) | data[at + 1]); }
        std::int16_t s16 (std::size_t at) const noexcept { return (std::int16_t) u16 (at); }

        std::uint32_t u32 (std::size_t at) const noexcept
        {
            return ((std::uint32_t) data[at] << 24) | ((std::uint32_t) data[at + 1] << 16)
                 | ((std::uint32_t) data[at + 2] << 8) | (std::uint32_t) data[at + 3];
        }
    };

    struct Table
    {
        std::size_t offset = 0, length = 0;
    };

    std::optional<Table> findTable (const Bytes& b, const char* tag)
    {
        // Needs the 12-byte file header, which `readFontCharacterMap` checks before its first
        // call. The 16-byte table records follow that header.
        const auto count = (std::size_t) b.u16 (4);
        if (! b.has (12, count * 16))
            return std::nullopt;

        for (std::size_t i = 0; i < count; ++i)
        {
            const auto record = 12 + i * 16;
            if (std::memcmp (b.data + record, tag, 4) != 0)
                continue;

            // The first record with the tag decides; if it points outside the file, the table
            // counts as missing.
            Table t { b.u32 (record + 8), b.u32 (record + 12) };
            if (! b.has (t.offset, t.length))
                return std::nullopt;
            return t;
        }

        return std::nullopt;
    }

    using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

    // Format 4 covers 16-bit characters in segments, held as four parallel arrays. Ranges are
    // appended as they are found, so after a false return they may be incomplete and the caller
    // drops them.
    bool readFormat4 (const Bytes& b, std::size_t at, std::size_t end, Ranges& ranges)
    {
        if (at + 14 > end)
            return false;

        const auto segCountX2 = (std::size_t) b.u16 (at + 6);
        const auto ends = at + 14;
        // Two padding bytes separate the end codes from the start codes. For two segments
        // `segCountX2` is 4, so the arrays begin at 14, 20, 24 and 28 and finish at 32 bytes from
        // `at`.
        const auto starts = ends + segCountX2 + 2;
        const auto deltas = starts + segCountX2;
        const auto rangeOffsets = deltas + segCountX2;
        if (segCountX2 % 2 != 0 || rangeOffsets + segCountX2 > end)
            return false;

        for (std::size_t seg = 0; seg < segCountX2 / 2; ++seg)
        {
            const std::uint32_t first = b.u16 (starts + seg * 2), last = b.u16 (ends + seg * 2);
            const auto delta = b.u16 (deltas + seg * 2);
            const auto rangeOffsetAt = rangeOffsets + seg * 2;
            const auto rangeOffset = (std::size_t) b.u16 (rangeOffsetAt);

            // The counter is 32 bits wide, so a last character of 0xffff cannot wrap it into an
            // endless loop. 0xffff itself is skipped, as it only closes the segment list.
            for (std::uint32_t c = first; c <= last && c != 0xffff; ++c)
            {
                std::uint16_t glyph = 0;
                if (rangeOffset == 0)
                {
                    // The sum is taken modulo 65536, which lets a delta act as a negative number:
                    // 0x41 + 0xffc4 gives glyph 5.
                    glyph = (std::uint16_t) (c + delta);
                }
                else
                {
                    // The offset counts in bytes from its own position in the array. With an
                    // offset of 4 and first 0x30, character 0x32 is looked up 8 bytes further on.
                    const auto glyphAt = rangeOffsetAt + rangeOffset + (c - first) * 2;
                    if (glyphAt + 2 > end)
                        return false;
                    // A raw 0 means no glyph and must stay 0, so the delta is added only to other
                    // values.
                    if (const auto raw = b.u16 (glyphAt); raw != 0)
                        glyph = (std::uint16_t) (raw + delta);
                }

                if (glyph != 0)
                {
                    // Consecutive characters extend the last range, which keeps the list short.
                    if (! ranges.empty() && ranges.back().second + 1 == c)
                        ranges.back().second = c;
                    else
                        ranges.emplace_back (c, c);
                }
            }
        }

        return true;
    }

    bool readFormat12 (const Bytes& b, std::size_t at, std::size_t end, Ranges& ranges)
    {
        if (at + 16 > end)
            return false;

        const auto groups = (std::size_t) b.u32 (at + 12);
        // Dividing the space left avoids overflow from a large group count: 40 bytes hold at most
        // 3 groups of 12.
        if (groups > (end - at - 16) / 12)
            return false;

        for (std::size_t g = 0; g < groups; ++g)
        {
            const auto group = at + 16 + g * 12;
            const auto first = b.u32 (group), last = b.u32 (group + 4), glyph = b.u32 (group + 8);
            if (last < first || last > 0x10ffff)
                return false;
            // A group starting at glyph 0 maps its first character to nothing.
            const auto from = glyph == 0 ? first + 1 : first;
            // A group of one character at glyph 0 leaves `from` above `last` and adds nothing.
            if (from <= last)
                ranges.emplace_back (from, last);
        }

        return true;
    }

    // Leaves the ranges ascending and with a gap between neighbours. 65-70, 71-80 and 75-78 become
    // 65-80; the maximum is needed because a contained range, here 75-78, ends earlier than the
    // joined one.
    void sortAndJoin (Ranges& ranges)
    {
        std::sort (ranges.begin(), ranges.end());
        Ranges joined;
        for (const auto& r : ranges)
        {
            if (! joined.empty() && r.first <= joined.back().second + 1)
                joined.back().second = std::max (joined.back().second, r.second);
            else
                joined.push_back (r);
        }
        ranges = std::move (joined);
    }
}

bool FontCharacterMap::hasCharacter (std::uint32_t codePoint) const noexcept
{
    // Finds the first range that starts beyond the character, so only the one before it can
    // contain it. With 65-90 and 97-122, 95 is checked against 65-90 and fails.
    const auto after = std::upper_bound (ranges.begin(), ranges.end(), codePoint,
                                         [] (std::uint32_t c, const auto& r) { return c < r.first; });
    return after != ranges.begin() && codePoint <= std::prev (after)->second;
}

double FontCharacterMap::emPerNormalisedHeight() const noexcept
{
    // The descender is normally negative, so subtracting it adds the depth below the baseline.
    // 1000 units per em with 1020 and -300 give 1000 / 1320, about 0.76; unusable metrics give 1.
    const auto height = ascender - descender;
    return height > 0 && unitsPerEm > 0 ? (double) unitsPerEm / (double) height : 1.0;
}

std::optional<FontCharacterMap> readFontCharacterMap (const void* data, std::size_t size)
{
    // Null data counts as zero bytes and fails the next check.
    const Bytes b { static_cast<const std::uint8_t*> (data), data != nullptr ? size : 0 };
    if (! b.has (0, 12))
        return std::nullopt;

    const auto head = findTable (b, "head");
    const auto hhea = findTable (b, "hhea");
    const auto cmap = findTable (b, "cmap");
    // The minimum lengths cover the fixed offsets read below, which therefore need no checks of
    // their own.
    if (! head || ! hhea || ! cmap || head->length < 54 || hhea->length < 36 || cmap->length < 4)
        return std::nullopt;

    FontCharacterMap map;
    map.unitsPerEm = b.u16 (head->offset + 18);
    map.ascender = b.s16 (hhea->offset + 4);
    map.descender = b.s16 (hhea->offset + 6);

    // FreeType takes the typographic metrics when the horizontal header has none.
    if (map.ascender == 0 && map.descender == 0)
        if (const auto os2 = findTable (b, "OS/2"); os2 && os2->length >= 72)
        {
            map.ascender = b.s16 (os2->offset + 68);
            map.descender = b.s16 (os2->offset + 70);
        }

    // The best Unicode subtable: full repertoire (format 12) before the BMP (format 4).
    const auto cmapEnd = cmap->offset + cmap->length;
    const auto subtableCount = (std::size_t) b.u16 (cmap->offset + 2);
    // The 4-byte header and all 8-byte subtable records must fit before the loop reads them.
    if (cmap->offset + 4 + subtableCount * 8 > cmapEnd)
        return std::nullopt;

    std::optional<std::size_t> format4, format12;
    for (std::size_t i = 0; i < subtableCount; ++i)
    {
        const auto record = cmap->offset + 4 + i * 8;
        const auto platform = b.u16 (record), encoding = b.u16 (record + 2);
        const auto at = cmap->offset + (std::size_t) b.u32 (record + 4);
        // Platform 0 is Unicode; on platform 3 (Windows), encoding 1 is the BMP and 10 the full
        // repertoire. Other encodings number their characters differently and are passed over.
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (! unicode || at + 2 > cmapEnd)
            continue;

        const auto format = b.u16 (at);
        if (format == 12 && ! format12)
            format12 = at;
        else if (format == 4 && ! format4)
            format4 = at;
    }

    // Format 4 is read only when no format 12 subtable was found; a format 12 that fails to read
    // ends the whole attempt.
    const bool read = format12 ? readFormat12 (b, *format12, cmapEnd, map.ranges)
                    : format4  ? readFormat4 (b, *format4, cmapEnd, map.ranges)
                               : false;
    if (! read)
        return std::nullopt;

    sortAndJoin (map.ranges);
    return map;
}

} // namespace ostinel
