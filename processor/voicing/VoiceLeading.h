#pragma once

#include "core/theory/Chord.h"
#include "core/theory/KeyInfo.h"

#include <vector>

namespace ostinel
{

// For each chord, a voicing that moves smoothly from the chord before: the bass to
// a near chord tone (root position cheapest), the upper voices to the octave
// placements of least total movement, classical resolutions (Neapolitan sixth,
// augmented sixths, leading tone) rewarded, parallel fifths and poor open spacing
// penalised. One entry per chord, [bass, upper voices ascending], or empty where the
// chord keeps its own voicing: the first chord, rests, slash chords, polychords and
// anchors. keys holds the key in force at each chord (the last one repeats; empty
// means C major); equalVoiceCount 0 is off. Pure and deterministic.
std::vector<std::vector<int>> voiceLeadChords (const std::vector<Chord>& chords,
                                               const std::vector<KeyInfo>& keys,
                                               bool openVoicing,
                                               int equalVoiceCount);

std::vector<std::vector<int>> voiceLeadChordsInKey (const std::vector<Chord>& chords, const KeyInfo& key, bool openVoicing);

// The voicing that next takes after previous, or empty when it keeps its own.
std::vector<int> voiceChordAfter (const Chord& previous, const Chord& next, const KeyInfo& key, bool openVoicing);

} // namespace ostinel
