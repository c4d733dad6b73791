/*
 * Turns a quality text and extension ids into chord tones, and holds the label tables that go with
 * them. Tone lookups all go through formulaFor, whose table is the one source for interval lists,
 * pitch class masks and tone counts. Tone lists are built afresh on each call, while masks and
 * counts are computed once for the known ids and then read by index.
 */
#include "ChordQualities.h"
#include "TheorySymbols.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

namespace ostinel
{
namespace MusicTheory
{

namespace
{
    using Formula = std::vector<ChordToneDegree>;

    // First match wins; every id not listed falls back to the major triad.
    const Formula& formulaFor (const juce::String& quality)
    {
        struct Row { const char* id; Formula tones; };
        static const std::vector<Row> rows {
            { "maj",     { { 0, 1 }, { 4, 3 }, { 7, 5 } } },
            { "min",     { { 0, 1 }, { 3, 3 }, { 7, 5 } } },
            { "7",       { { 0, 1 }, { 4, 3 }, { 7, 5 }, { 10, 7 } } },
            { "maj7",    { { 0, 1 }, { 4, 3 }, { 7, 5 }, { 11, 7 } } },
            { "min7",    { { 0, 1 }, { 3, 3 }, { 7, 5 }, { 10, 7 } } },
            { "sus4",    { { 0, 1 }, { 5, 4 }, { 7, 5 } } },
            { "sus2",    { { 0, 1 }, { 2, 2 }, { 7, 5 } } },
            { "7sus4",   { { 0, 1 }, { 5, 4 }, { 7, 5 }, { 10, 7 } } },
            { "dim",     { { 0, 1 }, { 3, 3 }, { 6, 5 } } },
            { "aug",     { { 0, 1 }, { 4, 3 }, { 8, 5 } } },
            { "6",       { { 0, 1 }, { 4, 3 }, { 7, 5 }, { 9, 6 } } },
            { "min6",    { { 0, 1 }, { 3, 3 }, { 7, 5 }, { 9, 6 } } },
            { "minmaj7", { { 0, 1 }, { 3, 3 }, { 7, 5 }, { 11, 7 } } },
            { "augmaj7", { { 0, 1 }, { 4, 3 }, { 8, 5 }, { 11, 7 } } },
            { "aug7",    { { 0, 1 }, { 4, 3 }, { 8, 5 }, { 10, 7 } } },
            { "add9",    { { 0, 1 }, { 4, 3 }, { 7, 5 }, { 14, 9 } } },
            { "m9",      { { 0, 1 }, { 3, 3 }, { 7, 5 }, { 10, 7 }, { 14, 9 } } },
            { "min9",    { { 0, 1 }, { 3, 3 }, { 7, 5 }, { 10, 7 }, { 14, 9 } } },
            // Augmented sixths are written above their root: the sixth is a 6, not a flat 7.
            { "it6",     { { 0, 1 }, { 4, 3 }, { 10, 6 } } },
            { "fr6",     { { 0, 1 }, { 4, 3 }, { 6, 4 }, { 10, 6 } } },
            { "ger6",    { { 0, 1 }, { 4, 3 }, { 7, 5 }, { 10, 6 } } },
            { "m7b5",    { { 0, 1 }, { 3, 3 }, { 6, 5 }, { 10, 7 } } },
            { "7b5",     { { 0, 1 }, { 4, 3 }, { 6, 5 }, { 10, 7 } } },
            { "dim7",    { { 0, 1 }, { 3, 3 }, { 6, 5 }, { 9, 7 } } },
        };
        // Static because the function returns a reference, which must outlive the call.
        static const Formula majorTriad { { 0, 1 }, { 4, 3 }, { 7, 5 } };

        for (const auto& row : rows)
            if (quality == row.id)
                return row.tones;

        return majorTriad;
    }

    // Semitones run past the octave, so a 9 is 14 (12 + 2). The degree keeps apart tones that
    // sound alike: #9 is 15 with degree 9, a minor third is 3 with degree 3.
    const std::unordered_map<std::string, ChordToneDegree>& extensionTones()
    {
        static const std::unordered_map<std::string, ChordToneDegree> tones {
            { "9",   { 14, 9 } },
            { "b9",  { 13, 9 } },
            { "#9",  { 15, 9 } },
            { "11",  { 17, 11 } },
            { "#11", { 18, 11 } },
            { "13",  { 21, 13 } },
            { "b13", { 20, 13 } },
        };
        return tones;
    }
}

std::vector<ChordToneDegree> getChordToneDegrees (const juce::String& quality, const juce::StringArray& extensions)
{
    // A copy, not a reference: extensions are appended to it below, and the shared formula table
    // must stay as it is.
    auto tones = formulaFor (quality);
    const auto& table = extensionTones();

    for (const auto& extension : extensions)
    {
        const auto found = table.find (extension.toStdString());
        // Unrecognised extension ids are dropped silently.
        if (found == table.end())
            continue;

        // Exact semitones are compared, not pitch classes. The quality add9 with extension 9 keeps
        // a single 14, but sus2 with 9 keeps both its 2 and the 14.
        const auto alreadyThere = std::any_of (tones.begin(), tones.end(),
                                               [&] (const ChordToneDegree& t) { return t.semitones == found->second.semitones; });
        if (! alreadyThere)
            tones.push_back (found->second);
    }

    return tones;
}

int findQualityId (const juce::String& quality) noexcept
{
    // The enum value doubles as the index into chordQualityTexts; unknown sits one past the last
    // text, so it becomes -1.
    const auto id = qualityIdOf (quality);
    return id == ChordQualityId::unknown ? -1 : (int) id;
}

namespace
{
    struct QualityShape
    {
        int pitchClassMask = 0;
        int toneCount = 0;
    };

