/*
 * Converts the chord-tone filter between stored note names and twelve toggles indexed by pitch
 * class, and places the toggles in the dialog.
 */
#include "ChordToneChoices.h"

#include "core/theory/Notes.h"

namespace ostinel
{

const std::array<ChordToneName, 12>& chordToneNames()
{
    static const std::array<ChordToneName, 12> names { {
        { "C",     "C" },
        { "C#/Db", "C#" },
        { "D",     "D" },
        { "D#/Eb", "D#" },
        { "E",     "E" },
        { "F",     "F" },
        { "F#/Gb", "F#" },
        { "G",     "G" },
        { "G#/Ab", "G#" },
        { "A",     "A" },
        { "A#/Bb", "A#" },
        { "B",     "B" },
    } };
    return names;
}

ChordToneToggles chordTonesOf (const juce::StringArray& filter)
{
    ChordToneToggles toggles {};
    // Spellings of one pitch class fall together: "C#" and "Db" both set toggle 1.
    for (const auto& name : filter)
        toggles[(size_t) MusicTheory::noteNameToPitchClass (name)] = true;
    return toggles;
}

juce::StringArray chosenChordToneNames (const ChordToneToggles& toggles)
{
    juce::StringArray names;
    // Going through the toggles normalises a filter: "Eb", "C" lights 3 and 0 and comes back as
    // "C", "D#".
    for (size_t pitchClass = 0; pitchClass < toggles.size(); ++pitchClass)
        if (toggles[pitchClass])
            names.add (chordToneNames()[pitchClass].storedName);
    return names;
}

void applyChordToneChoice (AppState& state, const juce::StringArray& names)
{
    if (names.isEmpty())
        state.clearChordToneFilter();
    else
        state.setChordToneFilter (names);
}

IntBox chordToneToggleBounds (int index, int width, int height) noexcept
{
    // Toggle 8 at 305 x 80 gets { 100, 40, 50, 40 }; dividing first keeps the cells equal and
    // leaves 5 pixels spare on the right.
    return { width / 6 * (index % 6), height / 2 * (index / 6), width / 6, height / 2 };
}

} // namespace ostinel
