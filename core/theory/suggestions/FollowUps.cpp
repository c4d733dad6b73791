/*
 * Adjusts a ready list of suggestions in place to suit the context chord, and appends a few chords
 * on certain tabs. After a secondary dominant it favours the resolution, the next link in the
 * chain of fifths and the usual detours; after a dominant seventh, the chords a half or whole step
 * away; and it ties dominants to their leading-tone counterparts. The overloads that take a tab id
 * as text look up the key and tab and pass them on. Most changes go through raiseScoreTo, but the
 * secondary dominant step also caps and sets scores directly.
 */
#include "FollowUps.h"
#include "SecondaryTab.h"
#include "SuggestionIds.h"
#include "SuggestionKeyMaterial.h"

#include "core/theory/ChordQualityId.h"
#include "core/theory/IdMatching.h"
#include "core/theory/DiatonicTables.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    const juce::String secondaryPrefix { "V7/" };

    bool contains (const std::vector<juce::String>& texts, const juce::String& text)
    {
        return isOneOf (text, texts);
    }

    juce::String leadingToneSeventh()
    {
        return juce::String ("vii") + TheorySymbols::diminished + "7";
    }

    // What usually follows a secondary dominant in a major key, beyond its own
    // resolution: deceptive and borrowed continuations.
    struct ContinuationRow
    {
        juce::String contextNumeral;
        std::vector<juce::String> numerals;
    };

    // The rows name the same chords as the tables for these four targets in DeceptiveTab.cpp, so
    // keep the two in step. The key is the whole context numeral; "V7/ii" has no row and gains
    // nothing here.
    const std::vector<ContinuationRow>& majorContinuations()
    {
        static const std::vector<ContinuationRow> rows = []
        {
            const auto& flat = TheorySymbols::flat;
            return std::vector<ContinuationRow> {
                { "V7/vi",  { "IV", "IVmaj7", "ii7", flat + "III", flat + "IIImaj7" } },
                { "V7/V",   { "N", flat + "II", flat + "IImaj7" } },
                { "V7/iii", { flat + "VII", flat + "VIImaj7", flat + "VII7" } },
                { "V7/IV",  { "iv7", flat + "VI", flat + "VImaj7", flat + "VII", flat + "VIImaj7" } },
            };
        }();
        return rows;
    }

    // Neighbours of a dominant seventh's root, in the order they are offered,
    // each with the accidental it is spelled with when the scale's numeral has none.
    struct Neighbour
    {
        int offset;
        int sign;
    };

    // Whole steps come before half steps, lower neighbours lean to flats and upper ones to sharps.
    // For G7 that means F and A, then G♭ and G♯, unless the scale's numeral carries its own
    // accidental.
    constexpr Neighbour dominantNeighbours[] = {
        { -2, -1 },
        { +2, +1 },
        { -1, -1 },
        { +1, +1 },
    };

    ChordSuggestion makeFollowUp (const juce::String& root, const juce::String& quality, const juce::String& numeral,
                                  const juce::String& category, const juce::String& type, double score, bool inKey)
    {
        return MusicTheory::makeSuggestion (root, quality, numeral, category, type, score, inKey, {}, {}, {}, {}, {});
    }
}

// Goes by numeral alone, so a chord listed more than once under different types is raised in each
// place.
void raiseScoresByNumeral (std::vector<ChordSuggestion>& suggestions, const std::vector<juce::String>& numerals, double value)
{
    for (auto& suggestion : suggestions)
        if (contains (numerals, suggestion.numeral))
            MusicTheory::raiseScoreTo (suggestion, value);
}

// The type must be diatonic as well, so a borrowed or chromatic chord with the same numeral keeps
// its score.
void raiseDiatonicScores (std::vector<ChordSuggestion>& suggestions, const std::vector<juce::String>& numerals, double value)
{
    for (auto& suggestion : suggestions)
        if (sameText (suggestion.type, suggestionIds().diatonic) && contains (numerals, suggestion.numeral))
            MusicTheory::raiseScoreTo (suggestion, value);
}

