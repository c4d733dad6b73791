/*
 * Turns a key into the ordered chords its scale offers, with roots spelled for the tonic and,
 * where they exist, alternative forms per entry. getFunctionCatalog picks the route from the mode:
 * a custom scale mask, a fixed table, an octatonic collection, a church mode, or the plain list of
 * triads and sevenths. Fixed tables hold semitones above the tonic; they become juce strings once,
 * on first use, and meet a tonic only when a catalogue is built. Row and variant order carries
 * through to the result, and some steps rely on it, so tables must not be re-sorted.
 */
#include "FunctionCatalogue.h"

#include "core/theory/Chord.h"
#include "core/theory/ChordQualityId.h"
#include "core/theory/CustomScales.h"
#include "core/theory/DiatonicTables.h"
#include "core/theory/Notes.h"
#include "core/theory/RomanNumerals.h"
#include "core/theory/ScaleCatalogue.h"
#include "core/theory/TheorySymbols.h"

#include <algorithm>
#include <array>

namespace ostinel
{

namespace
{
    // One chord of a fixed list. Its root stands on the letter its numeral names;
    // the hint decides the accidental only for a tonic without a letter when the
    // key gives no direction: -1 on lowered degrees spells with flats, 0 and +1
    // with sharps. Extensions are space-separated extension ids.
    struct FixedRow
    {
        // Added to the tonic's pitch class and wrapped to one octave: step 8 over tonic 9 gives
        // 17, so pitch class 5.
        int semitones;
        const char* quality;
        const char* numeral;
        const char* function;
        int hint;
        const char* extensions = "";
    };

    // Columns: semitones above the tonic, quality, numeral, function, hint[, extensions].
    constexpr FixedRow minorRows[] = {
        {  0, "min",     "i",            "tonic",              0 },
        {  0, "min7",    "i7",           "tonic",              0 },
        {  0, "min6",    "i6",           "tonic",              0 },
        {  0, "minmaj7", "i(maj7)",      "tonic",              0 },
        {  3, "maj",     "♭III",         "tonic",             -1 },
        {  3, "maj7",    "♭IIImaj7",     "tonic",             -1 },
        {  9, "m7b5",    "viø7",         "tonic",             +1 },
        {  2, "m7b5",    "iiø7",         "subdominant",        0 },
        {  5, "min",     "iv",           "subdominant",        0 },
        {  5, "min7",    "iv7",          "subdominant",        0 },
        {  5, "min6",    "iv6",          "subdominant",        0 },
        {  5, "minmaj7", "iv(maj7)",     "modal subdominant",  0 },
        {  8, "maj",     "♭VI",          "subdominant",       -1 },
        {  8, "maj7",    "♭VImaj7",      "subdominant",       -1 },
        { 10, "maj",     "♭VII",         "subdominant",       -1 },
        { 10, "7",       "♭VII7",        "subdominant",       -1 },
        {  1, "maj7",    "♭IImaj7",      "subdominant",       -1 },
        {  2, "min",     "ii",           "modal subdominant",  0 },
        {  2, "min7",    "ii7",          "modal subdominant",  0 },
        {  5, "maj",     "IV",           "modal subdominant",  0 },
        {  5, "7",       "IV7",          "modal subdominant",  0 },
        { 10, "maj7",    "♭VIImaj7",     "modal subdominant", -1 },
        {  7, "maj",     "V",            "dominant",           0 },
        {  7, "7",       "V7",           "dominant",           0 },
        { 11, "dim7",    "vii°7",        "dominant",          +1 },
        {  3, "aug",     "♭III+",        "dominant",          -1 },
        {  3, "augmaj7", "♭III+(maj7)",  "dominant",          -1 },
        {  7, "min",     "v",            "modal dominant",     0 },
        {  7, "min7",    "v7",           "modal dominant",     0 },
    };

    // The rows use only the steps 0 2 3 5 7 8 11. The raised seventh (11) is what makes V major (7
    // 11 2), gives vii° (11 2 5) and augments ♭III+ (3 7 11), so no minor v or ♭VII belongs here.
    constexpr FixedRow harmonicMinorRows[] = {
        {  0, "min",     "i",            "tonic",        0 },
        {  0, "minmaj7", "i(maj7)",      "tonic",        0 },
        {  2, "dim",     "ii°",          "subdominant",  0 },
        {  2, "m7b5",    "iiø7",         "subdominant",  0 },
        {  5, "min",     "iv",           "subdominant",  0 },
        {  5, "min7",    "iv7",          "subdominant",  0 },
        {  5, "min6",    "iv6",          "subdominant",  0 },
        {  8, "maj",     "♭VI",          "subdominant", -1 },
        {  8, "maj7",    "♭VImaj7",      "subdominant", -1 },
        {  7, "maj",     "V",            "dominant",     0 },
        {  7, "7",       "V7",           "dominant",     0 },
        { 11, "dim",     "vii°",         "dominant",    +1 },
        { 11, "dim7",    "vii°7",        "dominant",    +1 },
        {  3, "aug",     "♭III+",        "dominant",    -1 },
        {  3, "augmaj7", "♭III+(maj7)",  "dominant",    -1 },
    };

