#include "PatternTestSupport.h"

#include "core/playback/PlaybackEngine.h"
#include "ui/dialogs/logic/PatternSlots.h"

#include "support/TestChords.h"

#include <gtest/gtest.h>

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

juce::String dot() { return utf8 (" \xc2\xb7 "); }

// C, G7 (slot B), a tied repeat of G7 and Am (back to A), as a musician would use a variation.
std::vector<Chord> progressionWithVariation()
{
    auto g7 = chordInSlot ("G", "7", 1);
    return { Chord ("C", "maj"), g7, tiedRepeatOf (g7), chordInSlot ("A", "min", 0) };
}

//==============================================================================
TEST (PatternSlotSummary, ReadsWhereTheSlotWasRecordedItsLengthAndHowManyChordsPlayIt)
{
    auto bank = bankWith ({ 0 });
    bank.slots[1] = recordedPattern ("G7", 2);
    const auto chords = progressionWithVariation();

    const auto b = describePatternSlot (bank, chords, 1);
    EXPECT_TRUE (b.recorded);
    EXPECT_EQ (b.summary, "Recorded on G7" + dot() + "2 bars" + dot() + "used by 2 chords");

    // No chord name when the pattern carries none; A plays C and Am.
    EXPECT_EQ (describePatternSlot (bank, chords, 0).summary, "1 bar" + dot() + "used by 2 chords");
}

TEST (PatternSlotSummary, SaysChordOnlyForExactlyOne)
{
    struct Case { int users; const char* expected; };
    const Case cases[] = { { 0, "used by 0 chords" }, { 1, "used by 1 chord" }, { 2, "used by 2 chords" }, { 3, "used by 3 chords" } };

    for (const auto& c : cases)
    {
        auto bank = bankWith ({ 0, 2 });
        std::vector<Chord> chords { Chord ("C", "maj") };   // plays A
        for (int i = 0; i < c.users; ++i)
            chords.push_back (chordInSlot (i % 2 == 0 ? "F" : "G", "maj", 2));
        bank.slots[2].refId = chords.front().id.toString();   // keeps a chord to belong to when none uses it

        EXPECT_TRUE (describePatternSlot (bank, chords, 2).summary.endsWith (c.expected)) << c.users;
    }
}

TEST (PatternSlotSummary, AnEmptySlotSaysNothingButKeepsItsStrictFlag)
{
    auto bank = bankWith ({ 0 });
    bank.slots[3].strict = true;

    const auto d = describePatternSlot (bank, progressionWithVariation(), 3);
    EXPECT_FALSE (d.recorded);
    EXPECT_TRUE (d.strict);
    EXPECT_TRUE (d.summary.isEmpty());
    EXPECT_TRUE (d.hint.isEmpty());
}

TEST (PatternSlotSummary, HintsAtWhatClearingAOrReRecordingCannotDo)
{
    const auto chords = progressionWithVariation();

    // A alone: nothing to warn about.
    EXPECT_TRUE (describePatternSlot (bankWith ({ 0 }), chords, 0).hint.isEmpty());

    // A with a variation: clearing A takes the variation with it.
    EXPECT_EQ (describePatternSlot (bankWith ({ 0, 1 }), chords, 0).hint, "Clearing A clears all patterns.");
    EXPECT_TRUE (describePatternSlot (bankWith ({ 0, 1 }), chords, 1).hint.isEmpty());

    // D recorded on a chord since deleted and played by none: no chord to re-record it over.
    auto bank = bankWith ({ 0, 1, 3 });
    bank.slots[3].refId = juce::Uuid().toString();
    EXPECT_EQ (describePatternSlot (bank, chords, 3).hint, "Assign this pattern to a chord to re-record it.");
    EXPECT_EQ (describePatternSlot (bank, chords, 3).summary.fromLastOccurrenceOf (dot(), false, false), "used by 0 chords");
}

//==============================================================================
TEST (ChordForPattern, IsTheChordItWasRecordedOnThenTheFirstThatPlaysIt)
{
    auto chords = progressionWithVariation();
    auto bank = bankWith ({ 0, 1 });

    // B plays on G7 (and its tied repeat, which is no candidate of its own).
    EXPECT_EQ (findChordForPattern (bank, chords, 1).id, chords[1].id);

    // Recorded on Am: Am it is, though Am plays A.
    bank.slots[1].refId = chords[3].id.toString();
    EXPECT_EQ (findChordForPattern (bank, chords, 1).id, chords[3].id);

    // A rest never counts, even with the recorded id.
    chords[3].root = {};
    EXPECT_EQ (findChordForPattern (bank, chords, 1).id, chords[1].id);
}

