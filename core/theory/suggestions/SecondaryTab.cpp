/*
 * Builds the secondary dominants a key offers and the ii chord that prepares a given dominant. The
 * scale selects a static list of target chords, and each target yields a dominant seventh and a
 * leading-tone seventh, with the Neapolitan's dominant added for some scales. Roots are spelled by
 * counting letters from the tonic, and a table of sharp or flat names steps in only when that
 * fails. The related ii works from a finished chord instead: the target is read back out of its
 * numeral, and the quality of that target in the key decides between a minor and a half-diminished
 * ii.
 */
#include "SecondaryTab.h"

#include "core/theory/ChordQualityId.h"
#include "core/theory/IdMatching.h"
#include "core/theory/DiatonicTables.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"

#include <map>

namespace ostinel
{

namespace
{
    // A chord of the scale that a secondary dominant may target. A hint of -1
    // names that root from the flat table when the key itself has no accidentals.
    struct SecondaryTarget
    {
        // Distance of the target's root above the tonic. The roots of both applied chords are
        // derived from it.
        int semitones;
        // Used both as the label after the slash and as the source of the target's letter, so it
        // must name the same degree as semitones: "♭VI" goes with 8. Changing its text also
        // affects the score rules that match whole numerals.
        juce::String numeral;
        // Matters only when spelling by letter fails and the key signature is empty. Values 0 and
        // 1 then act alike and give sharps.
        int dominantHint;
        double dominantScore;
        int diminishedHint;
        // In these tables it does not exceed dominantScore, so the dominant seventh of a target
        // ranks level with or above its diminished counterpart.
        double diminishedScore;
    };

    using TargetList = std::vector<SecondaryTarget>;

    // Keyed by the exact mode id. The order of the rows within a list is the order in which the
    // suggestions are produced, so moving a row changes the result even if its scores stay the
    // same.
    const std::map<juce::String, TargetList>& targetListsByScale()
    {
        static const std::map<juce::String, TargetList> lists = []
        {
            const auto& b = TheorySymbols::flat;
            std::map<juce::String, TargetList> byScale;

            byScale["major"] = {
                { 2,  "ii",      0, 0.7,  1, 0.6  },
                { 4,  "iii",     0, 0.5,  1, 0.5  },
                { 5,  "IV",      0, 0.75, 0, 0.65 },
                { 7,  "V",       0, 0.85, 1, 0.75 },
                { 9,  "vi",      0, 0.8,  1, 0.7  },
            };
            byScale["phrygian_dominant"] = {
                { 1,  b + "II",  -1, 0.72, 0,  0.62 },
                { 3,  b + "III", -1, 0.68, -1, 0.58 },
                { 5,  "iv",      0,  0.72, 0,  0.62 },
                { 7,  "V",       0,  0.75, 1,  0.65 },
                { 8,  b + "VI",  -1, 0.68, 0,  0.58 },
                { 10, b + "vii", -1, 0.65, 0,  0.55 },
            };
            byScale["harmonic_major"] = {
                { 2,  "ii",      0,  0.7,  1, 0.6  },
                { 4,  "iii",     0,  0.5,  1, 0.5  },
                { 5,  "iv",      0,  0.75, 0, 0.65 },
                { 7,  "V",       0,  0.85, 1, 0.75 },
                { 8,  b + "VI",  -1, 0.7,  0, 0.6  },
            };
            byScale["double_harmonic_major"] = {
                { 1,  b + "II",  -1, 0.7,  0, 0.6  },
                { 4,  "iii",     1,  0.5,  1, 0.5  },
                { 5,  "iv",      0,  0.75, 0, 0.65 },
                { 7,  "V",       1,  0.85, 1, 0.75 },
                { 8,  b + "VI",  -1, 0.7,  0, 0.6  },
            };
            byScale["lydian_dominant"] = {
                { 2,  "II",      0,  0.72, 1, 0.62 },
                { 9,  "vi",      0,  0.72, 1, 0.62 },
                { 10, b + "VII", -1, 0.68, 0, 0.58 },
            };
            byScale["lydian_augmented"] = {
                { 2,  "II",      0,  0.72, 1, 0.62 },
                { 4,  "III",     0,  0.7,  1, 0.6  },
                { 11, "vii",     1,  0.68, 1, 0.58 },
            };
            byScale["altered_dominant"] = {
                { 3,  b + "iii", -1, 0.72, 0, 0.62 },
                { 4,  "III",     0,  0.7,  1, 0.6  },
                { 6,  b + "V",   -1, 0.68, 0, 0.58 },
                { 8,  b + "VI",  -1, 0.66, 0, 0.56 },
            };
            byScale["mixolydian_b6"] = {
                { 7,  "v",       0,  0.72, 1, 0.62 },
                { 10, b + "VII", -1, 0.68, 0, 0.58 },
            };
            byScale["harmonic_minor"] = {
                { 5,  "iv",      0,  0.75, 0, 0.65 },
                { 7,  "V",       0,  0.8,  1, 0.7  },
                { 8,  b + "VI",  -1, 0.7,  0, 0.6  },
            };
            byScale["melodic_minor"] = {
                { 2,  "ii",      0,  0.7,  1, 0.6  },
                { 5,  "IV",      0,  0.75, 0, 0.65 },
                { 7,  "V",       0,  0.8,  1, 0.7  },
            };
            byScale["dorian"] = {
                { 5,  "IV",      0,  0.7,  1, 0.6  },
                { 7,  "v",       0,  0.65, 1, 0.55 },
                { 2,  "ii",      0,  0.6,  1, 0.5  },
                { 3,  b + "III", -1, 0.55, 0, 0.45 },
            };
            byScale["mixolydian"] = {
                { 2,  "ii",      0,  0.65, 1, 0.55 },
                { 7,  "v",       0,  0.65, 1, 0.55 },
                { 10, b + "VII", -1, 0.6,  0, 0.5  },
                { 9,  "vi",      0,  0.55, 1, 0.45 },
            };
            byScale["lydian"] = {
                { 2,  "II",      0,  0.65, 1, 0.55 },
                { 9,  "vi",      0,  0.6,  1, 0.5  },
                { 4,  "iii",     0,  0.55, 1, 0.45 },
                { 11, "vii",     1,  0.55, 1, 0.45 },
            };
            byScale["phrygian"] = {
                { 5,  "iv",      0,  0.65, 0, 0.55 },
                { 1,  b + "II",  -1, 0.6,  0, 0.5  },
                { 10, b + "vii", -1, 0.6,  0, 0.5  },
                { 3,  b + "III", -1, 0.55, 0, 0.45 },
            };
            byScale["aeolian"] = {
                { 5,  "iv",      0,  0.65, 0, 0.55 },
                { 8,  b + "VI",  -1, 0.6,  0, 0.5  },
                { 10, b + "VII", -1, 0.6,  0, 0.5  },
                { 7,  "v",       0,  0.55, 1, 0.45 },
            };
            return byScale;
        }();
        return lists;
    }

