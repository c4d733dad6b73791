/*
 * Checks how a chord's voicing is derived from the notes before it. Candidate basses are priced by
 * movement from a reference voicing plus a penalty, and the cheapest wins unless the harmony
 * dictates the bass. The result has one entry per chord, where an empty entry means that the chord
 * keeps its own voicing. The reference is carried along the list and passes over rests, so one
 * result influences those after it. Small cases are compared note by note; long progressions are
 * held to properties such as bass range and complete chord tones.
 */
#include "VoicingTestChords.h"

#include <core/voicing/ChordVoicing.h>
#include <core/voicing/VoiceLeading.h>

#include <core/theory/ChordQualities.h>
#include <core/theory/Notes.h>

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace ostinel;
using namespace ostinel::testchords;

namespace
{
    const KeyInfo cMajor { "C", "major" };
    const KeyInfo cMinor { "C", "minor" };

    // The C++ remainder keeps the sign of a negative note, so 12 is added and the remainder taken
    // again: -1 stays -1 at first, then becomes 11.
    int pitchClass (int note) { return ((note % 12) + 12) % 12; }

    // A set drops octaves and doublings, so voicings of different sizes compare equal when they
    // sound the same tones.
    std::set<int> pitchClassesOf (const Notes& notes)
    {
        std::set<int> classes;
        for (int note : notes)
            classes.insert (pitchClass (note));
        return classes;
    }

    // Built from root, quality and extensions alone. A slash bass or an upper triad is not
    // counted, so this suits plain chords. For G7 the seventh is 7 + 10 = 17, which folds to 5, an
    // F.
    std::set<int> chordTonesOf (const Chord& chord)
    {
        std::set<int> tones;
        const int root = MusicTheory::noteNameToPitchClass (chord.root);
        for (int interval : MusicTheory::getChordIntervals (chord.quality, chord.extensions))
            tones.insert (pitchClass (root + interval));
        return tones;
    }
}

TEST (VoiceLeading, CToGInCMovesTheBassDownToB)
{
    // B in the bass costs 3 + 2 + 2 = 7, beating root position (21) and the six-four (14).
    const auto voicings = voiceLeadChordsInKey ({ make ({ "C", "maj" }), make ({ "G", "maj" }) }, cMajor, false);
    ASSERT_EQ (voicings.size(), 2u);
    EXPECT_TRUE (voicings[0].empty());
    EXPECT_EQ (voicings[1], (Notes { 59, 62, 67 }));
    // The two-chord call must agree with the list version, though it returns the second chord's
    // notes alone.
    EXPECT_EQ (voiceChordAfter (make ({ "C", "maj" }), make ({ "G", "maj" }), cMajor, false), (Notes { 59, 62, 67 }));
}