void addSecondaryDominantFollowUps (std::vector<ChordSuggestion>& suggestions,
                                    const Chord& contextChord,
                                    const KeyInfo& key,
                                    const juce::String& tabId)
{
    addSecondaryDominantFollowUps (suggestions, contextChord, MusicTheory::resolveKey (key), findSuggestionTab (tabId));
}

// Works in a fixed order: cap the other secondary dominants, set the resolution to 0.98, raise the
// next link to 0.92, then the minor form of a major target and the continuations. The cap has to
// come first, or it would pull the raised link back down to 0.4.
void addSecondaryDominantFollowUps (std::vector<ChordSuggestion>& suggestions,
                                    const Chord& contextChord,
                                    const ResolvedKey& key,
                                    std::optional<SuggestionTabId> tab)
{
    const auto& ids = suggestionIds();

    if (contextChord.type != ids.secondaryDominant || ! contextChord.numeral.startsWith (secondaryPrefix))
        return;

    // An empty tab equals no tab id, so a call without one changes scores but caps and appends
    // nothing.
    const bool secondaryTab = tab == SuggestionTabId::secondary;

    // The chain's next link is raised again below.
    if (secondaryTab)
        for (auto& suggestion : suggestions)
            if (sameText (suggestion.type, ids.secondaryDominant))
                suggestion.score = std::min (suggestion.score, 0.4);

    // Both sides lose one leading accidental before they are compared, so "♭VI" finds its row
    // whether or not the scale writes the flat. The full target is kept because spelling the root
    // needs the accidental.
    const auto target = contextChord.numeral.substring (secondaryPrefix.length());
    const auto bareTarget = MusicTheory::stripLeadingAccidental (target);

    const auto& table = *key.diatonicChords;
    const auto row = std::find_if (table.begin(), table.end(), [&] (const DiatonicChord& chord)
                                   { return MusicTheory::stripLeadingAccidental (chord.numeral) == bareTarget; });

    // Without a row there is no distance to work from, and only the cap above has taken effect. A
    // negative distance could also leave a negative remainder below and index in front of the
    // numerals.
    if (row == table.end() || row->semitones < 0)
        return;

    const int semitones = row->semitones;
    const bool targetIsMinor = isAnyQuality (row->quality, { ChordQualityId::min, ChordQualityId::dim });
    const int tonicPc = key.tonicPitchClass;
    const int targetRootPc = (tonicPc + semitones) % 12;
    const auto targetRoot = MusicTheory::spellRootForNumeral (key.tonic(), target, targetRootPc,
                                                              target.startsWith (TheorySymbols::flat) ? -1 : 1);

    // A fourth above the target is where the target would resolve if it were a dominant itself. In
    // major, V7/vi gives 9 + 5 = 14, reduced to 2, so the next link is V7/ii. V7/V gives 7 + 5 =
    // 12, reduced to 0: the tonic, where the chain ends in the key's own dominant.
    const auto& successor = key.scale->numerals[(size_t) ((semitones + 5) % 12)];
    const bool successorIsTonic = sameText (successor, "I") || sameText (successor, "i");

    // Resolution: set, not raised, so it leads the list.
    for (auto& suggestion : suggestions)
    {
        // The first match alone is set. The numeral must equal the bare target, so "V7" does not
        // stand in for "V".
        if (sameText (suggestion.type, ids.diatonic) && MusicTheory::stripLeadingAccidental (suggestion.numeral) == bareTarget)
        {
            suggestion.score = 0.98;
            break;
        }
    }

    if (successorIsTonic)
    {
        // The listed chord is found by its root's name, so this spelling has to agree with the
        // list's. It follows the key signature, unlike targetRoot, which leans to sharps unless
        // the target carries a flat.
        const auto root = MusicTheory::spellRootForNumeral (key.tonic(), target, targetRootPc, key.signatureDirection);
        const auto dominant = std::find_if (suggestions.begin(), suggestions.end(), [&] (const ChordSuggestion& s)
                                            { return sameText (s.root, root) && qualityIdOf (s.quality) == ChordQualityId::dom7 && sameText (s.type, ids.diatonic); });

        // A dominant seventh already listed is raised on whichever tab is shown, while a missing
        // one is appended on the diatonic tab alone. The iterator is not used after the append,
        // which may move the vector's storage.
        if (dominant != suggestions.end())
            MusicTheory::raiseScoreTo (*dominant, 0.92);
        else if (tab == SuggestionTabId::diatonic)
            suggestions.push_back (makeFollowUp (root, ids.seven, "V", ids.dominant, ids.diatonic, 0.92, true));
    }
    else
    {
        const auto nextLink = secondaryPrefix + successor;
        const auto link = std::find_if (suggestions.begin(), suggestions.end(), [&] (const ChordSuggestion& s)
                                        { return sameText (s.type, ids.secondaryDominant) && sameText (s.numeral, nextLink); });

        if (link != suggestions.end())
            MusicTheory::raiseScoreTo (*link, 0.92);
        else if (secondaryTab)
        {
            auto linkRoot = spellSecondaryRoot (key.key, successor, (semitones + 5) % 12, SecondaryChord::dominant);
            // The dominant of the successor has the target's root, since a fourth up and then a
            // fifth up make an octave, 5 + 7 = 12. The target's name therefore fits when no
            // spelling comes back.
            if (linkRoot.isEmpty())
                linkRoot = targetRoot;
            suggestions.push_back (makeFollowUp (linkRoot, ids.seven, nextLink, ids.secondary, ids.secondaryDominant, 0.92, false));
        }
    }

    // A major target may turn minor on its own root: after V7/V in C, a listed modal Gm7 rises.
    // Minor and diminished targets have no such turn, and a chord that is not listed is not added.
    if (! targetIsMinor)
    {
        const auto modal = std::find_if (suggestions.begin(), suggestions.end(), [&] (const ChordSuggestion& s)
                                         { return sameText (s.root, targetRoot) && qualityIdOf (s.quality) == ChordQualityId::min7 && sameText (s.type, ids.modal); });
        if (modal != suggestions.end())
            MusicTheory::raiseScoreTo (*modal, 0.8);
    }

    // These rise to 0.92 at most, short of the 0.98 given to the direct resolution.
    if (key.major)
        for (const auto& continuation : majorContinuations())
            if (continuation.contextNumeral == contextChord.numeral)
                raiseScoresByNumeral (suggestions, continuation.numerals, 0.92);
}

