/*
 * Checks how chords become playable guitar fingerings. A chord is first turned into a spec of
 * tones, bass and tones that may be dropped. The spec and the tuning then go either to the search,
 * which yields ranked shapes, or to the parser, which accepts or refuses one written shape such as
 * x-3-2-0-1-0. Search and parser have to agree, so several tests push one spec through both and
 * compare frets, fingers and cost. Strings are indexed from the lowest, 0 to 5, with -1 for a
 * muted string and 0 for an open one. The helpers at the top build chords and judge shapes
 * independently of the code under test.
 */
#include <ui/progression/logic/GuitarShapes.h>

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    // Runs the two steps a caller needs, spec first and then selection. Tests that also parse
    // shapes build the spec themselves, so that both calls see the same one.
    std::vector<GuitarShape> candidatesOf (const Chord& chord)
    {
        return selectGuitarCandidates (buildGuitarChordSpec (chord), standardGuitarTuning);
    }

    // Puts each shape's cost beside its frets, to two decimals, so a failure message shows why one
    // shape was ranked before another.
    juce::String textsOf (const std::vector<GuitarShape>& shapes)
    {
        juce::StringArray texts;
        for (const auto& shape : shapes)
            texts.add (guitarShapeText (shape) + " (" + juce::String (shape.cost, 2) + ")");
        return texts.joinIntoString (", ");
    }

    // Dereferences the result of min_element, so the list must not be empty; callers assert that
    // first. The reference points into the caller's vector and is valid only as long as that
    // vector. On equal costs the earlier shape wins.
    const GuitarShape& cheapest (const std::vector<GuitarShape>& shapes)
    {
        return *std::min_element (shapes.begin(), shapes.end(),
                                  [] (const GuitarShape& a, const GuitarShape& b) { return a.cost < b.cost; });
    }

    using Fingers = std::array<int, guitarStringCount>;

    // The bass is set after construction because it is a separate field of the chord, given as a
    // note name and not as an interval.
    Chord slashChord (const char* root, const char* quality, const char* bass, juce::StringArray extensions = {})
    {
        Chord chord (root, quality, extensions);
        chord.bass = bass;
        return chord;
    }

    // Leaves the bass name alone and sets only the inversion number, so the spec has to work out
    // the bass itself: inversion 1 of C major must put E at the bottom.
    Chord inversionOf (const char* root, const char* quality, int inversion)
    {
        Chord chord (root, quality);
        chord.inversion = inversion;
        return chord;
    }

    // Chord kinds over C; the probe moves each to all twelve roots.
    struct ChordKind
    {
        const char* quality;
        juce::StringArray extensions;
        // Stays 0 for the slash kinds, so that a kind asks for its bass either by inversion or by
        // slash, not by both.
        int inversion = 0;
        int bassAbove = -1; // slash bass in semitones above the root, -1 for none
    };

    // Builds 69 kinds: 22 plain qualities, 13 with extensions, 13 inversions and 21 slash chords.
    // The playability test checks this total times twelve, so adding a kind here means changing
    // the number there.
    std::vector<ChordKind> everyChordKind()
    {
        std::vector<ChordKind> kinds;
        for (const char* quality : { "maj", "min", "7", "maj7", "min7", "sus4", "sus2", "dim", "aug", "6", "min6",
                                     "minmaj7", "augmaj7", "aug7", "add9", "m9", "m7b5", "7b5", "dim7",
                                     "it6", "fr6", "ger6" })
            kinds.push_back ({ quality, {} });

        const std::pair<const char*, juce::StringArray> extended[] = {
            { "7", { "9" } },    { "maj7", { "9" } },  { "aug7", { "9" } },        { "7", { "b9" } },
            { "7", { "#9" } },   { "7", { "9", "11" } }, { "7", { "#11" } },       { "7", { "9", "13" } },
            { "maj7", { "#11" } }, { "min7", { "9", "11" } }, { "6", { "9" } },    { "7", { "b13" } },
            { "7", { "#9", "b13" } },
        };
        for (const auto& [quality, extensions] : extended)
            kinds.push_back ({ quality, extensions });

        // The second value is the highest inversion, one less than the number of chord tones: a
        // triad has inversions 1 and 2, a seventh chord 1 to 3.
        for (const auto& [quality, inversions] : { std::pair ("maj", 2), std::pair ("min", 2), std::pair ("7", 3),
                                                   std::pair ("maj7", 3), std::pair ("min7", 3) })
            for (int inversion = 1; inversion <= inversions; ++inversion)
                kinds.push_back ({ quality, {}, inversion });

        // The second value is the bass in semitones above the root. It may be a chord tone, as 4
        // and 7 are for a major triad, or a note outside the chord, as 2, 5 and 8 are.
        const std::pair<const char*, int> slashes[] = {
            { "maj", 4 }, { "maj", 7 }, { "maj", 10 }, { "maj", 9 }, { "maj", 2 }, { "maj", 5 }, { "maj", 8 },
            { "min", 3 }, { "min", 7 }, { "min", 10 }, { "min", 8 }, { "min", 9 },
            { "7", 4 }, { "7", 7 }, { "7", 10 }, { "sus4", 7 }, { "dim", 3 }, { "aug", 4 },
            { "min7", 3 }, { "maj7", 4 }, { "maj7", 7 },
        };
        for (const auto& [quality, bass] : slashes)
            kinds.push_back ({ quality, {}, 0, bass });

        return kinds;
    }

    // The root is an index from 0 to 11 into the sharp note names, so both root and slash bass are
    // spelled with sharps whatever the key.
    Chord chordOfKind (const ChordKind& kind, int root)
    {
        const auto& names = MusicTheory::getSharpNoteNames();
        Chord chord (names[(size_t) root], kind.quality, kind.extensions);
        chord.inversion = kind.inversion;
        // The -1 must be kept away from the index: with root 0 the sum would be -1, and its
        // remainder is still -1 in C++. For real basses the remainder wraps round the octave, so
        // root 9 with a bass 4 above gives 13 and then index 1.
        if (kind.bassAbove >= 0)
            chord.bass = names[(size_t) ((root + kind.bassAbove) % 12)];
        return chord;
    }

    // What a guitarist needs to play a shape as its diagram draws it: a finger on
    // every fretted string and none elsewhere, one fret per finger, the fingers in the
    // order of the frets, and a barre that only covers strings fretted at or above
    // its fret, its ends held by the index finger. Empty when all of that holds.
    juce::String unplayableAsDrawn (const GuitarShape& shape)
    {
        const auto& frets = shape.frets;
        const auto& fingers = shape.fingers;
        for (int s = 0; s < guitarStringCount; ++s)
        {
            const int fret = frets[(size_t) s];
            const int finger = fingers[(size_t) s];
            // Compares two yes-or-no answers, so it catches both mistakes: a fretted string whose
            // finger is 0, and an open or muted string that has been given finger 2.
            if ((fret > 0) != (finger >= 1 && finger <= 4))
                return "string " + juce::String (s) + " has finger " + juce::String (finger);

            // Looks at each pair from both sides, which is why testing only for a lower finger on
            // a higher fret is enough. Fret 3 under finger 1 beside fret 2 under finger 2 is a
            // fault. Different fingers on the same fret pass in either order, and a string
            // compared with itself passes too. The else belongs to the inner if.
            for (int t = 0; t < guitarStringCount; ++t)
                if (fret > 0 && frets[(size_t) t] > 0 && finger < fingers[(size_t) t] && fret > frets[(size_t) t])
                    return "finger " + juce::String (finger) + " lies above finger " + juce::String (fingers[(size_t) t]);
                else if (fret > 0 && finger == fingers[(size_t) t] && fret != frets[(size_t) t])
                    return "finger " + juce::String (finger) + " on two frets";
        }

        // The barre fields are read only past this point, so a shape without a barre may hold
        // anything in them.
        if (! shape.hasBarre)
            return {};

        // Muted (-1) and open (0) strings both lie below any barre fret, so one comparison finds
        // them. Higher frets pass, because a finger in front of the barre decides the note: in
        // 1-3-3-2-1-1 the barre on fret 1 runs under frets 3, 3 and 2.
        for (int s = shape.barreFirstString; s <= shape.barreLastString; ++s)
            if (frets[(size_t) s] < shape.barreFret)
                return "the barre lies over string " + juce::String (s) + (frets[(size_t) s] < 0 ? " (muted)" : " (open)");

        // The strings between the ends may be held higher by other fingers, but the two ends must
        // sound at the barre's own fret under finger 1. Otherwise the barre is drawn longer than
        // it needs to be.
        for (const int end : { shape.barreFirstString, shape.barreLastString })
            if (frets[(size_t) end] != shape.barreFret || fingers[(size_t) end] != 1)
                return "the barre does not end on the index finger";

        return {};
    }
}

