/*
 * Turns twelve-bit scale masks into ids, catalogue matches, chord lists and note spellings, and
 * back from ids to masks. A mask counts from the tonic, so the scale functions need no key; only
 * the spelling functions at the end take a tonic name. Matching goes from the scales' masks
 * through a set distance to either one exact entry or a short ranked list, and the id for a mask
 * follows from that result. Chord listing tries a fixed set of qualities on each step and keeps
 * those whose notes all lie in the mask. Nothing here changes shared state.
 */
#include "CustomScales.h"

#include "ChordQualities.h"
#include "Notes.h"
#include "TheorySymbols.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    constexpr int lowTwelveBits = 0xFFF;

    // The seven-note phrygian dominant set; the catalogue entry also holds the
    // minor third, so the plain mode would otherwise never match it exactly.
    constexpr int phrygianDominantSevenNoteMask = 0x5B3;

    // Letter steps above the tonic by semitone: a second for 1 and 2, a third
    // for 3 and 4, and so on.
    constexpr int letterStepBySemitone[12] = { 0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6 };

    // Gives -1 for an empty tonic, before tonic[0] is read; the spelling functions test for a
    // negative index and fall back.
    int letterIndexOfTonic (const juce::String& tonic)
    {
        return tonic.isEmpty() ? -1 : MusicTheory::letterIndexOf (tonic[0]);
    }
}

namespace MusicTheory
{
    bool hasCustomScalePrefix (const juce::String& text)
    {
        return text.startsWith (TheorySymbols::customScalePrefix);
    }

    // Accepts the prefix followed by exactly twelve digits, the first digit being bit 0.
    // "custom:101011010101" sets bits 0, 2, 4, 5, 7, 9 and 11, which is 0xAB5, the major scale.
    std::optional<int> parseCustomScaleId (const juce::String& scaleId)
    {
        if (! hasCustomScalePrefix (scaleId))
            return std::nullopt;

        // Steps over the prefix by characters, because length() counts characters and not bytes.
        auto digits = scaleId.getCharPointer();
        for (int i = 0; i < TheorySymbols::customScalePrefix.length(); ++i)
            ++digits;

        int mask = 0;
        for (int bit = 0; bit < 12; ++bit)
        {
            // In a text that is too short this reads the terminating zero, which is neither digit,
            // so the function returns before it can step past the end.
            const auto c = digits.getAndAdvance();
            if (c == '1')
                mask |= 1 << bit;
            else if (c != '0')
                return std::nullopt;
        }

        // A thirteenth character makes the id invalid rather than being ignored.
        if (! digits.isEmpty())
            return std::nullopt;

        return mask | 1;
    }

    // Bit 0 is not forced here, so an even mask does not survive a round trip: parsing the id
    // again sets the tonic.
    juce::String makeCustomScaleId (int mask)
    {
        juce::String id (TheorySymbols::customScalePrefix);
        id.preallocateBytes ((size_t) id.getNumBytesAsUTF8() + 12);

        for (int bit = 0; bit < 12; ++bit)
            id << ((mask & (1 << bit)) != 0 ? "1" : "0");

        return id;
    }

    // A catalogue id wins over a custom one, so a mask built by hand that equals a catalogue scale
    // takes that scale's id.
    juce::String getScaleIdForMask (int mask)
    {
        if (const auto* exact = findClosestScales (mask).exact)
            return exact->id;
        return makeCustomScaleId (mask);
    }

    // The entry's own mask comes first; findClosestScales keeps the earlier mask when two are
    // equally far.
    std::vector<int> getScalePitchClassMasks (const ScaleInfo& scale)
    {
        std::vector<int> masks { scale.getPitchClassMask() };
        if (scale.id == "phrygian_dominant")
            masks.push_back (phrygianDominantSevenNoteMask);
        return masks;
    }

    // Takes the larger of the two one-sided differences, so a moved note costs 1 and not 2. Major
    // 0xAB5 against 0x6B5 has bit 11 on one side and bit 10 on the other, which gives distance 1.
    int pitchClassSetDistance (int maskA, int maskB)
    {
        const int onlyInB = maskB & ~maskA & lowTwelveBits;
        const int onlyInA = maskA & ~maskB & lowTwelveBits;
        return std::max (juce::countNumberOfBits ((juce::uint32) onlyInB), juce::countNumberOfBits ((juce::uint32) onlyInA));
    }

