/*
 * Checks how one guitar shape per chord is chosen for the strip. Candidate shapes are looked up
 * through a cache that the caller owns and passes to each fit, keyed by what the chord needs
 * rather than by its name. A shape stored on a chord is parsed, tested against the chord and, if
 * it fits, becomes a pick that the choice must keep. The result's vectors run parallel to the
 * chords, with -1 standing for no choice or no pick.
 */
#include <ui/progression/logic/StripGuitarFit.h>

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    std::vector<Chord> progressionOf (std::initializer_list<std::pair<const char*, const char*>> chords)
    {
        std::vector<Chord> list;
        for (const auto& [root, quality] : chords)
            list.emplace_back (root, quality);
        return list;
    }

    // Counts shapes over all keys, so a shape added to an existing entry shows up even when the
    // number of keys stays the same.
    size_t totalCandidates (const GuitarCandidateCache& cache)
    {
        size_t total = 0;
        for (const auto& [key, list] : cache)
            total += list.size();
        return total;
    }
}

TEST (StripGuitarFit, EveryChordGetsAFittedShapeAndRepeatedChordsAreLookedUpOnce)
{
    GuitarCandidateCache cache;
    auto chords = progressionOf ({ { "C", "maj" }, { "G", "maj" }, { "A", "min" }, { "F", "maj" }, { "C", "maj" } });
    // Inserted at index 2, the rest leaves G at index 1 and moves the second C to the end, index
    // 5.
    chords.insert (chords.begin() + 2, Chord());   // a rest

    const auto fit = fitStripGuitarShapes (chords, cache);
    ASSERT_EQ (fit.chosen.size(), chords.size());
    EXPECT_EQ (cache.size(), 4u) << "C, G, Am and F; the second C is a look-up";
    EXPECT_EQ (fit.pickCount, 0);

    for (size_t i = 0; i < chords.size(); ++i)
    {
        if (chords[i].isRest())
        {
            // A rest keeps its place in the vectors, so indices still match the chords, but it has
            // no shapes and its choice is -1.
            EXPECT_TRUE (fit.candidates[i].empty());
            EXPECT_EQ (fit.chosen[i], -1);
            continue;
        }
        // Stops here on an empty list, since the indexing after the loop needs a valid choice.
        ASSERT_FALSE (fit.candidates[i].empty()) << chords[i].root;
        EXPECT_GE (fit.chosen[i], 0);
        EXPECT_LT (fit.chosen[i], (int) fit.candidates[i].size());
    }
    // Pitch classes count semitones up from C, so G is 7.
    EXPECT_EQ (fit.rootPitchClasses[1], 7);
    EXPECT_EQ (guitarShapeText (fit.candidates[0][(size_t) fit.chosen[0]]),
               guitarShapeText (fit.candidates.back()[(size_t) fit.chosen.back()]))
        << "C at both ends on one shape";
}

TEST (StripGuitarFit, AStoredShapeOutsideTheCandidatesIsInsertedAndPickedButNeverCached)
{
    GuitarCandidateCache cache;
    auto chords = progressionOf ({ { "G", "maj" }, { "C", "maj" } });
    // This first fit, with no stored shapes, fills the cache. It must run before the count below,
    // or the ordinary candidates would look like leaked picks.
    fitStripGuitarShapes (chords, cache);
    const auto cachedBefore = totalCandidates (cache);

    // A G at the tenth fret that the candidates may not hold, and a text from a damaged file.
    chords[0].guitarShape = "x-10-12-12-12-10";
    // Eight entries for a six-string shape, so the text cannot be parsed.
    chords[1].guitarShape = "x-3-2-0-1-0-0-0";

    const auto fit = fitStripGuitarShapes (chords, cache);
    EXPECT_EQ (fit.pickCount, 1);
    // A pick of -1 would become a huge index once cast to size_t below.
    ASSERT_GE (fit.picks[0], 0);
    EXPECT_EQ (fit.chosen[0], fit.picks[0]) << "a pick is kept";
    EXPECT_EQ (guitarShapeText (fit.candidates[0][(size_t) fit.picks[0]]), "x-10-12-12-12-10");
    EXPECT_EQ (fit.picks[1], -1) << "a text that does not parse is ignored";

    // In base-fret order among the candidates.
    const auto& list = fit.candidates[0];
    for (size_t k = 1; k < list.size(); ++k)
        EXPECT_LE (shapeBaseFret (list[k - 1]), shapeBaseFret (list[k]));

    EXPECT_EQ (totalCandidates (cache), cachedBefore) << "picks go into the chord's copy only";
}

