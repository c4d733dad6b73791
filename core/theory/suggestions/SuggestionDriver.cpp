#include "SuggestionDriver.h"

#include "ChromaticTab.h"
#include "ContextScoreRules.h"
#include "DeceptiveTab.h"
#include "FollowUps.h"
#include "FunctionCatalogue.h"
#include "ModalTab.h"
#include "PolychordTab.h"
#include "ProgressionScoreRules.h"
#include "SecondaryTab.h"
#include "SuggestionKeyMaterial.h"
#include "SuggestionTabs.h"
#include "TransitionTables.h"

#include "core/theory/ChordQualityId.h"
#include "core/theory/CustomScales.h"
#include "core/theory/DiatonicTables.h"
#include "core/theory/IdMatching.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <initializer_list>
#include <optional>

namespace ostinel
{

namespace
{
    using Tab = SuggestionTabId;

    // The score rules know a related ii by its plain numeral ("ii7"), not by the
    // one that names its dominant's target ("ii7/V").
    bool isNamedForItsTarget (const Chord& chord)
    {
        return (sameText (chord.type, "related_ii7") || sameText (chord.type, "sub_related_ii7"))
            && chord.numeral.containsChar ('/');
    }

    Chord readAsPlainRelatedIi (const Chord& chord)
    {
        Chord read = chord;
        if (isNamedForItsTarget (chord))
            read.numeral = chord.numeral.upToFirstOccurrenceOf ("/", false, false);
        return read;
    }

    // The numeral the transition tables are read from, for the last chord.
    juce::String transitionNumeralOf (const Chord& last, const ResolvedKey& key)
    {
        juce::String numeral;

        if (sameText (last.type, "polychord"))
            numeral = MusicTheory::getRomanNumeral (last, key).numeral;
        else if (sameText (last.numeral, "Hyb V7"))
            numeral = "V7";
        else if (sameText (last.numeral, "Hyb IV"))
            numeral = (key.major || sameText (key.mode(), "melodic_minor")) ? "IV" : "iv";
        else
            numeral = MusicTheory::analyzeChordFunction (isNamedForItsTarget (last) ? readAsPlainRelatedIi (last) : last, key).numeral;

        // The minor table knows the major dominant by its own rows.
        if (key.minor && sameText (numeral, "v"))
        {
            const auto quality = last.qualityId();
            if (quality == ChordQualityId::dom7)
                numeral = "V7";
            else if (quality == ChordQualityId::maj)
                numeral = "V";
        }

        return numeral;
    }

    // The scores of the key's catalogue chords after the progression so far,
    // before clamping to 0..1, in catalogue order.
    std::vector<double> scoreCatalogue (const SuggestionKeyMaterial& material, const std::vector<Chord>& progression,
                                        const Chord& last)
    {
        const auto& catalogue = material.catalogue;
        std::vector<double> scores (catalogue.size());

        // A rest has no numeral to read the table from (its empty root would read
        // as C, whatever degree that is in the key), so after a rest the base
        // scores stand.
        const std::vector<std::optional<double>>* weights = nullptr;
        if (! progression.empty() && last.root.isNotEmpty())
            weights = material.weightsAfter (findTransitionRow (*material.transitions,
                                                                transitionNumeralOf (last, material.key)));

        for (size_t i = 0; i < catalogue.size(); ++i)
        {
            const auto& entry = catalogue[i];
            double score = 0.0;

            if (progression.empty())
            {
                score = material.openingScores[i];
            }
            else
            {
                const bool repeatsLast = sameText (entry.root, last.root) && sameText (entry.quality, last.quality)
                                      && (! material.anyUpperRoot || sameText (entry.upperRoot, last.upperRoot));
                score = repeatsLast ? material.baseScore - 0.5 : material.baseScore;

                if (weights != nullptr)
                    if (const auto& weight = (*weights)[i])
                        score = *weight;
            }

            if (material.alwaysCharacteristic[i])
                score = 0.9;

            scores[i] = score;
        }

        return scores;
    }

    // The key's function catalogue as scored candidates, then the six-four before
    // the dominant.
    std::vector<ChordSuggestion> buildCatalogueList (const SuggestionKeyMaterial& material,
                                                     const std::vector<Chord>& progression,
                                                     const Chord& last)
    {
        std::vector<ChordSuggestion> list;
        list.reserve (material.catalogueSuggestions.size() + 2);
        MusicTheory::appendCopiesWithNewIds (list, material.catalogueSuggestions);

        const auto scores = scoreCatalogue (material, progression, last);
        for (size_t i = 0; i < scores.size(); ++i)
            list[i].score = juce::jlimit (0.0, 1.0, scores[i]);

        return list;
    }

