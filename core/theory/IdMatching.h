#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace ostinel
{

// Whether text is one of the ids. Quality, scale, category and numeral ids are
// compared as exact text, glyphs included.
template <typename Ids>
bool isOneOf (const juce::String& text, const Ids& ids)
{
    return std::any_of (std::begin (ids), std::end (ids), [&] (const auto& id) { return text == id; });
}

inline bool isOneOf (const juce::String& text, std::initializer_list<const char*> ids)
{
    return isOneOf<std::initializer_list<const char*>> (text, ids);
}

} // namespace ostinel
