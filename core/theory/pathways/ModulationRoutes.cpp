/*
 * Lists the chord sequences that can lead into a target key, either through a pivot chord or by a
 * direct dominant approach. RouteBuilder prepares the target's chord lists and route names once,
 * then combines them with one pivot at a time. ModulationRouteBatches walks the pivots in group
 * order, one per call, and finishes with the direct routes. Every route passes through
 * addModulationRoute, which rejects sequences that repeat a chord. Pivot steps point into the
 * caller's groups, so those must stay alive and unmoved as long as the routes are used.
 */
#include "ModulationRoutes.h"

#include "OfferedChords.h"

#include "core/theory/Chord.h"
#include "core/theory/ChordQualityId.h"
#include "core/theory/DiatonicTables.h"
#include "core/theory/Notes.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"
#include "core/theory/suggestions/SuggestionKeyMaterial.h"

#include <algorithm>
#include <memory>
#include <set>

namespace ostinel
{

namespace
{
    const juce::String& enDash()
    {
        static const juce::String dash = juce::String::fromUTF8 ("\xe2\x80\x93");
        return dash;
    }

    // The kinds of route, made once: every route of a search carries one.
    struct RouteKinds
    {
        const juce::String pivot { "pivot" }, characteristic { "pivot_characteristic" }, dominant { "pivot_dominant" },
                           iiV { "pivot_ii_v" }, sixFour { "pivot_six_four" }, plagal { "pivot_plagal" },
                           backdoor { "pivot_backdoor" }, backdoorIiV { "pivot_backdoor_ii_v" }, aeolian { "pivot_aeolian" },
                           submediant { "pivot_submediant" }, directDominant { "direct_dominant" }, directIiV { "direct_ii_v" };
    };

    const RouteKinds& kinds()
    {
        static const RouteKinds shared;
        return shared;
    }

    // Builds the routes of one target key from its prepared chord lists. The
    // lists and names depend on the target alone, so they are made once and
    // every pivot's routes share them.
    class RouteBuilder
    {
    public:
        // The initialisers depend on member order: catalogue and degrees refer into material,
        // which must therefore be set first. The body has an order too, as makeNames reads D, ch
        // and tonicQuality.
        explicit RouteBuilder (const KeyInfo& target)
            : to (target),
              T (MusicTheory::noteNameToPitchClass (to.tonic)),
              material (MusicTheory::getSuggestionKeyMaterial (to)),
              catalogue (material->catalogue),
              degrees (material->key.scale->degrees),
              ch (findCharacteristicChord (to))
        {
            // The scale's own second and fifth are used where it has them, so a scale with an
            // altered fifth builds its dominants there. Shorter scales fall back to a major second
            // (2) and a perfect fifth (7).
            const int second = degrees.size() >= 2 ? degrees[1].semitones : 2;
            const int fifth = degrees.size() >= 5 ? degrees[4].semitones : 7;

            D = catalogueChordsOnDegree (catalogue, T, fifth);
            const bool anyMajor = std::any_of (D.begin(), D.end(),
                                               [] (const DegreeChord& d) { return qualityIdOf (triadFamily (d.quality)) == ChordQualityId::maj; });
            // Without a characteristic chord, major dominants push out the others: of E7 and E
            // minor in A minor only E7 stays. If there is no major one, the list is left as it is.
            // Modes with a characteristic chord keep all their dominants.
            if (ch == nullptr && anyMajor)
                D.erase (std::remove_if (D.begin(), D.end(),
                                         [] (const DegreeChord& d) { return qualityIdOf (triadFamily (d.quality)) != ChordQualityId::maj; }),
                         D.end());

            S = catalogueChordsOnDegree (catalogue, T, second);
            if (ch != nullptr)
                C = catalogueChordsOnDegree (catalogue, T, ch->semitones);

            // Always a perfect fifth above the tonic, whatever the scale: for A, 9 + 7 = 16 wraps
            // to 4, giving E7.
            V7 = step (7, "7");
            // Weights for modes with a characteristic chord, where dominant routes count for less:
            // Z applies to routes through D, Y to the direct approaches.
            Z = ch != nullptr ? 0.9 : 1.0;
            Y = ch != nullptr ? 0.8 : 1.0;

            // A mode matching neither test sets both flags to false and so gets no plagal,
            // backdoor, submediant or aeolian routes.
            targetIsMajor = to.mode == "major";
            targetIsMinor = to.mode == "minor" || to.mode == "aeolian" || to.mode == "harmonic_minor"
                         || to.mode == "melodic_minor";
            if (! degrees.empty())
                tonicQuality = degrees.front().triadQuality;

            // Taken from the catalogue rather than assumed, so a list stays empty, and its routes
            // are absent, when the key offers no such chord.
            if (targetIsMinor)
            {
                minorSubdominants = catalogueStepsWithFamily (catalogue, T, 5, "min");
                minorSubmediants = catalogueStepsWithFamily (catalogue, T, 8, "maj");
                minorSubtonics = catalogueStepsWithFamily (catalogue, T, 10, "maj");
            }

            // Must follow the filtering of D, because the two per-dominant name lists are matched
            // to D by index.
            makeNames();

            // The borrowed chords of a major target's routes, in the order the
            // route table tries their qualities.
            steps.subdominants = { step (5, "min"), step (5, "min7") };
            // For C major these are B♭ and B♭7, as 0 + 10 gives pitch class 10.
            steps.subtonics = { step (10, "maj"), step (10, "7") };
            steps.subtonicSeventh = step (10, "7");
            steps.submediants = { step (8, "maj"), step (8, "maj7") };
            steps.halfDiminishedSupertonic = step (2, "m7b5");
        }