    std::vector<ChordSuggestion> generateTab (Tab tab, const std::vector<Chord>& progression,
                                              const SuggestionKeyMaterial& material)
    {
        const auto& key = material.key.key;
        std::vector<ChordSuggestion> list;

        switch (tab)
        {
            case Tab::secondary:
                list.reserve (material.secondary.size() + 4);
                MusicTheory::appendCopiesWithNewIds (list, material.secondary);
                if (progression.empty())
                    for (auto& suggestion : list)
                        suggestion.score = std::min (suggestion.score, 0.75);
                return list;
            case Tab::modal:
                list.reserve (material.modal.size() + 4);
                MusicTheory::appendCopiesWithNewIds (list, material.modal);
                applyModalContextRules (list, progression, key);
                return list;
            case Tab::chromatic: return assembleChromaticSuggestions (material.chromatic, key, progression);
            case Tab::tritone:   return MusicTheory::getTritoneSubstitutions (progression, material.key);
            case Tab::deceptive: return MusicTheory::getDeceptiveResolutions (progression, material.key);
            case Tab::polychord: return MusicTheory::getPolychordSuggestions (progression, material.key);
            case Tab::diatonic:  break;   // the catalogue's own list, made by the caller
        }
        return {};
    }

    bool isHybridEntry (const ChordSuggestion& suggestion)
    {
        return sameText (suggestion.category, "hybrid_v7") || sameText (suggestion.category, "hybrid_iv");
    }

    // Hybrid chords over the dominant and the subdominant score as well as the
    // best catalogue dominant and subdominant. Only those catalogue chords are
    // scored; none of the list is built.
    void applyHybridScores (std::vector<ChordSuggestion>& tabList, const std::vector<Chord>& progression,
                            const Chord& last, const SuggestionKeyMaterial& material)
    {
        std::optional<double> dominantMax, subdominantMax;

        const auto takeMax = [] (std::optional<double>& best, double score)
        {
            best = best.has_value() ? std::max (*best, score) : score;
        };

        const auto scores = scoreCatalogue (material, progression, last);

        // The six-four after the catalogue is neither.
        for (size_t i = 0; i < material.catalogue.size(); ++i)
        {
            const auto& numeral = material.catalogue[i].numeral;
            const auto score = juce::jlimit (0.0, 1.0, scores[i]);

            if (isOneOf (numeral, { "V", "V7" }))
                takeMax (dominantMax, score);
            else if (isOneOf (numeral, { "IV", "IVmaj7", "iv", "iv7" }))
                takeMax (subdominantMax, score);
        }

        for (auto& suggestion : tabList)
        {
            if (sameText (suggestion.category, "hybrid_v7") && dominantMax.has_value())
                suggestion.score = *dominantMax;
            else if (sameText (suggestion.category, "hybrid_iv") && subdominantMax.has_value())
                suggestion.score = *subdominantMax;
        }
    }

    // First row of a table whose numeral, compared by the given test, names the target.
    template <typename Matches>
    const DiatonicChord* findDiatonicRow (const std::vector<DiatonicChord>& table, Matches matches)
    {
        const auto row = std::find_if (table.begin(), table.end(), matches);
        return row == table.end() ? nullptr : &*row;
    }

    // The root of the dominant seventh "V7" or "V7/x" on a pitch class: on the
    // letter a fifth above its target's.
    juce::String dominantRootName (const ResolvedKey& key, const juce::String& dominantNumeral, int pitchClass)
    {
        static const juce::String tonic ("I");
        const auto target = dominantNumeral.startsWith ("V7/") ? dominantNumeral.substring (3) : tonic;
        const auto name = spellSecondaryRoot (key.key, target, MusicTheory::wrapPitchClass (pitchClass - 7 - key.tonicPitchClass),
                                              SecondaryChord::dominant);
        return name.isNotEmpty() ? name : MusicTheory::noteNameForSign (pitchClass, key.signatureDirection);
    }

