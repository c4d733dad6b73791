/*
 * Converts chords, melody events and key changes to value trees and back. For chords, the choice
 * of attributes is kept apart from where they are stored: writeChordAttributes and
 * readChordAttributes name the attributes and go through an abstract writer or reader, and
 * chordToTree and chordFromTree supply the ones for value trees. An attribute added to one of the
 * two must be added to the other, at the same place in the order and with a default that means the
 * same as leaving it out. Melody events and key changes have their own direct pairs of functions.
 */
#include "ChordTree.h"

#include "ChordDuration.h"
#include "StateIds.h"

namespace ostinel
{

namespace
{
    // "9,,b5" gives "9" and "b5", while "9, b5" keeps the space in front of the second item. Empty
    // text gives an empty list.
    juce::StringArray extensionsFromText (const juce::String& text)
    {
        juce::StringArray items;
        items.addTokens (text, ",", "");
        items.removeEmptyStrings (true); // blank items go; the rest stay untrimmed
        return items;
    }
}

// The fallback is for an absent property only; one that is present but empty gives empty text.
juce::String readText (const juce::ValueTree& tree, const juce::Identifier& name, const juce::String& fallback)
{
    const auto* value = tree.getPropertyPointer (name);
    return value != nullptr ? value->toString() : fallback;
}

int readInt (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
{
    const auto* value = tree.getPropertyPointer (name);
    return value != nullptr ? (int) *value : fallback;
}

bool readFlag (const juce::ValueTree& tree, const juce::Identifier& name, bool fallback)
{
    const auto* value = tree.getPropertyPointer (name);
    return value != nullptr ? (bool) *value : fallback;
}

juce::String chordIdText (const Chord& chord)
{
    return chord.id.toString();
}

juce::String formatIntList (const std::vector<int>& values)
{
    juce::StringArray pieces;
    for (auto v : values)
        pieces.add (juce::String (v));
    return pieces.joinIntoString (",");
}

std::vector<int> parseIntList (const juce::String& text)
{
    juce::StringArray pieces;
    pieces.addTokens (text, ",", "");

    std::vector<int> values;
    // Blank pieces are dropped, but text that is not a number counts as 0: "60, ,x" gives 60 and
    // 0.
    for (auto& piece : pieces)
        if (piece.trim().isNotEmpty())
            values.push_back (piece.getIntValue());
    return values;
}

// The order of the calls is the order of the attributes in the output, and readChordAttributes
// asks in the same order. A change here changes what is saved.
void writeChordAttributes (const Chord& chord, ChordTreeForm form, ChordAttributeWriter& writer)
{
    const bool brief = form == ChordTreeForm::brief;

    if (! brief)
        writer.id (StateIds::chordId, chord.id);

    writer.text (StateIds::root, chord.root);
    writer.text (StateIds::quality, chord.quality);
    writer.text (StateIds::extensions, chord.extensions.joinIntoString (","));
    writer.text (StateIds::display, chord.display);
    writer.text (StateIds::type, chord.type);
    writer.text (StateIds::numeral, chord.numeral);

    if (! brief)
        writer.integer (StateIds::inversion, chord.inversion);

    writer.integer (StateIds::octave, chord.octave);
    writer.text (StateIds::bass, chord.bass);
    writer.text (StateIds::upperRoot, chord.upperRoot);
    writer.text (StateIds::upperQuality, chord.upperQuality);

    // The state form writes the melody note even when it is empty; the other two leave it out, and
    // it reads back as empty text either way.
    if (form == ChordTreeForm::state || chord.melodyNote.isNotEmpty())
        writer.text (StateIds::melodyNote, chord.melodyNote);

    writer.number (StateIds::duration, (double) chord.duration);

    if (brief)
        return;

    // From here on an attribute is written only when it differs from the default that
    // readChordAttributes uses, so leaving it out loses nothing and keeps an ordinary chord short.
    if (chord.tied)
        writer.flag (StateIds::tied, true);
    if (! chord.capturedMidi.empty())
        writer.text (StateIds::capturedMidi, formatIntList (chord.capturedMidi));
    if (chord.vlAnchor)
        writer.flag (StateIds::vlAnchor, true);
    if (! chord.patternSlot.isInherited())
        writer.integer (StateIds::patternSlot, chord.patternSlot.toStored());
    if (chord.guitarShape.isNotEmpty())
        writer.text (StateIds::guitarShape, chord.guitarShape);
}

Chord readChordAttributes (const ChordAttributeReader& reader)
{
    // Asked in the order writeChordAttributes writes, which the library's reader is fastest at.
    // juce::Uuid's default constructor seeds a random generator, and a String made from a
    // literal allocates: a large library reads hundreds of thousands of chords.
    static const juce::String defaultRoot ("C"), defaultQuality ("maj");
    // A null id is only a cheap placeholder for the reader to fill in.
    auto id = juce::Uuid::null();
    const bool hasId = reader.id (StateIds::chordId, id);
    auto root = reader.text (StateIds::root, defaultRoot);
    auto quality = reader.text (StateIds::quality, defaultQuality);
    auto extensions = extensionsFromText (reader.text (StateIds::extensions, {}));
    auto display = reader.text (StateIds::display, {});

    Chord chord (std::move (root), std::move (quality), std::move (extensions), std::move (display));
    // Without a stored id the chord keeps the one it was constructed with; assigning the
    // placeholder would give such chords the same null id.
    if (hasId)
        chord.id = id;

    chord.type = reader.text (StateIds::type, {});
    chord.numeral = reader.text (StateIds::numeral, {});
    chord.inversion = reader.integer (StateIds::inversion, 0);
    chord.octave = reader.integer (StateIds::octave, 0);
    chord.bass = reader.text (StateIds::bass, {});
    chord.upperRoot = reader.text (StateIds::upperRoot, {});
    chord.upperQuality = reader.text (StateIds::upperQuality, {});
    chord.melodyNote = reader.text (StateIds::melodyNote, {});
    // The stored length is narrowed to float and then bounded: 0 becomes 0.5, 20 becomes 8 and an
    // absent one is 4.
    chord.duration = ChordDuration::clamp ((float) reader.number (StateIds::duration, 4.0));
    chord.tied = reader.flag (StateIds::tied, false);
    chord.capturedMidi = parseIntList (reader.text (StateIds::capturedMidi, {}));
    chord.vlAnchor = reader.flag (StateIds::vlAnchor, false);
    // An absent slot reads as inherited, which matches the writer leaving inherited slots out.
    chord.patternSlot = PatternSlot::fromStored (reader.integer (StateIds::patternSlot, PatternSlot::inheritValue));
    chord.guitarShape = reader.text (StateIds::guitarShape, {});
    return chord;
}

// Tries a table lookup for plain 32-digit text and falls back to the library's own parsing for any
// other length or for a character that is not a hex digit. Text of 36 characters with dashes, for
// instance, takes the slower way.
juce::Uuid chordIdFromText (const char* utf8, size_t size)
{
    // The usual case, 32 hex digits, read here; everything else as juce::Uuid reads it.
    if (size == 32)
    {
        // One entry for each possible byte: 0 to 15 for a hex digit in either case, and -1 for
        // anything else.
        struct HexDigits
        {
            signed char value[256];
            HexDigits()
            {
                for (int c = 0; c < 256; ++c)
                    value[c] = (signed char) juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) c);
            }
        };
        // Built once, on the first call that gets here, and only read after that; the
        // initialisation of a local static is thread-safe.
        static const HexDigits hex;

        juce::uint8 bytes[16];
        int invalid = 0;

        for (size_t i = 0; i < 16; ++i)
        {
            // The cast to an unsigned byte matters: where char is signed, a byte above 127 would
            // otherwise give a negative index. The pair "3f" gives 3 and 15, which join to 0x3f.
            const int high = hex.value[(juce::uint8) utf8[2 * i]];
            const int low = hex.value[(juce::uint8) utf8[2 * i + 1]];
            // Only -1 has the sign bit set, and once it is in, OR keeps it. A single test after
            // the loop therefore covers all 32 characters without a branch for each.
            invalid |= high | low;
            bytes[i] = (juce::uint8) (((unsigned) high << 4) | (unsigned) low); // meaningless unless both are digits
        }

        if (invalid >= 0)
            return juce::Uuid (bytes);
    }

