/*
 * Lists chords that may follow a dominant seventh in place of its expected resolution. The entry
 * point reads the last chord of the progression, sorts it as a secondary dominant, a tritone
 * substitute or the key's own V7, and hands a fresh DeceptiveResolutionList to the matching
 * helper. The helpers feed fixed tables and offsets from the target into that list, which spells
 * roots, drops repeats and keeps the order of arrival. The first offer of a chord wins, so named
 * resolutions go in before computed ones, which take their labels from numeralForSemitone.
 */
#include "DeceptiveTab.h"

#include "PolychordTab.h"
#include "SecondaryTab.h"
#include "SuggestionIds.h"

#include "core/theory/ChordQualityId.h"
#include "core/theory/IdMatching.h"
#include "core/theory/DeceptiveResolutions.h"
#include "core/theory/DiatonicTables.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/TheorySymbols.h"

#include <algorithm>
#include <array>

namespace ostinel
{

namespace
{
    // Identity of an offered chord for the duplicate check: the first offer wins.
    struct DeceptiveKey
    {
        int inversion = 0;
        juce::String quality;
        juce::String root;

        bool matches (int otherInversion, const juce::String& otherQuality, const juce::String& otherRoot) const
        {
            // Roots compare by name, not by pitch, so C♯ and D♭ count as two different chords.
            return inversion == otherInversion && sameText (quality, otherQuality) && sameText (root, otherRoot);
        }
    };

    // A quality of the tables below as its shared text.
    const juce::String& tableQuality (const char* quality)
    {
        // The tables hold plain C strings. Going through the id yields a reference to the shared
        // text, so no string is built for each row, and debug builds stop on a quality the lookup
        // does not know.
        jassert (qualityIdOf (quality) != ChordQualityId::unknown);
        return qualityText (qualityIdOf (quality));
    }

    // Collects the entries of one call. The two vectors grow together, one key for each entry, and
    // every overload ends in the one that takes a root name, so no chord gets past the duplicate
    // check. The entries are public so that the caller can move them out at the end.
    class DeceptiveResolutionList
    {
    public:
        explicit DeceptiveResolutionList (const ResolvedKey& key) : tonic (key.tonic()), tonicPitchClass (key.tonicPitchClass)
        {
            entries.reserve (16);
            offered.reserve (16);
        }

        void addDeceptiveResolution (int semitones, const juce::String& quality, const juce::String& numeral,
                                     int sign, const juce::String& type, int inversion)
        {
            // The root is spelled before the duplicate check because that check compares names.
            // The sum is passed on unreduced and may exceed 11: tonic 7 with offset 10 gives 17.
            addDeceptiveResolution (MusicTheory::spellRootForNumeral (tonic, numeral, tonicPitchClass + semitones, sign),
                                    quality, numeral, type, inversion);
        }

        void addDeceptiveResolution (const juce::String& root, const juce::String& quality, const juce::String& numeral,
                                     const juce::String& type, int inversion)
        {
            // Numeral and type are not part of the identity. A repeat that differs in those alone
            // is dropped, and the label of the earlier offer stays.
            for (const auto& key : offered)
                if (key.matches (inversion, quality, root))
                    return;
            offered.push_back ({ inversion, quality, root });

            auto entry = MusicTheory::makeSuggestion (root, quality, numeral, suggestionIds().deceptiveResolution, type,
                                                      0.9, false, {}, {}, {}, {}, {});
            entry.inversion = inversion;
            entries.push_back (std::move (entry));
        }

        // Offers a root-position chord known only by its distance from the tonic. It is typed
        // chromatic whatever the degree, so a chord meant to read as diatonic has to be offered by
        // name beforehand. The distance may pass 11: 17 with "maj" is labelled like 5, as "IV".
        void addDeceptiveChordAt (int semitones, const juce::String& quality)
        {
            const auto named = numeralForSemitone (semitones, quality);
            addDeceptiveResolution (semitones, quality, named.numeral, named.sign, suggestionIds().chromatic, 0);
        }

        // The target offered only in the other triad quality: a major target as
        // minor chords, a minor or diminished one as major and dominant chords.
        void addTargetInOtherQuality (int semitones, const juce::String& targetQuality,
                                      std::initializer_list<const juce::String*> qualitiesForMajorTarget)
        {
            const auto& ids = suggestionIds();

            const auto target = qualityIdOf (targetQuality);
            // A target of any other quality adds nothing. Callers choose the minor forms, "min7"
            // after a secondary dominant and "min" with "min7" after a tritone substitute, while
            // the major forms are fixed.
            if (target == ChordQualityId::maj)
            {
                for (const auto* quality : qualitiesForMajorTarget)
                    addDeceptiveChordAt (semitones, *quality);
            }
            else if (isAnyQuality (target, { ChordQualityId::min, ChordQualityId::dim }))
            {
                for (const auto* quality : { &ids.maj, &ids.maj7, &ids.seven })
                    addDeceptiveChordAt (semitones, *quality);
            }
        }

