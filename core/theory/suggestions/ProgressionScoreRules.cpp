/*
 * Adjusts the scores of suggested chords according to the chord that comes before them, from two
 * static rule tables and a few checks written in code. The context chord is first reduced to a
 * distance above the tonic and a quality, and the table rows that match it are gathered once. Each
 * candidate is then tested in place against those rows, next against the in-scale floor of a major
 * key, and finally against the six-four handling. That last step has to stay last, because it can
 * lower or overwrite a score that the earlier steps have just raised.
 */
#include "ProgressionScoreRules.h"

#include "core/theory/ChordQualityId.h"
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
    using Q = ChordQualityId;

    // Which keys a rule row applies to.
    enum KeyFamily
    {
        majorOnly = 0,       // "major"
        naturalMinorOnly = 1, // "minor"
        minorFamily = 2,     // "minor", "harmonic_minor", "melodic_minor"
        // Takes in everything the first three values cover between them. Any other key matches no
        // row of either table.
        majorOrMinorFamily = 3,
    };

    // A chord named by its root's distance above the tonic and its quality.
    struct Degree
    {
        // Stays within 0 to 11, because it is compared with a distance already wrapped to one
        // octave. A row written with 12 or -1 would match nothing.
        int semitones;
        ChordQualityId quality;
    };

    using Degrees = std::vector<Degree>;

    // One degree-to-degree move. The row applies when the context chord equals any entry of after,
    // and it then gives every candidate found in raise the same floor.
    struct ProgressionRule
    {
        KeyFamily family;
        Degrees after;  // the context chord
        Degrees raise;  // the candidates concerned
        double score;
    };

    // One resolution of an applied chord. It is looked up by numeral instead of by degree, since
    // the numeral states which chord the dominant is aiming at.
    struct ResolutionRule
    {
        KeyFamily family;
        // The comparison is case-sensitive, so "V7/iv" in the minor rows and "V7/IV" in the major
        // rows stay apart. The text has to agree character for character with the numerals built
        // for the secondary and tritone tabs, or the row silently stops applying.
        juce::String numeral; // the context chord's numeral, exactly
        Degrees raise;
        double score;
    };

    // Several rows may apply to one context chord, and their effects add up. With Dbmaj7 in C
    // minor, one row lifts Cm and G7 to 0.8 while the next lifts Eb to 0.6. Callers keep pointers
    // into this table, which is sound because it is built once and not changed afterwards.
    const std::vector<ProgressionRule>& progressionRules()
    {
        static const std::vector<ProgressionRule> rules {
            { majorOnly,          { { 2, Q::min }, { 2, Q::min7 } },                                   { { 1, Q::maj7 } }, 0.6 },
            { majorOnly,          { { 1, Q::maj }, { 1, Q::maj7 } },                                   { { 0, Q::maj }, { 0, Q::maj7 } }, 0.6 },
            { majorOnly,          { { 8, Q::maj }, { 8, Q::maj7 } },                                   { { 10, Q::maj }, { 10, Q::dom7 } }, 0.8 },
            { majorOnly,          { { 1, Q::dom7 } },                                                    { { 6, Q::maj7 } }, 0.8 },
            { majorOnly,          { { 10, Q::maj }, { 10, Q::dom7 }, { 10, Q::maj7 } },                    { { 5, Q::maj }, { 5, Q::maj7 } }, 0.6 },
            { majorOnly,          { { 10, Q::maj }, { 10, Q::dom7 } },                                    { { 7, Q::maj }, { 7, Q::dom7 } }, 0.6 },
            { majorOnly,          { { 0, Q::maj }, { 0, Q::maj7 } },                                   { { 10, Q::dom7 } }, 0.6 },
            { majorOnly,          { { 0, Q::maj }, { 0, Q::maj7 }, { 0, Q::six } },                       { { 7, Q::min }, { 7, Q::min7 } }, 0.6 },
            { majorOnly,          { { 7, Q::min }, { 7, Q::min7 } },                                   { { 5, Q::maj }, { 5, Q::maj7 }, { 7, Q::maj }, { 7, Q::dom7 }, { 9, Q::min }, { 9, Q::min7 }, { 2, Q::min }, { 2, Q::min7 } }, 0.6 },
            { majorOrMinorFamily, { { 5, Q::min }, { 5, Q::min7 } },                                   { { 10, Q::dom7 } }, 0.8 },
            { majorOrMinorFamily, { { 3, Q::maj }, { 3, Q::maj7 }, { 3, Q::dom7 } },                       { { 6, Q::dim }, { 6, Q::dim7 } }, 0.6 },
            { majorOrMinorFamily, { { 6, Q::dim }, { 6, Q::dim7 } },                                   { { 7, Q::maj }, { 7, Q::dom7 }, { 7, Q::min }, { 7, Q::min7 } }, 0.8 },
            { minorFamily,        { { 1, Q::maj }, { 1, Q::maj7 } },                                   { { 0, Q::min }, { 0, Q::minmaj7 }, { 7, Q::maj }, { 7, Q::dom7 } }, 0.8 },
            { minorFamily,        { { 1, Q::maj }, { 1, Q::maj7 } },                                   { { 3, Q::maj }, { 3, Q::maj7 } }, 0.6 },
            { minorFamily,        { { 8, Q::maj }, { 8, Q::maj7 }, { 2, Q::m7b5 }, { 3, Q::maj }, { 3, Q::maj7 } }, { { 1, Q::maj7 } }, 0.8 },
            { naturalMinorOnly,   { { 0, Q::min }, { 0, Q::min7 }, { 0, Q::min6 }, { 0, Q::minmaj7 } }, { { 2, Q::min }, { 2, Q::min7 } }, 0.8 },
            { naturalMinorOnly,   { { 2, Q::min }, { 2, Q::min7 } },                                   { { 0, Q::min }, { 0, Q::min7 }, { 0, Q::min6 }, { 0, Q::minmaj7 }, { 7, Q::maj }, { 7, Q::dom7 }, { 5, Q::maj }, { 5, Q::dom7 } }, 0.8 },
            { naturalMinorOnly,   { { 0, Q::min }, { 0, Q::min7 }, { 0, Q::min6 }, { 0, Q::minmaj7 } }, { { 5, Q::maj }, { 5, Q::dom7 } }, 0.8 },
            { naturalMinorOnly,   { { 5, Q::maj }, { 5, Q::dom7 } },                                      { { 0, Q::min }, { 0, Q::min7 }, { 0, Q::min6 }, { 0, Q::minmaj7 }, { 7, Q::maj }, { 7, Q::dom7 }, { 3, Q::maj }, { 3, Q::maj7 }, { 10, Q::maj }, { 10, Q::maj7 } }, 0.8 },
        };
        return rules;
    }

    // Many numerals have two rows, one at 0.8 for the expected target and one at 0.6 for looser
    // continuations. After "V7/ii" in C major, for example, Dm gets 0.8 and G gets 0.6. Both rows
    // are applied, so their order does not matter as long as they name different chords.
    const std::vector<ResolutionRule>& resolutionRules()
    {
        // Built on the first call, so the symbol strings are read only when the rules are first
        // needed.
        static const std::vector<ResolutionRule> rules = []
        {
            const auto& flat = TheorySymbols::flat;
            // Has to be composed in the same way as the prefix of the leading-tone sevenths in the
            // secondary tab, as the numerals are compared whole.
            const auto leadingSeventh = juce::String ("vii") + TheorySymbols::diminished + "7/";
            return std::vector<ResolutionRule> {
                { minorFamily,      "V7/iv",               { { 5, Q::maj }, { 5, Q::dom7 }, { 5, Q::min }, { 5, Q::min7 } }, 0.8 },
                { minorFamily,      "V7/iv",               { { 2, Q::min }, { 2, Q::min7 }, { 10, Q::maj }, { 10, Q::dom7 } }, 0.6 },
                { minorFamily,      "V7/N",                { { 1, Q::maj7 } }, 0.8 },
                { minorFamily,      "V7/N",                { { 7, Q::maj }, { 7, Q::dom7 }, { 7, Q::min }, { 7, Q::min7 }, { 10, Q::maj }, { 10, Q::dom7 } }, 0.6 },
                { naturalMinorOnly, "V7/" + flat + "III",  { { 3, Q::maj }, { 3, Q::maj7 } }, 0.8 },
                { naturalMinorOnly, "V7/" + flat + "III",  { { 0, Q::min }, { 0, Q::min6 }, { 0, Q::min7 } }, 0.6 },
                { minorFamily,      "V7/" + flat + "VI",   { { 8, Q::maj }, { 8, Q::maj7 } }, 0.8 },
                { minorFamily,      "V7/" + flat + "VI",   { { 5, Q::min }, { 5, Q::min7 }, { 2, Q::min }, { 2, Q::min7 }, { 5, Q::maj }, { 5, Q::dom7 } }, 0.6 },
                { naturalMinorOnly, "V7/v",                { { 7, Q::min }, { 7, Q::min7 }, { 7, Q::maj }, { 7, Q::dom7 } }, 0.8 },
                { naturalMinorOnly, "V7/v",                { { 0, Q::min }, { 0, Q::min6 }, { 0, Q::min7 } }, 0.6 },
                { majorOnly,        "V7/vi",               { { 9, Q::min }, { 9, Q::min7 }, { 2, Q::min }, { 2, Q::min7 } }, 0.8 },
                { majorOnly,        "V7/V",                { { 9, Q::min }, { 9, Q::min7 } }, 0.6 },
                { majorOnly,        "V7/ii",               { { 2, Q::min }, { 2, Q::min7 } }, 0.8 },
                { majorOnly,        "V7/iii",              { { 4, Q::min }, { 4, Q::min7 } }, 0.8 },
                { majorOnly,        "V7/ii",               { { 7, Q::maj }, { 7, Q::dom7 } }, 0.6 },
                { majorOnly,        "V7/iii",              { { 9, Q::min }, { 9, Q::min7 } }, 0.6 },
                { majorOnly,        "V7/IV",               { { 5, Q::maj }, { 5, Q::maj7 } }, 0.8 },
                { majorOnly,        "SubV7/IV",            { { 5, Q::maj }, { 5, Q::maj7 } }, 0.8 },
                { majorOnly,        leadingSeventh + "IV", { { 5, Q::maj }, { 5, Q::maj7 } }, 0.8 },
                { majorOnly,        "V7/V",                { { 4, Q::min }, { 4, Q::min7 } }, 0.6 },
                { majorOnly,        "SubV7/V",             { { 4, Q::min }, { 4, Q::min7 } }, 0.6 },
                { majorOnly,        leadingSeventh + "V",  { { 4, Q::min }, { 4, Q::min7 } }, 0.6 },
                { majorOnly,        "V7/N",                { { 1, Q::maj }, { 1, Q::maj7 } }, 0.8 },
            };
        }();
        return rules;
    }

    // Qualities must be identical: an entry for a minor triad on 2 does not cover Dm7 in C. That
    // is why the rows spell out triads and sevenths separately.
    bool isDegree (int semitones, ChordQualityId quality, const Degree& degree)
    {
        return semitones == degree.semitones && quality == degree.quality;
    }

    bool isAmong (int semitones, ChordQualityId quality, const Degrees& degrees)
    {
        return std::any_of (degrees.begin(), degrees.end(),
                            [&] (const Degree& degree) { return isDegree (semitones, quality, degree); });
    }

    // Serves the short lists written in place inside the candidate loop. Without this overload
    // each of those lists would be turned into a vector for every candidate.
    bool isAmong (int semitones, ChordQualityId quality, std::initializer_list<Degree> degrees)
    {
        return std::any_of (degrees.begin(), degrees.end(),
                            [&] (const Degree& degree) { return isDegree (semitones, quality, degree); });
    }
}

