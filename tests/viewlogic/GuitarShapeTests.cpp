#include <ui/progression/logic/GuitarShapes.h>

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    std::vector<GuitarShape> candidatesOf (const Chord& chord)
    {
        return selectGuitarCandidates (buildGuitarChordSpec (chord), standardGuitarTuning);
    }

    juce::String textsOf (const std::vector<GuitarShape>& shapes)
    {
        juce::StringArray texts;
        for (const auto& shape : shapes)
            texts.add (guitarShapeText (shape) + " (" + juce::String (shape.cost, 2) + ")");
        return texts.joinIntoString (", ");
    }

    const GuitarShape& cheapest (const std::vector<GuitarShape>& shapes)
    {
        return *std::min_element (shapes.begin(), shapes.end(),
                                  [] (const GuitarShape& a, const GuitarShape& b) { return a.cost < b.cost; });
    }

    using Fingers = std::array<int, guitarStringCount>;
}

TEST (GuitarShapes, CMajorOffersSixPositionsFromTheOpenShapeUpTheNeck)
{
    const auto candidates = candidatesOf (Chord ("C", "maj"));

    struct Row
    {
        const char* text;
        int baseFret;
    };
    const Row expected[] = {
        { "x-3-2-0-1-0", 0 },
        { "x-3-2-5-5-3", 2 },
        { "x-3-5-5-5-3", 3 },
        { "8-7-5-5-5-8", 5 },
        { "8-10-10-9-8-8", 8 },
        { "x-x-10-12-13-12", 10 },
    };

    ASSERT_EQ (candidates.size(), std::size (expected)) << textsOf (candidates);
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        EXPECT_EQ (guitarShapeText (candidates[i]), expected[i].text) << textsOf (candidates);
        EXPECT_EQ (shapeBaseFret (candidates[i]), expected[i].baseFret) << expected[i].text;
    }

    const auto& open = candidates[0];
    EXPECT_EQ (open.fingers, (Fingers { 0, 3, 2, 0, 1, 0 }));
    EXPECT_FALSE (open.hasBarre);
    EXPECT_NEAR (open.cost, 2.55f, 1.0e-4f);
    EXPECT_TRUE (open.omittedTones.isEmpty());

    const auto& barre = candidates[2];
    EXPECT_TRUE (barre.hasBarre);
    EXPECT_EQ (barre.barreFret, 3);
    EXPECT_EQ (barre.barreFirstString, 1);
    EXPECT_EQ (barre.barreLastString, 5);
}

TEST (GuitarShapes, FMajorIsTheFullBarreOnTheFirstFret)
{
    const auto shapes = findGuitarShapes (buildGuitarChordSpec (Chord ("F", "maj")), standardGuitarTuning);
    ASSERT_FALSE (shapes.empty());

    const auto& f = shapes.front();
    EXPECT_EQ (guitarShapeText (f), "1-3-3-2-1-1") << textsOf (shapes);
    EXPECT_EQ (f.fingers, (Fingers { 1, 3, 4, 2, 1, 1 }));
    EXPECT_TRUE (f.hasBarre);
    EXPECT_EQ (f.barreFret, 1);
    EXPECT_EQ (f.barreFirstString, 0);
    EXPECT_EQ (f.barreLastString, 5);
    EXPECT_NEAR (f.cost, 4.05f, 1.0e-4f);
}

TEST (GuitarShapes, TheCommonOpenShapesAreTheCheapestOfTheirChords)
{
    struct Row
    {
        const char* root;
        const char* quality;
        const char* shape;
    };
    const Row rows[] = {
        { "C", "maj",  "x-3-2-0-1-0" },
        { "A", "maj",  "x-0-2-2-2-0" },
        { "G", "maj",  "3-2-0-0-0-3" },
        { "E", "maj",  "0-2-2-1-0-0" },
        { "D", "maj",  "x-x-0-2-3-2" },
        { "A", "min",  "x-0-2-2-1-0" },
        { "E", "min",  "0-2-2-0-0-0" },
        { "D", "min",  "x-x-0-2-3-1" },
        { "E", "7",    "0-2-0-1-0-0" },
        { "A", "7",    "x-0-2-0-2-0" },
        { "D", "7",    "x-x-0-2-1-2" },
        { "G", "7",    "3-2-0-0-0-1" },
    };

    for (const auto& row : rows)
    {
        const auto candidates = candidatesOf (Chord (row.root, row.quality));
        ASSERT_FALSE (candidates.empty()) << row.root << row.quality;
        EXPECT_EQ (guitarShapeText (cheapest (candidates)), row.shape)
            << row.root << row.quality << ": " << textsOf (candidates);
    }
}

