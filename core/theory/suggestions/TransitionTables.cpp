#include "TransitionTables.h"

#include "core/theory/TheorySymbols.h"

namespace ostinel
{

namespace
{
    // Each table is its own function-local static: built on its first request
    // only, thread-safe, never written afterwards.
    // In the rows: b = "♭", s = "♯", o = "°", h = "ø" (as in "iiø7").

    const TransitionTable& majorTable()
    {
        const auto& b = TheorySymbols::flat;
        const auto& o = TheorySymbols::diminished;

        static const TransitionTable table {
            { "I",       { { "IV", 0.95 }, { "V", 0.9 }, { "vi", 0.85 }, { "ii", 0.8 }, { "iii", 0.55 }, { "vii" + o, 0.72 } } },
            { "ii",      { { "V", 0.95 }, { "IV", 0.6 }, { "vii" + o, 0.78 } } },
            { "iii",     { { "vi", 0.9 }, { "IV", 0.7 }, { "I", 0.6 } } },
            { "IV",      { { "V", 0.95 }, { "I", 0.9 }, { "ii", 0.6 }, { "vi", 0.7 }, { "vii" + o, 0.8 } } },
            { "V",       { { "I", 0.98 }, { "vi", 0.75 }, { "IV", 0.5 }, { "iii", 0.75 } } },
            { "vi",      { { "IV", 0.9 }, { "ii", 0.85 }, { "V", 0.7 }, { "I", 0.55 } } },
            { "vii" + o, { { "I", 0.9 }, { "vi", 0.6 }, { "iii", 0.72 } } },
            { "iv",      { { "I", 0.9 }, { "V", 0.85 }, { "iii", 0.75 }, { b + "VI", 0.65 } } },
            { b + "VII", { { "I", 0.9 }, { b + "III", 0.75 } } },
            { b + "VI",  { { "V", 0.9 }, { "I", 0.8 }, { b + "II", 0.65 } } },
            { b + "III", { { b + "VI", 0.85 }, { "I", 0.75 } } },
            { "IV7",     { { "I", 0.9 }, { "iii", 0.8 } } },
            { "ii" + o,  { { "V", 0.95 }, { "I", 0.75 } } },
        };
        return table;
    }

    const TransitionTable& minorTable()
    {
        const auto& b = TheorySymbols::flat;
        const auto& o = TheorySymbols::diminished;
        const auto& h = TheorySymbols::halfDiminished;

        static const TransitionTable table {
            { "i",             { { "iv", 0.9 }, { b + "VI", 0.9 }, { b + "VII", 0.85 }, { "v", 0.7 }, { "V7", 0.85 }, { "V", 0.8 }, { b + "III", 0.65 }, { "ii", 0.7 }, { "ii7", 0.7 }, { "ii" + h + "7", 0.8 }, { b + "VIImaj7", 0.7 }, { "IV", 0.6 }, { "II", 0.72 }, { "vii" + o, 0.65 }, { b + "III+", 0.65 } } },
            { "ii" + o,        { { "V7", 0.9 }, { "V", 0.85 }, { "vii" + o, 0.75 }, { "i", 0.7 }, { "iv", 0.65 }, { b + "VI", 0.6 }, { b + "III+", 0.65 } } },
            { "vi" + o,        { { "V7", 0.9 }, { "V", 0.85 }, { "vii" + o, 0.75 }, { "i", 0.75 }, { "iv", 0.7 }, { b + "VI", 0.65 }, { b + "III", 0.65 } } },
            { "iv",            { { b + "VII", 0.85 }, { "i", 0.85 }, { "v", 0.8 }, { "V7", 0.9 }, { "V", 0.85 }, { b + "VI", 0.7 }, { "ii", 0.75 }, { "II", 0.7 }, { "vii" + o, 0.72 }, { b + "III+", 0.65 } } },
            { "v",             { { "i", 0.95 }, { b + "VI", 0.7 } } },
            { "V",             { { "i", 0.95 }, { b + "VI", 0.8 }, { b + "III", 0.62 }, { "vi", 0.55 } } },
            { "V7",            { { "i", 0.98 }, { b + "VI", 0.8 }, { b + "III", 0.62 }, { "vi", 0.55 } } },
            { b + "VI",        { { b + "VII", 0.9 }, { "iv", 0.7 }, { "V7", 0.85 }, { "V", 0.8 }, { b + "III", 0.65 }, { "IV", 0.8 }, { "ii", 0.7 }, { b + "III+", 0.65 } } },
            { b + "VII",       { { "i", 0.9 }, { b + "III", 0.75 }, { "V7", 0.8 }, { "V", 0.75 }, { "iv", 0.7 }, { b + "VI", 0.7 }, { "ii", 0.65 }, { "II", 0.6 }, { "IV", 0.8 }, { "vii" + o, 0.7 } } },
            { b + "III",       { { b + "VI", 0.85 }, { "iv", 0.6 }, { "i", 0.7 }, { "vi" + h + "7", 0.7 } } },
            { "vii" + o,       { { "i", 0.9 }, { b + "VI", 0.72 }, { b + "III", 0.72 }, { "vi", 0.55 } } },
            { b + "III+",      { { "i", 0.85 }, { b + "VI", 0.8 }, { "iv", 0.65 } } },
        };
        return table;
    }

