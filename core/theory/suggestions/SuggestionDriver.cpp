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
#include "SuggestionTabs.h"
#include "TransitionTables.h"

#include "core/theory/CustomScales.h"
#include "core/theory/DiatonicTables.h"
#include "core/theory/IdMatching.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace ostinel
{

namespace
{
    enum TabIndex { diatonicTab, secondaryTab, modalTab, chromaticTab, tritoneTab, deceptiveTab, polychordTab };

    // Scales whose catalogue chords start from 0.6 rather than 0.4: their few
    // chords are all characteristic.
    double baseScore (const KeyInfo& key)
    {
        if (key.isChurchMode())
            return 0.6;

        return isOneOf (key.mode, { "phrygian_dominant", "harmonic_major", "double_harmonic_major", "lydian_dominant",
                                    "lydian_augmented", "altered_dominant", "mixolydian_b6", "whole_tone",
                                    "octatonic_hw", "octatonic_wh", "harmonic_minor", "melodic_minor" })
                   ? 0.6 : 0.4;
    }

    juce::String tonicNumeral (const KeyInfo& key, const ScaleInfo& scale)
    {
        if (key.isChurchMode())
            return scale.numerals[0];
        return key.mode == "major" ? "I" : "i";
    }

    // The tonic chords that open a progression in the colour scales.
    bool isCharacteristicTonic (const juce::String& scaleId, const juce::String& numeral)
    {
        struct Row
        {
            const char* scaleId;
            std::vector<juce::String> numerals;
        };

        static const std::vector<Row> rows {
            { "phrygian_dominant",     { "I", "I7", "iv" } },
            { "harmonic_major",        { "I", "Imaj7" } },
            { "double_harmonic_major", { "I", "Imaj7" } },
            { "lydian_dominant",       { "I", "I7" } },
            { "lydian_augmented",      { "I+", "I+(maj7)" } },
            { "mixolydian_b6",         { "I", "I7" } },
            { "harmonic_minor",        { "i", "i(maj7)" } },
            { "melodic_minor",         { "i", "i6", "i(maj7)" } },
        };

        for (const auto& row : rows)
            if (scaleId == row.scaleId)
                return isOneOf (numeral, row.numerals);
        return false;
    }

    // Scales whose "characteristic_tonic" entries always score 0.9.
    bool favoursCharacteristicTonic (const juce::String& scaleId)
    {
        return isOneOf (scaleId, { "lydian_dominant", "lydian_augmented", "altered_dominant", "mixolydian_b6" });
    }

    // Shortens a numeral to the form the transition tables hold. A row numeral
    // keeps the diminished mark of a half-diminished seventh ("iiø7" reads as
    // "ii°"); an entry numeral does not ("viiø7" reads as "vii").
    juce::String shortenNumeral (const juce::String& numeral, bool keepDiminishedMark)
    {
        static const juce::String halfDiminishedSeventh = TheorySymbols::halfDiminished + "7";
        static const juce::String diminishedSeventh = TheorySymbols::diminished + "7";

        if (numeral.endsWith ("(maj7)"))
            return numeral.dropLastCharacters (6);
        if (numeral.endsWith ("maj7"))
            return numeral.dropLastCharacters (4);
        if (numeral.endsWith (halfDiminishedSeventh))
            return numeral.dropLastCharacters (2) + (keepDiminishedMark ? TheorySymbols::diminished : juce::String());
        if (numeral.endsWith (diminishedSeventh) || numeral.endsWith ("7") || numeral.endsWith ("6"))
            return numeral.dropLastCharacters (1);
        return numeral;
    }

    const TransitionRow* findTransitionRow (const TransitionTable& table, const juce::String& lastNumeral)
    {
        auto row = table.find (lastNumeral);
        if (row == table.end())
        {
            const auto shortened = shortenNumeral (lastNumeral, true);
            if (shortened != lastNumeral)
                row = table.find (shortened);
        }
        return row == table.end() ? nullptr : &row->second;
    }

    std::optional<double> findTransitionWeight (const TransitionRow& row, const juce::String& numeral)
    {
        auto entry = row.find (numeral);
        if (entry != row.end())
            return entry->second;

        const auto shortened = shortenNumeral (numeral, false);
        if (shortened != numeral)
        {
            entry = row.find (shortened);
            if (entry != row.end())
                return entry->second;
        }

        if (shortened.startsWith (TheorySymbols::flat))
        {
            entry = row.find (shortened.substring (1));
            if (entry != row.end())
                return entry->second;
        }

        return std::nullopt;
    }

    // The numeral the transition tables are read from, for the last chord.
    juce::String transitionNumeralOf (const Chord& last, const KeyInfo& key)
    {
        juce::String numeral;

        if (last.type == "polychord")
            numeral = MusicTheory::getRomanNumeral (last, key).numeral;
        else if (last.numeral == "Hyb V7")
            numeral = "V7";
        else if (last.numeral == "Hyb IV")
            numeral = (key.mode == "major" || key.mode == "melodic_minor") ? "IV" : "iv";
        else
            numeral = MusicTheory::analyzeChordFunction (last, key).numeral;

        // The minor table knows the major dominant by its own rows.
        if (key.mode == "minor" && numeral == "v")
        {
            if (last.quality == "7")
                numeral = "V7";
            else if (last.quality == "maj")
                numeral = "V";
        }

        return numeral;
    }

    // How the catalogue's chords are scored after the progression so far.
    struct CatalogueScoring
    {
        std::vector<FunctionCatalogEntry> catalogue;
        bool anyUpperRoot = false;
        double base = 0.0;
        juce::String tonic;
        bool alwaysCharacteristic = false;
        const TransitionRow* row = nullptr;

        CatalogueScoring (const std::vector<Chord>& progression, const Chord& last, const KeyInfo& key, const ScaleInfo& scale)
            : catalogue (MusicTheory::getFunctionCatalog (key)),
              base (baseScore (key)),
              tonic (tonicNumeral (key, scale)),
              alwaysCharacteristic (favoursCharacteristicTonic (key.mode))
        {
            anyUpperRoot = std::any_of (catalogue.begin(), catalogue.end(),
                                        [] (const FunctionCatalogEntry& entry) { return entry.upperRoot.isNotEmpty(); });

            // A rest has no numeral to read the table from (its empty root would read
            // as C, whatever degree that is in the key), so after a rest the base
            // scores stand.
            if (! progression.empty() && last.root.isNotEmpty())
                row = findTransitionRow (MusicTheory::getTransitionTable (scale.transitionTableId), transitionNumeralOf (last, key));
        }

        // Before clamping to 0..1.
        double scoreOf (const FunctionCatalogEntry& entry, const std::vector<Chord>& progression,
                        const Chord& last, const KeyInfo& key) const
        {
            double score = 0.0;

            if (progression.empty())
            {
                score = (entry.numeral == tonic || isCharacteristicTonic (key.mode, entry.numeral)) ? 0.9 : 0.55;
            }
            else
            {
                const bool repeatsLast = entry.root == last.root && entry.quality == last.quality
                                      && (! anyUpperRoot || entry.upperRoot == last.upperRoot);
                score = repeatsLast ? base - 0.5 : base;

                if (row != nullptr)
                    if (const auto weight = findTransitionWeight (*row, entry.numeral))
                        score = *weight;
            }

            if (alwaysCharacteristic && entry.function == "characteristic_tonic")
                score = 0.9;

            return score;
        }
    };

    // The key's function catalogue as scored candidates, then the six-four before
    // the dominant.
    std::vector<ChordSuggestion> buildCatalogueList (const std::vector<Chord>& progression,
                                                     const Chord& last,
                                                     const KeyInfo& key,
                                                     const ScaleInfo& scale)
    {
        const CatalogueScoring scoring (progression, last, key, scale);
        static const juce::String polychordType { "polychord" }, diatonicType { "diatonic" };

        std::vector<ChordSuggestion> list;
        list.reserve (scoring.catalogue.size() + 1);

        for (const auto& entry : scoring.catalogue)
            list.push_back (MusicTheory::makeSuggestion (entry.root, entry.quality, entry.numeral, entry.function,
                                                         entry.upperRoot.isNotEmpty() ? polychordType : diatonicType,
                                                         scoring.scoreOf (entry, progression, last, key), entry.inKey,
                                                         entry.extensions, entry.variants,
                                                         entry.upperRoot, entry.upperQuality, entry.bass));

        if (key.mode == "major" || key.isMinorFamily())
        {
            // The inversion alone marks the six-four; it has no slash bass.
            const bool major = key.mode == "major";
            ChordSuggestion sixFour;
            sixFour.root = key.tonic;
            sixFour.quality = major ? "maj" : "min";
            sixFour.display = MusicTheory::buildChordSymbol (sixFour.root, sixFour.quality, {});
            sixFour.numeral = major ? "I(6-4)" : "i(6-4)";
            sixFour.category = "dominant";
            sixFour.type = "diatonic";
            sixFour.score = 0.55;
            sixFour.inKey = true;
            sixFour.inversion = 2;
            list.push_back (std::move (sixFour));
        }

        return list;
    }

    std::vector<ChordSuggestion> generateTab (int tabIndex, const std::vector<Chord>& progression, const KeyInfo& key)
    {
        switch (tabIndex)
        {
            case secondaryTab:
            {
                auto list = MusicTheory::getSecondarySuggestions (key);
                if (progression.empty())
                    for (auto& suggestion : list)
                        suggestion.score = std::min (suggestion.score, 0.75);
                return list;
            }
            case modalTab:     return MusicTheory::getModalSuggestions (progression, key);
            case chromaticTab: return MusicTheory::getChromaticSuggestions (key, progression);
            case tritoneTab:   return MusicTheory::getTritoneSubstitutions (progression, key);
            case deceptiveTab: return MusicTheory::getDeceptiveResolutions (progression, key);
            case polychordTab: return MusicTheory::getPolychordSuggestions (progression, key);
            default:           return {};
        }
    }

    bool isHybridEntry (const ChordSuggestion& suggestion)
    {
        return suggestion.category == "hybrid_v7" || suggestion.category == "hybrid_iv";
    }

    // Hybrid chords over the dominant and the subdominant score as well as the
    // best catalogue dominant and subdominant. Only those catalogue chords are
    // scored; none of the list is built.
    void applyHybridScores (std::vector<ChordSuggestion>& tabList, const std::vector<Chord>& progression,
                            const Chord& last, const KeyInfo& key, const ScaleInfo& scale)
    {
        std::optional<double> dominantMax, subdominantMax;

        const auto takeMax = [] (std::optional<double>& best, double score)
        {
            best = best.has_value() ? std::max (*best, score) : score;
        };

        const CatalogueScoring scoring (progression, last, key, scale);
        const auto scoreOf = [&] (const FunctionCatalogEntry& entry)
        {
            return juce::jlimit (0.0, 1.0, scoring.scoreOf (entry, progression, last, key));
        };

        // The six-four after the catalogue is neither.
        for (const auto& entry : scoring.catalogue)
        {
            if (isOneOf (entry.numeral, { "V", "V7" }))
                takeMax (dominantMax, scoreOf (entry));
            else if (isOneOf (entry.numeral, { "IV", "IVmaj7", "iv", "iv7" }))
                takeMax (subdominantMax, scoreOf (entry));
        }

        for (auto& suggestion : tabList)
        {
            if (suggestion.category == "hybrid_v7" && dominantMax.has_value())
                suggestion.score = *dominantMax;
            else if (suggestion.category == "hybrid_iv" && subdominantMax.has_value())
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

    // The last chord restated as the dominant seventh it stands for, for the
    // follow-up passes and the progression rules.
    Chord prepareContextChord (const Chord& last, const KeyInfo& key, int tonicPc)
    {
        Chord context = last;
        const int direction = key.getSignatureDirection();

        if (isSecondaryDominantAwayFromTonic (last, key) && ! last.numeral.startsWith ("V7/") && last.numeral.contains ("/"))
        {
            // A secondary dominant written in another form ("vii°7/ii", "V/ii" ...).
            const auto target = MusicTheory::stripLeadingAccidental (last.numeral.fromLastOccurrenceOf ("/", false, false));
            const auto sameNumeral = [&] (const DiatonicChord& row)
            {
                return MusicTheory::stripLeadingAccidental (row.numeral) == target;
            };

            const auto* row = findDiatonicRow (MusicTheory::getDiatonicChords (key.mode), sameNumeral);

            if (row == nullptr && key.mode == "minor")
            {
                const auto lowerTarget = AsciiCase::toLower (target);
                row = findDiatonicRow (MusicTheory::getMinorDiatonicChords(), [&] (const DiatonicChord& r)
                                       { return AsciiCase::toLower (MusicTheory::stripLeadingAccidental (r.numeral)) == lowerTarget; });
            }

            if (row == nullptr)
                row = findDiatonicRow (MusicTheory::getMajorDiatonicChords(), sameNumeral);

            if (row != nullptr)
            {
                context.root = MusicTheory::noteNameForSign ((tonicPc + row->semitones + 7) % 12, direction);
                context.quality = "7";
                context.numeral = "V7/" + row->numeral;
                context.type = "secondary_dominant";
            }
        }
        else if (last.type == "polychord" && last.quality == "7")
        {
            const int target = MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (last.root) - tonicPc - 7);

            if (target == 0)
            {
                context.numeral = "V7";
                context.type = "diatonic";
            }
            else if (const auto* row = findDiatonicRow (MusicTheory::getDiatonicChords (key.mode),
                                                         [&] (const DiatonicChord& r) { return r.semitones == target; }))
            {
                context.numeral = "V7/" + row->numeral;
                context.type = "secondary_dominant";
            }
        }
        else if (last.type == "tritone_sub")
        {
            context.numeral = last.numeral.startsWith ("Sub") ? last.numeral.substring (3) : last.numeral;
            context.root = MusicTheory::noteNameForSign ((MusicTheory::noteNameToPitchClass (last.root) + 6) % 12, direction);
            context.quality = "7";
            context.type = context.numeral.startsWith ("V7/") ? "secondary_dominant" : "diatonic";
        }

        return context;
    }

    void applyLastChordFloors (std::vector<ChordSuggestion>& tabList,
                               const Chord& last,
                               const KeyInfo& key,
                               const juce::String& tonic,
                               int tonicPc)
    {
        if (last.type == "tritone_sub" && last.numeral == "SubV7")
        {
            const auto bareTonic = MusicTheory::stripLeadingAccidental (tonic);
            for (auto& suggestion : tabList)
                if (suggestion.type == "diatonic" && MusicTheory::stripLeadingAccidental (suggestion.numeral) == bareTonic)
                    MusicTheory::raiseScoreTo (suggestion, 0.95);
        }

        // After ♭VI in minor: the predominants and, less so, the tonic.
        if (key.mode == "minor" && isOneOf (last.quality, { "maj", "maj7" })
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
                if (suggestion.type != "diatonic")
                    continue;
                if (isOneOf (suggestion.numeral, predominants))
                    MusicTheory::raiseScoreTo (suggestion, 0.8);
                else if (isOneOf (suggestion.numeral, { "i", "i7" }))
                    MusicTheory::raiseScoreTo (suggestion, 0.65);
            }
        }
    }

    // The name of the note a diatonic semitone below the tonic ("E#" in F# major,
    // "C" in Db major); empty when the tonic is no note name.
    juce::String leadingToneName (const juce::String& tonic)
    {
        if (tonic.isEmpty())
            return {};

        const int letterIndex = MusicTheory::letterIndexOf (tonic[0]);
        if (letterIndex < 0)
            return {};

        int tonicPc = MusicTheory::letterSemitones[letterIndex];

        for (auto p = tonic.getCharPointer() + 1; ! p.isEmpty(); ++p)
        {
            if (*p == '#')
                ++tonicPc;
            else if (*p == 'b')
                --tonicPc;
        }

        return MusicTheory::spellPitchClassOnLetter (letterIndex + 6, tonicPc + 11);
    }

    // Leading-tone diminished chords are spelled on the letter below the tonic,
    // whatever table their generator took the root from.
    void respellLeadingToneChords (std::vector<ChordSuggestion>& tabList, const KeyInfo& key, int tonicPc)
    {
        const auto name = leadingToneName (key.tonic);
        if (name.isEmpty())
            return;

        const int leadingPc = (tonicPc + 11) % 12;

        for (auto& suggestion : tabList)
        {
            if (isOneOf (suggestion.quality, { "dim", "dim7" })
                && MusicTheory::noteNameToPitchClass (suggestion.root) == leadingPc && suggestion.root != name)
            {
                suggestion.root = name;
                suggestion.display = MusicTheory::buildChordSymbol (name, suggestion.quality, {});
            }
        }
    }

    void capRepeatsOfLastChord (std::vector<ChordSuggestion>& tabList, const Chord& last)
    {
        const int lastRootPc = MusicTheory::noteNameToPitchClass (last.root);

        for (auto& suggestion : tabList)
            if (suggestion.quality == last.quality && suggestion.numeral == last.numeral && suggestion.bass == last.bass
                && suggestion.upperRoot == last.upperRoot && MusicTheory::noteNameToPitchClass (suggestion.root) == lastRootPc)
                suggestion.score = std::min (suggestion.score, 0.45);
    }

    // Each "V7/x" is followed by the first later "vii°7/x", whatever their scores.
    std::vector<ChordSuggestion> pairSecondaryDominants (std::vector<ChordSuggestion>& sorted)
    {
        static const juce::String leadingPrefix = juce::String ("vii") + TheorySymbols::diminished + "7/";

        std::vector<ChordSuggestion> result;
        result.reserve (sorted.size());
        std::vector<bool> taken (sorted.size(), false);

        for (size_t i = 0; i < sorted.size(); ++i)
        {
            if (taken[i])
                continue;

            taken[i] = true;
            const bool pairs = sorted[i].type == "secondary_dominant" && sorted[i].numeral.startsWith ("V7/");
            const auto partner = pairs ? leadingPrefix + sorted[i].numeral.substring (3) : juce::String();
            result.push_back (std::move (sorted[i]));

            if (! pairs)
                continue;

            for (size_t j = i + 1; j < sorted.size(); ++j)
            {
                if (! taken[j] && sorted[j].type == "secondary_dominant" && sorted[j].numeral == partner)
                {
                    taken[j] = true;
                    result.push_back (std::move (sorted[j]));
                    break;
                }
            }
        }

        return result;
    }
}

namespace MusicTheory
{
    std::vector<ChordSuggestion> getSuggestions (const std::vector<Chord>& progression,
                                                 const KeyInfo& key,
                                                 const juce::String& tabId)
    {
        const auto tab = normaliseTabId (tabId);
        const auto& scale = getScaleInfo (key.mode);

        // Nothing before the tab restriction has side effects, so a tab the scale
        // does not offer can be answered at once.
        if (! scale.scaleAllowsTab (tab))
            return {};

        const Chord emptyProgressionChord;
        const Chord& last = progression.empty() ? emptyProgressionChord : progression.back();
        const int tonicPc = noteNameToPitchClass (key.tonic);
        const int tabIndex = getTabIndex (tab);

        std::vector<ChordSuggestion> tabList;

        if (tabIndex == diatonicTab)
        {
            tabList = buildCatalogueList (progression, last, key, scale);
        }
        else
        {
            tabList = generateTab (tabIndex, progression, key);

            // Only hybrid chords read the catalogue's scores.
            if (std::any_of (tabList.begin(), tabList.end(), isHybridEntry))
                applyHybridScores (tabList, progression, last, key, scale);
        }

        const Chord context = progression.empty() ? last : prepareContextChord (last, key, tonicPc);

        if (context.type == "secondary_dominant" && context.numeral.startsWith ("V7/") && tab == "secondary")
            tabList.push_back (getRelatedIiSuggestion (context, key));

        addSecondaryDominantFollowUps (tabList, context, key, tab);

        if (progression.empty())
        {
            applyContextScoreRules (tabList, last, key);
        }
        else
        {
            addChromaticNeighbors (tabList, context, key, tab);
            raiseDominantPartners (tabList, context);
            applyContextScoreRules (tabList, last, key);
            applyLastChordFloors (tabList, last, key, tonicNumeral (key, scale), tonicPc);
        }

        respellLeadingToneChords (tabList, key, tonicPc);
        applyProgressionScoreRules (tabList, context, key);

        if (! progression.empty() && last.root.isNotEmpty())
            capRepeatsOfLastChord (tabList, last);

        if (parseCustomScaleId (key.mode).has_value())
            for (auto& suggestion : tabList)
                suggestion.score = 0.6;

        sortSuggestionsByScore (tabList);
        auto result = pairSecondaryDominants (tabList);

        if (! restrictToTab (result, key, tab))
            return {};
        return result;
    }
}

} // namespace ostinel
