/*
 * Decides which tensions suit a chord in a key and sorts them into a first and a second group.
 * getAvailableTensions measures the chord root from the tonic and picks a path by the key's mode:
 * fixed lists for a few named modes, getScaleTensions where the scale itself decides, or
 * getSeventhChordTensions for plain major and minor. That last path tries hard-coded rules first
 * and then the static tables, whose numerals are parsed at lookup and matched by semitones above
 * the tonic. An empty map is the normal answer when nothing fits.
 */
#include "Tensions.h"

#include "ChordQualities.h"
#include "CustomScales.h"
#include "IdMatching.h"
#include "Notes.h"
#include "ScaleCatalogue.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    constexpr const auto& tensionRows = MusicTheory::tensionIntervals;

    struct Entry
    {
        const char* id;
        int group;
    };

    TensionMap makeMap (std::initializer_list<Entry> entries)
    {
        TensionMap result;
        for (const auto& entry : entries)
            result[entry.id] = entry.group;
        return result;
    }

    // The second group is written last, so an id found in both groups of a row would end as 2. The
    // row is laid over the map passed in, empty by default.
    TensionMap fromTableRow (const JazzNumeralTensions& row, TensionMap result = {})
    {
        for (const auto& id : row.firstGroup)
            result[id] = 1;
        for (const auto& id : row.secondGroup)
            result[id] = 2;
        return result;
    }

    // Rules of the plain "major" and "minor" keys, written for seventh chords.
    TensionMap getSeventhChordTensions (const juce::String& quality, int e, bool minorKey)
    {
        // The rules below run from top to bottom and the first match returns, so a hard-coded rule
        // wins over a table row for the same chord. Moving a rule or loosening its condition can
        // hand a chord to another source with different groups.
        const auto qualityId = qualityIdOf (quality);
        if (! isAnyQuality (qualityId, { ChordQualityId::dom7, ChordQualityId::maj7, ChordQualityId::min7, ChordQualityId::m7b5, ChordQualityId::minmaj7 }))
            return {};

        if (qualityId == ChordQualityId::minmaj7 && (e == 0 || e == 5) && minorKey)
            return makeMap ({ { "9", 1 }, { "11", 1 }, { "13", 1 } });

        if (qualityId == ChordQualityId::min7 && (e == 0 || e == 5 || e == 7))
        {
            auto result = makeMap ({ { "9", 1 }, { "11", 1 }, { "13", 1 } });
            if (minorKey && e == 7)
                result["b9"] = 2;
            return result;
        }

        if (qualityId == ChordQualityId::min7 && e == 2 && minorKey)
            return makeMap ({ { "9", 1 }, { "11", 1 }, { "13", 1 }, { "b9", 2 } });

        // These roots are caught before the secondary dominants are searched. D7 in C major has e
        // = 2, so it gets 9, #11 and 13 from here and not the V7/V row.
        if (qualityId == ChordQualityId::dom7 && (e == 2 || e == 5 || e == 8 || e == 10))
        {
            auto result = makeMap ({ { "9", 1 }, { "#11", 1 }, { "13", 1 } });
            if (minorKey && (e == 5 || e == 10))
                result["11"] = 2;
            return result;
        }

        if (qualityId == ChordQualityId::maj7 && (e == 1 || e == 3 || e == 8 || e == 10))
            return makeMap ({ { "9", 1 }, { "#11", 1 }, { "13", 1 } });

        if (qualityId == ChordQualityId::m7b5 && (e == 2 || e == 6 || e == 9))
        {
            auto result = makeMap ({ { "11", 1 }, { "b13", 1 } });
            if (minorKey && e == 2)
                result["b9"] = 2;
            return result;
        }

        if (qualityId == ChordQualityId::dom7 && e == 7 && minorKey)
            return makeMap ({ { "b9", 1 }, { "#9", 1 }, { "b13", 1 }, { "11", 2 } });

        if (qualityId == ChordQualityId::dom7)
        {
            const auto& secondaries = minorKey ? MusicTheory::getMinorSecondaryDominantTensions()
                                               : MusicTheory::getMajorSecondaryDominantTensions();
            // A7 in C major has e = 9, and V7/ii gives (2 + 7) % 12 = 9, so that row is used. A
            // dominant that matches no row goes on to the seventh-chord table.
            for (const auto& row : secondaries)
                if (MusicTheory::parseSecondaryTarget (row.numeral) == e)
                    return fromTableRow (row);
        }

        const auto& sevenths = minorKey ? MusicTheory::getMinorSeventhChordTensions()
                                        : MusicTheory::getMajorSeventhChordTensions();
        for (const auto& row : sevenths)
        {
            // The quality is compared as text, not by id, so parseJazzNumeral has to produce
            // exactly the spelling the chord carries, such as "7" or "m7b5".
            const auto numeral = MusicTheory::parseJazzNumeral (row.numeral);
            if (numeral.semitones == e && numeral.quality == quality)
                return fromTableRow (row);
        }

        return {};
    }
}