    // The last chord restated as the dominant seventh it stands for, for the
    // follow-up passes and the progression rules.
    Chord prepareContextChord (const Chord& last, const ResolvedKey& key)
    {
        Chord context = readAsPlainRelatedIi (last);
        const int tonicPc = key.tonicPitchClass;

        if (isSecondaryDominantAwayFromTonic (last, key) && ! last.numeral.startsWith ("V7/") && last.numeral.contains ("/"))
        {
            // A secondary dominant written in another form ("vii°7/ii", "V/ii" ...).
            const auto target = MusicTheory::stripLeadingAccidental (last.numeral.fromLastOccurrenceOf ("/", false, false));
            const auto sameNumeral = [&] (const DiatonicChord& row)
            {
                return MusicTheory::stripLeadingAccidental (row.numeral) == target;
            };

            const auto* row = findDiatonicRow (*key.diatonicChords, sameNumeral);

            if (row == nullptr && key.minor)
            {
                const auto lowerTarget = AsciiCase::toLower (target);
                row = findDiatonicRow (MusicTheory::getMinorDiatonicChords(), [&] (const DiatonicChord& r)
                                       { return AsciiCase::toLower (MusicTheory::stripLeadingAccidental (r.numeral)) == lowerTarget; });
            }

            if (row == nullptr)
                row = findDiatonicRow (MusicTheory::getMajorDiatonicChords(), sameNumeral);

            if (row != nullptr)
            {
                context.numeral = "V7/" + row->numeral;
                context.root = dominantRootName (key, context.numeral, tonicPc + row->semitones + 7);
                context.quality = "7";
                context.type = "secondary_dominant";
            }
        }
        else if (sameText (last.type, "polychord") && last.qualityId() == ChordQualityId::dom7)
        {
            const int target = MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (last.root) - tonicPc - 7);

            if (target == 0)
            {
                context.numeral = "V7";
                context.type = "diatonic";
            }
            else if (const auto* row = key.degreeAt (target))
            {
                context.numeral = "V7/" + row->numeral;
                context.type = "secondary_dominant";
            }
        }
        else if (sameText (last.type, "tritone_sub"))
        {
            context.numeral = last.numeral.startsWith ("Sub") ? last.numeral.substring (3) : last.numeral;
            context.root = dominantRootName (key, context.numeral, MusicTheory::noteNameToPitchClass (last.root) + 6);
            context.quality = "7";
            context.type = context.numeral.startsWith ("V7/") ? "secondary_dominant" : "diatonic";
        }

        return context;
    }

