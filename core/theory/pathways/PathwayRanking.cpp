/*
 * Orders candidate pathways, keeps one of each set that plays the same chords in substance, and
 * pages the survivors by ten. rankModulationPathways reduces each candidate to its sort keys,
 * sorts positions instead of the candidates, picks a winner per chord signature and only then
 * moves the candidates into the result. comparePathways builds the same keys for two candidates,
 * so it agrees with the sort when given the same priorities.
 */
#include "PathwayRanking.h"

#include "OfferedChords.h"

#include "core/theory/ChordQualities.h"
#include "core/theory/Notes.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>

namespace ostinel
{

namespace
{
    bool isAccepted (const ModulationPathway& candidate)
    {
        // The answer can change during ranking: a candidate that loses to its twin is given a
        // reason there.
        return candidate.rejectionReason.isEmpty();
    }

    int rootPitchClassOf (const ChordSuggestion& chord)
    {
        return MusicTheory::noteNameToPitchClass (chord.root);
    }

    int priorityOf (const ModulationPathway& candidate, const PathwayPriorityMap& priorities)
    {
        // The map goes by address, so a copy of a candidate is not found. It then counts as 0,
        // which wins ties because the lower priority ranks first.
        const auto found = priorities.find (&candidate);
        return found == priorities.end() ? 0 : found->second;
    }

    enum class StepRole { pivot, dominant, other };

    // Steps count from 0. In "pivot_ii_v" step 0 is the pivot, step 1 is other and step 2 the
    // dominant; an unlisted pair of kind and step is other.
    StepRole roleOfStep (const juce::String& kind, int step)
    {
        if (kind.startsWith ("pivot") && step == 0)
            return StepRole::pivot;

        struct DominantStep { const char* kind; int step; };
        static const DominantStep dominantSteps[] = {
            { "pivot_dominant",      1 },
            { "pivot_ii_v",          2 },
            { "direct_dominant",     0 },
            { "direct_ii_v",         1 },
            { "pivot_backdoor",      1 },
            { "pivot_backdoor_ii_v", 2 },
            { "pivot_aeolian",       2 },
            { "pivot_six_four",      2 },
        };

        for (const auto& row : dominantSteps)
            if (kind == row.kind && step == row.step)
                return StepRole::dominant;
        return StepRole::other;
    }
}

int pathwayOwnLength (const PathwaySummary& pathway)
{
    // The closing tonic is not counted: four chords that end on the new tonic have length 3.
    return (int) pathway.chords.size() - (pathway.endsOnNewTonic ? 1 : 0);
}

double meanStepScore (const ModulationPathway& candidate)
{
    // Without this an empty list would divide zero by zero, and the resulting NaN has no
    // meaningful bucket to sort by.
    if (candidate.stepScores.empty())
        return 0.0;
    return std::accumulate (candidate.stepScores.begin(), candidate.stepScores.end(), 0.0)
         / (double) candidate.stepScores.size();
}

// Both texts are written into one buffer: the ranking makes them for thousands
// of candidates.
juce::String pathwayChordText (const ModulationPathway& candidate)
{
    std::string text;
    text.reserve (candidate.chords.size() * 8);
    for (const auto& chord : candidate.chords)
    {
        const int root = rootPitchClassOf (chord);
        // Padding makes text order follow root order: "07:2180;" for G major sorts before "10:",
        // which a bare "7:" would not.
        if (root >= 0 && root < 10)
            text += '0';
        text += std::to_string (root);
        text += ':';
        text += std::to_string (chordPitchClassMask (root, chord.quality));
        text += ';';
    }
    return juce::String (text);
}

namespace
{
    bool endsWithDominantIntoTonic (const ModulationPathway& candidate, int dominant)
    {
        const auto count = candidate.chords.size();
        // The count is unsigned, so with fewer than two chords count - 2 would wrap to a huge
        // index.
        if (! candidate.endsOnNewTonic || count < 2)
            return false;

        const auto& beforeTonic = candidate.chords[count - 2];
        // The family ignores sevenths, so G and G7 into C both count, while a minor dominant does
        // not.
        return rootPitchClassOf (beforeTonic) == dominant && qualityIdOf (triadFamily (beforeTonic.quality)) == ChordQualityId::maj;
    }
}

bool endsWithDominantIntoTonic (const ModulationPathway& candidate, const KeyInfo& to)
{
    return endsWithDominantIntoTonic (candidate, MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (to.tonic) + 7));
}

