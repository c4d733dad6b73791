#include "ModulationRoutes.h"

#include "OfferedChords.h"

#include "core/theory/Chord.h"
#include "core/theory/DiatonicTables.h"
#include "core/theory/Notes.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"

#include <algorithm>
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

    // Builds the routes of one target key from its prepared chord lists.
    class RouteBuilder
    {
    public:
        RouteBuilder (const KeyInfo& target, std::vector<ModulationRoute>& output)
            : to (target), routes (output),
              T (MusicTheory::noteNameToPitchClass (to.tonic)),
              catalogue (MusicTheory::getFunctionCatalog (to)),
              degrees (MusicTheory::getScaleInfo (to.mode).degrees),
              ch (findCharacteristicChord (to))
        {
            const int second = degrees.size() >= 2 ? degrees[1].semitones : 2;
            const int fifth = degrees.size() >= 5 ? degrees[4].semitones : 7;

            D = catalogueChordsOnDegree (catalogue, T, fifth);
            const bool anyMajor = std::any_of (D.begin(), D.end(),
                                               [] (const DegreeChord& d) { return triadFamily (d.quality) == "maj"; });
            if (ch == nullptr && anyMajor)
                D.erase (std::remove_if (D.begin(), D.end(),
                                         [] (const DegreeChord& d) { return triadFamily (d.quality) != "maj"; }),
                         D.end());

            S = catalogueChordsOnDegree (catalogue, T, second);
            if (ch != nullptr)
                C = catalogueChordsOnDegree (catalogue, T, ch->semitones);

            V7 = step (7, "7");
            Z = ch != nullptr ? 0.9 : 1.0;
            Y = ch != nullptr ? 0.8 : 1.0;

            targetIsMajor = to.mode == "major";
            targetIsMinor = to.mode == "minor" || to.mode == "aeolian" || to.mode == "harmonic_minor"
                         || to.mode == "melodic_minor";
            if (! degrees.empty())
                tonicQuality = degrees.front().triadQuality;
        }

        void addPivotRoutes (const std::vector<SuggestionGroup>& groups)
        {
            std::set<int> ger6Roots;
            for (const auto& group : groups)
                for (const auto& chord : group.chords)
                    if (chord.quality == "ger6")
                        ger6Roots.insert (MusicTheory::noteNameToPitchClass (chord.root));

            for (const auto& group : groups)
                for (const auto& pivot : group.chords)
                    addRoutesOfPivot (pivot, ger6Roots);
        }

        void addDirectRoutes()
        {
            const auto approach = juce::String ("V7 approach");
            add ("direct_dominant", approach, { V7 }, 0, Y, 6);
            for (const auto& s : S)
                add ("direct_ii_v", "ii" + enDash() + approach, { toStep (s), V7 }, 1, Y, 7);
            if (targetIsMajor)
                add ("direct_ii_v", "ii" + TheorySymbols::halfDiminished + enDash() + approach,
                     { step (2, "m7b5"), V7 }, 1, Y, 17);
        }

    private:
        RouteStep step (int semitonesAboveTonic, const juce::String& quality) const
        {
            return { MusicTheory::wrapPitchClass (T + semitonesAboveTonic), quality, nullptr, false };
        }

        static RouteStep toStep (const DegreeChord& chord)
        {
            return { chord.rootPitchClass, chord.quality, nullptr, false };
        }

        juce::String L (const DegreeChord& d) const
        {
            return ch != nullptr ? dominantLabel (d.quality) : juce::String ("V");
        }

        void add (const char* kind, const juce::String& name, std::vector<RouteStep> steps, int pivotIndex,
                  double weight, int priority)
        {
            addModulationRoute (routes, kind, name, std::move (steps), pivotIndex, weight, priority);
        }

        void addRoutesOfPivot (const ChordSuggestion& pivot, const std::set<int>& ger6Roots)
        {
            if (pivot.upperRoot.isNotEmpty() || pivot.bass.isNotEmpty() || pivot.root.isEmpty())
                return;

            const RouteStep P { MusicTheory::noteNameToPitchClass (pivot.root), pivot.quality, &pivot, false };
            const auto& flat = TheorySymbols::flat;
            const juce::String pivotPlus ("Pivot + ");

            // A German sixth only leads on to the dominant, never stands alone.
            if (pivot.quality == "ger6")
            {
                for (const auto& d : D)
                    add ("pivot_dominant", pivotPlus + L (d), { P, toStep (d) }, 0, Z, 2);
                if (ch != nullptr)
                    add ("pivot_dominant", "Pivot + V7", { P, V7 }, 0, 0.8, 4);
                addSixFourRoutes (P, pivot);
                return;
            }

            const auto family = triadFamily (pivot.quality);
            const bool majOverGer6 = ger6Roots.count (P.rootPitchClass) > 0 && family == "maj";
            const bool pivotIsTonic = P.rootPitchClass == T && ! degrees.empty() && triadFamily (tonicQuality) == family;

            add ("pivot", "Pivot", { P }, 0, 1.0, 0);

            if (ch != nullptr)
                for (const auto& c : C)
                    if (triadFamily (c.quality) == "maj")
                        add ("pivot_characteristic", pivotPlus + ch->label, { P, toStep (c) }, 0, 1.0, 1);

            for (const auto& d : D)
            {
                if (! majOverGer6)
                    add ("pivot_dominant", pivotPlus + L (d), { P, toStep (d) }, 0, Z, 2);
                for (const auto& s : S)
                    add ("pivot_ii_v", "Pivot + ii" + enDash() + L (d), { P, toStep (s), toStep (d) }, 0, Z, 3);
            }

            if (ch != nullptr)
            {
                if (! majOverGer6)
                    add ("pivot_dominant", "Pivot + V7", { P, V7 }, 0, 0.8, 4);
                for (const auto& s : S)
                    add ("pivot_ii_v", "Pivot + ii" + enDash() + "V7", { P, toStep (s), V7 }, 0, 0.8, 5);
            }

            addSixFourRoutes (P, pivot);

            if (targetIsMajor && ! pivotIsTonic)
            {
                for (const char* q : { "min", "min7" })
                    add ("pivot_plagal", "Pivot + iv", { P, step (5, q) }, 0, 1.0, 10);
                for (const char* q : { "maj", "7" })
                    add ("pivot_backdoor", pivotPlus + flat + "VII", { P, step (10, q) }, 0, 1.0, 11);
                for (const char* q : { "min", "min7" })
                    add ("pivot_backdoor_ii_v", "Pivot + iv" + enDash() + flat + "VII7",
                         { P, step (5, q), step (10, "7") }, 0, 1.0, 12);

                const std::pair<const char*, const char*> aeolianQualities[] = {
                    { "maj",  "maj" },
                    { "maj",  "7" },
                    { "maj7", "maj" },
                    { "maj7", "7" },
                };
                for (const auto& [sixth, seventh] : aeolianQualities)
                    add ("pivot_aeolian", pivotPlus + flat + "VI" + enDash() + flat + "VII",
                         { P, step (8, sixth), step (10, seventh) }, 0, 1.0, 13);
            }

            if (targetIsMinor && ! pivotIsTonic)
            {
                for (const auto& iv : catalogueStepsWithFamily (catalogue, T, 5, "min"))
                    add ("pivot_plagal", "Pivot + iv", { P, iv }, 0, 1.0, 10);

                for (const auto& v : catalogueStepsWithFamily (catalogue, T, 8, "maj"))
                {
                    add ("pivot_submediant", "Pivot + VI", { P, v }, 0, 1.0, 11);
                    for (const auto& w : catalogueStepsWithFamily (catalogue, T, 10, "maj"))
                        add ("pivot_aeolian", "Pivot + VI" + enDash() + "VII", { P, v, w }, 0, 1.0, 13);
                }
            }

            if (targetIsMajor)
                for (const auto& d : D)
                    add ("pivot_ii_v", "Pivot + ii" + TheorySymbols::halfDiminished + enDash() + "V",
                         { P, step (2, "m7b5"), toStep (d) }, 0, 1.0, 16);
        }

        // The cadential six-four follows only a Neapolitan or an augmented sixth
        // of the new key.
        void addSixFourRoutes (const RouteStep& P, const ChordSuggestion& pivot)
        {
            const auto newKeySide = targetSideOfNumeral (pivot.numeral);

            if ((newKeySide != "N" && ! newKeySide.contains (TheorySymbols::augmentedSixth)) || degrees.empty())
                return;

            const juce::String tonicNumeral = triadFamily (tonicQuality) == "min" ? "i" : "I";
            const RouteStep sixFour { T, tonicQuality, nullptr, true };
            for (const auto& d : D)
                add ("pivot_six_four", "Pivot + " + tonicNumeral + "6/4" + enDash() + "V", { P, sixFour, toStep (d) },
                     0, Z, 8);
        }

        const KeyInfo& to;
        std::vector<ModulationRoute>& routes;
        const int T;
        const std::vector<FunctionCatalogEntry> catalogue;
        const std::vector<HarmonicFunctionEntry>& degrees;
        const CharacteristicChord* const ch;

        std::vector<DegreeChord> D, S, C;
        RouteStep V7;
        double Z = 1.0, Y = 1.0;
        bool targetIsMajor = false, targetIsMinor = false;
        juce::String tonicQuality;
    };
}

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

        const int mask = chordPitchClassMask (root, entry.quality);
        if (std::find (seenMasks.begin(), seenMasks.end(), mask) != seenMasks.end())
            continue;

        seenMasks.push_back (mask);
        chords.push_back ({ root, entry.quality });
    }
    return chords;
}

