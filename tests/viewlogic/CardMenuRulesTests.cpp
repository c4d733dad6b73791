#include <ui/progression/logic/CardMenuRules.h>

#include <gtest/gtest.h>

using namespace ostinel;
using Kind = CardMenuEntry::Kind;

namespace
{
    Pattern recorded()
    {
        Pattern pattern;
        pattern.notes.push_back ({ 0.0, 1.0, 60, 90, 0, 0 });
        pattern.totalBeats = 4.0;
        return pattern;
    }

    PatternBank bankWithSlots (int recordedSlots)
    {
        PatternBank bank;
        for (int slot = 0; slot < recordedSlots; ++slot)
            bank.slots[(size_t) slot] = recorded();
        return bank;
    }

    Chord chordNamed (const char* root, const char* quality)
    {
        Chord chord (root, quality);
        return chord;
    }

    const CardMenuEntry* entryWithId (const std::vector<CardMenuEntry>& entries, int id)
    {
        for (const auto& entry : entries)
        {
            if (entry.id == id && entry.kind != Kind::separator && entry.kind != Kind::subMenu)
                return &entry;
            if (const auto* inside = entryWithId (entry.subItems, id))
                return inside;
        }
        return nullptr;
    }

    const CardMenuEntry* entryOfKind (const std::vector<CardMenuEntry>& entries, Kind kind)
    {
        for (const auto& entry : entries)
            if (entry.kind == kind)
                return &entry;
        return nullptr;
    }
}

TEST (CardMenu, WithOnlySlotARecordedItIsTickedAndTheVariationGoesToSlotB)
{
    const std::vector<Chord> chords { chordNamed ("C", "maj"), chordNamed ("F", "maj") };
    const auto bank = bankWithSlots (1);
    const auto menu = buildCardMenu (chords, 1, &bank, false);

    ASSERT_FALSE (menu.entries.empty());
    EXPECT_EQ (menu.entries[0].id, cardMenuIds::duplicate);
    EXPECT_EQ (menu.entries[0].text, "Duplicate F");

    const auto* slotA = entryWithId (menu.entries, cardMenuIds::patternA);
    ASSERT_NE (slotA, nullptr);
    EXPECT_EQ (slotA->text, "Pattern A");
    EXPECT_TRUE (slotA->enabled && slotA->ticked);
    for (int slot = 1; slot < 4; ++slot)
    {
        const auto* other = entryWithId (menu.entries, cardMenuIds::patternA + slot);
        ASSERT_NE (other, nullptr);
        EXPECT_FALSE (other->enabled || other->ticked) << slot;
    }
    const auto* block = entryWithId (menu.entries, cardMenuIds::blockChord);
    ASSERT_NE (block, nullptr);
    EXPECT_TRUE (block->enabled && ! block->ticked);

    const auto* record = entryWithId (menu.entries, cardMenuIds::recordVariation);
    ASSERT_NE (record, nullptr);
    EXPECT_EQ (record->text, "Record pattern variation for this chord cell...");
    EXPECT_EQ (menu.recordingSlot, 1);
    EXPECT_EQ (entryOfKind (menu.entries, Kind::subMenu), nullptr);
}

TEST (CardMenu, WithAllFourSlotsRecordedTheRecordingItemBecomesReplacePattern)
{
    std::vector<Chord> chords { chordNamed ("C", "maj") };
    chords[0].patternSlot = -1;
    const auto bank = bankWithSlots (4);
    const auto menu = buildCardMenu (chords, 0, &bank, false);

    EXPECT_EQ (entryWithId (menu.entries, cardMenuIds::recordVariation), nullptr);
    EXPECT_EQ (menu.recordingSlot, -1);
    const auto* replace = entryOfKind (menu.entries, Kind::subMenu);
    ASSERT_NE (replace, nullptr);
    EXPECT_EQ (replace->text, "Replace pattern");
    ASSERT_EQ (replace->subItems.size(), 4u);
    EXPECT_EQ (replace->subItems[3].id, cardMenuIds::replacePatternA + 3);
    EXPECT_EQ (replace->subItems[3].text, "Pattern D");
    EXPECT_TRUE (entryWithId (menu.entries, cardMenuIds::blockChord)->ticked) << "a block chord plays no pattern";
}

