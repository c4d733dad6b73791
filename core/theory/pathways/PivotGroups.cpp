/*
 * Gathers the chords that can serve as pivots between two keys and sorts them into titled groups.
 * The finders build chords from the source key, from modes it may borrow from, or at fixed
 * distances above its tonic, and keep those whose root and quality also occur in the target's
 * diatonic table; the augmented sixth is instead tested against the target's fifth degree.
 * Numerals join the source reading and the target reading with an arrow, and the source side
 * decides how the root is spelled. The groups are collected in panel order, and the colour groups
 * are merged into that order at the end.
 */
#include "PivotGroups.h"

#include "ColourPivots.h"

#include "core/theory/CustomScales.h"
#include "core/theory/DiatonicTables.h"
#include "core/theory/IdMatching.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"
#include "core/theory/suggestions/SuggestionTabs.h"

#include <algorithm>
#include <utility>

namespace ostinel
{

namespace
{
    // Wrapping keeps the distance in 0..11 when the chord lies below the tonic: pitch class 2 over
    // tonic 9 is -7, which becomes 5.
    int semitonesAbove (int pitchClass, int tonicPitchClass)
    {
        return MusicTheory::wrapPitchClass (pitchClass - tonicPitchClass);
    }

    // The two keys of a pivot search with their diatonic tables.
    struct PivotKeys
    {
        // The members below are initialised from these two references, so from and to must stay
        // declared first, and the keys must outlive this object.
        const KeyInfo& from;
        const KeyInfo& to;
        const std::vector<DiatonicChord>& sourceTable = MusicTheory::getDiatonicChords (from.mode);
        const std::vector<DiatonicChord>& targetTable = MusicTheory::getDiatonicChords (to.mode);
        const int sourceTonic = MusicTheory::noteNameToPitchClass (from.tonic);
        const int targetTonic = MusicTheory::noteNameToPitchClass (to.tonic);

        // Looks in the source key's table alone. The finders use it to leave out chords that are
        // no surprise in the key being left.
        bool isDiatonicChordOfKey (int pitchClass, const juce::String& quality) const
        {
            const int semitones = semitonesAbove (pitchClass, sourceTonic);
            return std::any_of (sourceTable.begin(), sourceTable.end(), [&] (const DiatonicChord& row) {
                return row.semitones == semitones && sameText (row.quality, quality);
            });
        }

        // Looks in the target key's table. Null means that the target has no such chord, so it
        // cannot be a pivot; otherwise the row supplies the target numeral.
        const DiatonicChord* findDiatonicChordAt (int pitchClass, const juce::String& quality) const
        {
            const int semitones = semitonesAbove (pitchClass, targetTonic);
            for (const auto& row : targetTable)
                if (row.semitones == semitones && sameText (row.quality, quality))
                    return &row;
            return nullptr;
        }
    };

    ChordSuggestion makePivot (const juce::String& root, const juce::String& quality, const juce::String& numeral,
                               const char* category, const char* type, double score, bool inKey)
    {
        return MusicTheory::makeSuggestion (root, quality, numeral, category, type, score, inKey, {}, {}, {}, {}, {});
    }

    // A scale of kind 1 is its own reference. For the others "major" maps to ionian and any
    // different id to aeolian, so the source's own mode is not offered as a borrowed one. The
    // result may refer to key.mode, so the key must stay alive while it is used.
    const juce::String& referenceModeFor (const KeyInfo& key, const ScaleInfo& scale)
    {
        static const juce::String ionian { "ionian" }, aeolian { "aeolian" };
        if (scale.kind == 1)
            return key.mode;
        return key.mode == "major" ? ionian : aeolian;
    }

    // The triad on a degree of a seven-degree mode, from its third and fifth.
    const juce::String& modeTriadQuality (const std::vector<int>& semitones, size_t degree)
    {
        static const juce::String maj { "maj" }, min { "min" }, dim { "dim" }, aug { "aug" };

        // Stacks scale steps and lifts the interval by an octave when the index runs past the
        // seventh degree. In a major scale, degree index 4 sits at 7 semitones and its fifth at
        // index 1 with 2, so -5 becomes 7.
        auto above = [&] (size_t step) {
            int interval = semitones[(degree + step) % 7] - semitones[degree];
            return interval <= 0 ? interval + 12 : interval;
        };

        const int third = above (2);
        const int fifth = above (4);

        // Combinations outside the four named triads end up as "maj", for example a major third
        // with a diminished fifth.
        if (third == 4) return fifth == 8 ? aug : maj;
        if (third == 3)
        {
            if (fifth == 7) return min;
            if (fifth == 6) return dim;
        }
        return maj;
    }

    // Leaves out groups without chords, so callers need no check of their own before adding one.
    void addGroupIfAny (std::vector<SuggestionGroup>& groups, const char* title, std::vector<ChordSuggestion> chords)
    {
        if (! chords.empty())
            groups.push_back ({ title, std::move (chords) });
    }

