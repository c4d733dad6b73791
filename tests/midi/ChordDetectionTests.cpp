/*
 * Checks chord detection from imported notes to finished chords, mostly by comparing short text
 * lines. Notes are written in beats, turned into ticks by importedNotes and passed to detectChords
 * with settings from settingsFor; describe then makes one line of each chord. Detection has two
 * modes: a positive harmonicRhythmBeats names one chord per fixed window, otherwise the bars of
 * the meter are split where the harmony asks for it. Later tests feed extreme settings and
 * impossible notes and ask only for a bounded or unchanged result. The last test calls
 * nameChordInKey directly.
 */
#include "MidiTestFiles.h"

#include <core/midi/ChordDetection.h>
#include <core/midi/KeyChordTables.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using namespace ostinel;
using namespace ostinel::testing;

namespace
{
    // A beat in these tests is a quarter note, so beat 4 lies at tick 3840.
    constexpr int tpq = 960;

    // "C maj 4", with "(9)" for extensions, "/1" for an inversion and " tied" for a tie.
    juce::String describe (const Chord& chord)
    {
        auto text = chord.isRest() ? juce::String ("rest") : chord.root + " " + chord.quality;
        if (! chord.extensions.isEmpty())
            text << "(" << chord.extensions.joinIntoString (",") << ")";
        // The number counts chord tones up from the root: C major over E is "C maj/1". Root
        // position adds nothing.
        if (chord.inversion != 0)
            text << "/" << chord.inversion;
        text << " " << juce::String (chord.duration);
        if (chord.tied)
            text << " tied";
        return text;
    }

    // One line per chord lets a test compare a whole result at once, and a mismatch prints both
    // lists.
    juce::StringArray describe (const std::vector<Chord>& chords)
    {
        juce::StringArray lines;
        for (const auto& chord : chords)
            lines.add (describe (chord));
        return lines;
    }

    // endBeat counts quarter notes whatever the meter. What is not set here keeps its default, so
    // a test names just the settings it is about.
    ChordDetectionSettings settingsFor (double endBeat, KeyInfo key = { "C", "major" })
    {
        ChordDetectionSettings settings;
        settings.key = key;
        settings.ticksPerQuarterNote = tpq;
        settings.endTick = endBeat * tpq;
        return settings;
    }

    juce::StringArray detect (const std::vector<BeatNote>& notes, const ChordDetectionSettings& settings)
    {
        return describe (detectChords (importedNotes (notes, tpq), settings));
    }

    // One note after the other, each a beat long: an arpeggio.
    std::vector<BeatNote> arpeggio (const std::vector<int>& pitches, double startBeat, double beatsEach = 1.0)
    {
        std::vector<BeatNote> notes;
        double beat = startBeat;
        for (auto pitch : pitches)
        {
            // Each note ends on the beat where the next one starts, so no two sound together.
            notes.push_back ({ pitch, beat, beat + beatsEach });
            beat += beatsEach;
        }
        return notes;
    }
}

TEST (ChordDetection, AClipWithoutNotesGivesNothingInEitherMode)
{
    auto settings = settingsFor (16);
    EXPECT_TRUE (detectChords ({}, settings).empty());
    // A positive value switches from searching the bars to fixed windows.
    settings.harmonicRhythmBeats = 4;
    EXPECT_TRUE (detectChords ({}, settings).empty());
}

