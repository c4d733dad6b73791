#include "RomanNumerals.h"
#include "CustomScales.h"
#include "DiatonicTables.h"
#include "IdMatching.h"
#include "Notes.h"
#include "ScaleCatalogue.h"
#include "TheorySymbols.h"

#include <algorithm>

namespace ostinel
{
namespace MusicTheory
{

namespace
{
    int intervalInKey (const juce::String& noteName, const KeyInfo& key) noexcept
    {
        return wrapPitchClass (noteNameToPitchClass (noteName) - noteNameToPitchClass (key.tonic));
    }

    bool isMajorOrMinor (const juce::String& scaleId)
    {
        return scaleId == "major" || scaleId == "minor";
    }

    // A chord quality as the triad its numeral is written on, and what follows the numeral.
    struct QualitySplit
    {
        juce::String base;
        juce::String suffix;
    };

    QualitySplit splitQuality (const juce::String& quality, const juce::String& scaleId)
    {
        if (quality == "maj7")    return { "maj", "maj7" };
        if (quality == "min7")    return { "min", "7" };
        if (quality == "minmaj7") return { "min", "(maj7)" };
        if (quality == "augmaj7") return { "aug", "(maj7)" };
        if (quality == "aug7")    return { "aug", "+7" };
        if (quality == "7")       return { "maj", "7" };
        if (quality == "m7b5")    return { "dim", TheorySymbols::halfDiminished + "7" };
        if (quality == "dim7")    return { "dim", TheorySymbols::diminished + "7" };
        if (quality == "min6")    return { "min", "6" };
        if (quality == "6")       return { "maj", "6" };
        if (quality == "7b5" && ! isMajorOrMinor (scaleId))
            return { "maj", "7" + TheorySymbols::flat + "5" };
        return { quality, {} };
    }

    juce::String withoutDegreeSigns (const juce::String& numeral)
    {
        return numeral.removeCharacters (TheorySymbols::diminished);
    }

    juce::String withoutTriadMarks (const juce::String& numeral)
    {
        return numeral.removeCharacters (TheorySymbols::diminished + "+");
    }

    bool isScaleDegree (const ScaleInfo& scale, int semitones)
    {
        return std::any_of (scale.degrees.begin(), scale.degrees.end(),
                            [semitones] (const HarmonicFunctionEntry& d) { return d.semitones == semitones; });
    }

    // Every tone of the quality's formula (extensions aside) on a degree of the scale.
    bool tonesLieInScale (const ScaleInfo& scale, int interval, const juce::String& quality)
    {
        if (! isScaleDegree (scale, interval))
            return false;

        for (const int tone : getChordIntervals (quality, {}))
            if (! isScaleDegree (scale, (interval + tone) % 12))
                return false;
        return true;
    }

    // The analysis, and whether the chord keeps the triad its degree carries: the
    // test the suggestion engine's score rules read, which counts C7 in C major in
    // and Dsus4 out.
    struct AnalysedChord
    {
        ChordAnalysis analysis;
        bool keepsDegreeTriad = false;
    };

    // A chord on a degree is in the scale, or chromatic, by its tones; only the minor
    // key's raised dominant and augmented mediant, of its harmonic form, count as the
    // key's own whatever its scale says.
    AnalysedChord analyseOnDegree (const DiatonicChord& row, const Chord& chord, const KeyInfo& key,
                                   const QualitySplit& split, int interval)
    {
        const auto& quality = chord.quality;
        const bool inScale = tonesLieInScale (getScaleInfo (key.mode), interval, quality);

        const auto byTones = [&] (juce::String numeral, bool keepsDegreeTriad) -> AnalysedChord
        {
            return { { std::move (numeral), row.function, inScale, ! inScale }, keepsDegreeTriad };
        };

        if (row.quality == split.base)
        {
            if (quality == "dim7")
                return byTones (row.numeral + "7", true);
            if (quality == "m7b5")
                return byTones (withoutDegreeSigns (row.numeral) + TheorySymbols::halfDiminished + "7", true);
            return byTones (row.numeral + split.suffix, true);
        }

        if (key.mode == "minor" && interval == 7 && split.base == "maj")
            return { { "V" + split.suffix, "dominant", true, false }, true };

        if (key.mode == "minor" && interval == 3 && (quality == "aug" || quality == "augmaj7"))
            return { { TheorySymbols::flat + "III+" + split.suffix, "dominant", true, false }, true };

        // A quality swap on a degree (II in major, iv in a major-mode context) is
        // borrowed colour, written in the chord's case.
        if (split.base == "maj" && row.quality == "min")
            return byTones (AsciiCase::toUpper (row.numeral) + split.suffix, false);

        if ((split.base == "min" || split.base == "dim") && row.quality == "maj")
            return byTones (AsciiCase::toLower (row.numeral) + split.suffix, false);

        if (split.base == "min" && (row.quality == "dim" || row.quality == "m7b5"))
            return byTones (withoutDegreeSigns (row.numeral) + split.suffix, false);

        // A triad the degree does not have (B major on C major's vii°, C+ on I) is
        // written as that triad: case and mark come from the chord, not the row.
        if (isOneOf (split.base, { "maj", "min", "dim", "aug" }))
            return byTones (makeNumeralForQuality (withoutTriadMarks (row.numeral), quality), false);

        return byTones (row.numeral + split.suffix, false);
    }

