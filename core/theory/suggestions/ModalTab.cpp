/*
 * Builds the chords a key may borrow from other modes on its own tonic and scores how well each
 * one fits. What does not depend on the key (step, numeral and both scores) is worked out once per
 * mode and kept in a function-local static; a request then spells roots, builds symbols and picks
 * one of the two scores. Two passes may follow, one for the key's own mode and one for the
 * progression's last chord, and both can only lift a score. Whether the key is major-like selects
 * the weights and the context rules alike.
 */
#include "ModalTab.h"

#include "core/theory/ChordQualityId.h"
#include "core/theory/IdMatching.h"
#include "core/theory/DiatonicTables.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/ScaleCatalogue.h"

#include <algorithm>
#include <utility>

namespace ostinel
{

namespace
{
    // Semitones of the seven major-scale steps above the tonic, the yardstick for calling a mode's
    // degree lowered.
    constexpr int majorScaleSteps[7] = { 0, 2, 4, 5, 7, 9, 11 };

    using Q = ChordQualityId;
    using QualityList = std::vector<ChordQualityId>;

    bool contains (const QualityList& qualities, ChordQualityId quality)
    {
        return std::find (qualities.begin(), qualities.end(), quality) != qualities.end();
    }

    // A borrowed chord by its distance above the tonic and its display quality.
    struct BorrowedChordWeight
    {
        // Kept within 0..11, because scoreInRows() wraps the distance before comparing.
        int semitones;
        QualityList qualities;
        double score;
    };

    // First matching row wins; anything else scores 0.35.
    const std::vector<BorrowedChordWeight>& majorLikeWeights()
    {
        // No pair of step and quality stands in two rows, so row order does not affect a score at
        // present. In C, Fm7 (step 5, min7) finds 0.7, B♭maj7 (step 10) 0.6 and B♭7 on the same
        // step 0.5.
        static const std::vector<BorrowedChordWeight> rows {
            { 5,  { Q::min, Q::min7, Q::min6 }, 0.7  },
            { 8,  { Q::maj, Q::maj7 },         0.7  },
            { 2,  { Q::m7b5 },                0.65 },
            { 2,  { Q::dim },                 0.6  },
            { 3,  { Q::maj, Q::maj7 },         0.65 },
            { 10, { Q::maj, Q::maj7 },         0.6  },
            { 5,  { Q::dom7 },                   0.6  },
            { 0,  { Q::dom7 },                   0.55 },
            { 1,  { Q::maj, Q::maj7 },         0.5  },
            { 2,  { Q::maj, Q::dom7 },            0.5  },
            { 10, { Q::dom7 },                   0.5  },
            { 6,  { Q::m7b5 },                0.45 },
        };
        return rows;
    }

    const std::vector<BorrowedChordWeight>& minorLikeWeights()
    {
        // In A minor these are chords such as A, C♯, D, F♯m and G♯, at steps 0, 4, 5, 9 and 11.
        static const std::vector<BorrowedChordWeight> rows {
            { 0,  { Q::maj, Q::maj7 }, 0.55 },
            { 4,  { Q::maj, Q::maj7 }, 0.55 },
            { 5,  { Q::maj, Q::maj7 }, 0.55 },
            { 9,  { Q::min, Q::min7 }, 0.55 },
            { 11, { Q::maj, Q::maj7 }, 0.5  },
        };
        return rows;
    }

    // Also reached by an unlisted quality on a listed step: min7 on step 2 of a major-like key
    // misses the rows for m7b5, dim, maj and dom7.
    constexpr double otherBorrowedChordScore = 0.35;

    // A chord as its distance above the tonic and its quality id.
    using ChordInKey = std::pair<int, ChordQualityId>;

    // Raises entries that follow the last chord well to at least the value.
    struct ModalContextRule
    {
        // Must equal the key's own reading; a rule never serves both families.
        bool majorLike;
        std::vector<ChordInKey> lastChords;
        std::vector<ChordInKey> entries;
        // A floor, not a bonus: a score already above it stays as it is.
        double atLeast;
    };

