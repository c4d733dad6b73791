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

    ChordAnalysis analyseOnDegree (const DiatonicChord& row, const Chord& chord, const juce::String& scaleId,
                                   const QualitySplit& split, int interval)
    {
        const auto& quality = chord.quality;

        if (row.quality == split.base)
        {
            juce::String numeral;
            if (quality == "dim7")
                numeral = row.numeral + "7";
            else if (quality == "m7b5")
                numeral = withoutDegreeSigns (row.numeral) + TheorySymbols::halfDiminished + "7";
            else
                numeral = row.numeral + split.suffix;
            return { numeral, row.function, true, false };
        }

        // Minor keys take the raised leading tone for their dominant and the
        // augmented mediant of the harmonic form.
        if (scaleId == "minor" && interval == 7 && split.base == "maj")
            return { "V" + split.suffix, "dominant", true, false };

        if (scaleId == "minor" && interval == 3 && (quality == "aug" || quality == "augmaj7"))
            return { TheorySymbols::flat + "III+" + split.suffix, "dominant", true, false };

        // A quality swap on a degree (II in major, iv in a major-mode context) is
        // borrowed colour, neither in the scale nor chromatic.
        if (split.base == "maj" && row.quality == "min")
            return { AsciiCase::toUpper (row.numeral) + split.suffix, row.function, false, false };

        if ((split.base == "min" || split.base == "dim") && row.quality == "maj")
            return { AsciiCase::toLower (row.numeral) + split.suffix, row.function, false, false };

        if (split.base == "min" && (row.quality == "dim" || row.quality == "m7b5"))
            return { withoutDegreeSigns (row.numeral) + split.suffix, row.function, false, true };

        // A triad the degree does not have (B major on C major's vii°, C+ on I) is
        // written as that triad: case and mark come from the chord, not the row.
        if (isOneOf (split.base, { "maj", "min", "dim", "aug" }))
            return { makeNumeralForQuality (withoutTriadMarks (row.numeral), quality), row.function, false, true };

        return { row.numeral + split.suffix, row.function, false, true };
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

    const auto isDegree = [&scale] (int semitones) {
        return std::any_of (scale.degrees.begin(), scale.degrees.end(),
                            [semitones] (const HarmonicFunctionEntry& d) { return d.semitones == semitones; });
    };

    bool inScale = isDegree (interval);
    if (inScale)
        for (const int tone : getChordIntervals (chord.quality, {}))
            if (! isDegree ((interval + tone) % 12))
            {
                inScale = false;
                break;
            }

    return { makeNumeralForQuality (scale.numerals[(size_t) interval], chord.quality), {}, inScale, ! inScale };
}

ChordAnalysis buildRomanNumeral (const Chord& chord, const KeyInfo& key)
{
    const auto& table = getDiatonicChords (key.mode);
    const int interval = intervalInKey (chord.root, key);
    const auto split = splitQuality (chord.quality, key.mode);

    const auto row = std::find_if (table.begin(), table.end(),
                                   [interval] (const DiatonicChord& r) { return r.semitones == interval; });
    if (row != table.end())
        return analyseOnDegree (*row, chord, key.mode, split, interval);

    return analyseOnChromaticRoot (chord, key.mode, split, interval);
}

ChordAnalysis getRomanNumeral (const Chord& chord, const KeyInfo& key)
{
    if (parseCustomScaleId (key.mode).has_value())
        return getScaleTableNumeral (chord, key);

    auto result = buildRomanNumeral (chord, key);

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
    }

    return result;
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
        auto analysis = getRomanNumeral (chord, key);
        if (analysis.inScale)
            return analysis;
        return { {}, "subdominant", false, false };
    }

    if (type == "modal" && stored.isNotEmpty())
        return { stored, "modal", false, false };

    if (chord.inversion == 2 && stored.contains ("(6-4)") && intervalInKey (chord.root, key) == 0
        && (chord.quality == "maj" || chord.quality == "min"))
        return { key.mode == "major" ? "I(6-4)" : "i(6-4)", "dominant", true, false };

    return getRomanNumeral (chord, key);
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
