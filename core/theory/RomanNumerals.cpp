/*
 * Names chords relative to a key and spells roots the way the key writes them. For a named scale,
 * the chord's quality is split into a triad and a suffix, and the numeral is built on the diatonic
 * row under the root or, when there is none, on the scale's twelve-slot numeral table; custom
 * scales use that table alone. The entry points that take a KeyInfo resolve it first, so callers
 * with many chords do better to resolve once and pass the ResolvedKey. The functions at the end go
 * the other way, from a numeral to a degree and from there to a note letter.
 */
#include "RomanNumerals.h"
#include "ResolvedKey.h"
#include "ChordQualityId.h"
#include "CustomScales.h"
#include "DiatonicTables.h"
#include "IdMatching.h"
#include "Notes.h"
#include "ScaleCatalogue.h"
#include "TheorySymbols.h"

#include <algorithm>
#include <cstring>

namespace ostinel
{
namespace MusicTheory
{

namespace
{
    int intervalInKey (const juce::String& noteName, const ResolvedKey& key) noexcept
    {
        return key.intervalOf (noteNameToPitchClass (noteName));
    }

    // Texts of the analysis, made once: results share them instead of building them.
    struct AnalysisTexts
    {
        const juce::String maj { "maj" }, min { "min" }, dim { "dim" }, aug { "aug" };
        const juce::String dominant { "dominant" }, secondary { "secondary" }, chromatic { "chromatic" },
                           polychord { "polychord" }, modal { "modal" }, subdominant { "subdominant" };
        const juce::String dominantSeventh { "V7" }, leadingToneSeventh { "vii" + TheorySymbols::diminished + "7" };
        const juce::String majorSixFour { "I(6-4)" }, minorSixFour { "i(6-4)" };
        const juce::String flatVii { TheorySymbols::flat + "vii" }, flatVI { TheorySymbols::flat + "VI" };
        const juce::String none;

        // Suffixes of the numeral after its base triad.
        const juce::String maj7 { "maj7" }, seven { "7" }, majorSeventhInBrackets { "(maj7)" }, augSeven { "+7" },
                           halfDiminishedSeventh { TheorySymbols::halfDiminished + "7" },
                           diminishedSeventh { TheorySymbols::diminished + "7" }, six { "6" },
                           seventhFlatFive { "7" + TheorySymbols::flat + "5" };
    };

    // Built on the first call, and the language makes that first call thread-safe. The references
    // handed out stay valid for the rest of the run, which QualitySplit relies on.
    const AnalysisTexts& texts()
    {
        static const AnalysisTexts shared;
        return shared;
    }

    // A chord quality as the triad its numeral is written on, and what follows the numeral;
    // the ids beside the texts, found once per chord.
    struct QualitySplit
    {
        // Refers either to a shared text or to the quality string given to splitQuality, so a
        // split must not outlive the chord it was made from.
        const juce::String& base;
        const juce::String& suffix;
        // Equals the full quality when nothing was split off, so tests on the base for maj, min,
        // dim or aug then fail for sus chords and the like.
        ChordQualityId baseId;
        ChordQualityId quality;
    };

    // Dm7 splits into min and "7", so on C major's ii it matches the row's triad and reads "ii7".
    // A quality with no case here is its own base with an empty suffix.
    QualitySplit splitQuality (const juce::String& quality, const ResolvedKey& key)
    {
        using Q = ChordQualityId;
        const auto& t = texts();
        const auto id = qualityIdOf (quality);
        switch (id)
        {
            case Q::maj7:     return { t.maj, t.maj7, Q::maj, id };
            case Q::min7:     return { t.min, t.seven, Q::min, id };
            case Q::minmaj7:  return { t.min, t.majorSeventhInBrackets, Q::min, id };
            case Q::augmaj7:  return { t.aug, t.majorSeventhInBrackets, Q::aug, id };
            case Q::aug7:     return { t.aug, t.augSeven, Q::aug, id };
            case Q::dom7:     return { t.maj, t.seven, Q::maj, id };
            case Q::m7b5:     return { t.dim, t.halfDiminishedSeventh, Q::dim, id };
            case Q::dim7:     return { t.dim, t.diminishedSeventh, Q::dim, id };
            case Q::min6:     return { t.min, t.six, Q::min, id };
            case Q::six:      return { t.maj, t.six, Q::maj, id };
            // A sus chord has no third to choose a case by, so the base stays the whole quality:
            // it matches no plain triad, and on V the row's numeral is kept and gives "V7".
            case Q::dom7sus4: return { quality, t.seven, id, id };
            case Q::dom7b5:
                // Major and minor leave this quality whole, so it takes the last return with no
                // suffix; the other scales read it as a major triad followed by 7♭5.
                if (! (key.major || key.minor))
                    return { t.maj, t.seventhFlatFive, Q::maj, id };
                break;
            default:
                break;
        }
        return { quality, t.none, id, id };
    }

