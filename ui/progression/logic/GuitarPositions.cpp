/*
 * Chooses one guitar shape per chord so that the shapes' own costs plus the hand's moves between
 * them stay low, while repeated chords tend to keep one shape. fitGuitarPositions flattens the
 * candidates into a PositionProblem, fits the whole sequence once without picks, then lets a
 * SegmentFit redo the stretch from each pick to the next. Inside a segment, a cheapest-path pass
 * gives a first answer and a second stage tries to bring equal chords onto one shape. An entry of
 * -1 means that a chord has no shape, and such chords are skipped when moves are counted.
 */
#include "GuitarPositions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace ostinel
{

namespace
{
    constexpr float openPositionCentre = 1.5f;
    constexpr float plainMoveWeight = 0.6f;
    constexpr float pickedMoveWeight = 1.5f;
    constexpr float comfortableReach = 4.0f; // frets the hand moves without the extra cost
    constexpr float longMoveWeight = 1.5f;
    constexpr float repeatedChordTolerance = 1.5f;
    constexpr float unreachable = std::numeric_limits<float>::infinity();

    // The cost grows linearly up to comfortableReach and more steeply beyond it. A move of 6 frets
    // costs 0.6 * 6 + 1.5 * 2 = 6.6, or 1.5 * 6 + 1.5 * 2 = 12 when weighted.
    float moveCost (float fromCentre, float toCentre, bool weighted) noexcept
    {
        const float d = std::abs (toCentre - fromCentre);
        return (weighted ? pickedMoveWeight : plainMoveWeight) * d + longMoveWeight * std::max (d - comfortableReach, 0.0f);
    }

    bool indexes (int entry, int count) noexcept { return entry >= 0 && entry < count; }

    // Keeps values ascending and without duplicates. The search relies on both: the size then
    // tells how many different shapes there are, and lower indices are tried first.
    void insertSorted (std::vector<int>& values, int value)
    {
        const auto at = std::lower_bound (values.begin(), values.end(), value);
        if (at == values.end() || *at != value)
            values.insert (at, value);
    }

    // The candidate lists as the fitting reads them: a cost and a hand centre per
    // candidate, and one id per distinct list, so that "the same chord" is one
    // integer comparison.
    struct PositionProblem
    {
        std::vector<int> first; // chord c's candidates are first[c] … first[c + 1] - 1
        std::vector<float> cost;
        std::vector<float> centre;
        std::vector<int> listId;
        std::vector<int> nextWithSameList; // the chord count when there is none
        int listCount = 0;

        explicit PositionProblem (const std::vector<std::vector<GuitarShape>>& candidates)
        {
            const int chords = (int) candidates.size();
            std::map<std::vector<GuitarFrets>, int> ids;

            first.reserve ((size_t) chords + 1);
            listId.reserve ((size_t) chords);
            for (const auto& list : candidates)
            {
                first.push_back ((int) cost.size());
                std::vector<GuitarFrets> frets;
                frets.reserve (list.size());
                for (const auto& shape : list)
                {
                    cost.push_back (shape.cost);
                    centre.push_back (shapeHandCentre (shape));
                    frets.push_back (shape.frets);
                }
                // A list seen before returns its old id, a new one gets the next free number.
                // Lists are equal when their frets agree in the same order; the costs are not
                // compared.
                listId.push_back (ids.emplace (std::move (frets), (int) ids.size()).first->second);
            }
            // The closing entry lets count() read first[chord + 1] for the last chord too, and
            // keeps first[0] valid when there are no chords.
            first.push_back ((int) cost.size());
            listCount = (int) ids.size();

            nextWithSameList.assign ((size_t) chords, chords);
            // Walking backwards, following holds the nearest later chord for each list id. For the
            // lists A B A the ids are 0 1 0 and nextWithSameList becomes 2 3 3, where 3 is the
            // chord count.
            std::vector<int> following ((size_t) listCount, chords);
            for (int c = chords - 1; c >= 0; --c)
            {
                nextWithSameList[(size_t) c] = following[(size_t) listId[(size_t) c]];
                following[(size_t) listId[(size_t) c]] = c;
            }
        }

        int chordCount() const noexcept { return (int) listId.size(); }
        int count (int chord) const noexcept { return first[(size_t) chord + 1] - first[(size_t) chord]; }
        float costOf (int chord, int index) const noexcept { return cost[(size_t) (first[(size_t) chord] + index)]; }
        float centreOf (int chord, int index) const noexcept { return centre[(size_t) (first[(size_t) chord] + index)]; }
    };

    // Per list id, the candidate indices that chords before a search already use.
    using EarlierShapes = std::vector<std::vector<int>>;

    // The fitting of the chords begin … end - 1, every other chord treated as having
    // no candidates. Entries (fixed, forced, picks, paths) are indexed from begin.
    class SegmentFit
    {
    public:
        using Entries = std::vector<int>;

        // Sizes the work arrays once for all candidates of the segment, so that the many passes of
        // a search need not allocate them again. cameFrom takes its size from running and must
        // stay declared after it. The problem is held by reference and has to outlive this object.
        SegmentFit (const PositionProblem& p, int firstChord, int endChord)
            : problem (p), begin (firstChord), size (endChord - firstChord),
              running ((size_t) (p.first[(size_t) endChord] - p.first[(size_t) firstChord])),
              cameFrom (running.size()),
              shapedBefore ((size_t) size, -1)
        {
        }

        // fixedChord counts from begin, and -1 means that nothing is fixed. The search starts from
        // the cheapest path, then takes each group of equal chords in turn and tries to give the
        // whole group one shape. A group is changed only if the total cost of the segment rises by
        // no more than repeatedChordTolerance. The groups are handled in order of first
        // appearance, and each decision binds the ones after it.
        Entries searchGuitarPositions (int fixedChord, int fixedShape, const EarlierShapes& earlier)
        {
            Entries fixed ((size_t) size, -1);
            if (fixedChord >= 0)
                fixed[(size_t) fixedChord] = fixedShape;

            // Only moves touching the fixed chord are weighted in this search.
            const Entries& picks = fixed;

            auto path = findShapePathWithFallback (fixed, picks);
            auto forced = fixed;
            // Marks the members of groups already handled, so that a repeated chord is not fitted
            // again at its later places.
            std::vector<char> visited ((size_t) size, 0);
            std::vector<int> group, used, options, pinned;

            for (int i = 0; i < size; ++i)
            {
                if (visited[(size_t) i] != 0 || path[(size_t) i] < 0)
                    continue;

                // Every later occurrence of this chord that has a shape.
                group.clear();
                // The walk starts with chord i itself. The links run over the whole sequence, so
                // the bound is needed to stop at the end of the segment.
                for (int c = begin + i; c < begin + size; c = problem.nextWithSameList[(size_t) c])
                {
                    const int local = c - begin;
                    if (visited[(size_t) local] == 0 && path[(size_t) local] >= 0)
                    {
                        group.push_back (local);
                        visited[(size_t) local] = 1;
                    }
                }

                used.clear();
                pinned.clear();
                // used gathers the shapes the current path gives the group, and pinned those that
                // members are already held to.
                for (const int g : group)
                {
                    insertSorted (used, path[(size_t) g]);
                    if (isValid (forced, g))
                        insertSorted (pinned, forced[(size_t) g]);
                }

                options = used;
                const int id = problem.listId[(size_t) (begin + i)];
                // The first pass hands over an empty list, so the id is checked against its size
                // before it is used.
                if ((size_t) id < earlier.size())
                    for (const int shape : earlier[(size_t) id])
                        insertSorted (options, shape);

                // With one option the group already agrees with itself and with the earlier
                // chords, so there is nothing to try. A chord that occurs once in the segment
                // still gets past this point if an earlier occurrence used another shape.
                if (options.size() < 2)
                    continue;

                // Measured again for each group, because an accepted group replaces path. The
                // tolerance therefore applies to each group and not to the search as a whole.
                const float pathCost = shapeSequenceCost (path, picks);
                float bestCost = unreachable;
                Entries bestPath, bestForced;

                // A held member leaves no choice, so only its shape is offered to the rest of the
                // group.
                for (const int shape : pinned.empty() ? options : pinned)
                {
                    auto trialForced = forced;
                    // Members already held keep their own shape; only the free ones are given the
                    // trial shape.
                    for (const int g : group)
                        if (! isValid (trialForced, g))
                            trialForced[(size_t) g] = shape;

                    // The whole segment is solved again, since holding this group can make other
                    // shapes cheaper for the chords between its members.
                    auto trial = findCheapestShapePath (trialForced, picks, true);
                    if (leavesShapedChordEmpty (trial))
                        trial = findCheapestShapePath (trialForced, picks, false);

                    const float trialCost = shapeSequenceCost (trial, picks);
                    // The strict comparison leaves a tie with the option tried first, which is the
                    // lower index.
                    if (trialCost < bestCost)
                    {
                        bestCost = trialCost;
                        bestPath = std::move (trial);
                        bestForced = std::move (trialForced);
                    }
                }

                // Later groups are fitted with this one held to its shape.
                if (! bestPath.empty() && bestCost <= pathCost + repeatedChordTolerance)
                {
                    path = std::move (bestPath);
                    forced = std::move (bestForced);
                }
            }

            return path;
        }

    private:
        const PositionProblem& problem;
        const int begin;
        const int size;
        // For each candidate of the segment, the cost of the cheapest way to reach it. Each pass
        // overwrites the values, so they are valid only until the next one.
        std::vector<float> running;
        // For each candidate, the index chosen at the previous chord with candidates, or -1 where
        // a path begins.
        std::vector<int> cameFrom;
        std::vector<int> shapedBefore; // per chord, the chord with candidates before it

        int chord (int local) const noexcept { return begin + local; }
        int count (int local) const noexcept { return problem.count (chord (local)); }
        // Start of a chord's candidates in running and cameFrom, which begin at the segment's
        // first candidate and not at the first of the problem.
        int offset (int local) const noexcept { return problem.first[(size_t) chord (local)] - problem.first[(size_t) begin]; }

        bool isValid (const Entries& entries, int local) const noexcept
        {
            return indexes (entries[(size_t) local], count (local));
        }

        // Tells whether a pass failed. When a chord cannot be reached, nothing after it can be
        // either, and the pass returns -1 throughout.
        bool leavesShapedChordEmpty (const Entries& path) const noexcept
        {
            for (int i = 0; i < size; ++i)
                if (count (i) > 0 && path[(size_t) i] < 0)
                    return true;
            return false;
        }

        // Adds up a path in the same way as the free function of this name, but from the flattened
        // arrays. A chord without a shape adds nothing, and the move is counted from the last
        // chord that had one.
        float shapeSequenceCost (const Entries& path, const Entries& picks) const noexcept
        {
            float total = 0.0f;
            int previous = -1;
            for (int i = 0; i < size; ++i)
            {
                const int shape = path[(size_t) i];
                if (! indexes (shape, count (i)))
                    continue;

                total += problem.costOf (chord (i), shape);
                if (previous >= 0)
                    total += moveCost (problem.centreOf (chord (previous), path[(size_t) previous]),
                                       problem.centreOf (chord (i), shape),
                                       isValid (picks, previous) || isValid (picks, i));
                previous = i;
            }
            return total;
        }

        // The repeated-chord rule can contradict the fixed entries when equal neighbours are held
        // to different shapes. The second pass drops the rule, so that those chords still get a
        // shape.
        Entries findShapePathWithFallback (const Entries& fixed, const Entries& picks)
        {
            auto path = findCheapestShapePath (fixed, picks, true);
            if (leavesShapedChordEmpty (path))
                path = findCheapestShapePath (fixed, picks, false);
            return path;
        }

        // One pass over the chords with candidates: the cheapest way to reach each
        // candidate from the one before, the lower index winning ties. With the
        // repeated-chord rule a chord equal to the one before keeps its candidate.
        Entries findCheapestShapePath (const Entries& fixed, const Entries& picks, bool repeatedChordRule)
        {
            Entries path ((size_t) size, -1);
            int previous = -1;
            int last = -1;

            for (int h = 0; h < size; ++h)
            {
                const int n = count (h);
                if (n == 0)
                    continue;

                // The one candidate allowed at this chord, or -1 when it is free. An entry outside
                // the chord's range counts as free.
                const int only = isValid (fixed, h) ? fixed[(size_t) h] : -1;
                float* run = running.data() + offset (h);
                int* from = cameFrom.data() + offset (h);

                if (previous < 0)
                {
                    for (int j = 0; j < n; ++j)
                    {
                        run[j] = (only < 0 || only == j) ? problem.costOf (chord (h), j) : unreachable;
                        from[j] = -1;
                    }
                }
                else
                {
                    const float* before = running.data() + offset (previous);
                    const int m = count (previous);
                    const bool weighted = isValid (picks, previous) || isValid (picks, h);
                    // Equal ids mean equal lists, so index j stands for the same frets at both
                    // chords and is within range for both.
                    const bool sameChord = repeatedChordRule
                                           && problem.listId[(size_t) chord (previous)] == problem.listId[(size_t) chord (h)];

                    for (int j = 0; j < n; ++j)
                    {
                        run[j] = unreachable;
                        from[j] = -1;
                        if (only >= 0 && only != j)
                            continue;

                        const float base = problem.costOf (chord (h), j);
                        const float centre = problem.centreOf (chord (h), j);
                        const int lFirst = sameChord ? j : 0;
                        const int lEnd = sameChord ? j + 1 : m;
                        for (int l = lFirst; l < lEnd; ++l)
                        {
                            if (before[l] == unreachable)
                                continue;
                            // Suppose the chord before offers cost 1 at centre 1.5 or cost 0 at
                            // centre 7, and this candidate has cost 0 at centre 1.5. The first way
                            // totals 1; the second adds a plain move of 5.5 frets, 3.3 + 2.25 =
                            // 5.55, so the first wins although its own shape costs more.
                            const float total = (base + before[l]) + moveCost (problem.centreOf (chord (previous), l), centre, weighted);
                            if (total < run[j])
                            {
                                run[j] = total;
                                from[j] = l;
                            }
                        }
                    }
                }

                // Remembers the link over chords without candidates, so that the walk back can
                // step over them as the pass did.
                shapedBefore[(size_t) h] = previous;
                previous = h;
                last = h;
            }

            if (last < 0)
                return path;

            const float* run = running.data() + offset (last);
            int shape = -1;
            // The cheapest end point decides the whole path. If no candidate was reached, the path
            // stays at -1 for every chord.
            for (int j = 0; j < count (last); ++j)
                if (run[j] != unreachable && (shape < 0 || run[j] < run[shape]))
                    shape = j;
            if (shape < 0)
                return path;

            // Reads the path from its end to its start. cameFrom is -1 at the first chord with
            // candidates, which ends the loop.
            for (int h = last; h >= 0 && shape >= 0; h = shapedBefore[(size_t) h])
            {
                path[(size_t) h] = shape;
                shape = cameFrom[(size_t) (offset (h) + shape)];
            }
            return path;
        }
    };
}

// The position of the hand as one number, midway between the lowest and the highest fretted fret:
// frets 5 to 7 give 6. Open and muted strings do not count, and a shape with base fret 0 gets a
// fixed centre whatever its frets are.
float shapeHandCentre (const GuitarShape& shape)
{
    if (shapeBaseFret (shape) == 0)
        return openPositionCentre;

    int lowest = 0;
    int highest = 0;
    for (const int fret : shape.frets)
        if (fret > 0)
        {
            lowest = lowest == 0 ? fret : std::min (lowest, fret);
            highest = std::max (highest, fret);
        }
    return (float) (lowest + highest) * 0.5f;
}

float shapeTransitionCost (const GuitarShape& from, const GuitarShape& to, bool weighted)
{
    return moveCost (shapeHandCentre (from), shapeHandCentre (to), weighted);
}

// Recomputes the cost of a finished assignment from the shapes themselves. Here every valid pick
// makes the moves on both its sides weighted, whereas a segment search weights only those at its
// own fixed chord. Its sum and the one in SegmentFit must stay in step, or the two will rate the
// same path differently.
float shapeSequenceCost (const std::vector<std::vector<GuitarShape>>& candidates,
                         const std::vector<int>& assignment,
                         const std::vector<int>& picks)
{
    // A vector that is too short or an index out of range reads as -1, so picks may be empty or
    // end early.
    const auto entryOf = [&] (const std::vector<int>& entries, size_t chord) {
        return chord < entries.size() && indexes (entries[chord], (int) candidates[chord].size()) ? entries[chord] : -1;
    };

    float total = 0.0f;
    const GuitarShape* previous = nullptr;
    bool previousPicked = false;
    for (size_t c = 0; c < candidates.size(); ++c)
    {
        const int index = entryOf (assignment, c);
        if (index < 0)
            continue;

        const auto& shape = candidates[c][(size_t) index];
        const bool picked = entryOf (picks, c) >= 0;
        total += shape.cost;
        if (previous != nullptr)
            total += shapeTransitionCost (*previous, shape, previousPicked || picked);
        previous = &shape;
        previousPicked = picked;
    }
    return total;
}

// Returns the index of the stored shape, inserting it if no candidate has the same frets. An
// insertion moves the candidates behind it up by one, so indices taken earlier may need adjusting.
int placeStoredShape (std::vector<GuitarShape>& candidates, const GuitarShape& stored)
{
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].frets == stored.frets)
            return (int) i;

    const int position = shapeBaseFret (stored);
    // Goes in before the first higher base fret, hence after equal ones: with base frets 0, 3, 5,
    // 7, a shape at 5 lands at index 3. The list stays ordered only if it was ordered before.
    const auto at = std::find_if (candidates.begin(), candidates.end(),
                                  [position] (const GuitarShape& shape) { return shapeBaseFret (shape) > position; });
    return (int) std::distance (candidates.begin(), candidates.insert (at, stored));
}

