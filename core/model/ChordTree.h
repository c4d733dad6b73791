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

// The one description of the "Chord" element's attributes: which are written in each
// form, in which order and of which kind, and how each is read back (defaults, repairs).
// chordToTree and chordFromTree run it over a value tree; the library file runs it
// straight over XML text, so that the two can never disagree.
class ChordAttributeWriter
{
public:
    virtual ~ChordAttributeWriter() = default;
    virtual void text (const juce::Identifier& name, const juce::String& value) = 0;
    virtual void integer (const juce::Identifier& name, int value) = 0;
    virtual void number (const juce::Identifier& name, double value) = 0;
    virtual void flag (const juce::Identifier& name, bool value) = 0;
    // The id as the text chordIdText gives.
    virtual void id (const juce::Identifier& name, const juce::Uuid& value) = 0;
};

// Every lookup converts what is stored as juce::var converts it to the kind wanted.
class ChordAttributeReader
{
public:
    virtual ~ChordAttributeReader() = default;
    virtual juce::String text (const juce::Identifier& name, const juce::String& fallback) const = 0;
    virtual int integer (const juce::Identifier& name, int fallback) const = 0;
    virtual double number (const juce::Identifier& name, double fallback) const = 0;
    virtual bool flag (const juce::Identifier& name, bool fallback) const = 0;
    // False when the id text is absent or empty; else what juce::Uuid makes of the text.
    virtual bool id (const juce::Identifier& name, juce::Uuid& result) const = 0;
};

// The writer into a value tree's properties (var's own kinds: String, int, double, bool).
class TreeAttributeWriter final : public ChordAttributeWriter
{
public:
    explicit TreeAttributeWriter (juce::ValueTree& t) : tree (t) {}

    void text (const juce::Identifier& name, const juce::String& value) override;
    void integer (const juce::Identifier& name, int value) override;
    void number (const juce::Identifier& name, double value) override;
    void flag (const juce::Identifier& name, bool value) override;
    void id (const juce::Identifier& name, const juce::Uuid& value) override;

private:
    juce::ValueTree& tree;
};

void writeChordAttributes (const Chord& chord, ChordTreeForm form, ChordAttributeWriter& writer);
Chord readChordAttributes (const ChordAttributeReader& reader);

// What juce::Uuid's constructor from text makes of these UTF-8 bytes (32 hex digits
// without building a String on the way).
juce::Uuid chordIdFromText (const char* utf8, size_t size);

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

// A property as juce::var converts it to the kind wanted; fallback when it is absent.
juce::String readText (const juce::ValueTree& tree, const juce::Identifier& name, const juce::String& fallback = {});
int readInt (const juce::ValueTree& tree, const juce::Identifier& name, int fallback);
bool readFlag (const juce::ValueTree& tree, const juce::Identifier& name, bool fallback = false);

// Chord ids as text: the 32 lowercase hex digits of the id, without separators.
juce::String chordIdText (const Chord& chord);

// "60,64,67" and back; empty pieces are skipped when reading.
juce::String formatIntList (const std::vector<int>& values);
std::vector<int> parseIntList (const juce::String& text);

} // namespace ostinel