    // The steps are 0 2 3 5 7 9 11. Compared with harmonic minor, the raised sixth (9) turns iv
    // into IV (5 9 0) and ii° into ii (2 5 9), and replaces ♭VI with vi° (9 0 3).
    constexpr FixedRow melodicMinorRows[] = {
        {  0, "min",     "i",            "tonic",        0 },
        {  0, "min6",    "i6",           "tonic",        0 },
        {  0, "minmaj7", "i(maj7)",      "tonic",        0 },
        {  9, "dim",     "vi°",          "tonic",       +1 },
        {  9, "m7b5",    "viø7",         "tonic",       +1 },
        {  2, "min",     "ii",           "subdominant",  0 },
        {  2, "min7",    "ii7",          "subdominant",  0 },
        {  5, "maj",     "IV",           "subdominant",  0 },
        {  5, "7",       "IV7",          "subdominant",  0 },
        {  7, "maj",     "V",            "dominant",     0 },
        {  7, "7",       "V7",           "dominant",     0 },
        { 11, "dim",     "vii°",         "dominant",    +1 },
        { 11, "m7b5",    "viiø7",        "dominant",    +1 },
        {  3, "aug",     "♭III+",        "dominant",    -1 },
        {  3, "augmaj7", "♭III+(maj7)",  "dominant",    -1 },
    };

    // A chord of a fixed list whose function is its degree's function word in the
    // scale catalogue, so the word is written once. Columns: semitones above the
    // tonic, quality, numeral, hint.
    struct DegreeRow
    {
        // Also the key for the function lookup: functionOf searches the scale's degrees for this
        // exact step, so a row is tied to a degree and not only to a sounding root.
        int semitones;
        const char* quality;
        const char* numeral;
        int hint;
        const char* extensions = "";
    };

    constexpr DegreeRow phrygianDominantRows[] = {
        {  0, "maj",   "I",      0 },
        {  0, "7",     "I7",     0 },
        {  5, "min",   "iv",     0 },
        {  1, "maj",   "♭II",   -1 },
        { 10, "min",   "♭vii",  -1 },
        {  4, "dim",   "iii°",   0 },
        {  4, "dim7",  "iii°7",  0 },
        {  3, "maj",   "♭III",  -1 },
        {  8, "maj",   "♭VI",   -1 },
        {  7, "dim7",  "v°7",    0 },
        {  7, "dim",   "v°",     0 },
    };

    // The steps are 0 2 4 5 7 8 11. The lowered sixth (8) gives the minor iv (5 8 0), ii° (2 5 8)
    // and the augmented ♭VI+ (8 0 4) beside an otherwise major scale.
    constexpr DegreeRow harmonicMajorRows[] = {
        {  0, "maj",     "I",           0 },
        {  0, "maj7",    "Imaj7",       0 },
        {  4, "min",     "iii",         0 },
        {  4, "min7",    "iii7",        0 },
        {  2, "dim",     "ii°",         0 },
        {  2, "m7b5",    "iiø7",        0 },
        {  5, "min",     "iv",          0 },
        {  5, "minmaj7", "iv(maj7)",    0 },
        {  8, "aug",     "♭VI+",       -1 },
        {  8, "augmaj7", "♭VI+(maj7)", -1 },
        {  7, "maj",     "V",           0 },
        {  7, "7",       "V7",          0 },
        { 11, "dim",     "vii°",        0 },
        { 11, "dim7",    "vii°7",       0 },
    };

    // The steps are 0 1 4 5 7 8 11. With the second at 1, the fifth of V is lowered (7 11 1 5), so
    // the degree has no plain V or V7 and appears as V7♭5 alone.
    constexpr DegreeRow doubleHarmonicMajorRows[] = {
        {  0, "maj",     "I",           0 },
        {  0, "maj7",    "Imaj7",       0 },
        {  4, "min",     "iii",         0 },
        {  5, "min",     "iv",          0 },
        {  5, "minmaj7", "iv(maj7)",    0 },
        {  8, "aug",     "♭VI+",       -1 },
        {  8, "augmaj7", "♭VI+(maj7)", -1 },
        {  7, "7b5",     "V7♭5",        0 },
        {  1, "maj",     "♭II",        -1 },
        {  1, "7",       "♭II7",       -1 },
        {  1, "maj7",    "♭IImaj7",    -1 },
    };

    // Seven triads, seven sevenths, then the characteristic tonic. I7 stands twice on purpose of
    // grouping: once as a plain seventh and once at the end with the ♯11 (step 6). The end row
    // must stay last, because buildFixedCatalog hangs the variants on whatever row is last.
    constexpr FixedRow lydianDominantRows[] = {
        {  0, "maj",     "I",            "triads",                0 },
        {  2, "maj",     "II",           "triads",                0 },
        {  4, "dim",     "iii°",         "triads",                0 },
        {  6, "dim",     "♯iv°",         "triads",               +1 },
        {  7, "min",     "v",            "triads",                0 },
        {  9, "min",     "vi",           "triads",                0 },
        { 10, "aug",     "♭VII+",        "triads",               -1 },
        {  0, "7",       "I7",           "tetrachords",           0 },
        {  2, "7",       "II7",          "tetrachords",           0 },
        {  4, "m7b5",    "iiiø7",        "tetrachords",           0 },
        {  6, "m7b5",    "♯ivø7",        "tetrachords",          +1 },
        {  7, "minmaj7", "v(maj7)",      "tetrachords",           0 },
        {  9, "min7",    "vi7",          "tetrachords",           0 },
        { 10, "augmaj7", "♭VII+(maj7)",  "tetrachords",          -1 },
        {  0, "7",       "I7(♯11)",      "characteristic_tonic",  0, "#11" },
    };

