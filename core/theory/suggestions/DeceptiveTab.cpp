#include "DeceptiveTab.h"

#include "PolychordTab.h"
#include "SecondaryTab.h"

#include "core/theory/IdMatching.h"
#include "core/theory/DeceptiveResolutions.h"
#include "core/theory/DiatonicTables.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/TheorySymbols.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace ostinel
{

namespace
{
    // Identity of an offered chord for the duplicate check: the first offer wins.
    struct DeceptiveKey
    {
        int inversion = 0;
        juce::String quality;
        juce::String root;

        bool operator< (const DeceptiveKey& other) const
        {
            return std::tie (root, quality, inversion) < std::tie (other.root, other.quality, other.inversion);
        }
    };

    class DeceptiveResolutionList
    {
    public:
        explicit DeceptiveResolutionList (const KeyInfo& key)
            : tonicPitchClass (MusicTheory::noteNameToPitchClass (key.tonic)) {}

        void addDeceptiveResolution (int semitones, const juce::String& quality, const juce::String& numeral,
                                     int sign, const juce::String& type, int inversion)
        {
            addDeceptiveResolution (MusicTheory::noteNameForSign (tonicPitchClass + semitones, sign), quality, numeral,
                                    type, inversion);
        }

        void addDeceptiveResolution (const juce::String& root, const juce::String& quality, const juce::String& numeral,
                                     const juce::String& type, int inversion)
        {
            if (! offered.insert ({ inversion, quality, root }).second)
                return;

            auto entry = MusicTheory::makeSuggestion (root, quality, numeral, "deceptive_resolution", type, 0.9,
                                                      false, {}, {}, {}, {}, {});
            entry.inversion = inversion;
            entries.push_back (std::move (entry));
        }

        void addDeceptiveChordAt (int semitones, const juce::String& quality)
        {
            const auto named = numeralForSemitone (semitones, quality);
            addDeceptiveResolution (semitones, quality, named.numeral, named.sign, "chromatic", 0);
        }

        // The target offered only in the other triad quality: a major target as
        // minor chords, a minor or diminished one as major and dominant chords.
        void addTargetInOtherQuality (int semitones, const juce::String& targetQuality,
                                      std::initializer_list<const char*> qualitiesForMajorTarget)
        {
            if (sameText (targetQuality, "maj"))
            {
                for (auto* quality : qualitiesForMajorTarget)
                    addDeceptiveChordAt (semitones, quality);
            }
            else if (sameText (targetQuality, "min") || sameText (targetQuality, "dim"))
            {
                for (auto* quality : { "maj", "maj7", "7" })
                    addDeceptiveChordAt (semitones, quality);
            }
        }

        std::vector<ChordSuggestion> entries;

    private:
        int tonicPitchClass;
        std::set<DeceptiveKey> offered;
    };

    // The first row of the major table whose numeral matches, both without one
    // leading accidental; null when none does.
    const DiatonicChord* findMajorDiatonicTarget (const juce::String& target)
    {
        const auto wanted = MusicTheory::stripLeadingAccidental (target);
        for (const auto& row : MusicTheory::getMajorDiatonicChords())
            if (MusicTheory::stripLeadingAccidental (row.numeral) == wanted)
                return &row;
        return nullptr;
    }

    void addDominantResolutions (DeceptiveResolutionList& list, const KeyInfo& key)
    {
        const auto& flat = TheorySymbols::flat;

        if (sameText (key.mode, "major"))
        {
            // V7's target is the tonic: a turn on a degree of the scale (vi7, iii7) is the key's own chord.
            const auto& degrees = MusicTheory::getMajorDiatonicChords();
            for (const auto& row : MusicTheory::getDeceptiveTurnsFromTarget())
            {
                const bool onDegree = std::any_of (degrees.begin(), degrees.end(),
                                                   [&] (const DiatonicChord& degree) { return degree.semitones == row.offset; });
                const auto named = numeralForSemitone (row.offset, row.quality);
                list.addDeceptiveResolution (row.offset, row.quality, named.numeral, named.sign,
                                             onDegree ? "diatonic" : "chromatic", 0);
            }
            return;
        }

        list.addDeceptiveResolution (8, "maj",  flat + "VI",     -1, "diatonic",  0);
        list.addDeceptiveResolution (8, "maj7", flat + "VImaj7", -1, "diatonic",  0);
        list.addDeceptiveResolution (0, "maj",  "I",             0,  "chromatic", 0);
        list.addDeceptiveResolution (0, "maj7", "Imaj7",         0,  "chromatic", 0);
    }

    void addSecondaryDominantResolutions (DeceptiveResolutionList& list, const juce::String& target, const KeyInfo& key)
    {
        const auto& flat = TheorySymbols::flat;

        if (sameText (target, "ii"))
        {
            auto root = spellSecondaryRoot (key, "V", 7, SecondaryChord::dominant);
            if (root.isEmpty())
                root = MusicTheory::noteNameForSign (MusicTheory::noteNameToPitchClass (key.tonic) + 2, 0);
            list.addDeceptiveResolution (root, "7", "V7/V", "secondary_dominant", 0);
        }
        else if (sameText (target, "vi"))
        {
            list.addDeceptiveResolution (5, "maj",  "IV",              0,  "diatonic",  0);
            list.addDeceptiveResolution (5, "maj7", "IVmaj7",          0,  "diatonic",  0);
            list.addDeceptiveResolution (2, "min7", "ii7",             0,  "diatonic",  0);
            list.addDeceptiveResolution (3, "maj",  flat + "III",      -1, "chromatic", 0);
            list.addDeceptiveResolution (3, "maj7", flat + "IIImaj7",  -1, "chromatic", 0);
        }
        else if (sameText (target, "V"))
        {
            list.addDeceptiveResolution (1, "maj",  "N",               -1, "chromatic", 1);
            list.addDeceptiveResolution (1, "maj",  flat + "II",       -1, "chromatic", 0);
            list.addDeceptiveResolution (1, "maj7", flat + "IImaj7",   -1, "chromatic", 0);
        }
        else if (sameText (target, "iii"))
        {
            list.addDeceptiveResolution (10, "maj",  flat + "VII",     -1, "chromatic", 0);
            list.addDeceptiveResolution (10, "maj7", flat + "VIImaj7", -1, "chromatic", 0);
            list.addDeceptiveResolution (10, "7",    flat + "VII7",    -1, "chromatic", 0);
        }
        else if (sameText (target, "IV"))
        {
            list.addDeceptiveResolution (5,  "min7", "iv7",            0,  "chromatic", 0);
            list.addDeceptiveResolution (8,  "maj",  flat + "VI",      -1, "chromatic", 0);
            list.addDeceptiveResolution (8,  "maj7", flat + "VImaj7",  -1, "chromatic", 0);
            list.addDeceptiveResolution (10, "maj",  flat + "VII",     -1, "chromatic", 0);
            list.addDeceptiveResolution (10, "maj7", flat + "VIImaj7", -1, "chromatic", 0);
        }

        const auto* targetRow = findMajorDiatonicTarget (target);
        if (targetRow == nullptr)
            return;

        const auto u = targetRow->semitones;
        for (const auto& row : MusicTheory::getDeceptiveTurnsFromTarget())
            list.addDeceptiveChordAt (u + row.offset, row.quality);

        list.addDeceptiveChordAt (u + 8, "maj");
        list.addDeceptiveChordAt (u + 3, "maj");
        list.addDeceptiveChordAt (u + 6, "maj");
        list.addDeceptiveChordAt (u + 6, "maj7");

        list.addTargetInOtherQuality (u, targetRow->quality, { "min7" });
    }

    void addTritoneSubstituteResolutions (DeceptiveResolutionList& list, const juce::String& numeral)
    {
        juce::String target;
        if (sameText (numeral, "SubV7"))
            target = "I";
        else if (numeral.startsWith ("SubV7/"))
            target = numeral.substring (6);
        else
            return;

        int m = 0;
        juce::String targetQuality = "maj";
        if (! sameText (target, "I") && ! sameText (target, "i"))
        {
            const auto* targetRow = findMajorDiatonicTarget (target);
            if (targetRow == nullptr)
                return;
            m = targetRow->semitones;
            targetQuality = targetRow->quality;
        }

        // A perfect fifth below the substitute, whose root lies a semitone above the target.
        const auto o = (m + 6) % 12;
        list.addDeceptiveChordAt (o, "maj");
        list.addDeceptiveChordAt (o, "maj7");
        list.addDeceptiveChordAt (o, "7");

        list.addTargetInOtherQuality (m, targetQuality, { "min", "min7" });
    }
}

SemitoneNumeral numeralForSemitone (int semitones, const juce::String& quality)
{
    struct Row
    {
        juce::String numeral;
        int sign;
    };

    const auto& flat = TheorySymbols::flat;
    static const std::vector<Row> rows {
        { "I",                        0  },
        { flat + "II",                -1 },
        { "II",                       0  },
        { flat + "III",               -1 },
        { "III",                      0  },
        { "IV",                       0  },
        { TheorySymbols::sharp + "IV", +1 },
        { "V",                        0  },
        { flat + "VI",                -1 },
        { "VI",                       0  },
        { flat + "VII",               -1 },
        { "VII",                      0  },
    };

    const auto& row = rows[(size_t) MusicTheory::wrapPitchClass (semitones)];

    auto numeral = row.numeral;
    if (sameText (quality, "min") || sameText (quality, "min7") || sameText (quality, "dim") || sameText (quality, "m7b5"))
        numeral = AsciiCase::toLower (numeral); // the sign glyph is not ASCII and stays

    if (sameText (quality, "min7") || sameText (quality, "7"))
        numeral << "7";
    else if (sameText (quality, "maj7"))
        numeral << "maj7";
    else if (sameText (quality, "m7b5"))
        numeral << TheorySymbols::halfDiminished << "7";

    return { numeral, row.sign };
}

namespace MusicTheory
{
    std::vector<ChordSuggestion> getDeceptiveResolutions (const std::vector<Chord>& progression, const KeyInfo& key)
    {
        // A rest expects no resolution, whatever quality it carries.
        if (progression.empty() || progression.back().isRest() || ! sameText (progression.back().quality, "7"))
            return {};

        const auto& current = progression.back();
        DeceptiveResolutionList list (key);

        if (isSecondaryDominantAwayFromTonic (current, key) && current.numeral.startsWith ("V7/"))
            addSecondaryDominantResolutions (list, current.numeral.substring (3), key);
        else if (sameText (current.type, "tritone_sub"))
            addTritoneSubstituteResolutions (list, current.numeral);
        else if (getRomanNumeral (current, key).numeral == "V7")
            addDominantResolutions (list, key);

        return std::move (list.entries);
    }
}

} // namespace ostinel
