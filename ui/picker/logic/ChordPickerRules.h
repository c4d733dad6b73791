#pragma once

#include <juce_core/juce_core.h>

// The small rules of the "Build a chord" panel: note spellings of its buttons, how the
// quality buttons combine into compound qualities, how extensions exclude each other,
// and which tensions a layered chord's upper part adds. Pure functions, any thread.
namespace ostinel::ChordPickerRules
{

// "C#" and "Db", "D#" and "Eb", "F#" and "Gb", "G#" and "Ab", "A#" and "Bb" turn into
// each other; any other text comes back unchanged.
juce::String toggleEnharmonicName (const juce::String& name);

// The flat names of the five black keys become their sharp names; anything else is
// returned unchanged.
juce::String toSharpKeyName (const juce::String& name);

// "Dorian" for "dorian" and the other six church modes; empty for any other category.
juce::String modeDisplayName (const juce::String& category);

// The quality after a click on a quality button. Five compound qualities are put
// together and taken apart by clicking their two parts, in either order ("min" then
// "6" gives "min6", "6" again gives "min"); any other click selects the clicked id.
juce::String combineQuality (const juce::String& current, const juce::String& clicked);

// A quality button is lit when it is the quality or one part of the compound quality.
bool isQualityButtonLit (const juce::String& currentQuality, const juce::String& buttonId);

// A root button names its sharp note, or the flat one while flats are preferred.
juce::String rootButtonName (const juce::String& sharpName, bool preferFlats);
bool isRootButtonSelected (const juce::String& root, const juce::String& sharpName, bool preferFlats);

// Toggles an extension: removes it when present; otherwise first removes the members
// of its exclusive group (a chord has one ninth, one eleventh, one thirteenth), adds it
// and sorts by b9, 9, #9, 11, #11, 13, b13.
juce::StringArray toggleExtensionIn (const juce::StringArray& extensions, const juce::String& extension);

// The tensions that an upper chord `interval` semitones above a lower chord (or a bare
// bass when lowerQuality is empty) adds to it, in the upper chord's tone order: the
// upper tones that the lower chord lacks, as b9, 9, #9, 11, #11, b13 or 13. G over C
// adds "9" (its B and D over the bass C: the B is a seventh, not a tension).
juce::StringArray upperStructureTensions (int interval, const juce::String& upperQuality, const juce::String& lowerQuality);

} // namespace ostinel::ChordPickerRules