    return juce::Uuid (juce::String::fromUTF8 (utf8, (int) size));
}

// These write into the caller's tree and pass no undo manager, so the changes are not recorded as
// undoable actions.
void TreeAttributeWriter::text (const juce::Identifier& name, const juce::String& value) { tree.setProperty (name, value, nullptr); }
void TreeAttributeWriter::integer (const juce::Identifier& name, int value) { tree.setProperty (name, value, nullptr); }
void TreeAttributeWriter::number (const juce::Identifier& name, double value) { tree.setProperty (name, value, nullptr); }
void TreeAttributeWriter::flag (const juce::Identifier& name, bool value) { tree.setProperty (name, value, nullptr); }
void TreeAttributeWriter::id (const juce::Identifier& name, const juce::Uuid& value) { tree.setProperty (name, value.toString(), nullptr); }

namespace
{
    // Reads a chord's attributes from the properties of one tree, using the same conversions as
    // the free functions above.
    class TreeReader final : public ChordAttributeReader
    {
    public:
        explicit TreeReader (const juce::ValueTree& t) : tree (t) {}

        juce::String text (const juce::Identifier& name, const juce::String& fallback) const override
        {
            return readText (tree, name, fallback);
        }

        int integer (const juce::Identifier& name, int fallback) const override
        {
            return readInt (tree, name, fallback);
        }

