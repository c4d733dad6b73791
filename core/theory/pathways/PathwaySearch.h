#pragma once

#include "PathwayRanking.h"

#include "core/theory/Chord.h"
#include "core/theory/KeyInfo.h"

#include <atomic>
#include <vector>

namespace ostinel
{

namespace MusicTheory
{
    // Short chord routes from the key in force to the target key, each step
    // checked against what the suggestion engine offers at that point of the
    // progression, scored, ranked and freed of near-duplicates; rejected
    // candidates carry their reason. Pure: keeps no state between calls, may run
    // on several threads at once.
    //
    // stopAtFirst: return as soon as one route is accepted, unranked, with that
    // pathway only and no candidates.
    // cancel (may be null): once set, the search returns an empty result at the
    // next check; it checks before every route, every run of the suggestion
    // engine and every colour candidate. The search never writes the flag.
    //
    // An empty result also means: a target that cannot be modulated to, a custom
    // scale on either side, the same key, or no accepted route in a stop-at-first
    // search.
    ModulationPathwaysResult findModulationPathways (const std::vector<Chord>& progression, const KeyInfo& from,
                                                     const KeyInfo& to, bool stopAtFirst,
                                                     const std::atomic<bool>* cancel);

    // Whether a stop-at-first search finds a pathway.
    bool hasModulationPathway (const std::vector<Chord>& progression, const KeyInfo& from, const KeyInfo& to);
}

// The full search with a cancel flag.
MusicTheory::ModulationPathwaysResult findModulationPathwaysCancellable (const std::vector<Chord>& progression,
                                                                         const KeyInfo& from, const KeyInfo& to,
                                                                         const std::atomic<bool>* cancel);

// Major-minor scales and church modes can be modulated to; the other named
// scales and custom scales cannot.
bool canModulateToScale (const KeyInfo& key);

} // namespace ostinel
