#include "ChordQualityId.h"

#include <algorithm>
#include <array>

namespace ostinel
{

namespace
{
    // Each text packed into one number (all are at most eight bytes), so that the ids
    // the engine asks for thousands of times per request are found without hashing
    // or comparing text; 0 for a longer text.
    constexpr std::uint64_t packed (const char* text) noexcept
    {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
        {
            if (text[i] == 0)
                return value;
            value |= (std::uint64_t) (unsigned char) text[i] << (8 * i);
        }
        return text[8] == 0 ? value : 0;
    }

    constexpr auto packedTexts = []
    {
        std::array<std::uint64_t, std::size (chordQualityTexts)> ids {};
        for (size_t i = 0; i < ids.size(); ++i)
            ids[i] = packed (chordQualityTexts[i]);
        return ids;
    }();
}

ChordQualityId qualityIdOf (const char* text) noexcept
{
    if (const auto id = packed (text); id != 0)
        for (size_t i = 0; i < packedTexts.size(); ++i)
            if (packedTexts[i] == id)
                return (ChordQualityId) i;
    return ChordQualityId::unknown;
}

ChordQualityId qualityIdOf (const juce::String& text) noexcept
{
    return qualityIdOf (text.getCharPointer().getAddress());
}

const juce::String& qualityText (ChordQualityId id)
{
    static const auto texts = []
    {
        std::array<juce::String, std::size (chordQualityTexts) + 1> all;
        for (size_t i = 0; i < std::size (chordQualityTexts); ++i)
            all[i] = chordQualityTexts[i];
        return all;
    }();
    return texts[std::min ((size_t) id, texts.size() - 1)];
}

} // namespace ostinel