    // For numerals whose suffix brings its own sign, or whose chord is not diminished: "vii°"
    // becomes "vii".
    juce::String withoutDegreeSigns (const juce::String& numeral)
    {
        return numeral.removeCharacters (TheorySymbols::diminished);
    }

    juce::String withoutTriadMarks (const juce::String& numeral)
    {
        return numeral.removeCharacters (TheorySymbols::diminished + "+");
    }

    // Every tone of the quality's formula (extensions aside) on a degree of the scale.
    bool tonesLieInScale (int scaleMask, int interval, const juce::String& quality)
    {
        // The interval must be 0..11, since it is used as a shift count here and below. A root
        // outside the scale settles the answer without looking at the other tones.
        if (((scaleMask >> interval) & 1) == 0)
            return false;

        const int onC = getQualityPitchClassMask (quality);
        // Rotates the twelve-bit mask from C up to the root. A major triad is 0x91; on 7 the left
        // shift gives bits 7 and 11, the right shift by 5 brings the fifth round to bit 2, and the
        // result 0x884 lies wholly in C major's 0xab5.
        const int tones = ((onC << interval) | (onC >> (12 - interval))) & 0xfff;
        return (tones & ~scaleMask) == 0;
    }

    // The analysis, and whether the chord keeps the triad its degree carries: the
    // test the suggestion engine's score rules read, which counts C7 in C major in
    // and Dsus4 out.
    struct AnalysedChord
    {
        ChordAnalysis analysis;
        bool keepsDegreeTriad = false;
    };

    // Holds for the id "minor" alone. The dominant is tested by its base triad, so V, V7 and Vmaj7
    // all pass, while the mediant is tested by its whole quality, so aug7 does not pass although
    // its base is aug too.
    bool isMinorKeysOwnChord (const ResolvedKey& key, int interval, const QualitySplit& split)
    {
        return key.minor && ((interval == 7 && split.baseId == ChordQualityId::maj)
                             || (interval == 3 && isAnyQuality (split.quality, { ChordQualityId::aug, ChordQualityId::augmaj7 })));
    }

    // Takes the plain quality, not a split, because keepsDegreeTriad asks this before it has split
    // anything.
    bool isAlteredScalesTonicChord (const ResolvedKey& key, int interval, const juce::String& quality)
    {
        return interval == 0 && key.alteredDominant && isAnyQuality (quality, { ChordQualityId::aug, ChordQualityId::dom7b5 });
    }

