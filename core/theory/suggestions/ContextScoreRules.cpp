/*
 * Adjusts the scores of ready-made suggestions to suit the chord just played.
 * applyContextScoreRules compares the current chord's numeral, in full or reduced to its bare
 * degree, with static tables and passes matching entries and a target value to the raise helpers.
 * Rules for all scales come first; a key that is not major then reads its own diminished table and
 * leaves, and the remaining rules are for major. Matching is by text, so the tables must spell
 * numerals exactly as the generators do.
 */
#include "ContextScoreRules.h"

#include "FollowUps.h"
#include "SuggestionIds.h"

#include "core/theory/IdMatching.h"

#include "core/theory/ChordQualities.h"
#include "core/theory/TheorySymbols.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ostinel
{

namespace
{
    using Numerals = std::vector<juce::String>;

    // For the full numeral. The overload below serves the reduced one, which lies in a character
    // buffer.
    bool contains (const Numerals& numerals, const juce::String& numeral)
    {
        return isOneOf (numeral, numerals);
    }

    bool contains (const Numerals& numerals, const char* numeral)
    {
        // Compares raw UTF-8 text, so no juce::String has to be built for the buffer.
        return std::any_of (numerals.begin(), numerals.end(),
                            [numeral] (const juce::String& n) { return sameText (n.toRawUTF8(), numeral); });
    }

    juce::String withoutAccidentalLowerCase (const juce::String& numeral)
    {
        // Makes a major, minor or flattened form of one degree equal: "♭VI", "VI" and "vi" all
        // become "vi". Suffixes stay, so "♭VImaj7" becomes "vimaj7".
        return AsciiCase::toLower (MusicTheory::stripLeadingAccidental (numeral));
    }

    // Numerals with signs, spelled from the shared symbols so that they equal the
    // generators' texts character for character.
    struct Signs
    {
        // References to the shared symbols, so a Signs object copies no text. The tables create
        // one inside their initialiser, which runs on first use.
        const juce::String& sharp = TheorySymbols::sharp;
        const juce::String& flat = TheorySymbols::flat;
        const juce::String& dim = TheorySymbols::diminished;
        const juce::String& halfDim = TheorySymbols::halfDiminished;
    };

    // One chord that a diminished chord resolves to: the numerals it may carry
    // (seventh and triad form), the diatonic numerals it raises and the value.
    struct DiminishedResolution
    {
        // Matched against the full numeral, not the reduced one, which is why the form with "7"
        // and the form without are both listed.
        Numerals current;
        Numerals raised;
        // The score handed to the raise helper for each numeral in raised.
        double value;
    };

    // The row for ♯i°7 must stay first: applyContextScoreRules recognises it by its position to
    // add a rule for V7/V.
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

    // ♯i°7 and ♭iii°7 share one row here because both lead to the supertonic. ♯ii°7 and ♯v°7 have
    // no row, so after them this table raises nothing.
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
        // An entry has to match both category and numeral to be raised.
        juce::String category;
        juce::String numeral;
        Numerals after;
    };

    // Here the diminished chord is the suggestion and not the current chord. After I, both ♯i°7
    // and i°7 are raised; after V7, ♯v°7 and v°7. The table is read in major keys alone.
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

    // One step of an "after this chord" table: the numerals that become likely and the score they
    // are lifted towards.
    struct NumeralFloor
    {
        Numerals numerals;
        double value;
    };

    // After a chord on the raised subdominant in a major key.
    const Numerals& raisedSubdominantNumerals()
    {
        // The sign is part of the match, so a plain "IV" does not trigger the rule. That is why
        // the full numeral is compared.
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
        // "N" stands beside ♭II because the Neapolitan entry carries that numeral and would be
        // missed under ♭II alone.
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
        // No numeral occurs in two rows of either table, so the order of the rows has no effect.
        for (const auto& floor : floors)
            raiseScoresByNumeral (suggestions, floor.numerals, floor.value);
    }

    // Returns the first row listing the numeral, or null. The pointer leads into a static table,
    // so it stays valid and can be compared with the address of a row there.
    const DiminishedResolution* findResolution (const std::vector<DiminishedResolution>& rows, const juce::String& current)
    {
        for (const auto& row : rows)
            if (contains (row.current, current))
                return &row;
        return nullptr;
    }
}

