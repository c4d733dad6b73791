/*
 * Checks recorded patterns from storage to playback choice: the pattern record and its tree form,
 * the bank of four slots, the beat groups of a meter, and the slot each chord of a progression
 * plays. Most tests build a pattern with the helpers below, pass it through the model's functions
 * and compare the result field by field. Two rules run through them: a pattern without notes or
 * without length counts as empty, and a chord whose slot is empty falls back to slot A.
 */
#include <core/model/Patterns.h>
#include <core/model/StateIds.h>

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    // Two notes a beat apart, the second a fifth above the first. The second has a voice index and
    // an octave shift other than zero, so that losing either in storage shows. Passing 0 for
    // totalBeats gives a pattern that has notes but counts as empty.
    Pattern recorded (int midi, double totalBeats = 2.0)
    {
        Pattern pattern;
        pattern.notes.push_back ({ 0.0, 0.5, midi, 90, 0, 0 });
        pattern.notes.push_back ({ 1.0, 0.5, midi + 7, 70, 2, -12 });
        pattern.totalBeats = totalBeats;
        return pattern;
    }

    // Fills the groups from the front and lets count follow. There is no bound check, so the list
    // must fit the fixed array; those in this file have at most four groups. An empty list gives
    // count 0, which means no grouping is set.
    TimeSigGrouping grouping (std::vector<int> groups)
    {
        TimeSigGrouping g;
        for (auto v : groups)
            g.groups[(size_t) g.count++] = v;
        return g;
    }

    // A pattern element with just the attributes given and no children, for testing what the
    // reader puts in place of the rest.
    juce::ValueTree patternWith (std::initializer_list<std::pair<const char*, juce::var>> attributes)
    {
        juce::ValueTree tree (StateIds::patternElement);
        for (auto& a : attributes)
            tree.setProperty (a.first, a.second, nullptr);
        return tree;
    }
}

