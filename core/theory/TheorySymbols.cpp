#include "TheorySymbols.h"

#include <algorithm>

namespace ostinel
{

namespace TheorySymbols
{
    const juce::String sharp             = juce::String::fromUTF8 ("\xe2\x99\xaf");
    const juce::String flat              = juce::String::fromUTF8 ("\xe2\x99\xad");
    const juce::String diminished        = juce::String::fromUTF8 ("\xc2\xb0");
    const juce::String halfDiminished    = juce::String::fromUTF8 ("\xc3\xb8");
    const juce::String arrow             = juce::String::fromUTF8 (" \xe2\x86\x92 ");
    const juce::String superscriptPlus   = juce::String::fromUTF8 ("\xe2\x81\xba");
    const juce::String superscriptSix    = juce::String::fromUTF8 ("\xe2\x81\xb6");
    const juce::String augmentedSixth    = juce::String::fromUTF8 ("\xe2\x81\xba\xe2\x81\xb6");
    const juce::String customScalePrefix = "custom:";

    juce::String chordNameWithSigns (const juce::String& chordName)
    {
        juce::String shown;
        shown.preallocateBytes (chordName.getNumBytesAsUTF8() + 8);

        bool nameMayStart = true;   // at the start, after a slash, a bar or a space
        bool afterLetter = false;   // right after a note name's letter or one of its accidentals
        for (auto p = chordName.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (afterLetter && (c == '#' || c == 'b'))
            {
                shown += c == '#' ? sharp : flat;
                continue;
            }

            afterLetter = nameMayStart && c >= 'A' && c <= 'G';
            nameMayStart = c == '/' || c == '|' || c == ' ';
            shown += juce::String::charToString (c);
        }

        return shown;
    }
}

namespace AsciiCase
{
    juce::juce_wchar toUpper (juce::juce_wchar c) noexcept
    {
        return (c >= 'a' && c <= 'z') ? (juce::juce_wchar) (c - 'a' + 'A') : c;
    }

    juce::juce_wchar toLower (juce::juce_wchar c) noexcept
    {
        return (c >= 'A' && c <= 'Z') ? (juce::juce_wchar) (c - 'A' + 'a') : c;
    }

    // ASCII letters are single bytes in UTF-8 and no byte of a longer character
    // lies in their range, so the bytes are mapped one by one; a text that keeps
    // its case is handed back as it is, sharing its storage.
    template <char first, char last, int shift>
    static juce::String mapLetters (const juce::String& text)
    {
        const auto* bytes = text.toRawUTF8();
        const auto size = text.getNumBytesAsUTF8();

        const auto* end = bytes + size;
        const auto* firstToMap = std::find_if (bytes, end, [] (char c) { return c >= first && c <= last; });
        if (firstToMap == end)
            return text;

        // Numerals and note names are short; a longer text takes the heap.
        char onStack[64];
        juce::HeapBlock<char> onHeap;
        char* mapped = onStack;
        if (size > sizeof (onStack))
        {
            onHeap.malloc (size);
            mapped = onHeap.get();
        }

        for (size_t i = 0; i < size; ++i)
            mapped[i] = (bytes[i] >= first && bytes[i] <= last) ? (char) (bytes[i] + shift) : bytes[i];
        return juce::String::fromUTF8 (mapped, (int) size);
    }

    juce::String toUpper (const juce::String& text) { return mapLetters<'a', 'z', 'A' - 'a'> (text); }
    juce::String toLower (const juce::String& text) { return mapLetters<'A', 'Z', 'a' - 'A'> (text); }
}

} // namespace ostinel
