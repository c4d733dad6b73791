#pragma once

#include "Records.h"

#include "core/theory/Chord.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace ostinel
{

// Which attributes a "Chord" element carries:
// state   - every attribute, "melodyNote" always (the plug-in state's progression);
// library - every attribute, "melodyNote" only when set (the library file);
// brief   - the reduced set of the state's copy of the library: no id, no inversion,
//           no tie, captured notes, anchor, pattern slot or guitar shape.
enum class ChordTreeForm
{
    state,
    library,
    brief
};

// How key changes are read back: the state drops entries without an anchor and
// reads every child; the library reads only "KeyChange" children and keeps them all.
enum class KeyChangeReading
{
    state,
    library
};

juce::ValueTree chordToTree (const Chord& chord, ChordTreeForm form);

// Never fails: absent attributes take their defaults (C "maj", 4 beats, slot -2,
// a new random id); the pattern slot and the duration are bounded.
Chord chordFromTree (const juce::ValueTree& chordElement);

juce::ValueTree melodyToTree (const std::vector<SavedMelodyEvent>& events);
std::vector<SavedMelodyEvent> melodyFromTree (const juce::ValueTree& melodyElement);

juce::ValueTree keyChangeToTree (const KeyChange& keyChange);
KeyChange keyChangeFromTree (const juce::ValueTree& keyChangeElement);
juce::ValueTree keyChangesToTree (const std::vector<KeyChange>& keyChanges);

// Reads the key changes of the first "KeyChanges" child of parent.
std::vector<KeyChange> keyChangesFromTree (const juce::ValueTree& parent, KeyChangeReading reading);

// Chord ids as text: the 32 lowercase hex digits of the id, without separators.
juce::String chordIdText (const Chord& chord);

// "60,64,67" and back; empty pieces are skipped when reading.
juce::String formatIntList (const std::vector<int>& values);
std::vector<int> parseIntList (const juce::String& text);

} // namespace ostinel
