#include <ui/progression/logic/GuitarPositions.h>

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    using Lists = std::vector<std::vector<GuitarShape>>;
    using Picks = std::vector<int>;

    std::vector<GuitarShape> candidatesOf (const char* root, const char* quality)
    {
        return selectGuitarCandidates (buildGuitarChordSpec (Chord (root, quality)), standardGuitarTuning);
    }

    juce::StringArray chosenTexts (const Lists& lists, const std::vector<int>& chosen)
    {
        juce::StringArray texts;
        for (size_t i = 0; i < lists.size(); ++i)
            texts.add (chosen[i] < 0 ? juce::String ("none") : guitarShapeText (lists[i][(size_t) chosen[i]]));
        return texts;
    }

    // A shape for the fitting alone, which reads only frets (hand position,
    // sameness) and cost.
    GuitarShape handAt (GuitarFrets frets, float cost)
    {
        GuitarShape shape;
        shape.frets = frets;
        shape.cost = cost;
        return shape;
    }

    const GuitarShape openHand = handAt ({ -1, 3, 2, 0, 1, 0 }, 0.0f);        // centre 1.5
    const GuitarFrets fretsAroundSix { -1, 5, 7, 7, 7, 5 };                   // centre 6
    const GuitarFrets fretsAroundSeven { -1, 6, 8, 8, 8, 6 };                 // centre 7
    const GuitarFrets fretsAroundSevenAndAHalf { -1, -1, 6, 9, 9, 9 };        // centre 7.5
    const GuitarFrets fretsAroundTenAndAHalf { -1, -1, 9, 12, 12, 12 };       // centre 10.5
}

TEST (GuitarPositions, TheHandCentreAndTheCostOfMovingIt)
{
    EXPECT_FLOAT_EQ (shapeHandCentre (openHand), 1.5f);
    EXPECT_FLOAT_EQ (shapeHandCentre (handAt (fretsAroundSix, 0)), 6.0f);
    EXPECT_FLOAT_EQ (shapeHandCentre (handAt ({ 1, 3, 3, 2, 1, 1 }, 0)), 2.0f);

    // 4.5 frets: 0.6 (1.5 next to a pick) per fret plus 1.5 per fret beyond four.
    EXPECT_FLOAT_EQ (shapeTransitionCost (openHand, handAt (fretsAroundSix, 0), false), 3.45f);
    EXPECT_FLOAT_EQ (shapeTransitionCost (handAt (fretsAroundSix, 0), openHand, true), 7.5f);
    EXPECT_FLOAT_EQ (shapeTransitionCost (openHand, openHand, true), 0.0f);
}

TEST (GuitarPositions, CGAmFCStaysInOpenPosition)
{
    const Lists lists { candidatesOf ("C", "maj"), candidatesOf ("G", "maj"), candidatesOf ("A", "min"),
                        candidatesOf ("F", "maj"), candidatesOf ("C", "maj") };
    const Picks none (lists.size(), -1);

    const auto chosen = fitGuitarPositions (lists, none);
    ASSERT_EQ (chosen.size(), lists.size());
    EXPECT_EQ (chosenTexts (lists, chosen).joinIntoString (" "),
               "x-3-2-0-1-0 3-2-0-0-0-3 x-0-2-2-1-0 1-3-3-2-1-1 x-3-2-0-1-0");

    // Base costs 2.55 + 1.0 + 1.75 + 4.05 + 2.55, and 0.3 for each move to and from F.
    EXPECT_NEAR (shapeSequenceCost (lists, chosen, none), 12.5f, 1.0e-4f);
}

TEST (GuitarPositions, APickedShapeMovesTheChordsAfterIt)
{
    Lists lists { candidatesOf ("C", "maj"), candidatesOf ("G", "maj"), candidatesOf ("A", "min"),
                  candidatesOf ("F", "maj"), candidatesOf ("C", "maj") };
    const auto stored = parseGuitarShape ("x-8-10-10-10-8", buildGuitarChordSpec (Chord ("F", "maj")), standardGuitarTuning);
    ASSERT_TRUE (stored.has_value());

    Picks picks (lists.size(), -1);
    picks[3] = placeStoredShape (lists[3], *stored);
    ASSERT_GE (picks[3], 0);
    EXPECT_EQ (guitarShapeText (lists[3][(size_t) picks[3]]), "x-8-10-10-10-8");

    const auto chosen = fitGuitarPositions (lists, picks);
    EXPECT_EQ (chosenTexts (lists, chosen).joinIntoString (" "),
               "x-3-2-0-1-0 3-2-0-0-0-3 x-0-2-2-1-0 x-8-10-10-10-8 8-10-10-9-8-8");

    // A pick that does not index its list is no pick at all.
    Picks outOfRange (lists.size(), -1);
    outOfRange[3] = (int) lists[3].size();
    outOfRange[0] = -7;
    EXPECT_EQ (fitGuitarPositions (lists, outOfRange), fitGuitarPositions (lists, Picks (lists.size(), -1)));
    EXPECT_EQ (fitGuitarPositions (lists, {}), fitGuitarPositions (lists, Picks (lists.size(), -1)));
}

