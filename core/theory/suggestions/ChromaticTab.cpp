/*
 * Builds the chromatic tab's candidates in two stages. getChromaticKeyChords works out what
 * depends on the key alone: chord blocks, pitch names and a table of mediant numerals.
 * assembleChromaticSuggestions then copies those blocks in offer order and slips in the mediants
 * and planing chords of the current chord, the last in the progression. Both stages must be given
 * the same key, because the second measures intervals from key.tonic and looks them up in tables
 * the first filled. Entries are created through makeChromaticEntry, which gives them their common
 * type.
 */
#include "ChromaticTab.h"
#include "SuggestionIds.h"

#include "core/theory/ChordQualityId.h"
#include "core/theory/IdMatching.h"
#include "core/theory/Notes.h"
#include "core/theory/ResolvedKey.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"

namespace ostinel
{

namespace
{
    // Signs for the spelling functions. They decide a name where the numeral or degree gives no
    // letter to spell from.
    constexpr int flatNames = -1;
    constexpr int sharpNames = +1;

    // A mediant's distance in semitones above the current chord's root, with the sign to spell it
    // by when its numeral names no letter.
    struct MediantRow
    {
        int offset;
        int spelling;
    };

    // Upper chord of a hybrid, measured from the hybrid's bass in semitones and in
    // letters (a fifth above the bass is four letters up).
    struct HybridRow
    {
        int offset;
        int letters;
        const char* quality;
    };

    struct HybridGroup
    {
        // Semitones from the tonic to the bass. It must agree with bassDegree, which picks the
        // letter: 7 goes with degree 4, 5 with degree 3.
        int bassOffset;
        int bassDegree; // the degree the bass stands on, 0 = I
        const char* numeral;
        const char* category;
        // A reference, so the rows must outlive the group. The function-local static tables below
        // do.
        const std::vector<HybridRow>& rows;
        bool flatSeventhOverBass; // the rows a minor seventh above the bass always take flat names
    };

    // In C the bass is G and the rows give Am, Dm, Dm7, F and Fmaj7 over it. Row order is offer
    // order.
    const std::vector<HybridRow>& hybridDominantRows()
    {
        static const std::vector<HybridRow> rows {
            { 2,  1, "min"  },
            { 7,  4, "min"  },
            { 7,  4, "min7" },
            { 10, 6, "maj"  },
            { 10, 6, "maj7" },
        };
        return rows;
    }

    // In C the bass is F and the rows give C, Em, G, Cmaj7 and Em7 over it.
    const std::vector<HybridRow>& hybridSubdominantRows()
    {
        static const std::vector<HybridRow> rows {
            { 7,  4, "maj"  },
            { 11, 6, "min"  },
            { 2,  1, "maj"  },
            { 7,  4, "maj7" },
            { 11, 6, "min7" },
        };
        return rows;
    }

    // A signature direction of zero counts as sharp, so a key without accidentals falls back to
    // sharp names.
    int keySpelling (const KeyInfo& key)
    {
        return key.getSignatureDirection() < 0 ? flatNames : sharpNames;
    }

    // Indexed by absolute pitch class, with C at 0, and not by distance from the tonic.
    // getPlaningChords relies on that.
    std::array<juce::String, 12> pitchNamesOf (const KeyInfo& key)
    {
        std::array<juce::String, 12> names;
        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
            names[(size_t) pitchClass] = MusicTheory::spellPitchClassInKey (key, pitchClass);
        return names;
    }

    // The root that many semitones above the tonic, on the letter its numeral names.
    juce::String rootAbove (const KeyInfo& key, int semitones, const juce::String& numeral, int fallbackSign)
    {
        // The sum is passed on unwrapped: eight semitones above B is 11 + 8 = 19.
        return MusicTheory::spellRootForNumeral (key.tonic, numeral, MusicTheory::noteNameToPitchClass (key.tonic) + semitones,
                                                 fallbackSign);
    }

