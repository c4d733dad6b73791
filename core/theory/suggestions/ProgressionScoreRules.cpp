#include "ProgressionScoreRules.h"

#include "core/theory/IdMatching.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/TheorySymbols.h"

#include <algorithm>
#include <initializer_list>

namespace ostinel
{

namespace
{
    // Which keys a rule row applies to.
    enum KeyFamily
    {
        majorOnly = 0,       // "major"
        naturalMinorOnly = 1, // "minor"
        minorFamily = 2,     // "minor", "harmonic_minor", "melodic_minor"
        majorOrMinorFamily = 3,
    };

    // A chord named by its root's distance above the tonic and its quality.
    struct Degree
    {
        int semitones;
        const char* quality;
    };

    using Degrees = std::vector<Degree>;

    struct ProgressionRule
    {
        KeyFamily family;
        Degrees after;  // the context chord
        Degrees raise;  // the candidates concerned
        double score;
    };

    struct ResolutionRule
    {
        KeyFamily family;
        juce::String numeral; // the context chord's numeral, exactly
        Degrees raise;
        double score;
    };

    const std::vector<ProgressionRule>& progressionRules()
    {
        static const std::vector<ProgressionRule> rules {
            { majorOnly,          { { 2, "min" }, { 2, "min7" } },                                   { { 1, "maj7" } }, 0.6 },
            { majorOnly,          { { 1, "maj" }, { 1, "maj7" } },                                   { { 0, "maj" }, { 0, "maj7" } }, 0.6 },
            { majorOnly,          { { 8, "maj" }, { 8, "maj7" } },                                   { { 10, "maj" }, { 10, "7" } }, 0.8 },
            { majorOnly,          { { 1, "7" } },                                                    { { 6, "maj7" } }, 0.8 },
            { majorOnly,          { { 10, "maj" }, { 10, "7" }, { 10, "maj7" } },                    { { 5, "maj" }, { 5, "maj7" } }, 0.6 },
            { majorOnly,          { { 10, "maj" }, { 10, "7" } },                                    { { 7, "maj" }, { 7, "7" } }, 0.6 },
            { majorOnly,          { { 0, "maj" }, { 0, "maj7" } },                                   { { 10, "7" } }, 0.6 },
            { majorOnly,          { { 0, "maj" }, { 0, "maj7" }, { 0, "6" } },                       { { 7, "min" }, { 7, "min7" } }, 0.6 },
            { majorOnly,          { { 7, "min" }, { 7, "min7" } },                                   { { 5, "maj" }, { 5, "maj7" }, { 7, "maj" }, { 7, "7" }, { 9, "min" }, { 9, "min7" }, { 2, "min" }, { 2, "min7" } }, 0.6 },
            { majorOrMinorFamily, { { 5, "min" }, { 5, "min7" } },                                   { { 10, "7" } }, 0.8 },
            { majorOrMinorFamily, { { 3, "maj" }, { 3, "maj7" }, { 3, "7" } },                       { { 6, "dim" }, { 6, "dim7" } }, 0.6 },
            { majorOrMinorFamily, { { 6, "dim" }, { 6, "dim7" } },                                   { { 7, "maj" }, { 7, "7" }, { 7, "min" }, { 7, "min7" } }, 0.8 },
            { minorFamily,        { { 1, "maj" }, { 1, "maj7" } },                                   { { 0, "min" }, { 0, "minmaj7" }, { 7, "maj" }, { 7, "7" } }, 0.8 },
            { minorFamily,        { { 1, "maj" }, { 1, "maj7" } },                                   { { 3, "maj" }, { 3, "maj7" } }, 0.6 },
            { minorFamily,        { { 8, "maj" }, { 8, "maj7" }, { 2, "m7b5" }, { 3, "maj" }, { 3, "maj7" } }, { { 1, "maj7" } }, 0.8 },
            { naturalMinorOnly,   { { 0, "min" }, { 0, "min7" }, { 0, "min6" }, { 0, "minmaj7" } }, { { 2, "min" }, { 2, "min7" } }, 0.8 },
            { naturalMinorOnly,   { { 2, "min" }, { 2, "min7" } },                                   { { 0, "min" }, { 0, "min7" }, { 0, "min6" }, { 0, "minmaj7" }, { 7, "maj" }, { 7, "7" }, { 5, "maj" }, { 5, "7" } }, 0.8 },
            { naturalMinorOnly,   { { 0, "min" }, { 0, "min7" }, { 0, "min6" }, { 0, "minmaj7" } }, { { 5, "maj" }, { 5, "7" } }, 0.8 },
            { naturalMinorOnly,   { { 5, "maj" }, { 5, "7" } },                                      { { 0, "min" }, { 0, "min7" }, { 0, "min6" }, { 0, "minmaj7" }, { 7, "maj" }, { 7, "7" }, { 3, "maj" }, { 3, "maj7" }, { 10, "maj" }, { 10, "maj7" } }, 0.8 },
        };
        return rules;
    }