    int countScaleSteps (int mask)
    {
        return juce::countNumberOfBits ((juce::uint32) (mask & lowTwelveBits));
    }

    // The tonic cannot be switched off: step 0, or 12 after wrapping, only sets bit 0. Any other
    // step is flipped, so 14 flips bit 2.
    int toggleScaleStep (int mask, int semitones)
    {
        const int step = wrapPitchClass (semitones);
        if (step == 0)
            return mask | 1;
        return (mask ^ (1 << step)) | 1;
    }

    // The tonic alone, mask 1, is refused; at least one more step is needed.
    bool isValidCustomScaleMask (int mask)
    {
        return (mask & 1) != 0 && countScaleSteps (mask) >= 2;
    }

    //==========================================================================
    std::vector<const ScaleInfo*> getSelectableScalesByKind()
    {
        const auto selectable = getSelectableScales();
        std::vector<const ScaleInfo*> byKind;
        byKind.reserve (selectable.size());

        // One pass per kind keeps the selectable order inside each kind. Entries of another kind
        // are left out, such as kind 3, which makeCustomScaleInfo gives to custom scales.
        for (int kind = 0; kind <= 2; ++kind)
            for (const auto* scale : selectable)
                if (scale->kind == kind)
                    byKind.push_back (scale);

        return byKind;
    }

    ClosestScales findClosestScales (int mask)
    {
        ClosestScales result;

        for (const auto* candidate : getSelectableScalesByKind())
        {
            // Larger than any real distance, which is at most 12, so the first mask is always
            // taken.
            int distance = 99;
            int matchedMask = 0;

            for (const int scaleMask : getScalePitchClassMasks (*candidate))
            {
                const int d = pitchClassSetDistance (mask, scaleMask);
                if (d < distance)
                {
                    distance = d;
                    matchedMask = scaleMask;
                }
            }

            if (distance == 0)
            {
                // The first exact candidate in kind order is kept, should several scales share the
                // same notes.
                if (result.exact == nullptr)
                    result.exact = candidate;
            }
            else if (distance <= 2)
            {
                result.near.push_back ({ candidate, distance, matchedMask });
            }
        }

        if (result.exact != nullptr)
        {
            // Near matches may have been gathered before the exact one turned up, so they are
            // dropped here.
            result.near.clear();
            return result;
        }

        // The stable sort leaves equally distant scales in kind order. Distances 2, 1, 2, 1 become
        // 1, 1, 2 after the cut to three, which must come after the sort to drop the farthest.
        std::stable_sort (result.near.begin(), result.near.end(),
                          [] (const ScaleMatch& a, const ScaleMatch& b) { return a.distance < b.distance; });

        if (result.near.size() > 3)
            result.near.resize (3);

        return result;
    }

    //==========================================================================
    const std::vector<QualityGroup>& getCustomScaleQualityGroups()
    {
        // The order inside and between the groups is the order in which getChordsInScaleMask lists
        // the chords of one root.
        static const std::vector<QualityGroup> groups {
            { 0, { "maj", "min", "dim", "aug" } },
            { 1, { "sus2", "sus4", "7sus4" } },
            { 2, { "maj7", "7", "min7", "minmaj7", "m7b5", "dim7", "augmaj7", "aug7", "7b5" } },
            { 3, { "6", "min6" } },
        };
        return groups;
    }

    // The root and every chord note must be in the mask. In major, 0xAB5, a "7" on root 7 adds 11,
    // 14 and 17, which wrap to 11, 2 and 5, all present, so it fits.
    bool chordFitsScaleMask (int mask, int rootPitchClass, const juce::String& quality)
    {
        const int root = wrapPitchClass (rootPitchClass);
        if ((mask & (1 << root)) == 0)
            return false;

        for (const int interval : getChordIntervals (quality, {}))
            if ((mask & (1 << wrapPitchClass (root + interval))) == 0)
                return false;

        return true;
    }

