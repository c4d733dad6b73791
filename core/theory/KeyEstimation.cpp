#include "KeyEstimation.h"
#include "DiatonicTables.h"
#include "Notes.h"

#include <algorithm>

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

    double scoreKey (const std::vector<ChordReading>& chords, int tonicPitchClass, bool isMajor)
    {
        static const juce::String maj ("maj"), min ("min");
        const auto& table = isMajor ? getMajorDiatonicChords() : getMinorDiatonicChords();
        double score = 0.0;

        for (size_t i = 0; i < chords.size(); ++i)
        {
            const int interval = wrapPitchClass (chords[i].rootPitchClass - tonicPitchClass);
            const auto row = std::find_if (table.begin(), table.end(),
                                           [interval] (const DiatonicChord& r) { return r.semitones == interval; });
            if (row == table.end())
                continue;

            if (*chords[i].triadBase == row->quality)
                score += (i == 0) ? 2.0 : 1.0;
            else
                score += 0.3;
        }

        const auto& tonicTriad = isMajor ? maj : min;
        const auto isTonicChord = [&] (const ChordReading& chord)
        {
            return chord.rootPitchClass == tonicPitchClass && *chord.triadBase == tonicTriad;
        };

        // The opening chord on the tonic with the key's own tonic triad.
        if (isTonicChord (chords.front()))
            score += 1.5;

        // Each authentic cadence, a major chord on the dominant (V or V7, in minor
        // keys too) straight into the tonic chord. Without it a ii that opens a
        // ii–V–I, or the V of a V7–I, outvotes the chord the progression lands on.
        // The weight lies where every common progression finds its key in all
        // twelve transpositions: above 1.5 (V7–I) and below 2.2 (the blues would
        // go to the key of IV).
        constexpr double cadenceWeight = 2.0;
        const int dominantPitchClass = wrapPitchClass (tonicPitchClass + 7);
        for (size_t i = 1; i < chords.size(); ++i)
            if (chords[i - 1].rootPitchClass == dominantPitchClass && *chords[i - 1].triadBase == maj && isTonicChord (chords[i]))
                score += cadenceWeight;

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

    // Candidates in order C major, C minor, C# major …; only a strictly higher score
    // replaces the best, so ties go to the earlier key.
    for (int tonic = 0; tonic < 12; ++tonic)
    {
        for (const bool isMajor : { true, false })
        {
            const double score = scoreKey (chords, tonic, isMajor);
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
