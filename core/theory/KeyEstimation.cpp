#include "KeyEstimation.h"
#include "DiatonicTables.h"
#include "Notes.h"

#include <algorithm>
#include <array>

namespace ostinel
{
namespace MusicTheory
{

namespace
{
    // The triad a chord quality is built on, so that a seventh or sixth chord counts
    // on the degree whose triad it extends (Dm7 on ii, G7 on V, Cmaj7 on I).
    // Qualities without such a triad (suspended, augmented sixths, "7b5") stay themselves.
    const juce::String& triadBaseOf (const juce::String& quality)
    {
        static const juce::String maj ("maj"), min ("min"), dim ("dim"), aug ("aug");

        struct Row { const char* quality; const juce::String* base; };
        static const Row rows[] = {
            { "maj7",    &maj },
            { "7",       &maj },
            { "6",       &maj },
            { "add9",    &maj },
            { "min7",    &min },
            { "minmaj7", &min },
            { "min6",    &min },
            { "min9",    &min },
            { "m9",      &min },
            { "m7b5",    &dim },
            { "dim7",    &dim },
            { "augmaj7", &aug },
            { "aug7",    &aug },
        };

        for (const auto& row : rows)
            if (quality == row.quality)
                return *row.base;

        return quality;
    }

    // What the scoring reads of a chord, worked out once per chord rather than per key.
    struct ChordReading
    {
        int rootPitchClass;
        const juce::String* triadBase;
    };

    const juce::String& majorTriad() { static const juce::String maj ("maj"); return maj; }
    const juce::String& minorTriad() { static const juce::String min ("min"); return min; }

    const std::vector<DiatonicChord>& tableOf (bool isMajor)
    {
        return isMajor ? getMajorDiatonicChords() : getMinorDiatonicChords();
    }

    // The row of the key's table a chord's root stands on, or null.
    const DiatonicChord* rowOf (const ChordReading& chord, int tonicPitchClass, bool isMajor)
    {
        const int interval = wrapPitchClass (chord.rootPitchClass - tonicPitchClass);
        const auto& table = tableOf (isMajor);
        const auto row = std::find_if (table.begin(), table.end(),
                                       [interval] (const DiatonicChord& r) { return r.semitones == interval; });
        return row == table.end() ? nullptr : &*row;
    }

    bool isTonicChordOf (const ChordReading& chord, int tonicPitchClass, bool isMajor)
    {
        return chord.rootPitchClass == tonicPitchClass && *chord.triadBase == (isMajor ? majorTriad() : minorTriad());
    }

    // A major chord on the key's dominant: V or V7, in minor keys too.
    bool isDominantOf (const ChordReading& chord, int tonicPitchClass)
    {
        return chord.rootPitchClass == wrapPitchClass (tonicPitchClass + 7) && *chord.triadBase == majorTriad();
    }

    // The chords' own weights in a key, with the opening tonic, before any cadence.
    double scoreChords (const std::vector<ChordReading>& chords, int tonicPitchClass, bool isMajor)
    {
        double score = 0.0;

        for (size_t i = 0; i < chords.size(); ++i)
        {
            const auto* row = rowOf (chords[i], tonicPitchClass, isMajor);
            if (row == nullptr)
                continue;

            if (*chords[i].triadBase == row->quality)
                score += (i == 0) ? 2.0 : 1.0;
            else
                score += 0.3;
        }

        // The opening chord on the tonic with the key's own tonic triad.
        if (isTonicChordOf (chords.front(), tonicPitchClass, isMajor))
            score += 1.5;

        return score;
    }

    struct KeyScores
    {
        std::array<double, 24> byKey {}; // index: tonic * 2, + 1 for minor
        static size_t indexOf (int tonic, bool isMajor) { return (size_t) (tonic * 2 + (isMajor ? 0 : 1)); }
    };

    // Whether a chord is one of the key's own on another degree than the tonic: a
    // dominant that leads to it there is a secondary dominant.
    bool isOtherDegreeOf (const ChordReading& chord, int tonicPitchClass, bool isMajor)
    {
        const auto* row = rowOf (chord, tonicPitchClass, isMajor);
        return row != nullptr && row->semitones != 0 && *chord.triadBase == row->quality;
    }

