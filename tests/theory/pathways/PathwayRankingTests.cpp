/*
 * Checks how competing routes from one key to another are compared, how near-identical ones are
 * merged and how the survivors are listed. The tests build candidates by hand, with scores and
 * common tones set directly, so a single rule can be isolated. Pairwise tests call comparePathways
 * in both directions, while whole-list tests call rankModulationPathways, which returns the kept
 * pathways in display order and the candidates in rank order with rejected ones last. The final
 * tests pin the small measures behind those decisions: chord shapes, chord text, signature, mean
 * step score and the closing dominant.
 */
#include <core/theory/pathways/PathwayRanking.h>
#include <core/theory/suggestions/SuggestionDriver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace ostinel
{
namespace
{
    // Serves as the key being moved to, so the dominant in these tests is a chord on G.
    const KeyInfo cMajor ("C", "major");

    // Every chord gets the same score of 0.8, so a difference in rank can only come from the
    // candidate's own fields.
    ChordSuggestion chord (const char* root, const char* quality)
    {
        return MusicTheory::makeSuggestion (root, quality, {}, {}, {}, 0.8, false, {}, {}, {}, {}, {});
    }

    // The tests fill this by position in braces, so the order of the fields matters: kind, chords,
    // score, common tones, appended tonic, step scores, rejection reason. Trailing fields that are
    // left out keep the defaults below.
    struct CandidateFields
    {
        const char* kind = "pivot";
        std::vector<std::pair<const char*, const char*>> chords;
        double score = 0.5;
        int commonTones = 0;
        // True when the last chord is a tonic appended after the route's own chords, rather than
        // part of the route.
        bool endsOnNewTonic = false;
        // When left empty, makeCandidate gives each chord the candidate's score.
        std::vector<double> stepScores {};
        // Empty means accepted; any text makes the candidate a rejected one.
        const char* rejectionReason = "";
    };

    ModulationPathway makeCandidate (const CandidateFields& fields)
    {
        ModulationPathway c;
        c.kind = fields.kind;
        c.name = fields.kind;
        for (const auto& [root, quality] : fields.chords)
            c.chords.push_back (chord (root, quality));
        c.score = fields.score;
        c.commonTones = fields.commonTones;
        c.endsOnNewTonic = fields.endsOnNewTonic;
        // With the default, the mean step score equals the score: two chords at 0.5 give 0.5 and
        // 0.5. Candidates tied on score then also tie on the mean unless a test sets the steps.
        // The round brackets matter, because braces would build a list of two numbers instead of a
        // count and a value.
        c.stepScores = fields.stepScores.empty() ? std::vector<double> (c.chords.size(), fields.score) : fields.stepScores;
        c.rejectionReason = fields.rejectionReason;
        return c;
    }

    // Works on entries of both result lists, so the same pathway can be recognised by its chord
    // symbols in either one.
    juce::String symbolsOf (const PathwaySummary& pathway)
    {
        juce::StringArray symbols;
        for (const auto& c : pathway.chords)
            symbols.add (c.display);
        return symbols.joinIntoString (" ");
    }
}

// Walks down the rules in order of precedence: acceptance, score, length, dominant into the
// appended tonic, common tones, mean step score, route priority, chord text. Each case ties on the
// rules above the one it names.
TEST (PathwayRanking, EachRuleDecidesOnlyWhenTheEarlierOnesTie)
{
    struct Case
    {
        const char* rule;
        CandidateFields first;
        int firstPriority;
        CandidateFields second;
        int secondPriority;
        // The expected answers for (first, second) and (second, first). Both false means that
        // neither goes first, which is how a tie shows.
        bool firstRanksBefore;
        bool secondRanksBefore;
    };

    // Several cases set a later rule against the expected winner. For the mean step score, 0.5 and
    // 0.9 average 0.7 against 0.65, so the first wins although its priority 5 is worse than 0. In
    // the minor chord case, Gm would win if it counted as a dominant; as it does not, 4 common
    // tones beat 3.
    const Case cases[] = {
        { "accepted before rejected",
          { "pivot", { { "G", "7" } }, 0.1 }, 0, { "pivot", { { "G", "7" } }, 0.9, 0, false, {}, "Dm not offered" }, 0, true, false },
        { "two rejected are equal",
          { "pivot", { { "G", "7" } }, 0.1, 0, false, {}, "x" }, 0, { "pivot", { { "D", "7" } }, 0.9, 0, false, {}, "y" }, 5, false, false },
        { "higher score",
          { "pivot", { { "G", "7" }, { "C", "maj" } }, 0.8 }, 9, { "pivot", { { "G", "7" } }, 0.7 }, 0, true, false },
        { "scores apart by rounding only: the shorter",
          { "pivot", { { "G", "7" }, { "C", "maj" } }, 0.6624 }, 0,
          { "pivot", { { "G", "7" } }, 0.6624 - 1e-13 }, 0, false, true },
        { "the new dominant into the appended tonic",
          { "pivot", { { "G", "7" }, { "C", "maj" } }, 0.5, 0, true }, 0,
          { "pivot", { { "Bb", "7" }, { "C", "maj" } }, 0.5, 0, true }, 0, true, false },
        { "a minor chord on the fifth does not count as the dominant",
          { "pivot", { { "G", "min" }, { "C", "maj" } }, 0.5, 3, true }, 0,
          { "pivot", { { "Bb", "7" }, { "C", "maj" } }, 0.5, 4, true }, 0, false, true },
        { "more common tones",
          { "pivot", { { "E", "min" } }, 0.5, 3 }, 0, { "pivot", { { "A", "min" } }, 0.5, 2 }, 0, true, false },
        { "higher mean step score",
          { "pivot", { { "E", "min" }, { "C", "maj" } }, 0.5, 2, false, { 0.5, 0.9 } }, 5,
          { "pivot", { { "A", "min" }, { "C", "maj" } }, 0.5, 2, false, { 0.5, 0.8 } }, 0, true, false },
        { "lower route priority",
          { "pivot", { { "D", "maj" } }, 0.5 }, 7, { "pivot", { { "C", "maj" } }, 0.5 }, 3, false, true },
        { "smaller chord text: 00:145; before 02:580;",
          { "pivot", { { "D", "maj" } }, 0.5 }, 3, { "pivot", { { "C", "maj" } }, 0.5 }, 3, false, true },
        { "identical in every rule",
          { "pivot", { { "C", "maj" } }, 0.5 }, 3, { "direct_dominant", { { "C", "maj" } }, 0.5 }, 3, false, false },
    };

    for (const auto& c : cases)
    {
        const auto a = makeCandidate (c.first), b = makeCandidate (c.second);
        // Priorities are looked up by the candidate's address, so a and b must be the very objects
        // passed to the comparison, not copies.
        const PathwayPriorityMap priorities { { &a, c.firstPriority }, { &b, c.secondPriority } };
        EXPECT_EQ (comparePathways (a, b, cMajor, priorities), c.firstRanksBefore) << c.rule;
        EXPECT_EQ (comparePathways (b, a, cMajor, priorities), c.secondRanksBefore) << c.rule;
    }
}

// Tests the comparison as a sort predicate on 60 candidates whose scores are almost equal, by
// checking the ordering laws over all pairs and triples.
TEST (PathwayRanking, NearEqualScoresStillGiveAStrictWeakOrdering)
{
    // Scores that creep up in steps of 0.37e-9: a tolerance of 1e-9 would call
    // neighbours equal but the ends of the run different, which std::sort must not see.
    std::vector<ModulationPathway> candidates;
    const char* roots[] = { "C", "D", "E", "F", "G", "A", "B" };
    // With a tolerance of 1e-9, candidates 0 and 2 (0.74e-9 apart) would tie, and so would 2 and
    // 4, yet 0 and 4 (1.48e-9 apart) would not.
    for (int k = 0; k < 60; ++k)
    {
        CandidateFields fields;
        fields.chords = { { roots[k % 7], "maj" } };
        // Lengths, roots, common tones and priorities repeat with periods of 3, 7, 5 and 4, so the
        // later rules pull in different directions wherever scores count as equal.
        if (k % 3 == 0)
            fields.chords.push_back ({ "C", "maj" });
        fields.score = 0.5 + k * 0.37e-9;
        fields.commonTones = (k * 7) % 5;
        candidates.push_back (makeCandidate (fields));
    }
    PathwayPriorityMap priorities;
    // Filled only once the vector is complete, since push_back can move the elements and leave the
    // addresses used as keys dangling.
    for (size_t i = 0; i < candidates.size(); ++i)
        priorities[&candidates[i]] = (int) (i % 4);

    // Compares by index, so that sorting later moves the indices and not the candidates, whose
    // addresses the priorities depend on.
    auto before = [&] (size_t x, size_t y) { return comparePathways (candidates[x], candidates[y], cMajor, priorities); };
    auto equivalent = [&] (size_t x, size_t y) { return ! before (x, y) && ! before (y, x); };

    const size_t n = candidates.size();
    for (size_t a = 0; a < n; ++a)
    {
        // Nothing may rank before itself.
        ASSERT_FALSE (before (a, a));
        for (size_t b = 0; b < n; ++b)
        {
            if (before (a, b))
            {
                ASSERT_FALSE (before (b, a)) << a << " " << b;
            }
            for (size_t c = 0; c < n; ++c)
            {
                // Ranking before must carry over from a to b to c.
                if (before (a, b) && before (b, c))
                {
                    ASSERT_TRUE (before (a, c)) << a << " " << b << " " << c;
                }
                // Ties must carry over as well; this is the law that a plain tolerance on the
                // scores breaks.
                if (equivalent (a, b) && equivalent (b, c))
                {
                    ASSERT_TRUE (equivalent (a, c)) << a << " " << b << " " << c;
                }
            }
        }
    }

    // Scores clearly apart keep their order; scores apart by rounding only do not decide.
    const auto low = makeCandidate ({ "pivot", { { "C", "maj" }, { "G", "maj" } }, 0.5 });
    const auto high = makeCandidate ({ "pivot", { { "C", "maj" }, { "G", "maj" } }, 0.5 + 3e-9 });
    // Higher by 1e-14 but one chord longer. The score difference must be ignored, so the shorter
    // one ranks first.
    const auto sameButLonger = makeCandidate ({ "pivot", { { "C", "maj" }, { "G", "maj" }, { "C", "maj" } }, 0.5 + 1e-14 });
    // An empty priority map is enough here, because score or length settles both comparisons
    // before route priority is reached.
    EXPECT_TRUE (comparePathways (high, low, cMajor, {}));
    EXPECT_TRUE (comparePathways (low, sameButLonger, cMajor, {}));

    // Sorting them is sound: every neighbour pair is in order.
    std::vector<size_t> order (n);
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::stable_sort (order.begin(), order.end(), before);
    // Asks only that no later entry ranks before its predecessor, since neighbours may tie.
    for (size_t i = 0; i + 1 < n; ++i)
        EXPECT_FALSE (before (order[i + 1], order[i]));
}

TEST (PathwayRanking, OfTwoTwinsTheOneWithAPlainPivotAndASeventhOnTheDominantIsKept)
{
    // Same chords in substance: G7 then C. As a pivot, G7 is a seventh on the pivot
    // step (1, 0); as the V7 approach it is a seventh on the dominant step (0, 0).
    const std::vector<ModulationPathway> candidates {
        makeCandidate ({ "pivot", { { "G", "7" }, { "C", "maj" } }, 0.9, 3, true }),
        makeCandidate ({ "direct_dominant", { { "G", "7" }, { "C", "maj" } }, 0.7, 3, true }),
    };

    // Priorities are given by position in the candidate list. The direct dominant has both the
    // lower score and the worse priority, 6 against 0, and is still kept: the choice between twins
    // looks at chord shapes before rank.
    const auto result = rankModulationPathways (candidates, cMajor, { 0, 6 });
    ASSERT_EQ (result.pathways.size(), 1u);
    EXPECT_EQ (result.pathways.front().kind, "direct_dominant");
    EXPECT_DOUBLE_EQ (result.pathways.front().score, 0.7);

    // The losing twin is not dropped from the candidates. It moves behind the accepted one, with a
    // reason and group 0, while the kept one is in the first block, group 1.
    ASSERT_EQ (result.candidates.size(), 2u);
    EXPECT_EQ (result.candidates[0].kind, "direct_dominant");
    EXPECT_EQ (result.candidates[0].group, 1);
    EXPECT_EQ (result.candidates[1].kind, "pivot");
    EXPECT_EQ (result.candidates[1].rejectionReason, "duplicate of a preferred twin");
    EXPECT_EQ (result.candidates[1].group, 0);
}

TEST (PathwayRanking, TwinsWithTheSameShapesKeepTheOneWithMoreCommonTonesThenTheBetterRanked)
{
    // Am7 and Am are twins (same root, same triad); neither is a seventh on a dominant step.
    const std::vector<ModulationPathway> moreCommonTones {
        makeCandidate ({ "pivot", { { "A", "min" }, { "C", "maj" } }, 0.9, 1, true }),
        makeCandidate ({ "pivot", { { "A", "min" }, { "C", "maj" } }, 0.8, 2, true }),
    };
    // Two common tones beat one, even though the candidate with one has the higher score, 0.9
    // against 0.8.
    auto result = rankModulationPathways (moreCommonTones, cMajor, { 0, 0 });
    ASSERT_EQ (result.pathways.size(), 1u);
    EXPECT_DOUBLE_EQ (result.pathways.front().score, 0.8);

    // With shapes and common tones equal, the ordinary ranking decides. The better one is listed
    // second, so simply keeping the first twin seen would fail.
    const std::vector<ModulationPathway> exactTie {
        makeCandidate ({ "pivot", { { "A", "min" }, { "C", "maj" } }, 0.8, 2, true }),
        makeCandidate ({ "pivot", { { "A", "min" }, { "C", "maj" } }, 0.9, 2, true }),
    };
    result = rankModulationPathways (exactTie, cMajor, { 0, 0 });
    ASSERT_EQ (result.pathways.size(), 1u);
    EXPECT_DOUBLE_EQ (result.pathways.front().score, 0.9);
}

// Ranking by quality fixes which block of ten a pathway falls into; length only reorders pathways
// inside their block.
TEST (PathwayRanking, AcceptedPathwaysAreNumberedInBlocksOfTenEachOrderedByLength)
{
    // 23 distinct pathways, best score first; lengths 1 to 3 mixed within each block.
    const char* roots[] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
    std::vector<ModulationPathway> candidates;
    for (int i = 0; i < 23; ++i)
    {
        CandidateFields fields;
        // Twelve major and then eleven minor first chords keep all the signatures different, so no
        // two candidates are merged as twins.
        fields.chords = { { roots[i % 12], i < 12 ? "maj" : "min" } };
        // Adds 0, 2, 1, 0, 2, 1 and so on further chords, giving lengths 1, 3, 2 in turn.
        for (int extra = 0; extra < (i * 5) % 3; ++extra)
            fields.chords.push_back ({ "C", extra == 0 ? "7" : "min7" });
        // Falls steadily from 0.9 to 0.68, so the rank of an accepted candidate equals its index
        // i.
        fields.score = 0.9 - i * 0.01;
        candidates.push_back (makeCandidate (fields));
    }
    // Has the highest score of all, yet must come last and take no place in a block, because it is
    // rejected.
    candidates.push_back (makeCandidate ({ "pivot", { { "E", "maj" } }, 0.95, 0, false, {}, "E not offered in C major at step 1" }));

    const auto result = rankModulationPathways (candidates, cMajor, std::vector<int> (candidates.size(), 0));
    ASSERT_EQ (result.pathways.size(), 23u);
    ASSERT_EQ (result.candidates.size(), 24u);

    // Ranks 0 to 9 give group 1, 10 to 19 group 2, and 20 to 22 group 3.
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ (result.candidates[(size_t) i].group, i / 10 + 1) << i;
    EXPECT_EQ (result.candidates.back().group, 0);
    EXPECT_FALSE (result.candidates.back().rejectionReason.isEmpty());

    bool reordered = false;
    for (size_t start = 0; start < 23; start += 10)
    {
        // The last block is short: it runs from 20 to 23 and holds three pathways.
        const size_t end = std::min<size_t> (start + 10, 23);
        for (size_t i = start; i + 1 < end; ++i)
            EXPECT_LE (result.pathways[i].chords.size(), result.pathways[i + 1].chords.size()) << i;

        // The block holds exactly the accepted candidates of that rank range.
        std::vector<juce::String> block, ranked;
        for (size_t i = start; i < end; ++i)
        {
            block.push_back (symbolsOf (result.pathways[i]));
            ranked.push_back (symbolsOf (result.candidates[i]));
            // Rank 1 has three chords and rank 3 has one, so ordering the first block by length
            // must change some positions.
            reordered = reordered || block.back() != ranked.back();
        }
        // Both lists are sorted so that only membership of the block is compared, not the order
        // within it.
        std::sort (block.begin(), block.end());
        std::sort (ranked.begin(), ranked.end());
        EXPECT_EQ (block, ranked);
    }
    EXPECT_TRUE (reordered); // pathways and the accepted head of candidates can differ in order
}

// Rejected candidates tie with each other, so they must keep the order in which they were passed
// in. Here priority order would put A first and chord text order would put C first, so either kind
// of sorting would show.
TEST (PathwayRanking, WhenEveryCandidateFailsTheyStayInRouteOrder)
{
    std::vector<ModulationPathway> candidates;
    for (const char* root : { "D", "C", "B", "A" })
        candidates.push_back (makeCandidate ({ "pivot", { { root, "maj" } }, 0.0, 0, false, {},
                                               "the new tonic is not offered after x" }));

    const auto result = rankModulationPathways (candidates, cMajor, { 3, 2, 1, 0 });
    EXPECT_TRUE (result.pathways.empty());
    ASSERT_EQ (result.candidates.size(), 4u);
    EXPECT_EQ (symbolsOf (result.candidates[0]), "D");
    EXPECT_EQ (symbolsOf (result.candidates[3]), "A");
    // No candidates and no priorities is valid input and gives an empty result.
    EXPECT_TRUE (rankModulationPathways ({}, cMajor, {}).candidates.empty());
}

// The first number counts sevenths on pivot steps, the second plain triads on dominant steps. The
// route kind decides which step plays which part, so the same G7 and C give (1, 0) as a pivot but
// (0, 0) as a direct dominant.
TEST (PathwayRanking, ChordShapesCountSeventhPivotsAndTriadDominantsByTheRouteKind)
{
    struct Case { const char* kind; std::vector<std::pair<const char*, const char*>> chords; bool tonic; int first; int second; };
    // Chords in other roles count for nothing: the Dm7 of direct_ii_v is a seventh but not a
    // pivot, and in pivot_six_four only the closing G is a dominant triad, not the C before it.
    const Case cases[] = {
        { "pivot",               { { "G", "7" }, { "C", "maj" } },                  true,  1, 0 },
        { "direct_dominant",     { { "G", "7" }, { "C", "maj" } },                  true,  0, 0 },
        { "direct_dominant",     { { "G", "maj" }, { "C", "maj" } },                true,  0, 1 },
        { "pivot_dominant",      { { "A", "min7" }, { "G", "maj" }, { "C", "maj" } }, true, 1, 1 },
        { "pivot_ii_v",          { { "A", "min" }, { "D", "min" }, { "G", "maj" } }, false, 0, 1 },
        { "direct_ii_v",         { { "D", "min7" }, { "G", "maj" } },               false, 0, 1 },
        { "pivot_backdoor",      { { "F", "maj7" }, { "Bb", "maj" }, { "C", "maj" } }, true, 1, 1 },
        { "pivot_backdoor_ii_v", { { "F", "maj" }, { "F", "min" }, { "Bb", "7" } }, false, 0, 0 },
        { "pivot_aeolian",       { { "F", "maj" }, { "Ab", "maj" }, { "Bb", "maj" } }, false, 0, 1 },
        { "pivot_six_four",      { { "Db", "maj" }, { "C", "maj" }, { "G", "maj" } }, false, 0, 1 },
        { "pivot_plagal",        { { "F", "maj" }, { "F", "min" }, { "C", "maj" } }, true, 0, 0 },
        { "pivot_submediant",    { { "E", "min7" }, { "F", "maj" } },               false, 1, 0 },
    };

    for (const auto& c : cases)
    {
        const auto candidate = makeCandidate ({ c.kind, c.chords, 0.5, 0, c.tonic });
        EXPECT_EQ (countRouteChordShapes (candidate), std::make_pair (c.first, c.second)) << c.kind;
    }
}

TEST (PathwayRanking, ChordTextsAndSignaturesDescribeTheChordsPlayed)
{
    const auto g = makeCandidate ({ "pivot", { { "G", "maj" } } });
    const auto g7 = makeCandidate ({ "pivot", { { "G", "7" } } });
    // The text holds the root's pitch class and a mask of the sounding notes: G, B and D are bits
    // 7, 11 and 2, so 128 + 2048 + 4 = 2180. Two digits for the root keep text order equal to
    // pitch order, with 02 before 10.
    EXPECT_EQ (pathwayChordText (g), "07:2180;");
    // The signature keeps only the root and triad family, so G and G7 read the same and can be
    // recognised as twins.
    EXPECT_EQ (pathwayChordSignature (g), "7maj;");
    EXPECT_EQ (pathwayChordSignature (g7), "7maj;");
    EXPECT_EQ (pathwayChordSignature (makeCandidate ({ "pivot", { { "B", "m7b5" }, { "E", "7" }, { "A", "min" } } })),
               "11dim;4maj;9min;");
    // The mean comes from the steps, (0.4 + 0.8) / 2, and not from the candidate's score of 0.5.
    EXPECT_DOUBLE_EQ (meanStepScore (makeCandidate ({ "pivot", { { "C", "maj" }, { "G", "7" } }, 0.5, 0, false, { 0.4, 0.8 } })), 0.6);

    // A lone appended tonic is not a dominant moving into it.
    EXPECT_FALSE (endsWithDominantIntoTonic (makeCandidate ({ "pivot", { { "C", "maj" } }, 0.5, 0, true }), cMajor));
    // The same two chords give opposite answers here and below: G7 to C counts only when the C is
    // marked as the appended tonic.
    EXPECT_TRUE (endsWithDominantIntoTonic (makeCandidate ({ "pivot", { { "G", "7" }, { "C", "maj" } }, 0.5, 0, true }), cMajor));
    EXPECT_FALSE (endsWithDominantIntoTonic (makeCandidate ({ "pivot", { { "G", "7" }, { "C", "maj" } }, 0.5, 0, false }), cMajor));
}

} // namespace ostinel
