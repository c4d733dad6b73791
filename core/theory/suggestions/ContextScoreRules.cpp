#include "ContextScoreRules.h"

#include "FollowUps.h"

#include "core/theory/ChordQualities.h"
#include "core/theory/TheorySymbols.h"

#include <algorithm>
#include <cstring>

namespace ostinel
{

namespace
{
    using Numerals = std::vector<juce::String>;

    bool contains (const Numerals& numerals, const juce::String& numeral)
    {
        return std::find (numerals.begin(), numerals.end(), numeral) != numerals.end();
    }

    juce::String withoutAccidentalLowerCase (const juce::String& numeral)
    {
        return AsciiCase::toLower (MusicTheory::stripLeadingAccidental (numeral));
    }

    // Numerals with signs, spelled from the shared symbols so that they equal the
    // generators' texts character for character.
    struct Signs
    {
        const juce::String& sharp = TheorySymbols::sharp;
        const juce::String& flat = TheorySymbols::flat;
        const juce::String& dim = TheorySymbols::diminished;
        const juce::String& halfDim = TheorySymbols::halfDiminished;
    };

    // One chord that a diminished chord resolves to: the numerals it may carry
    // (seventh and triad form), the diatonic numerals it raises and the value.
    struct DiminishedResolution
    {
        Numerals current;
        Numerals raised;
        double value;
    };

    const std::vector<DiminishedResolution>& majorDiminishedResolutions()
    {
        static const std::vector<DiminishedResolution> rows = []
        {
            const Signs s;
            return std::vector<DiminishedResolution> {
                { { s.sharp + "i" + s.dim + "7", s.sharp + "i" + s.dim },     { "ii", "ii7" },                 0.95 },
                { { s.sharp + "ii" + s.dim + "7", s.sharp + "ii" + s.dim },   { "iii", "iii7", "I", "Imaj7" }, 0.92 },
                { { s.sharp + "iv" + s.dim + "7", s.sharp + "iv" + s.dim },   { "I(6-4)" },                    0.95 },
                { { s.sharp + "v" + s.dim + "7", s.sharp + "v" + s.dim },     { "vi", "vi7" },                 0.92 },
                { { s.flat + "iii" + s.dim + "7", s.flat + "iii" + s.dim },   { "ii", "ii7" },                 0.92 },
                { { "i" + s.dim + "7", "i" + s.dim },                         { "I", "Imaj7" },                0.95 },
                { { "v" + s.dim + "7", "v" + s.dim },                         { "V", "V7" },                   0.95 },
            };
        }();
        return rows;
    }

    const std::vector<DiminishedResolution>& otherDiminishedResolutions()
    {
        static const std::vector<DiminishedResolution> rows = []
        {
            const Signs s;
            return std::vector<DiminishedResolution> {
                { { s.sharp + "i" + s.dim + "7", s.sharp + "i" + s.dim, s.flat + "iii" + s.dim + "7", s.flat + "iii" + s.dim },
                  { "ii" + s.halfDim + "7", "ii", "ii7" }, 0.92 },
                { { s.sharp + "iv" + s.dim + "7", s.sharp + "iv" + s.dim }, { "V", "V7", "v", "v7" },     0.92 },
                { { "i" + s.dim + "7", "i" + s.dim },                       { "i", "i7", "i(maj7)" },     0.95 },
                { { "v" + s.dim + "7", "v" + s.dim },                       { "v", "v7", "V", "V7" },     0.95 },
            };
        }();
        return rows;
    }

    // Diminished sevenths that pass or embellish, by category: the entry's numeral
    // and the current numerals it follows.
    struct DiminishedPassing
    {
        juce::String category;
        juce::String numeral;
        Numerals after;
    };

    const std::vector<DiminishedPassing>& diminishedPassingChords()
    {
        static const std::vector<DiminishedPassing> rows = []
        {
            const Signs s;
            return std::vector<DiminishedPassing> {
                { "diminished_ascending",    s.sharp + "i" + s.dim + "7",   { "I", "Imaj7" } },
                { "diminished_ascending",    s.sharp + "ii" + s.dim + "7",  { "ii", "ii7" } },
                { "diminished_ascending",    s.sharp + "iv" + s.dim + "7",  { "IV", "IVmaj7" } },
                { "diminished_ascending",    s.sharp + "v" + s.dim + "7",   { "V", "V7" } },
                { "diminished_descending",   s.flat + "iii" + s.dim + "7",  { "iii", "iii7" } },
                { "diminished_embellishing", "i" + s.dim + "7",             { "I", "Imaj7" } },
                { "diminished_embellishing", "v" + s.dim + "7",             { "V", "V7" } },
            };
        }();
        return rows;
    }

