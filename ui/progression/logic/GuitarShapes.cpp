/*
 * Turns a chord into guitar fingerings, with a cost for each. The chord is first reduced to pitch
 * classes, a bass and groups of tones that may be left out; a recursive search then builds fret
 * sets window by window, and one evaluation step checks a set, gives it fingers and prices it. The
 * candidate list keeps the cheapest shape at a hand position and adds familiar open shapes that
 * pass the same evaluation, as does a shape read from stored text. Nothing is kept between calls.
 * Evaluation has a fixed order, because the cost reads the fingers, the barre and the omitted
 * tones.
 */
#include "GuitarShapes.h"

#include "core/theory/ChordQualityId.h"
#include "core/theory/Notes.h"
#include "core/theory/VoicingDescription.h"
#include "core/voicing/ChordVoicing.h"

#include <algorithm>

namespace ostinel
{

namespace
{
    // One more than this serves as the starting value for a lowest fret, so it must stay above
    // every fret a shape may use.
    constexpr int highestFret = 15;
    constexpr int windowSpan = 4;       // a window covers five frets: w … w + 4
    // The window starting here would reach fret 16; the search cuts it off at highestFret, so it
    // covers 12 to 15.
    constexpr int lastWindowStart = 12;
    constexpr int maxCandidates = 6;
    // The extra thousandth keeps a shape that lies exactly 4.5 above the reference from being lost
    // to float rounding.
    constexpr float candidateCostWindow = 4.5f + 0.001f;

    using PitchClassMask = unsigned int;

    // Expects 0 to 11, since shifting by a negative number is undefined. Callers wrap the pitch
    // class first or count through that range.
    PitchClassMask bitOf (int pitchClass) noexcept { return 1u << pitchClass; }

    PitchClassMask maskOf (const std::vector<int>& pitchClasses) noexcept
    {
        PitchClassMask mask = 0;
        for (const int pc : pitchClasses)
            mask |= bitOf (MusicTheory::wrapPitchClass (pc));
        return mask;
    }

    int countOf (PitchClassMask mask) noexcept { return juce::countNumberOfBits ((juce::uint32) mask); }

    bool isMuted (int fret) noexcept { return fret < 0; }

    // Must not be given a muted string: fret -1 would come out as the tone a semitone below the
    // open string.
    int soundedPitchClass (const GuitarTuning& tuning, int string, int fret) noexcept
    {
        return MusicTheory::wrapPitchClass (tuning[(size_t) string] + fret);
    }

    //==============================================================================
    // Describing the chord

    using LabelsByPitchClass = std::array<juce::StringArray, 12>;

    // Gathers the pitch classes that carry the label, lowest first, passing over protected ones.
    // One pitch class can carry several labels and so turn up under more than one of them. With
    // enabled false the result is empty, which drops the group later.
    std::vector<OmittableTone> collectShapesByName (const LabelsByPitchClass& labels, PitchClassMask protectedTones,
                                                    const juce::String& label, bool enabled)
    {
        std::vector<OmittableTone> tones;
        if (! enabled)
            return tones;

        for (int pc = 0; pc < 12; ++pc)
            if (labels[(size_t) pc].contains (label) && (protectedTones & bitOf (pc)) == 0)
                tones.push_back ({ pc, label });

        return tones;
    }

    //==============================================================================
    // Fingering

    // Strings that one finger holds: on one fret, at most three neighbours.
    struct FingerGroup
    {
        // The strings are consecutive and rising, because a string joins a group only when it is
        // the next one after the group's last.
        int fret = 0;
        int strings[guitarStringCount] {};
        int count = 0;
    };

    // No more groups than strings can arise, so fixed arrays are enough. The groups stand in order
    // of fret, and of string within a fret.
    struct FingerGroups
    {
        FingerGroup groups[guitarStringCount];
        int count = 0;
    };

    struct StringList
    {
        int strings[guitarStringCount] {};
        int count = 0;

        // There is no bounds check: a caller may add a string once at most, which keeps the count
        // within the array.
        void add (int s) noexcept { strings[count++] = s; }
    };

    // Matches no fretted string, as those have frets of 1 or more, so merging is then allowed on
    // the lowest fret too.
    constexpr int noExcludedFret = -1;

    // With firstAlone, the first string in fret order (the index finger's) joins no
    // other while the later fingers may lie across neighbours.
    FingerGroups groupFingeredStrings (const StringList& strings, const GuitarFrets& frets, bool merging, int excludedFret,
                                       bool firstAlone = false)
    {
        // Works on a sorted copy. The sort has to be stable: the strings arrive from low to high,
        // and strings on the same fret must stay in that order for the neighbour test below. For
        // x-3-2-0-1-0 the order becomes string 4 (fret 1), 2 (fret 2), 1 (fret 3).
        StringList sorted = strings;
        std::stable_sort (sorted.strings, sorted.strings + sorted.count,
                          [&] (int a, int b) { return frets[(size_t) a] < frets[(size_t) b]; });

        FingerGroups result;
        for (int i = 0; i < sorted.count; ++i)
        {
            const int s = sorted.strings[i];
            const int fret = frets[(size_t) s];

            // With firstAlone the first group is closed at once, so merging can start only from
            // the second group on.
            if (merging && result.count > (firstAlone ? 1 : 0))
            {
                auto& last = result.groups[result.count - 1];
                // Comparing with the last group is enough, because the sort puts neighbours on one
                // fret next to each other. A fourth neighbour starts a new group: 3-3-3-3 gives
                // groups of three and one.
                if (s == last.strings[last.count - 1] + 1 && fret == last.fret && fret != excludedFret && last.count < 3)
                {
                    last.strings[last.count++] = s;
                    continue;
                }
            }

            auto& group = result.groups[result.count++];
            group.fret = fret;
            group.strings[0] = s;
            group.count = 1;
        }
        return result;
    }