    const TransitionTable& harmonicMinorTable()
    {
        const auto& b = TheorySymbols::flat;
        const auto& o = TheorySymbols::diminished;
        const auto& h = TheorySymbols::halfDiminished;

        static const TransitionTable table {
            { "i",        { { "iv", 0.9 }, { b + "VI", 0.9 }, { "V7", 0.85 }, { "V", 0.8 }, { "ii" + h + "7", 0.8 }, { "ii" + o, 0.8 } } },
            { "ii" + o,   { { "V7", 0.9 }, { "V", 0.85 } } },
            { "iv",       { { "V7", 0.9 }, { "V", 0.85 }, { "i", 0.85 } } },
            { "V",        { { "i", 0.95 }, { b + "VI", 0.8 } } },
            { b + "VI",   { { "V7", 0.85 }, { "V", 0.8 }, { "iv", 0.8 }, { "ii" + o, 0.8 }, { "ii" + h + "7", 0.8 } } },
            { "vii" + o,  { { "i", 0.9 } } },
            { b + "III+", { { "i", 0.85 }, { b + "VI", 0.8 } } },
        };
        return table;
    }

    const TransitionTable& melodicMinorTable()
    {
        const auto& b = TheorySymbols::flat;
        const auto& o = TheorySymbols::diminished;

        static const TransitionTable table {
            { "i",        { { "ii", 0.8 }, { "IV", 0.8 }, { "V7", 0.85 }, { "V", 0.8 } } },
            { "ii",       { { "i", 0.8 }, { "V", 0.8 }, { "IV", 0.8 } } },
            { "IV",       { { "i", 0.8 }, { "V", 0.8 } } },
            { "V",        { { "i", 0.95 } } },
            { "vi" + o,   { { "V7", 0.9 }, { "V", 0.85 } } },
            { "vii" + o,  { { "i", 0.9 } } },
            { b + "III+", { { "i", 0.85 } } },
        };
        return table;
    }

    // Rows I and iv lead to themselves as well.
    const TransitionTable& phrygianDominantTable()
    {
        const auto& b = TheorySymbols::flat;
        const auto& o = TheorySymbols::diminished;

        static const TransitionTable table {
            { "I",        { { "I", 0.8 }, { "iv", 0.8 }, { b + "II", 0.8 }, { b + "vii", 0.8 }, { "iii" + o, 0.8 }, { b + "III", 0.8 }, { b + "VI", 0.8 } } },
            { b + "II",   { { "I", 0.8 } } },
            { b + "vii",  { { "I", 0.8 } } },
            { "iii" + o,  { { "iv", 0.8 } } },
            { b + "III",  { { b + "II", 0.8 } } },
            { "iv",       { { "I", 0.8 }, { "iv", 0.8 }, { b + "II", 0.8 }, { b + "vii", 0.8 }, { "iii" + o, 0.8 }, { b + "III", 0.8 }, { b + "VI", 0.8 }, { "v" + o, 0.8 } } },
            { b + "VI",   { { b + "vii", 0.8 }, { "v" + o, 0.8 } } },
            { "v" + o,    { { "I", 0.8 }, { b + "VI", 0.8 }, { b + "vii", 0.8 } } },
        };
        return table;
    }

    const TransitionTable& harmonicMajorTable()
    {
        const auto& b = TheorySymbols::flat;
        const auto& o = TheorySymbols::diminished;
        const auto& h = TheorySymbols::halfDiminished;

        static const TransitionTable table {
            { "I",        { { "iv", 0.95 }, { "V", 0.9 }, { b + "VI+", 0.85 }, { "ii" + o, 0.8 }, { "ii" + h + "7", 0.8 } } },
            { "ii" + o,   { { "V", 0.95 }, { "vii" + o, 0.78 } } },
            { "iii",      { { b + "VI+", 0.9 } } },
            { "iv",       { { "V", 0.95 }, { "I", 0.9 }, { "vii" + o, 0.8 } } },
            { "V",        { { "I", 0.98 } } },
            { b + "VI+",  { { "iv", 0.85 }, { "ii" + o, 0.85 }, { "ii" + h + "7", 0.85 }, { "V", 0.85 }, { "vii" + o, 0.85 } } },
            { "vii" + o,  { { "I", 0.9 } } },
        };
        return table;
    }

