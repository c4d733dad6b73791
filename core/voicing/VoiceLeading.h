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

// The cheapest voicing the search of voiceLeadChords finds for chords[index] with each
// chord tone in the bass (bassChoice 0 root, 1 third, 2 fifth), led from reference
// (the voicing of the chord before, bass first), with its cost. voiceLeadChords takes
// the cheapest, the lower choice on equal costs, and after an augmented sixth adds its
// resolution note. Empty for index 0, beyond the chords, a chord without tones or an
// empty reference. Shows which weights decide a case.
struct BassChoiceVoicing
{
    int bassChoice = 0;
    std::vector<int> notes; // [bass, upper voices ascending]
    int cost = 0;
};

std::vector<BassChoiceVoicing> voiceLeadingBassChoices (const std::vector<Chord>& chords, size_t index,
                                                        const std::vector<int>& reference, const KeyInfo& key,
                                                        bool openVoicing);

std::vector<std::vector<int>> voiceLeadChordsInKey (const std::vector<Chord>& chords, const KeyInfo& key, bool openVoicing);

// The voicing that next takes after previous, or empty when it keeps its own.
std::vector<int> voiceChordAfter (const Chord& previous, const Chord& next, const KeyInfo& key, bool openVoicing);

} // namespace ostinel
