/*
 * Finds chords of a source key that lead convincingly into a target key. The modal and chromatic
 * finders run with the keys swapped; each hit is turned round, respelled, scored by running the
 * suggestion engine after it, and filed under its root and sounding tones. Once all hits are in,
 * the best-scoring reading of each chord is kept if it passes a threshold, and the survivors are
 * grouped by title. A mutex-guarded cache shared by the whole process sits in front of this work.
 * An empty optional means the build was cancelled, while an empty list means there are no groups
 * to offer.
 */
#include "ColourPivots.h"

#include "OfferedChords.h"

#include "core/theory/Chord.h"
#include "core/theory/ChordQualityId.h"
#include "core/theory/CustomScales.h"
#include "core/theory/DiatonicTables.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"
#include "core/theory/suggestions/SuggestionDriver.h"

#include <map>
#include <mutex>
#include <utility>

namespace ostinel
{

namespace
{
    // Filters the engine's follow-ups, so that slash chords, inversions, polychords and
    // insertBefore suggestions never count as an arrival in the new key.
    bool isPlainRootPositionChord (const ChordSuggestion& s)
    {
        return s.upperRoot.isEmpty() && s.bass.isEmpty() && s.inversion == 0 && ! s.insertBefore && s.root.isNotEmpty();
    }

    // Reverses the finders' results and keeps the chords that lead on strongly.
    class ColourPivotBuilder
    {
    public:
        // Both keys are held by reference and must outlive the builder. Both scales need at least
        // one degree, because front() is read for each tonic triad; buildColourPivotGroups checks
        // this before constructing.
        ColourPivotBuilder (const KeyInfo& source, const KeyInfo& target, const std::atomic<bool>* cancelFlag)
            : from (source), to (target), cancel (cancelFlag),
              targetScale (MusicTheory::getScaleInfo (to.mode)),
              targetTonic (MusicTheory::noteNameToPitchClass (to.tonic))
        {
            const auto& sourceScale = MusicTheory::getScaleInfo (from.mode);
            targetTonicFamily = triadFamily (targetScale.degrees.front().triadQuality);
            sourceTonicChord = Chord (from.tonic, sourceScale.degrees.front().triadQuality);
            sourceTonicChord.numeral = MusicTheory::getRomanNumeral (sourceTonicChord, from).numeral;
        }

        // False once the build was cancelled.
        bool addColourCandidate (ChordSuggestion candidate, const juce::String& title, const juce::String& source,
                                 bool renumber)
        {
            // The finders ran from the target key, so the left side belongs to the target and the
            // right side to the source: "X → Y" is rebuilt below as "Y → X". A numeral without an
            // arrow serves as both sides.
            const auto& arrow = TheorySymbols::arrow;
            const int arrowAt = candidate.numeral.indexOf (arrow);
            const auto left = arrowAt < 0 ? candidate.numeral : candidate.numeral.substring (0, arrowAt);
            const auto right = arrowAt < 0 ? candidate.numeral : candidate.numeral.substring (arrowAt + arrow.length());

            const auto targetSide = renumber
                ? MusicTheory::getRomanNumeral (Chord (candidate.root, candidate.quality), to).numeral
                : left;

            // The source key's dominant seventh reheard as the target's German sixth.
            if (title == "Ger+6")
                candidate.quality = "ger6";

            candidate.numeral = right + arrow + targetSide;

            // Spelled in the source key, where the pivot is played: on its numeral's letter there.
            const int root = MusicTheory::noteNameToPitchClass (candidate.root);
            candidate.root = MusicTheory::spellRootOnDegree (from.tonic, degreeOfNumeralSide (right), root,
                                                             from.getSignatureDirection());
            candidate.display = MusicTheory::buildChordSymbol (candidate.root, candidate.quality, {});

            // Built from pitch classes after the change to ger6, so the same sounding chord on the
            // same root shares one entry whatever its title or spelling.
            const OfferedChordKey key { root, chordPitchClassMask (root, candidate.quality) };
            auto [filed, isNew] = candidatesByKey.try_emplace (key);
            if (isNew)
                keyOrder.push_back (key);

            // Scored only after the rewrite, since the engine is given the candidate as it reads
            // in the source key. On cancellation a new entry can stay empty, so the caller must
            // abandon the whole build.
            const auto followUp = colourFollowUpScore (candidate);
            if (! followUp)
                return false;

            filed->second.push_back ({ std::move (candidate), title, source, *followUp });
            return true;
        }