    const TransitionTable& doubleHarmonicMajorTable()
    {
        const auto& b = TheorySymbols::flat;
        static const auto v7b5 = "V7" + TheorySymbols::flat + "5";

        static const TransitionTable table {
            { "I",        { { "iv", 0.95 }, { v7b5, 0.9 }, { b + "VI+", 0.85 } } },
            { "iii",      { { "iv", 0.9 } } },
            { "iv",       { { v7b5, 0.95 }, { b + "II", 0.9 }, { "I", 0.9 } } },
            { v7b5,       { { "I", 0.98 } } },
            { b + "VI+",  { { "iv", 0.85 }, { v7b5, 0.85 }, { b + "II", 0.85 } } },
            { b + "II",   { { "I", 0.85 }, { "iii", 0.85 } } },
        };
        return table;
    }

    const TransitionTable& mixolydianFlatSixTable()
    {
        const auto& b = TheorySymbols::flat;
        const auto& o = TheorySymbols::diminished;

        static const TransitionTable table {
            { "I",        { { "iv", 0.88 }, { b + "VII", 0.82 }, { b + "VI+", 0.82 }, { "ii" + o, 0.8 } } },
            { "ii" + o,   { { "v", 0.85 } } },
            { "iv",       { { "I", 0.85 }, { "v", 0.85 }, { b + "VII", 0.82 } } },
            { "v",        { { "I", 0.88 }, { b + "VII", 0.82 }, { "iv", 0.8 } } },
            { b + "VI+",  { { "iv", 0.85 } } },
            { b + "VII",  { { "I", 0.88 } } },
        };
        return table;
    }

    const TransitionTable& dorianTable()
    {
        const auto& b = TheorySymbols::flat;
        const auto& o = TheorySymbols::diminished;

        static const TransitionTable table {
            { "i",        { { "IV", 0.85 }, { "ii", 0.82 }, { b + "VII", 0.8 } } },
            { "ii",       { { "i", 0.85 }, { "IV", 0.82 } } },
            { b + "III",  { { "IV", 0.82 }, { "i", 0.8 } } },
            { "IV",       { { "i", 0.88 }, { "ii", 0.8 } } },
            { "v",        { { "i", 0.85 }, { "IV", 0.8 } } },
            { "vi" + o,   { { "i", 0.8 }, { b + "VII", 0.8 } } },
            { b + "VII",  { { "i", 0.85 }, { "IV", 0.8 } } },
        };
        return table;
    }

    const TransitionTable& mixolydianTable()
    {
        const auto& b = TheorySymbols::flat;
        const auto& o = TheorySymbols::diminished;

        static const TransitionTable table {
            { "I",        { { b + "VII", 0.85 }, { "IV", 0.85 } } },
            { "ii",       { { "v", 0.82 }, { b + "VII", 0.8 } } },
            { "iii" + o,  { { "IV", 0.82 }, { "I", 0.8 } } },
            { "IV",       { { "I", 0.88 }, { b + "VII", 0.82 } } },
            { "v",        { { "I", 0.85 }, { "IV", 0.8 } } },
            { "vi",       { { "IV", 0.82 }, { "ii", 0.8 } } },
            { b + "VII",  { { "I", 0.88 }, { "IV", 0.82 } } },
        };
        return table;
    }

    const TransitionTable& lydianTable()
    {
        const auto& s = TheorySymbols::sharp;
        const auto& o = TheorySymbols::diminished;

        static const TransitionTable table {
            { "I",           { { "II", 0.88 }, { "vii", 0.8 } } },
            { "II",          { { "I", 0.88 }, { "vii", 0.8 } } },
            { "iii",         { { "II", 0.82 }, { "vi", 0.8 } } },
            { s + "iv" + o,  { { "V", 0.82 }, { "iii", 0.8 } } },
            { "V",           { { "I", 0.85 }, { "vi", 0.8 } } },
            { "vi",          { { "II", 0.82 }, { "I", 0.8 } } },
            { "vii",         { { "II", 0.85 }, { "I", 0.82 }, { "iii", 0.8 } } },
        };
        return table;
    }