void addChromaticNeighbors (std::vector<ChordSuggestion>& suggestions,
                            const Chord& contextChord,
                            const KeyInfo& key,
                            const juce::String& tabId)
{
    // The material returned by the call lives until the end of this statement, so the reference
    // stays valid for the whole inner call.
    addChromaticNeighbors (suggestions, contextChord, *MusicTheory::getSuggestionKeyMaterial (key), findSuggestionTab (tabId));
}

// Serves a context chord of dominant seventh quality whatever its function. Each neighbour is
// tried as a dominant and as a minor seventh: a listed one is raised to 0.7, and the chromatic tab
// also gets its own entry.
void addChromaticNeighbors (std::vector<ChordSuggestion>& suggestions,
                            const Chord& contextChord,
                            const SuggestionKeyMaterial& material,
                            std::optional<SuggestionTabId> tab)
{
    const auto& ids = suggestionIds();

    if (contextChord.qualityId() != ChordQualityId::dom7 || contextChord.root.isEmpty())
        return;

    const auto& key = material.key;
    const int rootPc = MusicTheory::noteNameToPitchClass (contextChord.root);
    const bool chromaticTab = tab == SuggestionTabId::chromatic;

    // A listed chord is found by its root's name; equal names have equal pitch
    // classes, so the pitch classes rule most of the list out first.
    std::vector<int> listedPitchClasses;
    // Eight spare places cover what the chromatic tab appends: four neighbours in two qualities
    // each.
    listedPitchClasses.reserve (suggestions.size() + 8);
    for (const auto& s : suggestions)
        listedPitchClasses.push_back (MusicTheory::noteNameToPitchClass (s.root));

    for (const auto& neighbour : dominantNeighbours)
    {
        // For G7 the root is 7, so the neighbours are 5, 9, 6 and 8. The degree counts from the
        // tonic instead and picks the numeral.
        const int pitchClass = MusicTheory::wrapPitchClass (rootPc + neighbour.offset);
        const int degree = key.intervalOf (pitchClass);
        const auto& numeral = key.scale->numerals[(size_t) degree];

        // An accidental in the scale's numeral overrides the neighbour's own lean. If the scale
        // writes "♯IV" at that degree, the lower half step of G7 in C is spelled F♯ and not G♭.
        int sign = neighbour.sign;
        if (numeral.startsWith (TheorySymbols::sharp))
            sign = 1;
        else if (numeral.startsWith (TheorySymbols::flat))
            sign = -1;

        const auto root = MusicTheory::spellRootForNumeral (key.tonic(), numeral, pitchClass, sign);

        for (const bool dominant : { true, false })
        {
            const auto& quality = dominant ? ids.seven : ids.min7;
            const auto qualityId = dominant ? ChordQualityId::dom7 : ChordQualityId::min7;

            for (size_t i = 0; i < listedPitchClasses.size(); ++i)
            {
                // Position i must mean the same chord in both vectors. The cheap integer test
                // comes first, so names and qualities are compared for few entries.
                if (listedPitchClasses[i] == pitchClass && sameText (suggestions[i].root, root) && qualityIdOf (suggestions[i].quality) == qualityId)
                {
                    MusicTheory::raiseScoreTo (suggestions[i], 0.7);
                    break;
                }
            }

            if (chromaticTab)
            {
                // Slot 0 holds the numeral of the dominant seventh, slot 1 that of the minor
                // seventh.
                const auto& neighbourNumeral = material.neighbourNumerals[(size_t) degree][dominant ? 0 : 1];
                // Added whether or not a listed chord was raised just above. The pitch class
                // follows at once to keep both vectors aligned for the next round.
                suggestions.push_back (makeFollowUp (root, quality, neighbourNumeral, ids.chromaticNeighbor, ids.chromatic, 0.7, false));
                listedPitchClasses.push_back (pitchClass);
            }
        }
    }
}

