#pragma once

#include "core/model/Records.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace ostinel
{

// One beat-stamped MIDI event of the engine: a melody event (beats from the first
// chord), a pattern event (beats from its chord's start) or a pattern-audition event.
struct MelodyMidiEvent
{
    double beat = 0.0;
    juce::MidiMessage message;
};

// Sorts events by beat for playback. Beats within a hair of each other are made equal
// and, at one beat, note-offs go before controllers and note-ons, so a note that ends
// where the same key starts again is never cut: rounding in a repeated pattern cannot
// put the new note-on a sample before the old note-off.
void orderForPlayback (std::vector<MelodyMidiEvent>& events);

// The melody as the model and the plug-in state keep it: one record per note-on (with
// a velocity above 0) and per note-off or anything else, its first data byte as the note.
std::vector<SavedMelodyEvent> toSavedMelodyEvents (const std::vector<MelodyMidiEvent>& events);

// And back, as the engine plays it: notes and note-offs on channel 2, the note held to
// its low 7 bits, the velocity to 1..127, sorted by beat (equal beats keep their order).
std::vector<MelodyMidiEvent> fromSavedMelodyEvents (const std::vector<SavedMelodyEvent>& events);

} // namespace ostinel
