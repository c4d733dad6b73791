/*
 * Turns one chord's situation into a plain list of menu entries, and later turns the id picked
 * from that list into an effect. The two halves share the ids in cardMenuIds and the
 * recordingSlot, which the caller has to carry from buildCardMenu to cardMenuEffect because the
 * record item's id doesn't say which slot it means. Nothing here changes a chord or the bank.
 */
#include "CardMenuRules.h"

#include "StripLayout.h"

#include "core/theory/TheorySymbols.h"

namespace ostinel
{

namespace
{
    juce::String patternItemText (int slot) { return "Pattern " + juce::String::charToString ((juce::juce_wchar) ('A' + slot)); }

    CardMenuEntry item (int id, juce::String text, bool enabled, bool ticked = false)
    {
        CardMenuEntry entry;
        entry.id = id;
        entry.text = std::move (text);
        entry.enabled = enabled;
        entry.ticked = ticked;
        return entry;
    }

    CardMenuEntry ofKind (CardMenuEntry::Kind kind, juce::String text = {})
    {
        CardMenuEntry entry;
        entry.kind = kind;
        entry.text = std::move (text);
        return entry;
    }

    // Needs a valid index and a filled slot A, both checked by buildCardMenu. A chord tied to the
    // one before it still shows which pattern is in force, but its pattern items are disabled.
    void addPatternItems (CardMenu& menu, const std::vector<Chord>& chords, int index, const PatternBank& bank)
    {
        auto& entries = menu.entries;
        const auto& chord = chords[(size_t) index];
        const bool tied = index >= 1 && chord.isTiedToPrevious (chords[(size_t) index - 1]);
        // The slot is resolved over the whole progression and not read from this chord alone; -1
        // ticks the block chord item below.
        const int inForce = resolveBadgeSlots (chords, bank)[(size_t) index];

        entries.push_back (ofKind (CardMenuEntry::Kind::separator));
        if (tied)
            entries.push_back (ofKind (CardMenuEntry::Kind::header, "Tied: follows the previous chord's pattern"));

        for (int slot = 0; slot < 4; ++slot)
            entries.push_back (item (cardMenuIds::patternA + slot, patternItemText (slot),
                                     ! tied && ! bank.slots[(size_t) slot].isEmpty(), inForce == slot));
        entries.push_back (item (cardMenuIds::blockChord, "Block chord (no pattern)", ! tied, inForce == -1));
        entries.push_back (ofKind (CardMenuEntry::Kind::separator));

        // The search starts at slot B, since slot A is known to be filled. With A and C filled it
        // stops at B, so recordingSlot becomes 1.
        int firstEmpty = -1;
        for (int slot = 1; slot < 4 && firstEmpty < 0; ++slot)
            if (bank.slots[(size_t) slot].isEmpty())
                firstEmpty = slot;

        if (firstEmpty < 0)
        {
            // With no slot left, recording has to overwrite one, and here slot A is offered too.
            // recordingSlot stays -1, as each sub-item's id names its own slot.
            auto replace = ofKind (CardMenuEntry::Kind::subMenu, "Replace pattern");
            replace.enabled = ! tied;
            for (int slot = 0; slot < 4; ++slot)
                replace.subItems.push_back (item (cardMenuIds::replacePatternA + slot, patternItemText (slot), true));
            entries.push_back (std::move (replace));
        }
        else
        {
            entries.push_back (item (cardMenuIds::recordVariation, "Record pattern variation for this chord cell...", ! tied));
            menu.recordingSlot = firstEmpty;
        }
    }
}

CardMenu buildCardMenu (const std::vector<Chord>& chords, int index, const PatternBank* bank, bool voiceLeading)
{
    CardMenu menu;
    if (index < 0 || index >= (int) chords.size() || chords[(size_t) index].isRest())
        return menu;

    const auto& chord = chords[(size_t) index];
    menu.entries.push_back (item (cardMenuIds::duplicate, "Duplicate " + TheorySymbols::chordNameWithSigns (chord.display), true));

    // An empty slot A hides the pattern items even when other slots are filled.
    if (bank != nullptr && ! bank->slots[0].isEmpty())
        addPatternItems (menu, chords, index, *bank);

    if (voiceLeading && index > 0)
    {
        menu.entries.push_back (ofKind (CardMenuEntry::Kind::separator));
        auto restart = item (cardMenuIds::restartVoiceLeading, "Restart voice leading from this cell using original voicing",
                             true, chord.vlAnchor);
        // Built as an ordinary item first to get its id, text and tick; only the kind differs, so
        // that it is drawn with its icon.
        restart.kind = CardMenuEntry::Kind::anchorItem;
        menu.entries.push_back (std::move (restart));
    }
    return menu;
}

CardMenuEffect cardMenuEffect (int result, int recordingSlot) noexcept
{
    using Kind = CardMenuEffect::Kind;
    if (result == cardMenuIds::restartVoiceLeading)
        return { Kind::toggleAnchor, 0 };
    if (result == cardMenuIds::duplicate)
        return { Kind::duplicate, 0 };
    // Ids map to slots by subtraction: 102 gives slot 2. The range must stay four wide to match
    // the items built above.
    if (result >= cardMenuIds::patternA && result <= cardMenuIds::patternA + 3)
        return { Kind::setPatternSlot, result - cardMenuIds::patternA };
    if (result == cardMenuIds::blockChord)
        return { Kind::setPatternSlot, -1 };
    // A recordingSlot of -1 means the menu had no record item, so the result falls through to no
    // effect.
    if (result == cardMenuIds::recordVariation && recordingSlot >= 1)
        return { Kind::recordVariation, recordingSlot };
    if (result >= cardMenuIds::replacePatternA && result <= cardMenuIds::replacePatternA + 3)
        return { Kind::recordVariation, result - cardMenuIds::replacePatternA };
    // A dismissed JUCE menu returns 0, which matches none of the ids and ends here.
    return {};
}

} // namespace ostinel