    // Counts groups, not strings, so a finger lying across three strings counts once. Four
    // separate fingers on one fret, as in 0-2-2-2-2-0 without merging, are refused.
    bool tooManyGroupsOnOneFret (const FingerGroups& groups) noexcept
    {
        for (int i = 0; i < groups.count; ++i)
        {
            int onFret = 0;
            for (int j = 0; j < groups.count; ++j)
                onFret += groups.groups[j].fret == groups.groups[i].fret ? 1 : 0;
            if (onFret > 3)
                return true;
        }
        return false;
    }

    // Numbers the groups in order, either following the frets above firstFret (a
    // finger per fret where possible) or simply one after another; the first rule
    // that stays within the limit wins.
    bool numberFingerGroups (const FingerGroups& groups, int firstFret, int firstFinger, int limit, int* fingersOut)
    {
        // Groups on frets 1, 4, 4 with four fingers: following the frets gives 1, 4, 5 and fails,
        // then plain counting gives 1, 2, 3 and fits.
        for (const bool followFrets : { true, false })
        {
            // firstFinger is the last finger already in use: 0 when none is, 1 when the index
            // finger holds a barre.
            int previous = firstFinger;
            bool fits = true;
            for (int i = 0; i < groups.count && fits; ++i)
            {
                const int finger = followFrets ? std::max (previous + 1, groups.groups[i].fret - firstFret + 1)
                                               : previous + 1;
                fits = finger <= limit;
                // A failed attempt leaves its numbers here and the next one writes over them, so
                // the array means something only after a true result.
                fingersOut[i] = finger;
                previous = finger;
            }
            if (fits)
                return true;
        }
        return false;
    }

    // Writes just the strings in the groups. Open and muted strings keep the 0 that
    // assignGuitarFingers set beforehand.
    void giveFingers (GuitarShape& shape, const FingerGroups& groups, const int* fingers)
    {
        for (int i = 0; i < groups.count; ++i)
            for (int k = 0; k < groups.groups[i].count; ++k)
                shape.fingers[(size_t) groups.groups[i].strings[k]] = fingers[i];
    }

    struct FretSpan
    {
        // Starts above the highest usable fret so that the first fretted string replaces it.
        int lowest = highestFret + 1; // lowest fretted fret
        int highest = 0;
        bool hasOpenString = false;
    };

    // One finger per group of strings; fails when the groups need more fingers than
    // the hand has or more than three on one fret. The index finger lies across
    // strings only as a barre, so its group is a single string here.
    bool fingerWithoutBarre (GuitarShape& shape, const StringList& fretted, const FretSpan& span, bool merging, int excludedFret,
                             bool indexAlone = false)
    {
        const auto groups = groupFingeredStrings (fretted, shape.frets, merging, excludedFret, indexAlone);
        // The groups are sorted by fret, so the first one is what finger 1 would hold.
        if (tooManyGroupsOnOneFret (groups) || (groups.count > 0 && groups.groups[0].count > 1))
            return false;

        // In first position with open strings the fingers follow the frets from the nut.
        int fingers[guitarStringCount] {};
        // Em 0-2-2-0-0-0 gets fingers 2 and 3 here, as if the index finger waited at fret 1;
        // counting from its own lowest fret would give 1 and 2. The limit of 3 keeps the little
        // finger out of this rule, and when it does not fit the general numbering follows.
        const bool firstPosition = span.highest <= 3 && span.hasOpenString && span.lowest >= 2 && ! merging;
        if ((firstPosition && numberFingerGroups (groups, 1, 0, 3, fingers))
            || numberFingerGroups (groups, span.lowest, 0, 4, fingers))
        {
            // The shape is changed only once a numbering fits, so after a failure
            // assignGuitarFingers can go on to the next way of holding it.
            giveFingers (shape, groups, fingers);
            return true;
        }
        return false;
    }