        // The routes are appended to this list.
        void writeTo (std::vector<ModulationRoute>& output) { routes = &output; }

        // Every chord the routes of these pivots can step on, by the key it is
        // judged in: the pivots and the direct approach in the source key, every
        // list the routes draw their later steps from in the target key. A few
        // more than the routes use, never fewer.
        void addOfferKeys (const std::vector<SuggestionGroup>& groups, OfferedChordKeySet& inSource,
                           OfferedChordKeySet& inTarget) const
        {
            // Applies the same filter as addRoutesOfPivot, so pivots that produce no routes add no
            // keys.
            for (const auto& group : groups)
                for (const auto& pivot : group.chords)
                    if (pivot.upperRoot.isEmpty() && pivot.bass.isEmpty() && pivot.root.isNotEmpty())
                        inSource.add (offerKeyOf ({ MusicTheory::noteNameToPitchClass (pivot.root), pivot.quality, &pivot, false }));

            const auto addAll = [] (OfferedChordKeySet& keys, const auto& chords)
            {
                for (const auto& chord : chords)
                    keys.add (offerKeyOf (toStep (chord)));
            };

            // These chords are needed in both keys: they open a direct route, where they are
            // judged in the source, and also follow a pivot, where they are judged in the target.
            for (auto* keys : { &inSource, &inTarget })
            {
                keys->add (offerKeyOf (V7));
                addAll (*keys, S);
                if (targetIsMajor)
                    keys->add (offerKeyOf (steps.halfDiminishedSupertonic));
            }

            addAll (inTarget, D);
            addAll (inTarget, C);
            // The tonic is entered as a cadential six-four, the only form in which a route uses it
            // as a later step. It is added even if no pivot turns out to take that route.
            if (! degrees.empty())
                inTarget.add (offerKeyOf ({ T, tonicQuality, nullptr, true }));

            // Any new list of steps used in addRoutesOfPivot must be added here as well, or its
            // chords would have no key in the set.
            if (targetIsMajor)
            {
                addAll (inTarget, steps.subdominants);
                addAll (inTarget, steps.subtonics);
                addAll (inTarget, steps.submediants);
                inTarget.add (offerKeyOf (steps.subtonicSeventh));
            }

            if (targetIsMinor)
            {
                addAll (inTarget, minorSubdominants);
                addAll (inTarget, minorSubmediants);
                addAll (inTarget, minorSubtonics);
            }
        }