    QualityShape shapeOf (const juce::String& quality)
    {
        const auto& formula = formulaFor (quality);
        QualityShape shape;
        // The remainder folds tones into one octave: add9 has 0, 4, 7 and 14, and 14 % 12 is 2,
        // giving bits 0, 2, 4 and 7, a mask of 149.
        for (const auto& tone : formula)
            shape.pitchClassMask |= 1 << (tone.semitones % 12);
        shape.toneCount = (int) formula.size();
        return shape;
    }

    QualityShape qualityShape (const juce::String& quality)
    {
        // Filled by walking chordQualityTexts, so the position of a shape equals the id that
        // findQualityId returns.
        static const auto shapes = []
        {
            std::array<QualityShape, std::size (chordQualityTexts)> byId {};
            for (size_t i = 0; i < byId.size(); ++i)
                byId[i] = shapeOf (chordQualityTexts[i]);
            return byId;
        }();

        // The sign is tested before the cast, since -1 as size_t would index far outside the
        // array. Unknown text ends at the major triad: mask 1 + 16 + 128 = 145, three tones.
        const int id = findQualityId (quality);
        return id >= 0 ? shapes[(size_t) id] : shapeOf (quality);
    }
}

int getQualityPitchClassMask (const juce::String& quality)
{
    return qualityShape (quality).pitchClassMask;
}

int getQualityToneCount (const juce::String& quality)
{
    return qualityShape (quality).toneCount;
}

std::vector<int> getChordIntervals (const juce::String& quality, const juce::StringArray& extensions)
{
    // The order is formula first, then extensions as given, not ascending pitch: 7 with 13 and 9
    // gives 0, 4, 7, 10, 21, 14.
    std::vector<int> intervals;
    for (const auto& tone : getChordToneDegrees (quality, extensions))
        intervals.push_back (tone.semitones);
    return intervals;
}

const std::vector<ChordQualityInfo>& getChordQualityTable()
{
    // Covers part of the qualities that have formulas: min6 and aug7, for example, have no row
    // here. The three augmented sixths share one suffix, so a suffix alone does not identify a
    // quality.
    static const std::vector<ChordQualityInfo> table {
        { "maj",  "maj",  "" },
        { "min",  "min",  "m" },
        { "7",    "7",    "7" },
        { "maj7", "maj7", "maj7" },
        { "min7", "min7", "m7" },
        { "sus4", "sus4", "sus4" },
        { "sus2", "sus2", "sus2" },
        { "6",    "6",    "6" },
        { "aug",  "aug",  "+" },
        { "dim",  "dim",  TheorySymbols::diminished },
        { "m7b5", "m7b5", "m7" + TheorySymbols::flat + "5" },
        { "dim7", "dim7", TheorySymbols::diminished + "7" },
        { "it6",  "It+6", TheorySymbols::augmentedSixth },
        { "fr6",  "Fr+6", TheorySymbols::augmentedSixth },
        { "ger6", "Ger+6", TheorySymbols::augmentedSixth },
    };
    return table;
}

const std::vector<ExtensionLabel>& getExtensionLabels()
{
    // The semitones repeat those in extensionTones; change both together, or a label no longer
    // matches the tone that getChordToneDegrees adds.
    static const std::vector<ExtensionLabel> table {
        { "9",   "9",                         "9",                         14 },
        { "b9",  TheorySymbols::flat + "9",   TheorySymbols::flat + "9",   13 },
        { "#9",  TheorySymbols::sharp + "9",  TheorySymbols::sharp + "9",  15 },
        { "11",  "11",                        "11",                        17 },
        { "#11", TheorySymbols::sharp + "11", TheorySymbols::sharp + "11", 18 },
        { "13",  "13",                        "13",                        21 },
        { "b13", TheorySymbols::flat + "13",  TheorySymbols::flat + "13",  20 },
    };
    return table;
}

const std::vector<juce::StringArray>& getExclusiveExtensionGroups()
{
    // The ids in a group share one degree number. getChordToneDegrees does not consult the groups:
    // given b9 and #9 together it returns both 13 and 15.
    static const std::vector<juce::StringArray> groups {
        { "9", "b9", "#9" },
        { "11", "#11" },
        { "13", "b13" },
    };
    return groups;
}

bool isAugmentedSixthQuality (const juce::String& quality) noexcept
{
    return isAnyQuality (quality, { ChordQualityId::it6, ChordQualityId::fr6, ChordQualityId::ger6 });
}

} // namespace MusicTheory
} // namespace ostinel
