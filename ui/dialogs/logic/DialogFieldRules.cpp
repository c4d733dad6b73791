/*
 * Turns the text of the dialogs' fields into bounded numbers and back, and words the status lines
 * for a chord count or a file without notes. Text that is no number parses as 0, and each reader
 * settles what that 0 becomes. The count's status line and its confirm check use the same limit,
 * so a count that draws the warning can't be confirmed.
 */
#include "DialogFieldRules.h"

#include "core/midi/ChordDetection.h"
#include "core/midi/MidiFileReading.h"

#include <array>
#include <cmath>

namespace ostinel
{

namespace
{
    constexpr std::array<float, noteValueCount> noteValueBeats { 4.0f, 3.0f, 2.0f, 1.5f, 1.0f, 0.5f };
}

float noteValueForIndex (int index) noexcept
{
    return index >= 0 && index < noteValueCount ? noteValueBeats[(size_t) index] : 0.5f;
}

float tempoFromChipText (const juce::String& text)
{
    const int value = text.getIntValue();
    // The default comes before the limits: "0" or an empty text gives 120, while "5" gives 20.
    // committedTempoText has no default, so an empty text becomes "20" there.
    return (float) juce::jlimit (20, 300, value < 1 ? 120 : value);
}

juce::String committedTempoText (const juce::String& text)
{
    return juce::String (juce::jlimit (20, 300, text.getIntValue()));
}

double offsetBeatsFromText (const juce::String& text)
{
    const double value = text.getDoubleValue();
    // The finite check has to come first, since a NaN compares false with both bounds and would
    // pass through jlimit.
    return std::isfinite (value) ? juce::jlimit (0.0, 999.0, value) : 0.0;
}

juce::String offsetText (double beats)
{
    const double bounded = std::isfinite (beats) ? juce::jlimit (0.0, 999.0, beats) : 0.0;
    // Rounding the decimal the user typed, not its binary neighbour: 1.15 is stored as
    // 1.1499999..., which the C library would round down.
    const double tenths = std::floor (bounded * 10.0 + 0.5 + 1.0e-9);
    // 3.96 gives 40 tenths and so "4"; 2.25 gives 23 and so "2.3".
    if (std::fmod (tenths, 10.0) == 0.0)
        return juce::String ((int) (tenths / 10.0));
    return juce::String (tenths / 10.0, 1);
}

DialogStatusLine chordCountStatusLine (int chordCount)
{
    if (chordCount > maxDetectedChords)
        return { "Too many chords (" + juce::String (chordCount) + "). Try a shorter MIDI clip or a wider rhythm.", true };
    if (chordCount > 0)
        return { "Will create " + juce::String (chordCount) + (chordCount == 1 ? " chord." : " chords."), false };
    return {};
}

DialogStatusLine unreadableMidiStatusLine()
{
    return { "No notes could be read from this MIDI file.", true };
}

DialogStatusLine tooLargeMidiStatusLine()
{
    return { "This MIDI file is too large to import (the limit is "
             + juce::String (maximumMidiFileBytes / (1024 * 1024)) + " MB).", true };
}

DialogStatusLine noNotesStatusLine (bool tooLarge)
{
    return tooLarge ? tooLargeMidiStatusLine() : unreadableMidiStatusLine();
}

bool isConfirmableChordCount (int chordCount) noexcept
{
    return chordCount >= 1 && chordCount <= maxDetectedChords;
}

} // namespace ostinel
