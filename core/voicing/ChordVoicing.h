#pragma once

#include "core/theory/Chord.h"

#include <vector>

namespace ostinel
{

// The one rule that turns a chord into MIDI notes: playback, pattern rendering,
// voice leading, export and every view that shows notes go through voiceChord,
// so a chord sounds and reads the same everywhere. Pure functions, safe on the
// message and the audio thread alike.

// A voiced chord in three layers: the voicing after the equal-voices doublings,
// the notes that bass doubling and the low root added, and what sounds.
// The playback engine names it PlaybackEngine::VoicingLayers.
struct VoicingLayers
{
    std::vector<int> base;
    std::vector<int> added;
    std::vector<int> final;
};

// The voicing options the playback engine applies on top of voiceChord.
struct VoicingOptions
{
    bool openVoicing = false;
    int equalVoiceCount = 0;      // 0: off
    int bassDoublingOctave = 0;   // 0: off; -1 doubles an octave above
    int lowRootOctave = 0;        // 0: off
};

std::vector<int> voiceChord (const Chord& chord, bool openVoicing);

// A voicing of the intervals over rootPitchClass whose first note lies above floorNote.
std::vector<int> voiceChordAbove (int rootPitchClass, const std::vector<int>& intervals, int inversion,
                                  int floorNote, bool openVoicing);

// The notes of a slash chord above its bass, or of a polychord's upper structure.
std::vector<int> upperStructureNotes (const Chord& chord, bool openVoicing);

std::vector<int> voiceForLeading (const Chord& chord, bool openVoicing);

// Octave doublings up to count notes: lower notes first, nearer octaves first.
std::vector<int> padToVoiceCount (std::vector<int> notes, int count);

// The lowest note doubled octaves lower (negative: higher).
std::vector<int> doubleBassNote (std::vector<int> notes, int octaves);

// The root at or below lowestNote, octaves lower, added.
std::vector<int> addLowRoot (std::vector<int> notes, int rootPitchClass, int octaves, int lowestNote);

// The largest voiceChord size among chords with a root; 0 when none.
int maxVoiceCount (const std::vector<Chord>& chords, bool openVoicing);

// The playback engine's voicing of a chord with the options applied (captured-only
// chords take no options).
VoicingLayers getVoicingLayers (const Chord& chord, bool applyOptions, const VoicingOptions& options);
std::vector<int> getVoicedNotes (const Chord& chord, bool applyOptions, const VoicingOptions& options);

// Conventional positions for chords built from suggestions: the Neapolitan as a
// sixth chord, a cadential six-four in the octave nearest the chord after it.
void applySpecialInversions (std::vector<Chord>& chords, bool openVoicing);

} // namespace ostinel
