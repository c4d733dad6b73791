/*
 * Checks what the chord formula functions return for a quality id: semitone offsets above the
 * root, the degree of each tone, and the tones that extensions add. Expected values are written
 * out as literals, so a changed formula shows up as a mismatch instead of following the code. The
 * table tests then compare the picker rows and extension labels with those formulas, and the last
 * two tests tie the faster lookups by id and the enum to the same list of texts. No test leaves
 * state for another, so they can run in any order.
 */
#include <core/theory/Chord.h>
#include <core/theory/ChordQualities.h>
#include <core/theory/TheorySymbols.h>

#include <gtest/gtest.h>

using namespace ostinel;

namespace
{
    // Drops the semitones and keeps the degrees in tone order, so the result can be compared with
    // a plain list. The semitones are covered separately through getChordIntervals.
    std::vector<int> degreesOf (const std::vector<ChordToneDegree>& tones)
    {
        std::vector<int> result;
        for (const auto& t : tones)
            result.push_back (t.degree);
        return result;
    }
}

TEST (ChordFormulas, EveryQualityHasItsIntervalsAndDegrees)
{
    // The two lists of a row run in parallel: the first counts semitones, the second counts
    // letters. They need separate checks because equal sounds can have different degrees: "fr6"
    // and "7b5" are both 0 4 6 10, but the tone at 6 is a fourth in one and a fifth in the other,
    // which changes its written name.
    const struct { const char* quality; std::vector<int> intervals; std::vector<int> degrees; } cases[] {
        { "maj",     { 0, 4, 7 },         { 1, 3, 5 } },
        { "min",     { 0, 3, 7 },         { 1, 3, 5 } },
        { "7",       { 0, 4, 7, 10 },     { 1, 3, 5, 7 } },
        { "maj7",    { 0, 4, 7, 11 },     { 1, 3, 5, 7 } },
        { "min7",    { 0, 3, 7, 10 },     { 1, 3, 5, 7 } },
        { "sus4",    { 0, 5, 7 },         { 1, 4, 5 } },
        { "sus2",    { 0, 2, 7 },         { 1, 2, 5 } },
        { "6",       { 0, 4, 7, 9 },      { 1, 3, 5, 6 } },
        { "aug",     { 0, 4, 8 },         { 1, 3, 5 } },
        { "dim",     { 0, 3, 6 },         { 1, 3, 5 } },
        { "m7b5",    { 0, 3, 6, 10 },     { 1, 3, 5, 7 } },
        { "dim7",    { 0, 3, 6, 9 },      { 1, 3, 5, 7 } },
        { "it6",     { 0, 4, 10 },        { 1, 3, 6 } },
        { "fr6",     { 0, 4, 6, 10 },     { 1, 3, 4, 6 } },
        { "ger6",    { 0, 4, 7, 10 },     { 1, 3, 5, 6 } },
        { "minmaj7", { 0, 3, 7, 11 },     { 1, 3, 5, 7 } },
        { "min6",    { 0, 3, 7, 9 },      { 1, 3, 5, 6 } },
        { "augmaj7", { 0, 4, 8, 11 },     { 1, 3, 5, 7 } },
        { "7b5",     { 0, 4, 6, 10 },     { 1, 3, 5, 7 } },
        { "aug7",    { 0, 4, 8, 10 },     { 1, 3, 5, 7 } },
        { "min9",    { 0, 3, 7, 10, 14 }, { 1, 3, 5, 7, 9 } },
        { "m9",      { 0, 3, 7, 10, 14 }, { 1, 3, 5, 7, 9 } },
        { "add9",    { 0, 4, 7, 14 },     { 1, 3, 5, 9 } },
        // Unknown ids, case differences included, fall back to the major triad.
        { "",        { 0, 4, 7 },         { 1, 3, 5 } },
        { "Maj",     { 0, 4, 7 },         { 1, 3, 5 } },
        { "MAJ7",    { 0, 4, 7 },         { 1, 3, 5 } },
        { "m",       { 0, 4, 7 },         { 1, 3, 5 } },
    };

    for (const auto& c : cases)
    {
        // The vectors are compared element by element, so the order of the tones counts as well as
        // their values. The empty list means no extensions.
        EXPECT_EQ (MusicTheory::getChordIntervals (c.quality, {}), c.intervals) << c.quality;
        EXPECT_EQ (degreesOf (MusicTheory::getChordToneDegrees (c.quality, {})), c.degrees) << c.quality;
    }
}

