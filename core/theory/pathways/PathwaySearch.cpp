/*
 * Searches for chord routes that lead from one key into another and scores them. The search
 * gathers pivot chords, adds the colour pivots as one more group, and puts the tones and tonics it
 * needs into a single context. Routes built from those pivots are then walked step by step, and
 * each step must be among the chords offered after the chords already chosen. The offer index in
 * the context is shared by the routes of one search, so it is limited to the needed chords before
 * the first route and cleared of prefixes when the pivot changes. A full search passes its
 * candidates to the ranking; a stop-at-first search returns the first accepted one.
 */
#include "PathwaySearch.h"

#include "ColourPivots.h"
#include "ModulationRoutes.h"
#include "OfferedChords.h"
#include "PivotGroups.h"

#include "core/theory/ChordQualityId.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"
#include "core/theory/suggestions/FunctionCatalogue.h"
#include "core/theory/suggestions/SuggestionKeyMaterial.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    int pitchClassOf (const juce::String& noteName)
    {
        return MusicTheory::noteNameToPitchClass (noteName);
    }

    int maskOfChord (const Chord& chord)
    {
        return chordPitchClassMask (pitchClassOf (chord.root), chord.quality);
    }

    // Each round clears the lowest set bit, so the loop runs once per set bit: a mask with bits 0,
    // 4 and 7 takes three rounds, and an empty mask gives 0.
    int countBits (int mask)
    {
        int count = 0;
        for (; mask != 0; mask &= mask - 1)
            ++count;
        return count;
    }

    // Bit n stands for pitch class n. The sum is wrapped before the shift: tonic 7 plus a degree 5
    // semitones up is 12, which sets bit 0. A scale without degrees gives an empty mask.
    int scaleMask (const KeyInfo& key)
    {
        const int tonic = pitchClassOf (key.tonic);
        int mask = 0;
        for (const auto& degree : MusicTheory::getScaleInfo (key.mode).degrees)
            mask |= 1 << MusicTheory::wrapPitchClass (tonic + degree.semitones);
        return mask;
    }

    // Takes the route's own steps, without a tonic appended later, so a two-step route that still
    // needs its tonic keeps 0.92 rather than dropping to 0.85.
    double lengthFactorFor (size_t stepCount)
    {
        if (stepCount == 1) return 1.0;
        if (stepCount == 2) return 0.92;
        return 0.85;
    }

    // Colour chords are pivots that the target key hears as colour. A major
    // triad a semitone above the new tonic is played as a major seventh when the
    // source scale holds the new tonic, so the pivot already contains it.
    void appendReverseGroup (std::vector<SuggestionGroup>& groups, const std::vector<SuggestionGroup>& colourGroups,
                             int targetTonic, int sourceMask)
    {
        SuggestionGroup reverse { "Reverse", {} };
        const int aboveTonic = MusicTheory::wrapPitchClass (targetTonic + 1);
        const bool sourceHoldsTonic = (sourceMask & (1 << targetTonic)) != 0;

        // The chords are taken by value because they may be changed below, while the colour groups
        // belong to the caller and must stay as they are.
        for (const auto& group : colourGroups)
            for (auto chord : group.chords)
            {
                // With C as the new tonic, a D flat major triad becomes D flat major seventh,
                // whose seventh is C itself. Without C in the source scale it stays a triad.
                if (pitchClassOf (chord.root) == aboveTonic && qualityIdOf (chord.quality) == ChordQualityId::maj && sourceHoldsTonic)
                {
                    chord.quality = "maj7";
                    // The symbol has to be rebuilt together with the quality, or the chord would
                    // be shown as a triad but looked up as a seventh.
                    chord.display = MusicTheory::buildChordSymbol (chord.root, "maj7", {});
                }
                reverse.chords.push_back (std::move (chord));
            }

        if (! reverse.chords.empty())
            groups.push_back (std::move (reverse));
    }

    // What one search knows before it tries any route.
    struct SearchContext
    {
        // Both keys are held by reference, so a context must not outlive the keys passed to the
        // search.
        const KeyInfo& from;
        const KeyInfo& to;
        const std::atomic<bool>* cancel;
        OfferedChordIndex index;
        int targetTonic = 0;
        int targetTonicMask = 0;
        juce::String targetTonicFamily;
        bool targetHasDegrees = false;
        // Tones of the target key's chords that the source scale lacks; 0 when the target brings
        // nothing new.
        int newKeyTones = 0;
        int lastSoundingMask = -1; // -1: no sounding chord in the progression
    };

    // A rejected route also counts as evaluated and is told apart by its rejectionReason. The
    // value cancelled means the candidate is incomplete and must be thrown away.
    enum class RouteOutcome { evaluated, cancelled };

    ChordSuggestion placeholderChord (const juce::String& symbol)
    {
        ChordSuggestion placeholder;
        placeholder.display = symbol;
        return placeholder;
    }

    // Keeps the scores, tab ids and both chord lists the same length. The score and the plain
    // chord are read before the suggestion is moved away, so the move has to stay last.
    void takeChord (ModulationPathway& candidate, std::vector<Chord>& chosen, ChordSuggestion chord,
                    const juce::String& tabId)
    {
        candidate.stepScores.push_back (chord.score);
        candidate.stepLabels.add (tabId);
        chosen.push_back (MusicTheory::chordFromSuggestion (chord));
        candidate.chords.push_back (std::move (chord));
    }

    // Walks the route, choosing one chord per step, then appends the new tonic if the route has
    // not reached it, and finally scores the whole. It stops at the first step that is not offered
    // and leaves the score at 0.
    RouteOutcome evaluateRoute (SearchContext& context, const ModulationRoute& route, ModulationPathway& candidate)
    {
        candidate.kind = route.kind;
        candidate.name = route.name;
        candidate.pivotIndex = route.pivotIndex;
        candidate.lengthFactor = lengthFactorFor (route.steps.size());
        candidate.routeWeight = route.weight;

        std::vector<Chord> chosen;
        chosen.reserve (route.steps.size() + 1);

        for (size_t i = 0; i < route.steps.size(); ++i)
        {
            const auto& step = route.steps[i];
            // The pivot itself still belongs to the source key: with pivotIndex 1 in a three-step
            // route, steps 0 and 1 are looked up in the source key and step 2 in the target key.
            const bool inSourceKey = (int) i <= route.pivotIndex;
            const KeyInfo& stepKey = inSourceKey ? context.from : context.to;

            // The offers depend on the chords chosen so far, so the same step can pass in one
            // route and fail in another. A null pointer means the search was cancelled, not that
            // nothing is offered.
            const auto* offered = getOfferedChords (context.index, chosen, stepKey, context.cancel);
            if (offered == nullptr)
                return RouteOutcome::cancelled;

            const auto found = offered->find (offerKeyOf (step));

            if (found == offered->end())
            {
                const auto symbol = routeStepSymbol (step, stepKey);
                candidate.rejectionReason = symbol + (step.cadentialSixFour ? "(6-4)" : "") + " not offered in "
                                          + stepKey.getDisplayName() + " at step " + juce::String ((int) i + 1);
                // The placeholder carries just a symbol, so a rejected candidate still shows which
                // chord failed. It gets no score or tab id, which leaves chords one entry longer
                // than stepScores.
                candidate.chords.push_back (placeholderChord (symbol));
                return RouteOutcome::evaluated;
            }

            const auto& offeredChord = found->second;
            // A fixed chord keeps its own spelling and numeral, but its score comes from the
            // offer, because that one reflects the chords before it.
            ChordSuggestion chord = step.fixedChord != nullptr ? *step.fixedChord : offeredChord.chord;
            chord.score = offeredChord.chord.score;

            if (step.fixedChord == nullptr)
            {
                respellRootForKey (chord, stepKey);

                // The chord where the keys meet is named in both of them.
                if ((int) i == route.pivotIndex)
                {
                    // A chord that is vi in the source key and ii in the target key gets both
                    // numerals joined by the arrow. Without a target numeral the chord keeps the
                    // one it has.
                    const auto targetNumeral = MusicTheory::getRomanNumeral (MusicTheory::chordFromSuggestion (chord),
                                                                             context.to).numeral;
                    if (targetNumeral.isNotEmpty())
                        chord.numeral = (chord.numeral.isEmpty() ? targetNumeral : chord.numeral)
                                      + TheorySymbols::arrow + targetNumeral;
                }
            }

            takeChord (candidate, chosen, std::move (chord), offeredChord.tabId);
        }

        // Needs a route with at least one step, since back() on an empty list is undefined.
        const auto& last = chosen.back();
        // Compares the triad family and not the exact quality, so an extended chord on the new
        // tonic can also count as arrival. A target without degrees never passes, and the tonic is
        // then looked up below.
        const bool alreadyOnTonic = context.targetHasDegrees && last.root.isNotEmpty()
                                 && pitchClassOf (last.root) == context.targetTonic
                                 && triadFamily (last.quality) == context.targetTonicFamily;

        if (! alreadyOnTonic)
        {
            const auto* offered = getOfferedChords (context.index, chosen, context.to, context.cancel);
            if (offered == nullptr)
                return RouteOutcome::cancelled;

            const auto found = offered->find ({ context.targetTonic, context.targetTonicMask });
            if (found == offered->end())
            {
                candidate.rejectionReason = "the new tonic is not offered after " + candidate.chords.back().display;
                return RouteOutcome::evaluated;
            }

            ChordSuggestion tonic = found->second.chord;
            respellRootForKey (tonic, context.to);
            takeChord (candidate, chosen, std::move (tonic), found->second.tabId);
            candidate.endsOnNewTonic = true;
        }

        // A route that never touches a tone of the new key convinces less.
        double weakest = 1.0;
        // The weakest step sets the base, so strong chords cannot make up for a poor one: steps of
        // 0.9 and 0.5 give 0.5. Two steps at factor 0.92 and weight 1 then score 0.46.
        for (double stepScore : candidate.stepScores)
            weakest = std::min (weakest, stepScore);

        const bool touchesNewKey = std::any_of (chosen.begin(), chosen.end(), [&] (const Chord& chord) {
            return (maskOfChord (chord) & context.newKeyTones) != 0;
        });
        // Skipped when the target has no new tones, as no chord could pass then. The minimum caps
        // the weight at 0.9 and leaves a lower one, such as 0.8, untouched.
        if (context.newKeyTones != 0 && ! touchesNewKey)
            candidate.routeWeight = std::min (0.9, candidate.routeWeight);

        candidate.score = weakest * candidate.lengthFactor * candidate.routeWeight;

        // Counting starts at the last sounding chord of the progression, so the entry into the
        // route counts too. With -1 the first chord has no neighbour and adds nothing.
        int previousMask = context.lastSoundingMask;
        for (const auto& chord : chosen)
        {
            const int mask = maskOfChord (chord);
            if (previousMask >= 0)
                candidate.commonTones += countBits (previousMask & mask);
            previousMask = mask;
        }

        return RouteOutcome::evaluated;
    }
}

