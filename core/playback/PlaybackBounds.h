#pragma once

#include "MelodyMidiEvent.h"

#include "core/model/Patterns.h"
#include "core/theory/Chord.h"

#include <vector>

namespace ostinel
{

// Values from hosts, files, the model and MIDI imports are bounded once, where they
// enter the playback engine, so its inner loops never check again: no division by a
// tempo of 0, no chord of no length played once per sample, no pattern cycle so short
// that rendering never ends, no note number that indexes past a table.
namespace PlaybackBounds
{
    constexpr double slowestTempo = 10.0;
    constexpr double fastestTempo = 1000.0;
    constexpr double fallbackTempo = 120.0;

    constexpr double lowestSampleRate = 8000.0;
    constexpr double highestSampleRate = 768000.0;
    constexpr double fallbackSampleRate = 44100.0;

    // Shorter cycles would repeat a pattern thousands of times over one chord.
    constexpr double shortestPatternCycle = 1.0 / 16.0;

    // At the fastest tempo and lowest rate this is still several samples, so a melody
    // note's note-off never lands on the sample of its own note-on.
    constexpr double shortestMelodyNote = 1.0 / 64.0;

    // The host tempo when it is usable, else the given tempo, else 120, within the bounds.
    double tempo (double bpm, double fallbackBpm) noexcept;
    double sampleRate (double rate) noexcept;
    int velocity (int value) noexcept;       // 0..127; 0 silences
    int noteNumber (int note) noexcept;      // 0..127

    // The chord as the engine plays it: a duration within the model's bounds, an octave
    // shift and explicit notes small enough that voicing arithmetic cannot overflow.
    Chord chord (Chord chord);

    // Notes that are not finite numbers are dropped, velocities held to 1..127, recorded
    // notes to 0..127, controller events with no finite beat dropped; a cycle that is not
    // a finite positive length empties the pattern, a very short one is lengthened.
    Pattern pattern (const Pattern& pattern);
    PatternBank bank (const PatternBank& bank);

    // Channel messages of up to three bytes at finite beats, data bytes held to 7 bits,
    // note-on velocities to 1..127, every note at least shortestMelodyNote long, in
    // playback order.
    std::vector<MelodyMidiEvent> melody (std::vector<MelodyMidiEvent> events);

    // The MIDI notes of a voicing that can sound, each once, in their order.
    std::vector<int> playableNotes (const std::vector<int>& notes);
}

} // namespace ostinel
