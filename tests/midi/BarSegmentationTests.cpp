/*
 * Checks how a bar of cells is divided into segments and how the best division is picked. The
 * first tests fix the number of divisions and the lengths they may use. The last compares
 * bestBarSegmentation with Reference, a plain exhaustive search, on random scores; both must agree
 * on the winner even when several candidates tie.
 */
#include <core/midi/BarSegmentations.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <random>

using namespace ostinel;

TEST (BarSegmentations, CountsOfTheOrderedWaysToFillABar)
{
    // Order counts: three cells can be filled as 3, 2+1, 1+2 or 1+1+1. With lengths 8, 6, 4, 3, 2
    // and 1 the counts for 4 to 8 cells are 8, 15, 30, 58 and 114.
    EXPECT_EQ (barSegmentations (8, true, 1).count(), 114u);
    EXPECT_EQ (barSegmentations (12, true, 1).count(), 1655u);
    EXPECT_GT (barSegmentations (32, true, 1).count(), 1000000000u);
    EXPECT_EQ (barSegmentations (5, false, 3).count(), 0u); // 5 is no sum of 8, 6, 4 and 3
}

TEST (BarSegmentations, AnOrdinaryBarUsesOnlyLengthsOfAtLeastTheMinimumAPickupBarEveryLength)
{
    const std::vector<std::tuple<bool, int, std::vector<int>>> cases {
        { false, 1, { 8, 6, 4, 3, 2, 1 } },
        { false, 3, { 8, 6, 4, 3 } },
        { false, 7, { 8 } },
        { false, 9, { 8 } },  // no length is long enough: the whole note alone
        { true,  9, { 8, 6, 4, 3, 2, 1 } },
    };

    for (const auto& [pickup, minimum, lengths] : cases)
        EXPECT_EQ (barSegmentations (8, pickup, minimum).lengths, lengths) << pickup << " " << minimum;
}

namespace
{
    // The reference: every candidate listed depth first, longest lengths first, each
    // scored in full; the first with the highest score wins.
    struct Reference
    {
        const BarSegmentations& segmentations;
        const std::function<SegmentValue (int, int)>& value;
        const std::function<int (int)>& boundary;
        std::vector<int> current, best;
        // Lower than any real score, so the first allowed candidate is taken even if its points
        // are negative.
        long bestScore = std::numeric_limits<long>::min();

        void search (int start)
        {
            if (start == segmentations.cellCount)
            {
                long score = 0;
                int lastRoot = -1;
                int position = 0;
                for (size_t i = 0; i < current.size(); ++i)
                {
                    const auto v = value (position, position + current[i]);
                    // One segment that is not allowed rules out the whole candidate.
                    if (! v.allowed)
                        return;
                    score += v.points;
                    // A root earns 20 when it differs from the last one heard. A segment without a
                    // root (negative id) leaves lastRoot alone, so roots 1, none, 1 earn the 20
                    // once.
                    if (v.rootId >= 0 && v.rootId != lastRoot)
                        score += 20;
                    if (v.rootId >= 0)
                        lastRoot = v.rootId;
                    position += current[i];
                    // Only borders inside the bar score, not its end.
                    if (i + 1 < current.size())
                        score += boundary (position);
                }
                // Strictly greater, so the earlier candidate keeps a tie.
                if (score > bestScore)
                {
                    bestScore = score;
                    best = current;
                }
                return;
            }

            for (auto length : segmentations.lengths)
                if (start + length <= segmentations.cellCount)
                {
                    current.push_back (length);
                    search (start + length);
                    current.pop_back();
                }
        }
    };
}

TEST (BarSegmentations, TheSearchFindsTheFirstBestCandidateOfTheFullListing)
{
    // A fixed seed, and % instead of a library distribution, give the same trials on every
    // platform.
    std::mt19937 random (20240611);

    for (int trial = 0; trial < 3000; ++trial)
    {
        // Twelve cells at most keep the full listing short: 1655 candidates at the longest.
        const int n = 1 + (int) (random() % 12);
        const bool pickup = random() % 2 == 0;
        const auto segmentations = barSegmentations (n, pickup, 1 + (int) (random() % 9));

        // Few roots and few point values, so that ties are common.
        std::map<std::pair<int, int>, SegmentValue> values;
        // One segment in ten on average is not allowed; roots run from -1 (none) to 2 and points
        // are 0, -5 or -10.
        for (int s = 0; s < n; ++s)
            for (int e = s + 1; e <= n; ++e)
                values[{ s, e }] = { random() % 10 != 0, (int) (random() % 4) - 1, -(int) (random() % 3) * 5 };
        std::vector<int> boundaries ((size_t) n + 1);
        for (auto& b : boundaries)
            b = (int) (random() % 3) * 3;

        const std::function<SegmentValue (int, int)> value = [&] (int s, int e) { return values[{ s, e }]; };
        const std::function<int (int)> boundary = [&] (int position) { return boundaries[(size_t) position]; };

        Reference reference { segmentations, value, boundary, {}, {} };
        reference.search (0);
        // With no way to fill the bar, the listing finds nothing; the search must then give the
        // bar as one segment, if that is allowed.
        if (segmentations.count() == 0 && value (0, n).allowed)
            reference.best = { n };

        ASSERT_EQ (bestBarSegmentation (segmentations, value, boundary), reference.best) << "trial " << trial;
    }
}
