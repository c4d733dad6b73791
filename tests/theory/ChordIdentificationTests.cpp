/*
 * Checks how MusicTheory names a chord from a set of notes and an optional bass, and which other
 * readings it offers. Helpers build note sets from a quality's formula and gather the results of
 * identifyChord in one value, so that the tests can state their expectations as table rows. Two
 * entry points are held to the same answers: identifyChord, which returns one chord, and
 * identifyChordCandidates, whose list begins with the main reading. The bass is an argument of its
 * own, with -1 for none; the lowest note is not taken for it. The tests share constants but no
 * mutable state, so their order does not matter.
 */
#include <core/theory/ChordIdentification.h>
#include <core/theory/ChordQualities.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace ostinel;

namespace
{
    // Each of these must read back under its own name in root position. The first-inversion test
    // keeps a separate table with one row for each, so a quality added here needs a row there to
    // be covered in both positions.
    const char* const identifiedQualities[] {
        "maj", "min", "dim", "aug", "7", "maj7", "min7", "m7b5",
        "7b5", "sus4", "sus2", "dim7", "minmaj7", "augmaj7", "6", "min6", "7sus4", "aug7",
    };

    // Indexed by pitch class, from 0 for C to 11 for B. The mix of sharps and flats is the fixed
    // spelling expected back, and names are compared literally: pitch class 3 has to be Eb, not
    // D#.
    const char* const rootNames[] { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };

    // The quality's formula on a root, from middle C upwards.
    std::vector<int> rootPosition (int root, const char* quality)
    {
        std::vector<int> notes;
        // The empty second argument asks for the formula without extensions. A minor, on root 9,
        // gives 60 + 9 + {0, 3, 7}: 69, 72, 76.
        for (const int interval : MusicTheory::getChordIntervals (quality, {}))
            notes.push_back (60 + root + interval);
        return notes;
    }

    // The root moved up an octave, so the formula's second tone is lowest.
    std::vector<int> firstInversion (int root, const char* quality)
    {
        auto notes = rootPosition (root, quality);
        // The notes stay in formula order, so C major becomes 72, 64, 67. That is enough because
        // the tests pass the bass separately. The formula must have at least one tone.
        notes[0] += 12;
        return notes;
    }

    // The return value and both output arguments of one identifyChord call, held together so that
    // a test can check them after a single call.
    struct Identified
    {
        Chord chord;
        // No test expects -1: a failed identification reports 0, so a leftover -1 shows that the
        // score was not written.
        int score = -1;
        std::vector<Chord> alternatives;
    };

    // Without a second argument the notes are read with no bass, which leaves ties between
    // readings to the identifier's own order of preference.
    Identified identify (const std::vector<int>& notes, int bass = -1)
    {
        Identified result;
        result.chord = MusicTheory::identifyChord (notes, bass, &result.score, &result.alternatives);
        return result;
    }

    // Keeps the order of the chords, so comparing the joined names checks the ranking of the
    // alternatives as well as their presence.
    juce::StringArray rootsOf (const std::vector<Chord>& chords)
    {
        juce::StringArray roots;
        for (const auto& chord : chords)
            roots.add (chord.root);
        return roots;
    }

    // Labels a failing table row by its input, for example "{60, 64, 67} bass -1", since the
    // assertion's line number is the same for the whole table.
    juce::String describe (const std::vector<int>& notes, int bass)
    {
        juce::StringArray parts;
        for (const int note : notes)
            parts.add (juce::String (note));
        return "{" + parts.joinIntoString (", ") + "} bass " + juce::String (bass);
    }
}