    int orderIndexOf (const juce::String& title)
    {
        const auto& order = pivotGroupOrder();
        const auto found = std::find (order.begin(), order.end(), title);
        return found == order.end() ? -1 : (int) std::distance (order.begin(), found);
    }
}

// The titles must match the ones given to the groups below letter for letter, because orderIndexOf
// finds a group's place by comparing text.
const std::vector<juce::String>& pivotGroupOrder()
{
    static const std::vector<juce::String> order {
        "Diatonic",
        "Modal",
        "Neapolitan",
        "Ger+6",
        "Chromatic Mediant",
        "Ascending Dim",
        "Descending Dim",
    };
    return order;
}

bool eitherKeyIsCustomScale (const KeyInfo& a, const KeyInfo& b)
{
    return MusicTheory::parseCustomScaleId (a.mode).has_value() || MusicTheory::parseCustomScaleId (b.mode).has_value();
}

// The result is a zero-based degree, so 5 is the sixth degree. The augmented sixth is tested first
// because its label carries no Roman numeral to read a degree from.
int degreeOfNumeralSide (const juce::String& numeralSide)
{
    // The Roman letters come first; a mode's name in brackets follows them.
    if (numeralSide.contains (TheorySymbols::augmentedSixth))
        return 5;
    return MusicTheory::numeralDegreeIndex (numeralSide);
}

// Builds a chromatic pivot with a fixed score of 0.6, below the modal 0.65 and the diatonic 0.8.
// The sign tells the speller which way the altered root leans, -1 for flats and +1 for sharps.
ChordSuggestion makeChromaticPivotSuggestion (const juce::String& sourceTonic, int pitchClass, const juce::String& quality,
                                              int sign, const juce::String& numeral, const juce::String& categoryId)
{
    // Cut at the arrow, so that the numeral in the target key cannot influence the spelling in the
    // source key.
    const auto sourceSide = numeral.upToFirstOccurrenceOf (TheorySymbols::arrow, false, false);
    const auto root = MusicTheory::spellRootOnDegree (sourceTonic, degreeOfNumeralSide (sourceSide), pitchClass, sign);
    return MusicTheory::makeSuggestion (root, quality, numeral, categoryId, "chromatic", 0.6, false, {}, {}, {}, {}, {});
}

namespace MusicTheory
{
    // Walks the source table and keeps the rows that the target table holds at the same pitch with
    // the same quality. From C major to G major, A minor is vi in the first and ii in the second,
    // and so becomes a pivot.
    std::vector<ChordSuggestion> getCommonPivotChords (const KeyInfo& from, const KeyInfo& to)
    {
        const PivotKeys keys { from, to };
        const int sign = from.getSignatureDirection();

        std::vector<ChordSuggestion> pivots;
        for (const auto& row : keys.sourceTable)
        {
            const int pitchClass = wrapPitchClass (keys.sourceTonic + row.semitones);
            // The root is spelled from the source numeral, since the chord is first heard in the
            // key being left.
            if (const auto* target = keys.findDiatonicChordAt (pitchClass, row.quality))
                pivots.push_back (makePivot (spellRootForNumeral (from.tonic, row.numeral, pitchClass, sign), row.quality,
                                             row.numeral + TheorySymbols::arrow + target->numeral,
                                             "pivot_chord", "diatonic", 0.8, true));
        }
        return pivots;
    }
}

// Builds the seven triads of every mode the source scale may borrow from and keeps those that are
// foreign to the source key but diatonic in the target.
std::vector<ChordSuggestion> getModalPivotChords (const KeyInfo& from, const KeyInfo& to)
{
    const auto& sourceScale = MusicTheory::getScaleInfo (from.mode);
    if (! sourceScale.scaleAllowsTab (suggestionTabText (SuggestionTabId::modal)))
        return {};

    static constexpr int majorSteps[] = { 0, 2, 4, 5, 7, 9, 11 };

    const PivotKeys keys { from, to };
    const auto& referenceMode = referenceModeFor (from, sourceScale);
    const auto& borrowModes = sourceScale.borrowModes;

    std::vector<ChordSuggestion> pivots;
    // Different modes can yield the same triad. Remembering pitch class and quality keeps one
    // pivot for it, named after the first mode that supplied it.
    std::vector<std::pair<int, juce::String>> emitted;

    for (const auto& mode : MusicTheory::getBorrowableModes())
    {
        // The size test protects the loop below, which reads degrees 0 to 6, and modeTriadQuality,
        // which wraps its index at seven.
        if (mode.id == referenceMode || mode.semitones.size() < 7
            || std::find (borrowModes.begin(), borrowModes.end(), mode.id) == borrowModes.end())
            continue;

        for (size_t degree = 0; degree < 7; ++degree)
        {
            const int m = mode.semitones[degree];
            const int pitchClass = MusicTheory::wrapPitchClass (keys.sourceTonic + m);
            const auto& quality = modeTriadQuality (mode.semitones, degree);

            // Chords diatonic in the source key are left to the Diatonic group, so the same chord
            // does not appear under both titles.
            if (keys.isDiatonicChordOfKey (pitchClass, quality)
                || std::find (emitted.begin(), emitted.end(), std::make_pair (pitchClass, quality)) != emitted.end())
                continue;

            const auto* target = keys.findDiatonicChordAt (pitchClass, quality);
            if (target == nullptr)
                continue;

            // On the degree's letter; for a tonic without one, a degree a semitone below
            // its major-scale step is written with a flat.
            const bool lowered = MusicTheory::wrapPitchClass (m - majorSteps[degree]) == 11;
            const auto numeral = romanNumeralForDegree ((int) degree, m, quality) + " (" + mode.displayName + ")"
                               + TheorySymbols::arrow + target->numeral;

            // Degree index 2 at 3 semitones lies one below the major step 4, so the difference
            // wraps to 11 and the sign is -1. Index 3 at 6 semitones lies one above 5 and gets +1.
            pivots.push_back (makePivot (MusicTheory::spellRootOnDegree (from.tonic, (int) degree, pitchClass, lowered ? -1 : 1),
                                         quality, numeral, "modal_pivot", "modal", 0.65, false));
            emitted.emplace_back (pitchClass, quality);
        }
    }
    return pivots;
}

// Tries a set of chromatic chords at fixed distances above the source tonic, one block per group.
// The blocks follow the panel order, which getPivotChordGroups relies on when it inserts groups.
std::vector<SuggestionGroup> getChromaticPivotGroups (const KeyInfo& from, const KeyInfo& to)
{
    const auto& sourceScale = MusicTheory::getScaleInfo (from.mode);
    if (! sourceScale.scaleAllowsTab (suggestionTabText (SuggestionTabId::chromatic)))
        return {};

    const PivotKeys keys { from, to };
    const int F = keys.sourceTonic;
    const int T = keys.targetTonic;
    // Tests for the exact id "major". Any other mode gets minor mediants and no diminished groups.
    const bool sourceIsMajor = from.mode == "major";
    const auto& arrow = TheorySymbols::arrow;
    const auto& flat = TheorySymbols::flat;
    const auto& sharp = TheorySymbols::sharp;
    const auto& dim = TheorySymbols::diminished;

    std::vector<SuggestionGroup> groups;

    {
        std::vector<ChordSuggestion> chords;
        const int p = MusicTheory::wrapPitchClass (F + 1);
        // The major triad a semitone above the source tonic. From C major it is D flat major,
        // which A flat major holds as its IV.
        if (! keys.isDiatonicChordOfKey (p, "maj"))
            if (const auto* target = keys.findDiatonicChordAt (p, "maj"))
                chords.push_back (makeChromaticPivotSuggestion (from.tonic, p, "maj", -1, "N" + arrow + target->numeral, "neapolitan"));
        addGroupIfAny (groups, "Neapolitan", std::move (chords));
    }

    {
        // The source key's flat-six dominant seventh, heard in the target as the
        // German sixth that leads to its dominant: it keeps the quality "7".
        std::vector<ChordSuggestion> chords;
        const int p = MusicTheory::wrapPitchClass (F + 8);
        // The source root plus 8 equals the target root plus 7 just when the target lies a
        // semitone higher: from C, A flat is the fifth above D flat. The target table is not
        // consulted, so the numeral V7 is written out here.
        if (! keys.isDiatonicChordOfKey (p, "7") && to.mode == "major" && p == MusicTheory::wrapPitchClass (T + 7))
            chords.push_back (makeChromaticPivotSuggestion (
                from.tonic, p, "7", -1, "Ger" + TheorySymbols::augmentedSixth + arrow + "V7",
                "augmented_sixth"));
        addGroupIfAny (groups, "Ger+6", std::move (chords));
    }

    {
        struct MediantRow { int semitones; juce::String majorNumeral; juce::String otherNumeral; int sign; };
        const MediantRow rows[] = {
            { 3, flat + "III", flat + "iii", -1 },
            { 4, "III",        "iii",        +1 },
            { 8, flat + "VI",  flat + "vi",  -1 },
            { 9, "VI",         "vi",         +1 },
        };

        // The mediants share the source tonic's quality: from C major they are E flat, E, A flat
        // and A major, and from a minor key the triads on the same four distances are minor.
        const juce::String quality = sourceIsMajor ? "maj" : "min";
        std::vector<ChordSuggestion> chords;
        for (const auto& row : rows)
        {
            const int p = MusicTheory::wrapPitchClass (F + row.semitones);
            // A mediant that the source key already contains is not chromatic, such as the minor
            // triad on a degree of its own scale.
            if (keys.isDiatonicChordOfKey (p, quality))
                continue;
            if (const auto* target = keys.findDiatonicChordAt (p, quality))
                chords.push_back (makeChromaticPivotSuggestion (
                    from.tonic, p, quality, row.sign, (sourceIsMajor ? row.majorNumeral : row.otherNumeral) + arrow + target->numeral,
                    "chromatic_mediant"));
        }
        addGroupIfAny (groups, "Chromatic Mediant", std::move (chords));
    }

    if (sourceIsMajor)
    {
        struct DimRow { int semitones; juce::String numeral; };
        const DimRow rows[] = {
            { 1, sharp + "i" + dim },
            { 3, sharp + "ii" + dim },
            { 6, sharp + "iv" + dim },
            { 8, sharp + "v" + dim },
        };

        std::vector<ChordSuggestion> chords;
        for (const auto& row : rows)
        {
            const int p = MusicTheory::wrapPitchClass (F + row.semitones);
            // No test against the source key is needed: the diminished triad of a major key sits
            // 11 semitones above its tonic, which is not in the rows. From C major, C sharp
            // diminished is found as the seventh degree of D major.
            if (const auto* target = keys.findDiatonicChordAt (p, "dim"))
                chords.push_back (makeChromaticPivotSuggestion (from.tonic, p, "dim", +1, row.numeral + arrow + target->numeral,
                                                                "diminished_ascending"));
        }
        addGroupIfAny (groups, "Ascending Dim", std::move (chords));
    }

    if (sourceIsMajor)
    {
        std::vector<ChordSuggestion> chords;
        // The same pitch as the raised second degree in the ascending group, so a target that
        // accepts one accepts both. The sign -1 and the flat numeral spell it downwards: E flat
        // instead of D sharp over C.
        const int p = MusicTheory::wrapPitchClass (F + 3);
        if (const auto* target = keys.findDiatonicChordAt (p, "dim"))
            chords.push_back (makeChromaticPivotSuggestion (from.tonic, p, "dim", -1, flat + "iii" + dim + arrow + target->numeral,
                                                            "diminished_descending"));
        addGroupIfAny (groups, "Descending Dim", std::move (chords));
    }

    for (auto& group : groups)
        filterSuggestionsByTab (group.chords, sourceScale, SuggestionTabId::chromatic);

    // The tab filter works on the chord lists in place and can empty a group that had chords when
    // it was added, so this check has to come after it.
    groups.erase (std::remove_if (groups.begin(), groups.end(),
                                  [] (const SuggestionGroup& group) { return group.chords.empty(); }),
                  groups.end());
    return groups;
}

std::vector<SuggestionGroup> collectPivotGroups (const KeyInfo& from, const KeyInfo& to)
{
    if (eitherKeyIsCustomScale (from, to))
        return {};

    std::vector<SuggestionGroup> groups;
    addGroupIfAny (groups, "Diatonic", MusicTheory::getCommonPivotChords (from, to));
    addGroupIfAny (groups, "Modal", getModalPivotChords (from, to));
    // The returned vector lives until the loop ends, so its groups can be moved out instead of
    // copied.
    for (auto& group : getChromaticPivotGroups (from, to))
        groups.push_back (std::move (group));
    return groups;
}

namespace MusicTheory
{
    // Adds the colour pivots to the collected groups: chords under a known title join that group
    // at its end, and a new title is inserted at its place in the panel order.
    std::vector<SuggestionGroup> getPivotChordGroups (const KeyInfo& from, const KeyInfo& to)
    {
        auto groups = collectPivotGroups (from, to);

        for (const auto& colour : getCachedColourPivotGroups (from, to))
        {
            auto same = std::find_if (groups.begin(), groups.end(),
                                      [&] (const SuggestionGroup& g) { return g.title == colour.title; });
            if (same != groups.end())
            {
                same->chords.insert (same->chords.end(), colour.chords.begin(), colour.chords.end());
                continue;
            }

            // Titles outside the panel order count as -1 and never stop the scan.
            const int colourIndex = orderIndexOf (colour.title);
            // Finds the first group that belongs after the colour group. With Diatonic at 0 and
            // Neapolitan at 2 present, a new Modal group with index 1 lands between them. An
            // unlisted colour title has index -1 itself and goes in front of the first listed
            // group.
            auto before = std::find_if (groups.begin(), groups.end(), [&] (const SuggestionGroup& g) {
                return orderIndexOf (g.title) > colourIndex;
            });
            // Inserting invalidates iterators into the vector, so both positions are searched
            // afresh for the next colour group.
            groups.insert (before, colour);
        }
        return groups;
    }
}

} // namespace ostinel