void raiseDominantPartners (std::vector<ChordSuggestion>& suggestions, const Chord& contextChord)
{
    const auto& numeral = contextChord.numeral;
    if (numeral.isEmpty())
        return;

    struct Partners
    {
        // Members are initialised in the order they are declared, and the prefix and the list of
        // leading tones are built from these two, so the two must stay above them.
        juce::String leadingTriad { juce::String ("vii") + TheorySymbols::diminished };
        juce::String leadingSeventh { leadingToneSeventh() };
        juce::String secondaryLeadingPrefix { leadingSeventh + "/" };
        std::vector<juce::String> leadingTones { leadingTriad, leadingSeventh };
        std::vector<juce::String> dominants { "V", "V7" };
    };
    static const Partners partners;

    // Triad and seventh count alike on both sides: V or V7 raises vii° and vii°7, and either of
    // those raises V and V7.
    if (sameText (numeral, "V") || sameText (numeral, "V7"))
        raiseScoresByNumeral (suggestions, partners.leadingTones, 0.85);
    else if (numeral == partners.leadingTriad || numeral == partners.leadingSeventh)
        raiseScoresByNumeral (suggestions, partners.dominants, 0.85);

    // The same pairing for other targets, in sevenths alone: "V7/ii" raises "vii°7/ii" and the
    // reverse, with the text after the slash carried over unchanged. A plain "V7" lacks the slash,
    // so a numeral handled above does not match here as well.
    if (numeral.startsWith (secondaryPrefix))
        raiseScoresByNumeral (suggestions, { partners.secondaryLeadingPrefix + numeral.substring (secondaryPrefix.length()) }, 0.85);
    else if (numeral.startsWith (partners.secondaryLeadingPrefix))
        raiseScoresByNumeral (suggestions, { secondaryPrefix + numeral.substring (partners.secondaryLeadingPrefix.length()) }, 0.85);
}

} // namespace ostinel