        double number (const juce::Identifier& name, double fallback) const override
        {
            const auto* value = tree.getPropertyPointer (name);
            return value != nullptr ? (double) *value : fallback;
        }

        bool flag (const juce::Identifier& name, bool fallback) const override
        {
            return readFlag (tree, name, fallback);
        }

        bool id (const juce::Identifier& name, juce::Uuid& result) const override
        {
            const auto idText = readText (tree, name);
            // The result is left untouched when there is no id, so the caller must go by the
            // return value.
            if (idText.isEmpty())
                return false;

            result = juce::Uuid (idText);
            return true;
        }

    private:
        // A reference, not a copy: the tree must outlive the reader. chordFromTree meets this by
        // using the reader within one expression.
        const juce::ValueTree& tree;
    };
}

juce::ValueTree chordToTree (const Chord& chord, ChordTreeForm form)
{
    juce::ValueTree tree (StateIds::chordElement);
    TreeAttributeWriter writer (tree);
    writeChordAttributes (chord, form, writer);
    return tree;
}

Chord chordFromTree (const juce::ValueTree& tree)
{
    return readChordAttributes (TreeReader (tree));
}

juce::ValueTree melodyToTree (const std::vector<SavedMelodyEvent>& events)
{
    juce::ValueTree melody (StateIds::melodyElement);
    for (auto& event : events)
    {
        juce::ValueTree ev (StateIds::evElement);
        ev.setProperty (StateIds::evBeat, event.beat, nullptr);
        ev.setProperty (StateIds::evOn, event.on ? 1 : 0, nullptr);
        ev.setProperty (StateIds::evNote, event.note, nullptr);
        // Only a note-on carries a velocity. A note-off comes back from melodyFromTree with the
        // default of 100, so its velocity does not survive the round trip.
        if (event.on)
            ev.setProperty (StateIds::evVelocity, event.velocity, nullptr);
        melody.appendChild (ev, nullptr);
    }
    return melody;
}

std::vector<SavedMelodyEvent> melodyFromTree (const juce::ValueTree& melody)
{
    std::vector<SavedMelodyEvent> events;
    for (const auto& ev : melody)
    {
        // Children of other types are skipped and do not make the reading fail.
        if (! ev.hasType (StateIds::evElement))
            continue;

        SavedMelodyEvent event;
        event.beat = ev.getProperty (StateIds::evBeat, 0.0);
        // The flag is stored as 1 or 0, and an event without it counts as a note-on. An element
        // with no properties at all reads as note 60 switched on at beat 0 with velocity 100.
        event.on = (int) ev.getProperty (StateIds::evOn, 1) != 0;
        event.note = ev.getProperty (StateIds::evNote, 60);
        event.velocity = ev.getProperty (StateIds::evVelocity, 100);
        events.push_back (event);
    }
    return events;
}

juce::ValueTree keyChangeToTree (const KeyChange& keyChange)
{
    juce::ValueTree tree (StateIds::keyChangeElement);
    tree.setProperty (StateIds::afterChordId, keyChange.afterChordId, nullptr);
    tree.setProperty (StateIds::keyRoot, keyChange.key.tonic, nullptr);
    tree.setProperty (StateIds::keyMode, keyChange.key.mode, nullptr);
    return tree;
}

KeyChange keyChangeFromTree (const juce::ValueTree& tree)
{
    KeyChange keyChange;
    keyChange.afterChordId = readText (tree, StateIds::afterChordId);
    // The tree holds only the tonic and the mode, so the third argument is fixed at 0.0, and
    // whatever the key held there before saving is not restored.
    keyChange.key = KeyInfo (readText (tree, StateIds::keyRoot, "C"), readText (tree, StateIds::keyMode, "major"), 0.0);
    return keyChange;
}

juce::ValueTree keyChangesToTree (const std::vector<KeyChange>& keyChanges)
{
    juce::ValueTree tree (StateIds::keyChangesElement);
    for (auto& keyChange : keyChanges)
        tree.appendChild (keyChangeToTree (keyChange), nullptr);
    return tree;
}

std::vector<KeyChange> keyChangesFromTree (const juce::ValueTree& parent, KeyChangeReading reading)
{
    std::vector<KeyChange> keyChanges;
    // If the parent has no such child, the lookup gives an invalid tree, which has no children, so
    // the result is an empty list.
    for (const auto& child : parent.getChildWithName (StateIds::keyChangesElement))
    {
        if (reading == KeyChangeReading::library && ! child.hasType (StateIds::keyChangeElement))
            continue;

        auto keyChange = keyChangeFromTree (child);
        // For the state this check also removes children of a foreign type that have no anchor id,
        // since their type is not looked at.
        if (reading == KeyChangeReading::state && keyChange.afterChordId.isEmpty())
            continue;

        keyChanges.push_back (std::move (keyChange));
    }
    return keyChanges;
}

} // namespace ostinel