    // The index finger laid across every string on the lowest fret, the other fingers
    // above it. Played as drawn a barre sounds every string it covers, so it may cover
    // only strings fretted at its fret or higher: never an open or a muted one.
    bool fingerWithBarre (GuitarShape& shape, const StringList& fretted, const FretSpan& span)
    {
        const auto& frets = shape.frets;
        StringList underBarre;
        StringList aboveBarre;
        for (int i = 0; i < fretted.count; ++i)
        {
            const int s = fretted.strings[i];
            (frets[(size_t) s] == span.lowest ? underBarre : aboveBarre).add (s);
        }

        // One string on the lowest fret needs a fingertip, not a barre.
        if (underBarre.count < 2)
            return false;

        // The strings were added from low to high, so the first and last entries are the ends of
        // the barre.
        const int first = underBarre.strings[0];
        const int last = underBarre.strings[underBarre.count - 1];
        // A fret below the lowest fretted one can only be open (0) or muted (-1).
        for (int s = first; s <= last; ++s)
            if (frets[(size_t) s] < span.lowest)
                return false;

        int fingers[guitarStringCount] {};
        // A finger for each string is tried first. In 1-3-3-3-3-1 the four strings above the barre
        // would need fingers 2 to 5, so the second pass merges three of them and uses fingers 3
        // and 4.
        for (const bool merging : { false, true })
        {
            const auto groups = groupFingeredStrings (aboveBarre, frets, merging, noExcludedFret);
            // Finger 1 is taken by the barre, so numbering starts from 2. For 1-3-3-2-1-1 the
            // groups come as frets 2, 3, 3 and get fingers 2, 3 and 4.
            if (! numberFingerGroups (groups, span.lowest, 1, 4, fingers))
                continue;

            for (int i = 0; i < underBarre.count; ++i)
                shape.fingers[(size_t) underBarre.strings[i]] = 1;
            giveFingers (shape, groups, fingers);
            shape.hasBarre = true;
            shape.barreFret = span.lowest;
            shape.barreFirstString = first;
            shape.barreLastString = last;
            return true;
        }
        return false;
    }

    // Tries several ways to hold the frets, in order of preference, and keeps the first that
    // works. False means the hand cannot hold them, and the shape is then rejected.
    bool assignGuitarFingers (GuitarShape& shape)
    {
        const auto& frets = shape.frets;
        // The other barre fields are not reset, so they may be read only while hasBarre is true.
        shape.fingers = {};
        shape.hasBarre = false;

        StringList fretted;
        FretSpan span;
        for (int s = 0; s < guitarStringCount; ++s)
        {
            const int fret = frets[(size_t) s];
            span.hasOpenString = span.hasOpenString || fret == 0;
            span.highest = std::max (span.highest, fret);
            if (fret > 0)
            {
                fretted.add (s);
                span.lowest = std::min (span.lowest, fret);
            }
        }

        // With open and muted strings alone there is nothing to hold, and span.lowest is still the
        // out-of-range starting value.
        if (fretted.count == 0)
            return true;

        // Two strings three or more apart on the lowest fret with a higher fret between
        // them are held by laying the index finger across, where it can lie.
        bool barreWanted = false;
        // In 1-3-3-2-1-1, strings 0 and 4 lie on fret 1 with higher frets between them, so a barre
        // is wanted. In x-0-2-2-2-0 the outer strings on fret 2 are just two apart, so it is not.
        for (int i = 0; i < fretted.count && ! barreWanted; ++i)
            for (int j = i + 1; j < fretted.count && ! barreWanted; ++j)
            {
                const int a = fretted.strings[i];
                const int b = fretted.strings[j];
                if (b - a < 3 || frets[(size_t) a] != span.lowest || frets[(size_t) b] != span.lowest)
                    continue;
                for (int between = a + 1; between < b; ++between)
                    barreWanted = barreWanted || frets[(size_t) between] > span.lowest;
            }

        // Passing the lowest fret as the excluded one lets fingers lie across neighbours higher
        // up, while strings on the lowest fret still take a finger each.
        const auto separateFingers = [&] {
            return fingerWithoutBarre (shape, fretted, span, false, span.lowest)
                || fingerWithoutBarre (shape, fretted, span, true, span.lowest);
        };

        if (! barreWanted && separateFingers())
            return true;
        if (fingerWithBarre (shape, fretted, span))
            return true;

        // Where the barre cannot lie, as over the open D string of D/F♯ 2-x-0-2-3-2, a
        // finger for each string does it when there are enough.
        if (barreWanted && separateFingers())
            return true;

        // Last, a finger other than the index laid over neighbouring strings on the
        // lowest fret, as for the A shape of A/F♯ 2-0-2-2-2-0, the index keeping a
        // string of its own where its neighbour is on that fret too, as in Em6/9
        // 0-2-2-0-2-2.
        return fingerWithoutBarre (shape, fretted, span, true, noExcludedFret)
            || fingerWithoutBarre (shape, fretted, span, true, noExcludedFret, true);
    }

    //==============================================================================
    // Cost