        std::vector<ChordSuggestion> entries;

    private:
        juce::String tonic;
        int tonicPitchClass;
        std::vector<DeceptiveKey> offered;
    };

    // The first row of the major table whose numeral matches, both without one
    // leading accidental; null when none does.
    const DiatonicChord* findMajorDiatonicTarget (const juce::String& target)
    {
        // The comparison respects case, so "♭III" is reduced to "III" and does not match a row
        // written "iii". Callers take null to mean that the distance from the tonic is unknown,
        // and compute nothing from it.
        const auto wanted = MusicTheory::stripLeadingAccidental (target);
        for (const auto& row : MusicTheory::getMajorDiatonicChords())
            if (MusicTheory::stripLeadingAccidental (row.numeral) == wanted)
                return &row;
        return nullptr;
    }

    // One named resolution: semitones above the tonic, quality, numeral, spelling
    // sign, type, inversion.
    struct NamedResolution
    {
        int semitones;
        juce::String quality, numeral;
        int sign;
        juce::String type;
        int inversion = 0;
    };

    using NamedResolutions = std::vector<NamedResolution>;

    // What a secondary dominant of each target, or the dominant outside a major
    // key, may turn to, by name; built once.
    struct NamedTables
    {
        NamedResolutions dominantOutsideMajor, afterDominantOfVi, afterDominantOfV, afterDominantOfIii, afterDominantOfIv;
        juce::String dominantOfDominant { "V7/V" };
    };

    const NamedTables& namedTables()
    {
        // Built on the first call, by a single thread even if several arrive together, as the
        // language guarantees for local statics. The numerals are joined with the flat sign at run
        // time, so the suggestion ids and symbols must be usable by then.
        static const NamedTables tables = []
        {
            const auto& ids = suggestionIds();
            const auto& b = TheorySymbols::flat;
            NamedTables t;
            // With C as tonic these are A♭ and A♭maj7 as the scale's own chords, then C and Cmaj7
            // as chromatic ones, since the major tonic is foreign to a minor scale.
            t.dominantOutsideMajor = {
                { 8, ids.maj,  b + "VI",     -1, ids.diatonic },
                { 8, ids.maj7, b + "VImaj7", -1, ids.diatonic },
                { 0, ids.maj,  "I",          0,  ids.chromatic },
                { 0, ids.maj7, "Imaj7",      0,  ids.chromatic },
            };
            // In C major, E7 expects Am. F, Fmaj7 and Dm7 belong to the key, E♭ and E♭maj7 do not,
            // and the types say so.
            t.afterDominantOfVi = {
                { 5, ids.maj,  "IV",             0,  ids.diatonic },
                { 5, ids.maj7, "IVmaj7",         0,  ids.diatonic },
                { 2, ids.min7, "ii7",            0,  ids.diatonic },
                { 3, ids.maj,  b + "III",        -1, ids.chromatic },
                { 3, ids.maj7, b + "IIImaj7",    -1, ids.chromatic },
            };
            t.afterDominantOfV = {
                { 1, ids.maj,  "N",              -1, ids.chromatic, 1 },
                { 1, ids.maj,  b + "II",         -1, ids.chromatic },
                { 1, ids.maj7, b + "IImaj7",     -1, ids.chromatic },
            };
            t.afterDominantOfIii = {
                { 10, ids.maj,  b + "VII",       -1, ids.chromatic },
                { 10, ids.maj7, b + "VIImaj7",   -1, ids.chromatic },
                { 10, ids.seven, b + "VII7",     -1, ids.chromatic },
            };
            t.afterDominantOfIv = {
                { 5,  ids.min7, "iv7",           0,  ids.chromatic },
                { 8,  ids.maj,  b + "VI",        -1, ids.chromatic },
                { 8,  ids.maj7, b + "VImaj7",    -1, ids.chromatic },
                { 10, ids.maj,  b + "VII",       -1, ids.chromatic },
                { 10, ids.maj7, b + "VIImaj7",   -1, ids.chromatic },
            };
            return t;
        }();
        return tables;
    }

    void addNamed (DeceptiveResolutionList& list, const NamedResolutions& rows)
    {
        for (const auto& row : rows)
            list.addDeceptiveResolution (row.semitones, row.quality, row.numeral, row.sign, row.type, row.inversion);
    }