    void applyLastChordFloors (std::vector<ChordSuggestion>& tabList,
                               const Chord& last,
                               const ResolvedKey& key,
                               const juce::String& tonic)
    {
        const int tonicPc = key.tonicPitchClass;

        if (sameText (last.type, "tritone_sub") && sameText (last.numeral, "SubV7"))
        {
            const auto bareTonic = MusicTheory::stripLeadingAccidental (tonic);
            for (auto& suggestion : tabList)
                if (sameText (suggestion.type, "diatonic") && MusicTheory::stripLeadingAccidental (suggestion.numeral) == bareTonic)
                    MusicTheory::raiseScoreTo (suggestion, 0.95);
        }

        // After ♭VI in minor: the predominants and, less so, the tonic.
        if (key.minor && isAnyQuality (last.quality, { ChordQualityId::maj, ChordQualityId::maj7 })
            && MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (last.root) - tonicPc) == 8)
        {
            static const std::vector<juce::String> predominants = []
            {
                const auto& dim = TheorySymbols::diminished;
                return std::vector<juce::String> { "iv", "iv7", "iv6", "ii" + dim, "ii" + dim + "7",
                                                   "ii" + TheorySymbols::halfDiminished + "7" };
            }();

            for (auto& suggestion : tabList)
            {
                if (! sameText (suggestion.type, "diatonic"))
                    continue;
                if (isOneOf (suggestion.numeral, predominants))
                    MusicTheory::raiseScoreTo (suggestion, 0.8);
                else if (isOneOf (suggestion.numeral, { "i", "i7" }))
                    MusicTheory::raiseScoreTo (suggestion, 0.65);
            }
        }
    }

    // Leading-tone diminished chords are spelled on the letter below the tonic,
    // whatever table their generator took the root from, and so are the forms
    // behind them.
    void respellLeadingToneChords (std::vector<ChordSuggestion>& tabList, const SuggestionKeyMaterial& material)
    {
        const auto& name = material.leadingToneName;
        if (name.isEmpty())
            return;

        const int leadingPc = (material.key.tonicPitchClass + 11) % 12;

        for (auto& suggestion : tabList)
        {
            if (isAnyQuality (suggestion.quality, { ChordQualityId::dim, ChordQualityId::dim7 })
                && MusicTheory::noteNameToPitchClass (suggestion.root) == leadingPc && suggestion.root != name)
            {
                suggestion.root = name;
                suggestion.display = MusicTheory::buildChordSymbol (name, suggestion.quality, {});
                for (auto& variant : suggestion.variants)
                    variant.display = MusicTheory::buildChordSymbol (name, variant.quality, variant.extensions);
            }
        }
    }

    void capRepeatsOfLastChord (std::vector<ChordSuggestion>& tabList, const Chord& last)
    {
        const int lastRootPc = MusicTheory::noteNameToPitchClass (last.root);

        for (auto& suggestion : tabList)
            if (sameText (suggestion.quality, last.quality) && sameText (suggestion.numeral, last.numeral) && sameText (suggestion.bass, last.bass)
                && sameText (suggestion.upperRoot, last.upperRoot) && MusicTheory::noteNameToPitchClass (suggestion.root) == lastRootPc)
                suggestion.score = std::min (suggestion.score, 0.45);
    }

    // Positions in order of score, highest first, equal scores in production
    // order. Lists hold a few dozen suggestions, where an insertion sort over the
    // scores alone does well and, unlike std::stable_sort, needs no buffer of its own.
    void orderByScore (const std::vector<ChordSuggestion>& list, std::vector<size_t>& order)
    {
        order.resize (list.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;

        constexpr size_t sortedInPlace = 64;
        if (order.size() > sortedInPlace)
        {
            std::stable_sort (order.begin(), order.end(),
                              [&list] (size_t a, size_t b) { return list[a].score > list[b].score; });
            return;
        }

        double scores[sortedInPlace];
        for (size_t i = 0; i < order.size(); ++i)
            scores[i] = list[i].score;

        // Each suggestion goes after every earlier one that scores as high or higher.
        for (size_t i = 1; i < order.size(); ++i)
        {
            const auto score = scores[i];
            if (! (score > scores[i - 1]))
                continue;

            const auto at = (size_t) (std::upper_bound (scores, scores + i, score, std::greater<double>()) - scores);
            const auto moving = order[i];
            std::move_backward (scores + at, scores + i, scores + i + 1);
            std::move_backward (order.begin() + (std::ptrdiff_t) at, order.begin() + (std::ptrdiff_t) i,
                                order.begin() + (std::ptrdiff_t) i + 1);
            scores[at] = score;
            order[at] = moving;
        }
    }

    // Whether the numeral is "vii°7/" followed by what follows "V7/" in the dominant's.
    bool isLeadingTonePartnerOf (const juce::String& numeral, const juce::String& dominantNumeral)
    {
        static const juce::String leadingPrefix = juce::String ("vii") + TheorySymbols::diminished + "7/";
        static const auto prefixBytes = std::strlen (leadingPrefix.toRawUTF8());

        const auto* text = numeral.getCharPointer().getAddress();
        return std::strncmp (text, leadingPrefix.toRawUTF8(), prefixBytes) == 0
            && std::strcmp (text + prefixBytes, dominantNumeral.getCharPointer().getAddress() + 3) == 0;
    }

    // The result from the tab list, in place: sorted by score, each "V7/x"
    // followed by the first later "vii°7/x" whatever their scores, then only what
    // the tab keeps ("diatonic" and "modal" own no category and keep everything;
    // the others keep their enabled categories). Each suggestion moves about once.
    void orderPairAndKeep (std::vector<ChordSuggestion>& list, const SuggestionKeyMaterial& material, Tab tab)
    {
        const auto count = list.size();
        std::vector<size_t> positions;
        positions.reserve (3 * count);
        orderByScore (list, positions);

        constexpr auto taken = std::numeric_limits<size_t>::max();
        const auto isSecondaryDominant = [&list] (size_t i) { return sameText (list[i].type, "secondary_dominant"); };

        // The paired order is written after the sorted one, in the same buffer.
        for (size_t k = 0; k < count; ++k)
        {
            const auto i = positions[k];
            if (i == taken)
                continue;

            positions.push_back (i);
            positions[k] = taken;

            if (! (isSecondaryDominant (i) && list[i].numeral.startsWith ("V7/")))
                continue;

            for (size_t m = k + 1; m < count; ++m)
            {
                const auto j = positions[m];
                if (j != taken && isSecondaryDominant (j) && isLeadingTonePartnerOf (list[j].numeral, list[i].numeral))
                {
                    positions.push_back (j);
                    positions[m] = taken;
                    break;
                }
            }
        }

        // The sources of the result's places: the kept suggestions in their order,
        // then the others, which the end of the list then drops.
        size_t keptCount = count;
        if (tab == Tab::diatonic || tab == Tab::modal)
        {
            std::copy (positions.begin() + (std::ptrdiff_t) count, positions.end(), positions.begin());
        }
        else
        {
            const auto& kept = material.categoriesKept[(size_t) tab];
            positions.resize (3 * count);
            keptCount = 0;
            size_t dropped = 0;
            for (size_t k = count; k < 2 * count; ++k)
            {
                if (isOneOf (list[positions[k]].category, kept))
                    positions[keptCount++] = positions[k];
                else
                    positions[2 * count + dropped++] = positions[k];
            }
            std::copy (positions.begin() + (std::ptrdiff_t) (2 * count), positions.begin() + (std::ptrdiff_t) (2 * count + dropped),
                       positions.begin() + (std::ptrdiff_t) keptCount);
        }

        // Place k takes the suggestion from positions[k]: each cycle of that
        // permutation is walked once, with one suggestion held aside.
        for (size_t start = 0; start < count; ++start)
        {
            if (positions[start] == start || positions[start] == taken)
                continue;

            auto held = std::move (list[start]);
            auto place = start;
            while (positions[place] != start)
            {
                const auto from = positions[place];
                list[place] = std::move (list[from]);
                positions[place] = taken;
                place = from;
            }
            list[place] = std::move (held);
            positions[place] = taken;
        }

        list.erase (list.begin() + (std::ptrdiff_t) keptCount, list.end());
    }
}

