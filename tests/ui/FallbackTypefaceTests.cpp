#include "core/theory/TheorySymbols.h"
#include "ui/look/FallbackTypeface.h"
#include "ui/look/Theme.h"

#include <gtest/gtest.h>

namespace
{

using namespace ostinel;

struct NamedFace
{
    const char* name;
    juce::Typeface::Ptr (*get)();
};

const std::vector<NamedFace> everyThemeFace {
    { "Instrument Serif Italic", theme::instrumentSerifItalicTypeface },
    { "Geist Regular", theme::geistRegularTypeface },
    { "Geist Medium", theme::geistMediumTypeface },
    { "JetBrains Mono Regular", theme::jetBrainsMonoRegularTypeface },
    { "JetBrains Mono Medium", theme::jetBrainsMonoMediumTypeface },
    { "Space Grotesk Medium", theme::spaceGroteskMediumTypeface },
    { "IBM Plex Sans Regular", theme::plexSansRegularTypeface },
    { "IBM Plex Sans Medium", theme::plexSansMediumTypeface },
    { "Ostinel Mono Regular", theme::ostinelMonoRegularTypeface },
    { "Ostinel Mono Medium", theme::ostinelMonoMediumTypeface },
};

juce::Rectangle<float> outlineBounds (juce::Typeface& face, juce::juce_wchar character)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    face.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
    juce::Path outline;
    if (glyphs.size() != 1 || ! face.getOutlineForGlyph (glyphs[0], outline))
        return {};
    return outline.getBounds();
}

// Chord symbols and numerals are written with these; a face that drew any of them as
// its missing-glyph box would show "B□" for B flat.
TEST (FallbackTypeface, EveryThemeFaceDrawsTheSymbolsOfChordsAndNumerals)
{
    const juce::String symbols = TheorySymbols::sharp + TheorySymbols::flat + TheorySymbols::diminished
                               + TheorySymbols::halfDiminished + TheorySymbols::arrow.trim()
                               + TheorySymbols::augmentedSixth;

    for (const auto& named : everyThemeFace)
    {
        auto face = named.get();
        ASSERT_NE (face, nullptr) << named.name;
        const auto missing = outlineBounds (*face, 0x10fffd); // no embedded face has it

        for (auto c : symbols)
        {
            const auto bounds = outlineBounds (*face, c);
            EXPECT_FALSE (bounds.isEmpty()) << named.name << " U+" << juce::String::toHexString ((int) c);
            EXPECT_NE (bounds, missing) << named.name << " draws U+" << juce::String::toHexString ((int) c) << " as a box";
        }
    }
}

TEST (FallbackTypeface, ABorrowedCharacterSitsInTheLineAtTheSameSize)
{
    auto plex = theme::plexSansRegularTypeface();
    auto jetBrains = theme::jetBrainsMonoRegularTypeface();
    ASSERT_NE (plex, nullptr);
    ASSERT_NE (jetBrains, nullptr);

    const juce::String bFlat = "B" + TheorySymbols::flat;
    const juce::Font font = juce::Font (plex).withHeight (20.0f);
    EXPECT_FLOAT_EQ (font.getStringWidthFloat (bFlat),
                     font.getStringWidthFloat ("B") + font.getStringWidthFloat (TheorySymbols::flat));

    // The flat keeps JetBrains Mono's size relative to the em: as tall next to a Plex B
    // as it is next to a JetBrains B, within the two faces' different cap heights.
    const auto flatInPlex = outlineBounds (*plex, TheorySymbols::flat[0]);
    const auto flatInJetBrains = outlineBounds (*jetBrains, TheorySymbols::flat[0]);
    const auto bInPlex = outlineBounds (*plex, 'B');
    const auto bInJetBrains = outlineBounds (*jetBrains, 'B');
    EXPECT_NEAR (flatInPlex.getHeight() / bInPlex.getHeight(), flatInJetBrains.getHeight() / bInJetBrains.getHeight(), 0.1f);
    EXPECT_LT (flatInPlex.getBottom(), 0.05f); // on the baseline, not below it
}

TEST (FallbackTypeface, ThemeFontsStillNameTheirOwnFamily)
{
    EXPECT_EQ (theme::plexSansRegularTypeface()->getName(), "IBM Plex Sans");
    EXPECT_EQ (theme::ostinelMonoMediumTypeface()->getName(), "Ostinel Mono");
    EXPECT_EQ (theme::monoFont (theme::Mode::dark, 14.0f).getTypefaceName(), "Ostinel Mono");
}

} // namespace