TEST (GuitarShapes, TheSpecSaysWhichTonesAShapeMayLeaveOut)
{
    auto slash = Chord ("C", "7");
    slash.bass = "E";
    auto sus4OverBass = Chord ("C", "sus4");
    sus4OverBass.bass = "G";
    auto dimOverBass = Chord ("C", "dim");
    dimOverBass.bass = "Eb";
    auto polychord = Chord ("C", "maj");
    polychord.upperRoot = "D";
    polychord.upperQuality = "maj";

    struct Row
    {
        const char* name;
        Chord chord;
        std::vector<int> tones;
        int bass;
        const char* omittable; // group by group, "|" between groups
        int sus4;
        bool plainDimOrAug;
    };
    const Row rows[] = {
        { "C",           Chord ("C", "maj"),                      { 0, 4, 7 },          0, "",           -1, false },
        { "C7",          Chord ("C", "7"),                        { 0, 4, 7, 10 },      0, "7:5",        -1, false },
        { "C7/E",        slash,                                   { 0, 4, 7, 10 },      4, "7:5|0:R",    -1, false },
        { "C13",         Chord ("C", "7", { "9", "11", "13" }),   { 0, 2, 4, 5, 7, 9, 10 }, 0, "7:5|5:11", -1, false },
        { "Csus4",       Chord ("C", "sus4"),                     { 0, 5, 7 },          0, "",            5, false },
        { "Csus4/G",     sus4OverBass,                            { 0, 5, 7 },          7, "0:R",        -1, false },
        { "Cdim",        Chord ("C", "dim"),                      { 0, 3, 6 },          0, "",           -1, true },
        { "Caug",        Chord ("C", "aug"),                      { 0, 4, 8 },          0, "",           -1, true },
        { "Cdim/Eb",     dimOverBass,                             { 0, 3, 6 },          3, "0:R",        -1, false },
        { "D over C",    polychord,                               { 0, 2, 4, 6, 7, 9 }, 0, "7:5",        -1, false },
    };

    for (const auto& row : rows)
    {
        const auto request = buildGuitarChordSpec (row.chord);
        EXPECT_EQ (request.tones, row.tones) << row.name;
        EXPECT_EQ (request.bass, row.bass) << row.name;
        EXPECT_EQ (request.root, 0) << row.name;
        EXPECT_EQ (request.sus4PitchClass, row.sus4) << row.name;
        EXPECT_EQ (request.plainDimOrAug, row.plainDimOrAug) << row.name;

        ASSERT_FALSE (request.omitGroups.empty()) << row.name;
        EXPECT_TRUE (request.omitGroups[0].empty()) << row.name;
        juce::StringArray groups;
        for (size_t g = 1; g < request.omitGroups.size(); ++g)
        {
            juce::StringArray tones;
            for (const auto& tone : request.omitGroups[g])
                tones.add (juce::String (tone.pitchClass) + ":" + tone.label);
            groups.add (tones.joinIntoString (","));
        }
        EXPECT_EQ (groups.joinIntoString ("|"), row.omittable) << row.name;
    }

    EXPECT_TRUE (buildGuitarChordSpec (Chord()).tones.empty()) << "a rest";
    EXPECT_TRUE (selectGuitarCandidates (buildGuitarChordSpec (Chord()), standardGuitarTuning).empty());
}

TEST (GuitarShapes, AFifthIsLeftOutCheaplyAndTheRootOnlyWhenNothingElsePlays)
{
    // x-3-2-3-1-0: stretch 1.6, four fingers 1.6, five strings 0.5, one open string -0.5,
    // first fret 0.25, and 1.0 for the missing fifth.
    const auto c7 = buildGuitarChordSpec (Chord ("C", "7"));
    const auto withoutFifth = parseGuitarShape ("x-3-2-3-1-0", c7, standardGuitarTuning);
    ASSERT_TRUE (withoutFifth.has_value());
    EXPECT_EQ (withoutFifth->omittedTones, juce::StringArray ("5"));
    EXPECT_NEAR (withoutFifth->cost, 4.45f, 1.0e-4f);

    for (const auto& shape : findGuitarShapes (c7, standardGuitarTuning))
        EXPECT_FALSE (shape.omittedTones.contains ("R")) << guitarShapeText (shape);

    // Seven tones over a protected fifth in the bass: six strings cannot hold them all,
    // so every shape gives up the root.
    auto crowded = Chord ("G", "7", { "b9", "#11", "13" });
    crowded.bass = "D";
    const auto request = buildGuitarChordSpec (crowded);
    ASSERT_EQ (request.tones.size(), 7u);
    const auto shapes = findGuitarShapes (request, standardGuitarTuning);
    ASSERT_FALSE (shapes.empty());
    for (const auto& shape : shapes)
        EXPECT_EQ (shape.omittedTones, juce::StringArray ("R")) << guitarShapeText (shape);
}

