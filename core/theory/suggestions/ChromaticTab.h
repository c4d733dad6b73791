#pragma once

#include "core/theory/Chord.h"
#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"

#include <juce_core/juce_core.h>
#include <array>
#include <vector>

namespace ostinel
{

namespace MusicTheory
{
    // Candidates of the "chromatic" tab, in offer order: Neapolitan, augmented
    // sixths, mediants of the current chord, mediants of the tonic, diminished
    // sevenths (ascending, descending, embellishing), planing, hybrid chords.
    // Note the argument order: key first. The driver's passes and tab filter
    // adjust and thin the list afterwards; no category switch is read here.
    std::vector<ChordSuggestion> getChromaticSuggestions (const KeyInfo& key, const std::vector<Chord>& progression);
}

// The chromatic tab's chords that depend on the key alone, block by block in
// offer order, with the tonic triad ("maj" or "min") that the mediants are read against.
struct ChromaticKeyChords
{
    std::vector<ChordSuggestion> neapolitanAndSixths;
    std::vector<ChordSuggestion> tonicMediants;
    std::vector<ChordSuggestion> diminished; // ascending, descending, embellishing
    std::vector<ChordSuggestion> hybrids;
    juce::String tonicTriad;

    // Every pitch class as the key writes it (MusicTheory::spellPitchClassInKey), by pitch class.
    std::array<juce::String, 12> pitchNames;

    // The numerals of a mediant of the current chord by its root's distance above
    // the tonic, major [0] or minor [1]: the triad's and its seventh form's.
    struct MediantNumerals
    {
        juce::String triad, seventh;
    };
    std::array<std::array<MediantNumerals, 2>, 12> mediantNumerals;
};

ChromaticKeyChords getChromaticKeyChords (const KeyInfo& key);

// The chromatic tab's list from the key's own chords and the current chord (the
// last of the progression unless it is a rest): the order of getChromaticSuggestions.
std::vector<ChordSuggestion> assembleChromaticSuggestions (const ChromaticKeyChords& keyChords, const KeyInfo& key,
                                                           const std::vector<Chord>& progression);

// The key's tonic triad is minor: minor-family scales and the church modes
// without a major tonic. Colour and custom scales count as not minor.
bool keyHasMinorTonic (const KeyInfo& key);

// "min" for the minor and diminished qualities, "maj" for every other id.
const juce::String& mediantTriadQuality (const juce::String& quality);

// Name of the pitch class that many semitones above the note, from the flat
// table when the sign is negative, else the sharp table.
juce::String noteNameAbove (const juce::String& noteName, int semitones, int sign);

// The four chromatic mediants of the tonic (score 0.45), triads with their
// seventh forms as variants.
std::vector<ChordSuggestion> getTonicChromaticMediants (const KeyInfo& key);

// The four chromatic mediants of the current chord, named by their function in the key.
std::vector<ChordSuggestion> getCurrentChordMediants (const Chord& current, const KeyInfo& key);
std::vector<ChordSuggestion> getCurrentChordMediants (const Chord& current, const KeyInfo& key,
                                                      const ChromaticKeyChords& keyChords);

std::vector<ChordSuggestion> getAscendingDiminishedChords (const KeyInfo& key);
std::vector<ChordSuggestion> getDescendingDiminishedChord (const KeyInfo& key);
std::vector<ChordSuggestion> getEmbellishingDiminishedChords (const KeyInfo& key);

// The current chord a semitone up, then a semitone down, in its own quality,
// named as the key writes those pitches.
std::vector<ChordSuggestion> getPlaningChords (const Chord& current, const KeyInfo& key);
std::vector<ChordSuggestion> getPlaningChords (const Chord& current, const std::array<juce::String, 12>& pitchNames);

// Triads and sevenths over the dominant ("Hyb V7"), then over the subdominant ("Hyb IV").
std::vector<ChordSuggestion> getHybridChords (const KeyInfo& key);

// Gives a diminished-seventh entry its triad and seventh forms, in that order.
void addDiminishedVariants (ChordSuggestion& entry);

} // namespace ostinel