// Pins the whole candidate list for one chord, both content and order, so a change to the costs or
// to the choice per position shows up here first.
TEST (GuitarShapes, CMajorOffersSixPositionsFromTheOpenShapeUpTheNeck)
{
    const auto candidates = candidatesOf (Chord ("C", "maj"));

    struct Row
    {
        const char* text;
        int baseFret;
    };
    // The base fret is the lowest fretted fret, as in 8-7-5-5-5-8 with base 5, except for the open
    // shape, which counts as position 0 although its lowest finger is on fret 1.
    const Row expected[] = {
        { "x-3-2-0-1-0", 0 },
        { "x-3-2-5-5-3", 2 },
        { "x-3-5-5-5-3", 3 },
        { "8-7-5-5-5-8", 5 },
        { "8-10-10-9-8-8", 8 },
        { "x-x-10-12-13-12", 10 },
    };

    // Has to stop the test on a mismatch, since the loop below uses the candidate index to read
    // the expected table as well.
    ASSERT_EQ (candidates.size(), std::size (expected)) << textsOf (candidates);
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        EXPECT_EQ (guitarShapeText (candidates[i]), expected[i].text) << textsOf (candidates);
        EXPECT_EQ (shapeBaseFret (candidates[i]), expected[i].baseFret) << expected[i].text;
    }

    const auto& open = candidates[0];
    EXPECT_EQ (open.fingers, (Fingers { 0, 3, 2, 0, 1, 0 }));
    EXPECT_FALSE (open.hasBarre);
    // Follows from the cost terms spelled out for C7 further down: stretch 1.6, three fingers 1.2,
    // five strings 0.5, two open strings -1.0 and first fret 0.25 make 2.55. The tolerance allows
    // for rounding in the float sum.
    EXPECT_NEAR (open.cost, 2.55f, 1.0e-4f);
    EXPECT_TRUE (open.omittedTones.isEmpty());

    // In x-3-5-5-5-3 the barre starts at string 1, not 0, because the lowest string is muted and a
    // barre must end on strings that sound at its fret.
    const auto& barre = candidates[2];
    EXPECT_TRUE (barre.hasBarre);
    EXPECT_EQ (barre.barreFret, 3);
    EXPECT_EQ (barre.barreFirstString, 1);
    EXPECT_EQ (barre.barreLastString, 5);
}