    ChordAnalysis analyseOnChromaticRoot (const Chord& chord, const juce::String& scaleId,
                                          const QualitySplit& split, int interval)
    {
        const bool minorLike = split.base == "min" || split.base == "dim";
        const auto scaleNumeral = getScaleNumeral (interval, scaleId);

        if (scaleNumeral.isEmpty())
            return { (minorLike ? TheorySymbols::flat + "vii" : TheorySymbols::flat + "VI") + split.suffix,
                     "chromatic", false, false };

        auto [signs, rest] = splitLeadingNumeralSigns (scaleNumeral);
        if (rest.getLastCharacter() == TheorySymbols::diminished[0])
            rest = rest.dropLastCharacters (1);
        rest = minorLike ? AsciiCase::toLower (rest) : AsciiCase::toUpper (rest);

        const auto mark = chord.quality == "dim" ? TheorySymbols::diminished : juce::String();
        return { signs + rest + mark + split.suffix, "chromatic", false, false };
    }
}

ChordAnalysis getScaleTableNumeral (const Chord& chord, const KeyInfo& key)
{
    const auto& scale = getScaleInfo (key.mode);
    const int interval = intervalInKey (chord.root, key);
    const bool inScale = tonesLieInScale (scale, interval, chord.quality);

    return { makeNumeralForQuality (scale.numerals[(size_t) interval], chord.quality), {}, inScale, ! inScale };
}

namespace
{
    AnalysedChord analyseInNamedScale (const Chord& chord, const KeyInfo& key)
    {
        const auto& table = getDiatonicChords (key.mode);
        const int interval = intervalInKey (chord.root, key);
        const auto split = splitQuality (chord.quality, key.mode);

        const auto row = std::find_if (table.begin(), table.end(),
                                       [interval] (const DiatonicChord& r) { return r.semitones == interval; });
        if (row != table.end())
            return analyseOnDegree (*row, chord, key, split, interval);

        return { analyseOnChromaticRoot (chord, key.mode, split, interval), false };
    }