        // Slash chords and polychords give no routes. In each add() call the numbers are the
        // pivot's index, always 0 here, then weight and priority.
        void addRoutesOfPivot (const ChordSuggestion& pivot, const std::set<int>& ger6Roots)
        {
            if (pivot.upperRoot.isNotEmpty() || pivot.bass.isNotEmpty() || pivot.root.isEmpty())
                return;

            const auto& k = kinds();
            // Keeps a pointer to the caller's chord, which ends up in every route built from this
            // pivot.
            const RouteStep P { MusicTheory::noteNameToPitchClass (pivot.root), pivot.quality, &pivot, false };

            // A German sixth only leads on to the dominant, never stands alone.
            if (qualityIdOf (pivot.quality) == ChordQualityId::ger6)
            {
                for (size_t i = 0; i < D.size(); ++i)
                    add (k.dominant, names.pivotDominant[i], { P, toStep (D[i]) }, 0, Z, 2);
                // D holds the mode's own dominants, so the major-key V7 is offered beside them at
                // the lower weight of 0.8.
                if (ch != nullptr)
                    add (k.dominant, names.pivotV7, { P, V7 }, 0, 0.8, 4);
                addSixFourRoutes (P, pivot);
                return;
            }

            const auto family = triadFamily (pivot.quality);
            // When a German sixth sits on the same root, a plain major pivot gives up the direct
            // step to the dominant. With both on A♭ going to C, only the German sixth yields A♭–G,
            // while the major chord keeps its ii–V routes.
            const bool majOverGer6 = ger6Roots.count (P.rootPitchClass) > 0 && qualityIdOf (family) == ChordQualityId::maj;
            // The degrees check matters because tonicQuality stays empty for a scale without
            // degrees.
            const bool pivotIsTonic = P.rootPitchClass == T && ! degrees.empty() && triadFamily (tonicQuality) == family;

            add (k.pivot, names.pivot, { P }, 0, 1.0, 0);

            if (ch != nullptr)
                for (const auto& c : C)
                    if (qualityIdOf (triadFamily (c.quality)) == ChordQualityId::maj)
                        add (k.characteristic, names.pivotCharacteristic, { P, toStep (c) }, 0, 1.0, 1);

            // Each dominant is paired with every supertonic: two of each give up to two direct and
            // four ii–V routes. Those in which the pivot repeats the next chord are dropped by
            // addModulationRoute.
            for (size_t i = 0; i < D.size(); ++i)
            {
                if (! majOverGer6)
                    add (k.dominant, names.pivotDominant[i], { P, toStep (D[i]) }, 0, Z, 2);
                for (const auto& s : S)
                    add (k.iiV, names.pivotIiDominant[i], { P, toStep (s), toStep (D[i]) }, 0, Z, 3);
            }

            if (ch != nullptr)
            {
                if (! majOverGer6)
                    add (k.dominant, names.pivotV7, { P, V7 }, 0, 0.8, 4);
                for (const auto& s : S)
                    add (k.iiV, names.pivotIiV7, { P, toStep (s), V7 }, 0, 0.8, 5);
            }

            addSixFourRoutes (P, pivot);

            // A pivot that is already the new tonic gets none of these borrowed routes. For C the
            // steps are F minor (5), B♭ (10) and A♭ (8).
            if (targetIsMajor && ! pivotIsTonic)
            {
                for (const auto& iv : steps.subdominants)
                    add (k.plagal, names.plagal, { P, iv }, 0, 1.0, 10);
                for (const auto& flatSeven : steps.subtonics)
                    add (k.backdoor, names.backdoor, { P, flatSeven }, 0, 1.0, 11);
                // Both forms of iv lead only to the seventh chord on the flat seventh, giving two
                // routes, unlike the aeolian loop below, which pairs every form with every other.
                for (const auto& iv : steps.subdominants)
                    add (k.backdoorIiV, names.backdoorIiV, { P, iv, steps.subtonicSeventh }, 0, 1.0, 12);

                for (const auto& sixth : steps.submediants)
                    for (const auto& flatSeven : steps.subtonics)
                        add (k.aeolian, names.aeolian, { P, sixth, flatSeven }, 0, 1.0, 13);
            }

            if (targetIsMinor && ! pivotIsTonic)
            {
                for (const auto& iv : minorSubdominants)
                    add (k.plagal, names.plagal, { P, iv }, 0, 1.0, 10);

                // Each submediant makes a route of its own and then one more for every subtonic,
                // so the shorter route survives when the key has no subtonic chord.
                for (const auto& v : minorSubmediants)
                {
                    add (k.submediant, names.submediant, { P, v }, 0, 1.0, 11);
                    for (const auto& w : minorSubtonics)
                        add (k.aeolian, names.minorAeolian, { P, v, w }, 0, 1.0, 13);
                }
            }

            // Unlike the borrowed routes above, this one is also open to a pivot that is the new
            // tonic.
            if (targetIsMajor)
                for (const auto& d : D)
                    add (k.iiV, names.halfDiminishedIiV, { P, steps.halfDiminishedSupertonic, toStep (d) }, 0, 1.0, 16);
        }

