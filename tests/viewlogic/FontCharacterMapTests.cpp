#include "ui/look/logic/FontCharacterMap.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{

juce::MemoryBlock embeddedFont (const char* relativePath)
{
    const auto file = juce::File (OSTINEL_TEST_DATA_DIR).getParentDirectory().getParentDirectory()
                          .getChildFile ("resources/fonts").getChildFile (relativePath);
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    return bytes;
}

constexpr std::uint32_t flat = 0x266d, natural = 0x266e, sharp = 0x266f, degree = 0xb0, slashedO = 0xf8,
                        arrow = 0x2192, superscriptPlus = 0x207a;

struct CoverageRow
{
    const char* font;
    std::vector<std::uint32_t> has, lacks;
};

// The faces the window draws chord symbols and numerals with, and what each of them
// can show of the symbols those texts use.
TEST (FontCharacterMap, TellsWhichMusicSymbolsEachEmbeddedFaceHas)
{
    const std::vector<CoverageRow> rows {
        { "ibm-plex/IBMPlexSans-Regular.ttf", { 'C', 'm', '7', degree, slashedO, arrow }, { flat, sharp, superscriptPlus } },
        { "geist/Geist-Medium.ttf", { 'C', degree, slashedO, arrow }, { flat, sharp, superscriptPlus } },
        { "ostinel-mono/OstinelMono-Regular.ttf", { '#', 'b', degree }, { flat, sharp } },
        { "jetbrains-mono/JetBrainsMono-Regular.ttf", { flat, sharp, superscriptPlus, degree, arrow }, { natural } },
        { "bravura/Bravura.otf", { flat, natural, sharp }, {} },
    };

    for (const auto& row : rows)
    {
        const auto bytes = embeddedFont (row.font);
        const auto map = ostinel::readFontCharacterMap (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (map.has_value()) << row.font;
        EXPECT_GT (map->unitsPerEm, 0) << row.font;
        EXPECT_GT (map->ascender, 0) << row.font;
        EXPECT_LT (map->descender, 0) << row.font;

        for (auto c : row.has)
            EXPECT_TRUE (map->hasCharacter (c)) << row.font << " U+" << std::hex << c;
        for (auto c : row.lacks)
            EXPECT_FALSE (map->hasCharacter (c)) << row.font << " U+" << std::hex << c;
        EXPECT_FALSE (map->hasCharacter (0x10fffd)) << row.font;
    }
}

TEST (FontCharacterMap, EmSizesOfTwoFacesCanBeMatched)
{
    const auto plex = embeddedFont ("ibm-plex/IBMPlexSans-Regular.ttf");
    const auto bravura = embeddedFont ("bravura/Bravura.otf");
    const auto plexMap = ostinel::readFontCharacterMap (plex.getData(), plex.getSize());
    const auto bravuraMap = ostinel::readFontCharacterMap (bravura.getData(), bravura.getSize());
    ASSERT_TRUE (plexMap && bravuraMap);

    // A text face's em is most of its line; a music font reserves room for notes far
    // above and below the staff, so its em is a much smaller part of its height.
    EXPECT_GT (plexMap->emPerNormalisedHeight(), 0.7);
    EXPECT_LT (plexMap->emPerNormalisedHeight(), 1.0);
    EXPECT_LT (bravuraMap->emPerNormalisedHeight(), plexMap->emPerNormalisedHeight());
}

TEST (FontCharacterMap, CutOrDamagedBytesReadAsNoFontAndNeverPastTheEnd)
{
    const auto bytes = embeddedFont ("jetbrains-mono/JetBrainsMono-Regular.ttf");
    const auto* data = static_cast<const std::uint8_t*> (bytes.getData());

    EXPECT_FALSE (ostinel::readFontCharacterMap (nullptr, 100).has_value());
    EXPECT_FALSE (ostinel::readFontCharacterMap (data, 11).has_value());

    // Every cut of the table directory and well into the tables: each either reads no
    // font or a map, and a copy exactly as long as the cut is all that is read.
    for (std::size_t cut = 0; cut < 4096; cut += 7)
    {
        std::vector<std::uint8_t> prefix (data, data + cut);
        (void) ostinel::readFontCharacterMap (prefix.data(), prefix.size());
    }

    std::vector<std::uint8_t> damaged (data, data + bytes.getSize());
    juce::Random random (20261226);
    for (int round = 0; round < 200; ++round)
    {
        auto copy = damaged;
        for (int flips = 0; flips < 8; ++flips)
            copy[(std::size_t) random.nextInt ((int) std::min<std::size_t> (copy.size(), 2048))] ^= (std::uint8_t) (1 + random.nextInt (255));
        (void) ostinel::readFontCharacterMap (copy.data(), copy.size());
    }
}

} // namespace