    const std::vector<ResolutionRule>& resolutionRules()
    {
        static const std::vector<ResolutionRule> rules = []
        {
            const auto& flat = TheorySymbols::flat;
            const auto leadingSeventh = juce::String ("vii") + TheorySymbols::diminished + "7/";
            return std::vector<ResolutionRule> {
                { minorFamily,      "V7/iv",               { { 5, "maj" }, { 5, "7" }, { 5, "min" }, { 5, "min7" } }, 0.8 },
                { minorFamily,      "V7/iv",               { { 2, "min" }, { 2, "min7" }, { 10, "maj" }, { 10, "7" } }, 0.6 },
                { minorFamily,      "V7/N",                { { 1, "maj7" } }, 0.8 },
                { minorFamily,      "V7/N",                { { 7, "maj" }, { 7, "7" }, { 7, "min" }, { 7, "min7" }, { 10, "maj" }, { 10, "7" } }, 0.6 },
                { naturalMinorOnly, "V7/" + flat + "III",  { { 3, "maj" }, { 3, "maj7" } }, 0.8 },
                { naturalMinorOnly, "V7/" + flat + "III",  { { 0, "min" }, { 0, "min6" }, { 0, "min7" } }, 0.6 },
                { minorFamily,      "V7/" + flat + "VI",   { { 8, "maj" }, { 8, "maj7" } }, 0.8 },
                { minorFamily,      "V7/" + flat + "VI",   { { 5, "min" }, { 5, "min7" }, { 2, "min" }, { 2, "min7" }, { 5, "maj" }, { 5, "7" } }, 0.6 },
                { naturalMinorOnly, "V7/v",                { { 7, "min" }, { 7, "min7" }, { 7, "maj" }, { 7, "7" } }, 0.8 },
                { naturalMinorOnly, "V7/v",                { { 0, "min" }, { 0, "min6" }, { 0, "min7" } }, 0.6 },
                { majorOnly,        "V7/vi",               { { 9, "min" }, { 9, "min7" }, { 2, "min" }, { 2, "min7" } }, 0.8 },
                { majorOnly,        "V7/V",                { { 9, "min" }, { 9, "min7" } }, 0.6 },
                { majorOnly,        "V7/ii",               { { 2, "min" }, { 2, "min7" } }, 0.8 },
                { majorOnly,        "V7/iii",              { { 4, "min" }, { 4, "min7" } }, 0.8 },
                { majorOnly,        "V7/ii",               { { 7, "maj" }, { 7, "7" } }, 0.6 },
                { majorOnly,        "V7/iii",              { { 9, "min" }, { 9, "min7" } }, 0.6 },
                { majorOnly,        "V7/IV",               { { 5, "maj" }, { 5, "maj7" } }, 0.8 },
                { majorOnly,        "SubV7/IV",            { { 5, "maj" }, { 5, "maj7" } }, 0.8 },
                { majorOnly,        leadingSeventh + "IV", { { 5, "maj" }, { 5, "maj7" } }, 0.8 },
                { majorOnly,        "V7/V",                { { 4, "min" }, { 4, "min7" } }, 0.6 },
                { majorOnly,        "SubV7/V",             { { 4, "min" }, { 4, "min7" } }, 0.6 },
                { majorOnly,        leadingSeventh + "V",  { { 4, "min" }, { 4, "min7" } }, 0.6 },
                { majorOnly,        "V7/N",                { { 1, "maj" }, { 1, "maj7" } }, 0.8 },
            };
        }();
        return rules;
    }

    bool isDegree (int semitones, const juce::String& quality, const Degree& degree)
    {
        return semitones == degree.semitones && sameText (quality, degree.quality);
    }

    bool isAmong (int semitones, const juce::String& quality, const Degrees& degrees)
    {
        return std::any_of (degrees.begin(), degrees.end(),
                            [&] (const Degree& degree) { return isDegree (semitones, quality, degree); });
    }