TEST (CardMenu, ATiedChordKeepsDuplicateButNoPatternChoice)
{
    std::vector<Chord> chords { chordNamed ("C", "maj"), chordNamed ("C", "maj") };
    chords[1].tied = true;
    ASSERT_TRUE (chords[1].isTiedToPrevious (chords[0]));
    const auto bank = bankWithSlots (4);
    const auto menu = buildCardMenu (chords, 1, &bank, false);

    const auto* header = entryOfKind (menu.entries, Kind::header);
    ASSERT_NE (header, nullptr);
    EXPECT_EQ (header->text, "Tied: follows the previous chord's pattern");
    EXPECT_TRUE (entryWithId (menu.entries, cardMenuIds::duplicate)->enabled);
    for (const int id : { 100, 101, 102, 103, 110 })
        EXPECT_FALSE (entryWithId (menu.entries, id)->enabled) << id;
    EXPECT_FALSE (entryOfKind (menu.entries, Kind::subMenu)->enabled);
}

TEST (CardMenu, TheVoiceLeadingRestartIsOfferedFromTheSecondChordWhileVoiceLeadingIsOn)
{
    std::vector<Chord> chords { chordNamed ("C", "maj"), chordNamed ("A", "min"), Chord() };
    chords[1].vlAnchor = true;

    EXPECT_EQ (entryOfKind (buildCardMenu (chords, 0, nullptr, true).entries, Kind::anchorItem), nullptr);
    EXPECT_EQ (entryOfKind (buildCardMenu (chords, 1, nullptr, false).entries, Kind::anchorItem), nullptr);

    const auto menu = buildCardMenu (chords, 1, nullptr, true);
    ASSERT_EQ (menu.entries.size(), 3u) << "Duplicate, a separator, the restart";
    EXPECT_EQ (menu.entries[1].kind, Kind::separator);
    EXPECT_EQ (menu.entries[2].kind, Kind::anchorItem);
    EXPECT_EQ (menu.entries[2].id, cardMenuIds::restartVoiceLeading);
    EXPECT_EQ (menu.entries[2].text, "Restart voice leading from this cell using original voicing");
    EXPECT_TRUE (menu.entries[2].ticked) << "the chord is an anchor";

    EXPECT_TRUE (buildCardMenu (chords, 2, nullptr, true).entries.empty()) << "a rest has no menu";
    EXPECT_TRUE (buildCardMenu (chords, 3, nullptr, true).entries.empty());
    const auto emptyBank = bankWithSlots (0);
    EXPECT_EQ (buildCardMenu (chords, 1, &emptyBank, false).entries.size(), 1u) << "no pattern recorded: Duplicate only";
}

TEST (CardMenu, EachResultNamesItsEffect)
{
    using Effect = CardMenuEffect::Kind;
    struct Case { int result; int recordingSlot; Effect kind; int slot; };
    const Case cases[] = {
        { 0, 1, Effect::none, 0 },
        { 1, -1, Effect::toggleAnchor, 0 },
        { 2, -1, Effect::duplicate, 0 },
        { 100, -1, Effect::setPatternSlot, 0 },
        { 103, -1, Effect::setPatternSlot, 3 },
        { 110, -1, Effect::setPatternSlot, -1 },
        { 200, 2, Effect::recordVariation, 2 },
        { 200, -1, Effect::none, 0 },
        { 210, -1, Effect::recordVariation, 0 },
        { 213, -1, Effect::recordVariation, 3 },
        { 104, -1, Effect::none, 0 },
    };
    for (const auto& c : cases)
    {
        const auto effect = cardMenuEffect (c.result, c.recordingSlot);
        EXPECT_EQ (effect.kind, c.kind) << c.result;
        if (c.kind == Effect::setPatternSlot || c.kind == Effect::recordVariation)
        {
            EXPECT_EQ (effect.slot, c.slot) << c.result;
        }
    }
}