    // A chord on a degree is in the scale, or chromatic, by its tones; only the minor
    // key's raised dominant and augmented mediant, of its harmonic form, count as the
    // key's own whatever its scale says.
    AnalysedChord analyseOnDegree (const DiatonicChord& row, const Chord& chord, const ResolvedKey& key,
                                   const QualitySplit& split, int interval)
    {
        const auto& quality = chord.quality;
        // Judged from the chord's real tones, apart from the triad test below: C7 in C major keeps
        // the triad of I, yet its B♭ puts it outside the scale.
        const bool inScale = tonesLieInScale (key.scaleMask, interval, quality);

        // The results made here share the row's function word and set exactly one of the two
        // flags.
        const auto byTones = [&] (juce::String numeral, bool keepsDegreeTriad) -> AnalysedChord
        {
            return { { std::move (numeral), row.function, inScale, ! inScale }, keepsDegreeTriad };
        };

        using Q = ChordQualityId;
        if (sameText (row.quality, split.base))
        {
            // The row's numeral already carries the degree sign, so adding the split's suffix
            // would write it twice: "vii°" takes only "7".
            if (split.quality == Q::dim7)
                return byTones (row.numeral + "7", true);
            // The half-diminished sign replaces the row's degree sign, giving "viiø7" from "vii°".
            if (split.quality == Q::m7b5)
                return byTones (withoutDegreeSigns (row.numeral) + TheorySymbols::halfDiminished + "7", true);
            return byTones (row.numeral + split.suffix, true);
        }

        // Must come before the swap tests: the minor key's fifth degree carries a minor triad, so
        // E major in A minor would otherwise count as a swap that does not keep the degree's
        // triad.
        if (isMinorKeysOwnChord (key, interval, split))
        {
            const auto numeral = interval == 7 ? "V" + split.suffix : TheorySymbols::flat + "III+" + split.suffix;
            return { { numeral, texts().dominant, true, false }, true };
        }

        // A quality swap on a degree (II in major, iv in a major-mode context) is
        // borrowed colour, written in the chord's case.
        const auto rowQuality = qualityIdOf (row.quality);
        // D7 in C major falls here: the row's "ii" is raised to "II" and the suffix makes it
        // "II7", chromatic because of its F♯.
        if (split.baseId == Q::maj && rowQuality == Q::min)
            return byTones (AsciiCase::toUpper (row.numeral) + split.suffix, false);

        // The opposite swap: Fm7 in C major turns "IV" into "iv7", chromatic because of its A♭.
        if (isAnyQuality (split.baseId, { Q::min, Q::dim }) && rowQuality == Q::maj)
            return byTones (AsciiCase::toLower (row.numeral) + split.suffix, false);

        // The case is already right here, but the row's degree sign would call a minor chord
        // diminished: Bm7 in C major becomes "vii7".
        if (split.baseId == Q::min && isAnyQuality (rowQuality, { Q::dim, Q::m7b5 }))
            return byTones (withoutDegreeSigns (row.numeral) + split.suffix, false);

        // A triad the degree does not have (B major on C major's vii°, C+ on I) is
        // written as that triad: case and mark come from the chord, not the row.
        if (isAnyQuality (split.baseId, { Q::maj, Q::min, Q::dim, Q::aug }))
            return byTones (makeNumeralForQuality (withoutTriadMarks (row.numeral), quality), false);

        // What is left has no plain triad as its base. Dsus4 in C major stays "ii": its tones are
        // in the scale, but it does not keep the degree's triad.
        return byTones (row.numeral + split.suffix, false);
    }

    // Takes the numeral the scale's table gives this step and rewrites its case and mark for the
    // chord: E♭m7 in C major finds "♭III" and becomes "♭iii7".
    ChordAnalysis analyseOnChromaticRoot (const Chord& chord, const ResolvedKey& key,
                                          const QualitySplit& split, int interval)
    {
        const bool minorLike = isAnyQuality (split.baseId, { ChordQualityId::min, ChordQualityId::dim });
        const auto& scaleNumeral = key.scale->numerals[(size_t) interval];

        // Scale entries made without a numeral table, such as ionian and locrian, have empty
        // slots, so a fixed text stands in by the chord's case.
        if (scaleNumeral.isEmpty())
            return { (minorLike ? texts().flatVii : texts().flatVI) + split.suffix, texts().chromatic, false, false };

        // The signs are set apart so that only the Roman letters change case, and the table's own
        // degree sign is dropped because the mark has to come from the chord.
        auto [signs, rest] = splitLeadingNumeralSigns (scaleNumeral);
        if (rest.getLastCharacter() == TheorySymbols::diminished[0])
            rest = rest.dropLastCharacters (1);
        rest = minorLike ? AsciiCase::toLower (rest) : AsciiCase::toUpper (rest);

        // Only the plain diminished triad needs a mark here. For dim7 and m7b5 the suffix brings
        // its own sign, so C♯dim7 in C major reads "♭ii°7".
        const auto& mark = split.quality == ChordQualityId::dim ? TheorySymbols::diminished : texts().none;
        return { signs + rest + mark + split.suffix, texts().chromatic, false, false };
    }

    // Needs no diatonic row, so it also serves custom scales. The function word stays empty, and a
    // root off the scale counts as chromatic, because the flags follow the tones alone.
    ChordAnalysis analyseByScaleTable (const Chord& chord, const ResolvedKey& key)
    {
        const int interval = intervalInKey (chord.root, key);
        const bool inScale = tonesLieInScale (key.scaleMask, interval, chord.quality);

        return { makeNumeralForQuality (key.scale->numerals[(size_t) interval], chord.quality), {}, inScale, ! inScale };
    }