    float guitarShapeCost (const GuitarShape& shape, const GuitarChordSpec& request, const GuitarTuning& tuning)
    {
        // Lower is better. F as 1-3-3-2-1-1 comes to 4.05: 1.6 for a stretch of two frets, 1.6 for
        // four fingers, 0.6 for a barre over six strings and 0.25 for sitting at fret 1.
        const auto& frets = shape.frets;
        const auto& fingers = shape.fingers;

        int lowestFretted = 0;
        int highest = 0;
        int sounding = 0;
        int bassString = -1;
        int topString = -1;
        int firstUnmuted = -1;
        for (int s = 0; s < guitarStringCount; ++s)
        {
            const int fret = frets[(size_t) s];
            if (isMuted (fret))
                continue;
            ++sounding;
            if (bassString < 0)
                bassString = s;
            topString = s;
            if (firstUnmuted < 0)
                firstUnmuted = s;
            highest = std::max (highest, fret);
            if (fret > 0 && (lowestFretted == 0 || fret < lowestFretted))
                lowestFretted = fret;
        }

        const int a = lowestFretted;
        const int b = highest;
        const bool plain = request.plainDimOrAug;
        float cost = 0.0f;

        if (b > 0)
        {
            const int stretch = b - a;
            // The steps make wide stretches rise faster than their width: two frets cost 1.6,
            // three cost 3.4 and four cost 6.2. Open strings do not count, as the stretch runs
            // from the lowest fretted one.
            cost += (float) stretch * 0.8f + (stretch == 3 ? 1.0f : 0.0f) + (stretch >= 4 ? 3.0f : 0.0f);
        }

        // Counts fingers, not strings, so a finger lying across several strings adds 0.4 once;
        // what the lying itself costs is added further down.
        int distinctFingers = 0;
        for (int finger = 1; finger <= 4; ++finger)
            distinctFingers += std::find (fingers.begin(), fingers.end(), finger) != fingers.end() ? 1 : 0;
        cost += 0.4f * (float) distinctFingers;

        if (shape.hasBarre)
        {
            const int first = shape.barreFirstString;
            const int last = shape.barreLastString;
            cost += 0.3f + 0.05f * (float) (last - first + 1);

            // A string below the start of the barre that is fretted higher makes the hand reach
            // back over the barre, which costs more than the barre itself.
            bool higherBelow = false;
            for (int s = 0; s < first; ++s)
                higherBelow = higherBelow || frets[(size_t) s] > shape.barreFret;
            if (first > 0 && higherBelow)
                cost += 1.5f;
        }

        int sharedFingers = 0;
        for (int finger = 1; finger <= 4; ++finger)
        {
            // The barre has been charged above, so finger 1 is not charged again for holding
            // several strings.
            if (finger == 1 && shape.hasBarre)
                continue;
            sharedFingers += std::count (fingers.begin(), fingers.end(), finger) > 1 ? 1 : 0;
        }
        cost += 1.0f * (float) sharedFingers;

        // Finds strings at least three apart on one fret, held by different fingers with a higher
        // fret between them. D/F♯ 2-x-0-2-3-2 has one such pair, the two outer strings around fret
        // 3, and pays 2.5.
        int crossedPairs = 0;
        for (int j = 0; j < guitarStringCount; ++j)
            for (int k = j + 3; k < guitarStringCount; ++k)
            {
                const int fret = frets[(size_t) j];
                if (fret <= 0 || frets[(size_t) k] != fret || fingers[(size_t) j] == fingers[(size_t) k])
                    continue;
                bool higherBetween = false;
                for (int between = j + 1; between < k; ++between)
                    higherBetween = higherBetween || frets[(size_t) between] > fret;
                crossedPairs += higherBetween ? 1 : 0;
            }
        cost += 2.5f * (float) crossedPairs;

        int mutedInside = 0;
        // Muted strings outside the sounding range are free here. Evaluation lets through one
        // muted inner string at most, so this adds 0 or 6.
        for (int s = bassString + 1; s < topString; ++s)
            mutedInside += isMuted (frets[(size_t) s]) ? 1 : 0;
        cost += 6.0f * (float) mutedInside;

        // Charges for silent strings above the highest sounding one. A shape ending on string 3
        // pays 3.0, or 0.6 for a plain diminished or augmented chord.
        cost += (float) (5 - topString) * 1.5f * (plain ? 0.2f : 1.0f);

        // Fewer than three sounding strings have been rejected before the cost is taken, so the
        // default case is a full six strings, which costs nothing.
        switch (sounding)
        {
            case 3:  cost += 4.0f; break;
            case 4:  cost += plain ? 0.0f : 1.5f; break;
            case 5:  cost += 0.5f; break;
            default: break;
        }

        if (request.sus4PitchClass >= 0)
        {
            // Looks at the first sounding string above the bass and then stops, whatever it holds.
            // A fourth there, right next to the root, costs 1.
            for (int s = bassString + 1; s < guitarStringCount; ++s)
            {
                if (isMuted (frets[(size_t) s]))
                    continue;
                if (soundedPitchClass (tuning, s, frets[(size_t) s]) == request.sus4PitchClass)
                    cost += 1.0f;
                break;
            }
        }

        int openStrings = 0;
        int openRoots = 0;
        for (int s = 0; s < guitarStringCount; ++s)
        {
            if (frets[(size_t) s] != 0)
                continue;
            ++openStrings;
            openRoots += soundedPitchClass (tuning, s, 0) == request.root ? 1 : 0;
        }

        // Close to the test in shapeBaseFret but not the same: a barre rules it out here, and low
        // frets count even without an open string. A change to one does not carry over to the
        // other.
        const bool openPosition = ! shape.hasBarre
                                  && (b <= 3 || (b == 4 && firstUnmuted >= 0 && frets[(size_t) firstUnmuted] == 0));
        // For a plain diminished or augmented chord open strings cost extra, except open roots in
        // the open position. For other chords they earn 0.5 each in the open position, so a cost
        // can drop below zero, and add 3 each higher up.
        if (plain)
            cost += 1.5f * (float) (openPosition ? openStrings - openRoots : openStrings);
        else
            cost += openPosition ? (float) openStrings * -0.5f : (float) openStrings * 3.0f;

        // Open strings under a hand far up the neck cost more with every fret: two of them with a
        // highest fret of 9 add 2 × 2 × 3 = 12.
        if (! openPosition && b > 6)
            cost += 2.0f * (float) openStrings * (float) (b - 6);

        cost += (float) a * 0.25f;

        for (const auto& label : shape.omittedTones)
            cost += label == "R" ? 2.5f : 1.0f;

        return cost;
    }