    // Only six sevenths stand under "tetrachords": the seventh on the tonic, I+(maj7), is the
    // characteristic tonic and closes the list instead. New rows go above it, or the variants
    // would attach to the wrong chord.
    constexpr FixedRow lydianAugmentedRows[] = {
        {  0, "aug",     "I+",           "triads",                0 },
        {  2, "maj",     "II",           "triads",                0 },
        {  4, "maj",     "III",          "triads",                0 },
        {  6, "dim",     "♯iv°",         "triads",               +1 },
        {  8, "dim",     "♯v°",          "triads",               +1 },
        {  9, "min",     "vi",           "triads",                0 },
        { 11, "min",     "vii",          "triads",                0 },
        {  2, "7",       "II7",          "tetrachords",           0 },
        {  4, "7",       "III7",         "tetrachords",           0 },
        {  6, "m7b5",    "♯ivø7",        "tetrachords",          +1 },
        {  8, "m7b5",    "♯vø7",         "tetrachords",          +1 },
        {  9, "minmaj7", "vi(maj7)",     "tetrachords",           0 },
        { 11, "min7",    "vii7",         "tetrachords",           0 },
        {  0, "augmaj7", "I+(maj7)",     "characteristic_tonic",  0 },
    };

    // The tonic has two triads because the scale holds both 3 and 4 above it: i° is 0 3 6 and I+
    // is 0 4 8. The closing I7♭5(♯9) sounds 0 4 6 10 plus 3, and like the other characteristic
    // tonics it must remain the last row.
    constexpr FixedRow alteredDominantRows[] = {
        {  0, "dim",     "i°",           "triads",                0 },
        {  0, "aug",     "I+",           "triads",                0 },
        {  1, "min",     "♭ii",          "triads",               -1 },
        {  3, "min",     "♭iii",         "triads",               -1 },
        {  4, "aug",     "III+",         "triads",                0 },
        {  6, "maj",     "♭V",           "triads",               -1 },
        {  8, "maj",     "♭VI",          "triads",               -1 },
        { 10, "dim",     "♭vii°",        "triads",               -1 },
        {  1, "minmaj7", "♭ii(maj7)",    "tetrachords",          -1 },
        {  3, "min7",    "♭iii7",        "tetrachords",          -1 },
        {  4, "augmaj7", "III+(maj7)",   "tetrachords",           0 },
        {  6, "7",       "♭V7",          "tetrachords",          -1 },
        {  8, "7",       "♭VI7",         "tetrachords",          -1 },
        { 10, "m7b5",    "♭viiø7",       "tetrachords",          -1 },
        {  0, "7b5",     "I7♭5(♯9)",     "characteristic_tonic",  0, "#9" },
    };

    // The closing row is I7 again with ♭13, which is step 8, the lowered sixth that marks this
    // scale. It has to stay last to receive the variants.
    constexpr FixedRow mixolydianFlatSixRows[] = {
        {  0, "maj",     "I",            "triads",                0 },
        {  2, "dim",     "ii°",          "triads",                0 },
        {  4, "dim",     "iii°",         "triads",                0 },
        {  5, "min",     "iv",           "triads",                0 },
        {  7, "min",     "v",            "triads",                0 },
        {  8, "aug",     "♭VI+",         "triads",               -1 },
        { 10, "maj",     "♭VII",         "triads",               -1 },
        {  0, "7",       "I7",           "tetrachords",           0 },
        {  2, "m7b5",    "iiø7",         "tetrachords",           0 },
        {  4, "m7b5",    "iiiø7",        "tetrachords",           0 },
        {  5, "minmaj7", "iv(maj7)",     "tetrachords",           0 },
        {  7, "min7",    "v7",           "tetrachords",           0 },
        {  8, "augmaj7", "♭VI+(maj7)",   "tetrachords",          -1 },
        { 10, "7",       "♭VII7",        "tetrachords",          -1 },
        {  0, "7",       "I7(♭13)",      "characteristic_tonic",  0, "b13" },
    };

    // Spelled by pitch class parity, not by hint: the hints stay 0.
    constexpr FixedRow wholeToneRows[] = {
        {  0, "aug",  "I+",    "triads",       0 },
        {  2, "aug",  "II+",   "triads",       0 },
        {  4, "aug",  "III+",  "triads",       0 },
        {  6, "aug",  "♯IV+",  "triads",       0 },
        {  8, "aug",  "♯V+",   "triads",       0 },
        { 10, "aug",  "♯VI+",  "triads",       0 },
        {  0, "aug7", "I+7",   "tetrachords",  0 },
        {  2, "aug7", "II+7",  "tetrachords",  0 },
        {  4, "aug7", "III+7", "tetrachords",  0 },
        {  6, "aug7", "♯IV+7", "tetrachords",  0 },
        {  8, "aug7", "♯V+7",  "tetrachords",  0 },
        { 10, "aug7", "♯VI+7", "tetrachords",  0 },
    };

    // Alternative forms of the characteristic tonic that ends a colour scale's
    // list, in offer order; the last one repeats the entry itself.
    struct CharacteristicVariantRow
    {
        // Must equal the id given to makeFixedList in getFixedLists. The match is by text, so an
        // id that fits no list drops the variant without an error.
        const char* scaleId;
        const char* numeral;
        const char* quality;
        const char* extensions;
    };