    // "minor", the symmetric scales, custom scales and anything unrecognised.
    const TargetList& defaultTargetList()
    {
        static const TargetList list = []
        {
            const auto& b = TheorySymbols::flat;
            return TargetList {
                { 3,  b + "III", -1, 0.75, 0, 0.65 },
                { 5,  "iv",      0,  0.75, 0, 0.65 },
                { 7,  "v",       0,  0.8,  1, 0.7  },
                { 8,  b + "VI",  -1, 0.7,  0, 0.6  },
                { 10, b + "VII", -1, 0.65, 0, 0.55 },
            };
        }();
        return list;
    }

    // Returns a reference, so each list it can hand out, including the empty one, is static and
    // outlives the call.
    const TargetList& targetListFor (const KeyInfo& key)
    {
        static const TargetList none;

        const auto& lists = targetListsByScale();
        // The lookup has to come before the church mode test. Dorian, lydian and others have lists
        // of their own and would come back empty if the test ran first.
        if (const auto found = lists.find (key.mode); found != lists.end())
            return found->second;

        // "ionian" and "locrian" offer no secondary dominants.
        if (key.isChurchMode())
            return none;

        return defaultTargetList();
    }

    // Scales whose own material replaces the Neapolitan's dominant.
    bool offersNeapolitanDominant (const KeyInfo& key)
    {
        // "major", "minor" and "harmonic_minor" are not listed here, so those keys do receive
        // "V7/N". Church modes are turned down separately below.
        for (auto* id : { "phrygian_dominant", "harmonic_major", "double_harmonic_major", "lydian_dominant",
                          "lydian_augmented", "altered_dominant", "mixolydian_b6", "melodic_minor" })
            if (key.mode == id)
                return false;

        return ! key.isChurchMode();
    }

    // A key with no accidentals leaves the spelling to the row's hint. Only a key
    // whose tonic or numerals name no letter is spelled this way.
    juce::String rootNameFor (int pitchClass, int direction, int hint)
    {
        // The signature takes precedence over the hint. With an empty signature and pitch class
        // 10, a hint of -1 gives the flat name and any other hint the sharp one.
        const bool flats = direction < 0 || (direction == 0 && hint == -1);
        return MusicTheory::noteNameForSign (pitchClass, flats ? -1 : 1);
    }

