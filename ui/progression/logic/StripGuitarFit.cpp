/*
 * Builds the per-chord lists first and fits the whole progression last, because fitGuitarPositions
 * needs all candidates and picks together. The lists in the result run parallel to the chords, so
 * one index serves them all. The caller owns the cache, which gains an entry for each new key and
 * outlives the call.
 */
#include "StripGuitarFit.h"

namespace ostinel
{

juce::String guitarCandidateKey (const GuitarChordSpec& request)
{
    juce::String key;
    // The comma keeps tones 1, 11 apart from 11, 1, which would both read "111" and share one
    // cache entry.
    for (const int tone : request.tones)
        key << tone << ",";
    key << "b" << request.bass << "r" << request.root << "s" << request.sus4PitchClass;
    if (request.plainDimOrAug)
        key << "t";
    key << "o" << (int) request.omitGroups.size();
    for (const auto& group : request.omitGroups)
    {
        key << "|";
        for (const auto& tone : group)
            key << tone.pitchClass << tone.label;
    }
    return key;
}

StripGuitarFit fitStripGuitarShapes (const std::vector<Chord>& chords, GuitarCandidateCache& cache)
{
    StripGuitarFit fit;
    fit.candidates.reserve (chords.size());
    fit.picks.assign (chords.size(), -1);
    fit.rootPitchClasses.reserve (chords.size());

    for (size_t i = 0; i < chords.size(); ++i)
    {
        const auto request = buildGuitarChordSpec (chords[i]);
        fit.rootPitchClasses.push_back (request.root);

        if (request.tones.empty())
        {
            // An empty list holds the chord's place, so later chords keep their index.
            fit.candidates.emplace_back();
            continue;
        }

        const auto key = guitarCandidateKey (request);
        auto found = cache.find (key);
        // The key leaves out the tuning, which holds only while every entry is made with
        // standardGuitarTuning.
        if (found == cache.end())
            found = cache.emplace (key, selectGuitarCandidates (request, standardGuitarTuning)).first;

        // A copy: the user's pick goes into this chord's list, never into the cache.
        fit.candidates.push_back (found->second);

        const auto& stored = chords[i].guitarShape;
        if (stored.isEmpty())
            continue;

        if (const auto shape = parseGuitarShape (stored, request, standardGuitarTuning))
        {
            fit.picks[i] = placeStoredShape (fit.candidates.back(), *shape);
            ++fit.pickCount;
        }
    }

    fit.chosen = fitGuitarPositions (fit.candidates, fit.picks);
    return fit;
}

} // namespace ostinel