TEST (ChordDetection, HarmonicRhythmNamesOneChordPerWindowAndRefusesMoreThanSixtyWindows)
{
    // C major, G7 and A minor, four beats each. The G7 has its root at the bottom (43).
    std::vector<BeatNote> notes = block ({ 48, 52, 55 }, 0, 4);
    append (notes, block ({ 43, 53, 59, 62 }, 4, 8));
    append (notes, block ({ 45, 48, 52 }, 8, 12));

    struct Case
    {
        float beats;
        double endBeat;
        juce::StringArray expected;
    };

    // The number of windows is the span divided by the rhythm, rounded up: 12 / 0.19 is 63.2, so
    // 64 windows, which is over the limit and gives no chords at all instead of the first 60. In
    // the 40-beat case there are ten windows, and the seven silent ones at the end are dropped.
    const std::vector<Case> cases {
        { 4.0f, 12.0, { "C maj 4", "G 7 4", "A min 4" } },
        { 2.0f, 12.0, { "C maj 2", "C maj 2", "G 7 2", "G 7 2", "A min 2", "A min 2" } },
        { 4.0f, 40.0, { "C maj 4", "G 7 4", "A min 4" } },        // silent windows at the end go
        { 0.2f, 12.0, {} },                                         // exactly 60 windows
        { 0.19f, 12.0, {} },                                        // 64 windows
        { 4.0f, 0.0, {} },                                          // no span
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.beats);
        auto settings = settingsFor (c.endBeat);
        settings.harmonicRhythmBeats = c.beats;
        const auto chords = detectChords (importedNotes (notes, tpq), settings);
        // Here only the number of chords matters, so that row leaves expected empty. The
        // comparison is exact because both sides are the same float literal.
        if (c.beats == 0.2f)
            EXPECT_EQ (chords.size(), 60u);
        else
            EXPECT_EQ (describe (chords), c.expected);
    }
}