juce::String pathwayChordSignature (const ModulationPathway& candidate)
{
    std::string signature;
    signature.reserve (candidate.chords.size() * 6);
    for (const auto& chord : candidate.chords)
    {
        // Only root and family go in, so Dm7 G7 C and Dm G C both give "2min;7maj;0maj;". A
        // suspended chord has no family and leaves just its root, as in "7;".
        signature += std::to_string (rootPitchClassOf (chord));
        signature += triadFamily (chord.quality).toRawUTF8();
        signature += ';';
    }
    return juce::String (signature);
}

// Counts departures from the preferred shapes: pivots with more than three notes first, dominants
// with three or fewer second. The smaller pair is better: Dm7 G C as "pivot_dominant" gives (1,
// 1), Dm G7 C gives (0, 0).
std::pair<int, int> countRouteChordShapes (const ModulationPathway& candidate)
{
    std::pair<int, int> shapes { 0, 0 };
    const int ownLength = pathwayOwnLength (candidate);

    for (int i = 0; i < ownLength; ++i)
    {
        const int toneCount = MusicTheory::getQualityToneCount (candidate.chords[(size_t) i].quality);
        switch (roleOfStep (candidate.kind, i))
        {
            case StepRole::pivot:    if (toneCount > 3)  ++shapes.first;  break;
            case StepRole::dominant: if (toneCount <= 3) ++shapes.second; break;
            case StepRole::other:    break;
        }
    }
    return shapes;
}

long long pathwayScoreBucket (double score)
{
    // Whole billionths make nearly equal sums equal: 0.1 + 0.2 and 0.3 both give 300000000.
    // Comparing with a tolerance instead would not be transitive, which a sort needs.
    return std::llround (score * 1.0e9);
}

namespace
{
    // What the order of candidates reads of one of them, worked out once before
    // sorting: a sort compares each candidate many times. The chord text, the
    // last tie-break, is made only when two candidates come that far.
    struct RankKeys
    {
        // Points into the caller's candidates, which must stay in place while the keys are in use.
        const ModulationPathway* candidate = nullptr;
        bool accepted = false;
        long long score = 0;
        int length = 0;
        bool cadence = false;
        int commonTones = 0;
        long long mean = 0;
        int priority = 0;
        // Mutable because the comparison sees the keys as const and fills this in on first use.
        mutable std::optional<juce::String> chordText;

        const juce::String& text() const
        {
            if (! chordText.has_value())
                chordText = pathwayChordText (*candidate);
            return *chordText;
        }
    };

    RankKeys rankKeysOf (const ModulationPathway& candidate, int dominantOfTarget, int priority)
    {
        RankKeys keys;
        keys.candidate = &candidate;
        keys.accepted = isAccepted (candidate);
        // A rejected candidate keeps the default keys, since the order reads nothing else of it.
        if (! keys.accepted)
            return keys;

        keys.score = pathwayScoreBucket (candidate.score);
        keys.length = pathwayOwnLength (candidate);
        keys.cadence = endsWithDominantIntoTonic (candidate, dominantOfTarget);
        keys.commonTones = candidate.commonTones;
        keys.mean = pathwayScoreBucket (meanStepScore (candidate));
        keys.priority = priority;
        return keys;
    }

    // Every rule compares one derived key of each side, so the whole is a
    // lexicographic order and stays a strict weak ordering.
    bool ranksBefore (const RankKeys& a, const RankKeys& b)
    {
        if (a.accepted != b.accepted)
            return a.accepted;
        // Two rejected candidates count as equal, so the stable sort leaves them in the order they
        // came in.
        if (! a.accepted)
            return false;

        if (a.score != b.score)             return a.score > b.score;
        if (a.length != b.length)           return a.length < b.length;
        if (a.cadence != b.cadence)         return a.cadence;
        if (a.commonTones != b.commonTones) return a.commonTones > b.commonTones;
        if (a.mean != b.mean)               return a.mean > b.mean;
        if (a.priority != b.priority)       return a.priority < b.priority;
        return a.text() < b.text();
    }

    int dominantOf (const KeyInfo& to)
    {
        // The fifth above the tonic, wrapped into 0 to 11: for A, 9 + 7 = 16 becomes 4, which is
        // E.
        return MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (to.tonic) + 7);
    }
}

