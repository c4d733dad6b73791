#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace ostinel
{

// Exact text equality, byte by byte: juce::String holds UTF-8, in which equal
// characters are equal bytes, and the engine compares ids in its innermost loops,
// where JUCE's character-by-character decoding costs more than the rest. Texts
// sharing their storage are equal at once.
inline bool sameText (const char* a, const char* b) noexcept
{
    // Most ids that differ do so in their first byte.
    return a == b || (*a == *b && std::strcmp (a, b) == 0);
}

inline bool sameText (const juce::String& text, const char* id) noexcept
{
    return sameText (text.getCharPointer().getAddress(), id);
}

inline bool sameText (const juce::String& text, const juce::String& id) noexcept
{
    return sameText (text.getCharPointer().getAddress(), id.getCharPointer().getAddress());
}

// Whether text is one of the ids. Quality, scale, category and numeral ids are
// compared as exact text, glyphs included.
template <typename Ids>
bool isOneOf (const juce::String& text, const Ids& ids)
{
    return std::any_of (std::begin (ids), std::end (ids), [&] (const auto& id) { return sameText (text, id); });
}

inline bool isOneOf (const juce::String& text, std::initializer_list<const char*> ids)
{
    return isOneOf<std::initializer_list<const char*>> (text, ids);
}

} // namespace ostinel
