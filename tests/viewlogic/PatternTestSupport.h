#pragma once

#include "core/model/Patterns.h"
#include "core/theory/Chord.h"

#include <initializer_list>
#include <vector>

// Patterns and progressions as the pattern-slot tests write them.
namespace ostinel::testing
{
    // A recorded pattern: one quarter note per beat of a 4/4 bar (or two bars).
    inline Pattern recordedPattern (const juce::String& ref = {}, int bars = 1)
    {
        Pattern pattern;
        pattern.bars = bars;
        pattern.totalBeats = 4.0 * bars;
        pattern.ref = ref;
        for (int beat = 0; beat < 4 * bars; ++beat)
            pattern.notes.push_back ({ (double) beat, 0.5, 60, 100, 0, 0 });
        return pattern;
    }

    inline PatternBank bankWith (std::initializer_list<int> recordedSlots)
    {
        PatternBank bank;
        for (const int slot : recordedSlots)
            bank.slots[(size_t) slot] = recordedPattern();
        return bank;
    }

    // A chord that plays a slot explicitly (-2 inherits).
    inline Chord chordInSlot (const juce::String& root, const juce::String& quality, int slot)
    {
        Chord chord (root, quality);
        chord.patternSlot = slot;
        return chord;
    }

    inline Chord tiedRepeatOf (const Chord& chord)
    {
        Chord repeat = chord;
        repeat.id = juce::Uuid();
        repeat.tied = true;
        repeat.patternSlot = -2;
        return repeat;
    }

    inline Chord rest()
    {
        Chord chord;
        chord.patternSlot = -2;
        return chord;
    }
}
