#include "TheorySymbols.h"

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

    static juce::String mapEach (const juce::String& text, juce::juce_wchar (*mapChar) (juce::juce_wchar) noexcept)
    {
        juce::String result;
        result.preallocateBytes (text.getNumBytesAsUTF8());
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            result += juce::String::charToString (mapChar (p.getAndAdvance()));
        return result;
    }

    juce::String toUpper (const juce::String& text) { return mapEach (text, toUpper); }
    juce::String toLower (const juce::String& text) { return mapEach (text, toLower); }
}

} // namespace ostinel