void applyProgressionScoreRules (std::vector<ChordSuggestion>& candidates, const Chord& context, const KeyInfo& key)
{
    // Resolving the key is the only extra work here, so a caller that already holds a ResolvedKey
    // should pass that instead.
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
        // Reached only by a value outside the enumeration. It keeps a return on every path.
        return false;
    };

    const int lastRootPc = MusicTheory::noteNameToPitchClass (context.root);
    const int tonicPc = key.tonicPitchClass;
    const RelativeLabel lastDegree { key.intervalOf (lastRootPc), context.quality };
    // The context chord is judged by its triad alone and has no exception for its seventh. C7 as
    // the last chord in C therefore still opens the in-scale floor below, although C7 as a
    // candidate is kept out of it.
    const bool lastOnDegreeTriad = MusicTheory::keepsDegreeTriad (lastDegree.semitones, context.quality, key);
    const bool contextResolves = sameText (context.type, "secondary_dominant") || sameText (context.type, "tritone_sub");
    // All four conditions are needed. A tonic chord in second inversion whose numeral lacks
    // "(6-4)" is treated as an ordinary tonic, and so is one with a seventh or another added note.
    const bool tonicSixFour = context.inversion == 2 && context.numeral.contains ("(6-4)") && lastRootPc == tonicPc
                           && isAnyQuality (context.quality, { Q::maj, Q::min });

    // Which rows apply depends on the key and the context chord alone.
    const auto lastQuality = qualityIdOf (lastDegree.label);
    // Parallel to progressionFloors: entry i of one belongs to entry i of the other, so both must
    // be filled together. For Dm7 in C major the degree is 2 with min7, which matches the first
    // row and stores Dbmaj7 with a floor of 0.6.
    std::vector<const Degrees*> raisedAfterContext;
    std::vector<double> progressionFloors;
    for (const auto& rule : progressionRules())
    {
        if (fits (rule.family) && isAmong (lastDegree.semitones, lastQuality, rule.after))
        {
            raisedAfterContext.push_back (&rule.raise);
            progressionFloors.push_back (rule.score);
        }
    }

    std::vector<const Degrees*> resolvedByContext;
    std::vector<double> resolutionFloors;
    // The type is checked before the numeral, so a chord that merely carries a matching numeral
    // does not trigger a resolution.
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
        const auto qualityId = qualityIdOf (quality);

        // Polychords, slash chords and applied dominants can share root and quality with a plain
        // chord of the rules, yet should keep their own score. In C minor "V7/♭III" is a Bb7, and
        // after Fm it would otherwise be lifted to 0.8 as if it were the plain chord on the
        // seventh degree.
        const bool eligible = candidate.upperRoot.isEmpty() && candidate.bass.isEmpty()
                           && ! sameText (candidate.type, "secondary_dominant") && ! sameText (candidate.type, "tritone_sub");

        if (eligible)
        {
            for (size_t i = 0; i < raisedAfterContext.size(); ++i)
                if (isAmong (semitones, qualityId, *raisedAfterContext[i]))
                    MusicTheory::raiseScoreTo (candidate, progressionFloors[i]);

            for (size_t i = 0; i < resolvedByContext.size(); ++i)
                if (isAmong (semitones, qualityId, *resolvedByContext[i]))
                    MusicTheory::raiseScoreTo (candidate, resolutionFloors[i]);
        }

        // A candidate on the context chord's own root gets no floor, so after G in C major a G7
        // gains nothing here. The eligible flag is not consulted, so a chord with a separate bass
        // or upper root can be lifted as well.
        if (isMajor && lastOnDegreeTriad && rootPc != lastRootPc)
        {
            // C7 and F7 in C read as in the scale by their triads alone; their
            // sevenths lie outside it.
            if (MusicTheory::keepsDegreeTriad (semitones, quality, key) && ! isAmong (semitones, qualityId, { { 0, Q::dom7 }, { 5, Q::dom7 } }))
                MusicTheory::raiseScoreTo (candidate, 0.6);
        }

        // Runs after the table rows because it overrides them. A tonic six-four also counts as a
        // plain tonic there: in C minor it has already lifted Dm to 0.8, and the last branch
        // brings that back to 0.6.
        if (tonicSixFour)
        {
            // Compares the root only, so every chord on the tonic is capped, whatever its quality
            // or type. Taking the minimum leaves a score that is already below 0.45 untouched.
            if (rootPc == tonicPc)
                candidate.score = std::min (candidate.score, 0.45);
            else if (eligible && (isAmong (semitones, qualityId, { { 7, Q::maj }, { 7, Q::dom7 } })
                                  || (! isMajor && isAmong (semitones, qualityId, { { 7, Q::min }, { 7, Q::min7 } }))))
                MusicTheory::raiseScoreTo (candidate, 0.8);
            else if (eligible && ! isMajor && isAmong (semitones, qualityId, { { 2, Q::min }, { 2, Q::min7 }, { 5, Q::maj }, { 5, Q::dom7 } }))
                candidate.score = 0.6;
        }
    }
}

} // namespace ostinel