        std::vector<SuggestionGroup> selectGroups() const
        {
            // Fixes the order of the groups, which the sorted map below would lose. A title
            // missing from this list would be dropped without notice.
            static const char* const titles[] = {
                "Modal", "Neapolitan", "Ger+6", "Chromatic Mediant", "Ascending Dim", "Descending Dim"
            };

            std::map<juce::String, std::vector<ChordSuggestion>> kept;
            for (const auto& key : keyOrder)
            {
                const auto& candidates = candidatesByKey.at (key);
                const ColourCandidate* best = nullptr;
                bool onlyLocrian = true;
                for (const auto& candidate : candidates)
                {
                    // The strict comparison lets the earliest candidate win a tie. Modal
                    // candidates are added first, so they win ties against chromatic ones.
                    if (best == nullptr || candidate.followUpScore > best->followUpScore)
                        best = &candidate;
                    // One finding from any other source is enough to clear this, even if the
                    // Locrian candidate scores best.
                    onlyLocrian = onlyLocrian && candidate.source == "Locrian";
                }

                // A score of exactly 0.75 is not enough.
                if (best != nullptr && best->followUpScore > 0.75 && ! onlyLocrian)
                    kept[best->title].push_back (best->chord);
            }

            std::vector<SuggestionGroup> groups;
            for (const char* title : titles)
                if (auto found = kept.find (title); found != kept.end())
                    groups.push_back ({ title, std::move (found->second) });
            return groups;
        }

    private:
        // How strongly the engine offers the new tonic or its dominant after the
        // source tonic and the candidate; nothing when cancelled.
        std::optional<double> colourFollowUpScore (const ChordSuggestion& candidate) const
        {
            const std::vector<Chord> progression { sourceTonicChord, MusicTheory::chordFromSuggestion (candidate) };
            // With A as the target tonic, 9 + 7 = 16 wraps to 4, which is E.
            const int dominant = MusicTheory::wrapPitchClass (targetTonic + 7);

            // The tonic must match the target's own triad family, while the dominant must be
            // major. Towards C major, G and G7 count but G minor does not.
            auto leadsOn = [&] (int root, const juce::String& quality) {
                const auto family = triadFamily (quality);
                return (root == targetTonic && family == targetTonicFamily) || (root == dominant && qualityIdOf (family) == ChordQualityId::maj);
            };

            double best = 0.0;
            for (const auto& tabId : targetScale.tabs)
            {
                const auto tab = suggestionTabOrDiatonic (tabId);
                if (tab == SuggestionTabId::polychord)
                    continue;
                // Checked before each engine run, so a cancelled build finishes at most the run
                // already under way.
                if (isCancelRequested (cancel))
                    return std::nullopt;

                for (const auto& s : MusicTheory::getSuggestions (progression, to, tab))
                {
                    if (! isPlainRootPositionChord (s))
                        continue;

                    const int root = MusicTheory::noteNameToPitchClass (s.root);
                    bool counts = leadsOn (root, s.quality);
                    // A suggestion also counts when only one of its variants has the right
                    // quality. The variant is tried on the suggestion's root and takes the
                    // suggestion's score.
                    for (size_t v = 0; ! counts && v < s.variants.size(); ++v)
                        counts = leadsOn (root, s.variants[v].quality);

                    if (counts && s.score > best)
                        best = s.score;
                }
            }
            // Stays 0.0 when no suggestion counts, which selectGroups then rejects.
            return best;
        }

        // Declaration order matters: targetScale and targetTonic are initialised from `to`, so it
        // must come before them.
        const KeyInfo& from;
        const KeyInfo& to;
        const std::atomic<bool>* cancel;
        const ScaleInfo& targetScale;
        const int targetTonic;
        juce::String targetTonicFamily;
        Chord sourceTonicChord;

        std::map<OfferedChordKey, std::vector<ColourCandidate>> candidatesByKey;
        // The keys in order of discovery, because the map iterates in key order instead.
        std::vector<OfferedChordKey> keyOrder;
    };

    // The mode's display name in "♭VII (Mixolydian) → IV".
    juce::String modeNameOfModalNumeral (const juce::String& numeral)
    {
        // Expects the finder's numeral before it is reversed. The example yields "Mixolydian";
        // without a parenthesis the result is empty, and an unclosed one takes the rest of the
        // source side.
        const int arrowAt = numeral.indexOf (TheorySymbols::arrow);
        const auto sourceSide = arrowAt < 0 ? numeral : numeral.substring (0, arrowAt);
        const int open = sourceSide.indexOfChar ('(');
        if (open < 0)
            return {};
        const int close = sourceSide.indexOfChar (open + 1, ')');
        return close < 0 ? sourceSide.substring (open + 1) : sourceSide.substring (open + 1, close);
    }