// Reads the search result directly instead of the selected candidates, so it also fixes that the
// search puts the cheapest familiar shape of F at the front.
TEST (GuitarShapes, FMajorIsTheFullBarreOnTheFirstFret)
{
    const auto shapes = findGuitarShapes (buildGuitarChordSpec (Chord ("F", "maj")), standardGuitarTuning);
    ASSERT_FALSE (shapes.empty());

    const auto& f = shapes.front();
    EXPECT_EQ (guitarShapeText (f), "1-3-3-2-1-1") << textsOf (shapes);
    // Finger 1 appears on strings 0, 4 and 5, the ones that sound at the barre's fret. Finger 2
    // takes fret 2, and fingers 3 and 4 take the two strings on fret 3, the lower string first.
    EXPECT_EQ (f.fingers, (Fingers { 1, 3, 4, 2, 1, 1 }));
    EXPECT_TRUE (f.hasBarre);
    EXPECT_EQ (f.barreFret, 1);
    EXPECT_EQ (f.barreFirstString, 0);
    EXPECT_EQ (f.barreLastString, 5);
    EXPECT_NEAR (f.cost, 4.05f, 1.0e-4f);
}

// Ties the cost weights to practice: if a weight changes, one of these chords is likely to get a
// different cheapest shape. It compares costs and leaves the order of the candidates out of it.
TEST (GuitarShapes, TheCommonOpenShapesAreTheCheapestOfTheirChords)
{
    struct Row
    {
        const char* root;
        const char* quality;
        const char* shape;
    };
    // The D chords mute the two lowest strings so that the open D string is the bass. C7 as
    // x-3-2-3-1-0 holds C, E and B flat but no G, so it has to win in spite of the charge for a
    // missing fifth.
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
        { "F", "maj",  "1-3-3-2-1-1" },
        { "B", "7",    "x-2-1-2-0-2" },
        { "C", "7",    "x-3-2-3-1-0" },
        { "A", "min7", "x-0-2-0-1-0" },
        { "D", "min7", "x-x-0-2-1-1" },
        { "C", "maj7", "x-3-2-0-0-0" },
        { "D", "sus4", "x-x-0-2-3-3" },
        { "A", "sus4", "x-0-2-2-3-0" },
        { "D", "sus2", "x-x-0-2-3-0" },
        { "A", "sus2", "x-0-2-2-0-0" },
    };

    for (const auto& row : rows)
    {
        const auto candidates = candidatesOf (Chord (row.root, row.quality));
        // Guards the call below, which may not be given an empty list, and names the chord that
        // has no shape.
        ASSERT_FALSE (candidates.empty()) << row.root << row.quality;
        EXPECT_EQ (guitarShapeText (cheapest (candidates)), row.shape)
            << row.root << row.quality << ": " << textsOf (candidates);
    }
}