    const std::vector<ModalContextRule>& modalContextRules()
    {
        // Declared ahead of the rules because their initialiser copies it. A dominant seventh on
        // the tonic counts as a tonic chord here.
        static const std::vector<ChordInKey> tonicChords { { 0, Q::maj }, { 0, Q::maj7 }, { 0, Q::six }, { 0, Q::dom7 } };

        // One last chord may satisfy several rules, as the tonic chords do with the first three;
        // the floors do not add up.
        static const std::vector<ModalContextRule> rules {
            { true,  tonicChords,
                     { { 5, Q::min }, { 5, Q::min7 }, { 5, Q::min6 }, { 2, Q::m7b5 }, { 2, Q::dim }, { 8, Q::maj }, { 8, Q::maj7 } }, 0.8 },
            { true,  tonicChords,
                     { { 3, Q::maj }, { 3, Q::maj7 } }, 0.75 },
            { true,  tonicChords,
                     { { 5, Q::dom7 } }, 0.75 },
            { true,  { { 5, Q::maj }, { 5, Q::maj7 }, { 2, Q::min7 }, { 2, Q::min } },
                     { { 5, Q::min7 }, { 5, Q::min6 } }, 0.8 },
            { true,  { { 5, Q::min7 }, { 5, Q::min6 }, { 5, Q::min } },
                     { { 8, Q::maj7 }, { 2, Q::m7b5 } }, 0.75 },
            { true,  { { 7, Q::dom7 } },
                     { { 8, Q::maj7 }, { 1, Q::maj7 }, { 3, Q::maj7 }, { 10, Q::maj7 } }, 0.85 },
            { false, { { 7, Q::maj }, { 7, Q::dom7 } },
                     { { 0, Q::maj }, { 0, Q::maj7 } }, 0.7 },
        };
        return rules;
    }

    bool containsChord (const std::vector<ChordInKey>& chords, int semitones, ChordQualityId quality)
    {
        // Both parts must match exactly. A maj7 does not stand in for maj, which is why the rules
        // list each form they accept.
        return std::any_of (chords.begin(), chords.end(),
                            [&] (const ChordInKey& c) { return c.first == semitones && c.second == quality; });
    }

    bool isBorrowedBy (const ScaleInfo& scale, const juce::String& modeId)
    {
        return std::find (scale.borrowModes.begin(), scale.borrowModes.end(), modeId) != scale.borrowModes.end();
    }

    double scoreInRows (const std::vector<BorrowedChordWeight>& rows, int semitones, const juce::String& qualityText)
    {
        // Lets callers pass a distance outside the octave: -2 is looked up as 10.
        const int s = MusicTheory::wrapPitchClass (semitones);
        const auto quality = qualityIdOf (qualityText);

        for (const auto& row : rows)
            if (row.semitones == s && contains (row.qualities, quality))
                return row.score;

        return otherBorrowedChordScore;
    }

    // One degree chord of a borrowable mode as it stands on any tonic: only the
    // root name and the symbols depend on the key, so the numerals and scores
    // are worked out once per mode rather than on every request.
    struct BorrowedDegreeForm
    {
        // Distance above whatever tonic is in use; the key's tonic is added only when the root is
        // spelled.
        int semitones = 0;
        int degree = 0;       // its position in the mode: the letter above the tonic
        bool lowered = false; // lowered against the major scale: flat names for a tonic without a letter
        juce::String quality;
        juce::String numeral;
        // Both readings are stored, since the form is shared by all keys and the choice between
        // them is made per request.
        double majorLikeScore = 0.0;
        double minorLikeScore = 0.0;
        std::vector<std::pair<juce::String, juce::String>> variants; // quality, numeral
    };

    struct BorrowedModeForms
    {
        // Matched against a scale's borrowModes and later used as the suggestion's category.
        juce::String modeId;
        std::vector<BorrowedDegreeForm> degrees;
    };

