/*
 * Finds the circle keys that contain a chord's triad by reducing the chord to a root pitch class
 * and a triad family. The same reduction is applied to the triads of each key, so a seventh chord
 * is compared by its underlying triad and enharmonic root spellings count as equal. The current
 * key is tested first, because its answer sets the strength of every mark given afterwards.
 * Nothing is kept between calls.
 */
#include "CommonChordMarks.h"

#include "KeyCircle.h"

#include "core/theory/MusicTheory.h"

#include <algorithm>

namespace ostinel
{

juce::String triadFamilyOf (const juce::String& quality)
{
    std::array<bool, 12> holds {};
    for (const int interval : MusicTheory::getChordIntervals (quality, {}))
        holds[(size_t) MusicTheory::wrapPitchClass (interval)] = true;

    // The altered fifths come first, since an augmented triad also holds a 4 and a diminished one
    // a 3 and would otherwise end as "maj" or "min". A perfect fifth is not required: intervals 0,
    // 4 and 10 give "maj".
    if (holds[4] && holds[8]) return "aug";
    if (holds[3] && holds[6]) return "dim";
    if (holds[4])             return "maj";
    if (holds[3])             return "min";
    return {};
}

bool isTriadDiatonicIn (int rootPitchClass, const juce::String& family, const KeyInfo& key)
{
    // The chords a key shares with itself are its own triads, so the pivot search serves here with
    // the same key on both sides.
    const auto triads = MusicTheory::getCommonPivotChords (key, key);
    return std::any_of (triads.begin(), triads.end(), [&] (const ChordSuggestion& triad)
    {
        return MusicTheory::noteNameToPitchClass (triad.root) == rootPitchClass && triadFamilyOf (triad.quality) == family;
    });
}

CommonChordMarks computeCommonChordMarks (const Chord& contextChord, const KeyInfo& currentKey, const juce::String& scaleId)
{
    CommonChordMarks result;
    if (MusicTheory::parseNoteSpelling (contextChord.root).letter < 0)
        return result;

    const int root = MusicTheory::noteNameToPitchClass (contextChord.root);
    const auto family = triadFamilyOf (contextChord.quality);
    if (family.isEmpty())
        return result;

    const bool inCurrentKey = isTriadDiatonicIn (root, family, currentKey);
    const int currentTonic = MusicTheory::noteNameToPitchClass (currentKey.tonic);

    for (int i = 0; i < circleKeyCount; ++i)
    {
        const KeyInfo candidate (circleKeyName (i, false), scaleId, 1.0);
        const bool isCurrentKey = circleKeyPitchClass (i) == currentTonic && scaleId == currentKey.mode;
        if (isCurrentKey || ! isTriadDiatonicIn (root, family, candidate))
            continue;

        // The value depends on the current key alone, so all marks of one call are equal. With
        // major scales, an A minor triad coming from C major marks F and G with 2; coming from E
        // major, which lacks it, it marks C, F and G with 1.
        result.marks[(size_t) i] = inCurrentKey ? 2 : 1;
        result.hasMarks = true;
        result.marksAreCommon = inCurrentKey;
    }
    return result;
}

} // namespace ostinel
