#include "DiatonicTables.h"
#include "CustomScales.h"
#include "Notes.h"
#include "ScaleCatalogue.h"
#include "TheorySymbols.h"

#include <map>
#include <mutex>

namespace ostinel
{
namespace MusicTheory
{

namespace
{
    const juce::String& numeralAt (const ScaleInfo& scale, int semitones)
    {
        static const juce::String none;
        return (unsigned) semitones > 11u ? none : scale.numerals[(size_t) semitones];
    }

    bool isLowerCaseQuality (const juce::String& quality)
    {
        for (const char* id : { "min", "dim", "min7", "minmaj7", "m7b5", "dim7", "min6", "m9", "min9" })
            if (quality == id)
                return true;
        return false;
    }

    juce::String suffixForQuality (const juce::String& quality)
    {
        static const juce::String flatFive = "7" + TheorySymbols::flat + "5";

        if (quality == "dim")      return TheorySymbols::diminished;
        if (quality == "aug")      return "+";
        if (quality == "maj7")     return "maj7";
        if (quality == "7")        return "7";
        if (quality == "min7")     return "7";
        if (quality == "minmaj7")  return "(maj7)";
        if (quality == "m7b5")     return TheorySymbols::halfDiminished + "7";
        if (quality == "dim7")     return TheorySymbols::diminished + "7";
        if (quality == "augmaj7")  return "+(maj7)";
        if (quality == "aug7")     return "+7";
        if (quality == "7b5")      return flatFive;
        if (quality == "6")        return "6";
        if (quality == "min6")     return "6";
        if (quality == "sus2" || quality == "sus4" || quality == "7sus4" || quality == "add9") return quality;
        if (quality == "m9" || quality == "min9") return "9";
        return {};
    }

    // Custom scales: one table per normalised id, built on first request and kept
    // for the life of the program, so handed-out references never dangle.
    const std::vector<DiatonicChord>& getCustomDiatonicChords (const ScaleInfo& scale)
    {
        static std::mutex lock;
        static std::map<juce::String, std::vector<DiatonicChord>> tables;

        const std::lock_guard<std::mutex> guard (lock);
        auto found = tables.find (scale.id);
        if (found == tables.end())
        {
            std::vector<DiatonicChord> table;
            table.reserve (scale.degrees.size());
            for (const auto& degree : scale.degrees)
                table.push_back ({ degree.semitones,
                                   makeNumeralForQuality (numeralAt (scale, degree.semitones), degree.triadQuality),
                                   degree.triadQuality,
                                   {} });
            found = tables.emplace (scale.id, std::move (table)).first;
        }
        return found->second;
    }

    const std::vector<DiatonicChord>& getChurchModeDiatonicChords (const juce::String& modeId)
    {
        static const std::map<juce::String, std::vector<DiatonicChord>> tables = [] {
            std::map<juce::String, std::vector<DiatonicChord>> built;
            for (const auto& scale : getScaleCatalogue())
                if (scale.kind == 1)
                    built.emplace (scale.id, makeDiatonicChords (scale.id));
            return built;
        }();

        const auto found = tables.find (modeId);
        return found != tables.end() ? found->second : getMajorDiatonicChords();
    }
}

std::vector<DiatonicChord> makeDiatonicChords (const juce::String& scaleId)
{
    const auto& scale = getScaleInfo (scaleId);

    std::vector<DiatonicChord> table;
    table.reserve (scale.degrees.size());
    for (const auto& degree : scale.degrees)
        table.push_back ({ degree.semitones, numeralAt (scale, degree.semitones), degree.triadQuality, degree.function });
    return table;
}

std::vector<DiatonicChord> buildMajorDiatonicChords() { return makeDiatonicChords ("major"); }
std::vector<DiatonicChord> buildMinorDiatonicChords() { return makeDiatonicChords ("minor"); }

const std::vector<DiatonicChord>& getMajorDiatonicChords()
{
    static const auto table = buildMajorDiatonicChords();
    return table;
}

const std::vector<DiatonicChord>& getMinorDiatonicChords()
{
    static const auto table = buildMinorDiatonicChords();
    return table;
}

const std::vector<DiatonicChord>& getDiatonicChords (const juce::String& scaleId)
{
    if (parseCustomScaleId (scaleId).has_value())
    {
        // The derived entry has its own lock; take it before ours.
        const auto& scale = getScaleInfo (scaleId);
        return getCustomDiatonicChords (scale);
    }

    if (scaleId == "minor")
        return getMinorDiatonicChords();

    if (scaleId == "harmonic_minor") { static const auto t = makeDiatonicChords ("harmonic_minor"); return t; }
    if (scaleId == "melodic_minor")  { static const auto t = makeDiatonicChords ("melodic_minor");  return t; }

    if (getScaleInfo (scaleId).kind == 1)
        return getChurchModeDiatonicChords (scaleId);

    if (scaleId == "octatonic_hw")          { static const auto t = makeDiatonicChords ("octatonic_hw");          return t; }
    if (scaleId == "octatonic_wh")          { static const auto t = makeDiatonicChords ("octatonic_wh");          return t; }
    if (scaleId == "phrygian_dominant")     { static const auto t = makeDiatonicChords ("phrygian_dominant");     return t; }
    if (scaleId == "harmonic_major")        { static const auto t = makeDiatonicChords ("harmonic_major");        return t; }
    if (scaleId == "double_harmonic_major") { static const auto t = makeDiatonicChords ("double_harmonic_major"); return t; }
    if (scaleId == "lydian_dominant")       { static const auto t = makeDiatonicChords ("lydian_dominant");       return t; }
    if (scaleId == "lydian_augmented")      { static const auto t = makeDiatonicChords ("lydian_augmented");      return t; }
    if (scaleId == "altered_dominant")      { static const auto t = makeDiatonicChords ("altered_dominant");      return t; }
    if (scaleId == "mixolydian_b6")         { static const auto t = makeDiatonicChords ("mixolydian_b6");         return t; }
    if (scaleId == "whole_tone")            { static const auto t = makeDiatonicChords ("whole_tone");            return t; }

    return getMajorDiatonicChords();
}

std::pair<juce::String, juce::String> splitLeadingNumeralSigns (const juce::String& numeral)
{
    const auto flatSign = TheorySymbols::flat[0];
    const auto sharpSign = TheorySymbols::sharp[0];

    juce::String signs;
    auto rest = numeral.getCharPointer();
    while (*rest == flatSign || *rest == sharpSign)
        signs += juce::String::charToString (rest.getAndAdvance());

    return { signs, juce::String (rest) };
}

juce::String makeNumeralForQuality (const juce::String& numeral, const juce::String& quality)
{
    const auto [signs, rest] = splitLeadingNumeralSigns (numeral);
    const auto cased = isLowerCaseQuality (quality) ? AsciiCase::toLower (rest) : AsciiCase::toUpper (rest);
    return signs + cased + suffixForQuality (quality);
}

juce::String getScaleNumeral (int semitones, const juce::String& scaleId)
{
    if ((unsigned) semitones > 11u)
        return {};
    return numeralAt (getScaleInfo (scaleId), semitones);
}

juce::String noteNameForSign (int pitchClass, int sign)
{
    const auto& names = sign < 0 ? getFlatNoteNames() : getSharpNoteNames();
    return names[(size_t) wrapPitchClass (pitchClass)];
}

} // namespace MusicTheory
} // namespace ostinel
