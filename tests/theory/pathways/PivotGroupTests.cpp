/*
 * Checks the pivot chords offered for moving from one key to another: triads common to both keys,
 * chords borrowed from modes, chromatic groups, and the list that merges these with the colour
 * chords. Tables of key pairs feed the functions, and the describe helpers flatten each result to
 * one string, so a single comparison covers names, numerals, order and the absence of extra
 * chords. Properties the string leaves out, such as score, category and type, are checked on the
 * chords themselves. The panel test has no literal list; it builds its expectation from the basic
 * and colour groups it fetches separately.
 */
#include "PathwayTestSupport.h"

#include <core/theory/pathways/ColourPivots.h>
#include <core/theory/pathways/PivotGroups.h>

#include <gtest/gtest.h>

namespace ostinel
{
namespace
{
    using pathwaytest::utf8;

    // "G (V → I), Am (vi → ii)": what the panel shows of a list of pivots.
    juce::String describe (const std::vector<ChordSuggestion>& chords)
    {
        // An empty list joins to an empty string, which is what a row without pivots expects.
        juce::StringArray parts;
        for (const auto& chord : chords)
            parts.add (chord.display + " (" + chord.numeral + ")");
        return parts.joinIntoString (", ");
    }

    // A group without chords would still print its title in brackets. An expected empty string
    // therefore means that no group came back at all, not that the groups were empty.
    juce::String describe (const std::vector<SuggestionGroup>& groups)
    {
        juce::StringArray parts;
        for (const auto& group : groups)
            parts.add ("[" + group.title + "] " + describe (group.chords));
        return parts.joinIntoString ("; ");
    }

    // The result points into the vector passed in, so it can be read only while that vector is
    // alive and unchanged. A title that is not there gives nullptr, which callers have to test
    // before reading.
    const SuggestionGroup* findGroup (const std::vector<SuggestionGroup>& groups, const char* title)
    {
        for (const auto& group : groups)
            if (group.title == title)
                return &group;
        return nullptr;
    }

