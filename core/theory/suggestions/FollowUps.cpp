#include "FollowUps.h"
#include "SecondaryTab.h"

#include "core/theory/DiatonicTables.h"
#include "core/theory/Notes.h"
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
        return std::find (texts.begin(), texts.end(), text) != texts.end();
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

void raiseScoresByNumeral (std::vector<ChordSuggestion>& suggestions, const std::vector<juce::String>& numerals, double value)
{
    for (auto& suggestion : suggestions)
        if (contains (numerals, suggestion.numeral))
            MusicTheory::raiseScoreTo (suggestion, value);
}

void raiseDiatonicScores (std::vector<ChordSuggestion>& suggestions, const std::vector<juce::String>& numerals, double value)
{
    for (auto& suggestion : suggestions)
        if (suggestion.type == "diatonic" && contains (numerals, suggestion.numeral))
            MusicTheory::raiseScoreTo (suggestion, value);
}

void addSecondaryDominantFollowUps (std::vector<ChordSuggestion>& suggestions,
                                    const Chord& contextChord,
                                    const KeyInfo& key,
                                    const juce::String& tabId)
{
    if (contextChord.type != "secondary_dominant" || ! contextChord.numeral.startsWith (secondaryPrefix))
        return;

    const bool secondaryTab = tabId == "secondary";

    // The chain's next link is raised again below.
    if (secondaryTab)
        for (auto& suggestion : suggestions)
            if (suggestion.type == "secondary_dominant")
                suggestion.score = std::min (suggestion.score, 0.4);

    const auto target = contextChord.numeral.substring (secondaryPrefix.length());
    const auto bareTarget = MusicTheory::stripLeadingAccidental (target);

    const auto& table = MusicTheory::getDiatonicChords (key.mode);
    const auto row = std::find_if (table.begin(), table.end(), [&] (const DiatonicChord& chord)
                                   { return MusicTheory::stripLeadingAccidental (chord.numeral) == bareTarget; });

    if (row == table.end() || row->semitones < 0)
        return;

    const int semitones = row->semitones;
    const bool targetIsMinor = row->quality == "min" || row->quality == "dim";
    const int tonicPc = MusicTheory::noteNameToPitchClass (key.tonic);
    const int targetRootPc = (tonicPc + semitones) % 12;
    const auto targetRoot = MusicTheory::noteNameForSign (targetRootPc, target.startsWith (TheorySymbols::flat) ? -1 : 1);

    const auto successor = MusicTheory::getScaleNumeral ((semitones + 5) % 12, key.mode);
    const bool successorIsTonic = successor == "I" || successor == "i";

    // Resolution: set, not raised, so it leads the list.
    for (auto& suggestion : suggestions)
    {
        if (suggestion.type == "diatonic" && MusicTheory::stripLeadingAccidental (suggestion.numeral) == bareTarget)
        {
            suggestion.score = 0.98;
            break;
        }
    }

    if (successorIsTonic)
    {
        const auto root = MusicTheory::noteNameForSign (targetRootPc, key.getSignatureDirection());
        const auto dominant = std::find_if (suggestions.begin(), suggestions.end(), [&] (const ChordSuggestion& s)
                                            { return s.root == root && s.quality == "7" && s.type == "diatonic"; });

        if (dominant != suggestions.end())
            MusicTheory::raiseScoreTo (*dominant, 0.92);
        else if (tabId == "diatonic")
            suggestions.push_back (makeFollowUp (root, "7", "V", "dominant", "diatonic", 0.92, true));
    }
    else
    {
        const auto nextLink = secondaryPrefix + successor;
        const auto link = std::find_if (suggestions.begin(), suggestions.end(), [&] (const ChordSuggestion& s)
                                        { return s.type == "secondary_dominant" && s.numeral == nextLink; });

        if (link != suggestions.end())
            MusicTheory::raiseScoreTo (*link, 0.92);
        else if (secondaryTab)
        {
            auto linkRoot = spellSecondaryRoot (key, successor, (semitones + 5) % 12, SecondaryChord::dominant);
            if (linkRoot.isEmpty())
                linkRoot = targetRoot;
            suggestions.push_back (makeFollowUp (linkRoot, "7", nextLink, "secondary", "secondary_dominant", 0.92, false));
        }
    }

    if (! targetIsMinor)
    {
        const auto modal = std::find_if (suggestions.begin(), suggestions.end(), [&] (const ChordSuggestion& s)
                                         { return s.root == targetRoot && s.quality == "min7" && s.type == "modal"; });
        if (modal != suggestions.end())
            MusicTheory::raiseScoreTo (*modal, 0.8);
    }

    if (key.mode == "major")
        for (const auto& continuation : majorContinuations())
            if (continuation.contextNumeral == contextChord.numeral)
                raiseScoresByNumeral (suggestions, continuation.numerals, 0.92);
}