TEST (ChordIdentification, NamesTheChordsOfTheWorkedExamples)
{
    // One input and its full expected reading. Alternatives are given by root alone, in the order
    // in which they must be offered.
    struct Case { std::vector<int> notes; int bass; const char* root; const char* quality; int score; juce::StringArray extensions; juce::StringArray alternativeRoots; };
    const Case cases[] {
        { { 60, 64, 67 },     -1, "C",  "maj",  3, {},        {} },
        { { 60, 64 },         -1, "C",  "maj",  3, {},        {} },           // the fifth counts as omitted
        { { 60, 66 },         -1, "C",  "dim",  1, {},        {} },           // a partial reading
        { { 63, 67, 70 },     -1, "Eb", "maj",  3, {},        {} },           // the fixed root names
        { { 61, 65, 68 },     -1, "C#", "maj",  3, {},        {} },
        { { 57, 60, 64, 67 }, -1, "A",  "min7", 3, {},        { "C" } },
        { { 57, 60, 64, 67 },  0, "C",  "6",    3, {},        { "A" } },
        { { 60, 62, 67 },     -1, "G",  "sus4", 3, {},        { "C" } },      // sus4 precedes sus2
        { { 60, 63, 66, 69 }, -1, "C",  "dim7", 3, {},        { "Eb", "F#", "A" } },
        { { 60, 63, 66, 69 },  0, "C",  "dim7", 3, {},        { "F#", "A", "Eb" } },
        { { 60, 64, 67, 62 }, -1, "C",  "maj",  3, { "9" },   { "G" } },      // never Em7(b13) with a B that is not there
        { { 60, 64, 67, 62 },  0, "C",  "maj",  3, { "9" },   { "G" } },
        // the whole-tone scale reads as a complete 7♭5(9,♭13) on each of its six notes:
        // the best and no more than three others
        { { 60, 62, 64, 66, 68, 70 }, -1, "C", "7b5", 3, { "9", "b13" }, { "D", "E", "F#" } },
        { { 60, 62, 64, 66, 68, 70 },  4, "E", "7b5", 3, { "9", "b13" }, { "C", "Bb", "Ab" } },
    };

    for (const auto& c : cases)
    {
        const auto result = identify (c.notes, c.bass);
        const auto what = describe (c.notes, c.bass);
        EXPECT_EQ (result.chord.root, juce::String (c.root)) << what;
        EXPECT_EQ (result.chord.quality, juce::String (c.quality)) << what;
        EXPECT_EQ (result.score, c.score) << what;
        EXPECT_EQ (result.chord.extensions.joinIntoString (" "), c.extensions.joinIntoString (" ")) << what;
        // Inversion 0 and no slash bass hold for the whole table because each row that gives a
        // bass gives the root of its expected chord.
        EXPECT_EQ (result.chord.inversion, 0) << what;
        EXPECT_TRUE (result.chord.bass.isEmpty()) << what;
        EXPECT_EQ (rootsOf (result.alternatives).joinIntoString (" "), c.alternativeRoots.joinIntoString (" ")) << what;
    }

    // The table compares only the roots of alternatives, so the quality is checked here once: A,
    // C, E, G without a bass is Am7, with C6 as its other name.
    const auto alternatives = identify ({ 57, 60, 64, 67 }).alternatives;
    ASSERT_EQ (alternatives.size(), 1u);
    EXPECT_EQ (alternatives[0].quality, "6");
}

TEST (ChordIdentification, FindsNothingInFewerThanTwoPitchClassesOrAClash)
{
    // No notes, one note, one pitch class in three octaves, and two pitch classes a semitone
    // apart. The third input shows that pitch classes are counted, not notes.
    for (const auto& notes : { std::vector<int> {}, std::vector<int> { 60 }, std::vector<int> { 60, 72, 48 }, std::vector<int> { 60, 61 } })
    {
        // Both outputs start with values that a failed call would not produce, which separates the
        // two rules below: the score is overwritten with 0, while the caller's alternatives are
        // kept.
        std::vector<Chord> alternatives { Chord ("D", "min") };
        int score = -1;
        const auto chord = MusicTheory::identifyChord (notes, -1, &score, &alternatives);

        EXPECT_TRUE (chord.root.isEmpty()) << describe (notes, -1);
        EXPECT_EQ (score, 0) << describe (notes, -1);
        ASSERT_EQ (alternatives.size(), 1u) << "left untouched";
        EXPECT_EQ (alternatives[0].root, "D");
        EXPECT_TRUE (MusicTheory::identifyChordCandidates (notes, 0).empty());
    }

    // Both output pointers are optional, also when no chord is found.
    EXPECT_TRUE (MusicTheory::identifyChord ({ 60, 61 }, -1, nullptr, nullptr).root.isEmpty());
}

