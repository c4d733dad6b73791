/*
 * Checks the chord routes that lead into a new key: which routes a pivot chord gives, in what
 * order, and with what weight and priority. The larger tests put suggestions into groups, hand
 * these to the route builder with C major as the old key, and compare the routes as lines of text.
 * A route refers to its pivot by address, so the groups handed to the builder must stay alive and
 * unmoved while its routes are matched to pivots. The later tests check the pieces the builder
 * rests on: the rule for neighbouring chords, symbol spelling, dominant labels and catalogue
 * lookups.
 */
#include "PathwayTestSupport.h"

#include <core/theory/DiatonicTables.h>
#include <core/theory/Notes.h>
#include <core/theory/pathways/ColourPivots.h>
#include <core/theory/pathways/ModulationRoutes.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace ostinel
{
namespace
{
    using pathwaytest::utf8;

    // The numeral reads "old key → new key", and some rules look at its right-hand side. Chords
    // over a bass and polychords are made by setting bass or upperRoot on the returned suggestion.
    ChordSuggestion pivotChord (const char* root, const char* quality, const char* numeral = "")
    {
        return MusicTheory::makeSuggestion (root, quality, utf8 (numeral), "pivot_chord", "diatonic", 0.8, true,
                                            {}, {}, {}, {}, {});
    }

    // "kind | name | symbols | pivot index, weight, priority"
    juce::String describe (const ModulationRoute& route, const KeyInfo& key)
    {
        // The symbol alone does not show a cadential six-four, so "(6-4)" is added by hand;
        // without it C(6-4) would read like a plain C and a wrong flag would go unnoticed.
        juce::StringArray symbols;
        for (const auto& step : route.steps)
            symbols.add (routeStepSymbol (step, key) + (step.cadentialSixFour ? "(6-4)" : ""));
        return route.kind + " | " + route.name + " | " + symbols.joinIntoString (" ") + " | "
             + juce::String (route.pivotIndex) + " " + juce::String (route.weight) + " " + juce::String (route.priority);
    }

    juce::StringArray describeAll (const std::vector<ModulationRoute>& routes, const KeyInfo& key)
    {
        juce::StringArray lines;
        for (const auto& route : routes)
            lines.add (describe (route, key));
        return lines;
    }

    // Pivots are matched by address, not by spelling, so two equal chords in different groups stay
    // apart. Passing a null pivot would match the direct approaches, whose first step has no fixed
    // chord. The emptiness test must come before front().
    bool anyOfKind (const std::vector<ModulationRoute>& routes, const char* kind, const ChordSuggestion* pivot)
    {
        return std::any_of (routes.begin(), routes.end(), [&] (const ModulationRoute& r) {
            return r.kind == kind && ! r.steps.empty() && r.steps.front().fixedChord == pivot;
        });
    }

    // Keeps the builder's order, so the result can be compared line by line. The routes are
    // copied, but their fixedChord pointers still lead into the caller's groups.
    std::vector<ModulationRoute> routesOfPivot (const std::vector<ModulationRoute>& routes, const ChordSuggestion* pivot)
    {
        std::vector<ModulationRoute> found;
        for (const auto& route : routes)
            if (! route.steps.empty() && route.steps.front().fixedChord == pivot)
                found.push_back (route);
        return found;
    }

    // Taking juce::String lets plain literals and utf8 () results stand side by side in one
    // expected list.
    juce::StringArray lines (std::initializer_list<juce::String> texts)
    {
        juce::StringArray result;
        for (const auto& text : texts)
            result.add (text);
        return result;
    }

    // The old key is fixed to C major; tests vary only the new key and the pivots. The returned
    // routes point into the groups argument, so pass a named vector if those pointers are to be
    // followed or compared.
    std::vector<ModulationRoute> build (const KeyInfo& to, const std::vector<SuggestionGroup>& groups)
    {
        return buildModulationRoutes (KeyInfo ("C", "major"), to, groups);
    }
}

TEST (ModulationRoutes, EveryTemplateForOnePivotIntoAMajorKeyComesInItsFixedOrder)
{
    const KeyInfo cMajor ("C", "major");
    const std::vector<SuggestionGroup> groups { { "Diatonic", { pivotChord ("A", "min", "ii → vi") } } };

    // The order is the order of making, not of priority: the priorities run 0, 2, 3, 3, 2, 3, 3
    // because all plain routes to G come before those to G7. In "Am Dm7 G | 0 1 3" the pivot is
    // step 0, the weight 1 and the priority 3. The direct approaches, which need no pivot, close
    // the list.
    const std::vector<const char*> expected {
        "pivot | Pivot | Am | 0 1 0",
        "pivot_dominant | Pivot + V | Am G | 0 1 2",
        "pivot_ii_v | Pivot + ii–V | Am Dm G | 0 1 3",
        "pivot_ii_v | Pivot + ii–V | Am Dm7 G | 0 1 3",
        "pivot_dominant | Pivot + V | Am G7 | 0 1 2",
        "pivot_ii_v | Pivot + ii–V | Am Dm G7 | 0 1 3",
        "pivot_ii_v | Pivot + ii–V | Am Dm7 G7 | 0 1 3",
        "pivot_plagal | Pivot + iv | Am Fm | 0 1 10",
        "pivot_plagal | Pivot + iv | Am Fm7 | 0 1 10",
        "pivot_backdoor | Pivot + ♭VII | Am A# | 0 1 11",
        "pivot_backdoor | Pivot + ♭VII | Am A#7 | 0 1 11",
        "pivot_backdoor_ii_v | Pivot + iv–♭VII7 | Am Fm A#7 | 0 1 12",
        "pivot_backdoor_ii_v | Pivot + iv–♭VII7 | Am Fm7 A#7 | 0 1 12",
        "pivot_aeolian | Pivot + ♭VI–♭VII | Am G# A# | 0 1 13",
        "pivot_aeolian | Pivot + ♭VI–♭VII | Am G# A#7 | 0 1 13",
        "pivot_aeolian | Pivot + ♭VI–♭VII | Am G#maj7 A# | 0 1 13",
        "pivot_aeolian | Pivot + ♭VI–♭VII | Am G#maj7 A#7 | 0 1 13",
        "pivot_ii_v | Pivot + iiø–V | Am Dm7♭5 G | 0 1 16",
        "pivot_ii_v | Pivot + iiø–V | Am Dm7♭5 G7 | 0 1 16",
        "direct_dominant | V7 approach | G7 | 0 1 6",
        "direct_ii_v | ii–V7 approach | Dm G7 | 1 1 7",
        "direct_ii_v | ii–V7 approach | Dm7 G7 | 1 1 7",
        "direct_ii_v | iiø–V7 approach | Dm7♭5 G7 | 1 1 17",
    };

    const auto routes = build (cMajor, groups);
    const auto lines = describeAll (routes, cMajor);
    // This has to stop the test on a mismatch, since the loop below uses the number of lines to
    // index into the expected list.
    ASSERT_EQ ((size_t) lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ (lines[i], utf8 (expected[(size_t) i])) << "route " << i;

    // Pivot steps point at the group's own chord.
    EXPECT_EQ (routes.front().steps.front().fixedChord, &groups.front().chords.front());
    // The last route is a direct approach, Dm7♭5 G7, whose chords are named by root and quality
    // alone.
    EXPECT_EQ (routes.back().steps.front().fixedChord, nullptr);
}

// A search that stops at its first pathway takes the routes a pivot at a time:
// the same routes in the same order, the German sixth of a later group already
// heeded by the triad of an earlier one.
TEST (ModulationRoutes, RoutesMadeAPivotAtATimeAreTheWholeListCutAtEachPivot)
{
    const KeyInfo cMajor ("C", "major");
    // Given a bass so that it yields no routes. It still takes up a batch of its own, which the
    // count of four below depends on.
    auto slashChord = pivotChord ("Db", "maj", "♭II → ♭II");
    slashChord.bass = "F";
    const std::vector<SuggestionGroup> groups {
        { "Modal", { pivotChord ("Ab", "maj", "♭VI → ♭VI"), slashChord } },
        { "Reverse", { pivotChord ("Ab", "ger6", "V7 → Ger⁺⁶") } },
    };
    // One entry for each expected batch, in group order: the two modal chords, the German sixth,
    // and null for the closing batch of direct approaches.
    const std::vector<const ChordSuggestion*> pivots { &groups[0].chords[0], &groups[0].chords[1], &groups[1].chords[0], nullptr };

    ModulationRouteBatches batches (cMajor, groups);
    std::vector<ModulationRoute> joined, batch;
    size_t count = 0;
    while (batches.addNextBatch (batch))
    {
        // Stops the test before pivots[count] could read past the end if there were more batches
        // than expected.
        ASSERT_LT (count, pivots.size());
        for (const auto& route : batch)
            EXPECT_EQ (route.steps.front().fixedChord, pivots[count]) << describe (route, cMajor);
        joined.insert (joined.end(), batch.begin(), batch.end());
        // Emptying the batch keeps each route from being checked against the next pivot or joined
        // twice. It also leaves the batch empty after the last round, so the check below can tell
        // that a call past the end adds nothing.
        batch.clear();
        ++count;
    }
    EXPECT_EQ (count, pivots.size());
    EXPECT_FALSE (batches.addNextBatch (batch));
    EXPECT_TRUE (batch.empty());

    EXPECT_EQ (describeAll (joined, cMajor), describeAll (build (cMajor, groups), cMajor));
    // The triad on A♭ loses its step to the dominant although the German sixth on the same root
    // comes a group later, so the rule must look through all groups before the first batch is
    // made.
    EXPECT_FALSE (anyOfKind (joined, "pivot_dominant", pivots[0]));
    // The loop above has nothing to compare for an empty batch, so the slash chord's lack of
    // routes is checked here.
    EXPECT_TRUE (routesOfPivot (joined, pivots[1]).empty());
}

// The search keeps only the offers named before the routes are made: a step
// left out would read as a chord the engine never offers.
TEST (ModulationRoutes, TheOfferKeysNamedBeforehandHoldEveryStepOfEveryRoute)
{
    const KeyInfo cMajor ("C", "major");
    std::vector<KeyInfo> targets;
    // Seven modes on twelve tonics give 84 keys; C major itself is skipped below, as it is the old
    // key, which leaves 83.
    for (const char* mode : { "major", "minor", "dorian", "phrygian", "lydian", "mixolydian", "harmonic_minor" })
        for (const char* tonic : { "C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" })
            targets.emplace_back (tonic, mode);

    for (const auto& to : targets)
    {
        if (to.tonic == "C" && to.mode == "major")
            continue;

        auto groups = collectPivotGroups (cMajor, to);
        for (auto& group : getCachedColourPivotGroups (cMajor, to))
            groups.push_back (std::move (group));
        // A Neapolitan and a German sixth of the new key lead to the cadential six-four.
        const int tonic = MusicTheory::noteNameToPitchClass (to.tonic);
        // The Neapolitan stands one semitone above the new tonic and the German sixth eight: for G
        // (7) these are 8 and 15, which wraps to 3. The note names are temporaries, but they live
        // until the whole statement ends, after pivotChord has used the raw pointers.
        groups.push_back ({ "Extra", { pivotChord (MusicTheory::noteNameForSign (MusicTheory::wrapPitchClass (tonic + 1), -1).toRawUTF8(), "maj", "I → N"),
                                       pivotChord (MusicTheory::noteNameForSign (MusicTheory::wrapPitchClass (tonic + 8), -1).toRawUTF8(), "ger6", "I → Ger⁺⁶") } });

        ModulationRouteBatches batches (to, groups);
        OfferedChordKeySet inSource, inTarget;
        // The keys are collected before any batch is taken, the way the search uses them: it has
        // to know what to keep before it sees a route.
        batches.addOfferKeys (inSource, inTarget);

        const auto routes = build (to, groups);
        ASSERT_FALSE (routes.empty());
        bool sawSixFour = false;
        for (const auto& route : routes)
            for (size_t i = 0; i < route.steps.size(); ++i)
            {
                // Steps up to and including the pivot index are looked up among the old key's
                // offers, later ones among the new key's. In "Am Dm G7" with index 0 only Am
                // belongs to the old key; in the direct "Dm G7" with index 1 both chords do.
                const auto& keys = (int) i <= route.pivotIndex ? inSource : inTarget;
                EXPECT_TRUE (keys.contains (offerKeyOf (route.steps[i])))
                    << to.getDisplayName() << ": step " << i << " of " << describe (route, to);
                sawSixFour = sawSixFour || route.steps[i].cadentialSixFour;
            }
        // Makes sure the loop met a six-four in every key, so those steps are known to have been
        // compared and not just absent.
        EXPECT_TRUE (sawSixFour) << to.getDisplayName();
    }
}

TEST (ModulationRoutes, APivotOnTheNewDominantLosesTheRoutesThatWouldRepeatIt)
{
    const KeyInfo cMajor ("C", "major");
    const std::vector<SuggestionGroup> groups { { "Diatonic", { pivotChord ("G", "maj", "V → V") } } };
    const auto routes = routesOfPivot (build (cMajor, groups), &groups.front().chords.front());

    // G then G or G7 repeats the chord; G, a ii, then G or G7 does not.
    EXPECT_FALSE (anyOfKind (routes, "pivot_dominant", &groups.front().chords.front()));
    // The name has to be compared as well as the kind, because the iiø–V routes share the kind
    // pivot_ii_v and would raise the count from 4 to 6.
    const auto iiV = std::count_if (routes.begin(), routes.end(), [] (const ModulationRoute& r) {
        return r.kind == "pivot_ii_v" && r.name == utf8 ("Pivot + ii–V");
    });
    EXPECT_EQ (iiV, 4); // {Dm, Dm7} × {G, G7}
}

TEST (ModulationRoutes, AGermanSixthOnlyLeadsToTheDominantAndItsTriadLosesTheDominantRoutes)
{
    const KeyInfo cMajor ("C", "major");
    const std::vector<SuggestionGroup> groups {
        { "Reverse", { pivotChord ("Ab", "ger6", "V7 → Ger⁺⁶") } },
        { "Modal", { pivotChord ("Ab", "maj", "♭VI → ♭VI") } },
    };
    const auto* german = &groups[0].chords.front();
    const auto* triad = &groups[1].chords.front();
    const auto all = build (cMajor, groups);

    // The full list shows what is missing: no route with the pivot alone and none through a ii.
    // Each of the two dominants, G and G7, is reached once directly and once through the six-four.
    // The root was given as Ab but prints as G#, since C major has no flats in its signature.
    EXPECT_EQ (describeAll (routesOfPivot (all, german), cMajor),
               lines ({ utf8 ("pivot_dominant | Pivot + V | G#⁺⁶ G | 0 1 2"),
                                    utf8 ("pivot_dominant | Pivot + V | G#⁺⁶ G7 | 0 1 2"),
                                    utf8 ("pivot_six_four | Pivot + I6/4–V | G#⁺⁶ C(6-4) G | 0 1 8"),
                                    utf8 ("pivot_six_four | Pivot + I6/4–V | G#⁺⁶ C(6-4) G7 | 0 1 8") }));

    // The major triad on the German sixth's root keeps row 1 and the ii–V routes.
    const auto triadRoutes = routesOfPivot (all, triad);
    EXPECT_TRUE (anyOfKind (triadRoutes, "pivot", triad));
    EXPECT_TRUE (anyOfKind (triadRoutes, "pivot_ii_v", triad));
    // Only the direct step from A♭ to a dominant is gone; with a ii in between, as in A♭ Dm G, the
    // route stays.
    EXPECT_FALSE (anyOfKind (triadRoutes, "pivot_dominant", triad));
}

TEST (ModulationRoutes, InADorianTargetTheDominantIsNamedByItsQualityAndWeighedLower)
{
    // In D dorian the chord on the fifth degree is A minor, which gives the label v and weight
    // 0.9. A7 needs a C♯ that the mode lacks and weighs 0.8. A major target gives its dominants
    // weight 1.
    const KeyInfo dDorian ("D", "dorian");
    const std::vector<SuggestionGroup> groups {
        { "Reverse", { pivotChord ("Bb", "ger6", "V7 → Ger⁺⁶") } },
        { "Diatonic", { pivotChord ("F", "maj", "♭III → ♭III"), pivotChord ("Bb", "maj", "♭VI → ♭VI") } },
    };
    const auto routes = build (dDorian, groups);

    // F: the characteristic IV (G), the minor v (Am) with its ii (Em), then V7 (A7).
    EXPECT_EQ (describeAll (routesOfPivot (routes, &groups[1].chords[0]), dDorian),
               lines ({ "pivot | Pivot | F | 0 1 0",
                                    "pivot_characteristic | Pivot + IV | F G | 0 1 1",
                                    "pivot_dominant | Pivot + v | F Am | 0 0.9 2",
                                    utf8 ("pivot_ii_v | Pivot + ii–v | F Em Am | 0 0.9 3"),
                                    "pivot_dominant | Pivot + V7 | F A7 | 0 0.8 4",
                                    utf8 ("pivot_ii_v | Pivot + ii–V7 | F Em A7 | 0 0.8 5") }));

    // A major triad on the German sixth's root loses rows 3 and 5 but keeps row 6.
    const auto* triad = &groups[1].chords[1];
    const auto triadRoutes = describeAll (routesOfPivot (routes, triad), dDorian);
    EXPECT_EQ (triadRoutes,
               lines ({ "pivot | Pivot | A# | 0 1 0",
                                    "pivot_characteristic | Pivot + IV | A# G | 0 1 1",
                                    utf8 ("pivot_ii_v | Pivot + ii–v | A# Em Am | 0 0.9 3"),
                                    utf8 ("pivot_ii_v | Pivot + ii–V7 | A# Em A7 | 0 0.8 5") }));

    // The German sixth itself: row 3 for every dominant, never skipped, row 5, and
    // the cadential six-four of the minor tonic.
    EXPECT_EQ (describeAll (routesOfPivot (routes, &groups[0].chords[0]), dDorian),
               lines ({ utf8 ("pivot_dominant | Pivot + v | A#⁺⁶ Am | 0 0.9 2"),
                                    utf8 ("pivot_dominant | Pivot + V7 | A#⁺⁶ A7 | 0 0.8 4"),
                                    utf8 ("pivot_six_four | Pivot + i6/4–V | A#⁺⁶ Dm(6-4) Am | 0 0.9 8") }));

    // Direct routes: 0.8, and no iiø–V7 (the target is not major).
    EXPECT_EQ (describe (routes[routes.size() - 2], dDorian), "direct_dominant | V7 approach | A7 | 0 0.8 6");
    // One ii (Em) and one V7 (A7) leave just two direct routes, so they can be read from the end
    // of the list whatever the pivots gave before them.
    EXPECT_EQ (describe (routes.back(), dDorian), utf8 ("direct_ii_v | ii–V7 approach | Em A7 | 1 0.8 7"));
}

TEST (ModulationRoutes, APivotOnTheNewTonicGetsNoColourApproachesButKeepsTheHalfDiminishedTwoFive)
{
    const KeyInfo cMajor ("C", "major");
    const std::vector<SuggestionGroup> groups { { "Diatonic", { pivotChord ("C", "maj7", "IV → I") } } };
    const auto routes = routesOfPivot (build (cMajor, groups), &groups.front().chords.front());
    const auto* pivot = &groups.front().chords.front();

    // These approaches would leave the new tonic right after reaching it. The list names the kinds
    // used for major and minor targets alike, so none may slip in under the other mode's name.
    for (const char* kind : { "pivot_plagal", "pivot_backdoor", "pivot_backdoor_ii_v", "pivot_aeolian", "pivot_submediant" })
        EXPECT_FALSE (anyOfKind (routes, kind, pivot)) << kind;

    // Looked up by name, since the kind pivot_ii_v would also match the plain ii–V routes and
    // prove nothing about the half-diminished one.
    EXPECT_TRUE (std::any_of (routes.begin(), routes.end(), [] (const ModulationRoute& r) {
        return r.name == utf8 ("Pivot + iiø–V");
    }));
}

TEST (ModulationRoutes, OnlyMajorIsTreatedAsMajorAndAeolianIsTreatedAsMinor)
{
    const std::vector<SuggestionGroup> groups { { "Diatonic", { pivotChord ("E", "min", "iii → v") } } };
    const auto* pivot = &groups.front().chords.front();

    const KeyInfo cIonian ("C", "ionian");
    // Ionian has the same notes as major, but the rules go by the mode's name, so the borrowed
    // approaches are missing.
    const auto ionian = build (cIonian, groups);
    for (const char* kind : { "pivot_plagal", "pivot_backdoor", "pivot_backdoor_ii_v", "pivot_aeolian" })
        EXPECT_FALSE (anyOfKind (ionian, kind, pivot)) << kind;
    // Goes through all routes, not just the pivot's, because the second name belongs to a direct
    // approach.
    for (const auto& route : ionian)
    {
        EXPECT_NE (route.name, utf8 ("Pivot + iiø–V"));
        EXPECT_NE (route.name, utf8 ("iiø–V7 approach"));
    }

    const KeyInfo aAeolian ("A", "aeolian");
    // Am's minor-side approaches: iv is Dm, VI is F and VII is G. The submediant route has
    // priority 11, the same number the backdoor route has in a major key. Only these lines are
    // looked for; the rest of the list is left open.
    const auto aeolian = describeAll (routesOfPivot (build (aAeolian, groups), pivot), aAeolian);
    EXPECT_TRUE (aeolian.contains ("pivot_plagal | Pivot + iv | Em Dm | 0 1 10")) << aeolian.joinIntoString ("\n");
    EXPECT_TRUE (aeolian.contains ("pivot_submediant | Pivot + VI | Em F | 0 1 11"));
    EXPECT_TRUE (aeolian.contains (utf8 ("pivot_aeolian | Pivot + VI–VII | Em F G | 0 1 13")));
}

TEST (ModulationRoutes, WithoutPivotsOnlyTheDirectApproachesRemain)
{
    const KeyInfo gMajor ("G", "major");
    // The same four direct approaches as in C major, moved to G: one dominant seventh, alone or
    // after Am, Am7 or Am7♭5. The pivot index is that of the last chord, 0 or 1, so the whole
    // approach belongs to the old key.
    EXPECT_EQ (describeAll (build (gMajor, {}), gMajor),
               lines ({ "direct_dominant | V7 approach | D7 | 0 1 6",
                                    utf8 ("direct_ii_v | ii–V7 approach | Am D7 | 1 1 7"),
                                    utf8 ("direct_ii_v | ii–V7 approach | Am7 D7 | 1 1 7"),
                                    utf8 ("direct_ii_v | iiø–V7 approach | Am7♭5 D7 | 1 1 17") }));

    // Chords over a bass, polychords and rests give no pivot routes.
    auto slash = pivotChord ("E", "min");
    slash.bass = "G";
    auto poly = pivotChord ("E", "min");
    poly.upperRoot = "D";
    auto rest = pivotChord ("", "maj");
    // The four are the direct approaches listed above, so the three chords added nothing. The
    // groups are a temporary that is gone once build returns, so only the size may be read here
    // and not the pivot pointers.
    EXPECT_EQ (build (gMajor, { { "Diatonic", { slash, poly, rest } } }).size(), 4u);
}

TEST (ModulationRoutes, OnlyANeapolitanOrAugmentedSixthOfTheNewKeyLeadsToTheCadentialSixFour)
{
    const KeyInfo cMinor ("C", "minor");
    // Both chords are D♭ major and differ only in the numeral. The side after the arrow speaks for
    // the new key: "♭II → N" is its Neapolitan, while "N → ♭II" was one only in the old key.
    const std::vector<SuggestionGroup> groups { { "Modal", {
        pivotChord ("Db", "maj", "♭II → N"),
        pivotChord ("Db", "maj", "N → ♭II"),
    } } };

    const auto routes = build (cMinor, groups);
    // Matching by address is what tells the two D♭ chords apart, since their routes would print
    // the same symbols.
    const auto sixFours = [&] (const ChordSuggestion* pivot) {
        juce::StringArray lines;
        for (const auto& route : routesOfPivot (routes, pivot))
            if (route.kind == "pivot_six_four")
                lines.add (describe (route, cMinor));
        return lines;
    };

    // C minor's dominant list: the major-family chords on G.
    EXPECT_EQ (sixFours (&groups.front().chords[0]),
               lines ({ utf8 ("pivot_six_four | Pivot + i6/4–V | Db Cm(6-4) G | 0 1 8"),
                                    utf8 ("pivot_six_four | Pivot + i6/4–V | Db Cm(6-4) G7 | 0 1 8") }));
    EXPECT_TRUE (sixFours (&groups.front().chords[1]).isEmpty());
}

TEST (ModulationRoutes, ConsecutiveStepsOnTheSameChordDropTheRoute)
{
    // A route is dropped when two neighbouring steps share both root and triad family. G to G7 is
    // maj to maj on 7; G7 to C changes the root; G to Gm changes the family.
    struct Case { int firstRoot; const char* firstQuality; int secondRoot; const char* secondQuality; bool kept; };
    const Case cases[] = {
        { 7, "maj",  7, "7",    false }, // G then G7: the same major triad
        { 7, "sus4", 7, "sus2", false }, // no family on either side counts as the same
        { 7, "maj",  7, "min",  true },
        { 7, "7",    0, "maj",  true },
        { 2, "min7", 2, "m7b5", true },  // Dm7 and Dm7♭5: minor against diminished
    };

    for (const auto& c : cases)
    {
        std::vector<ModulationRoute> routes;
        // Each step is root, quality, fixed chord and six-four flag. The trailing numbers are
        // pivot index 0, weight 1.0 and priority 0, none of which bears on whether the route is
        // kept.
        addModulationRoute (routes, "pivot", "Pivot",
                            { { c.firstRoot, c.firstQuality, nullptr, false }, { c.secondRoot, c.secondQuality, nullptr, false } },
                            0, 1.0, 0);
        EXPECT_EQ (routes.size(), c.kept ? 1u : 0u) << c.firstQuality << " then " << c.secondQuality;
    }

    std::vector<ModulationRoute> routes;
    addModulationRoute (routes, "pivot", "Pivot", {}, 0, 1.0, 0);
    EXPECT_TRUE (routes.empty()); // a route must play something
}

TEST (ModulationRoutes, StepSymbolsAreSpelledByTheKeysSignature)
{
    // Pitch class 10 shows the rule: Bb in F major, which has a flat, A# in D major, which has
    // sharps, and A# in C major too, where a signature without accidentals falls to the sharp
    // side.
    struct Case { int root; const char* quality; const char* tonic; const char* mode; const char* symbol; };
    const Case cases[] = {
        { 10, "7",   "F",  "major", "Bb7" },
        { 10, "7",   "D",  "major", "A#7" },
        { 10, "7",   "C",  "major", "A#7" },
        { 1,  "maj", "Eb", "major", "Db" },
        { 2,  "m7b5", "C", "major", "Dm7♭5" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (routeStepSymbol ({ c.root, c.quality, nullptr, false }, KeyInfo (c.tonic, c.mode)), utf8 (c.symbol));
}

TEST (ModulationRoutes, CharacteristicChordsAndDominantLabels)
{
    struct Case { const char* mode; int semitones; const char* label; };
    // The semitones count up from the tonic to the chord's root, so 5 in D dorian means G, the IV
    // used as the characteristic route above.
    const Case cases[] = { { "dorian", 5, "IV" }, { "phrygian", 1, "♭II" }, { "lydian", 2, "II" }, { "mixolydian", 10, "♭VII" } };
    for (const auto& c : cases)
    {
        const auto* row = findCharacteristicChord (KeyInfo ("D", c.mode));
        ASSERT_NE (row, nullptr) << c.mode;
        EXPECT_EQ (row->semitones, c.semitones);
        EXPECT_EQ (row->label, utf8 (c.label));
    }
    // Ionian and aeolian count as plain major and minor here, and a mode without a row gives null,
    // so callers have to test the result before reading it.
    for (const char* mode : { "major", "minor", "ionian", "aeolian", "locrian", "harmonic_minor" })
        EXPECT_EQ (findCharacteristicChord (KeyInfo ("D", mode)), nullptr) << mode;

    // The label follows the triad family of the dominant: lower case for minor, a degree sign for
    // diminished, and a capital V for the rest, including sus4, which has no family.
    EXPECT_EQ (dominantLabel ("min7"), "v");
    EXPECT_EQ (dominantLabel ("dim"), utf8 ("v°"));
    EXPECT_EQ (dominantLabel ("7"), "V");
    EXPECT_EQ (dominantLabel ("sus4"), "V");
}

TEST (ModulationRoutes, CatalogueChordsOnADegreeKeepTheFirstOfEachPitchContent)
{
    const auto catalogue = MusicTheory::getFunctionCatalog (KeyInfo ("C", "major"));
    // The arguments after the catalogue are the tonic and the semitones above it. G before G7 is
    // the same order in which the route lists name their dominants.
    const auto onFifth = catalogueChordsOnDegree (catalogue, 0, 7);
    ASSERT_EQ (onFifth.size(), 2u);
    EXPECT_EQ (onFifth[0].rootPitchClass, 7);
    EXPECT_EQ (onFifth[0].quality, "maj");
    EXPECT_EQ (onFifth[1].quality, "7");

    // Dm and Dm7 are the two ii chords that, with two dominants, make the four ii–V routes counted
    // earlier. A degree without a match gives an empty list, not an error.
    const auto minorSteps = catalogueStepsWithFamily (catalogue, 0, 2, "min");
    ASSERT_EQ (minorSteps.size(), 2u);
    EXPECT_EQ (minorSteps[0].quality, "min");
    EXPECT_EQ (minorSteps[1].quality, "min7");
    EXPECT_TRUE (catalogueStepsWithFamily (catalogue, 0, 2, "maj").empty());
    EXPECT_TRUE (catalogueChordsOnDegree (catalogue, 0, 1).empty());
}

} // namespace ostinel