TEST (GuitarPositions, AStoredShapeJoinsTheCandidatesInHandPositionOrder)
{
    auto c = candidatesOf ("C", "maj");
    const auto request = buildGuitarChordSpec (Chord ("C", "maj"));
    const auto count = c.size();

    EXPECT_EQ (placeStoredShape (c, *parseGuitarShape ("x-3-5-5-5-3", request, standardGuitarTuning)), 2);
    EXPECT_EQ (c.size(), count) << "a candidate's own frets pick it";

    // Fret 8 is taken by 8-10-10-9-8-8 (index 4): the stored shape goes after it.
    EXPECT_EQ (placeStoredShape (c, *parseGuitarShape ("8-10-10-9-8-x", request, standardGuitarTuning)), 5);
    EXPECT_EQ (c.size(), count + 1);
    EXPECT_EQ (guitarShapeText (c[6]), "x-x-10-12-13-12");
}

TEST (GuitarPositions, ChordsWithoutShapesArePassedOver)
{
    EXPECT_EQ (fitGuitarPositions ({}, {}), std::vector<int> {});
    EXPECT_EQ (fitGuitarPositions ({ {}, {} }, { -1, -1 }), (std::vector<int> { -1, -1 }));

    const auto far = handAt (fretsAroundTenAndAHalf, 0.0f);
    const Lists lists { { openHand }, {}, { far } };
    const auto chosen = fitGuitarPositions (lists, { -1, -1, -1 });
    EXPECT_EQ (chosen, (std::vector<int> { 0, -1, 0 }));
    EXPECT_FLOAT_EQ (shapeSequenceCost (lists, chosen, {}), shapeTransitionCost (openHand, far, false))
        << "the move links the chords on either side of the gap";
}

TEST (GuitarPositions, ARepeatedChordKeepsItsShape)
{
    // Playing X on a then on b on the way to Y would cost 4.1 + 2.4 + 2.4 = 8.9; the
    // repeated chord stays on b instead: 4.1 + 4.1 + 2.4 = 10.6 (a and a: 10.8).
    const std::vector<GuitarShape> x { openHand, handAt ({ -1, -1, 4, 7, 7, 7 }, 4.1f) };  // centre 5.5
    const std::vector<GuitarShape> y { handAt ({ -1, -1, 8, 11, 11, 11 }, 0.0f) };         // centre 9.5
    EXPECT_EQ (fitGuitarPositions ({ x, x, y }, {}), (std::vector<int> { 1, 1, 0 }));

    // Two different picks on consecutive equal chords are both honoured.
    EXPECT_EQ (fitGuitarPositions ({ x, x, y }, { 0, 1, -1 }), (std::vector<int> { 0, 1, 0 }));

    // Ties go to the lower index.
    const std::vector<GuitarShape> twins { handAt (fretsAroundSix, 1.0f), handAt (fretsAroundSix, 1.0f) };
    EXPECT_EQ (fitGuitarPositions ({ twins, twins }, {}), (std::vector<int> { 0, 0 }));
}

TEST (GuitarPositions, AChordThatComesBackReturnsToItsShapeWhenThatCostsLittle)
{
    // X Y X Z: the path plays the second X on b (cost 0.2, centre 6) on its way to Z.
    // Holding both X on a costs 0 + 0 + 0 + t(1.5 -> Z); accepted when within 1.5 of the path.
    const std::vector<GuitarShape> x { openHand, handAt (fretsAroundSix, 0.2f) };
    const std::vector<GuitarShape> y { openHand };

    struct Row
    {
        const char* name;
        GuitarFrets z;
        std::vector<int> expected;
    };
    const Row rows[] = {
        { "Z at 7: 5.55 against a path of 4.25", fretsAroundSeven, { 0, 0, 0, 0 } },
        { "Z at 7.5: 6.6 against a path of 4.55", fretsAroundSevenAndAHalf, { 0, 0, 1, 0 } },
    };

    for (const auto& row : rows)
    {
        const std::vector<GuitarShape> z { handAt (row.z, 0.0f) };
        EXPECT_EQ (fitGuitarPositions ({ x, y, x, z }, {}), row.expected) << row.name;
    }
}

TEST (GuitarPositions, ChordsBetweenTwoPicksAreFittedTowardsTheNextPick)
{
    // Picks on Y (open) and on E (open). X between them stays open beside both;
    // the chords after E, high up the neck, do not drag X up to fret 6 and back.
    const std::vector<GuitarShape> y { openHand };
    const std::vector<GuitarShape> x { openHand, handAt (fretsAroundSix, 0.6f) };
    const std::vector<GuitarShape> e { openHand, handAt (fretsAroundTenAndAHalf, 0.3f) };
    const std::vector<GuitarShape> t { handAt (fretsAroundTenAndAHalf, 0.0f) };

    const Lists lists { y, x, e, t, t, t };
    const Picks picks { 0, -1, 0, -1, -1, -1 };
    const auto chosen = fitGuitarPositions (lists, picks);
    EXPECT_EQ (chosen, (std::vector<int> { 0, 0, 0, 0, 0, 0 }));
}