TEST (GuitarShapes, TheShapesGuitaristsReachForAreOfferedBesideTheOpenShapes)
{
    // Each is offered in hand-position order, beside the cheaper shape at its position,
    // before the barre shapes further up.
    struct Row
    {
        const char* name;
        Chord chord;
        const char* shape;
    };
    // A chord may appear in several rows, one for each shape expected of it. The slash chords need
    // a spec with that bass: 2-x-0-2-3-2 has F# on its lowest string and belongs to D/F#, not to
    // plain D.
    const Row rows[] = {
        { "G",      Chord ("G", "maj"),              "3-2-0-0-3-3" },
        { "G",      Chord ("G", "maj"),              "3-x-0-0-0-3" },
        { "Cadd9",  Chord ("C", "add9"),             "x-3-2-0-3-3" },
        { "Cadd9",  Chord ("C", "add9"),             "x-3-2-0-3-0" },
        { "Em7",    Chord ("E", "min7"),             "0-2-2-0-3-0" },
        { "E7",     Chord ("E", "7"),                "0-2-2-1-3-0" },
        { "A7",     Chord ("A", "7"),                "x-0-2-2-2-3" },
        { "A6",     Chord ("A", "6"),                "x-0-2-2-2-2" },
        { "D/F#",   slashChord ("D", "maj", "F#"),   "2-x-0-2-3-2" },
        { "G/B",    slashChord ("G", "maj", "B"),    "x-2-0-0-3-3" },
        { "Fmaj7",  Chord ("F", "maj7"),             "1-x-2-2-1-x" },
        { "F",      Chord ("F", "maj"),              "x-x-3-2-1-1" },
        { "Cmaj7",  Chord ("C", "maj7"),             "x-3-5-4-5-x" },
        { "C9",     Chord ("C", "7", { "9" }),       "x-3-2-3-3-x" },
        { "G7",     Chord ("G", "7"),                "3-2-0-0-3-1" },
        { "Gmaj7",  Chord ("G", "maj7"),             "3-x-0-0-0-2" },
        { "Am/G",   slashChord ("A", "min", "G"),    "3-x-2-2-1-0" },
        { "A/C#",   slashChord ("A", "maj", "C#"),   "x-4-2-2-2-0" },
        { "E/G#",   slashChord ("E", "maj", "G#"),   "4-x-2-1-0-0" },
        { "Dm/F",   slashChord ("D", "min", "F"),    "1-x-0-2-3-1" },
    };

    for (const auto& row : rows)
    {
        const auto candidates = candidatesOf (row.chord);
        const auto found = std::find_if (candidates.begin(), candidates.end(),
                                         [&] (const GuitarShape& s) { return guitarShapeText (s) == row.shape; });
        // Records the failure and moves on, so one missing shape does not hide the others, and the
        // end iterator is not used in the checks below.
        if (found == candidates.end())
        {
            ADD_FAILURE() << row.name << " " << row.shape << " is not among " << textsOf (candidates);
            continue;
        }

        // Compares neighbours only, which is enough to prove the whole list is sorted. Equal base
        // frets are allowed because several shapes can share a position.
        for (size_t i = 1; i < candidates.size(); ++i)
            EXPECT_LE (shapeBaseFret (candidates[i - 1]), shapeBaseFret (candidates[i])) << row.name << ": " << textsOf (candidates);
        EXPECT_NE (found, candidates.begin()) << row.name << ": the search's own shape at that position comes first";
    }

    // G: the open shape, then its two variants, then the barre.
    const auto g = candidatesOf (Chord ("G", "maj"));
    // The four entries read next need at least four candidates; more may follow further up the
    // neck.
    ASSERT_GE (g.size(), 4u);
    EXPECT_EQ (guitarShapeText (g[0]), "3-2-0-0-0-3");
    EXPECT_EQ (guitarShapeText (g[1]), "3-2-0-0-3-3");
    EXPECT_EQ (guitarShapeText (g[2]), "3-x-0-0-0-3");
    EXPECT_EQ (guitarShapeText (g[3]), "3-5-5-4-3-3");

    // A shape is offered only where it spells the chord: none of the G shapes for G minor or G6.
    for (const auto& chord : { Chord ("G", "min"), Chord ("G", "6"), Chord ("E", "min") })
        for (const auto& shape : candidatesOf (chord))
            for (const auto* gShape : { "3-2-0-0-3-3", "3-x-0-0-0-3" })
                EXPECT_NE (guitarShapeText (shape), gShape) << chord.root << chord.quality;
}

