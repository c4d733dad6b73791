/*
 * Offers harmony derived from the progression's last chord alone: triads stacked on top of it, a
 * dominant a tritone away in its place, or the related ii of a substitute already played. The last
 * chord is first read in the key, by its analysed numeral and by the type and numeral stored on
 * it, and that reading selects fixed rows of upper triads or the substitute's label. The overloads
 * taking a KeyInfo resolve the key and forward to those taking a ResolvedKey, where the work is
 * done.
 */
#include "PolychordTab.h"

#include "SecondaryTab.h"
#include "SuggestionIds.h"

#include "core/theory/ChordQualityId.h"
#include "core/theory/DiatonicTables.h"
#include "core/theory/IdMatching.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/TheorySymbols.h"

namespace ostinel
{

namespace
{
    // A triad written above the last chord's root, over the last root in the lower
    // quality. Its numeral before the bar counts from the lower root ("V|Imaj7" over
    // A♭ is E♭), so its letter does; the name table is for a root without a letter.
    struct UpperStructure
    {
        // More than a label: the part before the bar also determines the letter of the upper root,
        // so changing it can change the spelling.
        juce::String numeral;
        // Counted from the last chord's root, not from the key's tonic.
        int semitonesAboveRoot;
        bool flatNames;
        juce::String upperQuality;
        // Replaces the last chord's own quality in the suggestion, so a plain "I" is offered as
        // maj7 in one row and as 6 in another.
        juce::String lowerQuality;
    };

    // Over a non-dominant chord, by the analysed numeral of the last chord.
    struct TonicPolychordRow
    {
        bool majorScale; // the key's scale id is exactly "major"; false: any other scale id
        std::vector<const char*> analysedNumerals;
        UpperStructure structure;
    };

    const std::vector<TonicPolychordRow>& nonDominantRows()
    {
        // In C major, a last chord of F ("IV") gives G major over Fmaj7, two semitones up. In A
        // minor, Am7 gives E minor and G major above it, at 7 and 10.
        static const std::vector<TonicPolychordRow> rows = []
        {
            const auto& b = TheorySymbols::flat;
            return std::vector<TonicPolychordRow> {
                { true,  { "I", "Imaj7", "I6" }, { "V|Imaj7",        7,  false, "maj", "maj7" } },
                { true,  { "I", "Imaj7", "I6" }, { "V|I6",           7,  false, "maj", "6"    } },
                { true,  { "IV", "IVmaj7" },     { "II|IVmaj7",      2,  false, "maj", "maj7" } },
                { true,  { "ii", "ii7" },        { "v|ii7",          7,  false, "min", "min7" } },
                { false, { "i", "i7" },          { "v|i7",           7,  false, "min", "min7" } },
                { false, { "i", "i7" },          { b + "VII|i7",     10, true,  "maj", "min7" } },
                { false, { "iv", "iv7" },        { "ii|iv7",         2,  false, "min", "min7" } },
            };
        }();
        return rows;
    }

    // Over a dominant seventh; the last one or two depend on the dominant's target.
    const std::vector<UpperStructure>& dominantRows()
    {
        // Over G7 these five are A♭ minor, E minor, E major, E♭ major and D♭ major.
        static const std::vector<UpperStructure> rows = []
        {
            const auto& b = TheorySymbols::flat;
            return std::vector<UpperStructure> {
                { b + "ii|V7", 1, true,  "min", "7" },
                { "vi|V7",     9, false, "min", "7" },
                { "VI|V7",     9, false, "maj", "7" },
                { b + "VI|V7", 8, true,  "maj", "7" },
                { b + "V|V7",  6, true,  "maj", "7" },
            };
        }();
        return rows;
    }

    const std::vector<UpperStructure>& minorTargetDominantRows()
    {
        // Over G7 leading to C minor this is D diminished, whose A♭ belongs to the minor key.
        static const std::vector<UpperStructure> rows {
            { "v" + TheorySymbols::diminished + "|V7", 7, false, "dim", "7" },
        };
        return rows;
    }

    const std::vector<UpperStructure>& majorTargetDominantRows()
    {
        // Over G7 leading to C major these are D minor and A major.
        static const std::vector<UpperStructure> rows {
            { "v|V7",  7, false, "min", "7" },
            { "II|V7", 2, false, "maj", "7" },
        };
        return rows;
    }