TEST (PatternBank, SlotAIsTheFallbackOfEveryChord)
{
    PatternBank bank;
    for (int index : { -2, -1, 0, 1, 2, 3, 7 })
        EXPECT_EQ (bank.resolveSlot (index), -1) << "slot A empty: no pattern for " << index;

    bank.slots[0] = recorded (60);
    bank.slots[2] = recorded (64);

    struct Case
    {
        int index;
        int plays;
    };
    // -1 is a choice of its own and means no pattern, even with slot A recorded. Every other index
    // without a recorded slot plays A: 1 and 3 are empty, 7 and -9 lie outside the bank. Only 2
    // finds its own pattern.
    const Case cases[] = { { -1, -1 }, { -2, 0 }, { 0, 0 }, { 1, 0 }, { 2, 2 }, { 3, 0 }, { 7, 0 }, { -9, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (bank.resolveSlot (c.index), c.plays) << c.index;
}

TEST (PatternBank, APatternWithNotesButNoLengthIsEmpty)
{
    auto pattern = recorded (60, 0.0);
    EXPECT_TRUE (pattern.isEmpty());
    EXPECT_TRUE (Pattern().isEmpty());
    EXPECT_FALSE (recorded (60).isEmpty());

    PatternBank bank;
    bank.slots[0] = recorded (60);
    // Slot B holds two notes but no length, so it resolves to slot A as an unused slot would.
    bank.slots[1] = pattern;
    EXPECT_EQ (bank.resolveSlot (1), 0);

    juce::ValueTree parent ("SavedProgression");
    // With A replaced too, both filled slots hold notes without length, and the writer leaves out
    // the bank altogether.
    bank.slots[0] = pattern;
    patternBankToTree (parent, bank);
    EXPECT_EQ (parent.getNumChildren(), 0) << "an empty bank adds nothing";
}

TEST (PatternBank, ABankWithOnlySlotCWritesOnlyPatternSlots)
{
    PatternBank bank;
    bank.slots[2] = recorded (64);

    juce::ValueTree parent ("SavedProgression");
    patternBankToTree (parent, bank);
    ASSERT_EQ (parent.getNumChildren(), 1);
    // Slot A would be a Pattern directly below the parent. It is empty, so the only child is the
    // element that holds the other slots, each marked with its number.
    const auto slots = parent.getChild (0);
    ASSERT_TRUE (slots.hasType ("PatternSlots"));
    ASSERT_EQ (slots.getNumChildren(), 1);
    EXPECT_TRUE (slots.getChild (0).hasType ("Pattern"));
    EXPECT_EQ (slots.getChild (0)["slot"], juce::var (2));
    EXPECT_EQ (slots.getChild (0).getPropertyName (slots.getChild (0).getNumProperties() - 1).toString(), "slot")
        << "the slot comes after the pattern's own attributes";

    const auto read = patternBankFromTree (parent);
    EXPECT_TRUE (read.slots[0].isEmpty());
    EXPECT_FALSE (read.slots[2].isEmpty());
    for (int index : { -2, 0, 2 })
        EXPECT_EQ (read.resolveSlot (index), -1) << "without slot A nothing plays, even with C recorded";
}

TEST (PatternBank, EverySlotRoundTripsInItsPlace)
{
    PatternBank bank;
    for (int slot = 0; slot < 4; ++slot)
        bank.slots[(size_t) slot] = recorded (60 + slot);

    // Slot A is written as a plain Pattern before the others, and the missing slot number is what
    // the reader relies on to see it as A. Each slot has its own pitch, 60 to 63, so a pattern
    // read into the wrong place is noticed.
    juce::ValueTree parent ("Patterns");
    patternBankToTree (parent, bank);
    EXPECT_TRUE (parent.getChild (0).hasType ("Pattern"));
    EXPECT_FALSE (parent.getChild (0).hasProperty ("slot")) << "slot A carries no slot number";

    const auto read = patternBankFromTree (parent);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (read.slots[(size_t) slot].notes.front().midi, 60 + slot) << slot;
}

TEST (PatternBank, SlotNumbersOutsideBToDAreIgnoredAndALaterSlotWins)
{
    juce::ValueTree parent ("Patterns");
    juce::ValueTree slots (StateIds::patternSlotsElement);
    // Adds a pattern to the slots element; a void slot leaves the attribute out altogether, which
    // is a different case from writing 0.
    auto add = [&] (juce::var slot, int midi)
    {
        auto tree = patternToTree (recorded (midi));
        if (! slot.isVoid())
            tree.setProperty ("slot", slot, nullptr);
        slots.appendChild (tree, nullptr);
    };
    // Of these five only the last counts. No number and 0 are refused because slot A is not stored
    // in this element, 4 lies past D, and the second pattern for slot 1 replaces the first, so its
    // note is 44.
    add ({}, 40);
    add (0, 41);
    add (4, 42);
    add (1, 43);
    add (1, 44);
    slots.appendChild (juce::ValueTree ("Note"), nullptr);
    parent.appendChild (slots, nullptr);

    const auto read = patternBankFromTree (parent);
    EXPECT_TRUE (read.slots[0].isEmpty());
    EXPECT_EQ (read.slots[1].notes.front().midi, 44);
    EXPECT_TRUE (read.slots[2].isEmpty());
    EXPECT_TRUE (read.slots[3].isEmpty());

    const auto none = patternBankFromTree (juce::ValueTree ("Patterns"));
    for (auto& pattern : none.slots)
        EXPECT_TRUE (pattern.isEmpty());
}

TEST (PatternRecord, APatternKeepsEveryStoredFieldThroughItsTree)
{
    // The stored fields get values that differ from the reader's defaults, such as 7/8 against 4/4
    // and two bars against one, so a field that is not written or not read fails the test.
    auto pattern = recorded (48);
    pattern.ccs.push_back ({ 0.5, 64, 127 });
    pattern.ccs.push_back ({ 1.75, 1, 30 });
    pattern.bpm = 97.3f;
    pattern.tsNum = 7;
    pattern.tsDen = 8;
    pattern.metronome = false;
    pattern.preCount = false;
    pattern.recordFromDaw = true;
    pattern.bars = 2;
    pattern.grouping = grouping ({ 3, 2, 2 });
    pattern.softQuantize = true;
    pattern.strict = true;
    pattern.ref = "Cmaj7";
    pattern.refId = "0123456789abcdef0123456789abcdef";
    pattern.droppedNoteCount = 3;

    const auto tree = patternToTree (pattern);
    // The kind of each value matters as well as the number: a double stored as an int, or a bool
    // as an int, would change what is saved.
    EXPECT_TRUE (tree["totalBeats"].isDouble());
    EXPECT_TRUE (tree["bpm"].isDouble());
    EXPECT_TRUE (tree["tsNum"].isInt());
    EXPECT_TRUE (tree["metronome"].isBool());
    EXPECT_EQ (tree["grouping"].toString(), "3,2,2");
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_TRUE (tree.getChild (0).hasType ("Notes"));
    EXPECT_TRUE (tree.getChild (1).hasType ("CCs"));
    EXPECT_TRUE (tree.getChild (0).getChild (0).hasType ("Note"));
    EXPECT_TRUE (tree.getChild (0).getChild (0)["start"].isDouble());
    EXPECT_TRUE (tree.getChild (0).getChild (0)["velocity"].isInt());

    const auto read = patternFromTree (tree);
    ASSERT_EQ (read.notes.size(), 2u);
    // The second note is the one to check: its start, voice index and octave shift are not zero,
    // unlike the first note's. Its pitch is 48 + 7 = 55.
    EXPECT_EQ (read.notes[1].start, 1.0);
    EXPECT_EQ (read.notes[1].duration, 0.5);
    EXPECT_EQ (read.notes[1].midi, 55);
    EXPECT_EQ (read.notes[1].velocity, 70);
    EXPECT_EQ (read.notes[1].voiceIndex, 2);
    EXPECT_EQ (read.notes[1].octaveShift, -12);
    ASSERT_EQ (read.ccs.size(), 2u);
    EXPECT_EQ (read.ccs[1].beat, 1.75);
    EXPECT_EQ (read.ccs[1].num, 1);
    EXPECT_EQ (read.ccs[1].value, 30);
    EXPECT_EQ (read.totalBeats, 2.0);
    EXPECT_EQ (read.bpm, 97.3f) << "the float survives its widening to double";
    EXPECT_EQ (read.tsNum, 7);
    EXPECT_EQ (read.tsDen, 8);
    EXPECT_FALSE (read.metronome);
    EXPECT_FALSE (read.preCount);
    EXPECT_TRUE (read.recordFromDaw);
    EXPECT_EQ (read.bars, 2);
    EXPECT_EQ (read.grouping, pattern.grouping);
    EXPECT_TRUE (read.strict);
    EXPECT_EQ (read.ref, "Cmaj7");
    EXPECT_EQ (read.refId, pattern.refId);
    EXPECT_FALSE (read.softQuantize) << "in memory only";
    EXPECT_EQ (read.droppedNoteCount, 0) << "in memory only";
}

TEST (PatternRecord, AnOptionalAttributeIsWrittenOnlyWhenSet)
{
    const auto tree = patternToTree (recorded (60));
    for (auto name : { "grouping", "strict", "ref", "refId" })
        EXPECT_FALSE (tree.hasProperty (name)) << name;
    EXPECT_EQ (tree.getNumChildren(), 1) << "no CCs element without controller events";
    EXPECT_EQ (patternToTree (Pattern()).getChild (0).getNumChildren(), 0) << "Notes is always written";
}

TEST (PatternRecord, AnOldPatternReadsWithDefaults)
{
    const auto read = patternFromTree (juce::ValueTree (StateIds::patternElement));
    EXPECT_EQ (read.bpm, 120.0f);
    EXPECT_TRUE (read.metronome);
    EXPECT_TRUE (read.preCount);
    EXPECT_FALSE (read.recordFromDaw);
    EXPECT_EQ (read.tsNum, 4);
    EXPECT_EQ (read.tsDen, 4);
    EXPECT_EQ (read.bars, 1);
    EXPECT_EQ (read.grouping.count, 0);
    EXPECT_TRUE (read.isEmpty()) << "no Notes child: no notes";

    // The bar count is held to 1 or 2: 5 reads as 2 and 0 as 1. The denominator gets no such
    // limit, so code that divides by it must allow for 0.
    EXPECT_EQ (patternFromTree (patternWith ({ { "bars", 5 } })).bars, 2);
    EXPECT_EQ (patternFromTree (patternWith ({ { "bars", 0 } })).bars, 1);
    EXPECT_EQ (patternFromTree (patternWith ({ { "tsDen", 0 } })).tsDen, 0) << "kept as read";

    auto tree = patternWith ({});
    juce::ValueTree notes (StateIds::notesElement);
    // A bare Note shows the default of each field, and the child with another name shows that the
    // reader takes children of this element without looking at their type.
    notes.appendChild (juce::ValueTree ("Note"), nullptr);
    notes.appendChild (juce::ValueTree ("Whatever"), nullptr);
    tree.appendChild (notes, nullptr);
    juce::ValueTree ccs (StateIds::ccsElement);
    ccs.appendChild (juce::ValueTree ("CC"), nullptr);
    tree.appendChild (ccs, nullptr);

    const auto withChildren = patternFromTree (tree);
    ASSERT_EQ (withChildren.notes.size(), 2u) << "every child of Notes is a note";
    const auto& note = withChildren.notes[0];
    EXPECT_EQ (note.start, 0.0);
    EXPECT_EQ (note.duration, 0.0);
    EXPECT_EQ (note.midi, 0);
    EXPECT_EQ (note.velocity, 100);
    EXPECT_EQ (note.voiceIndex, 0);
    EXPECT_EQ (note.octaveShift, 0);
    ASSERT_EQ (withChildren.ccs.size(), 1u);
    EXPECT_EQ (withChildren.ccs[0].num, 64);
    EXPECT_EQ (withChildren.ccs[0].value, 0);
    EXPECT_EQ (withChildren.ccs[0].beat, 0.0);
}

TEST (PatternRecord, AGroupingTextIsKeptWholeOrNotAtAll)
{
    struct Case
    {
        const char* text;
        std::vector<int> groups; // empty: dropped
    };
    // Spaces and empty parts between commas are skipped, and a number is read up to the first
    // other character, so "4x" gives 4. A part that comes to 0, as "abc" does, or a fifth group
    // drops the whole text; it is not cut to the part that was good.
    const Case cases[] = {
        { "3,3,2", { 3, 3, 2 } },
        { " 3, 2", { 3, 2 } },
        { "3,,2", { 3, 2 } },
        { "2,2,2,3", { 2, 2, 2, 3 } },
        { "2,2,2,2,1", {} },
        { "3,0", {} },
        { "3,abc", {} },
        { "4x", { 4 } },
        { "", {} },
    };
    for (const auto& c : cases)
    {
        const auto read = patternFromTree (patternWith ({ { "grouping", c.text } })).grouping;
        EXPECT_EQ (read, grouping (c.groups)) << "\"" << c.text << "\"";
    }
}

TEST (BeatGrouping, OddMetersHaveTheirCustomaryGroups)
{
    struct Case
    {
        int num, den;
        std::vector<int> groups;
    };
    // The denominator decides too: 5/4 is 3+2 but 5/8 is 2+3. A meter without a customary split is
    // one group of all its beats, as 7/16 gives 7, and a numerator below 1 gives a single group of
    // 1.
    const Case cases[] = {
        { 5, 4, { 3, 2 } }, { 6, 4, { 3, 3 } }, { 7, 4, { 4, 3 } }, { 5, 8, { 2, 3 } }, { 6, 8, { 3, 3 } },
        { 7, 8, { 2, 2, 3 } }, { 9, 8, { 3, 3, 3 } }, { 12, 8, { 3, 3, 3, 3 } },
        { 4, 4, { 4 } }, { 3, 8, { 3 } }, { 7, 16, { 7 } }, { 0, 4, { 1 } }, { -2, 4, { 1 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getDefaultGrouping (c.num, c.den), grouping (c.groups)) << c.num << "/" << c.den;

    // Groups that were set win over the default, here 2+3 in 5/4; only a grouping with count 0
    // takes the default of the meter.
    EXPECT_EQ (resolveGrouping (grouping ({ 2, 3 }), 5, 4), grouping ({ 2, 3 }));
    EXPECT_EQ (resolveGrouping ({}, 5, 4), grouping ({ 3, 2 }));
}

TEST (BeatGrouping, ChoicesStartWithTheDefault)
{
    struct Case
    {
        int num, den;
        std::vector<std::vector<int>> options;
    };
    const Case cases[] = {
        { 5, 4, { { 3, 2 }, { 2, 3 } } },
        { 7, 4, { { 4, 3 }, { 3, 4 } } },
        { 5, 8, { { 2, 3 }, { 3, 2 } } },
        { 7, 8, { { 2, 2, 3 }, { 3, 2, 2 }, { 2, 3, 2 } } },
        { 9, 8, { { 3, 3, 3 }, { 2, 2, 2, 3 } } },
        { 6, 8, { { 3, 3 } } },
        { 12, 8, { { 3, 3, 3, 3 } } },
        { 4, 4, { { 4 } } },
    };
    for (const auto& c : cases)
    {
        const auto choices = getGroupingChoices (c.num, c.den);
        ASSERT_EQ (choices.count, (int) c.options.size()) << c.num << "/" << c.den;
        for (size_t i = 0; i < 4; ++i)
        {
            // Options past the count still hold a value, a single group of 4, whatever the meter.
            // For 7/8 the count is 3 and the fourth option is that filler, so a reader of the
            // choices must stop at count.
            const auto expected = i < c.options.size() ? grouping (c.options[i]) : grouping ({ 4 });
            EXPECT_EQ (choices.options[i], expected) << c.num << "/" << c.den << " option " << i;
        }
    }
}

TEST (PatternRecord, MovingTakesTheNotesAndSwapsTheTexts)
{
    auto source = recorded (60);
    source.ref = "C";
    source.refId = "abc";
    source.droppedNoteCount = 2;

    Pattern copy;
    // Copying leaves the source whole, which the move further down depends on, as it uses the same
    // source.
    copy.copyAssign (source);
    EXPECT_EQ (copy.notes.size(), 2u);
    EXPECT_EQ (copy.ref, "C");
    EXPECT_EQ (copy.droppedNoteCount, 2);

    Pattern target;
    target.ref = "old";
    // The notes leave the source, but the texts change places: the source ends up with the
    // target's "old" and its empty refId. A pattern that was moved from is therefore not a blank
    // one.
    target.moveAssign (source);
    EXPECT_EQ (target.notes.size(), 2u);
    EXPECT_EQ (target.ref, "C");
    EXPECT_EQ (target.refId, "abc");
    EXPECT_TRUE (source.notes.empty());
    EXPECT_EQ (source.ref, "old");
    EXPECT_EQ (source.refId, "");

    // A bank copies and moves slot by slot with the same rules, so the notes stay in the first
    // after a copy and are gone after a move.
    PatternBank bank, other;
    bank.slots[3] = recorded (50);
    other.copyAssign (bank);
    EXPECT_EQ (other.slots[3].notes.size(), 2u);
    EXPECT_EQ (bank.slots[3].notes.size(), 2u);
    PatternBank moved;
    moved.moveAssign (bank);
    EXPECT_EQ (moved.slots[3].notes.size(), 2u);
    EXPECT_TRUE (bank.slots[3].notes.empty());
}

TEST (PatternSlots, TiedRepeatsShareTheSlotOfTheChordTheyContinue)
{
    std::vector<Chord> chords { Chord ("C", "maj"), Chord ("C", "maj"), Chord ("F", "maj"), Chord ("F", "maj") };
    // Chord 2 is left without a slot of its own, to inherit one, and chord 3 asks for no pattern
    // with -1. Chord 3 is not tied, so its own choice holds although it repeats the F before it.
    chords[0].patternSlot = 2;
    chords[1].tied = true;
    chords[1].patternSlot = 1; // ignored: a tied repeat continues its chord
    chords[3].patternSlot = -1;

    EXPECT_EQ (effectivePatternSlot (chords, 0), 2);
    EXPECT_EQ (effectivePatternSlot (chords, 1), 2);
    EXPECT_EQ (effectivePatternSlot (chords, 2), 2) << "inherits through the tied repeat from the first C";
    EXPECT_EQ (effectivePatternSlot (chords, 3), -1);
    EXPECT_EQ (effectivePatternSlot (chords, 99), -1) << "past the end: the last chord";
    EXPECT_EQ (effectivePatternSlot ({}, 0), 0);
    EXPECT_EQ (effectivePatternSlot ({ Chord ("C", "maj") }, 0), 0) << "slot A at the start";

    // A tie between different chords is no continuation.
    std::vector<Chord> different { Chord ("C", "maj"), Chord ("D", "min") };
    different[0].patternSlot = 3;
    different[1].tied = true;
    different[1].patternSlot = 1;
    // The tie flag alone is not enough: D minor doesn't continue C major, so it keeps its own slot
    // 1 and doesn't take 3.
    EXPECT_EQ (effectivePatternSlot (different, 1), 1);

    std::vector<int> resolved;
    // Returns the chords with the slot in force written into each, so the inherited 2 and the
    // ignored 1 both come out as 2.
    for (const auto& chord : resolvePatternSlots (chords))
        resolved.push_back (chord.patternSlot);
    EXPECT_EQ (resolved, (std::vector<int> { 2, 2, 2, -1 }));

    // The one pass over a whole progression gives every chord the slot in force there,
    // also after a rest and a tie that follows a rest.
    std::vector<Chord> withRest { Chord ("G", "7"), Chord(), Chord ("C", "maj"), Chord ("C", "maj") };
    // The rest and the first C have no slot of their own and carry 1 on from the G7. The last C is
    // a tied repeat of the one before, so its own 0 is ignored and it plays 1 as well.
    withRest[0].patternSlot = 1;
    withRest[2].tied = true;
    withRest[3].tied = true;
    withRest[3].patternSlot = 0;
    for (const auto* progression : { &chords, &different, &withRest })
    {
        const auto inForce = patternSlotsInForce (*progression);
        ASSERT_EQ (inForce.size(), progression->size());
        // The single pass must agree with asking chord by chord, in each of the three
        // progressions.
        for (size_t i = 0; i < inForce.size(); ++i)
            EXPECT_EQ (inForce[i], effectivePatternSlot (*progression, (int) i)) << "chord " << i;
    }
    // Fixes the actual slots too, since the loop above would also pass if both functions were
    // wrong in the same way.
    EXPECT_EQ (patternSlotsInForce (withRest), (std::vector<PatternSlot> { 1, 1, 1, 1 }));
}