TEST (GuitarShapes, EveryShapeOfEveryChordIsPlayableAsDrawn)
{
    // Every chord kind in all twelve roots: no shape lays its barre over a string that
    // does not sound at the barre's fret, and every finger has one place.
    int chords = 0;
    // These totals serve the two checks after the loops, which make sure that the probe has really
    // looked at shapes and barres.
    int shapes = 0;
    int barres = 0;
    for (const auto& kind : everyChordKind())
        for (int root = 0; root < 12; ++root)
        {
            const auto chord = chordOfKind (kind, root);
            // The chord symbol alone would not tell an inversion or slash chord from its root
            // position, so both are added for the failure messages.
            const auto name = MusicTheory::buildChordSymbol (chord.root, chord.quality, chord.extensions)
                              + " inversion " + juce::String (chord.inversion) + " bass " + chord.bass;
            // Uses the full search and not the candidates, so shapes that the selection would drop
            // are held to the same rules.
            const auto all = findGuitarShapes (buildGuitarChordSpec (chord), standardGuitarTuning);
            EXPECT_FALSE (all.empty()) << name;
            ++chords;

            for (const auto& shape : all)
            {
                // An empty text means the shape can be played; otherwise the text names the first
                // rule it breaks and goes straight into the failure message.
                const auto fault = unplayableAsDrawn (shape);
                EXPECT_TRUE (fault.isEmpty()) << name << ": " << guitarShapeText (shape) << ": " << fault;
                ++shapes;
                barres += shape.hasBarre ? 1 : 0;
            }
        }

    // 69 is the number of kinds built by everyChordKind: 22 + 13 + 13 + 21. A kind lost from a
    // table would otherwise shrink the probe without any failure.
    EXPECT_EQ (chords, 69 * 12);
    // The barre rules are tested only on shapes that have one. Without this check the test would
    // pass just as well if the search stopped producing barres.
    EXPECT_GT (barres, shapes / 10) << "the probe sees barres at all";
}

TEST (GuitarShapes, ABarreThatWouldSoundAMutedStringIsNotOffered)
{
    // Played as drawn, the barre of each of these sounds the muted string, a note the
    // chord does not have; without the barre they need five fingers.
    struct Row
    {
        const char* name;
        Chord chord;
        const char* shape;
    };
    // In the first row frets 8-7-x-7-8-7 leave five strings to hold. A barre on fret 7 from string
    // 1 to string 5 would save fingers, but it would also press the muted D string at fret 7,
    // which is the A named in the row.
    const Row rows[] = {
        { "Cmaj9 (A on the D string)",  Chord ("C", "maj7", { "9" }),  "8-7-x-7-8-7" },
        { "C7b5 (G on the B string)",   Chord ("C", "7b5"),            "8-9-8-9-x-8" },
        { "Gm9 (D# on the D string)",   Chord ("G", "min7", { "9" }),  "3-1-x-2-3-1" },
        { "C7/E (D on the D string)",   inversionOf ("C", "7", 1),     "12-13-x-12-13-12" },
        { "C7/E as a slash chord",      slashChord ("C", "7", "E"),    "12-13-x-12-13-12" },
    };

    for (const auto& row : rows)
    {
        // One spec serves both paths: the parser must refuse the shape as stored text, and the
        // selection must not offer it.
        const auto request = buildGuitarChordSpec (row.chord);
        EXPECT_FALSE (parseGuitarShape (row.shape, request, standardGuitarTuning).has_value()) << row.name;

        const auto candidates = selectGuitarCandidates (request, standardGuitarTuning);
        // Guards against passing for the wrong reason: with no candidates at all, the loop below
        // would find nothing to object to.
        EXPECT_FALSE (candidates.empty()) << row.name << " is still played";
        for (const auto& shape : candidates)
            EXPECT_NE (guitarShapeText (shape), row.shape) << row.name;
    }
}