    // The rows for one scale need not be adjacent, but their relative order is kept. The last row
    // of each scale has the quality and extensions of that scale's closing table row; change the
    // two together.
    constexpr CharacteristicVariantRow characteristicTonicVariants[] = {
        { "lydian_dominant",  "I7(9,♯11,13)",     "7",       "9 #11 13" },
        { "lydian_dominant",  "I7(♯11)",          "7",       "#11" },
        { "lydian_augmented", "I+(maj7)(♯11)",    "augmaj7", "#11" },
        { "lydian_augmented", "I+(maj7)(9,♯11)",  "augmaj7", "9 #11" },
        { "lydian_augmented", "I+(maj7)",         "augmaj7", "" },
        { "altered_dominant", "I7♭5(♯9,♭13)",     "7b5",     "#9 b13" },
        { "altered_dominant", "I7♭5(♭9,♭13)",     "7b5",     "b9 b13" },
        { "altered_dominant", "I7♭5(♯9)",         "7b5",     "#9" },
        { "mixolydian_b6",    "I7(9,♭13)",        "7",       "9 b13" },
        { "mixolydian_b6",    "I7(♭13)",          "7",       "b13" },
    };

    // Where a fixed list takes the direction of its roots from, for a tonic without
    // a letter; the whole-tone list spells by parity whatever the tonic.
    enum class RootSpelling
    {
        // buildFixedCatalog treats this value and tonicAccidental alike except for where the
        // direction comes from; with both, a direction of 0 falls back to the row's hint.
        keySignature,     // the minor family: the key's signature direction
        tonicAccidental,  // colour scales: a "b" or "#" in the tonic text
        pitchClassParity  // whole tone: flats on odd pitch classes, sharps on even ones
    };

    // Common run-time form of FixedRow and DegreeRow, so the builder need not know which table a
    // row came from. makeFixedList fills it by position, and three neighbouring fields are
    // strings: swapping quality, numeral or function here would still compile but mix up their
    // contents.
    struct CatalogueRow
    {
        int semitones = 0;
        juce::String quality, numeral, function;
        int hint = 0;
        juce::StringArray extensions;
    };

    struct CatalogueVariantRow
    {
        // The numeral comes before the quality here, the reverse of CatalogueRow. makeFixedList
        // fills this by position too, so the order matters.
        juce::String numeral, quality;
        juce::StringArray extensions;
    };

    struct FixedList
    {
        juce::String scaleId;
        RootSpelling spelling = RootSpelling::keySignature;
        std::vector<CatalogueRow> rows;
        // Empty for scales that have no row in characteristicTonicVariants; their last entry then
        // gets no variants.
        std::vector<CatalogueVariantRow> lastRowVariants;
    };

    juce::StringArray extensionList (const char* spaceSeparated)
    {
        // Splits on spaces with no quote characters: "9 #11 13" becomes the three ids 9, #11 and
        // 13.
        return juce::StringArray::fromTokens (spaceSeparated, " ", "");
    }

    // Overload pair used by makeFixedList: the row type selects whether the function word is read
    // from the row, as here, or looked up by scale and degree, as below.
    juce::String functionOf (const FixedRow& row, const char*) { return row.function; }

    // The lookup needs a degree at exactly the row's step. If there is none, debug builds stop at
    // the assertion and the row otherwise carries on with an empty function word.
    juce::String functionOf (const DegreeRow& row, const char* scaleId)
    {
        const auto* degree = MusicTheory::getScaleInfo (scaleId).findDegree (row.semitones);
        jassert (degree != nullptr);
        return degree != nullptr ? degree->function : juce::String();
    }

    // The table is taken by reference to an array so that its length N is deduced; passed as a
    // pointer, the loop over rows could not know where to stop.
    template <typename Row, size_t N>
    FixedList makeFixedList (const char* scaleId, RootSpelling spelling, const Row (&rows)[N])
    {
        FixedList list;
        list.scaleId = scaleId;
        list.spelling = spelling;

        // Numerals go through fromUTF8 because they contain signs such as ♭ and °, which
        // juce::String's plain const char* constructor does not accept. Ids and extensions are
        // ASCII and convert directly.
        for (const auto& row : rows)
            list.rows.push_back ({ row.semitones, row.quality, juce::String::fromUTF8 (row.numeral),
                                   functionOf (row, scaleId), row.hint, extensionList (row.extensions) });

        for (const auto& variant : characteristicTonicVariants)
            if (list.scaleId == variant.scaleId)
                list.lastRowVariants.push_back ({ juce::String::fromUTF8 (variant.numeral), variant.quality,
                                                  extensionList (variant.extensions) });
        return list;
    }

    // Built once, read-only afterwards; the order is that of the source choice.
    const std::vector<FixedList>& getFixedLists()
    {
        // A function-local static is initialised on the first call, and only once even with
        // several threads. Waiting until then also means the scale catalogue, which DegreeRow
        // tables consult, is not needed during static initialisation.
        static const std::vector<FixedList> lists {
            makeFixedList ("minor",                 RootSpelling::keySignature,     minorRows),
            makeFixedList ("harmonic_minor",        RootSpelling::keySignature,     harmonicMinorRows),
            makeFixedList ("melodic_minor",         RootSpelling::keySignature,     melodicMinorRows),
            makeFixedList ("phrygian_dominant",     RootSpelling::tonicAccidental,  phrygianDominantRows),
            makeFixedList ("harmonic_major",        RootSpelling::tonicAccidental,  harmonicMajorRows),
            makeFixedList ("double_harmonic_major", RootSpelling::tonicAccidental,  doubleHarmonicMajorRows),
            makeFixedList ("lydian_dominant",       RootSpelling::tonicAccidental,  lydianDominantRows),
            makeFixedList ("lydian_augmented",      RootSpelling::tonicAccidental,  lydianAugmentedRows),
            makeFixedList ("altered_dominant",      RootSpelling::tonicAccidental,  alteredDominantRows),
            makeFixedList ("mixolydian_b6",         RootSpelling::tonicAccidental,  mixolydianFlatSixRows),
            makeFixedList ("whole_tone",            RootSpelling::pitchClassParity, wholeToneRows),
        };
        return lists;
    }