    // Roots ascend from the tonic, and they are semitones above it rather than absolute pitch
    // classes, as the mask is.
    std::vector<ScaleChord> getChordsInScaleMask (int mask)
    {
        std::vector<ScaleChord> chords;

        for (int root = 0; root < 12; ++root)
        {
            // chordFitsScaleMask would refuse these roots too; skipping them here saves trying all
            // the qualities.
            if ((mask & (1 << root)) == 0)
                continue;

            for (const auto& group : getCustomScaleQualityGroups())
                for (const auto& quality : group.qualities)
                    if (chordFitsScaleMask (mask, root, quality))
                        chords.push_back ({ root, quality, group.group });
        }

        return chords;
    }

    // Counts groups 0 and 2 only. Major, 0xAB5, gives seven triads and seven sevenths, so 14.
    int countChordsInScaleMask (int mask)
    {
        const auto chords = getChordsInScaleMask (mask);
        return (int) std::count_if (chords.begin(), chords.end(),
                                    [] (const ScaleChord& chord) { return chord.group == 0 || chord.group == 2; });
    }

    //==========================================================================
    juce::String getScaleStepLabel (int semitones)
    {
        // Indexed by semitone, so the order is fixed. The tritone is written as a raised fourth,
        // while the other altered steps are flats.
        static const std::vector<juce::String> labels {
            "1",
            TheorySymbols::flat + "2",
            "2",
            TheorySymbols::flat + "3",
            "3",
            "4",
            TheorySymbols::sharp + "4",
            "5",
            TheorySymbols::flat + "6",
            "6",
            TheorySymbols::flat + "7",
            "7",
        };
        return labels[(size_t) wrapPitchClass (semitones)];
    }

    // Reads only the degree: signs are skipped, case is ignored and reading stops at the first
    // other character. "♭vii°" gives the run "VII" and so 6.
    int parseNumeralDegree (const juce::String& numeral)
    {
        const auto flatSign = TheorySymbols::flat[0];
        const auto sharpSign = TheorySymbols::sharp[0];

        auto p = numeral.getCharPointer();
        while (*p == flatSign || *p == sharpSign)
            ++p;

        juce::String run;
        for (;;)
        {
            const auto c = AsciiCase::toUpper (*p);
            if (c != 'I' && c != 'V')
                break;
            run << juce::String::charToString (c);
            ++p;
        }

        static const char* const degreeNumerals[7] = { "I", "II", "III", "IV", "V", "VI", "VII" };
        // The whole run must match, so an empty run or one like "IIII" falls through to -1.
        for (int degree = 0; degree < 7; ++degree)
            if (run == degreeNumerals[degree])
                return degree;

        return -1;
    }

    // Picks the letter first and then asks for the pitch on it. Three semitones above "Db" is
    // pitch class 4 on the letter F, so an F flat and not an E.
    juce::String spellNoteAboveTonic (const juce::String& tonic, int semitones)
    {
        const int step = wrapPitchClass (semitones);
        const int target = wrapPitchClass (noteNameToPitchClass (tonic) + step);
        const int tonicLetter = letterIndexOfTonic (tonic);

        if (tonicLetter < 0)
            return pitchClassToNoteName (target, true);

        return spellRootOnLetter ((tonicLetter + letterStepBySemitone[step]) % 7, target);
    }

    // The numeral overrides the letter table, while the pitch still comes from semitones. Six
    // semitones above C goes on the letter G for "♭V", but on F for "♯IV".
    juce::String spellNoteForNumeral (const juce::String& tonic, int semitones, const juce::String& numeral)
    {
        const int degree = parseNumeralDegree (numeral);
        const int tonicLetter = letterIndexOfTonic (tonic);

        // Without a readable degree or tonic letter, the semitone table or the plain note name
        // decides instead.
        if (degree < 0 || tonicLetter < 0)
            return spellNoteAboveTonic (tonic, semitones);

        const int target = wrapPitchClass (noteNameToPitchClass (tonic) + semitones);
        return spellRootOnLetter ((tonicLetter + degree) % 7, target);
    }
}

//==============================================================================
int ScaleInfo::getPitchClassMask() const
{
    // Degrees are combined with OR, so two degrees on the same pitch class set one bit.
    int mask = 0;
    for (const auto& degree : degrees)
        mask |= 1 << MusicTheory::wrapPitchClass (degree.semitones);
    return mask;
}

} // namespace ostinel