std::vector<int> fitGuitarPositions (const std::vector<std::vector<GuitarShape>>& candidates, const std::vector<int>& picks)
{
    const PositionProblem problem (candidates);
    const int chords = problem.chordCount();

    std::vector<int> pickedChords;
    // Picks that are missing or out of range are dropped here. The rest are in ascending order,
    // which the segments below depend on.
    for (int c = 0; c < chords && c < (int) picks.size(); ++c)
        if (indexes (picks[(size_t) c], problem.count (c)))
            pickedChords.push_back (c);

    // The first pass ignores the picks.
    auto result = SegmentFit (problem, 0, chords).searchGuitarPositions (-1, -1, {});

    // Each pick fixes its chord and re-fits the chords up to the next pick. Its
    // search ends at that next pick (taken as a free chord): whatever lies beyond
    // would be re-fitted from there anyway, and walking it from every pick made the
    // fitting grow with the square of the chord count.
    EarlierShapes earlier ((size_t) problem.listCount);
    // Chords before this one are already entered in earlier. It only moves forward, so each chord
    // is entered at most once.
    int settled = 0;
    for (size_t p = 0; p < pickedChords.size(); ++p)
    {
        const int k = pickedChords[p];
        const int nextPick = p + 1 < pickedChords.size() ? pickedChords[p + 1] : chords;

        // Everything before k is final now, because this refit and the later ones write only from
        // k onwards. Those shapes become options for equal chords in the segment.
        for (; settled < k; ++settled)
            if (result[(size_t) settled] >= 0)
                insertSorted (earlier[(size_t) problem.listId[(size_t) settled]], result[(size_t) settled]);

        // With picks at chords 2 and 5 of 8, the first refit covers 2 to 5 and the second 5 to 7.
        // The fixed chord is 0 because a segment counts from its own start.
        const auto refit = SegmentFit (problem, k, std::min (nextPick + 1, chords))
                               .searchGuitarPositions (0, picks[(size_t) k], earlier);
        // Leaves out the next pick, which was searched as a free chord and gets its picked shape
        // from its own refit. In the example above, chords 2 to 4 are copied.
        std::copy (refit.begin(), refit.begin() + (nextPick - k), result.begin() + k);
    }

    return result;
}

} // namespace ostinel