        // These routes have no pivot from the groups. The pivot index marks the V7 instead: 0 when
        // it stands alone, 1 when a ii comes before it.
        void addDirectRoutes()
        {
            const auto& k = kinds();
            add (k.directDominant, names.approach, { V7 }, 0, Y, 6);
            for (const auto& s : S)
                add (k.directIiV, names.iiApproach, { toStep (s), V7 }, 1, Y, 7);
            if (targetIsMajor)
                add (k.directIiV, names.halfDiminishedIiApproach, { steps.halfDiminishedSupertonic, V7 }, 1, Y, 17);
        }

    private:
        // The names of the routes, in the pieces the route table writes them.
        struct Names
        {
            juce::String pivot, pivotCharacteristic, pivotV7, pivotIiV7, sixFour, plagal, backdoor, backdoorIiV,
                         aeolian, submediant, minorAeolian, halfDiminishedIiV, approach, iiApproach,
                         halfDiminishedIiApproach;
            std::vector<juce::String> pivotDominant, pivotIiDominant; // per chord of D
        };

        void makeNames()
        {
            const auto& flat = TheorySymbols::flat;
            const juce::String pivotPlus ("Pivot + ");

            names.pivot = "Pivot";
            if (ch != nullptr)
                names.pivotCharacteristic = pivotPlus + ch->label;
            // Pushes exactly one name per chord of D into both lists, which keeps them in step
            // with the index used in addRoutesOfPivot.
            for (const auto& d : D)
            {
                names.pivotDominant.push_back (pivotPlus + L (d));
                names.pivotIiDominant.push_back ("Pivot + ii" + enDash() + L (d));
            }
            names.pivotV7 = "Pivot + V7";
            names.pivotIiV7 = "Pivot + ii" + enDash() + "V7";
            // Lower case when the tonic triad is minor, giving "Pivot + i6/4–V"; any other family,
            // or a scale without degrees, reads "I".
            names.sixFour = "Pivot + " + juce::String (qualityIdOf (triadFamily (tonicQuality)) == ChordQualityId::min ? "i" : "I") + "6/4" + enDash() + "V";
            names.plagal = "Pivot + iv";
            names.backdoor = pivotPlus + flat + "VII";
            names.backdoorIiV = "Pivot + iv" + enDash() + flat + "VII7";
            names.aeolian = pivotPlus + flat + "VI" + enDash() + flat + "VII";
            names.submediant = "Pivot + VI";
            names.minorAeolian = "Pivot + VI" + enDash() + "VII";
            names.halfDiminishedIiV = "Pivot + ii" + TheorySymbols::halfDiminished + enDash() + "V";
            names.approach = "V7 approach";
            names.iiApproach = "ii" + enDash() + names.approach;
            names.halfDiminishedIiApproach = "ii" + TheorySymbols::halfDiminished + enDash() + names.approach;
        }

        // The result wraps into one octave: ten semitones above G is 7 + 10 = 17, which becomes 5,
        // or F.
        RouteStep step (int semitonesAboveTonic, const juce::String& quality) const
        {
            return { MusicTheory::wrapPitchClass (T + semitonesAboveTonic), quality, nullptr, false };
        }

        static RouteStep toStep (const DegreeChord& chord)
        {
            return { chord.rootPitchClass, chord.quality, nullptr, false };
        }

        // Lets the generic lambda in addOfferKeys treat lists of DegreeChord and lists of
        // RouteStep alike.
        static const RouteStep& toStep (const RouteStep& step) { return step; }

        // Only modes with a characteristic chord show the quality of their dominant, so a minor
        // one reads "v" there and "V" in other keys.
        juce::String L (const DegreeChord& d) const
        {
            return ch != nullptr ? dominantLabel (d.quality) : juce::String ("V");
        }

        // Dereferences the output list, so writeTo must have been called. Nothing is appended if
        // addModulationRoute rejects the steps.
        void add (const juce::String& kind, const juce::String& name, std::vector<RouteStep> steps, int pivotIndex,
                  double weight, int priority)
        {
            addModulationRoute (*routes, kind, name, std::move (steps), pivotIndex, weight, priority);
        }