    // A non-empty bass makes a slash chord, as the hybrids need. The variants are left empty for
    // entries with a single form.
    ChordSuggestion makeChromaticEntry (const juce::String& root, const juce::String& quality,
                                        const juce::String& numeral, const juce::String& category, double score,
                                        const std::vector<ChordVariant>& variants = {}, const juce::String& bass = {})
    {
        return MusicTheory::makeSuggestion (root, quality, numeral, category, suggestionIds().chromatic, score, false,
                                            {}, variants, {}, {}, bass);
    }

    ChordVariant triadAndSeventhVariant (const juce::String& root, const juce::String& quality, const juce::String& numeral)
    {
        return { quality, MusicTheory::buildChordSymbol (root, quality, {}), numeral, {} };
    }

    // The variants are added after the entry exists because they reuse its display text and
    // numeral.
    ChordSuggestion makeDiminishedSeventh (const juce::String& root, const juce::String& numeral, const juce::String& category)
    {
        auto entry = makeChromaticEntry (root, "dim7", numeral, category, 0.45);
        addDiminishedVariants (entry);
        return entry;
    }

    // Moves the entries out, so it suits freshly built lists. Blocks kept in a ChromaticKeyChords
    // are copied with new ids instead.
    void append (std::vector<ChordSuggestion>& list, std::vector<ChordSuggestion>&& group)
    {
        for (auto& entry : group)
            list.push_back (std::move (entry));
    }

