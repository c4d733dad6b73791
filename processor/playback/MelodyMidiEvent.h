#pragma once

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

} // namespace ostinel