TEST (ChordForPattern, FallsBackToTheFirstChordForANothingForAVariation)
{
    // Every chord a block chord: none plays A or C.
    std::vector<Chord> chords { rest(), chordInSlot ("D", "min", -1), chordInSlot ("G", "7", -1) };
    const auto bank = bankWith ({ 0, 2 });

    EXPECT_EQ (findChordForPattern (bank, chords, 0).id, chords[1].id);
    EXPECT_TRUE (findChordForPattern (bank, chords, 2).isRest());

    EXPECT_TRUE (patternManagerButtons (bank, chords, 0).reRecord);
    EXPECT_TRUE (patternManagerButtons (bank, chords, 2).clear);
    EXPECT_FALSE (patternManagerButtons (bank, chords, 2).reRecord);
    EXPECT_FALSE (patternManagerButtons (bank, chords, 3).clear);
}

TEST (ChordForPattern, FourTiedRepeatsCountFourTimesButAreOneCandidate)
{
    auto first = chordInSlot ("F", "maj7", 1);
    std::vector<Chord> chords { Chord ("C", "maj"), first, tiedRepeatOf (first), tiedRepeatOf (first), tiedRepeatOf (first) };
    const auto bank = bankWith ({ 0, 1 });

    EXPECT_EQ (countChordsUsingSlot (bank, chords, 1), 4);
    EXPECT_EQ (findChordForPattern (bank, chords, 1).id, first.id);
}

TEST (ChordForPattern, AnEmptyVariationSlotFallsBackToA)
{
    // A chord set to D while D holds nothing plays A, so it counts for A.
    const std::vector<Chord> chords { Chord ("C", "maj"), chordInSlot ("G", "7", 3) };
    const auto bank = bankWith ({ 0 });

    EXPECT_EQ (countChordsUsingSlot (bank, chords, 0), 2);
    EXPECT_EQ (countChordsUsingSlot (bank, chords, 3), 0);
}

//==============================================================================
TEST (PatternClearing, ClearingAClearsAllAndAsksFirstOnlyWhenThatLosesAVariation)
{
    struct Case { std::initializer_list<int> recorded; int slot; bool asks; int recordedAfter; };
    const Case cases[] = {
        { { 0 }, 0, false, 0 },
        { { 0, 1, 3 }, 0, true, 0 },
        { { 0, 1, 3 }, 1, false, 2 },
        { { 0, 1, 3 }, 3, false, 2 },
        { { 0, 1 }, 2, false, 2 },   // an empty slot: nothing changes
    };

    for (const auto& c : cases)
    {
        const auto bank = bankWith (c.recorded);
        EXPECT_EQ (clearingAsksFirst (bank, c.slot), c.asks) << c.slot;
        EXPECT_EQ (recordedSlotCount (clearPatternSlot (bank, c.slot)), c.recordedAfter) << c.slot;
    }

    const auto cleared = clearPatternSlot (bankWith ({ 0, 1, 3 }), 3);
    EXPECT_TRUE (isPatternRecorded (cleared.slots[0]));
    EXPECT_TRUE (isPatternRecorded (cleared.slots[1]));
    EXPECT_EQ (cleared.slots[3].bpm, 120.0f);
    EXPECT_EQ (cleared.slots[3].tsNum, 4);
}

//==============================================================================
TEST (PatternHandOver, TheEngineHearsPatternsExactlyWhileSlotAIsRecorded)
{
    PlaybackEngine engine;

    auto bank = bankWith ({ 0, 2 });
    bank.slots[2].ref = "Dm7";
    const auto kept = handPatternsToEngine (engine, bank);
    EXPECT_TRUE (engine.arePatternsEnabled());
    EXPECT_EQ (engine.getPatternBank().slots[2].ref, "Dm7");
    EXPECT_EQ (recordedSlotCount (engine.getPatternBank()), 2);
    EXPECT_EQ (recordedSlotCount (kept), 2);

    // Without A the variations mean nothing: the engine and the window drop them.
    const auto withoutA = handPatternsToEngine (engine, bankWith ({ 1, 2 }));
    EXPECT_FALSE (engine.arePatternsEnabled());
    EXPECT_EQ (recordedSlotCount (engine.getPatternBank()), 0);
    EXPECT_EQ (recordedSlotCount (withoutA), 0);
}

//==============================================================================
TEST (PatternReRecording, TakesTheSlotsSettingsAtTheCurrentTempoAndAVariationInSlotAsMeter)
{
    auto bank = bankWith ({ 0, 1 });
    bank.slots[0].tsNum = 7;
    bank.slots[0].tsDen = 8;
    bank.slots[0].grouping = getGroupingChoices (7, 8).options[1];
    auto& b = bank.slots[1];
    b.bpm = 90.0f;
    b.tsNum = 4;
    b.bars = 2;
    b.preCount = false;
    b.metronome = false;
    b.softQuantize = true;
    b.recordFromDaw = true;

    const auto settings = reRecordSettings (bank, 1, 132.0f);
    EXPECT_EQ (settings.bpm, 132.0f);
    EXPECT_EQ (settings.tsNum, 7);
    EXPECT_EQ (settings.tsDen, 8);
    EXPECT_EQ (settings.grouping, bank.slots[0].grouping);
    EXPECT_EQ (settings.bars, 2);
    EXPECT_FALSE (settings.preCount);
    EXPECT_FALSE (settings.metronome);
    EXPECT_TRUE (settings.softQuantize);
    EXPECT_TRUE (settings.recordFromDaw);

    // No tempo parameter: the slot's own tempo. Slot A keeps its own meter.
    EXPECT_EQ (reRecordSettings (bank, 1, std::nullopt).bpm, 90.0f);
    EXPECT_EQ (reRecordSettings (bank, 0, std::nullopt).tsNum, 7);
}