TEST (StripGuitarFit, CandidateKeysTellApartChordsThatNeedDifferentShapes)
{
    // The key is made from the chord's spec, so fields that do not reach the spec cannot split the
    // cache. The display text in the third check is one of them.
    const auto key = [] (const Chord& chord) { return guitarCandidateKey (buildGuitarChordSpec (chord)); };
    Chord slash ("C", "maj");
    slash.bass = "E";
    Chord inverted ("C", "maj");
    inverted.inversion = 1;

    EXPECT_NE (key (Chord ("C", "maj")), key (slash));
    // C dim7 adds a fourth tone to C dim, so their shapes must not be shared.
    EXPECT_NE (key (Chord ("C", "dim")), key (Chord ("C", "dim7")));
    EXPECT_EQ (key (Chord ("C", "maj")), key (Chord ("C", "maj", {}, "Cmaj")));
    EXPECT_EQ (key (slash), key (inverted)) << "the same tones over the same bass";
}

TEST (StripGuitarFit, AStoredShapeIsKeptOnlyWhileItStillFitsItsChord)
{
    // One cache serves all rows, so a pick kept for one row would be seen by later rows if it were
    // written back.
    GuitarCandidateCache cache;
    Chord slash ("C", "maj");
    slash.bass = "E";
    Chord inverted ("C", "maj");
    inverted.inversion = 1;

    struct Row
    {
        const char* name;
        Chord chord;
        const char* stored;
        bool picked;
    };
    // x-3-2-0-1-0 has C as its lowest note, which is wrong once E is the bass; opening the low
    // string gives E. The last row, x-3-5-5-5-8, holds only C, E and G over C, so it is its reach
    // from fret 3 to 8 that rules it out.
    const Row rows[] = {
        { "C keeps its open shape",                      Chord ("C", "maj"), "x-3-2-0-1-0",   true },
        { "the C shape once the chord is C/E",           slash,              "x-3-2-0-1-0",   false },
        { "the C shape once the chord is inverted",      inverted,           "x-3-2-0-1-0",   false },
        { "C/E with the open E below",                   slash,              "0-3-2-0-1-0",   true },
        { "C in first inversion with the open E below",  inverted,           "0-3-2-0-1-0",   true },
        { "C with a reach of five frets",                Chord ("C", "maj"), "x-3-5-5-5-8",   false },
    };

    for (const auto& row : rows)
    {
        auto chord = row.chord;
        chord.guitarShape = row.stored;
        const auto fit = fitStripGuitarShapes ({ chord }, cache);
        ASSERT_EQ (fit.chosen.size(), 1u) << row.name;
        EXPECT_EQ (fit.picks[0] >= 0, row.picked) << row.name;
        EXPECT_EQ (fit.pickCount, row.picked ? 1 : 0) << row.name;

        // Whatever is drawn sounds the chord's own bass on its lowest string.
        ASSERT_GE (fit.chosen[0], 0) << row.name;
        const auto& drawn = fit.candidates[0][(size_t) fit.chosen[0]];
        if (row.picked)
        {
            EXPECT_EQ (guitarShapeText (drawn), row.stored) << row.name;
        }
        const auto bass = buildGuitarChordSpec (chord).bass;
        // Goes from the lowest string up and stops at the first that sounds, as muted strings have
        // a negative fret. For 0-3-2-0-1-0 that is the open low E, pitch class 4, the bass of C/E.
        for (int s = 0; s < guitarStringCount; ++s)
            if (drawn.frets[(size_t) s] >= 0)
            {
                EXPECT_EQ ((standardGuitarTuning[(size_t) s] + drawn.frets[(size_t) s]) % 12, bass) << row.name;
                break;
            }
    }
}
