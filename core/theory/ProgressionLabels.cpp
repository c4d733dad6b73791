/*
 * Relabels chords of a progression in place according to what they do in the key. Three
 * independent passes each walk the chords in order, measure roots in semitones above the tonic and
 * decide about a chord by looking at the one after it, so the last chord is never labelled. They
 * communicate through the chord's type: a chord marked "secondary_dominant" is left alone by the
 * other two passes, and one marked "chromatic" by the Neapolitan pass, so the order of calls
 * decides which label wins.
 */
#include "ProgressionLabels.h"

#include "ChordQualityId.h"
#include "DeceptiveResolutions.h"
#include "Notes.h"
#include "TheorySymbols.h"

#include <algorithm>
#include <set>

namespace ostinel
{
namespace MusicTheory
{

namespace
{
    // A resolution measured from the secondary dominant's own root.
    struct RootResolution
    {
        // Semitones from the dominant's root, negative for downwards. For G7 the rows below reach
        // Am7 (2), A-flat (1), E-flat (-4) and F-sharp (-1).
        int offset;
        juce::String quality;
        juce::String secondQuality; // empty: none
    };

    const std::vector<RootResolution>& getRootResolutions()
    {
        static const std::vector<RootResolution> rows {
            { 2,  "min7", {} },
            { 1,  "maj",  "maj7" },
            { -4, "maj",  "maj7" },
            { -1, "maj",  "maj7" },
        };
        return rows;
    }

    // Degrees (above the tonic) that a secondary dominant may tonicise in each scale.
    std::vector<int> secondaryTargetsFor (const juce::String& scaleId)
    {
        // Every scale not named here, natural minor and the modes included, falls through to the
        // last set.
        if (scaleId == "major")          return { 2, 4, 5, 7, 9 };
        if (scaleId == "harmonic_minor") return { 5, 7, 8 };
        if (scaleId == "melodic_minor")  return { 2, 5, 7 };
        return { 3, 5, 7, 8, 10 };
    }

    // Melodic minor is left out, so the augmented-sixth and Neapolitan passes do nothing in it.
    bool isMinorForChromaticIdioms (const juce::String& scaleId)
    {
        return scaleId == "minor" || scaleId == "harmonic_minor";
    }

    int intervalInKey (const juce::String& noteName, int tonicPitchClass) noexcept
    {
        // An empty name reads as pitch class 0 and would pass for a C, which is why the passes
        // test for an empty root before relying on this.
        return wrapPitchClass (noteNameToPitchClass (noteName) - tonicPitchClass);
    }