TEST (ChordIdentification, EveryQualityOnEveryRootInRootPosition)
{
    for (int root = 0; root < 12; ++root)
    {
        for (const char* quality : identifiedQualities)
        {
            const auto notes = rootPosition (root, quality);
            // The root is passed as the bass because some note sets have two names. C, D, G is
            // Csus2 over C, but without a bass it reads as Gsus4.
            const auto result = identify (notes, root);
            const auto what = juce::String (rootNames[root]) + " " + quality;

            EXPECT_EQ (result.chord.root, juce::String (rootNames[root])) << what;
            EXPECT_EQ (result.chord.quality, juce::String (quality)) << what;
            EXPECT_EQ (result.score, 3) << what;
            EXPECT_TRUE (result.chord.extensions.isEmpty()) << what;

            // The candidate list has to open with the same reading that identifyChord gives.
            const auto candidates = MusicTheory::identifyChordCandidates (notes, root);
            ASSERT_FALSE (candidates.empty()) << what;
            EXPECT_EQ (candidates[0].chord.root, juce::String (rootNames[root])) << what;
            EXPECT_EQ (candidates[0].chord.quality, juce::String (quality)) << what;
            EXPECT_EQ (candidates[0].chord.inversion, 0) << what;
            EXPECT_FALSE (candidates[0].isSlashChord) << what;
        }
    }
}

// The expected root is an offset from the original root, so one row serves all twelve keys. The
// inversion is the position of the bass in the formula of the chord it is read as, not of the
// chord it was built from.
TEST (ChordIdentification, EveryQualityOnEveryRootInFirstInversion)
{
    // With the formula's second tone in the bass, chords that share their notes
    // with another chord on the bass note are read from the bass.
    const struct { const char* quality; int rootOffset; const char* readAs; int inversion; } cases[] {
        { "maj",     0, "maj",     1 },
        { "min",     0, "min",     1 },
        { "dim",     0, "dim",     1 },   // over its third, not a diminished seventh with an invented tone
        { "aug",     4, "aug",     0 },   // symmetric: the bass is the root
        { "7",       0, "7",       1 },
        { "maj7",    0, "maj7",    1 },
        { "min7",    3, "6",       0 },   // Cm7/Eb sounds Eb6
        { "m7b5",    3, "min6",    0 },   // Cm7b5/Eb sounds Ebm6
        { "7b5",     0, "7b5",     1 },
        { "sus4",    5, "sus2",    0 },   // Csus4/F sounds Fsus2
        { "sus2",    7, "sus4",    2 },   // Csus2/D: Gsus4 precedes Csus2
        { "dim7",    3, "dim7",    0 },   // symmetric
        { "minmaj7", 0, "minmaj7", 1 },
        { "augmaj7", 0, "augmaj7", 1 },
        { "6",       9, "min7",    2 },   // C6/E: Am7 precedes C6
        { "min6",    9, "m7b5",    2 },   // Cm6/Eb: Am7b5 precedes Cm6
        { "7sus4",   0, "7sus4",   1 },
        { "aug7",    0, "aug7",    1 },
    };

    for (int root = 0; root < 12; ++root)
    {
        for (const auto& c : cases)
        {
            const auto notes = firstInversion (root, c.quality);
            // Am7 as an example: root 9 plus its second tone 3 is 12, so the bass is 0, C. The
            // row's offset of 3 also leads to root 0, and the chord has to read as C6 in root
            // position.
            const int bass = (root + MusicTheory::getChordIntervals (c.quality, {})[1]) % 12;
            const auto what = juce::String (rootNames[root]) + " " + c.quality + " over " + rootNames[bass];

            const auto candidates = MusicTheory::identifyChordCandidates (notes, bass);
            ASSERT_FALSE (candidates.empty()) << what;
            EXPECT_EQ (candidates[0].chord.root, juce::String (rootNames[(root + c.rootOffset) % 12])) << what;
            EXPECT_EQ (candidates[0].chord.quality, juce::String (c.readAs)) << what;
            // For the sus2 row on C the bass is D and the reading Gsus4. Its tones are G, C, D, so
            // D has index 2.
            EXPECT_EQ (candidates[0].chord.inversion, c.inversion) << what;
            EXPECT_EQ (candidates[0].score, 3) << what;
        }
    }
}