    // The returned pointer aims into the static vector, which is not changed after it is built, so
    // it stays valid until program exit. Null means the mode has no fixed list and
    // getFunctionCatalog tries the next route.
    const FixedList* findFixedList (const juce::String& scaleId)
    {
        for (const auto& list : getFixedLists())
            if (list.scaleId == scaleId)
                return &list;
        return nullptr;
    }

    // The two octatonic collections: scale steps, the axis steps that carry the
    // major-minor chords, and where the lower chord of an "alpha" sonority sits.
    struct OctatonicSteps
    {
        const char* scaleId;
        std::array<int, 8> scaleSteps;
        std::array<int, 4> axisSteps;
        // Added to 0, 3, 6 and 9 to find the lower diminished seventh. The value 1 puts it a
        // semitone above the upper chord, 11 a semitone below it.
        int alphaOffset;
    };

    // The axis steps are those whose major and minor triads stay inside the scale. In the first
    // row, step 0 has 0 4 7 and 0 3 7. In the second the axis starts at 2 (2 6 9 and 2 5 9), so
    // the tonic itself has no major or minor triad there.
    constexpr OctatonicSteps octatonicSteps[] = {
        { "octatonic_hw", { 0, 1, 3, 4, 6, 7, 9, 10 }, { 0, 3, 6, 9 },  1 },
        { "octatonic_wh", { 0, 2, 3, 5, 6, 8, 9, 11 }, { 2, 5, 8, 11 }, 11 },
    };

    // Common start for entries from every builder: it marks them as in key and leaves extensions,
    // bass, upper chord and variants for the caller to fill in afterwards.
    FunctionCatalogEntry makeEntry (juce::String root, juce::String quality, juce::String numeral, juce::String function)
    {
        FunctionCatalogEntry entry;
        entry.root = std::move (root);
        entry.quality = std::move (quality);
        entry.numeral = std::move (numeral);
        entry.function = std::move (function);
        entry.inKey = true;
        return entry;
    }

    // The bass goes into the display text only; the variant has no bass field set here. The
    // returned fields are in the order quality, display, numeral, extensions, which differs from
    // the parameter order.
    ChordVariant makeVariant (const juce::String& root, const juce::String& quality, const juce::String& numeral,
                              const juce::StringArray& extensions, const juce::String& bass = {})
    {
        auto display = MusicTheory::buildChordSymbol (root, quality, extensions);
        if (bass.isNotEmpty())
            display << "/" << bass;
        return { quality, display, numeral, extensions };
    }

    // Looks for a lower-case b, so the note name "B" counts as having no accidental while "Bb"
    // gives -1. A result of 0 leaves the choice to each row's hint.
    int tonicTextDirection (const juce::String& tonic)
    {
        if (tonic.containsChar ('b')) return -1;
        if (tonic.containsChar ('#')) return +1;
        return 0;
    }

    std::vector<FunctionCatalogEntry> buildFixedCatalog (const FixedList& list, const KeyInfo& key, int tonicPc)
    {
        const int direction = list.spelling == RootSpelling::keySignature ? key.getSignatureDirection()
                                                                           : tonicTextDirection (key.tonic);
        std::vector<FunctionCatalogEntry> catalog;
        catalog.reserve (list.rows.size());

        for (const auto& row : list.rows)
        {
            const int pc = MusicTheory::wrapPitchClass (row.semitones + tonicPc);
            // A direction from the key outranks the hint, so one catalogue does not mix flats and
            // sharps by row: with direction -1, even the vii° row with hint +1 passes a flat sign
            // on.
            int sign = direction != 0 ? direction : row.hint;
            // Whole-tone steps are even and wrapping by 12 keeps parity, so the roots of one list
            // share the tonic's parity and thus one sign. On tonic 1 they fall on 1 3 5 7 9 11 and
            // use flats; on tonic 0 they use sharps.
            if (list.spelling == RootSpelling::pitchClassParity)
                sign = (pc % 2 != 0) ? -1 : +1;

            // The whole-tone list names the pitch class directly and ignores the numeral's letter;
            // the other lists need the numeral to find the letter first.
            const auto root = list.spelling == RootSpelling::pitchClassParity
                                  ? MusicTheory::noteNameForSign (pc, sign)
                                  : MusicTheory::spellRootForNumeral (key.tonic, row.numeral, pc, sign);
            auto entry = makeEntry (root, row.quality, row.numeral, row.function);
            entry.extensions = row.extensions;
            catalog.push_back (std::move (entry));
        }

        // back() on an empty vector is undefined, hence the check. Variants are built with the
        // last entry's spelled root, so this must run after the rows are done.
        if (! catalog.empty())
        {
            auto& tonicEntry = catalog.back();
            for (const auto& variant : list.lastRowVariants)
                tonicEntry.variants.push_back (makeVariant (tonicEntry.root, variant.quality, variant.numeral, variant.extensions));
        }
        return catalog;
    }