    bool resolvesAsSecondaryDominant (int dominantInterval, int target, const Chord& next, int nextInterval)
    {
        // Arrival on the expected root is enough, whatever the chord's quality; the deceptive
        // turns below must match in quality too.
        if (nextInterval == target)
            return true;

        for (const auto& row : getDeceptiveTurnsFromTarget())
            if (nextInterval == (target + row.offset) % 12 && next.quality == row.quality)
                return true;

        // The emptiness test keeps a next chord without a quality from matching a row that has no
        // second one.
        for (const auto& row : getRootResolutions())
            if (nextInterval == wrapPitchClass (dominantInterval + row.offset)
                && (next.quality == row.quality || (row.secondQuality.isNotEmpty() && next.quality == row.secondQuality)))
                return true;

        return false;
    }
}

void labelSecondaryDominants (std::vector<Chord>& progression, const KeyInfo& key)
{
    if (progression.size() < 2)
        return;

    // Only the type is changed by this pass; root, quality and numeral stay as they were.
    const int tonic = noteNameToPitchClass (key.tonic);
    const auto targets = secondaryTargetsFor (key.mode);

    for (size_t i = 0; i + 1 < progression.size(); ++i)
    {
        auto& chord = progression[i];
        const auto& next = progression[i + 1];

        if (chord.qualityId() != ChordQualityId::dom7 || chord.root.isEmpty() || next.root.isEmpty() || chord.type == "secondary_dominant")
            continue;

        const int dominantInterval = intervalInKey (chord.root, tonic);
        // A dominant lies seven semitones above its target. In C major, E7 has interval 4, and 4 -
        // 7 wraps to 9, so it points to A; B-flat 7 gives 3, which is not among the major targets.
        const int target = wrapPitchClass (dominantInterval - 7);
        // A target of 0 is the key's own dominant, not a secondary one.
        if (target == 0 || std::find (targets.begin(), targets.end(), target) == targets.end())
            continue;

        if (resolvesAsSecondaryDominant (dominantInterval, target, next, intervalInKey (next.root, tonic)))
            chord.type = "secondary_dominant";
    }
}

void labelAugmentedSixthChords (std::vector<Chord>& progression, const KeyInfo& key)
{
    if (progression.size() < 2 || ! isMinorForChromaticIdioms (key.mode))
        return;

    const int tonic = noteNameToPitchClass (key.tonic);
    const int loweredSixth = (tonic + 8) % 12;

    for (size_t i = 0; i + 1 < progression.size(); ++i)
    {
        auto& chord = progression[i];
        const auto& next = progression[i + 1];

        // The first detected pitch class is taken as the bass and must be the lowered sixth. The
        // test for an empty list has to come first, since front() needs an element.
        if (chord.detectedPitchClasses.empty() || wrapPitchClass (chord.detectedPitchClasses.front()) != loweredSixth
            || next.root.isEmpty() || chord.type == "secondary_dominant")
            continue;

        // Being a set, it merges doubled notes, so only the distinct intervals above the bass
        // count.
        std::set<int> aboveBass;
        for (const int pitchClass : chord.detectedPitchClasses)
            aboveBass.insert (wrapPitchClass (pitchClass - loweredSixth));

        // In C minor the bass is A-flat: C lies 4 and F-sharp 10 above it, which is the Italian
        // core. An added D (6) makes it French, an added E-flat (7) German, and both together are
        // rejected.
        const bool hasCore = aboveBass.count (0) && aboveBass.count (4) && aboveBass.count (10);
        const bool onlyAllowed = std::all_of (aboveBass.begin(), aboveBass.end(), [] (int s) {
            return s == 0 || s == 4 || s == 6 || s == 7 || s == 10;
        });
        const bool hasSharpFourth = aboveBass.count (6) > 0;
        const bool hasFifth = aboveBass.count (7) > 0;
        if (! hasCore || ! onlyAllowed || (hasSharpFourth && hasFifth))
            continue;

        // Resolves to the dominant, or to the tonic 6-4 that precedes it.
        const int nextInterval = intervalInKey (next.root, tonic);
        if (nextInterval != 7 && nextInterval != 0)
            continue;

        const auto& augmentedSixth = TheorySymbols::augmentedSixth;
        juce::String quality, numeral;
        if (hasSharpFourth)  { quality = "fr6";  numeral = "Fr" + augmentedSixth; }
        else if (hasFifth)   { quality = "ger6"; numeral = "Ger" + augmentedSixth; }
        else                 { quality = "it6";  numeral = "It" + augmentedSixth; }

        // The detected root may have been another note of the chord, so it is replaced by the
        // bass, which also makes the inversion 0. The symbol is built from the new root and
        // quality and therefore comes after them.
        chord.root = getFlatNoteNames()[(size_t) loweredSixth];
        chord.quality = quality;
        chord.extensions.clear();
        chord.inversion = 0;
        chord.display = buildChordSymbol (chord.root, chord.quality, {});
        chord.type = "chromatic";
        chord.numeral = numeral;
    }
}

void labelNeapolitanChords (std::vector<Chord>& progression, const KeyInfo& key)
{
    if (progression.size() < 2 || ! isMinorForChromaticIdioms (key.mode))
        return;

    const int tonic = noteNameToPitchClass (key.tonic);

    for (size_t i = 0; i + 1 < progression.size(); ++i)
    {
        auto& chord = progression[i];
        const auto& next = progression[i + 1];

        // Requires a plain major chord one semitone above the tonic, such as D-flat in C minor.
        if (chord.root.isEmpty() || next.root.isEmpty() || chord.qualityId() != ChordQualityId::maj
            || chord.type == "secondary_dominant" || chord.type == "chromatic"
            || intervalInKey (chord.root, tonic) != 1)
            continue;

        // The flat supertonic moves to the dominant, or to a leading-tone chord standing for it.
        const int nextInterval = intervalInKey (next.root, tonic);
        // The dominant is accepted with any quality, a root on the leading tone only if diminished
        // or half-diminished. Unlike the augmented sixths, a move to the tonic does not count.
        const bool toDominant = nextInterval == 7;
        const bool toLeadingTone = nextInterval == 11
                                   && isAnyQuality (next.qualityId(), { ChordQualityId::dim, ChordQualityId::dim7, ChordQualityId::m7b5 });
        if (! toDominant && ! toLeadingTone)
            continue;

        chord.type = "chromatic";
        // Only the first inversion gets the 6; root position and other inversions share the bare
        // "N".
        chord.numeral = chord.inversion == 1 ? "N6" : "N";
    }
}

} // namespace MusicTheory
} // namespace ostinel
