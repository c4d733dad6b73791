#include "KeyInfo.h"

#include "IdMatching.h"
#include "Notes.h"
#include "ScaleCatalogue.h"
#include "TheorySymbols.h"

#include <initializer_list>
#include <vector>

namespace ostinel
{

namespace
{
    // Key signatures by the tonic of the parent major scale: Db, Eb, F, Ab and
    // Bb are written with flats.
    constexpr bool flatParentKey[12]    = { false, true, false, true, false, true, false, false, true, false, true, false };
    constexpr int signatureDirection[12] = { 0, -1, +1, -1, +1, -1, +1, +1, -1, +1, -1, +1 };

    // A tonic without a letter A..G has no pitch class to work from.
    bool hasValidTonicLetter (const juce::String& tonic)
    {
        return MusicTheory::parseNoteSpelling (tonic).letter >= 0;
    }

    int parentMajorTonicOf (const KeyInfo& key)
    {
        return MusicTheory::getScaleInfo (key.mode).getParentMajorTonic (MusicTheory::noteNameToPitchClass (key.tonic));
    }
}

juce::String KeyInfo::getDisplayName() const
{
    if (mode == "major" || mode == "minor")
        return tonic + " " + mode;

    return tonic + " " + MusicTheory::getScaleInfo (mode).displayName;
}

bool KeyInfo::prefersFlats() const
{
    if (mode == "major")
        return isOneOf (tonic, { "F", "Bb", "Eb", "Ab", "Db", "Gb" });

    if (isChurchMode())
    {
        if (tonic.containsChar ('b'))
            return true;
        if (tonic.containsChar ('#'))
            return false;
        if (! hasValidTonicLetter (tonic))
            return false;
        return flatParentKey[parentMajorTonicOf (*this)];
    }

    return isOneOf (tonic, { "D", "G", "C", "F", "Bb", "Eb", "Ab" });
}

int KeyInfo::getSignatureDirection() const
{
    if (tonic.containsChar ('b'))
        return -1;
    if (tonic.containsChar ('#'))
        return +1;

    if (isChurchMode() && hasValidTonicLetter (tonic))
        return signatureDirection[parentMajorTonicOf (*this)];

    if (mode == "major")
    {
        if (tonic == "C")
            return 0;
        return tonic == "F" ? -1 : +1;
    }

    if (tonic == "A")
        return 0;
    return isOneOf (tonic, { "D", "G", "C", "F" }) ? -1 : +1;
}

bool KeyInfo::isChurchMode() const
{
    return MusicTheory::getScaleInfo (mode).kind == 1;
}

bool KeyInfo::isMinorFamily() const
{
    return isOneOf (mode, { "minor", "harmonic_minor", "melodic_minor" });
}

KeyInfo makeDefaultKeyInfo()
{
    return KeyInfo { "C", "major", 0.0 };
}

KeyInfo copyKeyInfo (const KeyInfo& key)
{
    return KeyInfo (key);
}

OptionalKeyInfo makeOptionalKeyInfo (const KeyInfo& key)
{
    return OptionalKeyInfo (key);
}

namespace OptionalKeyInfoOps
{
    void assign (OptionalKeyInfo& target, const KeyInfo& key)
    {
        if (target.has_value())
            target->assign (key);
        else
            target.emplace (key);
    }
}

namespace MusicTheory
{
    namespace
    {
        // Position on the circle of fifths, C = 0: sharps count up, flats down.
        int fifthsOf (const juce::String& noteName)
        {
            constexpr int letterFifths[7] = { 0, 2, 4, -1, 1, 3, 5 }; // C D E F G A B
            const auto spelling = parseNoteSpelling (noteName);
            return spelling.letter < 0 ? 0 : letterFifths[spelling.letter] + 7 * spelling.alteration;
        }

        // Fifths of an interval above the root of a major scale: the second is two
        // fifths up, the fourth one down.
        int fifthsOfMajorStep (int semitones)
        {
            constexpr int fifths[12] = { 0, 0, 2, 0, 4, -1, 0, 1, 0, 3, 0, 5 };
            return fifths[wrapPitchClass (semitones)];
        }
    }

    juce::String getUsualTonicName (int tonicPitchClass, const juce::String& scaleId)
    {
        const int pitchClass = wrapPitchClass (tonicPitchClass);
        const auto sharpName = pitchClassToNoteName (pitchClass, false);
        const auto flatName = pitchClassToNoteName (pitchClass, true);
        if (sharpName == flatName)
            return sharpName;

        const auto& scale = getScaleInfo (scaleId);
        const bool majorThird = scale.findDegree (4) != nullptr;

        // The signature's fifths relative to the tonic's own: 0 for a major key, -3 for
        // a minor one, and for a mode the distance back to its parent major's tonic.
        int signatureOffset = majorThird ? 0 : -3;
        if (scale.kind == 1)
            signatureOffset = -fifthsOfMajorStep (pitchClass - scale.getParentMajorTonic (pitchClass));

        const int sharps = std::abs (fifthsOf (sharpName) + signatureOffset);
        const int flats = std::abs (fifthsOf (flatName) + signatureOffset);
        if (sharps != flats)
            return sharps < flats ? sharpName : flatName;
        return majorThird ? sharpName : flatName;
    }

    juce::String getOctatonicNoteName (const juce::String& scaleId, int tonicPitchClass, int pitchClass)
    {
        // The three transpositions of the octatonic collection, each spelled
        // once; a dash is a pitch class outside it.
        static const std::vector<juce::StringArray> rows = []
        {
            std::vector<juce::StringArray> table;
            for (auto* row : { "C Db - Eb E - F# G - A Bb -",
                               "- C# D - E F - G G# - A# B",
                               "C - D Eb - F F# - G# A - B" })
            {
                auto names = juce::StringArray::fromTokens (row, " ", {});
                for (auto& name : names)
                    if (name == "-")
                        name.clear();
                table.push_back (names);
            }
            return table;
        }();

        int row = 0;
        if (scaleId == "octatonic_hw")
            row = wrapPitchClass (tonicPitchClass) % 3;
        else if (scaleId == "octatonic_wh")
            row = (wrapPitchClass (tonicPitchClass) + 2) % 3;
        else
            return {};

        return rows[(size_t) row][wrapPitchClass (pitchClass)];
    }

    juce::String stripLeadingAccidental (const juce::String& text)
    {
        const auto first = text[0];
        if (first == '#' || first == 'b' || first == TheorySymbols::sharp[0] || first == TheorySymbols::flat[0])
            return text.substring (1);
        return text;
    }
}

} // namespace ostinel
