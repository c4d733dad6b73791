#pragma once

#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"

#include <juce_core/juce_core.h>

#include <map>
#include <utility>
#include <vector>

namespace ostinel
{

// One accepted pathway: the chords to play from the key in force into the
// target key, and how good they are.
struct PathwaySummary
{
    juce::String kind;                   // route template kind ("pivot_dominant")
    juce::String name;                   // its display name ("Pivot + V7")
    std::vector<ChordSuggestion> chords; // one per route step, then the appended tonic
    int pivotIndex = 0;                  // steps up to here are chords of the source key
    double score = 0.0;                  // 0..1
    int commonTones = 0;                 // pitch classes held over between neighbours
    bool endsOnNewTonic = false;         // the search appended the new tonic
};

// One evaluated candidate: a pathway with how it was scored, or why it failed.
struct ModulationPathway : PathwaySummary
{
    std::vector<double> stepScores;
    juce::StringArray stepLabels;  // tab id of each chord found
    double lengthFactor = 1.0;
    double routeWeight = 1.0;
    juce::String rejectionReason;  // empty when accepted
    int group = 0;                 // 1-based block of ten among the accepted; 0 otherwise
};

namespace MusicTheory
{
    struct ModulationPathwaysResult
    {
        std::vector<PathwaySummary> pathways;       // accepted, best first, twins removed
        std::vector<ModulationPathway> candidates;  // accepted in rank order, then the others
    };
}

// Route priority of each candidate (the priority of the template it came from).
// A candidate missing from the map counts as priority 0.
using PathwayPriorityMap = std::map<const ModulationPathway*, int>;

inline constexpr const char* duplicateTwinReason = "duplicate of a preferred twin";

double meanStepScore (const ModulationPathway& candidate);
juce::String pathwayChordText (const ModulationPathway& candidate);
bool endsWithDominantIntoTonic (const ModulationPathway& candidate, const KeyInfo& to);
juce::String pathwayChordSignature (const ModulationPathway& candidate);

// (pivot steps with a seventh or larger, dominant steps that are plain triads):
// of two twins the one with fewer of both is preferred.
std::pair<int, int> countRouteChordShapes (const ModulationPathway& candidate);

// Number of chords without the appended tonic.
int pathwayOwnLength (const PathwaySummary& pathway);

// Scores are compared in steps of 1e-9 (rounded to the nearest step), so
// scores that differ only by rounding count as equal while the order stays a
// strict weak ordering.
long long pathwayScoreBucket (double score);

// True when a ranks before b: accepted first, then higher score, shorter,
// ending with the new dominant into the tonic, more common tones, higher mean
// step score, lower route priority, smaller chord text.
bool comparePathways (const ModulationPathway& a, const ModulationPathway& b, const KeyInfo& to,
                      const PathwayPriorityMap& priorities);

// Ranks the candidates (in route order), marks duplicates, numbers the
// accepted pathways in blocks of ten and fills both lists of the result.
MusicTheory::ModulationPathwaysResult rankModulationPathways (std::vector<ModulationPathway> candidates,
                                                              const KeyInfo& to, const std::vector<int>& routePriorities);

} // namespace ostinel