    void addUpperStructure (std::vector<ChordSuggestion>& suggestions, const Chord& lower, const UpperStructure& row)
    {
        // Left unwrapped, so it can exceed 11: B (11) plus 10 is 21.
        const int upperPitchClass = MusicTheory::noteNameToPitchClass (lower.root) + row.semitonesAboveRoot;
        // The numeral's Roman letters before the bar are the upper triad's.
        const auto upperDegree = MusicTheory::numeralDegreeIndex (row.numeral);
        // Over G7, "♭VI" is the sixth letter from G, so pitch 7 + 8 = 15, or 3, becomes E♭ and not
        // D♯.
        const auto upperRoot = MusicTheory::spellRootOnDegree (lower.root, upperDegree, upperPitchClass, row.flatNames ? -1 : 1);
        addPolychord (suggestions, lower.root, row.lowerQuality, upperRoot, row.upperQuality, row.numeral);
    }

    // Whether a dominant seventh at the end of the progression acts as one, and
    // whether what it resolves to is minor.
    struct DominantReading
    {
        bool isDominant = false;
        // Read only when isDominant is true.
        bool minorTarget = false;
    };

    DominantReading readDominant (const Chord& last, const juce::String& analysedNumeral, const ResolvedKey& key)
    {
        // Any other quality is ruled out first, so the tests below may assume a dominant seventh.
        if (last.qualityId() != ChordQualityId::dom7)
            return {};

        // The stored label is consulted before the analysis. Dropping the three characters of
        // "V7/" leaves the target, so "V7/ii" is judged by "ii".
        if (sameText (last.type, "secondary_dominant") && last.numeral.startsWith ("V7/"))
            return { true, isMinorDominantTarget (last.numeral.substring (3), key) };

        // The key's own dominant resolves to the tonic, and every key not flagged major counts as
        // a minor target.
        if (sameText (analysedNumeral, "V7"))
            return { true, ! key.major };

        if (sameText (last.type, "polychord"))
        {
            // A polychord's numeral describes its upper triad, so the target is derived from the
            // lower root, a fifth down. In C, A gives 9 - 7 = 2, the step of D, whose minor chord
            // makes the target minor.
            const int target = key.intervalOf (MusicTheory::noteNameToPitchClass (last.root) - 7);

            if (target == 0)
                return { true, ! key.major };

            // The first degree on that step decides.
            for (const auto& degree : *key.diatonicChords)
                if (degree.semitones == target)
                    return { true, isAnyQuality (degree.quality, { ChordQualityId::min, ChordQualityId::dim }) };

            // A target outside the scale is treated as major.
            return { true, false };
        }

        // A dominant seventh that passes none of these tests gets no upper structures, whatever
        // its sound.
        return {};
    }

    // Nothing sounds over a rest, so a progression ending in one offers nothing here.
    const Chord* lastSoundingChord (const std::vector<Chord>& progression)
    {
        // Emptiness has to be tested first, since back() on an empty vector is undefined. The
        // returned pointer refers into the caller's progression and lasts only while that is
        // unchanged.
        if (progression.empty() || progression.back().isRest())
            return nullptr;
        return &progression.back();
    }
}

namespace MusicTheory
{
    std::vector<ChordSuggestion> getPolychordSuggestions (const std::vector<Chord>& progression, const KeyInfo& key)
    {
        return getPolychordSuggestions (progression, resolveKey (key));
    }

    std::vector<ChordSuggestion> getPolychordSuggestions (const std::vector<Chord>& progression, const ResolvedKey& key)
    {
        const auto* last = lastSoundingChord (progression);
        if (last == nullptr)
            return {};

        std::vector<ChordSuggestion> suggestions;
        // Analysed once and used for both the non-dominant rows and the dominant reading.
        const auto analysedNumeral = getRomanNumeral (*last, key).numeral;
        const bool majorScale = key.major;

        // There is no early exit, because several rows can fit one chord: "I" in a major key
        // yields two suggestions.
        for (const auto& row : nonDominantRows())
            if (row.majorScale == majorScale && isOneOf (analysedNumeral, row.analysedNumerals))
                addUpperStructure (suggestions, *last, row.structure);

        const auto dominant = readDominant (*last, analysedNumeral, key);
        if (dominant.isDominant)
        {
            // Five common rows plus at most two for the target.
            suggestions.reserve (suggestions.size() + 7);

            for (const auto& row : dominantRows())
                addUpperStructure (suggestions, *last, row);

            for (const auto& row : dominant.minorTarget ? minorTargetDominantRows() : majorTargetDominantRows())
                addUpperStructure (suggestions, *last, row);
        }

        return suggestions;
    }