    bool isAmong (int semitones, const juce::String& quality, std::initializer_list<Degree> degrees)
    {
        return std::any_of (degrees.begin(), degrees.end(),
                            [&] (const Degree& degree) { return isDegree (semitones, quality, degree); });
    }
}

void applyProgressionScoreRules (std::vector<ChordSuggestion>& candidates, const Chord& context, const KeyInfo& key)
{
    applyProgressionScoreRules (candidates, context, MusicTheory::resolveKey (key));
}

void applyProgressionScoreRules (std::vector<ChordSuggestion>& candidates, const Chord& context, const ResolvedKey& key)
{
    if (context.root.isEmpty())
        return;

    const bool isMajor = key.major;
    const bool isMinor = key.minor;
    const bool isMinorFamily = key.minorFamily;

    const auto fits = [&] (KeyFamily family)
    {
        switch (family)
        {
            case majorOnly:          return isMajor;
            case naturalMinorOnly:   return isMinor;
            case minorFamily:        return isMinorFamily;
            case majorOrMinorFamily: return isMajor || isMinorFamily;
        }
        return false;
    };

    const int lastRootPc = MusicTheory::noteNameToPitchClass (context.root);
    const int tonicPc = key.tonicPitchClass;
    const RelativeLabel lastDegree { key.intervalOf (lastRootPc), context.quality };
    const bool lastOnDegreeTriad = MusicTheory::keepsDegreeTriad (lastDegree.semitones, context.quality, key);
    const bool contextResolves = sameText (context.type, "secondary_dominant") || sameText (context.type, "tritone_sub");
    const bool tonicSixFour = context.inversion == 2 && context.numeral.contains ("(6-4)") && lastRootPc == tonicPc
                           && (sameText (context.quality, "maj") || sameText (context.quality, "min"));

    // Which rows apply depends on the key and the context chord alone.
    std::vector<const Degrees*> raisedAfterContext;
    std::vector<double> progressionFloors;
    for (const auto& rule : progressionRules())
    {
        if (fits (rule.family) && isAmong (lastDegree.semitones, lastDegree.label, rule.after))
        {
            raisedAfterContext.push_back (&rule.raise);
            progressionFloors.push_back (rule.score);
        }
    }

    std::vector<const Degrees*> resolvedByContext;
    std::vector<double> resolutionFloors;
    if (contextResolves)
    {
        for (const auto& rule : resolutionRules())
        {
            if (fits (rule.family) && context.numeral == rule.numeral)
            {
                resolvedByContext.push_back (&rule.raise);
                resolutionFloors.push_back (rule.score);
            }
        }
    }

    for (auto& candidate : candidates)
    {
        const int rootPc = MusicTheory::noteNameToPitchClass (candidate.root);
        const int semitones = MusicTheory::wrapPitchClass (rootPc - tonicPc);
        const auto& quality = candidate.quality;

        const bool eligible = candidate.upperRoot.isEmpty() && candidate.bass.isEmpty()
                           && ! sameText (candidate.type, "secondary_dominant") && ! sameText (candidate.type, "tritone_sub");

        if (eligible)
        {
            for (size_t i = 0; i < raisedAfterContext.size(); ++i)
                if (isAmong (semitones, quality, *raisedAfterContext[i]))
                    MusicTheory::raiseScoreTo (candidate, progressionFloors[i]);

            for (size_t i = 0; i < resolvedByContext.size(); ++i)
                if (isAmong (semitones, quality, *resolvedByContext[i]))
                    MusicTheory::raiseScoreTo (candidate, resolutionFloors[i]);
        }

        if (isMajor && lastOnDegreeTriad && rootPc != lastRootPc)
        {
            // C7 and F7 in C read as in the scale by their triads alone; their
            // sevenths lie outside it.
            if (MusicTheory::keepsDegreeTriad (semitones, quality, key) && ! isAmong (semitones, quality, { { 0, "7" }, { 5, "7" } }))
                MusicTheory::raiseScoreTo (candidate, 0.6);
        }

        if (tonicSixFour)
        {
            if (rootPc == tonicPc)
                candidate.score = std::min (candidate.score, 0.45);
            else if (eligible && (isAmong (semitones, quality, { { 7, "maj" }, { 7, "7" } })
                                  || (! isMajor && isAmong (semitones, quality, { { 7, "min" }, { 7, "min7" } }))))
                MusicTheory::raiseScoreTo (candidate, 0.8);
            else if (eligible && ! isMajor && isAmong (semitones, quality, { { 2, "min" }, { 2, "min7" }, { 5, "maj" }, { 5, "7" } }))
                candidate.score = 0.6;
        }
    }
}

} // namespace ostinel