TEST (GuitarShapes, ShapesGuitaristsPlayAreFingeredAsTheyPlayThem)
{
    struct Row
    {
        const char* name;
        Chord chord;
        const char* shape;
        Fingers fingers;
    };
    // In D/F# the three strings on fret 2 take fingers 1, 2 and 3 and the one on fret 3 takes
    // finger 4, so finger numbers still rise with the frets. Between strings on the same fret, the
    // lower string gets the lower finger.
    const Row rows[] = {
        // Where a barre would lie over an open or muted string, a finger for each string.
        { "D/F#",  slashChord ("D", "maj", "F#"),   "2-x-0-2-3-2", { 1, 0, 0, 2, 4, 3 } },
        { "D/F#",  slashChord ("D", "maj", "F#"),   "2-0-0-2-3-2", { 1, 0, 0, 2, 4, 3 } },
        { "Em9",   Chord ("E", "min7", { "9" }),    "0-2-2-0-3-2", { 0, 1, 2, 0, 4, 3 } },
        { "Cm9",   Chord ("C", "min7", { "9" }),    "x-3-0-3-4-3", { 0, 1, 0, 2, 4, 3 } },
        { "Fmaj9", Chord ("F", "maj7", { "9" }),    "1-0-2-0-1-0", { 1, 0, 3, 0, 2, 0 } },
        { "Eb9",   Chord ("Eb", "7", { "9" }),      "x-x-1-0-2-1", { 0, 0, 1, 0, 3, 2 } },
        { "Am/F",  slashChord ("A", "min", "F"),    "1-0-2-2-1-0", { 1, 0, 3, 4, 2, 0 } },
        // The A shape under one finger beside the F# in the bass.
        { "A/F#",  slashChord ("A", "maj", "F#"),   "2-0-2-2-2-0", { 1, 0, 2, 2, 2, 0 } },
        { "G",     Chord ("G", "maj"),              "3-2-0-0-3-3", { 2, 1, 0, 0, 3, 4 } },
        { "Cadd9", Chord ("C", "add9"),             "x-3-2-0-3-3", { 0, 2, 1, 0, 3, 4 } },
        { "Em7",   Chord ("E", "min7"),             "0-2-2-0-3-0", { 0, 1, 2, 0, 3, 0 } },
        { "A7",    Chord ("A", "7"),                "x-0-2-2-2-3", { 0, 0, 1, 2, 3, 4 } },
        // The index and middle fingers on their own strings, the ring finger flat
        // across the top two beside the open G.
        { "Em6/9", Chord ("E", "min6", { "9" }),    "0-2-2-0-2-2", { 0, 1, 2, 0, 3, 3 } },
    };

    for (const auto& row : rows)
    {
        const auto shape = parseGuitarShape (row.shape, buildGuitarChordSpec (row.chord), standardGuitarTuning);
        // The optional is dereferenced below, so a refused shape has to leave the loop here; the
        // remaining rows still run.
        if (! shape.has_value())
        {
            ADD_FAILURE() << row.name << " " << row.shape << " is refused";
            continue;
        }
        EXPECT_EQ (shape->fingers, row.fingers) << row.name << " " << row.shape;
        // Holds for the rows with a flat finger too. In A/F# finger 2 covers three strings and in
        // Em6/9 finger 3 covers two, yet neither is reported as a barre, which belongs to the
        // index finger.
        EXPECT_FALSE (shape->hasBarre) << row.name << " " << row.shape;
        EXPECT_TRUE (unplayableAsDrawn (*shape).isEmpty()) << row.name << " " << row.shape;
    }
}