    std::vector<ChordSuggestion> getTritoneSubstitutions (const std::vector<Chord>& progression, const KeyInfo& key)
    {
        return getTritoneSubstitutions (progression, resolveKey (key));
    }

    std::vector<ChordSuggestion> getTritoneSubstitutions (const std::vector<Chord>& progression, const ResolvedKey& key)
    {
        const auto* last = lastSoundingChord (progression);
        if (last == nullptr)
            return {};

        const auto& ids = suggestionIds();
        std::vector<ChordSuggestion> suggestions;

        // Chords a tritone apart share their third and seventh: B and F in G7 are also the C♭ and
        // F of D♭7, which is what lets one replace the other.
        if (last->qualityId() == ChordQualityId::dom7)
        {
            juce::String numeral;

            // The secondary label is tried first and keeps its target, so "V7/ii" becomes
            // "SubV7/ii". A chord labelled secondary that in fact leads to the tonic falls through
            // to the plain "V7" test.
            if (isSecondaryDominantAwayFromTonic (*last, key) && last->numeral.startsWith ("V7/"))
                numeral = "SubV7/" + last->numeral.substring (3);
            else if (sameText (getRomanNumeral (*last, key).numeral, "V7"))
                numeral = "SubV7";

            // Still empty when the chord is neither kind of dominant, and then no substitute is
            // offered.
            if (numeral.isNotEmpty())
            {
                // A substitute is always spelled with flats (D♭7 for G7).
                const auto root = noteNameForSign (noteNameToPitchClass (last->root) + 6, -1);
                suggestions.push_back (makeSuggestion (root, ids.seven, numeral, ids.tritoneSub, ids.tritoneSub,
                                                       0.85, false, {}, {}, {}, {}, {}));
            }
        }

        // Independent of the branch above, so a dom7 chord of this type goes through both.
        if (sameText (last->type, "tritone_sub"))
        {
            juce::String target;
            // The bare numeral stands for a substitute leading to the tonic, so the target comes
            // from the key; otherwise it is the text after the six characters of "SubV7/".
            if (sameText (last->numeral, "SubV7"))
                target = key.major ? "I" : "i";
            else if (last->numeral.startsWith ("SubV7/"))
                target = last->numeral.substring (6);

            // Built from the substitute's own root; the target only settles whether the minor form
            // is asked for.
            suggestions.push_back (makeRelatedIiEntry (last->root, isMinorDominantTarget (target, key), ids.subRelatedIi7));
        }

        return suggestions;
    }
}

bool isSecondaryDominantAwayFromTonic (const Chord& chord, const KeyInfo& key)
{
    return isSecondaryDominantAwayFromTonic (chord, MusicTheory::resolveKey (key));
}

bool isSecondaryDominantAwayFromTonic (const Chord& chord, const ResolvedKey& key)
{
    // The label is required: an unlabelled dominant returns false wherever it leads.
    if (! sameText (chord.type, "secondary_dominant"))
        return false;

    const int root = MusicTheory::noteNameToPitchClass (chord.root);
    const int tonic = key.tonicPitchClass;

    switch (chord.qualityId())
    {
        // A dominant seventh resolves up a fourth. In C, G7 gives 7 + 5 = 12, wrapped to 0, the
        // tonic, so the result is false; A7 gives 14, wrapped to 2, so it is true.
        case ChordQualityId::dom7: return MusicTheory::wrapPitchClass (root + 5) != tonic;
        // A diminished seventh resolves up a semitone: B in C reaches the tonic, C♯ reaches D.
        case ChordQualityId::dim7: return MusicTheory::wrapPitchClass (root + 1) != tonic;
        // With no resolution to compute for other qualities, the label alone decides.
        default:                   return true;
    }
}

void addPolychord (std::vector<ChordSuggestion>& suggestions,
                   const juce::String& lowerRoot,
                   const juce::String& lowerQuality,
                   const juce::String& upperRoot,
                   const juce::String& upperQuality,
                   const juce::String& numeral)
{
    // One id serves as both category and type. The lower chord fills the main root and quality,
    // the upper triad its own pair of fields, and the score is the same for every polychord.
    const auto& polychord = suggestionIds().polychord;
    suggestions.push_back (MusicTheory::makeSuggestion (lowerRoot, lowerQuality, numeral, polychord, polychord,
                                                        0.85, false, {}, {}, upperRoot, upperQuality, {}));
}

} // namespace ostinel