    AnalysedChord analyseInKey (const Chord& chord, const KeyInfo& key)
    {
        if (parseCustomScaleId (key.mode).has_value())
        {
            const auto analysis = getScaleTableNumeral (chord, key);
            return { analysis, analysis.inScale };
        }

        auto analysed = analyseInNamedScale (chord, key);
        auto& result = analysed.analysis;

        // Scales other than major and minor write the quality mark on the numeral itself.
        if (! isMajorOrMinor (key.mode) && result.numeral.isNotEmpty())
        {
            if (chord.quality == "dim")
            {
                if (! result.numeral.endsWith (TheorySymbols::diminished))
                    result.numeral += TheorySymbols::diminished;
            }
            else if (chord.quality == "aug")
            {
                if (! result.numeral.endsWith ("+"))
                    result.numeral += "+";
            }
            else if (chord.quality == "augmaj7")
            {
                if (! result.numeral.containsChar ('+'))
                    result.numeral = result.numeral.replace ("(maj7)", "+(maj7)");
            }
        }

        // The altered scale's own tonic chords (augmented, 7♭5) sit on a diminished
        // degree but belong to the scale.
        if (key.mode == "altered_dominant" && (chord.quality == "aug" || chord.quality == "7b5")
            && intervalInKey (chord.root, key) == 0)
        {
            result.numeral = result.numeral.replaceCharacter ('i', 'I');
            result.inScale = true;
            result.chromatic = false;
            analysed.keepsDegreeTriad = true;
        }

        return analysed;
    }
}

ChordAnalysis buildRomanNumeral (const Chord& chord, const KeyInfo& key)
{
    return analyseInNamedScale (chord, key).analysis;
}

ChordAnalysis getRomanNumeral (const Chord& chord, const KeyInfo& key)
{
    return analyseInKey (chord, key).analysis;
}

bool keepsDegreeTriad (const Chord& chord, const KeyInfo& key)
{
    return analyseInKey (chord, key).keepsDegreeTriad;
}

ChordAnalysis analyzeChordFunction (const Chord& chord, const KeyInfo& key)
{
    const auto& type = chord.type;
    const auto& stored = chord.numeral;

    if (type == "chromatic" && stored.isNotEmpty())
        return { stored, "chromatic", false, false };

    if (type == "tritone_sub" && stored.isNotEmpty())
        return { stored, "dominant", false, false };

    if (type == "polychord" && stored.isNotEmpty())
        return { stored, "polychord", false, false };

    if (type == "secondary_dominant" && chord.quality == "7")
    {
        // The target lies a fifth below the dominant's root.
        const int target = wrapPitchClass (noteNameToPitchClass (chord.root) + 5 - noteNameToPitchClass (key.tonic));
        if (target == 0)
            return { "V7", "dominant", true, false };

        const auto targetNumeral = getScaleNumeral (target, key.mode);
        if (targetNumeral.isNotEmpty())
            return { "V7/" + targetNumeral, "secondary", false, false };
    }

    if (type == "secondary_dominant" && chord.quality == "dim7")
    {
        // The target lies a semitone above the leading-tone chord's root.
        const int target = (intervalInKey (chord.root, key) + 1) % 12;
        if (target == 0)
            return { "vii" + TheorySymbols::diminished + "7", "dominant", true, false };

        const auto targetNumeral = getScaleNumeral (target, key.mode);
        if (targetNumeral.isNotEmpty())
            return { "vii" + TheorySymbols::diminished + "7/" + targetNumeral, "secondary", false, false };
    }

    if (type == "related_ii7" || type == "sub_related_ii7")
    {
        const auto [analysis, onDegreeTriad] = analyseInKey (chord, key);
        if (onDegreeTriad)
            return { analysis.numeral, analysis.functionLabel, true, false };
        return { {}, "subdominant", false, false };
    }

    if (type == "modal" && stored.isNotEmpty())
        return { stored, "modal", false, false };

    if (chord.inversion == 2 && stored.contains ("(6-4)") && intervalInKey (chord.root, key) == 0
        && (chord.quality == "maj" || chord.quality == "min"))
        return { key.mode == "major" ? "I(6-4)" : "i(6-4)", "dominant", true, false };

    return getRomanNumeral (chord, key);
}

int numeralDegreeIndex (const juce::String& numeral)
{
    const auto rest = splitLeadingNumeralSigns (numeral).second;
    if (rest == "N")
        return 1;

    int length = 0;
    while (length < rest.length() && juce::String ("IViv").containsChar (rest[length]))
        ++length;

    static const char* const degrees[] = { "I", "II", "III", "IV", "V", "VI", "VII" };
    const auto letters = AsciiCase::toUpper (rest.substring (0, length));
    for (int degree = 0; degree < 7; ++degree)
        if (letters == degrees[degree])
            return degree;
    return -1;
}

RelativeLabel makeRelativeLabel (const juce::String& noteName, const juce::String& label, const KeyInfo& key)
{
    return { intervalInKey (noteName, key), label };
}

RelativeLabel makeRelativeChordLabel (const Chord& chord, const KeyInfo& key)
{
    return makeRelativeLabel (chord.root, chord.quality, key);
}

} // namespace MusicTheory

juce::String romanNumeralForDegree (int degree, int semitones, const juce::String& quality)
{
    static const char* const numerals[] = { "I", "II", "III", "IV", "V", "VI", "VII" };
    static constexpr int majorSteps[] = { 0, 2, 4, 5, 7, 9, 11 };

    // Callers pass a position 0..6; anything else is wrapped so it cannot read past the tables.
    const int position = ((degree % 7) + 7) % 7;

    const int offset = MusicTheory::wrapPitchClass (semitones - majorSteps[position]);
    const juce::String sign = offset == 1 ? TheorySymbols::sharp : offset == 11 ? TheorySymbols::flat : juce::String();

    const bool lower = quality == "min" || quality == "min7" || quality == "dim" || quality == "dim7"
                    || quality == "m7b5" || quality == "min6";
    juce::String numeral = lower ? AsciiCase::toLower (numerals[position]) : juce::String (numerals[position]);

    if (quality == "dim" || quality == "dim7")
        numeral += TheorySymbols::diminished;

    juce::String suffix;
    if (quality == "7" || quality == "min7" || quality == "dim7") suffix = "7";
    else if (quality == "maj7")                                  suffix = "maj7";
    else if (quality == "m7b5")                                  suffix = TheorySymbols::halfDiminished + "7";
    else if (quality == "7b5")                                   suffix = "7" + TheorySymbols::flat + "5";
    else if (quality == "6" || quality == "min6")                suffix = "6";

    return sign + numeral + suffix;
}

} // namespace ostinel