    // Adds triads, sevenths, tritone pairs, French sixths and alpha chords, in that order. These
    // entries have no numeral, and roots take their names from the octatonic note table instead of
    // a numeral's letter.
    std::vector<FunctionCatalogEntry> buildOctatonicCatalog (const OctatonicSteps& steps, int tonicPc)
    {
        const juce::String scaleId (steps.scaleId);
        const auto nameOfStep = [&] (int step)
        {
            const int pc = MusicTheory::wrapPitchClass (step + tonicPc);
            // An empty name means the table has no spelling for this pitch class; the sharp name
            // then stands in, so a root is not left blank.
            auto name = MusicTheory::getOctatonicNoteName (scaleId, tonicPc, pc);
            return name.isNotEmpty() ? name : MusicTheory::noteNameForSign (pc, +1);
        };
        const auto isAxisStep = [&] (int step)
        {
            return std::find (steps.axisSteps.begin(), steps.axisSteps.end(), step) != steps.axisSteps.end();
        };
        const auto addChord = [&] (std::vector<FunctionCatalogEntry>& catalog, int step, const char* quality, const char* function)
        {
            catalog.push_back (makeEntry (nameOfStep (step), quality, {}, function));
        };
        // Two chords of the same quality sound together: the entry's own root and quality describe
        // the lower one, upperRoot and upperQuality the upper one.
        const auto addPair = [&] (std::vector<FunctionCatalogEntry>& catalog, int lowerStep, int upperStep,
                                  const char* quality, const char* function)
        {
            auto entry = makeEntry (nameOfStep (lowerStep), quality, {}, function);
            entry.upperRoot = nameOfStep (upperStep);
            entry.upperQuality = quality;
            catalog.push_back (std::move (entry));
        };

        std::vector<FunctionCatalogEntry> catalog;
        // The exact total: 16 triads (two for each of four axis steps, one for each of eight scale
        // steps), 12 axis sevenths, 8 diminished sevenths, 4 tritone pairs, 4 French sixths and 4
        // alpha chords.
        catalog.reserve (48);

        for (int s : steps.scaleSteps)
        {
            if (isAxisStep (s))
            {
                addChord (catalog, s, "maj", "triads");
                addChord (catalog, s, "min", "triads");
            }
            // Outside the axis test, because a diminished triad fits on all eight steps: the scale
            // contains the notes 3 and 6 semitones above each of them.
            addChord (catalog, s, "dim", "triads");
        }

        for (int a : steps.axisSteps)
            for (auto* quality : { "7", "min7", "m7b5" })
                addChord (catalog, a, quality, "tetrachords");

        for (int s : steps.scaleSteps)
            addChord (catalog, s, "dim7", "tetrachords");

        // Major triads a tritone apart, the first axis step and its tritone, then the minor third and its tritone.
        const int a0 = steps.axisSteps[0];
        // Both orders of a pair are listed, so either triad can lie below: with a0 = 0 the pairs
        // are 0/6, 6/0, 3/9 and 9/3. Wrapping is needed for the upper root: with a0 = 2 the last
        // pair is 11 and 17, which becomes 5.
        for (int c : { a0, a0 + 6, a0 + 3, a0 + 9 })
            addPair (catalog, MusicTheory::wrapPitchClass (c), MusicTheory::wrapPitchClass (c + 6), "maj", "petrushka");

        for (int a : steps.axisSteps)
            addChord (catalog, a, "fr6", "french_sixth");

        // The upper chord is 0 3 6 9 in whichever inversion c names. With offset 1 the lower one
        // is 1 4 7 10, with offset 11 it is 11 2 5 8, so the two together sound the entire
        // collection.
        for (int c : { 0, 3, 6, 9 })
            addPair (catalog, MusicTheory::wrapPitchClass (c + steps.alphaOffset), c, "dim7", "alpha");

        return catalog;
    }

    // Root of a derived row: on the letter its numeral names; where the tonic has
    // no letter, the key's direction, else the row's offset from the major-scale
    // step of its index.
    juce::String derivedRowRoot (const KeyInfo& key, const DiatonicChord& row, int rowIndex, int tonicPc, int direction)
    {
        const int pc = MusicTheory::wrapPitchClass (row.semitones + tonicPc);
        // rowIndex stands for the scale degree, so the diatonic table must list its rows in degree
        // order. Row 2 at 3 semitones lies one below the major third, giving a flat; row 3 at 6
        // semitones lies one above the fourth, giving a sharp.
        const int sign = direction != 0 ? direction
                                        : accidentalFromOffset (semitoneOffsetFromMajorDegree (rowIndex, row.semitones));
        return MusicTheory::spellRootForNumeral (key.tonic, row.numeral, pc, sign);
    }

