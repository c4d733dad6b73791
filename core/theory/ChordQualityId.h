#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>
#include <initializer_list>

namespace ostinel
{

// The chord qualities the system knows. Chords, files and states carry the text;
// code that decides by quality asks for the id, so a misspelt text cannot compile.
enum class ChordQualityId : std::uint8_t
{
    maj, min, dom7, maj7, min7, sus4, sus2, six, aug, dim, m7b5, dim7,
    it6, fr6, ger6, minmaj7, min6, augmaj7, dom7b5, aug7, min9, m9, add9, dom7sus4,
    unknown
};

// The text of each id, in the enum's order: the one table between the two.
inline constexpr const char* chordQualityTexts[] = {
    "maj", "min", "7", "maj7", "min7", "sus4", "sus2", "6", "aug", "dim", "m7b5", "dim7",
    "it6", "fr6", "ger6", "minmaj7", "min6", "augmaj7", "7b5", "aug7", "min9", "m9", "add9", "7sus4"
};

static_assert (std::size (chordQualityTexts) == (size_t) ChordQualityId::unknown,
               "every quality id has exactly one text");

// The id of a quality text compared exactly; unknown for any other text. Allocates nothing.
ChordQualityId qualityIdOf (const juce::String& text) noexcept;
ChordQualityId qualityIdOf (const char* text) noexcept;

// The text files and states carry for an id; empty for unknown.
const juce::String& qualityText (ChordQualityId id);

inline bool isAnyQuality (ChordQualityId id, std::initializer_list<ChordQualityId> ids) noexcept
{
    for (const auto candidate : ids)
        if (candidate == id)
            return true;
    return false;
}

inline bool isAnyQuality (const juce::String& text, std::initializer_list<ChordQualityId> ids) noexcept
{
    return isAnyQuality (qualityIdOf (text), ids);
}

// A minor or diminished quality: its numeral is written in lower case and its mediant
// relation is taken from the minor triad.
inline bool isMinorOrDiminished (ChordQualityId id) noexcept
{
    using Q = ChordQualityId;
    return isAnyQuality (id, { Q::min, Q::min7, Q::min6, Q::minmaj7, Q::min9, Q::m9, Q::m7b5, Q::dim, Q::dim7 });
}

} // namespace ostinel