namespace MusicTheory
{
    const std::vector<JazzNumeralTensions>& getMajorSecondaryDominantTensions()
    {
        static const std::vector<JazzNumeralTensions> rows {
            { "V7/ii",  { "9", "b9", "b13" }, { "11" } },
            { "V7/iii", { "b9", "b13" },      { "11" } },
            { "V7/IV",  { "9", "13" },        { "11" } },
            { "V7/V",   { "9", "13" },        { "11" } },
            { "V7/vi",  { "b9", "b13" },      { "11" } },
        };
        return rows;
    }

    const std::vector<JazzNumeralTensions>& getMinorSecondaryDominantTensions()
    {
        static const std::vector<JazzNumeralTensions> rows {
            { "V7/ii",   { "b9", "#9", "b13" }, { "11" } },
            { "V7/iv",   { "b9", "#9", "b13" }, { "11" } },
            { "V7/V",    { "b9", "#9", "b13" }, { "11" } },
            { "V7/bIII", { "b9", "13" },        { "11" } },
            { "V7/bVI",  { "9", "13" },         { "11" } },
            { "V7/bVII", {},                    { "11" } },
        };
        return rows;
    }

    // Every tension here is a tone of the major scale, as the ionian scale path
    // gives it: iii-7 has b9/b13 (not 9/13), IVmaj7 #11, vi-7 b13, vii-7(b5) b9/b13.
    const std::vector<JazzNumeralTensions>& getMajorSeventhChordTensions()
    {
        static const std::vector<JazzNumeralTensions> rows {
            { "Imaj7",     { "9", "13" },        { "11" } },
            { "ii-7",      { "9", "11" },        { "13" } },
            { "iii-7",     { "11" },             { "b9", "b13" } },
            { "IVmaj7",    { "9", "#11", "13" }, {} },
            { "V7",        { "9", "13" },        { "11" } },
            { "vi-7",      { "9", "11" },        { "b13" } },
            { "vii-7(b5)", { "11", "b13" },      { "b9" } },
        };
        return rows;
    }

    const std::vector<JazzNumeralTensions>& getMinorSeventhChordTensions()
    {
        // "IV" has no suffix, so it reads as a major seventh on 5 through the upper-case default
        // of parseJazzNumeral. Changing that default would change which chord the row serves.
        static const std::vector<JazzNumeralTensions> rows {
            { "i-7",      { "9", "11" },        { "13" } },
            { "I-maj7",   { "9", "11" },        { "13" } },
            { "ii-7(b5)", { "11", "13" },       { "9" } },
            { "bIIImaj7", { "9", "13" },        { "11" } },
            { "iv-7",     { "9", "11" },        { "13" } },
            { "IV",       { "9", "#11", "13" }, {} },
            { "v-7",      { "b9", "11", "b13" }, {} },
            { "V7",       { "b9", "#9", "b13" }, { "11" } },
            { "bVImaj7",  { "9", "#11", "13" }, {} },
            { "bVII7",    { "9", "13" },        { "11" } },
        };
        return rows;
    }