    // The position indexes majorScaleSteps, so it must lie in 0..6; the caller ensures that with a
    // modulo.
    BorrowedDegreeForm makeDegreeForm (int position, const HarmonicFunctionEntry& degree)
    {
        BorrowedDegreeForm form;
        form.semitones = degree.semitones;
        form.degree = position;
        // A wrapped difference of 11 means one semitone below the major step: position 5 at 8
        // semitones gives 8 - 9 = -1, wrapped to 11. A raised fourth, position 3 at 6, gives 1 and
        // stays false.
        form.lowered = MusicTheory::wrapPitchClass (degree.semitones - majorScaleSteps[position]) == 11;
        // The seventh form is preferred, and the numeral and scores below are taken from this same
        // quality, so they must be computed after it.
        form.quality = degree.seventhQuality.isNotEmpty() ? degree.seventhQuality : degree.triadQuality;
        form.numeral = romanNumeralForDegree (position, degree.semitones, form.quality);
        form.majorLikeScore = scoreInRows (majorLikeWeights(), degree.semitones, form.quality);
        form.minorLikeScore = scoreInRows (minorLikeWeights(), degree.semitones, form.quality);

        const auto addVariant = [&] (const juce::String& quality)
        {
            form.variants.emplace_back (quality, romanNumeralForDegree (position, degree.semitones, quality));
        };

        // The triad leads the variants, then a sixth if there is one, then a seventh. The form's
        // main quality is therefore repeated among them. The alternative seventh is offered only
        // where the degree has no regular one.
        addVariant (degree.triadQuality);

        if (degree.sixthQuality.isNotEmpty())
            addVariant (degree.sixthQuality);

        if (degree.seventhQuality.isNotEmpty())
            addVariant (degree.seventhQuality);
        else if (degree.altSeventhQuality.isNotEmpty())
            addVariant (degree.altSeventhQuality);

        return form;
    }

    // In borrowable-mode order, degrees in scale order.
    const std::vector<BorrowedModeForms>& borrowedModeForms()
    {
        // Initialised on the first call and shared afterwards, so the returned reference stays
        // valid while the program runs. Nothing key-dependent may be put in here.
        static const std::vector<BorrowedModeForms> forms = []
        {
            std::vector<BorrowedModeForms> all;
            for (const auto& mode : MusicTheory::getBorrowableModes())
            {
                BorrowedModeForms modeForms { mode.id, {} };
                const auto& degrees = MusicTheory::getScaleInfo (mode.id).degrees;
                // The modulo keeps the position inside the seven-entry step table however long the
                // degree list is.
                for (size_t i = 0; i < degrees.size(); ++i)
                    modeForms.degrees.push_back (makeDegreeForm ((int) (i % 7), degrees[i]));
                all.push_back (std::move (modeForms));
            }
            return all;
        }();
        return forms;
    }

    ChordSuggestion makeBorrowedChord (const juce::String& root, const BorrowedDegreeForm& form,
                                       const juce::String& modeId, bool majorLike)
    {
        // Symbols contain the root's name, so unlike the numerals they have to be built for each
        // key.
        std::vector<ChordVariant> variants;
        variants.reserve (form.variants.size());
        for (const auto& [quality, numeral] : form.variants)
            variants.push_back ({ quality, MusicTheory::buildChordSymbol (root, quality, {}), numeral, {} });

        return MusicTheory::makeSuggestion (root, form.quality, form.numeral, modeId, "modal",
                                            majorLike ? form.majorLikeScore : form.minorLikeScore,
                                            false, {}, std::move (variants), {}, {}, {});
    }

    // Chords the key's own mode also holds on that step are at home in it.
    void raiseChordsOfTheKeysMode (std::vector<ChordSuggestion>& suggestions, const ScaleInfo& keyScale, int tonic)
    {
        for (auto& entry : suggestions)
        {
            // The distance is recovered from the spelled root, so it is the pitch that counts and
            // not the letter chosen for it.
            const int semitones = MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (entry.root) - tonic);
            const auto* degree = keyScale.findDegree (semitones);
            if (degree == nullptr)
                continue;

            // Any of the degree's four forms counts as at home. A min7 on step 2 that scored 0.35
            // rises to 0.6 if the key's scale has it there, while a chord at 0.7 keeps its score.
            const auto& q = entry.quality;
            if (q == degree->triadQuality || q == degree->seventhQuality
                || q == degree->sixthQuality || q == degree->altSeventhQuality)
                entry.score = std::max (entry.score, 0.6);
        }
    }
}