    //==============================================================================
    // Validation

    std::optional<GuitarShape> evaluateGuitarShape (const GuitarFrets& frets, const GuitarChordSpec& request,
                                                    const GuitarTuning& tuning, PitchClassMask required)
    {
        // Checks run from cheap to dear, with the fingering last. Shapes from the search already
        // meet several of them, but common and stored shapes come here unchecked.
        const PitchClassMask toneMask = maskOf (request.tones);

        PitchClassMask sounded = 0;
        int sounding = 0;
        int lowestString = -1;
        int highestString = -1;
        int lowestFretted = highestFret + 1;
        int highest = 0;
        for (int s = 0; s < guitarStringCount; ++s)
        {
            const int fret = frets[(size_t) s];
            if (isMuted (fret))
                continue;
            // Stored text can name frets up to 99, which end here.
            if (fret > highestFret)
                return std::nullopt;

            const int pc = soundedPitchClass (tuning, s, fret);
            if ((toneMask & bitOf (pc)) == 0)
                return std::nullopt;
            // The first string that sounds must carry the bass. request.bass is compared as it
            // stands, so it has to be within 0 to 11 already.
            if (lowestString < 0 && pc != request.bass)
                return std::nullopt;

            sounded |= bitOf (pc);
            ++sounding;
            if (lowestString < 0)
                lowestString = s;
            highestString = s;
            highest = std::max (highest, fret);
            if (fret > 0)
                lowestFretted = std::min (lowestFretted, fret);
        }

        // Three sounding strings are the minimum even when fewer tones are required; the cost
        // counts on that.
        if (sounding == 0 || (required & ~sounded) != 0 || sounding < std::max (3, countOf (required)))
            return std::nullopt;

        int mutedBetween = 0;
        for (int s = lowestString + 1; s < highestString; ++s)
            mutedBetween += isMuted (frets[(size_t) s]) ? 1 : 0;
        // One silent string inside the shape can be damped by a neighbouring finger, as in G
        // 3-x-0-0-0-3. Silent strings at the edges, as in 1-x-2-2-1-x, are not counted.
        if (mutedBetween > 1)
            return std::nullopt;

        // Frets 1 to 5 pass, 1 to 6 do not. Open strings are left out of the span, so they may
        // ring under a hand further up.
        if (lowestFretted <= highestFret && highest - lowestFretted > windowSpan)
            return std::nullopt;

        GuitarShape shape;
        shape.frets = frets;
        if (! assignGuitarFingers (shape))
            return std::nullopt;

        // Goes through every group, not just those dropped at the current level, since a tone that
        // may be missing is reported whenever it is missing. A label is listed once even if two
        // pitch classes share it.
        for (const auto& group : request.omitGroups)
            for (const auto& tone : group)
                if ((sounded & bitOf (MusicTheory::wrapPitchClass (tone.pitchClass))) == 0)
                    shape.omittedTones.addIfNotAlreadyThere (tone.label);

        shape.cost = guitarShapeCost (shape, request, tuning);
        return shape;
    }

    //==============================================================================
    // Search

    // The chord's tones less every tone of the groups up to and including lastGroup.
    PitchClassMask requiredShapeTones (const GuitarChordSpec& request, size_t lastGroup)
    {
        // For tones C E G B♭ with groups {G} and {C}, lastGroup 0 requires C, E and B♭, and
        // lastGroup 1 requires E and B♭. An index past the end drops every group, which
        // parseGuitarShape uses.
        PitchClassMask required = maskOf (request.tones);
        for (size_t g = 0; g <= lastGroup && g < request.omitGroups.size(); ++g)
            for (const auto& tone : request.omitGroups[g])
                required &= ~bitOf (MusicTheory::wrapPitchClass (tone.pitchClass));
        return required;
    }

    // Walks the strings from low to high and settles one per level of recursion. The single frets
    // array is overwritten in place: on entry to decide, entries before the current string are
    // settled, and later ones are leftovers that get replaced before the set is stored. found is
    // shared by the windows and collects their results.
    struct ShapeSearch
    {
        const GuitarTuning& tuning;
        PitchClassMask toneMask;
        PitchClassMask required;
        int bass;
        int windowStart;
        std::vector<GuitarFrets>& found;
        GuitarFrets frets {};

