#pragma once

#include "core/model/Patterns.h"
#include "core/theory/Chord.h"

#include <vector>

namespace ostinel
{

// A recorded pattern re-targeted onto a chord: each pattern voice plays the matching
// tone of the chord's own voicing, in the octave nearest to where it was recorded,
// repeated over the chord's length. Pure functions, any thread; the playback engine
// calls them on the message thread when it prepares a progression, the MIDI export
// and the pattern preview call them too.

// One rendered note, in beats from the chord's start.
struct RenderedPatternNote
{
    double start = 0.0;
    double duration = 0.0;
    int note = 0;        // may lie outside 0..127; whoever sends it clamps
    int velocity = 0;    // as recorded
    int voiceIndex = 0;  // chord voice it belongs to, 0 = lowest
};

// The note with that pitch class nearest to referenceNote; at a tritone the lower one.
int nearestWithPitchClass (int pitchClass, int referenceNote);

// The pattern's notes over chordBeats beats of the chord, in generation order (not
// sorted). Empty when the pattern has no notes or either length is not above 0.
std::vector<RenderedPatternNote> renderPatternNotes (const Pattern& pattern, const Chord& chord, double chordBeats,
                                                     bool openVoicing, int equalVoiceCount,
                                                     int bassDoublingOctave, int lowRootOctave);

// The pattern's controller lane repeated over chordBeats, beats from the chord's start;
// a pedal left down is lifted just before the chord ends.
std::vector<PatternControlEvent> expandPatternControllers (const Pattern& pattern, double chordBeats);

} // namespace ostinel