TEST (ChordIdentification, AMissingFifthStillNamesTheChord)
{
    // Root and third present, fifth absent: the chord is still complete.
    const struct { const char* quality; std::vector<int> withoutFifth; } cases[] {
        { "maj",     { 0, 4 } },
        { "min",     { 0, 3 } },
        { "7",       { 0, 4, 10 } },
        { "maj7",    { 0, 4, 11 } },
        { "min7",    { 0, 3, 10 } },
        { "minmaj7", { 0, 3, 11 } },
    };

    for (int root = 0; root < 12; ++root)
    {
        for (const auto& c : cases)
        {
            // The intervals are written out because the quality's formula would bring the fifth
            // back. Dm7 becomes 50, 53, 60: D, F, C.
            std::vector<int> notes;
            for (const int interval : c.withoutFifth)
                notes.push_back (48 + root + interval);

            const auto result = identify (notes, root);
            const auto what = juce::String (rootNames[root]) + " " + c.quality + " without fifth";
            EXPECT_EQ (result.chord.root, juce::String (rootNames[root])) << what;
            EXPECT_EQ (result.chord.quality, juce::String (c.quality)) << what;
            EXPECT_EQ (result.score, 3) << what;
        }
    }
}

TEST (ChordIdentification, OmittedFifthReadingsAreNeverAlternatives)
{
    // E, G with C could be Em with an omitted fifth; only C major is offered.
    EXPECT_TRUE (identify ({ 60, 64, 67 }).alternatives.empty());

    // With E in the bass the root of Em is favoured, yet its B is missing, so C major in first
    // inversion must remain the single candidate.
    const auto overE = MusicTheory::identifyChordCandidates ({ 60, 64, 67 }, 4);
    ASSERT_EQ (overE.size(), 1u);
    EXPECT_EQ (overE[0].chord.root, "C");
    EXPECT_EQ (overE[0].chord.quality, "maj");
    EXPECT_EQ (overE[0].chord.inversion, 1);
    EXPECT_EQ (overE[0].score, 3);
}

TEST (ChordIdentification, SixthChordsNeedTheirFifth)
{
    // C, E, A is A minor over C, never C6 without its fifth.
    const auto sixth = identify ({ 60, 64, 69 }, 0);
    // A, C, E is a complete A minor triad, while C6 would lack its G. The omitted fifth that a
    // major or minor chord may have is not granted to a sixth chord.
    EXPECT_EQ (sixth.chord.root, "A");
    EXPECT_EQ (sixth.chord.quality, "min");

    // C, Eb, A over C is A diminished over its third: neither Cm6 nor a diminished
    // seventh whose Gb is not there.
    const auto overRoot = identify ({ 60, 63, 69 }, 0);
    EXPECT_EQ (overRoot.chord.root, "A");
    EXPECT_EQ (overRoot.chord.quality, "dim");
    EXPECT_EQ (overRoot.score, 3);

    // ... and without a bass too.
    const auto noBass = identify ({ 60, 63, 69 });
    EXPECT_EQ (noBass.chord.root, "A");
    EXPECT_EQ (noBass.chord.quality, "dim");
}