        void decide (int string, PitchClassMask sounded, bool anySounding)
        {
            // Gives up when too few strings remain for the required tones still missing: three
            // missing with two strings left cannot work. Past the last string no strings remain,
            // so a set gets stored only when nothing required is missing.
            if (guitarStringCount - string < countOf (required & ~sounded))
                return;

            if (string == guitarStringCount)
            {
                if (anySounding)
                    found.push_back (frets);
                return;
            }

            frets[(size_t) string] = -1;
            decide (string + 1, sounded, anySounding);

            // The open string is tried apart from the window. Windows start at fret 1, so fret 0
            // is not tried twice in one of them.
            tryFret (string, 0, sounded, anySounding);
            const int lastFret = std::min (windowStart + windowSpan, highestFret);
            for (int fret = windowStart; fret <= lastFret; ++fret)
                tryFret (string, fret, sounded, anySounding);
        }

        void tryFret (int string, int fret, PitchClassMask sounded, bool anySounding)
        {
            const int pc = soundedPitchClass (tuning, string, fret);
            // Until something sounds only the bass is accepted, which places it on the lowest
            // sounding string.
            if ((toneMask & bitOf (pc)) == 0 || (! anySounding && pc != bass))
                return;

            frets[(size_t) string] = fret;
            // Just the required tones are remembered; an optional one may sound but does not count
            // towards what is missing.
            decide (string + 1, sounded | (bitOf (pc) & required), true);
        }
    };

    // Every fret set that sounds only chord tones, starts on the bass and can reach
    // the required tones, once each, in lexicographic order.
    std::vector<GuitarFrets> generateGuitarShapes (const GuitarChordSpec& request, const GuitarTuning& tuning, PitchClassMask required)
    {
        std::vector<GuitarFrets> found;
        // Windows overlap, so one set can turn up several times. A set of open and muted strings
        // alone is found in all twelve.
        for (int w = 1; w <= lastWindowStart; ++w)
        {
            ShapeSearch search { tuning, maskOf (request.tones), required, MusicTheory::wrapPitchClass (request.bass), w, found };
            search.decide (0, 0, false);
        }

        // unique removes only neighbouring duplicates, so the sort must come first.
        std::sort (found.begin(), found.end());
        found.erase (std::unique (found.begin(), found.end()), found.end());
        return found;
    }

    // Shapes guitarists reach for in the open position that the cost ranks below
    // another shape at their hand position, so the search alone never offers them.
    // Each is offered for every chord it spells, beside the search's shape there.
    constexpr GuitarFrets commonShapes[] = {
        {  3,  2,  0,  0,  3,  3 },   // G
        {  3, -1,  0,  0,  0,  3 },   // G
        { -1,  3,  2,  0,  3,  3 },   // Cadd9
        { -1,  3,  2,  0,  3,  0 },   // Cadd9
        {  0,  2,  2,  0,  3,  0 },   // Em7
        {  0,  2,  2,  1,  3,  0 },   // E7
        { -1,  0,  2,  2,  2,  3 },   // A7
        { -1,  0,  2,  2,  2,  2 },   // A6
        {  2, -1,  0,  2,  3,  2 },   // D/F#
        { -1,  2,  0,  0,  3,  3 },   // G/B
        {  1, -1,  2,  2,  1, -1 },   // Fmaj7
        { -1, -1,  3,  2,  1,  1 },   // F
        { -1,  3,  5,  4,  5, -1 },   // Cmaj7
        { -1,  3,  2,  3,  3, -1 },   // C9
        {  3,  2,  0,  0,  3,  1 },   // G7
        {  3, -1,  0,  0,  0,  2 },   // Gmaj7
        {  3, -1,  2,  2,  1,  0 },   // Am/G
        { -1,  4,  2,  2,  2,  0 },   // A/C#
        {  4, -1,  2,  1,  0,  0 },   // E/G#
        {  1, -1,  0,  2,  3,  1 },   // Dm/F
    };

    // The shapes of the first omission level that has any, cheapest first, and the
    // tones that level requires.
    struct ShapesAtLevel
    {
        std::vector<GuitarShape> shapes;
        PitchClassMask required = 0;
    };

    // Equal costs are settled by the frets, so different shapes have a fixed order and the same
    // chord gives the same list on every run.
    bool cheaperShape (const GuitarShape& a, const GuitarShape& b)
    {
        if (a.cost != b.cost)
            return a.cost < b.cost;
        return a.frets < b.frets;
    }

    bool hasOpenString (const GuitarFrets& frets)
    {
        return std::find (frets.begin(), frets.end(), 0) != frets.end();
    }

