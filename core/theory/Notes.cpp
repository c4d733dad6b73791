/*
 * Turns note names into numbers and numbers back into names. Reading has two forms: one reduces a
 * name straight to a pitch class and skips what it does not know, the other keeps letter and
 * accidentals apart and stops at the first unknown character. Writing goes through tables that are
 * built on first use and then only read: the plain sharp and flat names, and a larger table
 * holding each pitch class spelled on each letter. Pitch classes and letter indices are wrapped
 * before they index a table, so negative and overlarge numbers are accepted.
 */
#include "Notes.h"
#include "TheorySymbols.h"

#include <array>

namespace ostinel
{
namespace MusicTheory
{

namespace
{
    constexpr juce::juce_wchar sharpGlyph = 0x266F;
    constexpr juce::juce_wchar flatGlyph = 0x266D;
    constexpr juce::juce_wchar doubleSharpGlyph = 0x1D12A;
    constexpr juce::juce_wchar doubleFlatGlyph = 0x1D12B;

    // Expects an upper-case letter, so the caller converts first; letterIndexOf does that
    // conversion itself.
    int naturalPitchClassOfLetter (juce::juce_wchar upperLetter) noexcept
    {
        switch (upperLetter)
        {
            case 'A': return 9;
            case 'B': return 11;
            case 'C': return 0;
            case 'D': return 2;
            case 'E': return 4;
            case 'F': return 5;
            case 'G': return 7;
            default:  return -1;
        }
    }

}

int letterIndexOf (juce::juce_wchar letter) noexcept
{
    switch (AsciiCase::toUpper (letter))
    {
        case 'C': return 0;
        case 'D': return 1;
        case 'E': return 2;
        case 'F': return 3;
        case 'G': return 4;
        case 'A': return 5;
        case 'B': return 6;
        default:  return -1;
    }
}

namespace
{
    // Every pitch class on every letter, as spellPitchClassOnLetter and
    // spellRootOnLetter name it, made once: the suggestion engine names a few
    // hundred roots per request and shares these texts instead of building them.
    struct NamesOnLetters
    {
        // Indexed [letter][pitch class]. The two tables differ only where the letter would need
        // two or more accidentals.
        std::array<std::array<juce::String, 12>, 7> exact, root;
    };

