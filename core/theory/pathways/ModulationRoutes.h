#pragma once

#include "OfferedChords.h"
#include "PivotGroups.h"

#include "core/theory/ChordSuggestion.h"
#include "core/theory/KeyInfo.h"
#include "core/theory/suggestions/FunctionCatalogue.h"

#include <juce_core/juce_core.h>
#include <memory>
#include <vector>

namespace ostinel
{

// One chord of a route template, written by root and quality.
struct RouteStep
{
    int rootPitchClass = 0;
    juce::String quality;
    // The pivot chord itself on a pivot step; null means "the chord the engine
    // offers with this root and quality". Points into the caller's groups.
    const ChordSuggestion* fixedChord = nullptr;
    bool cadentialSixFour = false; // the new tonic in second inversion
};

// A short chord pattern, relative to the new tonic, that may lead from the key
// in force into the target key. The search checks every step; the builder
// checks nothing.
struct ModulationRoute
{
    juce::String kind;
    juce::String name;
    std::vector<RouteStep> steps;
    int pivotIndex = 0;   // steps up to here are judged in the source key
    double weight = 1.0;  // 0.8, 0.9 or 1.0
    int priority = 0;     // 0..17: the last tie-break but one of the ranking
};

// A chord of the target key's function catalogue reduced to root and quality.
struct DegreeChord
{
    int rootPitchClass = 0;
    juce::String quality;
};

// The chord that gives a mode its colour, named in that mode.
struct CharacteristicChord
{
    juce::String scaleId;
    int semitones = 0;
    juce::String label;
};

// Every route template for the target key, in the fixed order the search tries
// them: pivot routes per chord of every group, then the direct routes. Only the
// target key and the groups shape the list; the groups must stay alive and
// unchanged while the routes are used. Never empty.
std::vector<ModulationRoute> buildModulationRoutes (const KeyInfo& from, const KeyInfo& to,
                                                    const std::vector<SuggestionGroup>& groups);

// The same routes in the same order, made a pivot chord at a time for a search
// that may stop at its first pathway long before the last route. The groups
// must outlive it.
class ModulationRouteBatches
{
public:
    ModulationRouteBatches (const KeyInfo& to, const std::vector<SuggestionGroup>& groups);
    ~ModulationRouteBatches();

    // Appends the routes of the next pivot chord (maybe none), and after the
    // last pivot the direct routes; false once every batch was given.
    bool addNextBatch (std::vector<ModulationRoute>& routes);

    // The offers every batch's steps may look up, in the source key (steps up to
    // a route's pivot index) and in the target key: at least those, before any
    // batch is made.
    void addOfferKeys (OfferedChordKeySet& inSource, OfferedChordKeySet& inTarget) const;

private:
    struct Walk;
    std::unique_ptr<Walk> walk;
};

// The offer a step looks up: its root and pitch content.
OfferedChordKey offerKeyOf (const RouteStep& step);

// Appends the route unless two consecutive steps repeat the same chord (same
// root and triad family). A route without steps is dropped too.
void addModulationRoute (std::vector<ModulationRoute>& routes, const juce::String& kind, const juce::String& name,
                         std::vector<RouteStep> steps, int pivotIndex, double weight, int priority);

// The step's chord symbol in the key: flat names for a negative signature
// direction, sharp names otherwise; no extensions.
juce::String routeStepSymbol (const RouteStep& step, const KeyInfo& key);

// The row for dorian, phrygian, lydian and mixolydian keys; null for the rest.
const CharacteristicChord* findCharacteristicChord (const KeyInfo& key);

// The catalogue's plain chords rooted that many semitones above the tonic, in
// catalogue order, the first of each pitch content only.
std::vector<DegreeChord> catalogueChordsOnDegree (const std::vector<FunctionCatalogEntry>& catalogue,
                                                  int tonicPitchClass, int semitones);

// The chords of catalogueChordsOnDegree with this triad family, as plain steps.
std::vector<RouteStep> catalogueStepsWithFamily (const std::vector<FunctionCatalogEntry>& catalogue,
                                                 int tonicPitchClass, int semitones, const juce::String& family);

// "v" for a minor dominant, "v°" for a diminished one, else "V".
juce::String dominantLabel (const juce::String& quality);

} // namespace ostinel
