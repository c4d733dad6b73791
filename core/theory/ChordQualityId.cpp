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

    // A multiplicative hash of the packed texts into 128 slots that no two texts share,
    // found at compile time: the analysis looks a quality up several times per chord,
    // and one probe costs less than the comparisons it replaces.
    constexpr int slotBits = 7;
    constexpr std::uint8_t emptySlot = 0xff;

    constexpr size_t slotOf (std::uint64_t packedText, std::uint64_t multiplier) noexcept
    {
        return (size_t) ((packedText * multiplier) >> (64 - slotBits));
    }

    constexpr bool spreadsEveryText (std::uint64_t multiplier) noexcept
    {
        bool taken[1 << slotBits] {};
        for (const auto text : packedTexts)
        {
            auto& slot = taken[slotOf (text, multiplier)];
            if (slot)
                return false;
            slot = true;
        }
        return true;
    }

    constexpr std::uint64_t slotMultiplier = []
    {
        std::uint64_t multiplier = 0x9e3779b97f4a7c15ull;
        while (! spreadsEveryText (multiplier))
            multiplier += 0x2545f4914f6cdd1dull * 2;
        return multiplier;
    }();

    constexpr auto slots = []
    {
        std::array<std::uint8_t, 1 << slotBits> made {};
        for (auto& slot : made)
            slot = emptySlot;
        for (size_t i = 0; i < packedTexts.size(); ++i)
            made[slotOf (packedTexts[i], slotMultiplier)] = (std::uint8_t) i;
        return made;
    }();
}

ChordQualityId qualityIdOf (const char* text) noexcept
{
    if (const auto id = packed (text); id != 0)
        if (const auto index = slots[slotOf (id, slotMultiplier)]; index != emptySlot && packedTexts[index] == id)
            return (ChordQualityId) index;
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