    // One row of a key table. The expected text holds flats, sharps and degree signs as UTF-8
    // bytes, so it goes through utf8 before it meets a juce::String.
    struct KeyPairCase
    {
        const char* fromTonic;
        const char* fromMode;
        const char* toTonic;
        const char* toMode;
        const char* expected;
    };
}

// Chords come in the order of the source key's degrees. C and G major share C, Em, G and Am; Dm, F
// and B° drop out because they contain F natural, which G major replaces with F#. Identical keys
// share all seven triads, and C and E major share none.
TEST (PivotGroups, CommonChordsAreTheTriadsOfBothKeysSpelledInTheSourceKey)
{
    const KeyPairCase cases[] = {
        { "C", "major", "G",  "major", "C (I → IV), Em (iii → vi), G (V → I), Am (vi → ii)" },
        { "F", "major", "Bb", "major", "F (I → V), Gm (ii → vi), Bb (IV → I), Dm (vi → iii)" },
        { "C", "major", "A",  "minor", "C (I → ♭III), Dm (ii → iv), Em (iii → v), F (IV → ♭VI), G (V → ♭VII), "
                                       "Am (vi → i), B° (vii° → ii°)" },
        { "C", "major", "C",  "major", "C (I → I), Dm (ii → ii), Em (iii → iii), F (IV → IV), G (V → V), "
                                       "Am (vi → vi), B° (vii° → vii°)" },
        { "C", "major", "E",  "major", "" },
    };

    for (const auto& c : cases)
    {
        const auto pivots = MusicTheory::getCommonPivotChords (KeyInfo (c.fromTonic, c.fromMode), KeyInfo (c.toTonic, c.toMode));
        EXPECT_EQ (describe (pivots), utf8 (c.expected)) << c.fromTonic << " " << c.fromMode << " to " << c.toTonic;

        // A row that expects no pivots never enters this loop, so the fields are verified on the
        // other rows.
        for (const auto& pivot : pivots)
        {
            EXPECT_EQ (pivot.category, "pivot_chord");
            EXPECT_EQ (pivot.type, "diatonic");
            EXPECT_DOUBLE_EQ (pivot.score, 0.8);
            EXPECT_TRUE (pivot.inKey);
            EXPECT_TRUE (pivot.variants.empty() && pivot.extensions.isEmpty() && pivot.bass.isEmpty());
        }
    }
}

// A chord found in several modes is listed once. Gm belongs to both C Dorian and C Mixolydian but
// is named after Dorian; Db belongs to C Phrygian and C Locrian and is named after Phrygian.
// Chords the source key already has stay out: from C to G, the Lydian chords C, Em, G and Am are
// common pivots, which leaves D, F#° and Bm.
TEST (PivotGroups, ModalChordsAreBorrowedFromTheSourceTonicsModesAndDiatonicInTheTarget)
{
    const KeyPairCase cases[] = {
        { "C", "major", "G",  "major", "D (II (Lydian) → V), F#° (♯iv° (Lydian) → vii°), Bm (vii (Lydian) → iii)" },
        { "C", "major", "F",  "major", "Gm (v (Dorian) → ii), Bb (♭VII (Dorian) → IV), E° (iii° (Mixolydian) → vii°)" },
        { "C", "major", "Db", "major", "Db (♭II (Phrygian) → I), Fm (iv (Phrygian) → iii), Ab (♭VI (Phrygian) → V), "
                                       "Bbm (♭vii (Phrygian) → vi), C° (i° (Locrian) → vii°), "
                                       "Ebm (♭iii (Locrian) → ii), Gb (♭V (Locrian) → IV)" },
        // A church-mode source borrows from the other modes, not from itself.
        { "D", "dorian", "G", "major", "D (I (Ionian) → V), Bm (vi (Ionian) → iii), F#° (iii° (Mixolydian) → vii°)" },
    };

    for (const auto& c : cases)
    {
        const auto pivots = getModalPivotChords (KeyInfo (c.fromTonic, c.fromMode), KeyInfo (c.toTonic, c.toMode));
        EXPECT_EQ (describe (pivots), utf8 (c.expected)) << c.fromTonic << " " << c.fromMode << " to " << c.toTonic;
        for (const auto& pivot : pivots)
        {
            EXPECT_EQ (pivot.category, "modal_pivot");
            EXPECT_EQ (pivot.type, "modal");
            // Ranks between the common chords at 0.8 and the chromatic pivots at 0.6.
            EXPECT_DOUBLE_EQ (pivot.score, 0.65);
            EXPECT_FALSE (pivot.inKey);
        }
    }
}

// The same sound can appear under two titles with two spellings: from C to E major, D#° is the
// raised second degree in the ascending group and Eb° the lowered third in the descending one. The
// German sixth needs a target whose V7 stands on the source's flat six: from C that root is Ab,
// and Ab7 is V7 of Db major.
TEST (PivotGroups, ChromaticPivotsAreChromaticInTheSourceAndDiatonicInTheTarget)
{
    const KeyPairCase cases[] = {
        { "C", "major", "Db", "major", "[Neapolitan] Db (N → I); [Ger+6] Ab7 (Ger⁺⁶ → V7); "
                                       "[Chromatic Mediant] Ab (♭VI → V)" },
        { "C", "major", "F",  "major", "" }, // D♭ is not in F major: no Neapolitan
        { "C", "major", "C#", "minor", "[Chromatic Mediant] E (III → ♭III), A (VI → ♭VI); "
                                       "[Ascending Dim] D#° (♯ii° → ii°); [Descending Dim] Eb° (♭iii° → ii°)" },
        { "C", "major", "E",  "major", "[Chromatic Mediant] E (III → I), A (VI → IV); [Ascending Dim] D#° (♯ii° → vii°); "
                                       "[Descending Dim] Eb° (♭iii° → vii°)" },
        // A minor source: minor mediants, no diminished groups, and a German sixth
        // on the flat six whenever the target is the major key a fifth below it.
        { "A", "minor", "Bb", "major", "[Neapolitan] Bb (N → I); [Ger+6] F7 (Ger⁺⁶ → V7); "
                                       "[Chromatic Mediant] Cm (♭iii → ii)" },
        // Dorian switches the Neapolitan off, so E♭ is dropped although it exists.
        { "D", "dorian", "Eb", "major", "[Chromatic Mediant] Fm (♭iii → ii)" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (describe (getChromaticPivotGroups (KeyInfo (c.fromTonic, c.fromMode), KeyInfo (c.toTonic, c.toMode))),
                   utf8 (c.expected))
            << c.fromTonic << " " << c.fromMode << " to " << c.toTonic << " " << c.toMode;

    // The groups stay in a named variable because german points into them for the checks that
    // follow.
    const auto groups = getChromaticPivotGroups (KeyInfo ("C", "major"), KeyInfo ("Db", "major"));
    const auto* german = findGroup (groups, "Ger+6");
    // ASSERT ends the test here if the group is absent, before the pointer is read.
    ASSERT_NE (german, nullptr);
    EXPECT_EQ (german->chords.front().quality, "7"); // the pivot keeps its dominant-seventh quality
    EXPECT_EQ (german->chords.front().category, "augmented_sixth");
    EXPECT_EQ (german->chords.front().type, "chromatic");
    EXPECT_DOUBLE_EQ (german->chords.front().score, 0.6);

    // C major to C♯ minor gives no German sixth: the target is not a major key.
    EXPECT_EQ (findGroup (getChromaticPivotGroups (KeyInfo ("C", "major"), KeyInfo ("C#", "minor")), "Ger+6"), nullptr);
}

// Groups are not cleared of each other's chords: F#° is listed under Modal and again under
// Ascending Dim. Titles that have no chord for this key pair, such as Neapolitan, do not appear.
TEST (PivotGroups, BasicGroupsComeInPanelOrderAndACustomScaleHasNone)
{
    const auto groups = collectPivotGroups (KeyInfo ("C", "major"), KeyInfo ("G", "major"));
    EXPECT_EQ (describe (groups),
               utf8 ("[Diatonic] C (I → IV), Em (iii → vi), G (V → I), Am (vi → ii); "
                     "[Modal] D (II (Lydian) → V), F#° (♯iv° (Lydian) → vii°), Bm (vii (Lydian) → iii); "
                     "[Ascending Dim] F#° (♯iv° → vii°)"));

    // A custom scale on either side is enough to give an empty result.
    const KeyInfo custom ("C", "custom:101011010101");
    EXPECT_TRUE (collectPivotGroups (custom, KeyInfo ("G", "major")).empty());
    EXPECT_TRUE (collectPivotGroups (KeyInfo ("G", "major"), custom).empty());
    EXPECT_TRUE (MusicTheory::getPivotChordGroups (custom, KeyInfo ("G", "major")).empty());
    EXPECT_TRUE (eitherKeyIsCustomScale (custom, KeyInfo ("G", "major")));
    EXPECT_FALSE (eitherKeyIsCustomScale (KeyInfo ("C", "major"), KeyInfo ("G", "dorian")));
}

TEST (PivotGroups, PanelGroupsAddTheColourChordsAfterTheBasicChordsOfTheirTitle)
{
    const KeyInfo from ("C", "major"), to ("E", "major");
    const auto basic = collectPivotGroups (from, to);
    const auto colour = getCachedColourPivotGroups (from, to);
    const auto panel = MusicTheory::getPivotChordGroups (from, to);

    // Every basic and every colour chord is shown, nothing else.
    size_t expectedCount = 0;
    // The comparison by title further down walks the groups the panel shows, so it would not
    // notice a title that is missing altogether. Comparing the totals does.
    for (const auto& group : basic)
        expectedCount += group.chords.size();
    for (const auto& group : colour)
        expectedCount += group.chords.size();
    size_t shownCount = 0;
    for (const auto& group : panel)
        shownCount += group.chords.size();
    EXPECT_EQ (shownCount, expectedCount);

    // Titles follow the panel order.
    int lastIndex = -1;
    const auto& order = pivotGroupOrder();
    for (const auto& group : panel)
    {
        const int index = (int) std::distance (order.begin(), std::find (order.begin(), order.end(), group.title));
        // Strictly greater, so a title that came twice would fail as well as one out of order.
        EXPECT_GT (index, lastIndex) << group.title;
        lastIndex = index;
    }

    // Within a title the basic chords lead, the colour chords follow.
    for (const auto& group : panel)
    {
        const auto* basicGroup = findGroup (basic, group.title.toRawUTF8());
        const auto* colourGroup = findGroup (colour, group.title.toRawUTF8());
        std::vector<ChordSuggestion> expected;
        // A title may exist in one of the two lists alone; the expectation is then just that list.
        if (basicGroup != nullptr)
            expected = basicGroup->chords;
        if (colourGroup != nullptr)
            expected.insert (expected.end(), colourGroup->chords.begin(), colourGroup->chords.end());
        EXPECT_EQ (describe (group.chords), describe (expected)) << group.title;
    }
}

// The argument 8 lands on the pitch between G and A, which has two names: -1 picks Ab and +1 picks
// G#. The placeholder numerals keep the degree from deciding the letter.
TEST (PivotGroups, AChromaticPivotIsSpelledByItsSign)
{
    // Numerals that name no degree leave the name to the sign.
    const auto flat = makeChromaticPivotSuggestion ("C", 8, "7", -1, "x", "augmented_sixth");
    const auto sharp = makeChromaticPivotSuggestion ("C", 8, "dim", +1, "y", "diminished_ascending");
    EXPECT_EQ (flat.root, "Ab");
    EXPECT_EQ (flat.display, "Ab7");
    EXPECT_EQ (sharp.root, "G#");
    EXPECT_EQ (sharp.display, MusicTheory::buildChordSymbol ("G#", "dim", {}));
    EXPECT_EQ (sharp.type, "chromatic");
    EXPECT_DOUBLE_EQ (sharp.score, 0.6);
    EXPECT_FALSE (sharp.inKey);
}

} // namespace ostinel