namespace
{
    // The reduced numeral written into a buffer, for the rules that only compare
    // it. The suffixes are ASCII and the accidentals whole characters (one byte,
    // or the three of "♯" and "♭"), so the work is done on the UTF-8 bytes.
    // False for a numeral too long for the buffer.
    using ReducedNumeral = std::array<char, 64>;

    // Cuts one suffix from the end, then one accidental from the front. "♭VImaj7" is 9 bytes;
    // without the suffix 5 remain, and skipping the 3 of "♭" leaves "VI". "V7/V" stays whole
    // because it ends in no suffix, and "i°7" becomes "i°", which does not count as a tonic.
    bool reduceContextNumeralInto (const juce::String& numeral, ReducedNumeral& reduced)
    {
        const char* text = numeral.toRawUTF8();
        auto length = numeral.getNumBytesAsUTF8();
        // The equal case is refused too, because the terminating zero needs a byte. The longest
        // numeral that fits has 63.
        if (length >= reduced.size())
            return false;

        // The longer suffix must be tried first: "Imaj7" also ends in "7" and would otherwise
        // shrink to "Imaj". The loop stops after one match.
        for (const char* suffix : { "maj7", "7", "6" })
        {
            const auto suffixLength = std::strlen (suffix);
            // The length test comes first so that the comparison never starts before the text, as
            // it would for "I" against "maj7". An empty numeral passes through and stays empty.
            if (length >= suffixLength && std::memcmp (text + length - suffixLength, suffix, suffixLength) == 0)
            {
                length -= suffixLength;
                break;
            }
        }

        // The tests use the shortened length, so start can't exceed it and the subtraction below
        // can't wrap round.
        size_t start = 0;
        if (length >= 1 && (text[0] == '#' || text[0] == 'b'))
            start = 1;
        else if (length >= 3 && (std::memcmp (text, TheorySymbols::sharp.toRawUTF8(), 3) == 0
                                 || std::memcmp (text, TheorySymbols::flat.toRawUTF8(), 3) == 0))
            start = 3;

        std::memcpy (reduced.data(), text + start, length - start);
        // The copied range holds no terminator, so it is written here. Readers treat the buffer as
        // a C string.
        reduced[length - start] = 0;
        return true;
    }
}

juce::String reduceContextNumeral (const juce::String& numeral)
{
    ReducedNumeral reduced;
    // The buffer version covers numerals below 64 bytes. The code below repeats the same steps on
    // strings for longer ones, and the two must agree on suffixes and order.
    if (reduceContextNumeralInto (numeral, reduced))
        return juce::String::fromUTF8 (reduced.data());

    auto shortened = numeral;
    for (const char* suffix : { "maj7", "7", "6" })
    {
        if (shortened.endsWith (suffix))
        {
            shortened = shortened.dropLastCharacters ((int) std::strlen (suffix));
            break;
        }
    }
    return MusicTheory::stripLeadingAccidental (shortened);
}

void applyContextScoreRules (std::vector<ChordSuggestion>& suggestions, const Chord& current, const KeyInfo& key)
{
    // Just the mode "major" takes the major rules. Every other mode, including church modes with a
    // major tonic, takes the other set.
    applyContextScoreRules (suggestions, current, key.mode == "major");
}