namespace MusicTheory
{
    std::vector<ChordSuggestion> getSuggestions (const std::vector<Chord>& progression,
                                                 const KeyInfo& key,
                                                 const juce::String& tabId)
    {
        return getSuggestions (progression, *getSuggestionKeyMaterial (key), suggestionTabOrDiatonic (tabId));
    }

    std::vector<ChordSuggestion> getSuggestions (const std::vector<Chord>& progression,
                                                 const KeyInfo& key,
                                                 SuggestionTabId tab)
    {
        return getSuggestions (progression, *getSuggestionKeyMaterial (key), tab);
    }

    std::vector<ChordSuggestion> getSuggestions (const std::vector<Chord>& progression,
                                                 const SuggestionKeyMaterial& material,
                                                 const juce::String& tabId)
    {
        return getSuggestions (progression, material, suggestionTabOrDiatonic (tabId));
    }

    std::vector<ChordSuggestion> getSuggestions (const std::vector<Chord>& progression,
                                                 const SuggestionKeyMaterial& material,
                                                 SuggestionTabId tab)
    {
        // Nothing before the tab restriction has side effects, so a tab the scale
        // does not offer can be answered at once.
        if (! material.offersTab[(size_t) tab])
            return {};

        const auto& key = material.key;
        const Chord emptyProgressionChord;
        const Chord& last = progression.empty() ? emptyProgressionChord : progression.back();

        std::vector<ChordSuggestion> tabList;

        if (tab == Tab::diatonic)
        {
            tabList = buildCatalogueList (material, progression, last);
        }
        else
        {
            tabList = generateTab (tab, progression, material);

            // Only hybrid chords read the catalogue's scores.
            if (std::any_of (tabList.begin(), tabList.end(), isHybridEntry))
                applyHybridScores (tabList, progression, last, material);
        }

        const Chord context = progression.empty() ? last : prepareContextChord (last, key);

        std::optional<Chord> plainLast;
        if (isNamedForItsTarget (last))
            plainLast = readAsPlainRelatedIi (last);
        const Chord& ruleLast = plainLast.has_value() ? *plainLast : last;

        if (sameText (context.type, "secondary_dominant") && context.numeral.startsWith ("V7/") && tab == Tab::secondary)
            tabList.push_back (getRelatedIiSuggestion (context, key));

        addSecondaryDominantFollowUps (tabList, context, key, tab);

        if (progression.empty())
        {
            applyContextScoreRules (tabList, ruleLast, key.major);
        }
        else
        {
            addChromaticNeighbors (tabList, context, material, tab);
            raiseDominantPartners (tabList, context);
            applyContextScoreRules (tabList, ruleLast, key.major);
            applyLastChordFloors (tabList, last, key, material.tonicNumeral);
        }

        respellLeadingToneChords (tabList, material);
        applyProgressionScoreRules (tabList, context, key);

        if (! progression.empty() && last.root.isNotEmpty())
            capRepeatsOfLastChord (tabList, last);

        if (key.customScale)
            for (auto& suggestion : tabList)
                suggestion.score = 0.6;

        orderPairAndKeep (tabList, material, tab);
        return tabList;
    }
}

} // namespace ostinel