    // Gives one entry per triad and puts the richer chords into its variants, unlike
    // buildPlainCatalog, which lists sevenths as entries of their own. Variants come in the order
    // sixth, seventh, then the triad itself.
    std::vector<FunctionCatalogEntry> buildModalCatalog (const KeyInfo& key, int tonicPc, int direction)
    {
        const auto& scale = MusicTheory::getScaleInfo (key.mode);
        const auto& table = MusicTheory::getDiatonicChords (key.mode);
        std::vector<FunctionCatalogEntry> catalog;

        for (size_t i = 0; i < table.size(); ++i)
        {
            const auto& row = table[i];
            const auto* degree = scale.findDegree (row.semitones);
            // A row whose step is not a degree of the scale is left out completely here, since the
            // qualities for its variants come from the degree.
            if (degree == nullptr)
                continue;

            auto entry = makeEntry (derivedRowRoot (key, row, (int) i, tonicPc, direction), row.quality, row.numeral, row.function);

            const auto& sixthDegrees = scale.sixthChordDegrees;
            // Two conditions: the degree must know a sixth quality, and the scale must also list
            // this step among those where the sixth is offered.
            if (degree->sixthQuality.isNotEmpty()
                && std::find (sixthDegrees.begin(), sixthDegrees.end(), row.semitones) != sixthDegrees.end())
                entry.variants.push_back (makeVariant (entry.root, degree->sixthQuality,
                                                       variantNumeral (row.numeral, degree->sixthQuality), {}));

            // The alternative seventh is used only when the degree has no regular one. If both are
            // empty, the entry has no seventh variant.
            const auto& seventh = degree->seventhQuality.isNotEmpty() ? degree->seventhQuality : degree->altSeventhQuality;
            if (seventh.isNotEmpty())
                entry.variants.push_back (makeVariant (entry.root, seventh, variantNumeral (row.numeral, seventh), {}));

            // The plain triad is added without condition, so the list is never empty and the user
            // can return to the basic form.
            entry.variants.push_back (makeVariant (entry.root, row.quality, row.numeral, {}));
            catalog.push_back (std::move (entry));
        }
        return catalog;
    }

    // "major" and any id not caught by name: each triad, then its seventh chord
    // when the degree has one (the alternative seventh is not offered here).
    std::vector<FunctionCatalogEntry> buildPlainCatalog (const KeyInfo& key, int tonicPc, int direction)
    {
        const auto& scale = MusicTheory::getScaleInfo (key.mode);
        const auto& table = MusicTheory::getDiatonicChords (key.mode);
        std::vector<FunctionCatalogEntry> catalog;

        for (size_t i = 0; i < table.size(); ++i)
        {
            const auto& row = table[i];
            const auto root = derivedRowRoot (key, row, (int) i, tonicPc, direction);
            catalog.push_back (makeEntry (root, row.quality, row.numeral, row.function));

            // A row without a matching degree keeps its triad and merely goes without a seventh,
            // whereas buildModalCatalog drops it.
            const auto* degree = scale.findDegree (row.semitones);
            if (degree != nullptr && degree->seventhQuality.isNotEmpty())
            {
                const auto& seventh = degree->seventhQuality;
                catalog.push_back (makeEntry (root, seventh, row.numeral + (qualityIdOf (seventh) == ChordQualityId::maj7 ? "maj7" : "7"), row.function));
            }
        }
        return catalog;
    }

    // One chord family of a custom scale: the base triad (or a lone "7b5") on a
    // pitch class and the richer chords on it that also fit.
    struct CandidateGroup
    {
        // Counted from the scale's tonic, not from C: 0 is the tonic, whatever note that is in the
        // key.
        int pitchClass = 0;
        juce::String base;
        juce::StringArray extras;
    };

    struct BaseQualityExtras
    {
        const char* base;
        std::array<const char*, 3> extras; // null where a list is shorter
    };

    // The order matters beyond display: when several triads fit on one pitch class,
    // collectCustomGroups gives a fitting "7b5" to the first of them in this order.
    constexpr BaseQualityExtras customBaseQualities[] = {
        { "maj", { "6", "maj7", "7" } },
        { "min", { "min6", "min7", "minmaj7" } },
        { "dim", { "m7b5", "dim7", nullptr } },
        { "aug", { "augmaj7", "aug7", nullptr } },
    };

    // Walks the mask from the tonic upwards and tests each triad family on each note present. One
    // note can yield several groups: with the steps 0 3 4 7, the tonic gets both a major and a
    // minor group.
    std::vector<CandidateGroup> collectCustomGroups (int mask)
    {
        std::vector<CandidateGroup> groups;

        for (int pc = 0; pc < 12; ++pc)
        {
            if ((mask & (1 << pc)) == 0)
                continue;

            // Groups are gathered per pitch class first, so the "7b5" step below can tell whether
            // a triad was found on this note and not just somewhere in the scale.
            std::vector<CandidateGroup> groupsOfPc;
            for (const auto& family : customBaseQualities)
            {
                if (! MusicTheory::chordFitsScaleMask (mask, pc, family.base))
                    continue;

                CandidateGroup group { pc, family.base, {} };
                for (auto* extra : family.extras)
                    if (extra != nullptr && MusicTheory::chordFitsScaleMask (mask, pc, extra))
                        group.extras.add (extra);
                groupsOfPc.push_back (std::move (group));
            }

            // With steps 0 4 6 10 no triad fits on 0, so "7b5" becomes a group of its own. Adding
            // 7 makes the major triad fit, and "7b5" joins that group's extras after "7". Either
            // way the chord is listed once per root.
            if (MusicTheory::chordFitsScaleMask (mask, pc, "7b5"))
            {
                if (groupsOfPc.empty())
                    groupsOfPc.push_back ({ pc, "7b5", {} });
                else
                    groupsOfPc.front().extras.add ("7b5");
            }

            for (auto& group : groupsOfPc)
                groups.push_back (std::move (group));
        }
        return groups;
    }