    ShapesAtLevel findShapesAtFirstLevel (const GuitarChordSpec& request, const GuitarTuning& tuning)
    {
        if (request.tones.empty())
            return {};

        // Fifths and elevenths may be left out from the start, the root only when
        // nothing can be played with it.
        size_t level = 0;
        // Levels add up: the level chosen here also drops the groups before it. Groups whose first
        // tone is labelled "R" are passed over, so they are reached only as the level rises.
        for (size_t g = 1; g < request.omitGroups.size(); ++g)
            if (! request.omitGroups[g].empty() && request.omitGroups[g].front().label != "R")
                level = g;

        // A level is an index into omitGroups, so there must be at least one group, even an empty
        // one, for the search to run.
        for (; level < request.omitGroups.size(); ++level)
        {
            const auto required = requiredShapeTones (request, level);

            std::vector<GuitarShape> valid;
            // The search looks at tones alone; a set can still fail here for its muted strings or
            // because the hand cannot hold it.
            for (const auto& frets : generateGuitarShapes (request, tuning, required))
                if (auto shape = evaluateGuitarShape (frets, request, tuning, required))
                    valid.push_back (std::move (*shape));

            if (! valid.empty())
            {
                // selectGuitarCandidates depends on this order: it takes the front as the cheapest
                // and stops at the first shape over its limit.
                std::sort (valid.begin(), valid.end(), cheaperShape);
                return { std::move (valid), required };
            }
        }

        return {};
    }
}

//==============================================================================
GuitarChordSpec buildGuitarChordSpec (const Chord& chord)
{
    // A chord without any name gives a spec without tones, for which the search returns no shapes.
    if (chord.root.isEmpty() && chord.bass.isEmpty() && chord.upperRoot.isEmpty())
        return {};

    // The shape follows the chord's own voicing, not a played or edited one.
    auto plain = chord;
    plain.voicingNotes.clear();
    plain.capturedMidi.clear();
    plain.octave = 0;
    const auto notes = voiceChord (plain, false);
    if (notes.empty())
        return {};

    GuitarChordSpec request;
    // The bass comes from the lowest voiced note rather than from the chord's name. The check for
    // empty notes above is what makes this dereference valid.
    const int lowestNote = *std::min_element (notes.begin(), notes.end());
    PitchClassMask toneMask = 0;
    for (const int note : notes)
        toneMask |= bitOf (MusicTheory::wrapPitchClass (note));
    for (int pc = 0; pc < 12; ++pc)
        if ((toneMask & bitOf (pc)) != 0)
            request.tones.push_back (pc);

    request.bass = MusicTheory::wrapPitchClass (lowestNote);
    request.root = chord.root.isNotEmpty() ? MusicTheory::noteNameToPitchClass (chord.root) : request.bass;

    LabelsByPitchClass labels;
    // The bass can never be left out, since a shape must have it on its lowest sounding string.
    // When the root is the bass, the root is therefore not omittable either.
    PitchClassMask protectedTones = bitOf (request.bass);
    bool hasThirteenth = false;
    for (const auto& info : MusicTheory::describeVoicing (plain, notes, true))
    {
        const int pc = MusicTheory::wrapPitchClass (info.midiNote);
        labels[(size_t) pc].addIfNotAlreadyThere (info.intervalLabel);
        if (info.isUpperStructure)
            protectedTones |= bitOf (pc);
        hasThirteenth = hasThirteenth || info.intervalLabel == "13";
    }

    // Changes the cost only: short shapes become cheaper and open strings that are not the root
    // dearer.
    request.plainDimOrAug = chord.extensions.isEmpty() && chord.bass.isEmpty() && chord.upperRoot.isEmpty()
                         && isAnyQuality (chord.qualityId(), { ChordQualityId::dim, ChordQualityId::aug });

    // The loop runs while the field is negative and stops at the first pitch class labelled "4",
    // looking from 11 down. If it stays negative, the cost leaves out its check for the fourth.
    if (chord.qualityId() == ChordQualityId::sus4 && request.root == request.bass)
        for (int pc = 11; pc >= 0 && request.sus4PitchClass < 0; --pc)
            if (labels[(size_t) pc].contains ("4"))
                request.sus4PitchClass = pc;

    // A chord of three tones keeps its fifth. With four or more the fifth may go, and the eleventh
    // too when there is a thirteenth.
    const bool moreThanTriad = request.tones.size() > 3;
    // The order here is the order in which tones are given up, so the root must come last.
    // Elements of an initializer list are const, so group is a copy that can then be moved.
    for (auto group : { collectShapesByName (labels, protectedTones, "5", moreThanTriad),
                        collectShapesByName (labels, protectedTones, "11", hasThirteenth && moreThanTriad),
                        collectShapesByName (labels, protectedTones, "R", true) })
        if (! group.empty())
            request.omitGroups.push_back (std::move (group));

    return request;
}

std::vector<GuitarShape> findGuitarShapes (const GuitarChordSpec& request, const GuitarTuning& tuning)
{
    return findShapesAtFirstLevel (request, tuning).shapes;
}

std::vector<GuitarShape> selectGuitarCandidates (const GuitarChordSpec& request, const GuitarTuning& tuning)
{
    // required is kept so that the common shapes are held to the same omission level as the shapes
    // found by the search.
    auto [all, required] = findShapesAtFirstLevel (request, tuning);
    if (all.empty())
        return {};

    // Measured from the cheapest shape up the neck, so open chords do not crowd out
    // every other position.
    float reference = all.front().cost;
    // The list is sorted by cost, so the first shape away from the open position is the cheapest
    // there. If that one costs 6 and an open shape 2, the limit is 10.501 instead of 6.501. With
    // no shape up the neck, the cheapest of all stays the reference.
    for (const auto& shape : all)
        if (shapeBaseFret (shape) != 0)
        {
            reference = shape.cost;
            break;
        }
    const float limit = reference + candidateCostWindow;

    std::vector<GuitarShape> taken;
    std::vector<int> positions;
    for (auto& shape : all)
    {
        // Costs only rise from here on, so the first shape over the limit ends the search for
        // more.
        if (shape.cost > limit || (int) taken.size() == maxCandidates)
            break;

        const int position = shapeBaseFret (shape);
        // The cheapest shape at a position comes first and claims it; later ones at that position
        // are skipped.
        if (std::find (positions.begin(), positions.end(), position) != positions.end())
            continue;

        positions.push_back (position);
        taken.push_back (std::move (shape));
    }

    // The insertion below relies on the shapes being in order of position.
    std::stable_sort (taken.begin(), taken.end(),
                      [] (const GuitarShape& a, const GuitarShape& b) { return shapeBaseFret (a) < shapeBaseFret (b); });

    // The common shapes the chord's tones allow, checked as the search checks its
    // own, cheapest first after every shape at their hand position or lower.
    std::vector<GuitarShape> common;
    // Neither the cost limit nor maxCandidates applies to these, so the final list can be longer
    // than six.
    for (const auto& frets : commonShapes)
        if (std::none_of (taken.begin(), taken.end(), [&] (const GuitarShape& s) { return s.frets == frets; }))
            if (auto shape = evaluateGuitarShape (frets, request, tuning, required))
                common.push_back (std::move (*shape));

    std::stable_sort (common.begin(), common.end(), cheaperShape);
    for (auto& shape : common)
    {
        const int position = shapeBaseFret (shape);
        // Inserting before the first higher position puts a shape after those already at its own
        // position, which keeps the common shapes there cheapest first. The place is looked up
        // anew for each shape, as an insertion invalidates iterators.
        const auto at = std::find_if (taken.begin(), taken.end(),
                                      [position] (const GuitarShape& s) { return shapeBaseFret (s) > position; });
        taken.insert (at, std::move (shape));
    }
    return taken;
}

// Gives nothing for text that is malformed or no longer fits the chord. A shape that is accepted
// has its fingers, omitted tones and cost worked out afresh, as the text holds only frets.
std::optional<GuitarShape> parseGuitarShape (const juce::String& text, const GuitarChordSpec& request, const GuitarTuning& tuning)
{
    if (request.tones.empty())
        return std::nullopt;

    // Six fields joined by "-", each "x" or a fret of at most two digits, with
    // white space allowed around it. The text comes from saved state, so it is read
    // field by field and never trusted for its length or its numbers.
    GuitarFrets frets {};
    int fields = 0;
    auto p = text.getCharPointer();

    // One pass reads one field and then the "-" after it. A trailing "-" leads to another pass
    // that finds neither "x" nor a digit and fails.
    for (;;)
    {
        while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        int fret = 0;
        int digits = 0;
        if (*p == 'x')
        {
            fret = -1;
            ++p;
        }
        else
        {
            while (! p.isEmpty() && *p >= '0' && *p <= '9')
            {
                // The limit comes before the arithmetic, so the number cannot exceed 99 or
                // overflow; evaluation then turns away frets above 15.
                if (++digits > 2)
                    return std::nullopt;
                fret = fret * 10 + (int) (*p - '0');
                ++p;
            }
            if (digits == 0)
                return std::nullopt;
        }

        while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        // Checked before the write, so a seventh field is refused instead of landing past the end
        // of the array.
        if (fields == guitarStringCount)
            return std::nullopt;
        frets[(size_t) fields++] = fret;

        if (p.isEmpty())
            break;
        if (*p != '-')
            return std::nullopt;
        ++p;
    }

    if (fields != guitarStringCount)
        return std::nullopt;

    // A stored shape may leave out anything the chord lets it leave out.
    return evaluateGuitarShape (frets, request, tuning, requiredShapeTones (request, request.omitGroups.size()));
}

// Writes the form that parseGuitarShape reads, such as x-3-2-0-1-0, from the lowest string index
// up.
juce::String guitarShapeText (const GuitarShape& shape)
{
    juce::StringArray fields;
    for (const int fret : shape.frets)
        fields.add (isMuted (fret) ? juce::String ("x") : juce::String (fret));
    return fields.joinIntoString ("-");
}

// The hand position by which shapes are told apart and sorted: 0 for the open position, otherwise
// the lowest fretted fret. x-3-2-0-1-0 gives 0, 1-3-3-2-1-1 gives 1 for want of an open string,
// and x-4-2-2-2-0 gives 2 because its lowest sounding string is not open.
int shapeBaseFret (const GuitarShape& shape)
{
    const auto& frets = shape.frets;
    int highest = 0;
    int lowestFretted = 0;
    int firstUnmuted = -1;
    for (int s = 0; s < guitarStringCount; ++s)
    {
        const int fret = frets[(size_t) s];
        if (isMuted (fret))
            continue;
        if (firstUnmuted < 0)
            firstUnmuted = s;
        highest = std::max (highest, fret);
        if (fret > 0 && (lowestFretted == 0 || fret < lowestFretted))
            lowestFretted = fret;
    }

    // Besides shapes with nothing fretted, this catches one with all strings muted, so
    // firstUnmuted is a valid index further down.
    if (lowestFretted == 0)
        return 0;
    if (hasOpenString (frets) && highest <= 3)
        return 0;
    if (highest == 4 && frets[(size_t) firstUnmuted] == 0)
        return 0;
    return lowestFretted;
}

} // namespace ostinel