std::vector<RouteStep> catalogueStepsWithFamily (const std::vector<FunctionCatalogEntry>& catalogue,
                                                 int tonicPitchClass, int semitones, const juce::String& family)
{
    std::vector<RouteStep> steps;
    for (const auto& chord : catalogueChordsOnDegree (catalogue, tonicPitchClass, semitones))
        if (triadFamily (chord.quality) == family)
            steps.push_back ({ chord.rootPitchClass, chord.quality, nullptr, false });
    return steps;
}

juce::String dominantLabel (const juce::String& quality)
{
    const auto family = triadFamily (quality);
    if (family == "min")
        return "v";
    if (family == "dim")
        return "v" + TheorySymbols::diminished;
    return "V";
}

juce::String routeStepSymbol (const RouteStep& step, const KeyInfo& key)
{
    return MusicTheory::buildChordSymbol (MusicTheory::noteNameForSign (step.rootPitchClass, key.getSignatureDirection()),
                                          step.quality, {});
}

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

std::vector<ModulationRoute> buildModulationRoutes (const KeyInfo& /*from*/, const KeyInfo& to,
                                                    const std::vector<SuggestionGroup>& groups)
{
    std::vector<ModulationRoute> routes;
    RouteBuilder builder (to, routes);
    builder.addPivotRoutes (groups);
    builder.addDirectRoutes();
    return routes;
}

} // namespace ostinel