std::vector<ChordSuggestion> getModalKeyChords (const KeyInfo& key)
{
    const auto& keyScale = MusicTheory::getScaleInfo (key.mode);
    // An empty list ends the request before the shared forms are touched.
    if (keyScale.borrowModes.empty())
        return {};

    const int tonic = MusicTheory::noteNameToPitchClass (key.tonic);
    std::vector<ChordSuggestion> suggestions;

    const bool majorLike = isMajorLikeScale (key.mode);

    // The outer loop runs over the shared list rather than the scale's own, which fixes the mode
    // order for every key.
    for (const auto& mode : borrowedModeForms())
    {
        if (! isBorrowedBy (keyScale, mode.modeId))
            continue;

        for (const auto& form : mode.degrees)
        {
            // The degree picks the letter: step 3 of a mode's third degree on C becomes E♭, not
            // D♯. The sum may pass 11, as with A♭ (8) plus 10.
            const auto root = MusicTheory::spellRootOnDegree (key.tonic, form.degree, tonic + form.semitones,
                                                              form.lowered ? -1 : 1);
            suggestions.push_back (makeBorrowedChord (root, form, mode.modeId, majorLike));
        }
    }

    // Raising only ever lifts a score to a floor, so this comes before the
    // progression's own raises without changing what they give.
    if (keyScale.kind == 1)
        raiseChordsOfTheKeysMode (suggestions, keyScale, tonic);

    return suggestions;
}

namespace MusicTheory
{
    std::vector<ChordSuggestion> getModalSuggestions (const std::vector<Chord>& progression, const KeyInfo& key)
    {
        // The progression changes scores only; it never adds, drops or reorders entries. With an
        // empty progression the key's chords come back as they are.
        auto suggestions = getModalKeyChords (key);
        applyModalContextRules (suggestions, progression, key);
        return suggestions;
    }
}

bool isMajorLikeScale (const juce::String& scaleId)
{
    // Answered before the catalogue is asked, so "major" does not depend on how its entry is
    // classed.
    if (sameText (scaleId, "major"))
        return true;

    const auto& scale = MusicTheory::getScaleInfo (scaleId);
    // Both tests are needed: a scale of another kind reads as minor-like even with a major tonic.
    return scale.kind == 1 && scale.hasMajorTonic();
}

double borrowedChordScore (int semitones, const juce::String& quality, const juce::String& scaleId)
{
    // Gives the bare table score, without the 0.6 floor or those of the context rules.
    return scoreInRows (isMajorLikeScale (scaleId) ? majorLikeWeights() : minorLikeWeights(), semitones, quality);
}

void applyModalContextRules (std::vector<ChordSuggestion>& suggestions,
                             const std::vector<Chord>& progression,
                             const KeyInfo& key)
{
    if (progression.empty() || progression.back().root.isEmpty())
        return;

    const auto& last = progression.back();
    const int tonic = MusicTheory::noteNameToPitchClass (key.tonic);
    // In A, a last chord of E7 gives 4 - 9 = -5, wrapped to 7, and so matches the rules for step
    // 7.
    const int lastSemitones = MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (last.root) - tonic);
    const bool majorLike = isMajorLikeScale (key.mode);

    // Rules are filtered once by key and last chord, so each entry is tested only against those
    // that apply. The pointers refer to the static rule table and stay valid.
    std::vector<const ModalContextRule*> applicable;
    for (const auto& rule : modalContextRules())
        if (rule.majorLike == majorLike && containsChord (rule.lastChords, lastSemitones, last.qualityId()))
            applicable.push_back (&rule);

    if (applicable.empty())
        return;

    for (auto& entry : suggestions)
    {
        // Measured from this key's tonic, so the entries must have been built for the same key.
        const int semitones = MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (entry.root) - tonic);
        const auto quality = qualityIdOf (entry.quality);

        // Taking the maximum makes rule order irrelevant. After G7 in C, A♭maj7 climbs from 0.7 to
        // 0.85, while Fm7 is in no applicable rule and keeps its score.
        for (const auto* rule : applicable)
            if (containsChord (rule->entries, semitones, quality))
                entry.score = std::max (entry.score, rule->atLeast);
    }
}

} // namespace ostinel
