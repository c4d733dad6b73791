#include "ChordTree.h"

#include "ChordDuration.h"
#include "StateIds.h"

namespace ostinel
{

namespace
{
    juce::String readText (const juce::ValueTree& tree, const juce::Identifier& name, const juce::String& fallback = {})
    {
        const auto* value = tree.getPropertyPointer (name);
        return value != nullptr ? value->toString() : fallback;
    }

    juce::StringArray extensionsFromText (const juce::String& text)
    {
        juce::StringArray items;
        items.addTokens (text, ",", "");
        items.removeEmptyStrings (true); // blank items go; the rest stay untrimmed
        return items;
    }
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
    for (auto& piece : pieces)
        if (piece.trim().isNotEmpty())
            values.push_back (piece.getIntValue());
    return values;
}

juce::ValueTree chordToTree (const Chord& chord, ChordTreeForm form)
{
    const bool brief = form == ChordTreeForm::brief;
    juce::ValueTree tree (StateIds::chordElement);

    if (! brief)
        tree.setProperty (StateIds::chordId, chordIdText (chord), nullptr);

    tree.setProperty (StateIds::root, chord.root, nullptr);
    tree.setProperty (StateIds::quality, chord.quality, nullptr);
    tree.setProperty (StateIds::extensions, chord.extensions.joinIntoString (","), nullptr);
    tree.setProperty (StateIds::display, chord.display, nullptr);
    tree.setProperty (StateIds::type, chord.type, nullptr);
    tree.setProperty (StateIds::numeral, chord.numeral, nullptr);

    if (! brief)
        tree.setProperty (StateIds::inversion, chord.inversion, nullptr);

    tree.setProperty (StateIds::octave, chord.octave, nullptr);
    tree.setProperty (StateIds::bass, chord.bass, nullptr);
    tree.setProperty (StateIds::upperRoot, chord.upperRoot, nullptr);
    tree.setProperty (StateIds::upperQuality, chord.upperQuality, nullptr);

    if (form == ChordTreeForm::state || chord.melodyNote.isNotEmpty())
        tree.setProperty (StateIds::melodyNote, chord.melodyNote, nullptr);

    tree.setProperty (StateIds::duration, (double) chord.duration, nullptr);

    if (brief)
        return tree;

    if (chord.tied)
        tree.setProperty (StateIds::tied, true, nullptr);
    if (! chord.capturedMidi.empty())
        tree.setProperty (StateIds::capturedMidi, formatIntList (chord.capturedMidi), nullptr);
    if (chord.vlAnchor)
        tree.setProperty (StateIds::vlAnchor, true, nullptr);
    if (chord.patternSlot != -2)
        tree.setProperty (StateIds::patternSlot, chord.patternSlot, nullptr);
    if (chord.guitarShape.isNotEmpty())
        tree.setProperty (StateIds::guitarShape, chord.guitarShape, nullptr);

    return tree;
}

Chord chordFromTree (const juce::ValueTree& tree)
{
    const auto extensions = extensionsFromText (readText (tree, StateIds::extensions));
    const auto display = readText (tree, StateIds::display);
    const auto quality = readText (tree, StateIds::quality, "maj");
    const auto root = readText (tree, StateIds::root, "C");

    Chord chord (root, quality, extensions, display);

    const auto idText = readText (tree, StateIds::chordId);
    if (idText.isNotEmpty())
        chord.id = juce::Uuid (idText);

    chord.type = readText (tree, StateIds::type);
    chord.numeral = readText (tree, StateIds::numeral);
    chord.inversion = tree.getProperty (StateIds::inversion, 0);
    chord.octave = tree.getProperty (StateIds::octave, 0);
    chord.bass = readText (tree, StateIds::bass);
    chord.upperRoot = readText (tree, StateIds::upperRoot);
    chord.upperQuality = readText (tree, StateIds::upperQuality);
    chord.melodyNote = readText (tree, StateIds::melodyNote);
    chord.duration = ChordDuration::clamp ((float) (double) tree.getProperty (StateIds::duration, 4.0));
    chord.tied = tree.getProperty (StateIds::tied, false);
    chord.capturedMidi = parseIntList (readText (tree, StateIds::capturedMidi));
    chord.vlAnchor = tree.getProperty (StateIds::vlAnchor, false);
    chord.patternSlot = juce::jlimit (-2, 3, (int) tree.getProperty (StateIds::patternSlot, -2));
    chord.guitarShape = readText (tree, StateIds::guitarShape);
    return chord;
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
        if (! ev.hasType (StateIds::evElement))
            continue;

        SavedMelodyEvent event;
        event.beat = ev.getProperty (StateIds::evBeat, 0.0);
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
    for (const auto& child : parent.getChildWithName (StateIds::keyChangesElement))
    {
        if (reading == KeyChangeReading::library && ! child.hasType (StateIds::keyChangeElement))
            continue;

        auto keyChange = keyChangeFromTree (child);
        if (reading == KeyChangeReading::state && keyChange.afterChordId.isEmpty())
            continue;

        keyChanges.push_back (std::move (keyChange));
    }
    return keyChanges;
}

} // namespace ostinel