    void addHybridChords (std::vector<ChordSuggestion>& list, const KeyInfo& key, const HybridGroup& group)
    {
        // The bass on its degree's letter, each upper chord on the letter its interval
        // reaches from the bass; the name tables serve a tonic without a letter.
        const int tonicPitchClass = MusicTheory::noteNameToPitchClass (key.tonic);
        // For "Hyb V7" in C this is degree 4 at pitch class 0 + 7, hence G.
        const auto bass = MusicTheory::spellRootOnDegree (key.tonic, group.bassDegree, tonicPitchClass + group.bassOffset,
                                                          keySpelling (key));
        const int bassPitchClass = MusicTheory::noteNameToPitchClass (bass);
        // The upper chords take their fallback sign from the major key on the bass, not from the
        // key itself, so a G bass leans to sharps even inside a flat key.
        const auto upperSpelling = keySpelling (KeyInfo (bass, "major"));

        for (const auto& row : group.rows)
        {
            // A minor seventh above the bass is a lowered note in the bass's major key, so the
            // sharp fallback would misname it. The sign matters where the bass has no letter to
            // count from.
            const auto spelling = group.flatSeventhOverBass && row.offset == 10 ? flatNames : upperSpelling;
            const auto upper = MusicTheory::spellRootOnDegree (bass, row.letters, bassPitchClass + row.offset, spelling);
            list.push_back (makeChromaticEntry (upper, row.quality, group.numeral, group.category, 0.55, {}, bass));
        }
    }
}

bool keyHasMinorTonic (const KeyInfo& key)
{
    // The minor family is settled first, without a catalogue lookup. Any other scale has to pass
    // both tests below, and one that fails either is treated as having a major tonic.
    if (key.isMinorFamily())
        return true;

    const auto& scale = MusicTheory::getScaleInfo (key.mode);
    return scale.kind == 1 && ! scale.hasMajorTonic();
}

const juce::String& mediantTriadQuality (const juce::String& quality)
{
    const auto& ids = suggestionIds();
    // Sevenths and extensions collapse to their triad, so "min7" gives "min" and "maj7" gives
    // "maj". Callers compare the result with ChromaticKeyChords::tonicTriad.
    return isMinorOrDiminished (qualityIdOf (quality)) ? ids.min : ids.maj;
}

juce::String noteNameAbove (const juce::String& noteName, int semitones, int sign)
{
    // Wrapping keeps the index within the twelve names: four semitones above A is 9 + 4 = 13,
    // which becomes 1, C sharp or D flat by the sign. The key plays no part in this spelling.
    const auto pitchClass = MusicTheory::wrapPitchClass (MusicTheory::noteNameToPitchClass (noteName) + semitones);
    const auto& names = sign < 0 ? MusicTheory::getFlatNoteNames() : MusicTheory::getSharpNoteNames();
    return names[(size_t) pitchClass];
}

// The mediants copy the tonic's own triad quality. C major gets the major triads on E flat, E, A
// flat and A; C minor gets minor triads on the same four roots.
std::vector<ChordSuggestion> getTonicChromaticMediants (const KeyInfo& key)
{
    struct TonicMediantRow
    {
        int offset;
        juce::String majorTonicNumeral;
        juce::String minorTonicNumeral;
        int spelling;
    };

    // The accidental in a numeral moves the root's letter name, so the flat rows come out as E
    // flat and A flat in C. The last column is the fallback sign.
    static const std::vector<TonicMediantRow> rows {
        { 3, TheorySymbols::flat + "III", TheorySymbols::flat + "iii", flatNames  },
        { 4, "III",                       "iii",                       sharpNames },
        { 8, TheorySymbols::flat + "VI",  TheorySymbols::flat + "vi",  flatNames  },
        { 9, "VI",                        "vi",                        sharpNames },
    };

    const auto minorTonic = keyHasMinorTonic (key);
    const juce::String triad = minorTonic ? "min" : "maj";
    const juce::String seventh = minorTonic ? "min7" : "maj7";
    // The lower-case numeral already tells that the triad is minor, so its seventh form adds a
    // plain "7".
    const juce::String seventhSuffix = minorTonic ? "7" : "maj7";

    std::vector<ChordSuggestion> list;
    for (const auto& row : rows)
    {
        const auto& numeral = minorTonic ? row.minorTonicNumeral : row.majorTonicNumeral;
        const auto root = rootAbove (key, row.offset, numeral, row.spelling);
        // The first variant repeats the entry's own triad, so a list of variants offers both
        // forms.
        list.push_back (makeChromaticEntry (root, triad, numeral, "chromatic_mediant", 0.45,
                                            { triadAndSeventhVariant (root, triad, numeral),
                                              triadAndSeventhVariant (root, seventh, numeral + seventhSuffix) }));
    }
    return list;
}

std::vector<ChordSuggestion> getCurrentChordMediants (const Chord& current, const KeyInfo& key)
{
    // Builds the whole key set for the sake of its numeral table. A caller with several chords in
    // one key should build the set once and use the other overload.
    return getCurrentChordMediants (current, key, getChromaticKeyChords (key));
}

// Roots are measured from the current chord but numerals from the tonic. After G7 in C the triad
// is "maj" and the roots are 7 + 3, 4, 8 and 9, which lie 10, 11, 3 and 4 semitones above C.
// keyChords must come from the same key, or the numerals name the wrong functions.
std::vector<ChordSuggestion> getCurrentChordMediants (const Chord& current, const KeyInfo& key,
                                                      const ChromaticKeyChords& keyChords)
{
    static const std::vector<MediantRow> rows {
        { 3, flatNames  },
        { 4, sharpNames },
        { 8, flatNames  },
        { 9, sharpNames },
    };

    const auto& ids = suggestionIds();
    const auto& triad = mediantTriadQuality (current.quality);
    const bool major = qualityIdOf (triad) == ChordQualityId::maj;
    const auto& seventh = major ? ids.maj7 : ids.min7;
    const int tonicPitchClass = MusicTheory::noteNameToPitchClass (key.tonic);

    std::vector<ChordSuggestion> list;
    list.reserve (rows.size());
    for (const auto& row : rows)
    {
        const int pitchClass = MusicTheory::noteNameToPitchClass (current.root) + row.offset;
        // The difference can be negative or exceed 11, so it is wrapped before it indexes the
        // table. In B, a mediant three above C gives 3 - 11 = -8, which becomes 4.
        const auto interval = (size_t) MusicTheory::wrapPitchClass (pitchClass - tonicPitchClass);
        const auto& numerals = keyChords.mediantNumerals[interval][major ? 0 : 1];
        // The numeral found in the table also decides the letter, so chord name and function
        // agree. The row's sign is the fallback.
        const auto root = MusicTheory::spellRootForNumeral (key.tonic, numerals.triad, pitchClass, row.spelling);

        list.push_back (makeChromaticEntry (root, triad, numerals.triad, ids.chromaticMediantCurrent, 0.55,
                                            { triadAndSeventhVariant (root, triad, numerals.triad),
                                              triadAndSeventhVariant (root, seventh, numerals.seventh) }));
    }
    return list;
}

// Each root lies a semitone above the degree its numeral names: C sharp, D sharp, F sharp and G
// sharp in C.
std::vector<ChordSuggestion> getAscendingDiminishedChords (const KeyInfo& key)
{
    struct Row
    {
        int offset;
        juce::String numeral;
    };

    const auto& sharp = TheorySymbols::sharp;
    const auto& dim = TheorySymbols::diminished;
    static const std::vector<Row> rows {
        { 1, sharp + "i" + dim + "7"  },
        { 3, sharp + "ii" + dim + "7" },
        { 6, sharp + "iv" + dim + "7" },
        { 8, sharp + "v" + dim + "7"  },
    };

    std::vector<ChordSuggestion> list;
    for (const auto& row : rows)
        list.push_back (makeDiminishedSeventh (rootAbove (key, row.offset, row.numeral, sharpNames), row.numeral,
                                               "diminished_ascending"));
    return list;
}

std::vector<ChordSuggestion> getDescendingDiminishedChord (const KeyInfo& key)
{
    static const juce::String numeral = TheorySymbols::flat + "iii" + TheorySymbols::diminished + "7";
    // The same pitch class as the ascending chord on the raised second, but named from the third:
    // E flat in C where the other is D sharp. The separate category keeps the two apart for the
    // scoring rules.
    return { makeDiminishedSeventh (rootAbove (key, 3, numeral, flatNames), numeral, "diminished_descending") };
}

std::vector<ChordSuggestion> getEmbellishingDiminishedChords (const KeyInfo& key)
{
    static const juce::String tonicNumeral = "i" + TheorySymbols::diminished + "7";
    static const juce::String dominantNumeral = "v" + TheorySymbols::diminished + "7";

    // These numerals carry no accidental, so the roots are the tonic and the fifth above it. The
    // fallback follows the key's signature instead of a fixed sign.
    const auto spelling = keySpelling (key);
    return { makeDiminishedSeventh (rootAbove (key, 0, tonicNumeral, spelling), tonicNumeral, "diminished_embellishing"),
             makeDiminishedSeventh (rootAbove (key, 7, dominantNumeral, spelling), dominantNumeral, "diminished_embellishing") };
}

std::vector<ChordSuggestion> getPlaningChords (const Chord& current, const KeyInfo& key)
{
    // Spells all twelve pitches to use two of them. assembleChromaticSuggestions passes the names
    // already stored for the key.
    return getPlaningChords (current, pitchNamesOf (key));
}

std::vector<ChordSuggestion> getPlaningChords (const Chord& current, const std::array<juce::String, 12>& pitchNames)
{
    const int rootPitchClass = MusicTheory::noteNameToPitchClass (current.root);
    const auto& planing = suggestionIds().planing;
    std::vector<ChordSuggestion> list;
    list.reserve (2);
    // Eleven semitones up is one down once wrapped. From B this gives 12, which wraps to C, and
    // 22, which wraps to 10, B flat.
    for (const int step : { 1, 11 })
        list.push_back (makeChromaticEntry (pitchNames[(size_t) MusicTheory::wrapPitchClass (rootPitchClass + step)],
                                            current.quality, {}, planing, 0.5));
    return list;
}

std::vector<ChordSuggestion> getHybridChords (const KeyInfo& key)
{
    std::vector<ChordSuggestion> list;
    // The flat-name flag is set for the dominant group because its rows include offset 10. The
    // subdominant rows have none.
    addHybridChords (list, key, { 7, 4, "Hyb V7", "hybrid_v7", hybridDominantRows(), true });
    addHybridChords (list, key, { 5, 3, "Hyb IV", "hybrid_iv", hybridSubdominantRows(), false });
    return list;
}

void addDiminishedVariants (ChordSuggestion& entry)
{
    // The numeral must end in "7", as dropping its last character makes the triad's numeral.
    // Variants the entry had before are replaced.
    entry.variants = {
        { "dim",  MusicTheory::buildChordSymbol (entry.root, "dim", {}), entry.numeral.dropLastCharacters (1), {} },
        { "dim7", entry.display,                                         entry.numeral,                        {} },
    };
}

// Reads no progression, so one result serves a key for as long as it stays unchanged.
ChromaticKeyChords getChromaticKeyChords (const KeyInfo& key)
{
    ChromaticKeyChords chords;

    auto neapolitan = makeChromaticEntry (rootAbove (key, 1, "N", flatNames), "maj", "N", "neapolitan",
                                          key.isMinorFamily() ? 0.75 : 0.5);
    // Set on the finished entry because makeChromaticEntry takes no inversion.
    neapolitan.inversion = 1;
    chords.neapolitanAndSixths.push_back (std::move (neapolitan));

    // This tests the minor family, not keyHasMinorTonic. A minor church mode outside that family
    // therefore gets the lower scores here although its mediants are minor.
    const auto augmentedSixthScore = key.isMinorFamily() ? 0.7 : 0.45;
    // Each augmented sixth stands on the lowered sixth degree, whatever its numeral says.
    const auto augmentedSixthRoot = rootAbove (key, 8, TheorySymbols::flat + "VI", flatNames);
    const auto& augmentedSuffix = TheorySymbols::augmentedSixth;
    // The three share root, category and score and differ in quality and numeral. The pair type is
    // written out because nested braces alone give the loop no type to deduce.
    for (const auto& [quality, name] : { std::pair<const char*, const char*> { "it6", "It" },
                                         std::pair<const char*, const char*> { "fr6", "Fr" },
                                         std::pair<const char*, const char*> { "ger6", "Ger" } })
        chords.neapolitanAndSixths.push_back (makeChromaticEntry (augmentedSixthRoot, quality, juce::String (name) + augmentedSuffix,
                                                                  "augmented_sixth", augmentedSixthScore));

    chords.tonicMediants = getTonicChromaticMediants (key);

    // These three calls fix the order inside the diminished block, which is copied as a whole
    // later.
    append (chords.diminished, getAscendingDiminishedChords (key));
    append (chords.diminished, getDescendingDiminishedChord (key));
    append (chords.diminished, getEmbellishingDiminishedChords (key));

    chords.hybrids = getHybridChords (key);
    // Must be one of the texts mediantTriadQuality returns, since the two are compared when the
    // list is assembled.
    chords.tonicTriad = keyHasMinorTonic (key) ? "min" : "maj";
    chords.pitchNames = pitchNamesOf (key);

    // A mediant of the current chord is named by its function in the key, which
    // only its root's distance above the tonic and its triad decide.
    const auto& ids = suggestionIds();
    // Resolved once, outside the loop, because the loop analyses 24 chords: twelve roots in two
    // qualities.
    const auto resolved = MusicTheory::resolveKey (key);
    for (int interval = 0; interval < 12; ++interval)
    {
        const auto root = MusicTheory::pitchClassToNoteName (resolved.tonicPitchClass + interval, false);
        for (const bool major : { true, false })
        {
            Chord mediant;
            mediant.root = root;
            mediant.quality = major ? ids.maj : ids.min;
            const auto numeral = MusicTheory::analyzeChordFunction (mediant, resolved).numeral;
            // Just the triad is analysed. The seventh's numeral is the same text with a suffix, so
            // "III" leads to "IIImaj7" and "iii" to "iii7". Index 0 is major, matching the lookup
            // in getCurrentChordMediants.
            chords.mediantNumerals[(size_t) interval][major ? 0 : 1] = { numeral, numeral + (major ? "maj7" : "7") };
        }
    }
    return chords;
}

// The key blocks stay untouched for the next call; changes of score are made on the copies.
std::vector<ChordSuggestion> assembleChromaticSuggestions (const ChromaticKeyChords& keyChords, const KeyInfo& key,
                                                           const std::vector<Chord>& progression)
{
    std::vector<ChordSuggestion> list;
    // The extra six are the four mediants and two planing chords of the current chord.
    list.reserve (keyChords.neapolitanAndSixths.size() + keyChords.tonicMediants.size() + keyChords.diminished.size()
                  + keyChords.hybrids.size() + 6);

    MusicTheory::appendCopiesWithNewIds (list, keyChords.neapolitanAndSixths);

    // A rest has an empty root. It counts as no current chord, so mediants of the current chord
    // and planing drop out and the tonic mediants keep their own score.
    const Chord* current = progression.empty() || progression.back().root.isEmpty() ? nullptr : &progression.back();
    bool currentIsPlainTonicTriad = false;

    if (current != nullptr)
    {
        const auto tonicPitchClass = MusicTheory::noteNameToPitchClass (key.tonic);
        const auto currentPitchClass = MusicTheory::noteNameToPitchClass (current->root);

        // When the current chord stands on the tonic with the tonic's triad type, its mediants
        // would be the same four triads as the tonic's. In C major they are skipped after C and
        // Cmaj7 but offered after Cm.
        if (currentPitchClass != tonicPitchClass || mediantTriadQuality (current->quality) != keyChords.tonicTriad)
            append (list, getCurrentChordMediants (*current, key, keyChords));

        // Stricter than the test above, since the quality must be the bare triad. Cmaj7 in C major
        // does not pass.
        currentIsPlainTonicTriad = currentPitchClass == tonicPitchClass && current->quality == keyChords.tonicTriad;
    }

    // Kept as an index because appending may move the vector's storage and invalidate an iterator.
    const auto tonicMediantsFrom = list.size();
    MusicTheory::appendCopiesWithNewIds (list, keyChords.tonicMediants);
    // Here the tonic mediants stand in for the skipped mediants of the current chord, so they take
    // the same 0.55.
    if (currentIsPlainTonicTriad)
        for (auto mediant = list.begin() + (std::ptrdiff_t) tonicMediantsFrom; mediant != list.end(); ++mediant)
            mediant->score = 0.55;

    MusicTheory::appendCopiesWithNewIds (list, keyChords.diminished);

    // Planing has to sit between the diminished chords and the hybrids to keep the offer order.
    if (current != nullptr)
        append (list, getPlaningChords (*current, keyChords.pitchNames));

    MusicTheory::appendCopiesWithNewIds (list, keyChords.hybrids);
    return list;
}

namespace MusicTheory
{
    std::vector<ChordSuggestion> getChromaticSuggestions (const KeyInfo& key, const std::vector<Chord>& progression)
    {
        // The key set is rebuilt on each call. Repeated requests in one key are cheaper through a
        // kept ChromaticKeyChords and assembleChromaticSuggestions.
        return assembleChromaticSuggestions (getChromaticKeyChords (key), key, progression);
    }
}

} // namespace ostinel
