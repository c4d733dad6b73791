#pragma once

#include "core/model/Patterns.h"
#include "core/theory/Chord.h"

#include <juce_core/juce_core.h>

#include <vector>

// The right-click menu of a chord card (also opened from its pattern badge): what it
// offers for one chord of the progression, and what a chosen item does. The strip turns
// the entries into a juce::PopupMenu and acts on the result by the chord's id. Any thread.
namespace ostinel
{

namespace cardMenuIds
{
    constexpr int restartVoiceLeading = 1;
    constexpr int duplicate = 2;
    constexpr int patternA = 100;          // 100 .. 103: slots A to D
    constexpr int blockChord = 110;
    constexpr int recordVariation = 200;
    constexpr int replacePatternA = 210;   // 210 .. 213, in the "Replace pattern" sub-menu
}

struct CardMenuEntry
{
    enum class Kind
    {
        item,
        separator,
        header,
        subMenu,       // its items follow in subItems
        anchorItem     // drawn with the anchor icon
    };

    Kind kind = Kind::item;
    int id = 0;
    juce::String text;
    bool enabled = true;
    bool ticked = false;
    std::vector<CardMenuEntry> subItems;
};

struct CardMenu
{
    std::vector<CardMenuEntry> entries;   // empty: no menu for this chord
    int recordingSlot = -1;               // slot the record item records into, -1 when none
};

// Nothing for an index outside the chords or a rest. bank null: no pattern items.
CardMenu buildCardMenu (const std::vector<Chord>& chords, int index, const PatternBank* bank, bool voiceLeading);

// What a chosen item does to the chord it was opened for.
struct CardMenuEffect
{
    enum class Kind
    {
        none,
        toggleAnchor,
        duplicate,
        setPatternSlot,   // slot, -1 for a block chord
        recordVariation   // slot to record into
    };

    Kind kind = Kind::none;
    int slot = 0;
};

CardMenuEffect cardMenuEffect (int result, int recordingSlot) noexcept;

} // namespace ostinel
