#pragma once

#include "Chord.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace ostinel
{

// The grading of one (root, quality) reading of a set of pitch classes.
struct ChordCandidate
{
    int root = 0;                        // pitch class tried as root
    juce::String quality;
    int matchClass = -1;                 // 3 complete, 2 complete with foreign tones, 1 partial, 0 none
    int toneCount = 99;                  // tones in the quality's formula
    bool bassInTriad = false;            // the bass is root, third (or suspended tone) or fifth
    int qualityIndex = 99;               // position in the identification order
    bool bassIsRoot = false;
    bool fifthOmitted = false;           // a missing fifth was counted as present
    bool foreignBassWithOmission = false;
    bool rootPositionBass = false;
    bool omissionOffRoot = false;
    bool suspended = false;              // a suspended quality ("sus4", "sus2", "7sus4")

    // True when this reading ranks before the other among complete readings.
    bool isBetterCompleteMatch (const ChordCandidate& other) const noexcept;
};

// One reading shown by the chord picker; the first of a list is the main one.
struct ChordMatch
{
    Chord chord;
    int score = 0;             // match class of the reading
    bool isSlashChord = false;
};

namespace MusicTheory
{
    // Names the chord that the notes (MIDI numbers or pitch classes) sound. The
    // bass is a pitch class 0..11, or negative for none; it steers the choice
    // but the result has inversion 0 and no bass. An empty root means nothing
    // was found. `score` receives the match class (0 when nothing is found);
    // `alternatives` receives up to three other complete readings.
    Chord identifyChord (const std::vector<int>& notes, int bass, int* score, std::vector<Chord>* alternatives);

    Chord identifyChordSimple (const std::vector<int>& notes, int bass);

    // The main reading with its inversion, the other complete readings and, with
    // a bass, one slash-chord reading; empty when nothing is found.
    std::vector<ChordMatch> identifyChordCandidates (const std::vector<int>& notes, int bass);

    // The chord of a reading: leftover tension notes become extensions.
    Chord makeIdentifiedChord (const std::vector<int>& noteSet, const ChordCandidate& candidate);

    // Sets the inversion from the bass pitch class when it is a formula tone
    // other than the root and the chord has no explicit bass.
    Chord applyBassInversion (int bass, Chord chord);
}

} // namespace ostinel