    // Reads one optional accidental, then the roman numeral, then the quality suffix: "bVII7"
    // gives -1 + 11 = 10 and "7". Text without a roman numeral is not rejected. It counts as upper
    // case on 0, so an empty string comes back as "maj7" on the tonic.
    JazzNumeral parseJazzNumeral (const juce::String& numeral)
    {
        struct RomanValue
        {
            const char* text;
            int semitones;
            bool upper;
        };

        // Longest forms first, so "VII" is not read as "V".
        static constexpr RomanValue romans[] = {
            { "VII", 11, true }, { "vii", 11, false },
            { "VI", 9, true },   { "vi", 9, false },
            { "V", 7, true },    { "v", 7, false },
            { "IV", 5, true },   { "iv", 5, false },
            { "III", 4, true },  { "iii", 4, false },
            { "II", 2, true },   { "ii", 2, false },
            { "I", 0, true },    { "i", 0, false },
        };

        auto text = numeral;
        int accidental = 0;
        if (text.startsWith ("b"))
        {
            accidental = -1;
            text = text.substring (1);
        }
        else if (text.startsWith ("#"))
        {
            accidental = 1;
            text = text.substring (1);
        }

        int value = 0;
        bool upper = true;
        for (const auto& roman : romans)
        {
            if (text.startsWith (roman.text))
            {
                value = roman.semitones;
                // The case is kept because it decides the quality when no known suffix follows:
                // "II" gives "maj7", "ii" gives "min7".
                upper = roman.upper;
                text = text.substring ((int) std::char_traits<char>::length (roman.text));
                break;
            }
        }

        JazzNumeral result;
        result.semitones = wrapPitchClass (accidental + value);

        // Suffixes are matched by their beginning, so "-7(b5)" has to be tested before "-7", which
        // would match it too and lose the flat five.
        if (text.startsWith ("-maj7") || text.startsWith ("maj7"))
            result.quality = "maj7";
        else if (text.startsWith ("-7(b5)"))
            result.quality = "m7b5";
        else if (text.startsWith ("-7"))
            result.quality = "min7";
        else if (text.startsWith ("7"))
            result.quality = "7";
        else if (text.startsWith ("+"))
            result.quality = "aug";
        else
            result.quality = upper ? "maj7" : "min7";

        return result;
    }

    int parseSecondaryTarget (const juce::String& numeral)
    {
        // Root distances run from 0 to 11, so -1 can never match one and the caller needs no
        // separate check.
        if (! numeral.startsWith ("V7/"))
            return -1;

        // A dominant's root lies seven semitones above its target: "V7/bIII" gives 3 + 7 = 10, and
        // "V7/V" gives 14, which wraps to 2.
        return (parseJazzNumeral (numeral.substring (3)).semitones + 7) % 12;
    }

    TensionMap getScaleTensions (const Chord& chord, const KeyInfo& key, bool allowDominantAlterations)
    {
        const auto& scale = getScaleInfo (key.mode);
        const int e = wrapPitchClass (noteNameToPitchClass (chord.root) - noteNameToPitchClass (key.tonic));

        if (scale.findDegree (e) == nullptr)
            return {};

        // One bit per semitone above the tonic. Degrees 0, 2, 4, 5, 7, 9 and 11 give 2741.
        int scaleMask = 0;
        for (const auto& degree : scale.degrees)
            scaleMask |= 1 << wrapPitchClass (degree.semitones);

        const auto inScale = [scaleMask] (int pitchClass) { return (scaleMask & (1 << pitchClass)) != 0; };

        std::vector<int> chordTones;
        for (const int tone : getChordIntervals (chord.quality, {}))
        {
            // Chord intervals count from the root but the mask counts from the tonic, so e is
            // added before the two are compared. The chord's extensions are not passed on, so they
            // can neither rule the chord out nor block a tension.
            const int pitchClass = wrapPitchClass (tone + e);
            if (! inScale (pitchClass))
                return {};
            chordTones.push_back (pitchClass);
        }

        const auto qualityId = qualityIdOf (chord.quality);
        // A plain major triad on the fifth degree counts as a dominant even without its seventh.
        const bool dominant = qualityId == ChordQualityId::dom7 || (qualityId == ChordQualityId::maj && e == 7);

        TensionMap result;
        for (const auto& tension : tensionRows)
        {
            const int v = wrapPitchClass (e + tension.semitones);
            if (! inScale (v) || std::find (chordTones.begin(), chordTones.end(), v) != chordTones.end())
                continue;

            // A tension a semitone above a chord tone rubs against it.
            const bool halfStepAboveChordTone = std::any_of (chordTones.begin(), chordTones.end(),
                                                             [v] (int tone) { return wrapPitchClass (v - tone) == 1; });
            // For a major seventh chord on the tonic of a major scale, 11 lies at 5, a semitone
            // above the third at 4, and goes to group 2. 9 at 2 and 13 at 9 go to group 1.
            int group = halfStepAboveChordTone ? 2 : 1;

            const juce::String id (tension.id);
            // Only the group changes, since tensions outside the scale were skipped above. On G7
            // in C harmonic minor, b9 (Ab) and b13 (Eb) lie a semitone above G and D and would
            // otherwise land in group 2.
            if (allowDominantAlterations && dominant && (id == "b9" || id == "b13"))
                group = 1;

            result[id] = group;
        }

        return result;
    }

