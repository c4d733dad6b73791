/*
 * Turns scale entries into tables of diatonic chords and styles the numerals shown with them.
 * getDiatonicChords picks the table by id: custom ids go to a locked cache, church modes to one
 * shared map, and other named scales to a static table each, with major as the fallback. Named
 * scales copy their numerals and functions from the catalogue, while custom scales have theirs
 * styled from the triad quality.
 */
#include "DiatonicTables.h"
#include "ChordQualityId.h"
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
    // The unsigned cast turns a negative step into a huge number, so one comparison covers both
    // ends. The reference points into the scale, or to the static empty string, so the scale must
    // outlive it.
    const juce::String& numeralAt (const ScaleInfo& scale, int semitones)
    {
        static const juce::String none;
        return (unsigned) semitones > 11u ? none : scale.numerals[(size_t) semitones];
    }

    // The suffix leaves out what the numeral's case already says: "7" and "min7" share the suffix
    // "7", giving "V7" and "v7".
    juce::String suffixForQuality (ChordQualityId quality)
    {
        static const juce::String flatFive = "7" + TheorySymbols::flat + "5";

        switch (quality)
        {
            case ChordQualityId::dim:      return TheorySymbols::diminished;
            case ChordQualityId::aug:      return "+";
            case ChordQualityId::maj7:     return "maj7";
            case ChordQualityId::dom7:     return "7";
            case ChordQualityId::min7:     return "7";
            case ChordQualityId::minmaj7:  return "(maj7)";
            case ChordQualityId::m7b5:     return TheorySymbols::halfDiminished + "7";
            case ChordQualityId::dim7:     return TheorySymbols::diminished + "7";
            case ChordQualityId::augmaj7:  return "+(maj7)";
            case ChordQualityId::aug7:     return "+7";
            case ChordQualityId::dom7b5:   return flatFive;
            case ChordQualityId::six:      return "6";
            case ChordQualityId::min6:     return "6";
            case ChordQualityId::sus2:
            case ChordQualityId::sus4:
            case ChordQualityId::dom7sus4:
            case ChordQualityId::add9:     return qualityText (quality);
            case ChordQualityId::m9:
            case ChordQualityId::min9:     return "9";
            // Major and minor triads are told apart by case alone; the others here have no suffix
            // either.
            case ChordQualityId::maj:
            case ChordQualityId::min:
            case ChordQualityId::it6:
            case ChordQualityId::fr6:
            case ChordQualityId::ger6:
            case ChordQualityId::unknown:  break;
        }
        return {};
    }

    // Custom scales: one table per normalised id, built on first request and kept
    // for the life of the program, so handed-out references never dangle.
    const std::vector<DiatonicChord>& getCustomDiatonicChords (const ScaleInfo& scale)
    {
        static std::mutex lock;
        static std::map<juce::String, std::vector<DiatonicChord>> tables;

        // Held while the table is built as well, so a second caller waits for the finished table
        // instead of building its own.
        const std::lock_guard<std::mutex> guard (lock);
        auto found = tables.find (scale.id);
        if (found == tables.end())
        {
            std::vector<DiatonicChord> table;
            table.reserve (scale.degrees.size());
            // Custom numerals are plain upper case, so the triad's case and suffix are added here:
            // "II" with "min" becomes "ii". The function word stays empty.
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
        // The first call builds the tables of all church modes together; static initialisation
        // runs once even when threads race, and the map is only read afterwards.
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

// Uses the numerals exactly as the entry holds them, unlike the custom table, which restyles them.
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
    // Needs a fully valid custom id. One with the prefix but bad digits goes on to the branches
    // below and ends at the major table.
    if (parseCustomScaleId (scaleId).has_value())
    {
        // The derived entry has its own lock; take it before ours.
        const auto& scale = getScaleInfo (scaleId);
        return getCustomDiatonicChords (scale);
    }

    if (scaleId == "minor")
        return getMinorDiatonicChords();

    // Each table is a static of its own branch, built when that id is first asked for, so the
    // returned reference stays valid.
    if (scaleId == "harmonic_minor") { static const auto t = makeDiatonicChords ("harmonic_minor"); return t; }
    if (scaleId == "melodic_minor")  { static const auto t = makeDiatonicChords ("melodic_minor");  return t; }

    // An unknown id gets the major table by either path: the church mode lookup falls back to it,
    // and so does the end of this function.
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

    // A new catalogue scale that is not a church mode needs its own branch above, or it silently
    // gets the major chords.
    return getMajorDiatonicChords();
}

// The loop ends at the first character that is not a sign, the terminating zero included. "♭VII"
// gives "♭" and "VII", and a text of signs alone leaves an empty rest.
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

// Signs are set aside so that only the letters change case, then put back in front. The quality
// replaces the case the numeral came with: "♭vi" with "maj7" gives "♭VImaj7".
juce::String makeNumeralForQuality (const juce::String& numeral, const juce::String& quality)
{
    const auto [signs, rest] = splitLeadingNumeralSigns (numeral);
    const auto qualityId = qualityIdOf (quality);
    const auto cased = isMinorOrDiminished (qualityId) ? AsciiCase::toLower (rest) : AsciiCase::toUpper (rest);
    return signs + cased + suffixForQuality (qualityId);
}

juce::String getScaleNumeral (int semitones, const juce::String& scaleId)
{
    // Returns before the scale is looked up; numeralAt would give an empty text for such a step
    // anyway.
    if ((unsigned) semitones > 11u)
        return {};
    return numeralAt (getScaleInfo (scaleId), semitones);
}

// A sign of 0 counts as sharp. Pitch class 13 with sign -1 wraps to 1 and takes the flat name.
juce::String noteNameForSign (int pitchClass, int sign)
{
    const auto& names = sign < 0 ? getFlatNoteNames() : getSharpNoteNames();
    return names[(size_t) wrapPitchClass (pitchClass)];
}

} // namespace MusicTheory
} // namespace ostinel
