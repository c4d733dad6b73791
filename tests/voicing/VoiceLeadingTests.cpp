#include "VoicingTestChords.h"

#include <processor/voicing/ChordVoicing.h>
#include <processor/voicing/VoiceLeading.h>

#include <gtest/gtest.h>

using namespace ostinel;
using namespace ostinel::testchords;

namespace
{
    const KeyInfo cMajor { "C", "major" };
    const KeyInfo cMinor { "C", "minor" };

    int pitchClass (int note) { return ((note % 12) + 12) % 12; }
}

TEST (VoiceLeading, CToGInCMovesTheBassDownToB)
{
    // B in the bass costs 3 + 2 + 2 = 7, beating root position (21) and the six-four (14).
    const auto voicings = voiceLeadChordsInKey ({ make ({ "C", "maj" }), make ({ "G", "maj" }) }, cMajor, false);
    ASSERT_EQ (voicings.size(), 2u);
    EXPECT_TRUE (voicings[0].empty());
    EXPECT_EQ (voicings[1], (Notes { 59, 62, 67 }));
    EXPECT_EQ (voiceChordAfter (make ({ "C", "maj" }), make ({ "G", "maj" }), cMajor, false), (Notes { 59, 62, 67 }));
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
    const auto voicings = voiceLeadChords (chords, { cMajor }, false, 0);
    ASSERT_EQ (voicings.size(), chords.size());

    const char* names[] = { "first chord", "rest", "G", "slash chord", "polychord", "anchor" };
    for (size_t i = 0; i < voicings.size(); ++i)
        EXPECT_EQ (voicings[i].empty(), i != 2) << names[i];

    // The rest leaves the reference alone: G leads from C as if the rest were not there.
    EXPECT_EQ (voicings[2], (Notes { 59, 62, 67 }));
}

TEST (VoiceLeading, TheBassStaysWithinItsRange)
{
    auto low = make ({ "C", "maj" });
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

TEST (VoiceLeading, EqualVoicesPadTheReferenceButNotTheResult)
{
    // From C padded to 60 64 67 72, G's two upper voices match the nearest two of
    // 64 67 72; the reference for the chord after is padded again to 59 62 67 71,
    // whose B resolves up to C in the bass.
    const std::vector<Chord> chords { make ({ "C", "maj" }), make ({ "G", "maj" }), make ({ "C", "maj" }) };
    const auto voicings = voiceLeadChords (chords, { cMajor }, false, 4);
    EXPECT_EQ (voicings[1], (Notes { 59, 62, 67 }));
    EXPECT_EQ (voicings[2], (Notes { 60, 64, 67 }));
}

TEST (VoiceLeading, ANeapolitanTakesItsThirdInTheBass)
{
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
    EXPECT_NE (std::find (voicings[2].begin(), voicings[2].end(), resolution), voicings[2].end());
}

TEST (VoiceLeading, IsDeterministicAndKeepsOneEntryPerChord)
{
    std::vector<Chord> chords;
    const char* roots[] = { "C", "A", "D", "G", "E", "F", "B", "Bb" };
    const char* qualities[] = { "maj7", "min7", "min7", "7", "7", "maj7", "m7b5", "7" };
    for (int i = 0; i < 8; ++i)
        chords.push_back (make ({ roots[i], qualities[i] }, { "9" }));

    const auto first = voiceLeadChords (chords, { cMajor }, true, 5);
    EXPECT_EQ (first, voiceLeadChords (chords, { cMajor }, true, 5));
    ASSERT_EQ (first.size(), chords.size());
    for (size_t i = 1; i < first.size(); ++i)
    {
        ASSERT_EQ (first[i].size(), 5u) << "chord " << i;
        EXPECT_TRUE (std::is_sorted (first[i].begin() + 1, first[i].end())) << "upper voices ascend, chord " << i;
        EXPECT_GE (first[i][0], 36);
        EXPECT_LE (first[i][0], 72);
    }
    EXPECT_TRUE (voiceLeadChords ({}, {}, false, 0).empty());
}
