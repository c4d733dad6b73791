/*
 * Builds and reads back chords made of an upper part over a lower structure. The result takes one
 * of two forms: a slash chord, whose root is the upper part's and whose bass is a single note, or
 * a polychord, whose root and quality are the lower chord's while upperRoot and upperQuality hold
 * the upper part. A non-empty upperRoot is what tells them apart, so the display text, the note
 * list and the respelling all depend on these fields being filled consistently.
 */
#include "LayeredChords.h"

#include "ChordPickerRules.h"

#include "core/theory/ChordIdentification.h"
#include "core/theory/ChordQualities.h"
#include "core/theory/Notes.h"

#include <algorithm>

namespace ostinel::LayeredChords
{

namespace
{
    juce::String spelledForKey (const juce::String& name, bool preferFlats)
    {
        return preferFlats && name.contains ("#") ? ChordPickerRules::toggleEnharmonicName (name) : name;
    }

    Chord slashChordOver (const UpperPart& upper, const juce::String& bass)
    {
        Chord chord (upper.root, upper.quality, upper.extensions,
                     MusicTheory::buildChordSymbol (upper.root, upper.quality, upper.extensions) + "/" + bass);
        chord.bass = bass;
        chord.type = "hybrid";
        return chord;
    }

    // Returns a reference into the chord, so the caller can both read and rewrite the chosen name;
    // the chord must outlive it.
    juce::String& fieldOf (Chord& chord, RootField field)
    {
        switch (field)
        {
            case RootField::bass:      return chord.bass;
            case RootField::upperRoot: return chord.upperRoot;
            case RootField::root:      break;
        }
        return chord.root;
    }
}

// upperRoot is tested first because in a polychord root names the lower half, which goes after the
// bar. Neither half shows extensions there, while a slash chord shows its own.
juce::String layeredDisplay (const Chord& chord)
{
    if (chord.upperRoot.isNotEmpty())
        return MusicTheory::buildChordSymbol (chord.upperRoot, chord.upperQuality, {}) + " | "
             + MusicTheory::buildChordSymbol (chord.root, chord.quality, {});

    const auto symbol = MusicTheory::buildChordSymbol (chord.root, chord.quality, chord.extensions);
    return chord.bass.isNotEmpty() ? symbol + "/" + chord.bass : symbol;
}

// One note always gives a slash chord. Several give a polychord if they can be named as a chord,
// else a slash chord over the lowest pitch class: with B and D (11 and 2) the bass would be D.
Chord layerOverLowerStructure (const UpperPart& upper, const juce::StringArray& notes, bool preferFlats,
                               int inversion, int octave)
{
    Chord layered;

    if (notes.size() == 1)
    {
        layered = slashChordOver (upper, spelledForKey (notes[0], preferFlats));
    }
    else
    {
        std::vector<int> pitchClasses;
        for (const auto& note : notes)
            pitchClasses.push_back (MusicTheory::noteNameToPitchClass (note));

        // The lowest pitch class number, not the lowest sounding note: the popup has no octaves.
        const int lowest = pitchClasses.empty() ? -1 : *std::min_element (pitchClasses.begin(), pitchClasses.end());
        const auto named = MusicTheory::identifyChord (pitchClasses, lowest, nullptr, nullptr);

        if (named.root.isNotEmpty())
        {
            layered.root = spelledForKey (named.root, preferFlats);
            layered.quality = named.quality;
            layered.upperRoot = upper.root;
            layered.upperQuality = upper.quality;
            layered.type = "polychord";
            layered.display = layeredDisplay (layered);
        }
        else
        {
            const auto bass = lowest >= 0 ? MusicTheory::getSharpNoteNames()[(size_t) lowest] : notes[0];
            layered = slashChordOver (upper, spelledForKey (bass, preferFlats));
        }
    }

    // Set last, because each branch above assigns the whole chord and would overwrite values set
    // earlier.
    layered.inversion = inversion;
    layered.octave = octave;
    return layered;
}

// Goes back from a chord to sharp note names. A slash bass wins outright, and the layered chord is
// then not consulted.
juce::StringArray lowerStructureNoteNames (const juce::String& slashBass, const std::optional<Chord>& layered)
{
    juce::StringArray names;
    if (slashBass.isNotEmpty())
    {
        names.add (ChordPickerRules::toSharpKeyName (slashBass));
        return names;
    }

    if (! layered.has_value())
        return names;

    if (layered->upperRoot.isNotEmpty())
    {
        const int lowerRoot = MusicTheory::noteNameToPitchClass (layered->root);
        // Rebuilds the lower chord's tones from its root: A minor starts at 9, so 0, 3 and 7 give
        // 9, 0 and 4, named A, C and E.
        for (const int interval : MusicTheory::getChordIntervals (layered->quality, {}))
            names.add (MusicTheory::getSharpNoteNames()[(size_t) MusicTheory::wrapPitchClass (lowerRoot + interval)]);
    }

    if (layered->bass.isNotEmpty())
        names.add (ChordPickerRules::toSharpKeyName (layered->bass));

    return names;
}

// Renames one field at most, found by pitch rather than by text, so an oldName of "C#" also finds
// a field spelled "Db".
Chord respellLayeredChord (const Chord& layered, const juce::String& oldName, const juce::String& newName, RootField shown)
{
    const int pitchClass = MusicTheory::noteNameToPitchClass (oldName);
    auto result = layered;

    const auto sounds = [&] (RootField field)
    {
        const auto& name = fieldOf (result, field);
        // A field this form of chord leaves empty must not count as a match.
        return name.isNotEmpty() && MusicTheory::noteNameToPitchClass (name) == pitchClass;
    };

    std::optional<RootField> respelled;
    // The shown field goes first because two fields can share a pitch: with C# as both root and
    // upperRoot, showing upperRoot changes only that one. The others are tried in order only if it
    // doesn't match.
    if (sounds (shown))
        respelled = shown;
    else
        for (const auto field : { RootField::root, RootField::bass, RootField::upperRoot })
            if (! respelled.has_value() && sounds (field))
                respelled = field;

    if (! respelled.has_value())
        return layered;

    fieldOf (result, *respelled) = newName;
    // The display holds the names as text, so it must be rebuilt after the field changes or it
    // would keep the old spelling.
    result.display = layeredDisplay (result);
    return result;
}

} // namespace ostinel::LayeredChords
