#pragma once

#include "core/theory/Chord.h"
#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"
#include "core/theory/ResolvedKey.h"

#include "SuggestionFilterIds.h"

#include <juce_core/juce_core.h>
#include <optional>
#include <vector>

namespace ostinel
{

struct SuggestionKeyMaterial;

// Passes over a tab's candidate list that favour what usually follows the
// context chord (the last chord, restated as the dominant it stands for). They
// raise scores (one step caps, one sets) and may append entries, but never
// remove or reorder anything: the driver sorts afterwards.

// Every suggestion whose numeral is one of the numerals gets at least the value.
void raiseScoresByNumeral (std::vector<ChordSuggestion>& suggestions,
                           const std::vector<juce::String>& numerals,
                           double value);

// The same, for suggestions of type "diatonic" only.
void raiseDiatonicScores (std::vector<ChordSuggestion>& suggestions,
                          const std::vector<juce::String>& numerals,
                          double value);

// After a "V7/x" secondary dominant: its resolution x (0.98), the next link of
// the chain a fifth lower (0.92; appended in the diatonic or secondary tab when
// missing), the minor-seventh form on the target and, in "major", the usual
// continuations. In the secondary tab every other secondary dominant is capped
// at 0.4 first. A text that names no tab, or no tab, gets only what every tab gets.
void addSecondaryDominantFollowUps (std::vector<ChordSuggestion>& suggestions,
                                    const Chord& contextChord,
                                    const KeyInfo& key,
                                    const juce::String& tabId);
void addSecondaryDominantFollowUps (std::vector<ChordSuggestion>& suggestions,
                                    const Chord& contextChord,
                                    const ResolvedKey& key,
                                    std::optional<SuggestionTabId> tab);

// After a dominant seventh: the dominant and minor sevenths a whole and a half
// step either side of its root rise to 0.7; the chromatic tab lists them anew
// as "chromatic_neighbor" entries.
void addChromaticNeighbors (std::vector<ChordSuggestion>& suggestions,
                            const Chord& contextChord,
                            const KeyInfo& key,
                            const juce::String& tabId);
void addChromaticNeighbors (std::vector<ChordSuggestion>& suggestions,
                            const Chord& contextChord,
                            const SuggestionKeyMaterial& material,
                            std::optional<SuggestionTabId> tab);

// A dominant and its leading-tone seventh stand in for each other: after one,
// the other rises to 0.85 (also for secondary "V7/x" and "vii°7/x").
void raiseDominantPartners (std::vector<ChordSuggestion>& suggestions, const Chord& contextChord);

} // namespace ostinel
