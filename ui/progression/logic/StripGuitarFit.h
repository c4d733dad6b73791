#pragma once

#include "GuitarPositions.h"
#include "GuitarShapes.h"

#include <map>
#include <vector>

// The guitar view's shapes for a whole progression, as the strip rebuilds them: each
// chord's candidates (looked up by the chord's description, so a rebuild after every
// edit costs only look-ups), the shape the user stored on a chord put among them as its
// pick, and one candidate fitted per chord across the progression. Message thread (the
// cache is the strip's own).
namespace ostinel
{

// Generated candidates by description text (guitarCandidateKey); never emptied.
using GuitarCandidateCache = std::map<juce::String, std::vector<GuitarShape>>;

// The text a description is cached under: its tones, bass, root, sus4 tone, the bare
// dim or aug flag and its omission groups.
juce::String guitarCandidateKey (const GuitarChordSpec& request);

struct StripGuitarFit
{
    std::vector<std::vector<GuitarShape>> candidates;  // per chord, the user's stored shape included
    std::vector<int> picks;                            // per chord: the stored shape's index, or -1
    std::vector<int> chosen;                           // per chord: the fitted index, or -1 without candidates
    std::vector<int> rootPitchClasses;                 // per chord, for the diagrams' root marking
    int pickCount = 0;                                 // chords whose stored shape is in use
};

// A stored shape text that does not parse against its chord is ignored.
StripGuitarFit fitStripGuitarShapes (const std::vector<Chord>& chords, GuitarCandidateCache& cache);

} // namespace ostinel