TEST (GuitarShapes, FourStringsOnTheLowestFretNeedTheBarre)
{
    // A major at the fifth fret: four strings on fret 5 with higher frets between.
    const auto a = buildGuitarChordSpec (Chord ("A", "maj"));
    const auto barre = parseGuitarShape ("5-7-7-6-5-5", a, standardGuitarTuning);
    ASSERT_TRUE (barre.has_value());
    EXPECT_TRUE (barre->hasBarre);
    EXPECT_EQ (barre->fingers, (Fingers { 1, 3, 4, 2, 1, 1 }));

    // The open strings under a would-be barre make it unplayable.
    EXPECT_FALSE (parseGuitarShape ("5-7-7-6-0-5", a, standardGuitarTuning).has_value());
}

TEST (GuitarShapes, StoredShapeTextIsReadInBoundedFields)
{
    const auto c = buildGuitarChordSpec (Chord ("C", "maj"));
    const auto candidates = selectGuitarCandidates (c, standardGuitarTuning);
    ASSERT_FALSE (candidates.empty());

    struct Row
    {
        const char* text;
        bool parses;
    };
    const Row rows[] = {
        { "x-3-2-0-1-0", true },
        { " x - 3 -\t2 - 0 - 1 - 0 ", true },
        { "x-03-02-00-01-00", true },
        { "x-3-2-0-1", false },
        { "x-3-2-0-1-a", false },
        { "x-3--0-1-0", false },
        { "x-3-2-0-1-16", false },
        { "x-3-2-0-1-0-", false },
        { "x-3-2-0-1-0-0", false },
        { "-x-3-2-0-1-0", false },
        { "x-3-2-0-1-000", false },
        { "x-3-2-0-1-4294967296", false },
        { "x-3-2-0-1-0 0", false },
        { "X-3-2-0-1-0", false },
        { "x32010", false },
        { "", false },
        { "x-3-2-0-1-+1", false },
        { "x-3-2-0-1-\xd9\xa1", false }, // an Arabic-Indic digit one
        { "x-2-2-0-1-0", false },        // B in the bass of a C chord
        { "x-3-5-5-x-x", false },        // C, G and C: no third
    };

    for (const auto& row : rows)
    {
        const auto shape = parseGuitarShape (juce::String::fromUTF8 (row.text), c, standardGuitarTuning);
        EXPECT_EQ (shape.has_value(), row.parses) << row.text;
        if (shape.has_value())
        {
            EXPECT_EQ (shape->frets, candidates[0].frets) << row.text;
            EXPECT_EQ (shape->fingers, candidates[0].fingers) << row.text;
            EXPECT_FLOAT_EQ (shape->cost, candidates[0].cost) << row.text;
        }
    }

    EXPECT_FALSE (parseGuitarShape ("x-3-2-0-1-0", buildGuitarChordSpec (Chord()), standardGuitarTuning).has_value())
        << "a rest has no shape";
}

TEST (GuitarShapes, AStoredShapeOutsideTheCandidatesIsStillPlayable)
{
    const auto c = buildGuitarChordSpec (Chord ("C", "maj"));
    const auto candidates = selectGuitarCandidates (c, standardGuitarTuning);

    // Fret 8 is held by 8-10-10-9-8-8; the same shape without its top string is kept all the same.
    const auto stored = parseGuitarShape ("8-10-10-9-8-x", c, standardGuitarTuning);
    ASSERT_TRUE (stored.has_value());
    EXPECT_EQ (shapeBaseFret (*stored), 8);
    for (const auto& candidate : candidates)
        EXPECT_NE (candidate.frets, stored->frets);

    // Every candidate reads back from its own text.
    for (const auto& candidate : candidates)
    {
        const auto read = parseGuitarShape (guitarShapeText (candidate), c, standardGuitarTuning);
        ASSERT_TRUE (read.has_value()) << guitarShapeText (candidate);
        EXPECT_EQ (read->frets, candidate.frets);
        EXPECT_EQ (read->hasBarre, candidate.hasBarre);
    }
}

TEST (GuitarShapes, TheHandPositionOfAShape)
{
    struct Row
    {
        GuitarFrets frets;
        int baseFret;
    };
    const Row rows[] = {
        { { -1, 3, 2, 0, 1, 0 }, 0 },     // open strings, nothing above fret 3
        { { -1, 0, 2, 2, 2, 0 }, 0 },
        { { 0, 0, 0, 0, 0, 0 }, 0 },      // nothing fretted
        { { -1, -1, 0, 4, 3, 2 }, 0 },    // reaches fret 4 from an open bass
        { { -1, 4, 0, 4, 3, 2 }, 2 },     // fret 4 over a fretted bass
        { { 1, 3, 3, 2, 1, 1 }, 1 },      // no open string
        { { -1, 3, 5, 5, 5, 3 }, 3 },
        { { 8, 10, 10, 9, 8, 8 }, 8 },
        { { -1, 5, 0, 0, 5, 0 }, 5 },     // open strings high up
    };

    for (const auto& row : rows)
    {
        GuitarShape shape;
        shape.frets = row.frets;
        EXPECT_EQ (shapeBaseFret (shape), row.baseFret) << guitarShapeText (shape);
    }
}