        // The cadential six-four follows only a Neapolitan or an augmented sixth
        // of the new key.
        void addSixFourRoutes (const RouteStep& P, const ChordSuggestion& pivot)
        {
            // Only the target's half of the numeral decides, as a chord may be a Neapolitan in the
            // old key and something else in the new one.
            const auto newKeySide = targetSideOfNumeral (pivot.numeral);

            if ((newKeySide != "N" && ! newKeySide.contains (TheorySymbols::augmentedSixth)) || degrees.empty())
                return;

            // The flag sets this tonic apart from a root-position one when offerKeyOf builds its
            // key.
            const RouteStep sixFour { T, tonicQuality, nullptr, true };
            for (const auto& d : D)
                add (kinds().sixFour, names.sixFour, { P, sixFour, toStep (d) }, 0, Z, 8);
        }

        // Held by reference, so the target key must outlive the builder.
        const KeyInfo& to;
        std::vector<ModulationRoute>* routes = nullptr;
        const int T;
        // Shares ownership of the material, which keeps the two references below valid.
        const std::shared_ptr<const SuggestionKeyMaterial> material;
        const std::vector<FunctionCatalogEntry>& catalogue;
        const std::vector<HarmonicFunctionEntry>& degrees;
        const CharacteristicChord* const ch;

        struct BorrowedSteps
        {
            std::vector<RouteStep> subdominants, subtonics, submediants;
            RouteStep subtonicSeventh, halfDiminishedSupertonic;
        };

        // Chords on the target's fifth, on its second, and on its characteristic degree; C stays
        // empty when ch is null.
        std::vector<DegreeChord> D, S, C;
        std::vector<RouteStep> minorSubdominants, minorSubmediants, minorSubtonics;
        BorrowedSteps steps;
        RouteStep V7;
        double Z = 1.0, Y = 1.0;
        bool targetIsMajor = false, targetIsMinor = false;
        juce::String tonicQuality;
        Names names;
    };
}

// The pointer leads into a static table and stays valid for the whole run. It is null for every
// mode outside these four. The number counts semitones above the tonic: in C mixolydian 10 gives
// B♭.
const CharacteristicChord* findCharacteristicChord (const KeyInfo& key)
{
    static const std::vector<CharacteristicChord> table {
        { "dorian",     5,  "IV" },
        { "phrygian",   1,  TheorySymbols::flat + "II" },
        { "lydian",     2,  "II" },
        { "mixolydian", 10, TheorySymbols::flat + "VII" },
    };

    for (const auto& row : table)
        if (row.scaleId == key.mode)
            return &row;
    return nullptr;
}

// Expects semitones from 0 to 11, as it is compared with a wrapped difference: for tonic A and
// root E, 4 - 9 = -5 wraps to 7. Results keep catalogue order.
std::vector<DegreeChord> catalogueChordsOnDegree (const std::vector<FunctionCatalogEntry>& catalogue,
                                                  int tonicPitchClass, int semitones)
{
    std::vector<DegreeChord> chords;
    std::vector<int> seenMasks;

    for (const auto& entry : catalogue)
    {
        if (entry.upperRoot.isNotEmpty() || entry.root.isEmpty())
            continue;

        const int root = MusicTheory::noteNameToPitchClass (entry.root);
        if (MusicTheory::wrapPitchClass (root - tonicPitchClass) != semitones)
            continue;

        // Entries with the same tones on this root count as one chord, and the first in the
        // catalogue supplies the quality.
        const int mask = chordPitchClassMask (root, entry.quality);
        if (std::find (seenMasks.begin(), seenMasks.end(), mask) != seenMasks.end())
            continue;

        seenMasks.push_back (mask);
        chords.push_back ({ root, entry.quality });
    }
    return chords;
}

// The family has to be given in the form triadFamily returns, such as "min" or "maj". Sevenths
// therefore match along with plain triads of the same family.
std::vector<RouteStep> catalogueStepsWithFamily (const std::vector<FunctionCatalogEntry>& catalogue,
                                                 int tonicPitchClass, int semitones, const juce::String& family)
{
    std::vector<RouteStep> steps;
    for (const auto& chord : catalogueChordsOnDegree (catalogue, tonicPitchClass, semitones))
        if (triadFamily (chord.quality) == family)
            steps.push_back ({ chord.rootPitchClass, chord.quality, nullptr, false });
    return steps;
}

// Every family other than minor and diminished, augmented included, falls through to "V".
juce::String dominantLabel (const juce::String& quality)
{
    switch (qualityIdOf (triadFamily (quality)))
    {
        case ChordQualityId::min: return "v";
        case ChordQualityId::dim: return "v" + TheorySymbols::diminished;
        default:                  return "V";
    }
}

// The root's spelling follows the signature of the key passed in, so one step can be written
// differently in the source and target keys.
juce::String routeStepSymbol (const RouteStep& step, const KeyInfo& key)
{
    return MusicTheory::buildChordSymbol (MusicTheory::noteNameForSign (step.rootPitchClass, key.getSignatureDirection()),
                                          step.quality, {});
}

// Rejects a whole route rather than shortening it. In C, the pivot D minor followed by Dm7 and G7
// is dropped, since the first two share root 2 and the minor family; the shorter D minor to G7 is
// added separately. Only neighbours are compared, so a chord may return later in a route.
void addModulationRoute (std::vector<ModulationRoute>& routes, const juce::String& kind, const juce::String& name,
                         std::vector<RouteStep> steps, int pivotIndex, double weight, int priority)
{
    if (steps.empty())
        return;

    // Playing the same chord twice in a row leads nowhere.
    for (size_t i = 1; i < steps.size(); ++i)
        if (steps[i].rootPitchClass == steps[i - 1].rootPitchClass
            && triadFamily (steps[i].quality) == triadFamily (steps[i - 1].quality))
            return;

    routes.push_back ({ kind, name, std::move (steps), pivotIndex, weight, priority });
}

struct ModulationRouteBatches::Walk
{
    Walk (const KeyInfo& to, const std::vector<SuggestionGroup>& pivotGroups)
        : builder (to), groups (pivotGroups)
    {
        // Collected before the walk starts, because a German sixth may come in a later group than
        // the major chord on the same root that it affects.
        for (const auto& group : groups)
            for (const auto& chord : group.chords)
                if (qualityIdOf (chord.quality) == ChordQualityId::ger6)
                    ger6Roots.insert (MusicTheory::noteNameToPitchClass (chord.root));
    }