TEST (GuitarShapes, AStoredShapeIsCheckedForItsBassAndItsStretch)
{
    const auto c = buildGuitarChordSpec (Chord ("C", "maj"));
    // A slash bass and an inversion are two ways to ask for E at the bottom, and the rows below
    // expect the same answers from both.
    const auto cOverE = buildGuitarChordSpec (slashChord ("C", "maj", "E"));
    const auto cFirstInversion = buildGuitarChordSpec (inversionOf ("C", "maj", 1));

    struct Row
    {
        const char* name;
        // A reference, so the specs above must outlive the table; they are shared between rows and
        // not built again for each.
        const GuitarChordSpec& request;
        const char* shape;
        bool accepted;
    };
    // The same frets are accepted or refused depending on the spec: 0-3-2-0-1-0 sounds E lowest,
    // wrong for C and right for C/E. Open strings do not count in the stretch, so 0-7-5-5-5-8
    // spans 5 to 8 and passes, while 3 to 8 is five frets and fails.
    const Row rows[] = {
        { "C over its root",                    c,               "x-3-2-0-1-0", true },
        { "C with E in the bass",               c,               "0-3-2-0-1-0", false },
        { "C/E over its E",                     cOverE,          "0-3-2-0-1-0", true },
        { "C/E with C in the bass",             cOverE,          "x-3-2-0-1-0", false },
        { "C in first inversion over its E",    cFirstInversion, "0-3-2-0-1-0", true },
        { "C in first inversion over C",        cFirstInversion, "x-3-2-0-1-0", false },
        // From the lowest fretted fret to the highest: four frets is the hand's reach.
        { "C across frets 1 to 5",              c,               "x-3-5-5-1-0", true },
        { "C across frets 3 to 8",              c,               "x-3-5-5-5-8", false },
        { "C across frets 2 to 8",              c,               "x-3-2-0-x-8", false },
        { "C/E across frets 5 to 8",            cOverE,          "0-7-5-5-5-8", true },
        { "C/E across frets 1 to 8",            cOverE,          "0-3-2-0-1-8", false },
    };

    for (const auto& row : rows)
        EXPECT_EQ (parseGuitarShape (row.shape, row.request, standardGuitarTuning).has_value(), row.accepted)
            << row.name << " " << row.shape;
}