    struct ColourPivotCache
    {
        std::mutex lock;
        std::map<juce::String, std::vector<SuggestionGroup>> entries;
    };

    ColourPivotCache& colourPivotCache()
    {
        static ColourPivotCache cache;
        return cache;
    }

    // C major to A minor gives "C|major|A|minor". The direction is part of the key, so the way
    // back is a separate entry.
    juce::String cacheKeyText (const KeyInfo& from, const KeyInfo& to)
    {
        return from.tonic + "|" + from.mode + "|" + to.tonic + "|" + to.mode;
    }
}

std::optional<std::vector<SuggestionGroup>> buildColourPivotGroups (const KeyInfo& from, const KeyInfo& to,
                                                                    const std::atomic<bool>* cancel)
{
    // Compared by pitch class, so parallel keys such as C major and C minor, and enharmonic
    // tonics, give no groups. The degree checks protect the builder's constructor.
    if (MusicTheory::noteNameToPitchClass (from.tonic) == MusicTheory::noteNameToPitchClass (to.tonic)
        || MusicTheory::getScaleInfo (from.mode).degrees.empty() || MusicTheory::getScaleInfo (to.mode).degrees.empty())
        return std::vector<SuggestionGroup> {};

    ColourPivotBuilder builder (from, to, cancel);

    // The finders run with the keys swapped: what is colour in the target is
    // diatonic or borrowed in the source.
    for (const auto& chord : getModalPivotChords (to, from))
        if (! builder.addColourCandidate (chord, "Modal", modeNameOfModalNumeral (chord.numeral), true))
            return std::nullopt;

    for (const auto& group : getChromaticPivotGroups (to, from))
        for (const auto& chord : group.chords)
            if (! builder.addColourCandidate (chord, group.title, group.title, false))
                return std::nullopt;

    return builder.selectGroups();
}

std::vector<SuggestionGroup> buildColourPivotGroups (const KeyInfo& from, const KeyInfo& to)
{
    // The dereference relies on a null flag never reading as cancelled, as cancellation is the one
    // path to an empty optional.
    return *buildColourPivotGroups (from, to, nullptr);
}

std::optional<std::vector<SuggestionGroup>> getCachedColourPivotGroups (const KeyInfo& from, const KeyInfo& to,
                                                                        const std::atomic<bool>* cancel)
{
    if (MusicTheory::parseCustomScaleId (from.mode) || MusicTheory::parseCustomScaleId (to.mode))
        return std::vector<SuggestionGroup> {};

    auto& cache = colourPivotCache();
    const auto key = cacheKeyText (from, to);

    {
        const std::lock_guard<std::mutex> guard (cache.lock);
        // The copy is made while the guard is still held, so a later clear cannot affect what the
        // caller receives.
        if (auto found = cache.entries.find (key); found != cache.entries.end())
            return found->second;
    }

    // Built without the lock, so a slow build never blocks another caller; two
    // callers that miss together both build and the first to store wins.
    auto groups = buildColourPivotGroups (from, to, cancel);
    if (! groups)
        return std::nullopt;

    {
        const std::lock_guard<std::mutex> guard (cache.lock);
        // At 2048 stored pairs the next store empties the map first and leaves just its own entry.
        // The groups are copied in because they are still returned below.
        if (cache.entries.size() >= colourPivotCacheLimit)
            cache.entries.clear();
        cache.entries.try_emplace (key, *groups);
    }
    return groups;
}

std::vector<SuggestionGroup> getCachedColourPivotGroups (const KeyInfo& from, const KeyInfo& to)
{
    return *getCachedColourPivotGroups (from, to, nullptr);
}

// Pairs whose result was an empty list are counted too, since those are stored as well.
size_t getColourPivotCacheSize()
{
    auto& cache = colourPivotCache();
    const std::lock_guard<std::mutex> guard (cache.lock);
    return cache.entries.size();
}

// A build already running can still store its result afterwards, so the cache stays empty only
// while no other caller is at work.
void clearColourPivotCache()
{
    auto& cache = colourPivotCache();
    const std::lock_guard<std::mutex> guard (cache.lock);
    cache.entries.clear();
}

} // namespace ostinel
