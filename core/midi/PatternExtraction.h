#pragma once

#include "CapturedMidiEvent.h"

#include "core/model/Patterns.h"
#include "core/theory/Chord.h"

#include <vector>

namespace ostinel
{

// The settings of one pattern recording; each field is copied into the Pattern made from it.
struct PatternCaptureRequest
{
    float bpm = 120.0f;
    int tsNum = 4;
    int tsDen = 4;
    bool metronome = true;
    bool preCount = true;       // two bars of count-in came before the pattern
    bool recordFromDaw = false;
    int bars = 1;               // 1 or 2
    TimeSigGrouping grouping;
    bool softQuantize = false;  // round onsets and ends to sixteenth notes
};

// What a recording with the pattern's own settings would be made with.
PatternCaptureRequest captureSettingsOf (const Pattern& pattern);

// Turns the notes played over a chord into a rhythm pattern: notes paired by note
// number (the percussion channel's drums left out), the count-in cut off, the first onset snapped to the beat grid, only the
// chord's own tones kept (droppedNoteCount says how many were not), the bar where
// the first chord tone falls taken as the pattern's start, each note tied to the
// nearest voice of the chord, and the sustain pedal with it. A capture that gives
// nothing to keep gives a pattern without notes; the settings are filled in always.
Pattern extractPatternFromCapture (const std::vector<CapturedMidiEvent>& events, const PatternCaptureRequest& settings,
                                   double sampleRate, const Chord& chord, bool openVoicing);

} // namespace ostinel