// Any kind other than 2 and 3 passes here; findModulationPathways tests for custom scales
// separately.
bool canModulateToScale (const KeyInfo& key)
{
    const int kind = MusicTheory::getScaleInfo (key.mode).kind;
    return kind != 2 && kind != 3;
}

namespace MusicTheory
{
    ModulationPathwaysResult findModulationPathways (const std::vector<Chord>& progression, const KeyInfo& from,
                                                     const KeyInfo& to, bool stopAtFirst,
                                                     const std::atomic<bool>* cancel)
    {
        const int sourceTonic = pitchClassOf (from.tonic);
        const int targetTonic = pitchClassOf (to.tonic);

        // Tonics are compared by pitch class, so C sharp major and D flat major are the same key,
        // while C major to C minor is a real change and goes on.
        if (! canModulateToScale (to) || eitherKeyIsCustomScale (from, to)
            || (sourceTonic == targetTonic && from.mode == to.mode))
            return {};

        if (isCancelRequested (cancel))
            return {};

        const int sourceMask = scaleMask (from);

        auto groups = collectPivotGroups (from, to);
        const auto colourGroups = getCachedColourPivotGroups (from, to, cancel);
        if (! colourGroups)
            return {};
        appendReverseGroup (groups, *colourGroups, targetTonic, sourceMask);

        const auto& targetDegrees = getScaleInfo (to.mode).degrees;
        const juce::String targetTonicQuality = targetDegrees.empty() ? juce::String ("maj")
                                                                      : targetDegrees.front().triadQuality;

        // Collects the tones of the target's catalogue chords, leaving out entries without a root
        // or with an upper root, and then removes the source scale. Bits 0, 6 and 7 against a
        // source holding 0 and 7 leave bit 6.
        int newKeyTones = 0;
        for (const auto& entry : getSuggestionKeyMaterial (to)->catalogue)
            if (entry.root.isNotEmpty() && entry.upperRoot.isEmpty())
                newKeyTones |= chordPitchClassMask (pitchClassOf (entry.root), entry.quality);
        newKeyTones &= ~sourceMask;

        int lastSoundingMask = -1;
        // Entries without a root are passed over, so the search looks back to the nearest real
        // chord.
        for (auto chord = progression.rbegin(); chord != progression.rend(); ++chord)
            if (chord->root.isNotEmpty())
            {
                lastSoundingMask = maskOfChord (*chord);
                break;
            }

        // The values are matched to the members by position, so their order here must follow the
        // declaration in SearchContext.
        SearchContext context { from, to, cancel, initOfferedChordIndex (progression),
                                targetTonic, chordPitchClassMask (targetTonic, targetTonicQuality),
                                triadFamily (targetTonicQuality), ! targetDegrees.empty(),
                                newKeyTones, lastSoundingMask };

        // Routes come grouped by their pivot chord; the next pivot's routes start
        // from other prefixes.
        const ChordSuggestion* currentPivot = nullptr;
        // Pivots are compared by address, which works because fixed chords point into groups that
        // no longer move. Dropping the old prefixes at a change of pivot keeps the index from
        // growing with entries the next routes do not share.
        const auto evaluate = [&] (const ModulationRoute& route, ModulationPathway& candidate)
        {
            const auto* pivot = route.steps.front().fixedChord;
            if (pivot != currentPivot)
            {
                forgetChosenPrefixes (context.index);
                currentPivot = pivot;
            }
            return evaluateRoute (context, route, candidate);
        };

        // The routes point into the groups, which stay unchanged from here on.
        ModulationRouteBatches batches (to, groups);

        // The engine offers hundreds of chords in a key; the routes look up a
        // few dozen, and only those are kept.
        OfferedChordKeySet inSource, inTarget;
        batches.addOfferKeys (inSource, inTarget);
        // The closing tonic is looked up by evaluateRoute and not by a route step, so it has to be
        // added by hand. Without it, routes that need an appended tonic could be rejected as not
        // offered.
        inTarget.add ({ context.targetTonic, context.targetTonicMask });
        limitOffersTo (context.index, from, std::move (inSource));
        limitOffersTo (context.index, to, std::move (inTarget));

        if (stopAtFirst)
        {
            // The first pathway usually comes from the first few routes: make
            // them a pivot chord at a time rather than all of them.
            std::vector<ModulationRoute> batch;
            // addNextBatch appends to the vector, hence the clear() at the end of the round;
            // otherwise earlier routes would be evaluated again.
            while (batches.addNextBatch (batch))
            {
                for (const auto& route : batch)
                {
                    if (isCancelRequested (cancel))
                        return {};

                    ModulationPathway candidate;
                    if (evaluate (route, candidate) == RouteOutcome::cancelled)
                        return {};

                    if (candidate.rejectionReason.isEmpty())
                    {
                        ModulationPathwaysResult first;
                        // The cast copies the summary part alone; step scores, labels and weights
                        // are dropped.
                        first.pathways.push_back (static_cast<const PathwaySummary&> (candidate));
                        return first;
                    }
                }
                batch.clear();
            }
            return {};
        }

        // The loop body is empty because each call adds its routes to the same vector until none
        // are left.
        std::vector<ModulationRoute> routes;
        while (batches.addNextBatch (routes))
        {
        }

        // Both lists run in parallel: priorities[i] belongs to candidates[i], so they must be
        // filled together.
        std::vector<ModulationPathway> candidates;
        std::vector<int> priorities;
        candidates.reserve (routes.size());
        priorities.reserve (routes.size());

        for (const auto& route : routes)
        {
            if (isCancelRequested (cancel))
                return {};

            ModulationPathway candidate;
            if (evaluate (route, candidate) == RouteOutcome::cancelled)
                return {};

            candidates.push_back (std::move (candidate));
            priorities.push_back (route.priority);
        }

        if (isCancelRequested (cancel))
            return {};

        // A flag set while ranking still means nothing is wanted.
        auto ranked = rankModulationPathways (std::move (candidates), to, priorities);
        if (isCancelRequested (cancel))
            return {};
        return ranked;
    }

    // Without a cancel flag an empty list can't come from a cancelled search, so it means that no
    // pathway was found.
    bool hasModulationPathway (const std::vector<Chord>& progression, const KeyInfo& from, const KeyInfo& to)
    {
        return ! findModulationPathways (progression, from, to, true, nullptr).pathways.empty();
    }
}

MusicTheory::ModulationPathwaysResult findModulationPathwaysCancellable (const std::vector<Chord>& progression,
                                                                         const KeyInfo& from, const KeyInfo& to,
                                                                         const std::atomic<bool>* cancel)
{
    return MusicTheory::findModulationPathways (progression, from, to, false, cancel);
}

} // namespace ostinel