    // An empty string is the signal from spellSecondaryRoot that it could not name a letter.
    juce::String secondaryRootOr (const juce::String& spelled, const juce::String& fallback)
    {
        return spelled.isNotEmpty() ? spelled : fallback;
    }

    // Dominant sevenths and diminished sevenths share the type "secondary_dominant". The score
    // rules rely on it to recognise both as chords that resolve, and to leave them alone as
    // candidates.
    ChordSuggestion makeSecondaryEntry (const juce::String& root, const juce::String& quality,
                                        const juce::String& numeral, double score)
    {
        return MusicTheory::makeSuggestion (root, quality, numeral, "secondary", "secondary_dominant",
                                            score, false, {}, {}, {}, {}, {});
    }
}

namespace MusicTheory
{
    // For "major" this gives eleven entries: two for each of five targets, plus "V7/N". In C the
    // first target is ii, so the list opens with A7 as "V7/ii" and C#dim7 as its leading-tone
    // seventh. "ionian" and "locrian" get an empty list.
    std::vector<ChordSuggestion> getSecondarySuggestions (const KeyInfo& key)
    {
        const int tonic = noteNameToPitchClass (key.tonic);
        const int direction = key.getSignatureDirection();
        const auto& targets = targetListFor (key);

        const juce::String diminishedPrefix = "vii" + TheorySymbols::diminished + "7/";

        std::vector<ChordSuggestion> suggestions;
        // Two chords for each target and one place for the Neapolitan's dominant.
        suggestions.reserve (targets.size() * 2 + 1);

        for (const auto& target : targets)
        {
            // The dominant lies seven semitones above its target. For the target V in C this is 7
            // + 7 = 14, which wraps to 2 and gives D7.
            const int dominantRoot = wrapPitchClass (target.semitones + 7 + tonic);
            const auto dominantName = secondaryRootOr (
                spellSecondaryRoot (key, target.numeral, target.semitones, SecondaryChord::dominant),
                rootNameFor (dominantRoot, direction, target.dominantHint));
            suggestions.push_back (makeSecondaryEntry (dominantName, "7", "V7/" + target.numeral, target.dominantScore));

            // Eleven semitones up is the same pitch class as one semitone below the target. For V
            // in C, 7 + 11 = 18 wraps to 6, the F# that leads to G.
            const int diminishedRoot = wrapPitchClass (target.semitones + 11 + tonic);
            const auto diminishedName = secondaryRootOr (
                spellSecondaryRoot (key, target.numeral, target.semitones, SecondaryChord::leadingTone),
                rootNameFor (diminishedRoot, direction, target.diminishedHint));
            suggestions.push_back (makeSecondaryEntry (diminishedName, "dim7", diminishedPrefix + target.numeral,
                                                       target.diminishedScore));
        }

        // The Neapolitan's root is one semitone above the tonic, so its dominant lies at 1 + 7 =
        // 8: Ab7 in C. The fallback name is flat unless the key has a sharp signature.
        if (offersNeapolitanDominant (key))
        {
            const auto root = secondaryRootOr (spellSecondaryRoot (key, "N", 1, SecondaryChord::dominant),
                                               noteNameForSign (tonic + 8, direction > 0 ? 1 : -1));
            suggestions.push_back (makeSecondaryEntry (root, "7", "V7/N", 0.7));
        }

        return suggestions;
    }

    ChordSuggestion getRelatedIiSuggestion (const Chord& contextChord, const KeyInfo& key)
    {
        return getRelatedIiSuggestion (contextChord, resolveKey (key));
    }