    TensionMap getAvailableTensions (const Chord& chord, const KeyInfo& key)
    {
        const auto& mode = key.mode;
        const auto qualityId = qualityIdOf (chord.quality);
        const int e = wrapPitchClass (noteNameToPitchClass (chord.root) - noteNameToPitchClass (key.tonic));
        const bool onTonic = e == 0;

        // The modes from here to the octatonic pair return before the catalogue's kind is looked
        // at, so their lists hold whatever that kind is. A chord they do not accept gets an empty
        // map, with no fallback to the scale.
        if (mode == "lydian_dominant")
        {
            if (onTonic && isAnyQuality (qualityId, { ChordQualityId::maj, ChordQualityId::dom7 }))
                return makeMap ({ { "9", 1 }, { "#11", 1 }, { "13", 1 }, { "11", 2 } });
            return {};
        }

        if (mode == "lydian_augmented")
        {
            if (onTonic && isAnyQuality (qualityId, { ChordQualityId::aug, ChordQualityId::augmaj7 }))
                return makeMap ({ { "9", 1 }, { "#11", 1 }, { "11", 2 }, { "13", 2 } });
            return {};
        }

        if (mode == "altered_dominant")
        {
            if (! (onTonic && isAnyQuality (qualityId, { ChordQualityId::dom7, ChordQualityId::dom7b5 })))
                return {};

            auto result = makeMap ({ { "b9", 1 }, { "#9", 1 }, { "b13", 1 } });
            // The flat five of a dom7b5 is the same pitch class as #11, so #11 is offered only
            // beside a plain dom7.
            if (qualityId == ChordQualityId::dom7)
                result["#11"] = 1;
            result["9"] = 2;
            result["11"] = 2;
            result["13"] = 2;
            return result;
        }

        if (mode == "mixolydian_b6")
        {
            if (onTonic && isAnyQuality (qualityId, { ChordQualityId::maj, ChordQualityId::dom7 }))
                return makeMap ({ { "9", 1 }, { "b13", 1 }, { "11", 2 } });
            return {};
        }

        if (mode == "whole_tone")
        {
            // The scale moves in whole steps, so only even distances are its degrees. b13 is
            // missing from the list because it is the same pitch class as the chord's raised
            // fifth.
            if (e % 2 == 0 && isAnyQuality (qualityId, { ChordQualityId::aug, ChordQualityId::aug7 }))
                return makeMap ({ { "9", 1 }, { "#11", 1 }, { "b9", 2 }, { "#9", 2 }, { "11", 2 }, { "13", 2 } });
            return {};
        }

        if (mode == "octatonic_hw" || mode == "octatonic_wh")
        {
            // Each octatonic collection carries its dominant chords on every third semitone.
            const int wantedResidue = mode == "octatonic_hw" ? 0 : 2;
            // Half-whole accepts roots at 0, 3, 6 and 9, whole-half those at 2, 5, 8 and 11.
            if (e % 3 != wantedResidue || ! isAnyQuality (qualityId, { ChordQualityId::maj, ChordQualityId::dom7, ChordQualityId::fr6 }))
                return {};

            auto result = makeMap ({ { "b9", 1 }, { "#9", 1 }, { "13", 1 } });
            if (qualityId != ChordQualityId::fr6)
                result["#11"] = 1;
            result["9"] = 2;
            result["11"] = 2;
            result["b13"] = 2;
            return result;
        }

        // With alterations off, a b9 or b13 that lies a semitone above a chord tone stays in the
        // second group even on a dominant.
        if (getScaleInfo (mode).kind == 1 || parseCustomScaleId (mode).has_value())
            return getScaleTensions (chord, key, false);

        if (mode == "harmonic_minor" || mode == "melodic_minor")
            return getScaleTensions (chord, key, true);

        // The plain keys skip the scale test because their lists may hold tones from outside the
        // key: D7 in C major offers #11, which is G#.
        if (mode == "major" || mode == "minor")
            return getSeventhChordTensions (chord.quality, e, mode == "minor");

        return {};
    }
}

} // namespace ostinel