    void addDominantResolutions (DeceptiveResolutionList& list, const ResolvedKey& key)
    {
        const auto& ids = suggestionIds();

        if (key.major)
        {
            // V7's target is the tonic: a turn on a degree of the scale (vi7, iii7) is the key's own chord.
            const auto& degrees = MusicTheory::getMajorDiatonicChords();
            // The turns are stored as offsets from the target chord. The target of V7 is the tonic
            // itself, so they serve as distances from the tonic without any shift.
            for (const auto& row : MusicTheory::getDeceptiveTurnsFromTarget())
            {
                // The type follows the root alone and the quality is not consulted: an offset of 9
                // meets the sixth degree and is diatonic, one of 8 meets no degree of the major
                // scale and is chromatic.
                const bool onDegree = std::any_of (degrees.begin(), degrees.end(),
                                                   [&] (const DiatonicChord& degree) { return degree.semitones == row.offset; });
                const auto& quality = tableQuality (row.quality);
                const auto named = numeralForSemitone (row.offset, quality);
                list.addDeceptiveResolution (row.offset, quality, named.numeral, named.sign,
                                             onDegree ? ids.diatonic : ids.chromatic, 0);
            }
            return;
        }

        addNamed (list, namedTables().dominantOutsideMajor);
    }

    // Adds the resolutions named for this target, then the computed ones shared by all targets.
    // The order decides the labels: after V7/vi the named IV is diatonic, while the computed 9 + 8
    // = 17, reduced to 5, would offer the same IV as chromatic and is dropped.
    void addSecondaryDominantResolutions (DeceptiveResolutionList& list, const juce::String& target, const ResolvedKey& key)
    {
        const auto& ids = suggestionIds();
        const auto& named = namedTables();

        if (sameText (target, "ii"))
        {
            // V7/ii slips to the next dominant, in C from A7 to D7. The argument 7 is the distance
            // of V above the tonic. Its dominant lies at 7 + 7 = 14, reduced to 2, which is the
            // pitch the fallback names when no spelling comes back.
            auto root = spellSecondaryRoot (key.key, "V", 7, SecondaryChord::dominant);
            if (root.isEmpty())
                root = MusicTheory::noteNameForSign (key.tonicPitchClass + 2, 0);
            list.addDeceptiveResolution (root, ids.seven, named.dominantOfDominant, ids.secondaryDominant, 0);
        }
        else if (sameText (target, "vi"))
        {
            addNamed (list, named.afterDominantOfVi);
        }
        else if (sameText (target, "V"))
        {
            addNamed (list, named.afterDominantOfV);
        }
        else if (sameText (target, "iii"))
        {
            addNamed (list, named.afterDominantOfIii);
        }
        else if (sameText (target, "IV"))
        {
            addNamed (list, named.afterDominantOfIv);
        }

        // The distances come from the major table whatever the scale. A target without a row keeps
        // its named entries and gets no computed ones.
        const auto* targetRow = findMajorDiatonicTarget (target);
        if (targetRow == nullptr)
            return;

        const auto u = targetRow->semitones;
        for (const auto& row : MusicTheory::getDeceptiveTurnsFromTarget())
            list.addDeceptiveChordAt (u + row.offset, tableQuality (row.quality));

        // For V7/V, u is 7, so these sums are 15, 10 and 13, which read as ♭III, ♭VII and ♭II. The
        // ♭II and ♭IImaj7 repeat named rows, so the list drops them.
        list.addDeceptiveChordAt (u + 8, ids.maj);
        list.addDeceptiveChordAt (u + 3, ids.maj);
        list.addDeceptiveChordAt (u + 6, ids.maj);
        list.addDeceptiveChordAt (u + 6, ids.maj7);

        // Keeps the target's root and changes its third. V7/V expects a major V and offers v7;
        // V7/ii expects a minor ii and offers II, IImaj7 and II7. That II7 is the chord already
        // listed as "V7/V", so with the same root name it is left out.
        list.addTargetInOtherQuality (u, targetRow->quality, { &ids.min7 });
    }

