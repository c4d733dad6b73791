/*
 * Turns clicks on the chord buttons into new values and works out which buttons are lit and how
 * they are spelled. Two constant tables drive most of it: one of black-key name pairs, one of
 * compound qualities with their two parts. The functions take the current value and return a new
 * one, so the caller stores the result and no call depends on an earlier one. Matching is by exact
 * text, and text that a table lacks passes through or is simply not matched.
 */
#include "ChordPickerRules.h"

#include "core/theory/ChordQualities.h"
#include "core/theory/Notes.h"
#include "core/theory/TheorySymbols.h"

#include <algorithm>

namespace ostinel::ChordPickerRules
{

namespace
{
    struct EnharmonicPair
    {
        const char* sharp;
        const char* flat;
    };

    constexpr EnharmonicPair blackKeyNames[] = {
        { "C#", "Db" },
        { "D#", "Eb" },
        { "F#", "Gb" },
        { "G#", "Ab" },
        { "A#", "Bb" },
    };

    // A compound quality and the two button ids it is made of.
    struct CompoundQuality
    {
        const char* compound;
        const char* first;
        const char* second;
    };

    // No compound here is also a part of another row, so qualities combine two at a time and never
    // chain into a third.
    constexpr CompoundQuality compoundQualities[] = {
        { "min6",    "min", "6" },
        { "minmaj7", "min", "maj7" },
        { "augmaj7", "aug", "maj7" },
        { "7b5",     "7",   "dim" },
        { "aug7",    "aug", "7" },
        { "7sus4",   "7",   "sus4" },
    };

    // Unknown extensions get 7, one past the last known index, so they sort after "b13".
    int extensionSortKey (const juce::String& extension)
    {
        static const juce::StringArray order { "b9", "9", "#9", "11", "#11", "13", "b13" };
        const int index = order.indexOf (extension);
        return index >= 0 ? index : (int) order.size();
    }
}

juce::String toggleEnharmonicName (const juce::String& name)
{
    for (const auto& pair : blackKeyNames)
    {
        if (name == pair.sharp)
            return pair.flat;
        if (name == pair.flat)
            return pair.sharp;
    }
    return name;
}

juce::String toSharpKeyName (const juce::String& name)
{
    for (const auto& pair : blackKeyNames)
        if (name == pair.flat)
            return pair.sharp;
    return name;
}

juce::String modeDisplayName (const juce::String& category)
{
    static const juce::StringArray modes { "ionian", "dorian", "phrygian", "lydian", "mixolydian", "aeolian", "locrian" };
    if (! modes.contains (category))
        return {};
    return AsciiCase::toUpper (category.substring (0, 1)) + category.substring (1);
}

// Taking apart comes first: "aug7" with "7" clicked leaves "aug". Next, two parts join: "min" with
// "maj7" gives "minmaj7". Anything else replaces the quality, so "min6" with "sus4" gives plain
// "sus4".
juce::String combineQuality (const juce::String& current, const juce::String& clicked)
{
    for (const auto& row : compoundQualities)
    {
        if (current == row.compound)
        {
            if (clicked == row.first)
                return row.second;
            if (clicked == row.second)
                return row.first;
        }
    }

    for (const auto& row : compoundQualities)
        if ((current == row.first && clicked == row.second) || (current == row.second && clicked == row.first))
            return row.compound;

    return clicked;
}

bool isQualityButtonLit (const juce::String& currentQuality, const juce::String& buttonId)
{
    if (currentQuality == buttonId)
        return true;

    for (const auto& row : compoundQualities)
        if (currentQuality == row.compound && (buttonId == row.first || buttonId == row.second))
            return true;

    return false;
}

juce::String rootButtonName (const juce::String& sharpName, bool preferFlats)
{
    return preferFlats && sharpName.contains ("#") ? toggleEnharmonicName (sharpName) : sharpName;
}

// The sharp name matches under either preference, a flat root only while flats are preferred: "Db"
// selects the "C#" button when preferFlats is true.
bool isRootButtonSelected (const juce::String& root, const juce::String& sharpName, bool preferFlats)
{
    return root == sharpName || root == rootButtonName (sharpName, preferFlats);
}

juce::StringArray toggleExtensionIn (const juce::StringArray& extensions, const juce::String& extension)
{
    auto result = extensions;
    if (result.contains (extension))
    {
        result.removeString (extension);
        return result;
    }

    for (const auto& group : MusicTheory::getExclusiveExtensionGroups())
    {
        if (! group.contains (extension))
            continue;
        // The clicked extension is itself in the group, but it was found absent above, so this
        // only drops its rivals before it is added.
        for (const auto& member : group)
            result.removeString (member);
    }

    result.add (extension);
    // A stable sort keeps extensions that share the fallback key in the order they were added.
    std::stable_sort (result.begin(), result.end(), [] (const juce::String& a, const juce::String& b)
                      { return extensionSortKey (a) < extensionSortKey (b); });
    return result;
}

juce::StringArray upperStructureTensions (int interval, const juce::String& upperQuality, const juce::String& lowerQuality)
{
    const auto upper = MusicTheory::getChordIntervals (upperQuality, {});
    // A bare bass counts as a chord of one tone, the root at 0, so an upper tone that doubles the
    // bass is skipped.
    const auto lower = lowerQuality.isNotEmpty() ? MusicTheory::getChordIntervals (lowerQuality, {}) : std::vector<int> { 0 };

    juce::StringArray tensions;
    for (const int u : upper)
    {
        // Measures the upper tone from the lower root within one octave. For a major triad at
        // interval 2, the tones 0, 4 and 7 become 2, 6 and 9, which over a major triad add "9",
        // "#11" and "13".
        const int s = MusicTheory::wrapPitchClass (interval + u);
        const bool lowerHasIt = std::any_of (lower.begin(), lower.end(),
                                             [s] (int l) { return MusicTheory::wrapPitchClass (l) == s; });
        if (lowerHasIt)
            continue;

        for (const auto& tension : MusicTheory::tensionIntervals)
            if (tension.semitones == s)
                tensions.addIfNotAlreadyThere (tension.id);
    }
    return tensions;
}

} // namespace ostinel::ChordPickerRules