    RouteBuilder builder;
    // A reference to the caller's list, which must outlive the walk and keep its size, as group
    // and chord index into it.
    const std::vector<SuggestionGroup>& groups;
    std::set<int> ger6Roots;
    size_t group = 0, chord = 0;
    bool finished = false;
};

ModulationRouteBatches::ModulationRouteBatches (const KeyInfo& to, const std::vector<SuggestionGroup>& groups)
    : walk (std::make_unique<Walk> (to, groups))
{
}

// Defaulted here because Walk is a complete type only in this source file, and destroying it
// through a std::unique_ptr requires that.
ModulationRouteBatches::~ModulationRouteBatches() = default;

// Returns true for each batch handled, even one that appended nothing, so callers must loop on the
// result and not on the growth of the list. Groups of two, zero and one chords give four true
// results, three pivots and the direct routes, and then false.
bool ModulationRouteBatches::addNextBatch (std::vector<ModulationRoute>& routes)
{
    auto& w = *walk;
    if (w.finished)
        return false;

    // Set afresh on each call, so every batch may go to a different list.
    w.builder.writeTo (routes);

    // A loop rather than a single test, so that several empty groups in a row are skipped.
    while (w.group < w.groups.size() && w.chord >= w.groups[w.group].chords.size())
    {
        ++w.group;
        w.chord = 0;
    }

    if (w.group < w.groups.size())
    {
        w.builder.addRoutesOfPivot (w.groups[w.group].chords[w.chord++], w.ger6Roots);
        return true;
    }

    w.builder.addDirectRoutes();
    w.finished = true;
    return true;
}

void ModulationRouteBatches::addOfferKeys (OfferedChordKeySet& inSource, OfferedChordKeySet& inTarget) const
{
    walk->builder.addOfferKeys (walk->groups, inSource, inTarget);
}

// A six-four has the same pitch classes as the root-position chord, so the extra bit is what keeps
// their keys apart. Adding works as long as the mask itself never uses that bit.
OfferedChordKey offerKeyOf (const RouteStep& step)
{
    return { step.rootPitchClass,
             chordPitchClassMask (step.rootPitchClass, step.quality) + (step.cadentialSixFour ? cadentialSixFourBit : 0) };
}

// Runs all batches at once: the pivots' routes in group order, then the direct ones. With no
// groups, only the direct routes remain.
std::vector<ModulationRoute> buildModulationRoutes (const KeyInfo& /*from*/, const KeyInfo& to,
                                                    const std::vector<SuggestionGroup>& groups)
{
    std::vector<ModulationRoute> routes;
    ModulationRouteBatches batches (to, groups);
    while (batches.addNextBatch (routes))
    {
    }
    return routes;
}

} // namespace ostinel
