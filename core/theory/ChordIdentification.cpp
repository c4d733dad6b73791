/*
 * Finds a name for a set of notes by trying eighteen qualities on twelve roots and keeping the
 * best reading. identifyChord reduces the notes to pitch classes, gradeReading gives each reading
 * a match class from 0 to 3, and the winner becomes a Chord in makeIdentifiedChord, with leftover
 * notes as extensions. identifyChordCandidates builds on this: it puts the bass into the result
 * through applyBassInversion, adds other complete readings and may add a slash chord. The quality
 * tables are built once and then only read.
 */
#include "ChordIdentification.h"

#include "ChordQualities.h"
#include "Notes.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace ostinel
{

namespace
{
    // A set of tones fits in twelve bits: C E G seen from C is 1 + 16 + 128 = 145. The argument
    // must not be negative.
    constexpr int bitOf (int semitones) noexcept { return 1 << semitones; }

    // One quality of the identification order, with its formula as bit masks of
    // semitones above the root, so a reading is graded without searching lists.
    struct IdentificationQuality
    {
        juce::String id;
        int size = 0;             // tones in the formula
        int formulaMask = 0;
        int triadMask = 0;        // root, third (or suspended tone) and fifth: the first three tones
        int third = -1;           // 4, else 3, else none
        bool hasFifth = false;
        bool isSixth = false;     // "6" and "min6" never count a missing fifth as present
        bool isSuspended = false;
        bool isDiminishedSeventh = false;
    };

    // The eighteen qualities tried on every root, in the order that breaks ties.
    const std::vector<IdentificationQuality>& identificationOrder()
    {
        static const std::vector<IdentificationQuality> order = []
        {
            const char* const ids[] = {
                "maj", "min", "dim", "aug", "7", "maj7", "min7", "m7b5",
                "7b5", "sus4", "sus2", "dim7", "minmaj7", "augmaj7", "6", "min6", "7sus4", "aug7",
            };

            std::vector<IdentificationQuality> rows;
            for (const char* id : ids)
            {
                IdentificationQuality row;
                row.id = id;

                const auto formula = MusicTheory::getChordIntervals (row.id, {});
                row.size = (int) formula.size();
                for (size_t i = 0; i < formula.size(); ++i)
                {
                    row.formulaMask |= bitOf (formula[i]);
                    if (i < 3)
                        row.triadMask |= bitOf (formula[i]);
                }

                // The major third wins if both bits are set. Without either, the reading cannot
                // have a perfect fifth filled in later.
                row.third = (row.formulaMask & bitOf (4)) != 0 ? 4 : ((row.formulaMask & bitOf (3)) != 0 ? 3 : -1);
                // Just the perfect fifth counts: aug and 7b5 get false here, so their altered
                // fifth has to sound.
                row.hasFifth = (row.formulaMask & bitOf (7)) != 0;
                using Q = ChordQualityId;
                const auto quality = qualityIdOf (row.id);
                row.isSixth = isAnyQuality (quality, { Q::six, Q::min6 });
                row.isSuspended = isAnyQuality (quality, { Q::sus4, Q::sus2, Q::dom7sus4 });
                row.isDiminishedSeventh = quality == Q::dim7;
                rows.push_back (std::move (row));
            }
            return rows;
        }();
        return order;
    }

    constexpr const auto& tensionRows = MusicTheory::tensionIntervals;

    int tensionRowIndex (int semitones) noexcept
    {
        for (int i = 0; i < (int) std::size (tensionRows); ++i)
            if (tensionRows[i].semitones == semitones)
                return i;
        return -1;
    }

    // Identified chords are named from one fixed table, whatever the key.
    const std::array<juce::String, 12>& identifiedRootNames()
    {
        static const std::array<juce::String, 12> names { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
        return names;
    }

    // Pitch classes in order of first occurrence, duplicates dropped.
    std::vector<int> makeNoteSet (const std::vector<int>& notes)
    {
        std::vector<int> set;
        set.reserve (12);
        for (const int note : notes)
        {
            const int pitchClass = MusicTheory::wrapPitchClass (note);
            if (std::find (set.begin(), set.end(), pitchClass) == set.end())
                set.push_back (pitchClass);
        }
        return set;
    }

    bool contains (const std::vector<int>& values, int value)
    {
        return std::find (values.begin(), values.end(), value) != values.end();
    }

    // Grades one reading; its quality id is filled in only for readings that are kept.
    // The note set transposed to the root, as a mask of semitones above it.
    int transposeToRoot (const std::vector<int>& noteSet, int root) noexcept
    {
        // Adding 12 keeps the remainder from going negative; both values must lie in 0..11. D F A
        // from root 2 gives offsets 0, 3 and 7.
        int transposed = 0;
        for (const int pitchClass : noteSet)
            transposed |= bitOf ((pitchClass - root + 12) % 12);
        return transposed;
    }

    // Match class 3 means all formula tones are present and the rest are tensions, 2 that some
    // note is foreign, 1 that enough of the formula is there, and 0 that the reading is rejected.
    // A bass of -1 means none is known.
    ChordCandidate gradeReading (int transposed, int root, const IdentificationQuality& quality, int qualityIndex, int bass)
    {
        // Leaves out 4, 7, 10 and 11, so a major third, fifth or seventh outside the formula
        // counts as foreign. C E G Bb read as C major has a foreign 10 and gets class 2, while C7
        // gets 3.
        constexpr int tensionMask = bitOf (1) | bitOf (2) | bitOf (3) | bitOf (5) | bitOf (6) | bitOf (8) | bitOf (9);

        const auto has = [transposed] (int semitones) { return (transposed & bitOf (semitones)) != 0; };

        ChordCandidate candidate;
        candidate.root = root;
        candidate.toneCount = quality.size;
        candidate.qualityIndex = qualityIndex;
        candidate.suspended = quality.isSuspended;

        int matched = juce::countNumberOfBits ((juce::uint32) (transposed & quality.formulaMask));

        // A missing perfect fifth is counted as heard if root and third sound: C E Bb matches
        // three tones of C7, gains the fourth and is complete. The flag lets the ranking place it
        // behind readings with nothing missing.
        if (quality.hasFifth && quality.third >= 0 && ! quality.isSixth && has (0) && has (quality.third) && ! has (7))
        {
            ++matched;
            candidate.fifthOmitted = true;
        }
        else if (quality.isDiminishedSeventh && bass == root && has (0) && has (3) && has (9) && ! has (6))
        {
            // C Eb A passes as Cdim7 when C is the bass. The same notes are a full Adim, which
            // still ranks ahead because none of its tones is missing.
            ++matched;
            candidate.fifthOmitted = true;
        }

        const int foreign = juce::countNumberOfBits ((juce::uint32) (transposed & ~quality.formulaMask & ~tensionMask));

        // The partial limit is two thirds of the formula rounded up: 2 of 3 tones, since 8 / 3 is
        // 2, and 3 of 4, since 10 / 3 is 3.
        if (matched == quality.size)
            candidate.matchClass = foreign == 0 ? 3 : 2;
        else
            candidate.matchClass = matched >= std::max (2, (2 * quality.size + 2) / 3) ? 1 : 0;

        // A third contradicts a suspension, so the reading is dropped even when complete: C F G
        // with E is not Csus4.
        if (quality.isSuspended && (has (3) || has (4)))
            candidate.matchClass = 0;

        bool bassIsFormulaTone = false;
        if (bass >= 0)
        {
            const int d = (bass - root + 12) % 12;
            candidate.bassInTriad = (quality.triadMask & bitOf (d)) != 0;
            bassIsFormulaTone = (quality.formulaMask & bitOf (d)) != 0;
            candidate.bassIsRoot = bass == root;
        }

        candidate.foreignBassWithOmission = candidate.fifthOmitted && bass >= 0 && ! bassIsFormulaTone;
        candidate.rootPositionBass = candidate.bassIsRoot && ! candidate.fifthOmitted && ! quality.isSuspended;
        candidate.omissionOffRoot = candidate.fifthOmitted && ! candidate.bassIsRoot;
        return candidate;
    }

    // Ranking among partial or foreign-toned readings.
    bool isBetterIncompleteMatch (const ChordCandidate& c, const ChordCandidate& best) noexcept
    {
        if (c.bassInTriad != best.bassInTriad)
            return c.bassInTriad;
        // Here the smaller formula wins, whereas isBetterCompleteMatch prefers the larger one.
        if (c.toneCount != best.toneCount)
            return c.toneCount < best.toneCount;
        if (c.bassIsRoot != best.bassIsRoot)
            return c.bassIsRoot;
        return c.qualityIndex < best.qualityIndex;
    }

    bool replacesBest (const ChordCandidate& c, const ChordCandidate& best) noexcept
    {
        if (c.matchClass != best.matchClass)
            return c.matchClass > best.matchClass;
        if (c.matchClass == 3)
            return c.isBetterCompleteMatch (best);
        return isBetterIncompleteMatch (c, best);
    }

    void appendAlternatives (std::vector<ChordCandidate> complete, const ChordCandidate& best,
                             const std::vector<int>& noteSet, std::vector<Chord>& alternatives)
    {
        // One reading per root other than the main one, in the order roots first appear.
        std::vector<ChordCandidate> perRoot;
        for (const auto& reading : complete)
        {
            if (reading.root == best.root)
                continue;

            // A better reading is put in the place of the old one, so the order of roots survives
            // and settles ties below.
            auto kept = std::find_if (perRoot.begin(), perRoot.end(), [&] (const ChordCandidate& r) { return r.root == reading.root; });
            if (kept == perRoot.end())
                perRoot.push_back (reading);
            else if (reading.isBetterCompleteMatch (*kept))
                *kept = reading;
        }

        // Up to three are picked, best first. Entries already in alternatives count towards the
        // limit. The strict comparison keeps the earlier root on a tie, and first is looked up
        // again in each round because erase invalidates iterators.
        while (! perRoot.empty() && alternatives.size() < 3)
        {
            auto first = perRoot.begin();
            for (auto it = perRoot.begin() + 1; it != perRoot.end(); ++it)
                if (it->isBetterCompleteMatch (*first))
                    first = it;

            alternatives.push_back (MusicTheory::makeIdentifiedChord (noteSet, *first));
            perRoot.erase (first);
        }
    }
}

bool ChordCandidate::isBetterCompleteMatch (const ChordCandidate& other) const noexcept
{
    // A name whose every tone sounds comes before one that takes a missing tone as
    // heard: C E G D is C(9), not Em7(b13) with an invented B.
    if (fifthOmitted != other.fifthOmitted)
        return ! fifthOmitted;
    // Notes that hold a whole major or minor triad are named from it: G A C D F over G is
    // Dm7/G and F A C over G is F/G, not G7sus4(9) or Csus4(13).
    if (suspended != other.suspended)
        return ! suspended;
    if (foreignBassWithOmission != other.foreignBassWithOmission)
        return ! foreignBassWithOmission;
    if (rootPositionBass && other.omissionOffRoot)
        return true;
    if (omissionOffRoot && other.rootPositionBass)
        return false;
    if (toneCount != other.toneCount)
        return toneCount > other.toneCount;
    if (fifthOmitted != other.fifthOmitted)
        return ! fifthOmitted;
    // C6 and Am7 share their notes and size. Over C both triads hold the bass and C6 wins by root,
    // over G by its triad; over A the triad favours Am7, and over E the quality index does, 6
    // against 14.
    if (bassInTriad != other.bassInTriad)
        return bassInTriad;
    if (bassIsRoot != other.bassIsRoot)
        return bassIsRoot;
    return qualityIndex < other.qualityIndex;
}

namespace MusicTheory
{
    Chord identifyChord (const std::vector<int>& notes, int bass, int* score, std::vector<Chord>* alternatives)
    {
        if (score != nullptr)
            *score = 0;

        const auto noteSet = makeNoteSet (notes);
        // Fewer than two different pitch classes, such as a note and its octave, name no chord;
        // the result has an empty root.
        if (noteSet.size() < 2)
            return {};

        const auto& order = identificationOrder();

        ChordCandidate best;
        std::vector<ChordCandidate> complete;
        if (alternatives != nullptr)
            complete.reserve (16);

        for (int root = 0; root < 12; ++root)
        {
            const int transposed = transposeToRoot (noteSet, root);

            for (int index = 0; index < (int) order.size(); ++index)
            {
                const auto& quality = order[(size_t) index];
                auto candidate = gradeReading (transposed, root, quality, index, bass);

                // A reading with a filled-in fifth can still be the main name but is not offered
                // as an alternative.
                const bool keepAsAlternative = alternatives != nullptr && candidate.matchClass == 3 && ! candidate.fifthOmitted;
                // On a full tie the lower root stays: C E G# without a bass is aug on C, E and G#
                // alike, and C is tried first.
                const bool isNewBest = replacesBest (candidate, best);

                if (keepAsAlternative || isNewBest)
                    candidate.quality = quality.id;
                // This copy has to be made before best takes the candidate's contents by move.
                if (keepAsAlternative)
                    complete.push_back (candidate);
                if (isNewBest)
                    best = std::move (candidate);
            }
        }

        if (best.matchClass <= 0)
            return {};

        if (score != nullptr)
            *score = best.matchClass;

        if (alternatives != nullptr)
            appendAlternatives (std::move (complete), best, noteSet, *alternatives);

        return makeIdentifiedChord (noteSet, best);
    }

    Chord identifyChordSimple (const std::vector<int>& notes, int bass)
    {
        return identifyChord (notes, bass, nullptr, nullptr);
    }

    Chord makeIdentifiedChord (const std::vector<int>& noteSet, const ChordCandidate& candidate)
    {
        const auto formula = getChordIntervals (candidate.quality, {});
        // One flag per table row puts the extensions in table order, whatever order the notes came
        // in. A leftover note whose offset has no row is left out of the name.
        std::array<bool, std::size (tensionRows)> collected {};

        for (const int pitchClass : noteSet)
        {
            const int x = wrapPitchClass (pitchClass - candidate.root);
            if (contains (formula, x))
                continue;

            const int row = tensionRowIndex (x);
            if (row >= 0)
                collected[(size_t) row] = true;
        }

        juce::StringArray extensions;
        for (size_t i = 0; i < collected.size(); ++i)
            if (collected[i])
                extensions.add (tensionRows[i].id);

        const auto& rootName = identifiedRootNames()[(size_t) wrapPitchClass (candidate.root)];
        const auto display = buildChordSymbol (rootName, candidate.quality, extensions);
        return Chord (rootName, candidate.quality, extensions, display);
    }

    Chord applyBassInversion (int bass, Chord chord)
    {
        if (bass < 0 || chord.bass.isNotEmpty() || chord.root.isEmpty())
            return chord;

        const int b = wrapPitchClass (bass);
        const int rootPitchClass = noteNameToPitchClass (chord.root);
        const auto formula = getChordIntervals (chord.quality, {});

        for (size_t i = 0; i < formula.size(); ++i)
        {
            // The position in the formula is the inversion: for C, a bass of E gives 1 and G gives
            // 2. A bass on the root leaves the inversion as it was.
            if ((formula[i] + rootPitchClass) % 12 == b)
            {
                if (i > 0)
                    chord.inversion = (int) i;
                return chord;
            }
        }

        // A bass outside the formula (an extension, or a pedal) is still the chord's
        // bass, so that it is played there: F A C over G is F/G, not F(9).
        if (chord.inversion != 0)
            return chord;

        // The extension that the bass now carries is dropped so it is not named twice: G is the 9
        // of F, since 5 + 2 = 7. Ids without a table row are kept.
        juce::StringArray extensions;
        for (const auto& extension : chord.extensions)
        {
            const auto tension = std::find_if (std::begin (tensionRows), std::end (tensionRows),
                                               [&] (const TensionInterval& row) { return extension == row.id; });
            if (tension == std::end (tensionRows) || wrapPitchClass (rootPitchClass + tension->semitones) != b)
                extensions.add (extension);
        }
        chord.extensions = extensions;
        chord.bass = identifiedRootNames()[(size_t) b];
        chord.display = buildChordSymbol (chord.root, chord.quality, chord.extensions) + "/" + chord.bass;
        return chord;
    }

    // The first entry is the preferred reading. The list is empty if nothing was recognised.
    std::vector<ChordMatch> identifyChordCandidates (const std::vector<int>& notes, int bass)
    {
        // identifyChord compares the bass with root pitch classes directly, so a
        // MIDI note number must be reduced first or it never matches a root.
        const int bassPitchClass = bass >= 0 ? wrapPitchClass (bass) : -1;

        int score = 0;
        std::vector<Chord> alternatives;
        const auto main = identifyChord (notes, bassPitchClass, &score, &alternatives);
        if (main.root.isEmpty())
            return {};

        std::vector<ChordMatch> result;
        const auto mainOverBass = applyBassInversion (bassPitchClass, main);
        result.push_back ({ mainOverBass, score, false });

        for (const auto& alternative : alternatives)
            result.push_back ({ applyBassInversion (bassPitchClass, alternative), 3, false });

        // The main reading over a bass outside its formula is already that slash chord.
        if (mainOverBass.bass.isNotEmpty())
            return result;

        if (bassPitchClass < 0)
            return result;

        // Offsets of the bass above the upper chord's root. 0, 4, 7, 10 and 11 are missing, so a
        // root, major third, fifth or seventh in the bass makes no slash entry.
        static const std::array<int, 7> slashBassIntervals { 1, 2, 3, 5, 6, 8, 9 };
        static const std::array<int, 3> frontPlacementIntervals { 2, 5, 9 };

        auto rest = makeNoteSet (notes);
        rest.erase (std::remove (rest.begin(), rest.end(), bassPitchClass), rest.end());
        if (rest.size() < 3)
            return result;

        int upperScore = 0;
        const auto upper = identifyChord (rest, -1, &upperScore, nullptr);
        using Q = ChordQualityId;
        if (upper.root.isEmpty() || upperScore != 3 || ! upper.extensions.isEmpty()
            || ! isAnyQuality (upper.qualityId(), { Q::maj, Q::min, Q::dom7, Q::maj7, Q::min7 }))
            return result;

        const int upperRootPitchClass = noteNameToPitchClass (upper.root);
        const int g = (bassPitchClass - upperRootPitchClass + 12) % 12;
        const auto isIn = [] (const auto& values, int value) { return std::find (values.begin(), values.end(), value) != values.end(); };

        // A score of 3 can rest on a filled-in fifth, so the upper chord's fifth is looked for: C
        // E Bb passes as C7 above but stops here.
        if (! contains (rest, (upperRootPitchClass + 7) % 12) || ! isIn (slashBassIntervals, g))
            return result;

        Chord slash = upper;
        slash.bass = pitchClassToNoteName (bassPitchClass, false);
        slash.display = upper.display + "/" + slash.bass;
        slash.inversion = 0;

        ChordMatch entry { slash, upperScore, true };

        // With these offsets the slash chord goes first, unless the main reading already has the
        // bass as its root: A C E G over A stays Am7, with C/A at the end.
        if (isIn (frontPlacementIntervals, g) && noteNameToPitchClass (main.root) != bassPitchClass)
            result.insert (result.begin(), std::move (entry));
        else
            result.push_back (std::move (entry));

        return result;
    }
}

} // namespace ostinel
