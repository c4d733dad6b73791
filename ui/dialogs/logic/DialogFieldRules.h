#pragma once

#include <juce_core/juce_core.h>

// The fields the detect-chords and harmonize-melody dialogs share: the six note-value
// boxes, the tempo chip, the offset field and the line that counts the chords to come.
// Any thread.
namespace ostinel
{

// The note values of the option boxes, in beats: whole, dotted half, half, dotted
// quarter, quarter and eighth note.
inline constexpr int noteValueCount = 6;

// The beats of box index; 0.5 for an index outside 0..5.
float noteValueForIndex (int index) noexcept;

// The tempo the dialog's tempo chip stands for: its text as a whole number, 120 when
// that is below 1 (an empty text included), then held to 20..300.
float tempoFromChipText (const juce::String& text);

// What the chip shows once it loses the focus: its whole number held to 20..300.
juce::String committedTempoText (const juce::String& text);

// The offset field's value in quarter-note beats: its text as a number held to 0..999.
double offsetBeatsFromText (const juce::String& text);

// The offset as the field writes it: rounded half up to one decimal, with no decimals
// when that is a whole number ("2.25" -> "2.3", "12.345" -> "12.3", "3.96" -> "4").
juce::String offsetText (double beats);

// One status line of a dialog: its text and whether it is drawn as a warning.
struct DialogStatusLine
{
    juce::String text;
    bool warning = false;
};

// The line for a count of chords to come: "Too many chords (61). Try a shorter MIDI
// clip or a wider rhythm." above 60, "Will create 1 chord." / "Will create 8 chords."
// from 1 to 60, nothing for 0 or less.
DialogStatusLine chordCountStatusLine (int chordCount);

// The line of a file that gave no notes at all (unreadable, empty or drums alone):
// "No notes could be read from this MIDI file.", as a warning.
DialogStatusLine unreadableMidiStatusLine();

// The line of a file refused for its size: "This MIDI file is too large to import (the
// limit is 8 MB).", as a warning.
DialogStatusLine tooLargeMidiStatusLine();

// The line for a file that gave no notes: too large, or unreadable.
DialogStatusLine noNotesStatusLine (bool tooLarge);

// A count of chords a dialog may confirm.
bool isConfirmableChordCount (int chordCount) noexcept;

} // namespace ostinel