    // A dominant that resolves to a chord inside the progression is better read as
    // a secondary dominant when a key that scores more on the chords alone holds
    // that chord on one of its other degrees (G7–Cm7 is V/ii of B♭ major in rhythm
    // changes, not a cadence in C minor).
    bool isSecondaryResolutionOfAStrongerKey (const ChordReading& target, const KeyScores& chordScores,
                                              int tonicPitchClass, bool isMajor)
    {
        const double own = chordScores.byKey[KeyScores::indexOf (tonicPitchClass, isMajor)];
        for (int tonic = 0; tonic < 12; ++tonic)
            for (const bool major : { true, false })
                if (chordScores.byKey[KeyScores::indexOf (tonic, major)] > own && isOtherDegreeOf (target, tonic, major))
                    return true;
        return false;
    }

    double scoreKey (const std::vector<ChordReading>& chords, const KeyScores& chordScores, int tonicPitchClass, bool isMajor)
    {
        double score = chordScores.byKey[KeyScores::indexOf (tonicPitchClass, isMajor)];

        // Each authentic cadence, the dominant straight into the tonic chord. Without
        // it a ii that opens a ii–V–I, or the V of a V7–I, outvotes the chord the
        // progression lands on. The weight lies where every common progression finds
        // its key in all twelve transpositions: above 1.5 (V7–I) and below 2.2 (the
        // blues would go to the key of IV). The last pair always counts: the chord a
        // progression ends on is where it goes; one inside it counts unless it is a
        // stronger key's secondary resolution.
        constexpr double cadenceWeight = 2.0;
        const size_t last = chords.size() - 1;
        for (size_t i = 1; i < chords.size(); ++i)
            if (isDominantOf (chords[i - 1], tonicPitchClass) && isTonicChordOf (chords[i], tonicPitchClass, isMajor)
                && (i == last || ! isSecondaryResolutionOfAStrongerKey (chords[i], chordScores, tonicPitchClass, isMajor)))
                score += cadenceWeight;

        // A progression that ends in the deceptive cadence, V into vi (♭VI in a minor
        // key), is in the key of that V: IV–I–V–vi is in the key of I, not of IV.
        constexpr double deceptiveCadenceWeight = 1.0;
        if (chords.size() > 1 && isDominantOf (chords[last - 1], tonicPitchClass))
        {
            const auto& submediant = chords[last];
            const int sixth = wrapPitchClass (tonicPitchClass + (isMajor ? 9 : 8));
            if (submediant.rootPitchClass == sixth && *submediant.triadBase == (isMajor ? minorTriad() : majorTriad()))
                score += deceptiveCadenceWeight;
        }

        return score;
    }
}

KeyInfo estimateKey (const std::vector<Chord>& progression)
{
    static const juce::String major ("major"), minor ("minor");

    if (progression.empty())
        return { "C", major, 0.0 };

    std::vector<ChordReading> chords;
    chords.reserve (progression.size());
    for (const auto& chord : progression)
        chords.push_back ({ noteNameToPitchClass (chord.root), &triadBaseOf (chord.quality) });

    int bestTonic = 0;
    bool bestIsMajor = true;
    double bestScore = 0.0;
    bool haveBest = false;

    KeyScores chordScores;
    for (int tonic = 0; tonic < 12; ++tonic)
        for (const bool isMajor : { true, false })
            chordScores.byKey[KeyScores::indexOf (tonic, isMajor)] = scoreChords (chords, tonic, isMajor);

    // Candidates in order C major, C minor, C# major …; only a strictly higher score
    // replaces the best, so ties go to the earlier key.
    for (int tonic = 0; tonic < 12; ++tonic)
    {
        for (const bool isMajor : { true, false })
        {
            const double score = scoreKey (chords, chordScores, tonic, isMajor);
            if (! haveBest || score > bestScore)
            {
                bestTonic = tonic;
                bestIsMajor = isMajor;
                bestScore = score;
                haveBest = true;
            }
        }
    }

    const double confidence = juce::jlimit (0.0, 1.0, bestScore / ((double) progression.size() * 2.5));
    return { getSharpNoteNames()[(size_t) bestTonic], bestIsMajor ? major : minor, confidence };
}

} // namespace MusicTheory
} // namespace ostinel