TEST (ChordDetection, AnArpeggiatedBarIsNamedFromTheKeyTable)
{
    struct Case
    {
        std::vector<int> pitches;
        KeyInfo key;
        juce::StringArray expected;
    };

    // Four notes of a beat each fill one 4/4 bar. The last note decides between the first two
    // cases: another C leaves the triad, while a B (71) makes it a maj7.
    const std::vector<Case> cases {
        { { 60, 64, 67, 72 }, { "C", "major" }, { "C maj 4" } },  // rows 1, 2 and 3 fit with the bass; row 1 wins
        { { 60, 64, 67, 71 }, { "C", "major" }, { "C maj7 4" } },
        { { 62, 65, 69, 74 }, { "A", "minor" }, { "D min 4" } },
        { { 64, 67, 71, 76 }, { "C", "major" }, { "E min 4" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key.getDisplayName());
        EXPECT_EQ (detect (arpeggio (c.pitches, 0), settingsFor (4, c.key)), c.expected);
    }
}

TEST (ChordDetection, AChordHeldAcrossTheBarLineIsTiedUnlessStruckAgainWithinAThirtySecondNote)
{
    struct Case
    {
        const char* name;
        double restrikeBeat; // negative: held on
        juce::StringArray expected;
    };

    // A thirty-second note is 0.125 beats. A new attack at 4.0625 is 0.0625 late and still counts
    // as struck on the bar line, so there is no tie. At 4.25 it is too late: the first notes have
    // sounded across the line, and the second bar is tied.
    const std::vector<Case> cases {
        { "held on",                      -1.0,  { "C maj 4", "C maj 4 tied" } },
        { "struck on the bar line",       4.0,   { "C maj 4", "C maj 4" } },
        { "struck a 64th note late",      4.0625, { "C maj 4", "C maj 4" } },
        { "struck a sixteenth note late", 4.25,  { "C maj 4", "C maj 4 tied" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<BeatNote> notes;
        if (c.restrikeBeat < 0)
            notes = block ({ 48, 52, 55 }, 0, 8);
        else
        {
            // The old notes end exactly where the new ones begin, so the harmony has no gap and
            // only the attack tells the cases apart.
            notes = block ({ 48, 52, 55 }, 0, c.restrikeBeat);
            append (notes, block ({ 48, 52, 55 }, c.restrikeBeat, 8));
        }
        EXPECT_EQ (detect (notes, settingsFor (8)), c.expected);
    }
}

TEST (ChordDetection, APickupKeepsTheBarsOfTheFileWhetherOrNotLeadingSilenceIsTrimmed)
{
    struct Case
    {
        const char* name;
        int numerator;
        std::vector<BeatNote> notes;
        double endBeat;
        juce::StringArray expected;
    };

    // Half a bar of silence, then two beats of C and a bar of F.
    std::vector<BeatNote> halfBar = block ({ 48, 52, 55 }, 2, 4);
    append (halfBar, block ({ 53, 57, 60 }, 4, 8));

    // A G on the last beat of a silent bar, then C, F and G a bar each.
    std::vector<BeatNote> oneBeat = block ({ 43, 50, 55, 59 }, 3, 4);
    append (oneBeat, block ({ 48, 52, 55, 60 }, 4, 8));
    append (oneBeat, block ({ 41, 53, 57, 60 }, 8, 12));
    append (oneBeat, block ({ 43, 50, 55, 59 }, 12, 16));

    // Two silent bars of 3/4, then an upbeat of two beats into a waltz of C and G.
    std::vector<BeatNote> waltz = block ({ 43, 55, 59 }, 7, 9);
    append (waltz, block ({ 48, 55, 64 }, 9, 12));
    append (waltz, block ({ 43, 55, 62 }, 12, 15));

    // A silent stretch before the first note becomes a rest only back to the start of its own bar.
    // In the waltz the bars start at beats 0, 3, 6 and 9; the first note comes at 7, so one beat
    // of rest is left and the two silent bars are gone.
    const std::vector<Case> cases {
        { "half a bar", 4, halfBar, 8, { "rest 2", "C maj 2", "F maj 4" } },
        { "one beat", 4, oneBeat, 16, { "rest 3", "G maj 1", "C maj 4", "F maj 4", "G maj 4" } },
        { "two beats of 3/4 after two silent bars", 3, waltz, 15, { "rest 1", "G maj 2", "C maj 3", "G maj 3" } },
    };

    // Both settings must give the same list. If trimming moved the bars to the first note, the
    // chords after the pickup would be cut at the wrong beats.
    for (const auto& c : cases)
        for (const bool trim : { false, true })
        {
            SCOPED_TRACE (juce::String (c.name) + (trim ? ", trimmed" : ""));
            auto settings = settingsFor (c.endBeat);
            settings.meterNumerator = c.numerator;
            settings.trimLeadingSilence = trim;
            EXPECT_EQ (detect (c.notes, settings), c.expected);
        }
}

TEST (ChordDetection, WithAFixedHarmonicRhythmTrimmingStartsAtTheFirstNoteAndDropsALeadingRest)
{
    // A lone bass note in the middle of bar 1, then C and F.
    std::vector<BeatNote> notes { { 36, 2, 4 } };
    append (notes, block ({ 48, 52, 55 }, 4, 6));
    append (notes, block ({ 53, 57, 60 }, 6, 10));

    auto settings = settingsFor (10);
    settings.harmonicRhythmBeats = 2;
    // Windows run from beat 0: the first is silent and the second holds the lone bass, which is
    // too little for a chord, so both are rests. F then fills the windows from 6 to 8 and 8 to 10.
    settings.trimLeadingSilence = false;
    EXPECT_EQ (detect (notes, settings), juce::StringArray ({ "rest 2", "rest 2", "C maj 2", "F maj 2", "F maj 2" }));

    // The windows now start at beat 2, where the bass note is. Its window still gives a rest, and
    // that leading rest is dropped.
    settings.trimLeadingSilence = true;
    EXPECT_EQ (detect (notes, settings), juce::StringArray ({ "C maj 2", "F maj 2", "F maj 2" }));
}

TEST (ChordDetection, FiveFourBarsSplitByTheirBeatGroups)
{
    // Five quarter notes are exactly one bar of 5/4.
    auto settings = settingsFor (5);
    settings.meterNumerator = 5;
    settings.meterDenominator = 4;

    // Note by note: named once from the key table, then one chord per group, tied on.
    EXPECT_EQ (detect (arpeggio ({ 48, 52, 55, 60, 64 }, 0), settings), juce::StringArray ({ "C maj 3", "C maj 2 tied" }));

    // The array has four places and count says how many are in use. With 2+3 the border inside the
    // bar moves from beat 3 to beat 2.
    settings.grouping.groups = { 2, 3, 0, 0 };
    settings.grouping.count = 2;
    EXPECT_EQ (detect (arpeggio ({ 48, 52, 55, 60, 64 }, 0), settings), juce::StringArray ({ "C maj 2", "C maj 3 tied" }));

    // Chords sounding together go through the search, which splits where the harmony changes.
    std::vector<BeatNote> notes = block ({ 48, 52, 55 }, 0, 3);
    append (notes, block ({ 53, 57, 60 }, 3, 5));
    // Back to the default grouping, whose border at beat 3 is also where C changes to F.
    settings.grouping = {};
    EXPECT_EQ (detect (notes, settings), juce::StringArray ({ "C maj 3", "F maj 2" }));
}

TEST (ChordDetection, TheSearchFindsWhereTheHarmonyChangesInsideABar)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<BeatNote>> blocks;
        juce::StringArray expected;
    };

    // Every case fills a single 4/4 bar, so each border found lies inside the bar and not on a bar
    // line.
    const std::vector<Case> cases {
        { "two chords a bar", { block ({ 48, 52, 55 }, 0, 2), block ({ 43, 50, 55, 59 }, 2, 4) }, { "C maj 2", "G maj 2" } },
        { "three chords",     { block ({ 48, 52, 55 }, 0, 2), block ({ 53, 57, 60 }, 2, 3), block ({ 55, 59, 62 }, 3, 4) },
                              { "C maj 2", "F maj 1", "G maj 1" } },
        { "a dotted half and a quarter", { block ({ 45, 52, 57, 60 }, 0, 3), block ({ 50, 57, 62, 65 }, 3, 4) },
                                         { "A min 3", "D min 1" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<BeatNote> notes;
        for (const auto& b : c.blocks)
            append (notes, b);
        EXPECT_EQ (detect (notes, settingsFor (4)), c.expected);
    }
}

TEST (ChordDetection, IgnoringExtensionsLeavesTheChordAndItsPlainSymbol)
{
    const auto notes = block ({ 48, 52, 55, 59, 62 }, 0, 4); // Cmaj9

    // Both modes are tried, since the setting has to work in the bar search (0) and in fixed
    // windows (4).
    for (const bool ignore : { false, true })
        for (const float rhythm : { 0.0f, 4.0f })
        {
            SCOPED_TRACE (juce::String (ignore ? "ignored " : "kept ") + juce::String (rhythm));
            auto settings = settingsFor (4);
            settings.ignoreExtensions = ignore;
            settings.harmonicRhythmBeats = rhythm;
            const auto chords = detectChords (importedNotes (notes, tpq), settings);
            ASSERT_EQ (chords.size(), 1u);
            EXPECT_EQ (chords[0].quality, "maj7");
            EXPECT_EQ (chords[0].extensions, ignore ? juce::StringArray() : juce::StringArray ({ "9" }));
            // The symbol must follow the extensions that are left, so an ignored 9 may not linger
            // in the displayed name.
            EXPECT_EQ (chords[0].display, MusicTheory::buildChordSymbol ("C", "maj7", chords[0].extensions));
            // The notes heard are recorded in full even when the 9 is left out of the name. They
            // stand from the lowest up: 48, 52, 55, 59 and 62 give 0, 4, 7, 11 and 2.
            EXPECT_EQ (chords[0].detectedPitchClasses, (std::vector<int> { 0, 4, 7, 11, 2 }));
        }
}

TEST (ChordDetection, ChordsInABassInversionAndTheLabellingPasses)
{
    // C/E then A7 to Dm in C major: the A7 is a secondary dominant.
    std::vector<BeatNote> notes = block ({ 52, 55, 60 }, 0, 4);
    // A, G, C sharp and E. The C sharp lies outside C major, and the D minor that follows is the
    // chord this A7 leads to.
    append (notes, block ({ 45, 55, 61, 64 }, 4, 8));
    append (notes, block ({ 50, 57, 62, 65 }, 8, 12));

    const auto chords = detectChords (importedNotes (notes, tpq), settingsFor (12));
    // An ASSERT, because the next check reads the second chord.
    ASSERT_EQ (describe (chords), juce::StringArray ({ "C maj/1 4", "A 7 4", "D min 4" }));
    EXPECT_EQ (chords[1].type, "secondary_dominant");

    // A set drops duplicates, so equal sizes mean that no two chords share an id.
    std::set<juce::String> ids;
    for (const auto& chord : chords)
        ids.insert (chord.id.toString());
    EXPECT_EQ (ids.size(), chords.size());
}

TEST (ChordDetection, ABassStruckJustBeforeTheBarLineBelongsToTheNextChordExceptAtTheHighestPrecision)
{
    // C major for a bar; the F bass of the next chord comes in the bar's last eighth.
    std::vector<BeatNote> notes = block ({ 48, 52, 55 }, 0, 4);
    // This F starts half a beat before the bar line and sounds on through the next bar, so it
    // overlaps the end of the C chord.
    notes.push_back ({ 41, 3.5, 8 });
    append (notes, block ({ 53, 57, 60 }, 4, 8));

    // Where the early bass is filtered out, the first bar is plain C major. The second bar is F
    // major in every case, since the F is still sounding there.
    const std::vector<std::pair<int, juce::StringArray>> cases {
        { 0, { "C maj 4", "F maj 4" } },
        { 1, { "C maj 4", "F maj 4" } },
        { 2, { "C maj(11) 4", "F maj 4" } }, // no anticipation filter: the F is heard as the eleventh
    };

    for (const auto& [precision, expected] : cases)
    {
        SCOPED_TRACE (precision);
        auto settings = settingsFor (8);
        settings.precision = precision;
        EXPECT_EQ (detect (notes, settings), expected);
    }
}

TEST (ChordDetection, NeverMoreThanSixtyChordsHoweverLongTheClip)
{
    std::vector<BeatNote> notes;
    // Each bar moves the triad up a semitone and starts over after seven, so neighbouring bars
    // never hold the same chord. The 200 bars far exceed the limit of 60.
    for (int bar = 0; bar < 200; ++bar)
        append (notes, block ({ 48 + bar % 7, 52 + bar % 7, 55 + bar % 7 }, bar * 4.0, bar * 4.0 + 4.0));

    EXPECT_EQ (detectChords (importedNotes (notes, tpq), settingsFor (800)).size(), 60u);

    // A clip whose end lies a billion bars away.
    auto settings = settingsFor (4.0e9);
    // 4.0e9 beats are 3.84e12 ticks, more than a 32-bit integer holds. Detection also has to stop
    // early, as a walk through every bar would take far too long.
    EXPECT_LE (detectChords (importedNotes (block ({ 48, 52, 55 }, 0, 4.0e9), tpq), settings).size(), 60u);
}

TEST (ChordDetection, SettingsFromAnywhereGiveABoundedResult)
{
    const auto notes = importedNotes (block ({ 48, 52, 55 }, 0, 16), tpq);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* name;
        std::function<void (ChordDetectionSettings&)> change;
    };

    // Cells are eighth notes: 255 whole notes make 2040 of them and 16 quarter notes make 32. The
    // rows cover zero, negative, huge, infinite and NaN values. The last uses a negative time
    // base, which is how a MIDI file marks SMPTE time.
    const std::vector<Case> cases {
        { "255/1, a bar of 2040 cells",   [] (auto& s) { s.meterNumerator = 255; s.meterDenominator = 1; } },
        { "16/4, a bar of 32 cells",      [] (auto& s) { s.meterNumerator = 16; } },
        { "0/0",                          [] (auto& s) { s.meterNumerator = 0; s.meterDenominator = 0; } },
        { "1/2^30",                       [] (auto& s) { s.meterDenominator = 1 << 30; } },
        { "grouping of 99 groups",        [] (auto& s) { s.grouping.count = 99; s.grouping.groups = { 1 << 30, -5, 3, 1 }; } },
        { "minimum length of 2^31 - 1",   [] (auto& s) { s.minimumNoteCells = std::numeric_limits<int>::max(); } },
        { "negative minimum length",      [] (auto& s) { s.minimumNoteCells = -3; } },
        { "precision 7",                  [] (auto& s) { s.precision = 7; } },
        { "NaN offset",                   [=] (auto& s) { s.offsetBeats = nan; } },
        { "infinite offset",              [=] (auto& s) { s.offsetBeats = -inf; } },
        { "NaN rhythm",                   [=] (auto& s) { s.harmonicRhythmBeats = nan; } },
        { "negative rhythm",              [] (auto& s) { s.harmonicRhythmBeats = -4; } },
        { "smallest rhythm",              [] (auto& s) { s.harmonicRhythmBeats = std::numeric_limits<float>::denorm_min(); } },
        { "infinite end",                 [] (auto& s) { s.endTick = std::numeric_limits<double>::infinity(); } },
        { "NaN end",                      [] (auto& s) { s.endTick = std::numeric_limits<double>::quiet_NaN(); } },
        { "one tick per quarter note",    [] (auto& s) { s.ticksPerQuarterNote = 1; } },
        { "SMPTE time base",              [] (auto& s) { s.ticksPerQuarterNote = -6360; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto settings = settingsFor (16);
        settings.trimLeadingSilence = false;
        // Applied after the defaults, so each case spoils only the settings it names.
        c.change (settings);
        const auto chords = detectChords (notes, settings);
        EXPECT_LE (chords.size(), 60u);
        // An empty result passes as well: the test asks for bounds, not for certain chords. A NaN
        // duration fails isfinite, while zero and negative ones fail the second condition.
        for (const auto& chord : chords)
            EXPECT_TRUE (std::isfinite (chord.duration) && chord.duration > 0.0f) << chord.duration;
    }
}

TEST (ChordDetection, NotesWithTimesNoFileCanHoldAreIgnored)
{
    auto notes = importedNotes (block ({ 48, 52, 55 }, 0, 4), tpq);
    // These are added after importedNotes, so their times are ticks and reach detectChords as they
    // stand: a NaN start, an infinite end, two pitches outside 0 to 127 and a note that ends
    // before it starts.
    notes.push_back ({ 61, std::numeric_limits<double>::quiet_NaN(), 100.0 });
    notes.push_back ({ 62, 0.0, std::numeric_limits<double>::infinity() });
    notes.push_back ({ 300, 0.0, 3840.0 });
    notes.push_back ({ -5, 0.0, 3840.0 });
    notes.push_back ({ 63, 3000.0, 100.0 }); // ends before it starts

    // The result must be the same as for the C major block alone.
    EXPECT_EQ (describe (detectChords (notes, settingsFor (4))), juce::StringArray ({ "C maj 4" }));
}

TEST (NameChordInKey, TheUsualChordOfTheKeyThatHoldsEveryPitchClass)
{
    struct Case
    {
        KeyInfo key;
        std::vector<int> pitchClasses;
        int bassNote;
        const char* expected; // root, quality and inversion, or "rest"
    };

    // A row fits when it holds all the given pitch classes, and it may hold more: 7, 11 and 5 lack
    // the D and still give G 7. A single pitch class gives a rest. The bass is a MIDI note, or -1
    // for none: 52 is an E, so C major comes out as "C maj/1".
    const std::vector<Case> cases {
        { { "A", "minor" }, { 11, 2, 5 }, 50, "B dim/1" },  // rows 4, 5 and 21 fit; 4 and 5 score 3, row 4 comes first
        { { "C", "major" }, { 0, 4, 7 },  48, "C maj" },
        { { "C", "major" }, { 0, 4, 7 },  52, "C maj/1" },
        { { "C", "major" }, { 0, 4 },     -1, "C maj" },    // A min fits too; without a bass the order decides
        { { "C", "major" }, { 9, 0 },     57, "A min" },    // the bass on the root scores higher than F's third
        { { "C", "major" }, { 7, 11, 5 }, 55, "G 7" },
        { { "C", "major" }, { 1, 5, 8 },  -1, "rest" },     // no row holds C#
        { { "C", "major" }, { 0 },        48, "rest" },
        { { "C", "ionian" }, { 0, 4, 7 }, 48, "C maj" },    // "ionian" reads the other table: its row 3
        { { "Eb", "major" }, { 2, 5, 8, 0 }, -1, "D m7b5" },
        { { "Bb", "major" }, { 2, 5, 9 },  50, "D min" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        const auto chord = nameChordInKey (c.key, c.pitchClasses, c.bassNote);
        // Put together here because describe would add the duration, which these cases do not look
        // at.
        auto text = chord.isRest() ? juce::String ("rest") : chord.root + " " + chord.quality;
        if (chord.inversion != 0)
            text << "/" << chord.inversion;
        EXPECT_EQ (text, c.expected);
        // Holds for found chords and rests alike: this function names a chord but does not record
        // the notes it was given.
        EXPECT_TRUE (chord.detectedPitchClasses.empty());
        if (! chord.isRest())
        {
            // Table names carry no extensions, so the symbol is built from root and quality alone.
            EXPECT_EQ (chord.display, MusicTheory::buildChordSymbol (chord.root, chord.quality, {}));
        }
    }
}