TEST (VoiceLeading, TheInversionPenaltiesDecideBetweenTheBassChoices)
{
    // Cost = 3 x bass movement + upper movement + inversion penalty (root 0, third 2,
    // fifth 1). C to G: the third in the bass wins (3 + 2 + 2), ahead of the six-four
    // (6 + 7 + 1) and root position (15 + 6 + 0). Cmaj7 to G7 is decided by the
    // penalties alone: the fifth in the bass (6 + 1 + 1) beats the third (3 + 4 + 2).
    struct Choice { int bassChoice; Notes notes; int cost; };
    // Bass choices 0, 1 and 2 are root, third and fifth. For G in root position the bass falls
    // from 60 to 55, costing 15, and the upper voices go from 64 to 62 and from 67 to 71, costing
    // 6: 21 with no penalty.
    const struct { const char* what; Chord from; Notes reference; Chord to; std::vector<Choice> choices; Notes chosen; } cases[] {
        { "C to G", make ({ "C", "maj" }), { 60, 64, 67 }, make ({ "G", "maj" }),
          { { 0, { 55, 62, 71 }, 21 }, { 1, { 59, 62, 67 }, 7 }, { 2, { 62, 67, 71 }, 14 } }, { 59, 62, 67 } },
        { "Cmaj7 to G7", make ({ "C", "maj7" }), { 60, 64, 67, 71 }, make ({ "G", "7" }),
          { { 0, { 55, 62, 65, 71 }, 19 }, { 1, { 59, 65, 67, 74 }, 9 }, { 2, { 62, 65, 67, 71 }, 8 } }, { 62, 65, 67, 71 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // voiceChordAfter below works out its reference from the chord, while
        // voiceLeadingBassChoices is handed one. This makes sure that both start from the same
        // notes.
        ASSERT_EQ (voiceChord (c.from, false), c.reference);

        // The index names the chord to be voiced; the reference stands for the chord before it.
        const auto choices = voiceLeadingBassChoices ({ c.from, c.to }, 1, c.reference, cMajor, false);
        ASSERT_EQ (choices.size(), c.choices.size());
        for (size_t k = 0; k < choices.size(); ++k)
        {
            EXPECT_EQ (choices[k].bassChoice, c.choices[k].bassChoice);
            EXPECT_EQ (choices[k].notes, c.choices[k].notes) << "bass choice " << k;
            EXPECT_EQ (choices[k].cost, c.choices[k].cost) << "bass choice " << k;
        }
        EXPECT_EQ (voiceChordAfter (c.from, c.to, cMajor, false), c.chosen);
    }

    // The first chord has no predecessor and an empty reference offers nothing to measure from, so
    // neither yields choices.
    EXPECT_TRUE (voiceLeadingBassChoices ({ make ({ "C", "maj" }) }, 0, { 60, 64, 67 }, cMajor, false).empty());
    EXPECT_TRUE (voiceLeadingBassChoices ({ make ({ "C", "maj" }), make ({ "G", "maj" }) }, 1, {}, cMajor, false).empty());
}

TEST (VoiceLeading, AfterAnOpeningRestTheFirstChordKeepsItsVoicingAndLeadsInCloseForm)
{
    // With nothing to lead from, C keeps its own voicing, and G then leads from C's
    // close form 60 64 67, in open voicing too (from the open form it would be 59 67 74).
    for (const bool open : { false, true })
    {
        const auto voicings = voiceLeadChordsInKey ({ rest(), make ({ "C", "maj" }), make ({ "G", "maj" }) }, cMajor, open);
        ASSERT_EQ (voicings.size(), 3u);
        EXPECT_TRUE (voicings[0].empty());
        EXPECT_TRUE (voicings[1].empty());
        EXPECT_EQ (voicings[2], (Notes { 59, 62, 67 })) << (open ? "open" : "close");
    }
}

TEST (VoiceLeading, ChordsThatKeepTheirOwnVoicingGetEmptyEntries)
{
    auto anchored = make ({ "F", "maj" });
    anchored.vlAnchor = true;

    const std::vector<Chord> chords { make ({ "C", "maj" }),
                                      rest(),
                                      make ({ "G", "maj" }),
                                      make ({ "C", "maj", 0, 0, "E" }),
                                      make ({ "C", "maj", 0, 0, "", "G", "maj" }),
                                      anchored };
    // One key serves all the chords here, and an equal voice count of 0 leaves the reference
    // unpadded.
    const auto voicings = voiceLeadChords (chords, { cMajor }, false, 0);
    ASSERT_EQ (voicings.size(), chords.size());

    const char* names[] = { "first chord", "rest", "G", "slash chord", "polychord", "anchor" };
    // G at index 2 is the one chord that has something to lead from and no bass, upper triad or
    // anchor that fixes its voicing.
    for (size_t i = 0; i < voicings.size(); ++i)
        EXPECT_EQ (voicings[i].empty(), i != 2) << names[i];

    // The rest leaves the reference alone: G leads from C as if the rest were not there.
    EXPECT_EQ (voicings[2], (Notes { 59, 62, 67 }));
}

TEST (VoiceLeading, TheBassStaysWithinItsRange)
{
    auto low = make ({ "C", "maj" });
    // Stored notes serve as the reference, which lets the previous bass lie outside 36 to 72. The
    // nearest G to 30 is 31, and the nearest to 80 is 79, so a bass that just followed by the
    // smallest step would leave the range too.
    low.voicingNotes = { 30, 64, 67 };
    auto high = make ({ "C", "maj" });
    high.voicingNotes = { 80, 88, 91 };

    const auto fromLow = voiceChordAfter (low, make ({ "G", "maj" }), cMajor, false);
    const auto fromHigh = voiceChordAfter (high, make ({ "G", "maj" }), cMajor, false);
    ASSERT_FALSE (fromLow.empty());
    ASSERT_FALSE (fromHigh.empty());
    EXPECT_GE (fromLow[0], 36);
    EXPECT_LE (fromHigh[0], 72);
}

TEST (VoiceLeading, ABassOutOfRangeMovesByOctavesAndStaysAChordTone)
{
    // From a high open Bm7♭5 the nearest D or A lies above the bass range; brought
    // down an octave it keeps its pitch class, so the chord keeps all its tones.
    const struct { const char* what; Chord previous; Chord next; } cases[] {
        { "Bm7b5 to Dm7", make ({ "B", "m7b5" }), make ({ "D", "min7" }) },
        { "Bm7b5 to Am7", make ({ "B", "m7b5" }), make ({ "A", "min7" }) },
        { "B to C#m",     make ({ "B", "maj" }),  make ({ "C#", "min" }) },
    };

    for (const auto& c : cases)
        for (const bool open : { true, false })
        {
            SCOPED_TRACE (juce::String (c.what) + (open ? " open" : " close"));
            const auto voicing = voiceChordAfter (c.previous, c.next, cMajor, open);
            ASSERT_FALSE (voicing.empty());
            EXPECT_GE (voicing[0], 36);
            EXPECT_LE (voicing[0], 72);
            // This tells an octave shift from a plain limit: a C# at 73 cut to 72 would become a
            // C, while 73 - 12 = 61 is still a C#.
            EXPECT_EQ (pitchClassesOf (voicing), chordTonesOf (c.next));
        }
}

TEST (VoiceLeading, EveryChordOfALongRandomProgressionKeepsItsTonesAndItsBassInRange)
{
    const char* qualities[] = { "maj", "min", "dim", "aug", "7", "maj7", "min7", "m7b5", "dim7", "6", "min6", "sus4" };
    // A fixed seed, with plain remainders instead of a library distribution, draws the same
    // numbers on every platform, so a failing chord index can be reproduced.
    std::mt19937 random (20240615);

    std::vector<Chord> chords;
    for (int i = 0; i < 400; ++i)
    {
        const int root = (int) (random() % 12);
        auto chord = make ({ "C", qualities[random() % std::size (qualities)] });
        chord.root = MusicTheory::pitchClassToNoteName (root, random() % 2 == 0);
        chords.push_back (chord);
    }

    for (const bool open : { false, true })
        for (const int voices : { 0, 5 })
        {
            SCOPED_TRACE (juce::String (open ? "open" : "close") + ", equal voices " + juce::String (voices));
            // These qualities have three or four notes, so a count of 5 forces padding of the
            // reference, and 0 covers the path without it.
            const auto voicings = voiceLeadChords (chords, { cMajor }, open, voices);
            ASSERT_EQ (voicings.size(), chords.size());
            // The first chord has nothing to lead from and gets an empty entry, so the checks
            // start at 1.
            for (size_t i = 1; i < chords.size(); ++i)
            {
                const auto& voicing = voicings[i];
                // This has to stop the test before voicing[0] is read, which would be undefined on
                // an empty vector.
                ASSERT_FALSE (voicing.empty()) << "chord " << i;
                EXPECT_GE (voicing[0], 36) << "chord " << i;
                EXPECT_LE (voicing[0], 72) << "chord " << i;

                // The bass is the root, the third or the fifth, and every tone sounds.
                const auto intervals = MusicTheory::getChordIntervals (chords[i].quality, {});
                const int root = MusicTheory::noteNameToPitchClass (chords[i].root);
                std::set<int> bassTones;
                // Intervals after the third are left out, so a sixth or seventh in the bass fails.
                // G7 admits the pitch classes 7, 11 and 2, but not 5.
                for (size_t k = 0; k < std::min<size_t> (3, intervals.size()); ++k)
                    bassTones.insert (pitchClass (root + intervals[k]));
                EXPECT_EQ (bassTones.count (pitchClass (voicing[0])), 1u) << "chord " << i << " " << chords[i].display;
                EXPECT_EQ (pitchClassesOf (voicing), chordTonesOf (chords[i])) << "chord " << i << " " << chords[i].display;
            }
        }
}

TEST (VoiceLeading, EqualVoicesPadTheReferenceButNotTheResult)
{
    // From C padded to 60 64 67 72, G's two upper voices match the nearest two of
    // 64 67 72; the reference for the chord after is padded again to 59 62 67 71,
    // whose B resolves up to C in the bass.
    const std::vector<Chord> chords { make ({ "C", "maj" }), make ({ "G", "maj" }), make ({ "C", "maj" }) };
    const auto voicings = voiceLeadChords (chords, { cMajor }, false, 4);
    EXPECT_EQ (voicings[1], (Notes { 59, 62, 67 }));
    // The bass rises from 59 to 60 and an upper voice from 62 to 64, while 67 stays where it is.
    EXPECT_EQ (voicings[2], (Notes { 60, 64, 67 }));
}

TEST (VoiceLeading, ANeapolitanTakesItsThirdInTheBass)
{
    // Db carries no N label here, so its treatment has to come from the chord and the key.
    // Movement alone would favour root position: 60 to 61 costs 3 and the two upper semitones cost
    // 2, against at least 15 for a bass that moves from 60 to F at 65.
    const auto voicings = voiceLeadChordsInKey ({ make ({ "C", "maj" }), make ({ "Db", "maj" }), make ({ "G", "maj" }) },
                                                cMajor, false);
    ASSERT_FALSE (voicings[1].empty());
    EXPECT_EQ (pitchClass (voicings[1][0]), 5) << "F under Db";
    ASSERT_FALSE (voicings[2].empty());
    EXPECT_EQ (pitchClass (voicings[2][0]), 7) << "the Neapolitan resolves to G in the bass";
}

TEST (VoiceLeading, AGermanSixthInCMinorResolvesToTheDominant)
{
    const std::vector<Chord> chords { make ({ "C", "min" }),
                                      make ({ "Ab", "ger6", 0, 0, "", "", "", "Ger" }),
                                      make ({ "G", "maj" }) };
    const auto voicings = voiceLeadChordsInKey (chords, cMinor, false);
    ASSERT_FALSE (voicings[1].empty());
    ASSERT_FALSE (voicings[2].empty());
    EXPECT_EQ (pitchClass (voicings[1][0]), 8) << "A-flat in the bass";
    EXPECT_EQ (pitchClass (voicings[2][0]), 7) << "G in the bass";

    // The sixth chord's top note moves up a semitone into the dominant.
    const int resolution = voicings[1].back() + 1;
    // The whole dominant voicing is searched because the resolution may lie in any of its voices.
    EXPECT_NE (std::find (voicings[2].begin(), voicings[2].end(), resolution), voicings[2].end());
}

TEST (VoiceLeading, IsDeterministicAndKeepsOneEntryPerChord)
{
    std::vector<Chord> chords;
    const char* roots[] = { "C", "A", "D", "G", "E", "F", "B", "Bb" };
    const char* qualities[] = { "maj7", "min7", "min7", "7", "7", "maj7", "m7b5", "7" };
    for (int i = 0; i < 8; ++i)
        chords.push_back (make ({ roots[i], qualities[i] }, { "9" }));

    // A second run on equal input must match the first, so no result may depend on state left by
    // an earlier call.
    const auto first = voiceLeadChords (chords, { cMajor }, true, 5);
    EXPECT_EQ (first, voiceLeadChords (chords, { cMajor }, true, 5));
    ASSERT_EQ (first.size(), chords.size());
    for (size_t i = 1; i < first.size(); ++i)
    {
        // The five notes come from the chords themselves, a seventh chord plus its ninth, so a
        // count of five leaves nothing to pad.
        ASSERT_EQ (first[i].size(), 5u) << "chord " << i;
        // The order rule covers the upper voices alone. The bass is skipped, so this check says
        // nothing about whether it is the lowest note.
        EXPECT_TRUE (std::is_sorted (first[i].begin() + 1, first[i].end())) << "upper voices ascend, chord " << i;
        EXPECT_GE (first[i][0], 36);
        EXPECT_LE (first[i][0], 72);
    }
    // No chords means no entries, even when the key list is empty as well.
    EXPECT_TRUE (voiceLeadChords ({}, {}, false, 0).empty());
}