    // A chord whose root has no diatonic row cannot keep a degree's triad, so the second value is
    // false there whatever its quality.
    AnalysedChord analyseInNamedScale (const Chord& chord, const ResolvedKey& key)
    {
        const int interval = intervalInKey (chord.root, key);
        const auto split = splitQuality (chord.quality, key);

        if (const auto* row = key.degreeAt (interval))
            return analyseOnDegree (*row, chord, key, split, interval);

        return { analyseOnChromaticRoot (chord, key, split, interval), false };
    }

    AnalysedChord analyseInKey (const Chord& chord, const ResolvedKey& key)
    {
        // A custom scale is judged by its tones alone, so being in the scale also answers whether
        // the triad is kept. keepsDegreeTriad has to give the same answer.
        if (key.customScale)
        {
            const auto analysis = analyseByScaleTable (chord, key);
            return { analysis, analysis.inScale };
        }

        auto analysed = analyseInNamedScale (chord, key);
        auto& result = analysed.analysis;

        // Scales other than major and minor write the quality mark on the numeral itself.
        if (! (key.major || key.minor) && result.numeral.isNotEmpty())
        {
            // The checks before each mark stop it being written twice, since a row's numeral or
            // makeNumeralForQuality may have put it there already.
            switch (chord.qualityId())
            {
                case ChordQualityId::dim:
                    if (! result.numeral.endsWith (TheorySymbols::diminished))
                        result.numeral += TheorySymbols::diminished;
                    break;
                case ChordQualityId::aug:
                    if (! result.numeral.endsWith ("+"))
                        result.numeral += "+";
                    break;
                // The suffix for this quality is "(maj7)" without a plus, so the mark has to go
                // between the numeral and the bracket: "III(maj7)" becomes "III+(maj7)".
                case ChordQualityId::augmaj7:
                    if (! result.numeral.containsChar ('+'))
                        result.numeral = result.numeral.replace ("(maj7)", "+(maj7)");
                    break;
                default:
                    break;
            }
        }

        // The altered scale's own tonic chords (augmented, 7♭5) sit on a diminished
        // degree but belong to the scale.
        if (isAlteredScalesTonicChord (key, intervalInKey (chord.root, key), chord.quality))
        {
            // A tonic numeral is written with the letter i alone, so this raises all of it. The
            // triad flag must be set by hand, because the row's diminished triad matched neither
            // chord.
            result.numeral = result.numeral.replaceCharacter ('i', 'I');
            result.inScale = true;
            result.chromatic = false;
            analysed.keepsDegreeTriad = true;
        }

        return analysed;
    }
}

ChordAnalysis getScaleTableNumeral (const Chord& chord, const KeyInfo& key)
{
    return analyseByScaleTable (chord, resolveKey (key));
}

// Goes straight to the diatonic rows, without the quality marks and altered-tonic handling that
// getRomanNumeral adds for scales other than major and minor.
ChordAnalysis buildRomanNumeral (const Chord& chord, const KeyInfo& key)
{
    return analyseInNamedScale (chord, resolveKey (key)).analysis;
}

ChordAnalysis getRomanNumeral (const Chord& chord, const KeyInfo& key)
{
    return getRomanNumeral (chord, resolveKey (key));
}

ChordAnalysis getRomanNumeral (const Chord& chord, const ResolvedKey& key)
{
    return analyseInKey (chord, key).analysis;
}

bool keepsDegreeTriad (const Chord& chord, const KeyInfo& key)
{
    const auto resolved = resolveKey (key);
    return keepsDegreeTriad (intervalInKey (chord.root, resolved), chord.quality, resolved);
}

// Reaches the same answer as analyseInKey, test by test, without building any numeral text. A new
// exception there has to be added here too, or scores and labels will disagree.
bool keepsDegreeTriad (int interval, const juce::String& quality, const ResolvedKey& key)
{
    if (key.customScale)
        return tonesLieInScale (key.scaleMask, interval, quality);

    if (isAlteredScalesTonicChord (key, interval, quality))
        return true;

    const auto* row = key.degreeAt (interval);
    if (row == nullptr)
        return false;

    const auto split = splitQuality (quality, key);
    return sameText (row->quality, split.base) || isMinorKeysOwnChord (key, interval, split);
}

ChordAnalysis analyzeChordFunction (const Chord& chord, const KeyInfo& key)
{
    return analyzeChordFunction (chord, resolveKey (key));
}

// A stored type is trusted only where its own conditions hold; otherwise control runs on through
// the later tests to the plain analysis at the end. The order of the tests therefore matters.
ChordAnalysis analyzeChordFunction (const Chord& chord, const ResolvedKey& key)
{
    const auto& t = texts();
    const auto& type = chord.type;
    const auto& stored = chord.numeral;

    // These three types cannot be worked out again from root and quality, so the stored numeral is
    // returned as it stands.
    if (sameText (type, "chromatic") && stored.isNotEmpty())
        return { stored, t.chromatic, false, false };

    if (sameText (type, "tritone_sub") && stored.isNotEmpty())
        return { stored, t.dominant, false, false };

    if (sameText (type, "polychord") && stored.isNotEmpty())
        return { stored, t.polychord, false, false };

    const auto quality = chord.qualityId();
    // D7 in C major has its root on 2, so the target is 7 and the name "V7/V"; G7 has target 0 and
    // is the key's own "V7". The target's numeral is read from the current key, so the name
    // follows a change of key.
    if (sameText (type, "secondary_dominant") && quality == ChordQualityId::dom7)
    {
        // The target lies a fifth below the dominant's root.
        const int target = key.intervalOf (noteNameToPitchClass (chord.root) + 5);
        if (target == 0)
            return { t.dominantSeventh, t.dominant, true, false };

        // The suggestions name the dominant of the Neapolitan "V7/N"; a chord added from
        // one keeps that name on its card and through a change of key.
        if (target == 1 && stored == "V7/N")
            return { stored, t.secondary, false, false };

        const auto& targetNumeral = key.scale->numerals[(size_t) target];
        if (targetNumeral.isNotEmpty())
            return { "V7/" + targetNumeral, t.secondary, false, false };
    }

    if (sameText (type, "secondary_dominant") && quality == ChordQualityId::dim7)
    {
        // The target lies a semitone above the leading-tone chord's root.
        const int target = (intervalInKey (chord.root, key) + 1) % 12;
        if (target == 0)
            return { t.leadingToneSeventh, t.dominant, true, false };

        const auto& targetNumeral = key.scale->numerals[(size_t) target];
        if (targetNumeral.isNotEmpty())
            return { t.leadingToneSeventh + "/" + targetNumeral, t.secondary, false, false };
    }

    if (sameText (type, "related_ii7") || sameText (type, "sub_related_ii7"))
    {
        // Named for the dominant it leads to ("ii7/V"), it keeps that name.
        if (stored.containsChar ('/'))
            return { stored, t.subdominant, false, false };

        const auto [analysis, onDegreeTriad] = analyseInKey (chord, key);
        // Dm7 in C major keeps the triad of ii, so it is named "ii7" and counted in the scale. A
        // chord that does not fit its degree gets an empty numeral and keeps only the function
        // word.
        if (onDegreeTriad)
            return { analysis.numeral, analysis.functionLabel, true, false };
        return { {}, t.subdominant, false, false };
    }

    if (sameText (type, "modal") && stored.isNotEmpty())
        return { stored, t.modal, false, false };

    // A second-inversion tonic alone is not enough: the stored numeral must also mark the chord as
    // cadential, since this chord then acts as an ornament of the dominant, not as a tonic.
    if (chord.inversion == 2 && stored.contains ("(6-4)") && intervalInKey (chord.root, key) == 0
        && isAnyQuality (quality, { ChordQualityId::maj, ChordQualityId::min }))
        return { key.major ? t.majorSixFour : t.minorSixFour, t.dominant, true, false };

    return getRomanNumeral (chord, key);
}

int numeralDegreeIndex (const juce::String& numeral)
{
    // Read in place: the engine asks this of every root it names.
    auto p = numeral.getCharPointer();
    // Dereferencing the pointer yields a whole character, not a byte, so the signs can be compared
    // directly and several in a row are skipped.
    while (*p == TheorySymbols::flat[0] || *p == TheorySymbols::sharp[0])
        ++p;

    // Only a lone "N", after any signs, counts. With text after it, no Roman letters are found
    // below and the answer is -1.
    if (*p == 'N')
    {
        auto next = p;
        ++next;
        if (next.isEmpty())
            return 1;
    }

    // Zero-filled with room for seven letters, so the text always ends in a null for strcmp; an
    // eighth letter returns -1 instead of overwriting it. Reading stops at the first other
    // character, so "vii°7/V" gives VII.
    char letters[8] {};
    for (int length = 0;; ++length, ++p)
    {
        const auto c = *p;
        if (c != 'I' && c != 'V' && c != 'i' && c != 'v')
            break;
        if (length == 7)
            return -1;
        letters[length] = (char) AsciiCase::toUpper (c);
    }

    static const char* const degrees[] = { "I", "II", "III", "IV", "V", "VI", "VII" };
    for (int degree = 0; degree < 7; ++degree)
        if (std::strcmp (letters, degrees[degree]) == 0)
            return degree;
    return -1;
}

juce::String spellRootOnDegree (const juce::String& tonic, int degree, int pitchClass, int fallbackSign)
{
    const int tonicLetter = tonic.isEmpty() ? -1 : letterIndexOf (tonic[0]);
    if (tonicLetter < 0 || degree < 0 || degree > 6)
        return noteNameForSign (pitchClass, fallbackSign);
    // III in E major starts from letter 2, lands on letter 4, and pitch class 8 is written G♯, not
    // A♭. The sum can pass 6, up to 12 for the seventh degree on B.
    return spellRootOnLetter (tonicLetter + degree, pitchClass);
}

juce::String spellRootForNumeral (const juce::String& tonic, const juce::String& numeral, int pitchClass, int fallbackSign)
{
    return spellRootOnDegree (tonic, numeralDegreeIndex (numeral), pitchClass, fallbackSign);
}

juce::String spellPitchClassInKey (const KeyInfo& key, int pitchClass)
{
    const int interval = wrapPitchClass (pitchClass - noteNameToPitchClass (key.tonic));
    // A key whose signature leans neither way counts as sharp when the scale has no numeral for
    // this step.
    return spellRootForNumeral (key.tonic, getScaleNumeral (interval, key.mode), pitchClass,
                                key.getSignatureDirection() < 0 ? -1 : 1);
}

RelativeLabel makeRelativeLabel (const juce::String& noteName, const juce::String& label, const KeyInfo& key)
{
    return { wrapPitchClass (noteNameToPitchClass (noteName) - noteNameToPitchClass (key.tonic)), label };
}

RelativeLabel makeRelativeChordLabel (const Chord& chord, const KeyInfo& key)
{
    return makeRelativeLabel (chord.root, chord.quality, key);
}

} // namespace MusicTheory

juce::String romanNumeralForDegree (int degree, int semitones, const juce::String& quality)
{
    static const char* const numerals[] = { "I", "II", "III", "IV", "V", "VI", "VII" };
    static constexpr int majorSteps[] = { 0, 2, 4, 5, 7, 9, 11 };

    // Callers pass a position 0..6; anything else is wrapped so it cannot read past the tables.
    const int position = ((degree % 7) + 7) % 7;

    // Distance from the major-scale step, wrapped to 0..11, so one semitone below shows up as 11:
    // position 5 on 8 semitones gives 8 - 9 = -1, hence 11 and "♭VI". Distances other than 1 and
    // 11 get no sign.
    const int offset = MusicTheory::wrapPitchClass (semitones - majorSteps[position]);
    const juce::String sign = offset == 1 ? TheorySymbols::sharp : offset == 11 ? TheorySymbols::flat : juce::String();

    using Q = ChordQualityId;
    const auto qualityId = qualityIdOf (quality);
    const bool lower = isAnyQuality (qualityId, { Q::min, Q::min7, Q::dim, Q::dim7, Q::m7b5, Q::min6 });
    juce::String numeral = lower ? AsciiCase::toLower (numerals[position]) : juce::String (numerals[position]);

    // m7b5 is left out because its sign comes with the suffix: dim7 on the seventh gives "vii°7",
    // m7b5 gives "viiø7".
    if (isAnyQuality (qualityId, { Q::dim, Q::dim7 }))
        numeral += TheorySymbols::diminished;

    juce::String suffix;
    switch (qualityId)
    {
        case Q::dom7: case Q::min7: case Q::dim7: suffix = "7"; break;
        case Q::maj7:                             suffix = "maj7"; break;
        case Q::m7b5:                             suffix = TheorySymbols::halfDiminished + "7"; break;
        case Q::dom7b5:                           suffix = "7" + TheorySymbols::flat + "5"; break;
        case Q::six: case Q::min6:                suffix = "6"; break;
        default:                                  break;
    }

    return sign + numeral + suffix;
}

} // namespace ostinel