TEST (GuitarShapes, TheSpecSaysWhichTonesAShapeMayLeaveOut)
{
    auto slash = Chord ("C", "7");
    slash.bass = "E";
    auto sus4OverBass = Chord ("C", "sus4");
    sus4OverBass.bass = "G";
    auto dimOverBass = Chord ("C", "dim");
    dimOverBass.bass = "Eb";
    // Two triads at once: C, E, G below and D, F#, A above. Together they give six tones, with the
    // root and bass still taken from the lower chord.
    auto polychord = Chord ("C", "maj");
    polychord.upperRoot = "D";
    polychord.upperQuality = "maj";

    struct Row
    {
        const char* name;
        Chord chord;
        // Pitch classes in ascending order with C as 0, not in the order in which the chord is
        // stacked: C13 lists its ninth, 2, before its third, 4.
        std::vector<int> tones;
        int bass;
        const char* omittable; // group by group, "|" between groups
        // Holds the pitch class of the fourth only for a sus4 chord over its own root; Csus4/G
        // expects -1, as chords without a fourth do.
        int sus4;
        bool plainDimOrAug;
    };
    // A tone in the bass may not be dropped. That is why C7/E offers the fifth first and then the
    // root, while Csus4/G, whose bass is the fifth, offers only the root. C13 gives up its fifth
    // before its eleventh.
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

        // Group 0 must exist and be empty: it stands for leaving nothing out. The loop below
        // therefore starts at 1.
        ASSERT_FALSE (request.omitGroups.empty()) << row.name;
        EXPECT_TRUE (request.omitGroups[0].empty()) << row.name;
        juce::StringArray groups;
        for (size_t g = 1; g < request.omitGroups.size(); ++g)
        {
            juce::StringArray tones;
            // Writes each tone as pitch class, colon, label, so the fifth of C becomes 7:5 and its
            // root 0:R. Groups joined by a bar keep their order, and the comparison covers that
            // order too.
            for (const auto& tone : request.omitGroups[g])
                tones.add (juce::String (tone.pitchClass) + ":" + tone.label);
            groups.add (tones.joinIntoString (","));
        }
        EXPECT_EQ (groups.joinIntoString ("|"), row.omittable) << row.name;
    }

    // A default chord is a rest. Its spec has no tones, and the selection must answer that with an
    // empty list and not with shapes of muted or open strings.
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
    // The frets sound C, E, B flat, C and E, so the G is the one tone missing and is reported by
    // its label.
    EXPECT_EQ (withoutFifth->omittedTones, juce::StringArray ("5"));
    EXPECT_NEAR (withoutFifth->cost, 4.45f, 1.0e-4f);

    // Goes through the full search, so not even an expensive shape of C7 may drop its root.
    for (const auto& shape : findGuitarShapes (c7, standardGuitarTuning))
        EXPECT_FALSE (shape.omittedTones.contains ("R")) << guitarShapeText (shape);

    // Seven tones over a protected fifth in the bass: six strings cannot hold them all,
    // so every shape gives up the root.
    auto crowded = Chord ("G", "7", { "b9", "#11", "13" });
    // D is the fifth of G7. As the bass it may no longer be left out, which takes away the cheap
    // omission and leaves the root as the next choice.
    crowded.bass = "D";
    const auto request = buildGuitarChordSpec (crowded);
    ASSERT_EQ (request.tones.size(), 7u);
    const auto shapes = findGuitarShapes (request, standardGuitarTuning);
    // An empty result would let the loop below pass without checking anything.
    ASSERT_FALSE (shapes.empty());
    // Compares the whole list, so each shape must lack the root and nothing else: seven tones less
    // one fill the six strings exactly.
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
    // The index finger holds strings 0, 4 and 5 on fret 5, finger 2 takes fret 6, and fingers 3
    // and 4 take fret 7. Six fretted strings are thus played with four fingers.
    EXPECT_EQ (barre->fingers, (Fingers { 1, 3, 4, 2, 1, 1 }));

    // The open strings under a would-be barre make it unplayable.
    EXPECT_FALSE (parseGuitarShape ("5-7-7-6-0-5", a, standardGuitarTuning).has_value());
}

TEST (GuitarShapes, StoredShapeTextIsReadInBoundedFields)
{
    const auto c = buildGuitarChordSpec (Chord ("C", "maj"));
    // The first candidate for C is the open shape, and it serves as the expected value for each
    // spelling below that parses.
    const auto candidates = selectGuitarCandidates (c, standardGuitarTuning);
    ASSERT_FALSE (candidates.empty());

    struct Row
    {
        const char* text;
        bool parses;
    };
    // Exactly six fields are needed, with blanks and tabs allowed around them and at most two
    // digits in each. 4294967296 is 2 to the power of 32 and would wrap to 0 in 32-bit arithmetic,
    // turning the text into a valid open shape, so the length has to be limited before the number
    // is trusted.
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
        // One row holds bytes beyond ASCII, so the text must be decoded as UTF-8 for the parser to
        // see the foreign digit as one character.
        const auto shape = parseGuitarShape (juce::String::fromUTF8 (row.text), c, standardGuitarTuning);
        EXPECT_EQ (shape.has_value(), row.parses) << row.text;
        if (shape.has_value())
        {
            // All the accepted spellings mean the same shape, so parsing must rebuild the same
            // frets, and from them the same fingers and cost as the search.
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
    // Confirms the premise: the stored shape is really not among the candidates, so it was
    // accepted on its own merits and not by looking it up.
    for (const auto& candidate : candidates)
        EXPECT_NE (candidate.frets, stored->frets);

    // Every candidate reads back from its own text.
    for (const auto& candidate : candidates)
    {
        // Writing and reading must be inverse to each other, or a shape picked from the candidates
        // could be refused or fingered differently when its text is loaded again.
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
    // A shape with an open string counts as position 0 while its highest fret is at most 3, or 4
    // if the bass string is open. Otherwise the lowest fretted fret decides: x-4-0-4-3-2 gives 2
    // and x-5-0-0-5-0 gives 5.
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
        // Only the frets are filled in, so the position has to follow from them without help from
        // fingers, barre or cost.
        GuitarShape shape;
        shape.frets = row.frets;
        EXPECT_EQ (shapeBaseFret (shape), row.baseFret) << guitarShapeText (shape);
    }
}