    struct NumeralFloor
    {
        Numerals numerals;
        double value;
    };

    // After a chord on the raised subdominant in a major key.
    const Numerals& raisedSubdominantNumerals()
    {
        static const Numerals numerals = []
        {
            const Signs s;
            return Numerals { s.sharp + "IV", s.sharp + "IVmaj7", s.sharp + "IV7", s.sharp + "iv" + s.halfDim + "7" };
        }();
        return numerals;
    }

    const std::vector<NumeralFloor>& afterRaisedSubdominant()
    {
        static const std::vector<NumeralFloor> floors = []
        {
            const Signs s;
            return std::vector<NumeralFloor> {
                { { "IV7", "iv7" },                     0.9 },
                { { "I", "Imaj7" },                     0.95 },
                { { "V7" },                             0.92 },
                { { "V7/iii" },                         0.88 },
                { { s.flat + "VI", s.flat + "VImaj7" }, 0.88 },
            };
        }();
        return floors;
    }

    // After the borrowed minor tonic in a major key.
    const std::vector<NumeralFloor>& afterBorrowedMinorTonic()
    {
        static const std::vector<NumeralFloor> floors = []
        {
            const Signs s;
            return std::vector<NumeralFloor> {
                { { "I", "Imaj7" },                            0.9 },
                { { s.flat + "III", s.flat + "IIImaj7" },      0.88 },
                { { "IV7" },                                   0.85 },
                { { "iv", "iv7" },                             0.9 },
                { { s.flat + "VI", s.flat + "VImaj7" },        0.88 },
                { { s.flat + "II", s.flat + "IImaj7", "N" },   0.82 },
            };
        }();
        return floors;
    }

    void applyFloors (std::vector<ChordSuggestion>& suggestions, const std::vector<NumeralFloor>& floors)
    {
        for (const auto& floor : floors)
            raiseScoresByNumeral (suggestions, floor.numerals, floor.value);
    }

