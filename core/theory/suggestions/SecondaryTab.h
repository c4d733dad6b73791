#pragma once

#include "core/theory/Chord.h"
#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"
#include "core/theory/ResolvedKey.h"

#include <juce_core/juce_core.h>
#include <vector>

namespace ostinel
{

namespace MusicTheory
{
    // Candidates of the "secondary" tab: per target chord of the key's scale, the
    // dominant seventh a fifth above it ("V7/x") and the diminished seventh a
    // semitone below it ("vii°7/x"), with fixed weights; then, for most scales,
    // the dominant of the Neapolitan ("V7/N"). Reads no progression.
    std::vector<ChordSuggestion> getSecondarySuggestions (const KeyInfo& key);

    // The ii chord that goes before a secondary dominant (insertBefore set), named
    // for the dominant's target: "iiø7/x" when the target x is minor, else "ii7/x".
    // The context chord's numeral must begin with "V7/".
    ChordSuggestion getRelatedIiSuggestion (const Chord& contextChord, const KeyInfo& key);
    ChordSuggestion getRelatedIiSuggestion (const Chord& contextChord, const ResolvedKey& key);
}

// The two secondary chords of a target: its dominant (V/x) and its leading-tone
// chord (vii°/x).
enum class SecondaryChord { dominant, leadingTone };

// The root of a secondary chord, spelled from its target's root as the key writes
// it (the letter of the target's degree above the tonic's letter): a dominant on
// the letter a fifth above that root, a leading-tone chord on the letter below it.
// So in D major V7/N is "Bb" (N is E-flat) and vii°7/iii "E#" (iii is F-sharp).
// Empty when the tonic or the numeral names no letter.
juce::String spellSecondaryRoot (const KeyInfo& key, const juce::String& targetNumeral, int targetSemitones,
                                 SecondaryChord chord);

// Whether the chord a dominant resolves to ("ii", "♭VI", "N" ...) is minor: the
// first row of the key's diatonic table with that numeral, both read without a
// leading accidental, has a minor or diminished triad. "N", an empty target and
// a numeral outside the table count as major.
bool isMinorDominantTarget (const juce::String& targetNumeral, const KeyInfo& key);
bool isMinorDominantTarget (const juce::String& targetNumeral, const ResolvedKey& key);

// The ii seventh a fifth above a dominant's root, on the letter a fifth above its
// letter, offered to go before it (score 0.8): "iiø7" (m7b5) for a minor target,
// else "ii7" (min7), with its triad and seventh forms as variants. A target numeral
// names the ii for it ("ii7/V"); without one it is the ii of the dominant itself.
ChordSuggestion makeRelatedIiEntry (const juce::String& dominantRoot, bool minorTarget, const juce::String& categoryAndType,
                                    const juce::String& targetNumeral = {});

} // namespace ostinel