TEST (ChordIdentification, SymmetricChordsTakeTheirRootFromTheBass)
{
    // The tones of an augmented or diminished seventh chord divide the octave evenly, so each of
    // them can be the root. Every tone is tried as the bass and must become the root.
    for (int root = 0; root < 12; ++root)
    {
        for (const char* quality : { "aug", "dim7" })
        {
            const auto notes = rootPosition (root, quality);
            // One above the highest pitch class, so the first note replaces it. Bb augmented is
            // 70, 74, 78, or pitch classes 10, 2, 6; the lowest is 2, so without a bass the chord
            // must be named D.
            int lowestPitchClass = 12;

            for (const int note : notes)
            {
                const int bass = note % 12;
                lowestPitchClass = std::min (lowestPitchClass, bass);

                const auto result = identify (notes, bass);
                EXPECT_EQ (result.chord.root, juce::String (rootNames[bass])) << rootNames[root] << " " << quality << " over " << rootNames[bass];
                EXPECT_EQ (result.chord.quality, juce::String (quality));
            }

            // Without a bass the lowest pitch class wins the tie.
            EXPECT_EQ (identify (notes).chord.root, juce::String (rootNames[lowestPitchClass])) << rootNames[root] << " " << quality;
        }
    }
}

TEST (ChordIdentification, LeftoverTensionsBecomeExtensionsInTensionOrder)
{
    // A, then C7 with its ninth: 13 and 9 listed in tension order.
    const auto c13 = identify ({ 81, 60, 64, 67, 70, 74 });
    EXPECT_EQ (c13.chord.root, "C");
    EXPECT_EQ (c13.chord.quality, "7");
    EXPECT_EQ (c13.chord.extensions, juce::StringArray ({ "9", "13" }));
    // The expected symbol comes from the shared builder, so this checks that the parts and the
    // display agree without fixing how a symbol is spelled.
    EXPECT_EQ (c13.chord.display, MusicTheory::buildChordSymbol ("C", "7", { "9", "13" }));
    EXPECT_EQ (c13.score, 3);

    // Notes at no tension interval make the reading score 2 and are dropped:
    // C, E with both sevenths is still C major.
    const auto foreign = identify ({ 60, 64, 70, 71 });
    EXPECT_EQ (foreign.chord.root, "C");
    EXPECT_EQ (foreign.chord.quality, "maj");
    EXPECT_EQ (foreign.score, 2);
    EXPECT_TRUE (foreign.chord.extensions.isEmpty());

    // Pitch classes and MIDI notes in any octave, duplicates included, read the same.
    const auto spread = identify ({ 36, 55, 64, 76, 48, 7 });
    EXPECT_EQ (spread.chord.root, "C");
    EXPECT_EQ (spread.chord.quality, "maj");
    // Negative notes need a modulo that does not go below zero: -5 has to become 7, the fifth,
    // whereas the % operator of C++ leaves -5.
    EXPECT_EQ (MusicTheory::identifyChordSimple ({ -12, -5, 4 }, -1).display, "C");
}