    const DiminishedResolution* findResolution (const std::vector<DiminishedResolution>& rows, const juce::String& current)
    {
        for (const auto& row : rows)
            if (contains (row.current, current))
                return &row;
        return nullptr;
    }
}

juce::String reduceContextNumeral (const juce::String& numeral)
{
    auto reduced = numeral;
    for (const char* suffix : { "maj7", "7", "6" })
    {
        if (reduced.endsWith (suffix))
        {
            reduced = reduced.dropLastCharacters ((int) std::strlen (suffix));
            break;
        }
    }
    return MusicTheory::stripLeadingAccidental (reduced);
}

void applyContextScoreRules (std::vector<ChordSuggestion>& suggestions, const Chord& current, const KeyInfo& key)
{
    const auto& numeral = current.numeral;
    const bool major = key.mode == "major";
    const auto reduced = reduceContextNumeral (numeral);

    const juce::String tonic = major ? "I" : "i";
    const juce::String supertonic = major ? juce::String ("ii") : "ii" + TheorySymbols::diminished;
    const juce::String subdominant = major ? "IV" : "iv";
    const auto leadingToneTarget = "vii" + TheorySymbols::diminished + (major ? "7/V" : "7/v");

    const auto secondaryTarget = numeral.startsWith ("V7/") ? withoutAccidentalLowerCase (numeral.substring (3)) : juce::String();

    static const Numerals mediantNumerals { "iii", "vi", "iiimaj7", "vimaj7", "iii7", "vi7" };
    const bool currentIsMediant = current.type == "chromatic" && contains (mediantNumerals, withoutAccidentalLowerCase (numeral));

    const bool afterNeapolitanDominant = numeral == "V7/N";

    // 1. The Neapolitan after its own dominant; only the first such entry.
    if (afterNeapolitanDominant)
    {
        for (auto& suggestion : suggestions)
        {
            if (suggestion.numeral == "N" && suggestion.category == "neapolitan")
            {
                MusicTheory::raiseScoreTo (suggestion, 0.98);
                break;
            }
        }
    }

    // 2. Neapolitan and augmented sixths after a tonic or predominant.
    static const Numerals neapolitanAfterMajor { "I", "IV", "vi" };
    static const Numerals neapolitanAfterOther { "i", "iv", "VI" };
    static const Numerals augmentedSixthAfter { "IV", "iv", "VI", "vi" };

    const bool neapolitanFits = afterNeapolitanDominant || contains (major ? neapolitanAfterMajor : neapolitanAfterOther, reduced);
    const bool augmentedSixthFits = contains (augmentedSixthAfter, reduced);

    for (auto& suggestion : suggestions)
    {
        if (suggestion.type != "chromatic")
            continue;

        if (suggestion.category == "neapolitan" && neapolitanFits)
            MusicTheory::raiseScoreTo (suggestion, major ? 0.65 : 0.88);
        else if (suggestion.category == "augmented_sixth" && augmentedSixthFits)
            MusicTheory::raiseScoreTo (suggestion, major ? 0.6 : 0.85);
    }

    // 3. Both resolve to the dominant or the cadential six-four.
    if (numeral == "N" || MusicTheory::isAugmentedSixthQuality (current.quality))
        raiseScoresByNumeral (suggestions, { "V", "V7", "I(6-4)", "i(6-4)", leadingToneTarget }, 0.95);

    // 4. Chromatic mediants.
    for (auto& suggestion : suggestions)
    {
        if (suggestion.category == "chromatic_mediant")
        {
            if (reduced == tonic)
                MusicTheory::raiseScoreTo (suggestion, 0.85);

            if (secondaryTarget.isNotEmpty() && withoutAccidentalLowerCase (suggestion.numeral) == secondaryTarget)
                MusicTheory::raiseScoreTo (suggestion, 0.92);

            if (major && numeral == "V7/vi" && suggestion.numeral == TheorySymbols::flat + "VI")
                MusicTheory::raiseScoreTo (suggestion, 0.85);

            if (currentIsMediant && suggestion.numeral != numeral)
                MusicTheory::raiseScoreTo (suggestion, 0.75);
        }

        if (currentIsMediant && suggestion.type == "diatonic")
        {
            if (suggestion.numeral == tonic)
                MusicTheory::raiseScoreTo (suggestion, 0.9);
            else if (suggestion.numeral == supertonic || suggestion.numeral == subdominant)
                MusicTheory::raiseScoreTo (suggestion, 0.65);
        }
    }

    if (! major)
    {
        // 9. Diminished chords in every other scale.
        if (const auto* row = findResolution (otherDiminishedResolutions(), numeral))
            raiseDiatonicScores (suggestions, row->raised, row->value);
        return;
    }

    // 5. After ♯IV in major.
    if (contains (raisedSubdominantNumerals(), numeral))
        applyFloors (suggestions, afterRaisedSubdominant());

    // 6. After the borrowed minor tonic in major.
    if (numeral == "i" || numeral == "i7")
        applyFloors (suggestions, afterBorrowedMinorTonic());

    // 7. Passing and embellishing diminished sevenths.
    if (! suggestions.empty())
        for (const auto& passing : diminishedPassingChords())
            if (contains (passing.after, numeral))
                for (auto& suggestion : suggestions)
                    if (suggestion.category == passing.category && suggestion.numeral == passing.numeral)
                        MusicTheory::raiseScoreTo (suggestion, 0.92);

    // 8. Resolutions of diminished chords in major.
    const auto& majorRows = majorDiminishedResolutions();
    if (const auto* row = findResolution (majorRows, numeral))
    {
        raiseDiatonicScores (suggestions, row->raised, row->value);

        // ♯i°7 leans to ii and so to the dominant of the dominant as well.
        if (row == &majorRows.front())
            for (auto& suggestion : suggestions)
                if (suggestion.type == "secondary_dominant" && suggestion.numeral == "V7/V")
                    MusicTheory::raiseScoreTo (suggestion, 0.92);
    }
}

} // namespace ostinel