void applyContextScoreRules (std::vector<ChordSuggestion>& suggestions, const Chord& current, bool major)
{
    const auto& ids = suggestionIds();
    // The unreduced text. Rules that care about the seventh, the accidental or a secondary target
    // read this, and rules about the bare degree read reduced.
    const auto& numeral = current.numeral;
    ReducedNumeral reducedText;
    const bool fits = reduceContextNumeralInto (numeral, reducedText);
    // Filled just for a numeral too long for the buffer. It is a named local because reduced may
    // point into it until the function ends.
    const auto longReduced = fits ? juce::String() : reduceContextNumeral (numeral);
    const char* reduced = fits ? reducedText.data() : longReduced.toRawUTF8();

    // The texts the rules read in a major key and in any other.
    struct KeyTexts
    {
        juce::String tonic, supertonic, subdominant;
        std::vector<juce::String> sixFourResolutions;
    };
    // The last entry differs from the other table's in the case of its target, "/V" here and "/v"
    // there, after the quality of the key's dominant.
    static const KeyTexts majorTexts { "I", "ii", "IV", { "V", "V7", "I(6-4)", "i(6-4)", "vii" + TheorySymbols::diminished + "7/V" } };
    static const KeyTexts otherTexts { "i", "ii" + TheorySymbols::diminished, "iv",
                                       { "V", "V7", "I(6-4)", "i(6-4)", "vii" + TheorySymbols::diminished + "7/v" } };
    const auto& texts = major ? majorTexts : otherTexts;

    // Dropping the three characters of "V7/" leaves the target, so "V7/♭VI" gives "vi". An empty
    // text means that the current chord is no such dominant, and the rule below tests for that.
    const auto secondaryTarget = numeral.startsWith ("V7/") ? withoutAccidentalLowerCase (numeral.substring (3)) : juce::String();

    // Lower case and without signs, because the numeral is brought to that form before the lookup.
    // "♭III" is found as "iii".
    static const Numerals mediantNumerals { "iii", "vi", "iiimaj7", "vimaj7", "iii7", "vi7" };
    // The type test is needed because the stripped text alone can't tell the diatonic iii or vi
    // from a chromatic mediant.
    const bool currentIsMediant = sameText (current.type, ids.chromatic) && contains (mediantNumerals, withoutAccidentalLowerCase (numeral));

    const bool afterNeapolitanDominant = sameText (numeral, "V7/N");

    // The Neapolitan after its own dominant; only the first such entry.
    if (afterNeapolitanDominant)
    {
        for (auto& suggestion : suggestions)
        {
            if (sameText (suggestion.numeral, "N") && sameText (suggestion.category, ids.neapolitan))
            {
                // The highest value used here: the chord is the direct target of its dominant. The
                // loop ends after it, so a second such entry gets just the general Neapolitan
                // value below.
                MusicTheory::raiseScoreTo (suggestion, 0.98);
                break;
            }
        }
    }

    // Neapolitan and augmented sixths after a tonic or predominant.
    static const Numerals neapolitanAfterMajor { "I", "IV", "vi" };
    // Looked up with the reduced numeral, so "iv7" counts as "iv" and "♭VI" as "VI". Case still
    // matters: "IV" does not match outside major.
    static const Numerals neapolitanAfterOther { "i", "iv", "VI" };
    // One list for all keys, with both cases. After ♭VI in major, reduced to "VI", the augmented
    // sixths are raised although the Neapolitan is not.
    static const Numerals augmentedSixthAfter { "IV", "iv", "VI", "vi" };

    const bool neapolitanFits = afterNeapolitanDominant || contains (major ? neapolitanAfterMajor : neapolitanAfterOther, reduced);
    const bool augmentedSixthFits = contains (augmentedSixthAfter, reduced);

    // Skips the walk through the list when neither rule applies.
    if (neapolitanFits || augmentedSixthFits)
    {
        for (auto& suggestion : suggestions)
        {
            if (! sameText (suggestion.type, ids.chromatic))
                continue;

            // Both kinds are rated higher outside major, 0.88 and 0.85 against 0.65 and 0.6.
            if (neapolitanFits && sameText (suggestion.category, ids.neapolitan))
                MusicTheory::raiseScoreTo (suggestion, major ? 0.65 : 0.88);
            else if (augmentedSixthFits && sameText (suggestion.category, ids.augmentedSixth))
                MusicTheory::raiseScoreTo (suggestion, major ? 0.6 : 0.85);
        }
    }

    // Both resolve to the dominant or the cadential six-four.
    if (sameText (numeral, "N") || MusicTheory::isAugmentedSixthQuality (current.quality))
        raiseScoresByNumeral (suggestions, texts.sixFourResolutions, 0.95);

    // Chromatic mediants.
    const bool afterTonic = sameText (texts.tonic.toRawUTF8(), reduced);
    // The deceptive move in major from the dominant of vi to ♭VI.
    const bool afterDominantOfSubmediant = major && sameText (numeral, "V7/vi");
    static const juce::String flatSubmediant = TheorySymbols::flat + "VI";

    if (afterTonic || secondaryTarget.isNotEmpty() || afterDominantOfSubmediant || currentIsMediant)
    {
        // The mediant rules are separate tests, not alternatives, so several can act on one entry.
        for (auto& suggestion : suggestions)
        {
            if (sameText (suggestion.category, ids.chromaticMediant))
            {
                if (afterTonic)
                    MusicTheory::raiseScoreTo (suggestion, 0.85);

                // Both sides are stripped and in lower case, so after "V7/vi" the mediants "VI"
                // and "♭VI" both match "vi".
                if (secondaryTarget.isNotEmpty() && withoutAccidentalLowerCase (suggestion.numeral) == secondaryTarget)
                    MusicTheory::raiseScoreTo (suggestion, 0.92);

                if (afterDominantOfSubmediant && sameText (suggestion.numeral, flatSubmediant))
                    MusicTheory::raiseScoreTo (suggestion, 0.85);

                // The chord being played is left out. After a chromatic ♭VI, the mediant ♭III is
                // raised to 0.75 while ♭VI is not.
                if (currentIsMediant && ! sameText (suggestion.numeral, numeral))
                    MusicTheory::raiseScoreTo (suggestion, 0.75);
            }

            // After a chromatic mediant the way home is favoured, the tonic at 0.9 above the
            // supertonic and subdominant at 0.65. The match is exact, so "Imaj7" is not raised
            // here.
            if (currentIsMediant && sameText (suggestion.type, ids.diatonic))
            {
                if (sameText (suggestion.numeral, texts.tonic))
                    MusicTheory::raiseScoreTo (suggestion, 0.9);
                else if (sameText (suggestion.numeral, texts.supertonic) || sameText (suggestion.numeral, texts.subdominant))
                    MusicTheory::raiseScoreTo (suggestion, 0.65);
            }
        }
    }

    if (! major)
    {
        // Diminished chords in every other scale.
        if (const auto* row = findResolution (otherDiminishedResolutions(), numeral))
            raiseDiatonicScores (suggestions, row->raised, row->value);
        // Everything after this point is for major keys. A rule meant for all scales has to stand
        // above it.
        return;
    }

    // After ♯IV in major.
    if (contains (raisedSubdominantNumerals(), numeral))
        applyFloors (suggestions, afterRaisedSubdominant());

    // After the borrowed minor tonic in major.
    if (sameText (numeral, "i") || sameText (numeral, "i7"))
        applyFloors (suggestions, afterBorrowedMinorTonic());

    // Passing and embellishing diminished sevenths.
    if (! suggestions.empty())
        for (const auto& passing : diminishedPassingChords())
            if (contains (passing.after, numeral))
                for (auto& suggestion : suggestions)
                    if (sameText (suggestion.category, passing.category) && sameText (suggestion.numeral, passing.numeral))
                        MusicTheory::raiseScoreTo (suggestion, 0.92);

    // Resolutions of diminished chords in major.
    const auto& majorRows = majorDiminishedResolutions();
    // The search runs on the full numeral, so a chord outside the diminished rows gives null and
    // the block is skipped.
    if (const auto* row = findResolution (majorRows, numeral))
    {
        // The raised numerals are passed to the diatonic helper, so the V7/V entry, a secondary
        // dominant, needs its own loop below.
        raiseDiatonicScores (suggestions, row->raised, row->value);

        // ♯i°7 leans to ii and so to the dominant of the dominant as well.
        if (row == &majorRows.front())
            for (auto& suggestion : suggestions)
                if (sameText (suggestion.type, ids.secondaryDominant) && sameText (suggestion.numeral, "V7/V"))
                    MusicTheory::raiseScoreTo (suggestion, 0.92);
    }
}

} // namespace ostinel