    void addTritoneSubstituteResolutions (DeceptiveResolutionList& list, const juce::String& numeral)
    {
        const auto& ids = suggestionIds();

        // A bare "SubV7" aims at the tonic. The prefix "SubV7/" is six characters long, so
        // "SubV7/V" leaves "V". A numeral of any other form adds nothing, even though the chord's
        // type led here.
        juce::String target;
        if (sameText (numeral, "SubV7"))
            target = "I";
        else if (numeral.startsWith ("SubV7/"))
            target = numeral.substring (6);
        else
            return;

        int m = 0;
        juce::String targetQuality = ids.maj;
        if (! sameText (target, "I") && ! sameText (target, "i"))
        {
            const auto* targetRow = findMajorDiatonicTarget (target);
            if (targetRow == nullptr)
                return;
            m = targetRow->semitones;
            targetQuality = targetRow->quality;
        }

        // A perfect fifth below the substitute, whose root lies a semitone above the target.
        const auto o = (m + 6) % 12;
        // For "SubV7", m is 0: the substitute sits at 1, and a fifth below it is 1 - 7 = -6, the
        // same pitch class as 6, labelled "♯IV". For "SubV7/V", 7 + 6 = 13 gives 1, labelled
        // "♭II".
        list.addDeceptiveChordAt (o, ids.maj);
        list.addDeceptiveChordAt (o, ids.maj7);
        list.addDeceptiveChordAt (o, ids.seven);

        list.addTargetInOtherQuality (m, targetQuality, { &ids.min, &ids.min7 });
    }
}

SemitoneNumeral numeralForSemitone (int semitones, const juce::String& quality)
{
    // The numeral of each semitone in its forms: plain, lower case (minor and
    // diminished triads), and with the suffixes of "min7", "7", "maj7", "m7b5".
    enum Form { plain, lower, minorSeventh, dominantSeventh, majorSeventh, halfDiminished, numForms };

    struct Row
    {
        std::array<juce::String, numForms> forms;
        int sign;
    };

    static const std::vector<Row> rows = []
    {
        const auto& flat = TheorySymbols::flat;
        const std::pair<juce::String, int> bases[] = {
            { "I", 0 }, { flat + "II", -1 }, { "II", 0 }, { flat + "III", -1 }, { "III", 0 }, { "IV", 0 },
            { TheorySymbols::sharp + "IV", +1 }, { "V", 0 }, { flat + "VI", -1 }, { "VI", 0 }, { flat + "VII", -1 },
            { "VII", 0 },
        };

        std::vector<Row> made;
        for (const auto& [numeral, sign] : bases)
        {
            // The sign glyph is not ASCII and keeps its case.
            const auto lowered = AsciiCase::toLower (numeral);
            // The texts must follow the order of Form, which indexes them. The row for 10 reads
            // ♭VII, ♭vii, ♭vii7, ♭VII7, ♭VIImaj7, ♭viiø7.
            made.push_back ({ { numeral, lowered, lowered + "7", numeral + "7", numeral + "maj7",
                                lowered + TheorySymbols::halfDiminished + "7" }, sign });
        }
        return made;
    }();

    // Wrapping keeps the index inside the twelve rows, so callers may pass plain sums: 14 with
    // "min7" uses row 2 and gives "ii7".
    const auto& row = rows[(size_t) MusicTheory::wrapPitchClass (semitones)];

    Form form = plain;
    // Qualities without a case of their own, the major triad among them, keep the plain upper-case
    // numeral.
    switch (qualityIdOf (quality))
    {
        case ChordQualityId::min7: form = minorSeventh; break;
        case ChordQualityId::m7b5: form = halfDiminished; break;
        case ChordQualityId::min:
        case ChordQualityId::dim:  form = lower; break;
        case ChordQualityId::dom7: form = dominantSeventh; break;
        case ChordQualityId::maj7: form = majorSeventh; break;
        default:                   break;
    }

    return { row.forms[(size_t) form], row.sign };
}

namespace MusicTheory
{
    std::vector<ChordSuggestion> getDeceptiveResolutions (const std::vector<Chord>& progression, const KeyInfo& key)
    {
        return getDeceptiveResolutions (progression, resolveKey (key));
    }

    std::vector<ChordSuggestion> getDeceptiveResolutions (const std::vector<Chord>& progression, const ResolvedKey& key)
    {
        // A rest expects no resolution, whatever quality it carries.
        if (progression.empty() || progression.back().isRest() || progression.back().qualityId() != ChordQualityId::dom7)
            return {};

        const auto& current = progression.back();
        DeceptiveResolutionList list (key);

        // The first test that holds decides, and a dominant seventh that passes none leaves the
        // list empty. "V7/" is three characters, so "V7/vi" hands on "vi". The last test asks for
        // the chord's numeral in this key instead of reading its numeral field.
        if (isSecondaryDominantAwayFromTonic (current, key) && current.numeral.startsWith ("V7/"))
            addSecondaryDominantResolutions (list, current.numeral.substring (3), key);
        else if (sameText (current.type, "tritone_sub"))
            addTritoneSubstituteResolutions (list, current.numeral);
        else if (sameText (getRomanNumeral (current, key).numeral, "V7"))
            addDominantResolutions (list, key);

        // The vector is a member of a local object, which a return statement would copy, so it is
        // moved explicitly.
        return std::move (list.entries);
    }
}

} // namespace ostinel