//==============================================================================
TEST (PatternPreview, PlaysAtThePatternsOwnTempoWithTheChordVelocityButNeverSilent)
{
    Pattern pattern = recordedPattern();
    pattern.bpm = 90.0f;
    pattern.notes = { { 0.0, 1.0, 64, 100, 2, 12 }, { 1.5, 0.5, 67, 1, 0, 0 } };

    const auto preview = makePatternPreview (pattern, 48000.0, 50);
    ASSERT_TRUE (preview.has_value());

    // 90 BPM: 32,000 samples a beat, whatever the progression's tempo.
    EXPECT_EQ (preview->lengthSamples, 4 * 32000);

    struct Expected { double time; bool on; int note; int velocity; };
    const Expected expected[] = { { 0, true, 64, 50 }, { 32000, false, 64, 0 }, { 48000, true, 67, 1 }, { 64000, false, 67, 0 } };
    ASSERT_EQ (preview->events.size(), std::size (expected));
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& m = preview->events[i];
        EXPECT_EQ (m.getTimeStamp(), expected[i].time) << i;
        EXPECT_EQ (m.isNoteOn(), expected[i].on) << i;
        EXPECT_EQ (m.getNoteNumber(), expected[i].note) << i;   // as played: no voice or octave applied
        EXPECT_EQ (m.getChannel(), 1) << i;
        if (expected[i].on)
        {
            EXPECT_EQ (m.getVelocity(), expected[i].velocity) << i;
        }
    }

    EXPECT_FALSE (makePatternPreview (Pattern(), 48000.0, 100).has_value());
}

TEST (PatternPreview, ANoteRepeatedOnTheBeatIsReleasedBeforeItSoundsAgain)
{
    // Eighth notes on one key, the pedal pressed on the same beats: at every shared time
    // the release comes first, the rest as recorded.
    Pattern pattern = recordedPattern();
    pattern.notes.clear();
    for (int i = 0; i < 8; ++i)
        pattern.notes.push_back ({ i * 0.5, 0.5, 60, 90, 0, 0 });
    pattern.ccs = { { 1.0, 64, 127 }, { 2.0, 64, 0 } };

    const auto preview = makePatternPreview (pattern, 44100.0, 100);
    ASSERT_TRUE (preview.has_value());

    std::array<int, 128> held {};
    double lastTime = -1.0;
    for (const auto& m : preview->events)
    {
        EXPECT_GE (m.getTimeStamp(), lastTime);
        lastTime = m.getTimeStamp();
        if (m.isNoteOn())
            EXPECT_EQ (held[(size_t) m.getNoteNumber()]++, 0) << "note-on over a sounding note at " << m.getTimeStamp();
        else if (m.isNoteOff())
            --held[(size_t) m.getNoteNumber()];
    }

    // The pedal as recorded, released at the end since it was left down.
    int pedalEvents = 0;
    for (const auto& m : preview->events)
        pedalEvents += m.isSustainPedalOn() || m.isSustainPedalOff() ? 1 : 0;
    EXPECT_EQ (pedalEvents, 2);
}

TEST (PatternPreview, LoopsAsWholePassesAndNoNoteOutlastsItsPass)
{
    Pattern pattern = recordedPattern();
    pattern.notes = { { 0.0, 1.0, 60, 100, 0, 0 }, { 3.0, 2.0, 62, 100, 0, 0 } };   // the second rings past the bar

    const auto onePass = *makePatternPreview (pattern, 4000.0, 100);   // 2000 samples a beat at 120 BPM
    EXPECT_EQ (onePass.lengthSamples, 8000);

    const auto looped = repeatPatternPreview (onePass, 20000, 1000);
    EXPECT_EQ (looped.lengthSamples, 24000);   // three whole passes
    ASSERT_EQ (looped.events.size(), 12u);

    for (const auto& m : looped.events)
        if (m.isNoteOff() && m.getNoteNumber() == 62)
        {
            EXPECT_EQ (std::fmod (m.getTimeStamp(), 8000.0), 0.0) << m.getTimeStamp();
        }

    // The first event of each pass starts on the pass; the last release leads into the next.
    EXPECT_EQ (looped.events[3].getTimeStamp(), 8000.0);
    EXPECT_TRUE (looped.events[3].isNoteOff());
    EXPECT_EQ (looped.events[4].getTimeStamp(), 8000.0);
    EXPECT_TRUE (looped.events[4].isNoteOn());

    // At most the events allowed, but never less than one pass.
    EXPECT_EQ (repeatPatternPreview (onePass, 80000, 8).lengthSamples, 16000);
    EXPECT_EQ (repeatPatternPreview (onePass, 80000, 1).lengthSamples, 8000);
}

} // namespace
