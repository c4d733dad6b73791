#pragma once

#include "core/theory/KeyInfo.h"

#include <juce_core/juce_core.h>

namespace ostinel
{

// One event of the melody, in beats from the start of the progression.
struct SavedMelodyEvent
{
    double beat = 0.0;
    bool on = true;
    int note = 60;
    int velocity = 100; // meaningful for note-ons only

    // A note-off's velocity means nothing and is not stored, so it is not compared.
    bool operator== (const SavedMelodyEvent& other) const noexcept
    {
        return beat == other.beat && on == other.on && note == other.note && (! on || velocity == other.velocity);
    }
    bool operator!= (const SavedMelodyEvent& other) const noexcept { return ! (*this == other); }
};

// A key change: the new key is in force from the chord after the one named.
struct KeyChange
{
    juce::String afterChordId; // the 32 lowercase hex digits of the chord's id
    KeyInfo key;
};

} // namespace ostinel