    // The bass is empty for ordinary entries. When given, it is stored on the entry and also
    // handed to the variants, so that picking one keeps the slash in its symbol.
    FunctionCatalogEntry makeCustomEntry (const CandidateGroup& group, const KeyInfo& key, const ScaleNumerals& numerals,
                                          const juce::String& function, const juce::String& bass)
    {
        // The numerals are indexed by semitones above the tonic, the same count pitchClass uses.
        // The bare numeral sets the root's letter; the quality is worked into it separately for
        // the entry and each variant.
        const auto& baseNumeral = numerals[(size_t) group.pitchClass];
        auto entry = makeEntry (MusicTheory::spellNoteForNumeral (key.tonic, group.pitchClass, baseNumeral), group.base,
                                MusicTheory::makeNumeralForQuality (baseNumeral, group.base), function);
        entry.bass = bass;

        // Without extras there is nothing to choose between, so variants stays empty. Otherwise
        // the base chord is added last as the way back to the plain form.
        if (! group.extras.isEmpty())
        {
            for (const auto& extra : group.extras)
                entry.variants.push_back (makeVariant (entry.root, extra, MusicTheory::makeNumeralForQuality (baseNumeral, extra), {}, bass));
            entry.variants.push_back (makeVariant (entry.root, group.base, entry.numeral, {}, bass));
        }
        return entry;
    }
}

int semitoneOffsetFromMajorDegree (int degreeIndex, int semitones)
{
    // An index outside 0 to 6 has no letter step and is measured from the tonic (0) instead of
    // reading past the table.
    const int step = (degreeIndex >= 0 && degreeIndex < 7) ? MusicTheory::letterSemitones[degreeIndex] : 0;
    // Wrapping makes a lowered degree show up as 11 and not -1: 3 semitones against a major third
    // of 4 gives 11. accidentalFromOffset depends on this form.
    return MusicTheory::wrapPitchClass (semitones - step);
}

// Recognises a single semitone up (1) or down (11, the wrapped -1). Other distances return 0,
// which means no preferred sign.
int accidentalFromOffset (int offset)
{
    if (offset == 1)  return +1;
    if (offset == 11) return -1;
    return 0;
}

// Expects the triad's numeral, with its diminished sign if it has one, and adds the suffix for the
// richer quality: "IV" with maj7 becomes "IVmaj7".
juce::String variantNumeral (const juce::String& numeral, const juce::String& quality)
{
    switch (qualityIdOf (quality))
    {
        case ChordQualityId::maj7: return numeral + "maj7";
        // The diminished sign is removed first so that two signs do not stack: "vii°" becomes
        // "viiø7". A full diminished seventh takes the default branch and keeps its sign, "vii°7".
        case ChordQualityId::m7b5: return numeral.removeCharacters (TheorySymbols::diminished) + TheorySymbols::halfDiminished + "7";
        case ChordQualityId::six:
        case ChordQualityId::min6: return numeral + "6";
        default:                   return numeral + "7";
    }
}

// Returns an empty list when the mode is not a custom scale id, and also when no chord fits the
// scale.
std::vector<FunctionCatalogEntry> getCustomScaleCatalog (const KeyInfo& key)
{
    const auto mask = MusicTheory::parseCustomScaleId (key.mode);
    if (! mask.has_value())
        return {};

    const auto& numerals = MusicTheory::getScaleInfo (key.mode).numerals;
    const auto groups = collectCustomGroups (*mask);

    std::vector<FunctionCatalogEntry> catalog;

    // Without a chord on the tonic, the scale's chords are offered over the tonic as bass first.
    const bool tonicHasChord = std::any_of (groups.begin(), groups.end(), [] (const CandidateGroup& g) { return g.pitchClass == 0; });
    // With the steps 0 2 5 9 nothing fits on the tonic, but a minor chord fits on 2 and a major
    // one on 5. In C this gives D minor and F major over a C bass first, then the same two without
    // it, four entries in total.
    if (! tonicHasChord)
        for (const auto& group : groups)
            catalog.push_back (makeCustomEntry (group, key, numerals, "tonic_bass", key.tonic));

    for (const auto& group : groups)
        catalog.push_back (makeCustomEntry (group, key, numerals, "custom_scale", {}));

    return catalog;
}

namespace MusicTheory
{

// The order of the tests decides which route wins: a mode with a fixed list never reaches the
// church-mode check, and an id that nothing catches ends in the plain catalogue instead of an
// empty result.
std::vector<FunctionCatalogEntry> getFunctionCatalog (const KeyInfo& key)
{
    // Custom scales leave before the tonic's pitch class is worked out, because their groups are
    // counted from the tonic and spelled from its name.
    if (parseCustomScaleId (key.mode).has_value())
        return getCustomScaleCatalog (key);

    const int tonicPc = noteNameToPitchClass (key.tonic);

    if (const auto* list = findFixedList (key.mode))
        return buildFixedCatalog (*list, key, tonicPc);

    for (const auto& steps : octatonicSteps)
        if (key.mode == steps.scaleId)
            return buildOctatonicCatalog (steps, tonicPc);

    // Read here only for the two derived catalogues; buildFixedCatalog works out its own direction
    // from the list's spelling rule, and the octatonic route uses none.
    const int direction = key.getSignatureDirection();
    if (key.isChurchMode())
        return buildModalCatalog (key, tonicPc, direction);

    return buildPlainCatalog (key, tonicPc, direction);
}

} // namespace MusicTheory

} // namespace ostinel