    const NamesOnLetters& namesOnLetters()
    {
        // A function-local static is built once, on the first call, even when several threads
        // arrive together. The plain-name lists it draws on are built the same way, so no start-up
        // order matters.
        static const NamesOnLetters names = []
        {
            static constexpr const char* letters = "CDEFGAB";
            NamesOnLetters made;
            for (int letter = 0; letter < 7; ++letter)
            {
                for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
                {
                    // Semitones up from the natural letter, 0..11. Up to 6 is written as sharps,
                    // anything above as 12 minus that many flats: pitch class 11 on C gives 11,
                    // hence one flat, "Cb".
                    const int alteration = wrapPitchClass (pitchClass - letterSemitones[letter]);

                    auto name = juce::String::charToString ((juce::juce_wchar) letters[letter]);
                    if (alteration <= 6)
                        name << juce::String::repeatedString ("#", alteration);
                    else
                        name << juce::String::repeatedString ("b", 12 - alteration);

                    made.exact[(size_t) letter][(size_t) pitchClass] = name;
                    // 0, 1 and 11 mean no accidental, one sharp or one flat, and keep the letter.
                    // Pitch class 9 on B gives 10, so exact holds "Bbb" while root takes the plain
                    // flat-side name "A".
                    made.root[(size_t) letter][(size_t) pitchClass] = alteration <= 1 || alteration >= 11
                                                                          ? name
                                                                          : pitchClassToNoteName (pitchClass, alteration > 6);
                }
            }
            return made;
        }();
        return names;
    }
}

juce::String spellPitchClassOnLetter (int letter, int pitchClass)
{
    // The letter wraps in both directions, so -1 is B and 7 is C again, and a caller may step past
    // either end of the scale.
    return namesOnLetters().exact[(size_t) (((letter % 7) + 7) % 7)][(size_t) wrapPitchClass (pitchClass)];
}

juce::String spellRootOnLetter (int letter, int pitchClass)
{
    return namesOnLetters().root[(size_t) (((letter % 7) + 7) % 7)][(size_t) wrapPitchClass (pitchClass)];
}

int noteNameToPitchClass (const juce::String& name) noexcept
{
    // Read as UTF-8 bytes: the letter and "#", "b", "x" are single bytes, and only
    // the glyphs need decoding. The engine reads thousands of names per request.
    const auto* bytes = name.getCharPointer().getAddress();
    // An empty name and one without a note letter both give 0, the same as "C"; a caller that must
    // tell them apart has to check beforehand.
    if (*bytes == 0)
        return 0;

    int value = naturalPitchClassOfLetter (AsciiCase::toUpper ((juce::juce_wchar) (unsigned char) *bytes));
    if (value < 0 || (unsigned char) *bytes >= 0x80)
        return 0;

    // Unknown characters (digits, quality letters, the double-accidental glyphs)
    // are skipped, so "C#m7" reads as C#.
    for (auto p = juce::CharPointer_UTF8 (bytes + 1); ! p.isEmpty();)
    {
        const auto byte = (unsigned char) *p.getAddress();
        if (byte < 0x80)
        {
            if (byte == '#')      ++value;
            else if (byte == 'b') --value;
            else if (byte == 'x') value += 2;
            p = juce::CharPointer_UTF8 (p.getAddress() + 1);
            continue;
        }

        // Decodes the whole multi-byte character and moves past all its bytes, so the next round
        // starts on a character boundary.
        const auto c = p.getAndAdvance();
        if (c == sharpGlyph)      ++value;
        else if (c == flatGlyph)  --value;
    }

    // Accidentals can leave the octave: "Cb" reaches -1 and becomes 11, "B#" reaches 12 and
    // becomes 0.
    return wrapPitchClass (value);
}

const std::vector<juce::String>& getSharpNoteNames()
{
    static const std::vector<juce::String> names { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return names;
}

const std::vector<juce::String>& getFlatNoteNames()
{
    static const std::vector<juce::String> names { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
    return names;
}

juce::String pitchClassToNoteName (int pitchClass, bool preferFlats)
{
    const auto index = (size_t) wrapPitchClass (pitchClass);
    return preferFlats ? getFlatNoteNames()[index] : getSharpNoteNames()[index];
}

// Gives letter -1 and alteration 0 for an empty name or one that does not start with a note
// letter. "Bbb" gives letter 6 and alteration -2, since only the first character is read as a
// letter.
PitchSpelling parseNoteSpelling (const juce::String& name)
{
    auto p = name.getCharPointer();
    if (p.isEmpty())
        return {};

    const int letter = letterIndexOf (p.getAndAdvance());
    if (letter < 0)
        return {};

    // Unlike noteNameToPitchClass, the first unknown character ends the accidentals.
    int alteration = 0;
    while (! p.isEmpty())
    {
        const auto c = *p;
        if (c == '#' || c == sharpGlyph)                 alteration += 1;
        else if (c == 'b' || c == flatGlyph)             alteration -= 1;
        else if (c == 'x' || c == doubleSharpGlyph)      alteration += 2;
        else if (c == doubleFlatGlyph)                   alteration -= 2;
        else break;
        ++p;
    }

    return { letter, alteration };
}

// Compares the whole text, so only a bare note name is converted and anything else comes back
// unchanged. keepFSharp counts only when flats are preferred; towards sharps, "Db" and "Gb" are
// returned as given.
juce::String getEnharmonicName (const juce::String& name, bool preferFlats, bool keepFSharp)
{
    if (preferFlats)
    {
        if (name == "C#") return "Db";
        if (name == "D#") return "Eb";
        if (name == "F#") return keepFSharp ? name : juce::String ("Gb");
        if (name == "G#") return "Ab";
        if (name == "A#") return "Bb";
        return name;
    }

    if (name == "Eb") return "D#";
    if (name == "Ab") return "G#";
    if (name == "Bb") return "A#";
    return name;
}

} // namespace MusicTheory
} // namespace ostinel
