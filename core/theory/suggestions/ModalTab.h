#pragma once

#include "core/theory/Chord.h"
#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace ostinel
{

namespace MusicTheory
{
    // Candidates of the "modal" tab: every degree chord of each church mode the
    // key's scale may borrow from, built on the key's tonic, category = the mode
    // id, type "modal". Mode order follows the borrowable-mode list, degrees
    // their scale order. Empty when the scale borrows from no mode.
    std::vector<ChordSuggestion> getModalSuggestions (const std::vector<Chord>& progression, const KeyInfo& key);
}

// The modal tab's chords before the progression is read: borrowed chords with
// their scores in the key, those at home in a church mode raised to 0.6.
std::vector<ChordSuggestion> getModalKeyChords (const KeyInfo& key);

// How idiomatic a borrowed chord is (semitones above the tonic 0..11, its
// display quality) in a major-like or minor-like key of that scale id.
double borrowedChordScore (int semitones, const juce::String& quality, const juce::String& scaleId);

// "major", or a church mode with a major tonic triad ("ionian", "lydian",
// "mixolydian"). Every other scale, colour and custom scales included, is minor-like.
bool isMajorLikeScale (const juce::String& scaleId);

// Raises borrowed chords that continue the progression's last chord well.
// Nothing happens for an empty progression or a last chord that is a rest.
void applyModalContextRules (std::vector<ChordSuggestion>& suggestions,
                             const std::vector<Chord>& progression,
                             const KeyInfo& key);

} // namespace ostinel