bool comparePathways (const ModulationPathway& a, const ModulationPathway& b, const KeyInfo& to,
                      const PathwayPriorityMap& priorities)
{
    const int dominant = dominantOf (to);
    return ranksBefore (rankKeysOf (a, dominant, priorityOf (a, priorities)),
                        rankKeysOf (b, dominant, priorityOf (b, priorities)));
}

MusicTheory::ModulationPathwaysResult rankModulationPathways (std::vector<ModulationPathway> candidates,
                                                              const KeyInfo& to, const std::vector<int>& routePriorities)
{
    const int dominant = dominantOf (to);
    std::vector<RankKeys> keys;
    keys.reserve (candidates.size());
    // Priorities belong to candidates by position; a candidate beyond the end of the list gets 0.
    for (size_t i = 0; i < candidates.size(); ++i)
        keys.push_back (rankKeysOf (candidates[i], dominant, i < routePriorities.size() ? routePriorities[i] : 0));

    // Sorting positions leaves the candidates where they are, so the pointers in the keys and the
    // match with the priorities hold.
    std::vector<size_t> rank (candidates.size());
    std::iota (rank.begin(), rank.end(), size_t { 0 });
    std::stable_sort (rank.begin(), rank.end(), [&] (size_t a, size_t b) { return ranksBefore (keys[a], keys[b]); });

    // Of the pathways that play the same chords in substance, prefer the one
    // whose pivot is a plain triad and whose dominant is a seventh.
    std::vector<juce::String> signatures (rank.size());
    std::map<juce::String, size_t> preferredBySignature;
    for (size_t r = 0; r < rank.size(); ++r)
    {
        const auto& current = candidates[rank[r]];
        if (! isAccepted (current))
            continue;

        signatures[r] = pathwayChordSignature (current);
        // The value is a place in the ranking, not an index into candidates. The first one stored
        // is the best-ranked of its twins.
        auto [entry, isNew] = preferredBySignature.try_emplace (signatures[r], r);
        if (isNew)
            continue;

        const auto& preferred = candidates[rank[entry->second]];
        const auto currentShapes = countRouteChordShapes (current);
        const auto preferredShapes = countRouteChordShapes (preferred);

        // Pairs compare the pivot count first and the dominant count second. On a full tie the
        // better-ranked twin stays. A winner keeps its own place in the ranking and does not move
        // up to that of the twin it beats.
        if (currentShapes < preferredShapes
            || (currentShapes == preferredShapes && current.commonTones > preferred.commonTones))
            entry->second = r;
    }

    MusicTheory::ModulationPathwaysResult result;
    result.candidates.reserve (candidates.size());

    for (size_t r = 0; r < rank.size(); ++r)
    {
        auto& candidate = candidates[rank[r]];
        if (isAccepted (candidate))
        {
            // The lookup cannot miss, because the loop above entered the signature of every
            // accepted candidate.
            if (preferredBySignature.at (signatures[r]) == r)
            {
                // The size is read before the push, so the first ten get group 1 and the eleventh,
                // at size 10, gets group 2. It is set before the copy so that both lists carry it.
                candidate.group = (int) (result.pathways.size() / 10) + 1;
                result.pathways.push_back (static_cast<const PathwaySummary&> (candidate));
            }
            else
            {
                candidate.rejectionReason = duplicateTwinReason;
            }
        }
        // The move comes last because the summary above is copied from this candidate.
        result.candidates.push_back (std::move (candidate));
    }

    // The popup shows pages of ten: within a page the shorter pathways come first.
    for (size_t start = 0; start < result.pathways.size(); start += 10)
    {
        // The last page may be short: 23 pathways give 0 to 10, 10 to 20 and 20 to 23. Sorting
        // inside a page keeps the group numbers in line with the pages, and equal lengths keep
        // their ranking order.
        const auto end = std::min (start + 10, result.pathways.size());
        std::stable_sort (result.pathways.begin() + (std::ptrdiff_t) start, result.pathways.begin() + (std::ptrdiff_t) end,
                          [] (const PathwaySummary& a, const PathwaySummary& b) {
                              return pathwayOwnLength (a) < pathwayOwnLength (b);
                          });
    }

    // Twins dropped above now carry a reason but still stand among the accepted. This moves them
    // behind those, ahead of the candidates that arrived rejected.
    std::stable_partition (result.candidates.begin(), result.candidates.end(), isAccepted);
    return result;
}

} // namespace ostinel