    ChordSuggestion getRelatedIiSuggestion (const Chord& contextChord, const ResolvedKey& key)
    {
        // Drops the three characters of "V7/", so "V7/ii" leaves "ii". The context chord must
        // carry a numeral of that form. A plain "V7" leaves an empty target, which counts as major
        // and produces an unqualified "ii7".
        const auto target = contextChord.numeral.substring (3);
        return makeRelatedIiEntry (contextChord.root, isMinorDominantTarget (target, key), "related_ii7", target);
    }
}

// Fixes the letter first and lets the pitch class decide the accidental, so that the chord reads
// correctly against its target. For iii in C the target letter is E. Its dominant is four letters
// up, B at pitch 11, and its leading tone six letters up, D at pitch 15, which gives D# and not
// Eb.
juce::String spellSecondaryRoot (const KeyInfo& key, const juce::String& targetNumeral, int targetSemitones,
                                 SecondaryChord chord)
{
    const int tonicLetter = key.tonic.isEmpty() ? -1 : MusicTheory::letterIndexOf (key.tonic[0]);
    const int degree = MusicTheory::numeralDegreeIndex (targetNumeral);
    // Without a letter for the tonic or a degree in the numeral there is nothing to count from.
    // The empty result sends the caller to its fallback name.
    if (tonicLetter < 0 || degree < 0)
        return {};

    const int targetLetter = tonicLetter + degree;
    const int targetRoot = MusicTheory::noteNameToPitchClass (key.tonic) + targetSemitones;

    if (chord == SecondaryChord::dominant)
        return MusicTheory::spellPitchClassOnLetter (targetLetter + 4, targetRoot + 7);
    return MusicTheory::spellPitchClassOnLetter (targetLetter + 6, targetRoot + 11);
}

bool isMinorDominantTarget (const juce::String& targetNumeral, const KeyInfo& key)
{
    return isMinorDominantTarget (targetNumeral, MusicTheory::resolveKey (key));
}

bool isMinorDominantTarget (const juce::String& targetNumeral, const ResolvedKey& key)
{
    // The Neapolitan is a major chord; an empty target names no chord at all.
    if (targetNumeral.isEmpty() || sameText (targetNumeral, "N"))
        return false;

    // Accidentals are removed on both sides, so the match holds whether or not the key's own
    // numeral shows the flat. Upper and lower case still count, so "ii" does not match "II".
    const auto wanted = MusicTheory::stripLeadingAccidental (targetNumeral);

    // The first degree with a matching numeral settles the answer. In C major "ii" finds a minor
    // chord and gives true, while "V" finds a major one and gives false.
    for (const auto& degree : *key.diatonicChords)
        if (MusicTheory::stripLeadingAccidental (degree.numeral) == wanted)
            return isAnyQuality (degree.quality, { ChordQualityId::min, ChordQualityId::dim });

    // A target outside the scale is treated as major and so gets a minor seventh as its ii.
    return false;
}

// Shared by callers that differ in category: the one text passed in serves as both category and
// type. For A7 aiming at ii in C, the root is E and the minor target makes it Em7b5. D7 aiming at
// V gives Am7 instead.
ChordSuggestion makeRelatedIiEntry (const juce::String& dominantRoot, bool minorTarget, const juce::String& categoryAndType,
                                    const juce::String& targetNumeral)
{
    // The ii of a dominant lies a fifth above it; a dominant without a letter keeps its accidental.
    const int rootPitchClass = MusicTheory::noteNameToPitchClass (dominantRoot) + 7;
    const auto root = MusicTheory::spellRootOnDegree (dominantRoot, 4, rootPitchClass, dominantRoot.containsChar ('b') ? -1 : 1);

    struct Texts
    {
        juce::String m7b5 { "m7b5" }, min7 { "min7" }, dim { "dim" }, min { "min" };
        juce::String halfDiminishedSeventh { "ii" + TheorySymbols::halfDiminished + "7" }, minorSeventh { "ii7" };
        juce::String diminishedTriad { "ii" + TheorySymbols::diminished }, minorTriad { "ii" };
    };
    // Static because the quality references below point into it, and so the strings are built only
    // once.
    static const Texts texts;

    // With no target the numeral stands alone, without a trailing slash.
    const auto ofTarget = [&targetNumeral] (const juce::String& numeral)
    {
        return targetNumeral.isEmpty() ? numeral : numeral + "/" + targetNumeral;
    };

    const auto& seventhQuality = minorTarget ? texts.m7b5 : texts.min7;
    const auto seventhNumeral = ofTarget (minorTarget ? texts.halfDiminishedSeventh : texts.minorSeventh);
    const auto& triadQuality = minorTarget ? texts.dim : texts.min;
    const auto triadNumeral = ofTarget (minorTarget ? texts.diminishedTriad : texts.minorTriad);

    auto entry = MusicTheory::makeSuggestion (root, seventhQuality, seventhNumeral, categoryAndType, categoryAndType,
                                              0.8, false, {}, {}, {}, {}, {});
    // A ii prepares its dominant, so the entry is marked to go ahead of the context chord instead
    // of after it.
    entry.insertBefore = true;
    // Offers the triad first and then the seventh chord. The second variant repeats the entry
    // itself and reuses its display text, so the entry must have been made before this step.
    entry.variants = {
        { triadQuality,  MusicTheory::buildChordSymbol (root, triadQuality, {}),  triadNumeral,   {} },
        { seventhQuality, entry.display,                                          seventhNumeral, {} },
    };
    return entry;
}

} // namespace ostinel