TEST (ChordIdentification, ABassSetsTheInversionOnlyWhenItIsAFormulaTone)
{
    // A slash bass already set on the chord takes precedence: E is the third, but the inversion
    // must stay 0.
    Chord withExplicitBass ("C", "maj");
    withExplicitBass.bass = "E";

    // A bass outside the formula leaves the inversion as it was. Starting from 2 shows this, since
    // a reset to 0 could not be told apart on a fresh chord.
    Chord alreadyInverted ("C", "maj");
    alreadyInverted.inversion = 2;

    // The inversion is the index of the bass in the formula. G7 has the pitch classes 7, 11, 2, 5,
    // so a bass of 5 gives 3; MIDI note 64 is reduced to 4 first and gives 1 on C major.
    const struct { const char* what; Chord chord; int bass; int inversion; } cases[] {
        { "third",               Chord ("C", "maj"), 4,  1 },
        { "fifth",               Chord ("C", "maj"), 7,  2 },
        { "seventh of G7",       Chord ("G", "7"),   5,  3 },
        { "root",                Chord ("C", "maj"), 0,  0 },
        { "not a chord tone",    Chord ("C", "maj"), 2,  0 },
        { "no bass",             Chord ("C", "maj"), -1, 0 },
        { "a MIDI note",         Chord ("C", "maj"), 64, 1 },
        { "explicit slash bass", withExplicitBass,   4,  0 },
        { "foreign bass keeps",  alreadyInverted,    2,  2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MusicTheory::applyBassInversion (c.bass, c.chord).inversion, c.inversion) << c.what;
}

TEST (ChordCandidates, ListTheMainReadingAlternativesAndASlashReading)
{
    // D, F, A, C has three readings over D: Dm7; F6, whose fourth tone D gives inversion 3; and F
    // major, from the three notes above the bass, with D as its slash bass.
    const auto dm7 = MusicTheory::identifyChordCandidates ({ 62, 65, 69, 72 }, 2);
    ASSERT_EQ (dm7.size(), 3u);
    EXPECT_EQ (dm7[0].chord.root, "D");
    EXPECT_EQ (dm7[0].chord.quality, "min7");
    EXPECT_EQ (dm7[0].score, 3);
    EXPECT_FALSE (dm7[0].isSlashChord);
    EXPECT_EQ (dm7[1].chord.root, "F");
    EXPECT_EQ (dm7[1].chord.quality, "6");
    EXPECT_EQ (dm7[1].chord.inversion, 3);
    EXPECT_EQ (dm7[1].score, 3);
    EXPECT_EQ (dm7[2].chord.root, "F");
    EXPECT_EQ (dm7[2].chord.quality, "maj");
    EXPECT_EQ (dm7[2].chord.bass, "D");
    EXPECT_EQ (dm7[2].chord.display, "F/D");
    // A slash reading names its bass in the chord itself, so it carries no inversion.
    EXPECT_EQ (dm7[2].chord.inversion, 0);
    EXPECT_TRUE (dm7[2].isSlashChord);     // last: the main reading's root is the bass

    // C over D is C/D, once: the main reading keeps its bass (no Em7 with a B that is not there).
    const auto cOverD = MusicTheory::identifyChordCandidates ({ 62, 60, 64, 67 }, 2);
    ASSERT_FALSE (cOverD.empty());
    // Starts at 1 because the main reading is itself C/D; the loop makes sure the separate slash
    // reading does not list it a second time.
    for (size_t i = 1; i < cOverD.size(); ++i)
    {
        EXPECT_NE (cOverD[i].chord.display, "C/D") << "once";
        EXPECT_NE (cOverD[i].chord.quality, "min7");
    }
    EXPECT_EQ (cOverD[0].chord.root, "C");
    EXPECT_EQ (cOverD[0].chord.quality, "maj");
    EXPECT_EQ (cOverD[0].chord.bass, "D");
    EXPECT_EQ (cOverD[0].chord.display, "C/D");
    EXPECT_EQ (cOverD[0].score, 3);

    const auto cOverF = MusicTheory::identifyChordCandidates ({ 65, 60, 64, 67 }, 5);
    ASSERT_FALSE (cOverF.empty());
    EXPECT_EQ (cOverF[0].chord.display, "C/F");
}

TEST (ChordCandidates, OfferASlashReadingOnlyForAPlainTriadOrSeventhOverATensionBass)
{
    // Each row fails one condition for a slash reading. In the last, for instance, C is the bass
    // and the notes above it are B, D, F, a diminished triad.
    const struct { const char* what; std::vector<int> notes; int bass; } cases[] {
        { "no bass",                         { 62, 60, 64, 67 },     -1 },
        { "fewer than three notes above",    { 62, 60, 64 },         2 },
        { "a major seventh is no slash bass", { 59, 60, 64, 67 },    11 },
        { "the upper chord lacks its fifth", { 62, 60, 64, 70 },     2 },
        { "the upper chord has a tension",   { 65, 60, 64, 67, 62 }, 5 },
        { "a diminished upper chord",        { 60, 59, 62, 65 },     0 },
    };

    for (const auto& c : cases)
        for (const auto& match : MusicTheory::identifyChordCandidates (c.notes, c.bass))
            EXPECT_FALSE (match.isSlashChord) << c.what;

    // The refused B bass still has a meaning: B is the fourth tone of Cmaj7, so the notes read as
    // that chord in third inversion.
    const auto cmaj7OverB = MusicTheory::identifyChordCandidates ({ 59, 60, 64, 67 }, 11);
    ASSERT_FALSE (cmaj7OverB.empty());
    EXPECT_EQ (cmaj7OverB[0].chord.quality, "maj7");
    EXPECT_EQ (cmaj7OverB[0].chord.inversion, 3);
}

TEST (ChordCandidates, AcceptTheBassAsAMidiNote)
{
    // A bass given as a MIDI note is reduced to its pitch class before it steers
    // the choice: C under A, C, E, G is C6, as with the pitch class 0.
    struct Case { std::vector<int> notes; int midiBass; };
    // The rows cover different uses of the bass: choosing between names that share their notes,
    // rooting a symmetric chord (54 is F#), a slash bass and a plain inversion (52 is E).
    const Case cases[] {
        { { 57, 60, 64, 67 }, 48 },
        { { 60, 63, 69 },     36 },
        { { 60, 63, 66, 69 }, 54 },
        { { 62, 65, 69, 72 }, 50 },
        { { 62, 60, 64, 67 }, 38 },
        { { 60, 64, 67 },     52 },
    };

    for (const auto& c : cases)
    {
        const auto fromMidi = MusicTheory::identifyChordCandidates (c.notes, c.midiBass);
        const auto fromPitchClass = MusicTheory::identifyChordCandidates (c.notes, c.midiBass % 12);
        const auto what = describe (c.notes, c.midiBass);

        // Equal sizes are asserted first because the loop indexes both lists with the same i.
        ASSERT_EQ (fromMidi.size(), fromPitchClass.size()) << what;
        for (size_t i = 0; i < fromMidi.size(); ++i)
        {
            EXPECT_EQ (fromMidi[i].chord.root, fromPitchClass[i].chord.root) << what;
            EXPECT_EQ (fromMidi[i].chord.quality, fromPitchClass[i].chord.quality) << what;
            EXPECT_EQ (fromMidi[i].chord.inversion, fromPitchClass[i].chord.inversion) << what;
            EXPECT_EQ (fromMidi[i].chord.bass, fromPitchClass[i].chord.bass) << what;
            EXPECT_EQ (fromMidi[i].isSlashChord, fromPitchClass[i].isSlashChord) << what;
        }
    }

    // The comparison above proves agreement alone, so two of its inputs are also checked against
    // fixed readings.
    const auto c6 = MusicTheory::identifyChordCandidates ({ 57, 60, 64, 67 }, 48);
    ASSERT_FALSE (c6.empty());
    EXPECT_EQ (c6[0].chord.root, "C");
    EXPECT_EQ (c6[0].chord.quality, "6");

    const auto dim = MusicTheory::identifyChordCandidates ({ 60, 63, 69 }, 36);
    ASSERT_FALSE (dim.empty());
    EXPECT_EQ (dim[0].chord.quality, "dim");
    // C is the second tone of A, C, Eb, so a bass of 36 gives the first inversion of A diminished.
    EXPECT_EQ (dim[0].chord.inversion, 1);
}