    const TransitionTable& phrygianTable()
    {
        const auto& b = TheorySymbols::flat;
        const auto& o = TheorySymbols::diminished;

        static const TransitionTable table {
            { "i",        { { b + "II", 0.88 }, { b + "vii", 0.82 } } },
            { b + "II",   { { "i", 0.88 }, { b + "vii", 0.8 } } },
            { b + "III",  { { b + "VI", 0.82 }, { "iv", 0.8 } } },
            { "iv",       { { "i", 0.85 }, { b + "II", 0.82 } } },
            { "v" + o,    { { "i", 0.82 }, { b + "VI", 0.8 } } },
            { b + "VI",   { { b + "vii", 0.85 }, { "i", 0.8 } } },
            { b + "vii",  { { "i", 0.88 }, { b + "II", 0.8 } } },
        };
        return table;
    }

    const TransitionTable& aeolianTable()
    {
        const auto& b = TheorySymbols::flat;
        const auto& o = TheorySymbols::diminished;

        static const TransitionTable table {
            { "i",        { { "iv", 0.9 }, { b + "VI", 0.9 }, { b + "VII", 0.85 } } },
            { "ii" + o,   { { "v", 0.82 } } },
            { b + "III",  { { b + "VI", 0.85 } } },
            { "iv",       { { "i", 0.85 }, { b + "VII", 0.85 }, { "v", 0.8 } } },
            { "v",        { { "i", 0.95 } } },
            { b + "VI",   { { b + "VII", 0.9 } } },
            { b + "VII",  { { "i", 0.9 } } },
        };
        return table;
    }

    const TransitionTable& emptyTable()
    {
        static const TransitionTable table;
        return table;
    }
}

namespace
{
    // Shortens a numeral to the form the transition tables hold. A row numeral
    // keeps the diminished mark of a half-diminished seventh ("iiø7" reads as
    // "ii°"); an entry numeral does not ("viiø7" reads as "vii").
    juce::String shortenNumeral (const juce::String& numeral, bool keepDiminishedMark)
    {
        static const juce::String halfDiminishedSeventh = TheorySymbols::halfDiminished + "7";
        static const juce::String diminishedSeventh = TheorySymbols::diminished + "7";

        if (numeral.endsWith ("(maj7)"))
            return numeral.dropLastCharacters (6);
        if (numeral.endsWith ("maj7"))
            return numeral.dropLastCharacters (4);
        if (numeral.endsWith (halfDiminishedSeventh))
            return numeral.dropLastCharacters (2) + (keepDiminishedMark ? TheorySymbols::diminished : juce::String());
        if (numeral.endsWith (diminishedSeventh) || numeral.endsWith ("7") || numeral.endsWith ("6"))
            return numeral.dropLastCharacters (1);
        return numeral;
    }
}

namespace MusicTheory
{
    const TransitionTable& getTransitionTable (const juce::String& name)
    {
        if (name == "major")                 return majorTable();
        if (name == "minor")                 return minorTable();
        if (name == "harmonic_minor")        return harmonicMinorTable();
        if (name == "melodic_minor")         return melodicMinorTable();
        if (name == "phrygian_dominant")     return phrygianDominantTable();
        if (name == "harmonic_major")        return harmonicMajorTable();
        if (name == "double_harmonic_major") return doubleHarmonicMajorTable();
        if (name == "mixolydian_b6")         return mixolydianFlatSixTable();
        if (name == "dorian")                return dorianTable();
        if (name == "mixolydian")            return mixolydianTable();
        if (name == "lydian")                return lydianTable();
        if (name == "phrygian")              return phrygianTable();
        if (name == "aeolian")               return aeolianTable();
        return emptyTable();
    }
}

const TransitionRow* findTransitionRow (const TransitionTable& table, const juce::String& lastNumeral)
{
    auto row = table.find (lastNumeral);
    if (row == table.end())
    {
        const auto shortened = shortenNumeral (lastNumeral, true);
        if (shortened != lastNumeral)
            row = table.find (shortened);
    }
    return row == table.end() ? nullptr : &row->second;
}

std::optional<double> findTransitionWeight (const TransitionRow& row, const juce::String& numeral)
{
    auto entry = row.find (numeral);
    if (entry != row.end())
        return entry->second;

    const auto shortened = shortenNumeral (numeral, false);
    if (shortened != numeral)
    {
        entry = row.find (shortened);
        if (entry != row.end())
            return entry->second;
    }

    if (shortened.startsWith (TheorySymbols::flat))
    {
        entry = row.find (shortened.substring (1));
        if (entry != row.end())
            return entry->second;
    }

    return std::nullopt;
}

} // namespace ostinel
