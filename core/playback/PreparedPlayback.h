#pragma once

#include "MelodyMidiEvent.h"
#include "PatternRendering.h"

#include "core/model/Patterns.h"
#include "core/theory/Chord.h"
#include "core/voicing/ChordVoicing.h"

#include <cstdint>
#include <vector>

namespace ostinel
{

// What the audio thread plays, worked out completely on the writing thread before it
// is handed over: voicings with the options applied, tie runs, pattern events. The
// audio thread only walks these lists.

// One audition: a block chord, or a pattern played once. Note-on velocities of the
// events are the recorded ones; a keyboard trigger scales them by its own velocity.
struct AuditionRequest
{
    std::vector<int> notes;               // block-chord notes, 0..127, each once
    int velocity = 0;                     // 0: the chord velocity applies
    std::vector<MelodyMidiEvent> events;  // pattern audition in playback order; empty for a block chord
    double lengthBeats = 0.0;             // length of the pattern audition; 0 for a block chord
};

// One chord of the progression as it will sound.
struct PreparedChord
{
    double durationBeats = 4.0;             // its own, bounded
    double runBeats = 4.0;                  // with the tied repeats that continue it
    bool continuesPrevious = false;         // tied to an equal chord before: not struck again
    std::vector<int> blockNotes;            // voiced with the options, 0..127, each once
    std::vector<MelodyMidiEvent> patternEvents; // its pattern over runBeats in playback order; empty: none
};

struct Arrangement
{
    std::vector<PreparedChord> chords;
    bool chordListChanged = false; // a new chord list, not only new patterns or options: ties break
};

// The chords the MIDI keyboard can start, one audition each.
struct TriggerSet
{
    std::vector<AuditionRequest> chords;
    size_t mostEvents = 0;                    // the longest pattern audition
    std::vector<MelodyMidiEvent> spareEvents; // room for mostEvents, for the audio thread to adopt
};

// chords, bank and options are already bounded (PlaybackBounds).
Arrangement buildArrangement (const std::vector<Chord>& chords, const PatternBank& bank, const VoicingOptions& options);
TriggerSet buildTriggerSet (const std::vector<Chord>& chords, const PatternBank& bank, const VoicingOptions& options);

// Rendered notes and controllers as channel-1 MIDI at their beats, notes held to
// 0..127, in playback order.
std::vector<MelodyMidiEvent> patternMidiEvents (const std::vector<RenderedPatternNote>& notes,
                                                const std::vector<PatternControlEvent>& controllers);

} // namespace ostinel