void addChromaticNeighbors (std::vector<ChordSuggestion>& suggestions,
                            const Chord& contextChord,
                            const KeyInfo& key,
                            const juce::String& tabId)
{
    if (contextChord.quality != "7" || contextChord.root.isEmpty())
        return;

    const int rootPc = MusicTheory::noteNameToPitchClass (contextChord.root);
    const int tonicPc = MusicTheory::noteNameToPitchClass (key.tonic);
    const auto& numerals = MusicTheory::getScaleInfo (key.mode).numerals;
    const bool chromaticTab = tabId == "chromatic";

    for (const auto& neighbour : dominantNeighbours)
    {
        const int pitchClass = MusicTheory::wrapPitchClass (rootPc + neighbour.offset);
        const auto& numeral = numerals[(size_t) MusicTheory::wrapPitchClass (pitchClass - tonicPc)];

        int sign = neighbour.sign;
        if (numeral.startsWith (TheorySymbols::sharp))
            sign = 1;
        else if (numeral.startsWith (TheorySymbols::flat))
            sign = -1;

        const auto root = MusicTheory::noteNameForSign (pitchClass, sign);

        for (const char* quality : { "7", "min7" })
        {
            const bool dominant = juce::String (quality) == "7";
            const auto neighbourNumeral = (dominant ? AsciiCase::toUpper (numeral) : AsciiCase::toLower (numeral)) + "7";

            const auto listed = std::find_if (suggestions.begin(), suggestions.end(), [&] (const ChordSuggestion& s)
                                              { return s.root == root && s.quality == quality; });
            if (listed != suggestions.end())
                MusicTheory::raiseScoreTo (*listed, 0.7);

            if (chromaticTab)
                suggestions.push_back (makeFollowUp (root, quality, neighbourNumeral, "chromatic_neighbor", "chromatic", 0.7, false));
        }
    }
}

void raiseDominantPartners (std::vector<ChordSuggestion>& suggestions, const Chord& contextChord)
{
    const auto& numeral = contextChord.numeral;
    if (numeral.isEmpty())
        return;

    const auto leadingTriad = juce::String ("vii") + TheorySymbols::diminished;
    const auto leadingSeventh = leadingToneSeventh();

    if (numeral == "V" || numeral == "V7")
        raiseScoresByNumeral (suggestions, { leadingTriad, leadingSeventh }, 0.85);
    else if (numeral == leadingTriad || numeral == leadingSeventh)
        raiseScoresByNumeral (suggestions, { "V", "V7" }, 0.85);

    const auto secondaryLeadingPrefix = leadingSeventh + "/";

    if (numeral.startsWith (secondaryPrefix))
        raiseScoresByNumeral (suggestions, { secondaryLeadingPrefix + numeral.substring (secondaryPrefix.length()) }, 0.85);
    else if (numeral.startsWith (secondaryLeadingPrefix))
        raiseScoresByNumeral (suggestions, { secondaryPrefix + numeral.substring (secondaryLeadingPrefix.length()) }, 0.85);
}

} // namespace ostinel