TEST (ChordFormulas, ExtensionsAppendInListOrderWithoutDuplicates)
{
    // Extensions are not sorted: "13" before "9" on a "7" gives 21 and then 14. One whose semitone
    // is already present adds nothing, so "9" leaves "add9" at four tones. Ids that are not
    // recognised are skipped, such as "x" or a flat sign glyph in place of the letter b, which is
    // why the "maj7" row ends with a single 14.
    const struct { const char* quality; juce::StringArray extensions; std::vector<int> intervals; } cases[] {
        { "7",    { "13", "9" },                                            { 0, 4, 7, 10, 21, 14 } },
        { "add9", { "9" },                                                  { 0, 4, 7, 14 } },
        { "m9",   { "9", "11" },                                            { 0, 3, 7, 10, 14, 17 } },
        { "7",    { "b9", "#9" },                                           { 0, 4, 7, 10, 13, 15 } },
        { "maj7", { juce::String::fromUTF8 ("\xe2\x99\xad" "9"), "x", "9" }, { 0, 4, 7, 11, 14 } },
        { "maj",  { "#11", "b13", "#11" },                                  { 0, 4, 7, 18, 20 } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (MusicTheory::getChordIntervals (c.quality, c.extensions), c.intervals) << c.quality;
        // The degree list has to skip the same repeats and unknown ids as the interval list. With
        // different lengths, tone i of one would no longer describe tone i of the other.
        EXPECT_EQ (MusicTheory::getChordToneDegrees (c.quality, c.extensions).size(), c.intervals.size());
    }
}

TEST (ChordFormulas, ExtensionDegreesAreNinthsEleventhsAndThirteenths)
{
    const auto tones = MusicTheory::getChordToneDegrees ("7", { "b9", "#11", "b13" });
    // A "7" has four tones, so the three extensions take positions 4 to 6. The check stops the
    // test before those positions are read from a shorter list.
    ASSERT_EQ (tones.size(), 7u);
    // Semitones come first, then the degree. Extensions are counted beyond the octave, so a flat
    // ninth is 12 + 1 = 13 on degree 9, not 1 on degree 2.
    EXPECT_EQ (tones[4], (ChordToneDegree { 13, 9 }));
    EXPECT_EQ (tones[5], (ChordToneDegree { 18, 11 }));
    EXPECT_EQ (tones[6], (ChordToneDegree { 20, 13 }));
}

TEST (ChordTables, QualityTableHasFifteenRowsInPickerOrder)
{
    const auto& table = MusicTheory::getChordQualityTable();
    // Must come before the loop, which indexes ids by table position and would run past its end if
    // the table had grown.
    ASSERT_EQ (table.size(), 15u);
    // Fewer ids than the formulas know: "minmaj7", "min6" and "add9", for instance, have intervals
    // but no row here. A row's position matters too, since the checks below address rows by
    // number.
    const char* ids[] = { "maj", "min", "7", "maj7", "min7", "sus4", "sus2", "6", "aug", "dim", "m7b5", "dim7", "it6", "fr6", "ger6" };
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ (table[i].id, ids[i]);

    EXPECT_EQ (table[10].suffix, "m7" + TheorySymbols::flat + "5");
    EXPECT_EQ (table[11].suffix, TheorySymbols::diminished + "7");
    EXPECT_EQ (table[12].label, "It+6");
    EXPECT_EQ (table[14].suffix, TheorySymbols::superscriptPlus + TheorySymbols::superscriptSix);
}

TEST (ChordTables, ExtensionTableAgreesWithTheFormulas)
{
    const auto& labels = MusicTheory::getExtensionLabels();
    ASSERT_EQ (labels.size(), 7u);
    for (const auto& row : labels)
    {
        // The major triad has three tones, so a recognised extension makes exactly four and stands
        // last. An id the formulas don't know would leave three, and the size check would report
        // it before back() returned the fifth of the triad.
        const auto intervals = MusicTheory::getChordIntervals ("maj", { row.id });
        ASSERT_EQ (intervals.size(), 4u) << row.id;
        EXPECT_EQ (intervals.back(), row.semitones) << row.id;
    }
    EXPECT_EQ (labels[1].buttonLabel, TheorySymbols::flat + "9");
    EXPECT_EQ (labels[4].symbolLabel, TheorySymbols::sharp + "11");
}

TEST (ChordTables, ExclusiveGroupsCoverEveryExtensionOnce)
{
    const auto& groups = MusicTheory::getExclusiveExtensionGroups();
    ASSERT_EQ (groups.size(), 3u);
    juce::StringArray all;
    for (const auto& g : groups)
        all.addArray (g);
    // Seven entries in total, together with each label id being found below, leaves no room for an
    // id that sits in two groups.
    EXPECT_EQ (all.size(), 7);
    for (const auto& row : MusicTheory::getExtensionLabels())
        EXPECT_TRUE (all.contains (row.id)) << row.id;
}

TEST (ChordSpelling, AugmentedSixthsAndDiminishedSeventhsAreLetterCorrect)
{
    // The degree picks the letter and the semitones pick the accidental. Six semitones above Ab on
    // the fourth is D, and ten on the sixth is F#, not Gb. In the next line, nine semitones above
    // B on the seventh is Ab, not G#. Names run from the highest tone down.
    EXPECT_EQ (MusicTheory::getChordNoteNames (Chord ("Ab", "fr6")), (juce::StringArray { "F#", "D", "C", "Ab" }));
    EXPECT_EQ (MusicTheory::getChordNoteNames (Chord ("B", "dim7")), (juce::StringArray { "Ab", "F", "D", "B" }));
}

// The quick lookups by id must read the same formulas as the slow path, and an
// id that merely starts or ends like a known one must not be taken for it.
TEST (ChordFormulas, TheLookupsByIdAgreeWithTheFormulas)
{
    // Folds intervals into one octave and sets a bit for each pitch class. For "min9", 0 3 7 10 14
    // becomes bits 0, 3, 7, 10 and 2, which is 0x48D.
    const auto maskOf = [] (const std::vector<int>& intervals)
    {
        int mask = 0;
        for (int semitones : intervals)
            mask |= 1 << (semitones % 12);
        return mask;
    };

    // The id returned by findQualityId is the position in chordQualityTexts, so reordering that
    // array changes the numbers.
    for (size_t i = 0; i < std::size (chordQualityTexts); ++i)
    {
        const juce::String quality (chordQualityTexts[i]);
        const auto intervals = MusicTheory::getChordIntervals (quality, {});
        EXPECT_EQ (MusicTheory::findQualityId (quality), (int) i) << quality;
        EXPECT_EQ (MusicTheory::getQualityPitchClassMask (quality), maskOf (intervals)) << quality;
        EXPECT_EQ (MusicTheory::getQualityToneCount (quality), (int) intervals.size()) << quality;
    }

    const auto majorTriad = MusicTheory::getChordIntervals ("maj", {});
    // An unknown text gives -1 as its id, yet its mask and tone count are still those of the major
    // triad. Callers that must tell "maj" from a misspelling therefore have to look at the id.
    for (const char* other : { "", "ma", "maj ", "Maj", "min7x", "minmaj77", "augmaj7b5", "7b" })
    {
        EXPECT_EQ (MusicTheory::findQualityId (other), -1) << other;
        EXPECT_EQ (MusicTheory::getQualityPitchClassMask (other), maskOf (majorTriad)) << other;
        EXPECT_EQ (MusicTheory::getQualityToneCount (other), (int) majorTriad.size()) << other;
    }
}

TEST (ChordFormulas, EveryQualityIdNamesItsOwnTextAndNoOther)
{
    // Spelled out, so that an id moved in the enum without its text is caught.
    const std::pair<ChordQualityId, const char*> named[] = {
        { ChordQualityId::maj, "maj" },       { ChordQualityId::min, "min" },         { ChordQualityId::dom7, "7" },
        { ChordQualityId::maj7, "maj7" },     { ChordQualityId::min7, "min7" },       { ChordQualityId::sus4, "sus4" },
        { ChordQualityId::sus2, "sus2" },     { ChordQualityId::six, "6" },           { ChordQualityId::aug, "aug" },
        { ChordQualityId::dim, "dim" },       { ChordQualityId::m7b5, "m7b5" },       { ChordQualityId::dim7, "dim7" },
        { ChordQualityId::it6, "it6" },       { ChordQualityId::fr6, "fr6" },         { ChordQualityId::ger6, "ger6" },
        { ChordQualityId::minmaj7, "minmaj7" }, { ChordQualityId::min6, "min6" },     { ChordQualityId::augmaj7, "augmaj7" },
        { ChordQualityId::dom7b5, "7b5" },    { ChordQualityId::aug7, "aug7" },       { ChordQualityId::min9, "min9" },
        { ChordQualityId::m9, "m9" },         { ChordQualityId::add9, "add9" },       { ChordQualityId::dom7sus4, "7sus4" },
    };
    // A text added to the array without a row above fails here, so the list of pairs can't
    // silently fall behind.
    ASSERT_EQ (std::size (named), std::size (chordQualityTexts));

    for (const auto& [id, text] : named)
    {
        EXPECT_EQ (qualityIdOf (text), id) << text;
        EXPECT_EQ (qualityText (id), juce::String (text)) << text;
        // Text and id must invert each other; two ids sharing one text would break this for one of
        // them.
        EXPECT_EQ (qualityIdOf (qualityText (id)), id) << text;
    }

    // Matching is exact in case, length and spaces. The enum names "dom7" and "six" are not texts
    // either: those ids are written "7" and "6".
    for (const char* other : { "", "ma", "maj ", "Maj", "MIN", "dom7", "7 ", "min7x", "minmaj77", "augmaj7b5", "7b", "six" })
        EXPECT_EQ (qualityIdOf (other), ChordQualityId::unknown) << other;
    EXPECT_TRUE (qualityText (ChordQualityId::unknown).isEmpty());

    EXPECT_TRUE (isAnyQuality ("fr6", { ChordQualityId::it6, ChordQualityId::fr6 }));
    EXPECT_FALSE (isAnyQuality ("Fr6", { ChordQualityId::it6, ChordQualityId::fr6 }));
}
