/*
 * Pins down the chords that MusicTheory::getModalSuggestions offers for a key, and the scores they
 * get. The tests call it with a progression and a KeyInfo, then narrow the flat result by mode or
 * by numeral to compare roots, spellings, variants and scores. An empty progression shows the base
 * score of a borrowed chord, and a progression ending in a chosen chord shows what that chord
 * raises. The last two tests call the scale classifier and the base score function directly,
 * without building a list. The tests share no state, so each builds its own list and can run
 * alone.
 */
#include <core/theory/suggestions/ModalTab.h>
#include <core/theory/Notes.h>

#include "support/SuggestionExpectations.h"

#include <gtest/gtest.h>

namespace ostinel
{
namespace
{
    using testing::utf8;
    using testing::expectSuggestions;
    using testing::expectVariants;
    using testing::ExpectedSuggestion;

    // Copies the entries whose category equals modeId and keeps their relative order, so a whole
    // mode can be compared row by row in degree order. An unknown mode gives an empty vector.
    std::vector<ChordSuggestion> fromMode (const std::vector<ChordSuggestion>& list, const char* modeId)
    {
        std::vector<ChordSuggestion> entries;
        for (const auto& s : list)
            if (s.category == modeId)
                entries.push_back (s);
        return entries;
    }

    // Returns the first entry that matches both mode and numeral, or nullptr. The mode is needed
    // because numerals repeat across modes: in C major "iv7" occurs under phrygian, aeolian and
    // locrian. The pointer refers into the caller's vector, so that vector must stay alive and
    // unchanged while the pointer is used.
    const ChordSuggestion* findEntry (const std::vector<ChordSuggestion>& list, const char* modeId, const char* numeral)
    {
        // Iterating by reference matters here, since the address of s is returned and a
        // per-iteration copy would leave it dangling.
        for (const auto& s : list)
            if (s.category == modeId && s.numeral == utf8 (numeral))
                return &s;
        return nullptr;
    }

    // Lets a braced chord list read as a progression in playing order, where the last element is
    // the chord the suggestions follow.
    std::vector<Chord> after (std::initializer_list<Chord> chords) { return chords; }
}

TEST (ModalTab, CMajorBorrowsEveryDegreeOfTheOtherSixModesInModeAndDegreeOrder)
{
    const auto list = MusicTheory::getModalSuggestions ({}, KeyInfo ("C", "major"));

    // Each row gives root, quality, display name, numeral, mode and score. Six modes of seven
    // degrees make 42 rows; ionian is left out because it has the same notes as C major. With no
    // progression these are base scores: Ebmaj7, three semitones above C, gets 0.65 in both dorian
    // and aeolian, while chords that match no scoring row stay at 0.35.
    expectSuggestions (list, {
        { "C",  "min7", "Cm7",    "i7",       "dorian",     0.35 },
        { "D",  "min7", "Dm7",    "ii7",      "dorian",     0.35 },
        { "Eb", "maj7", "Ebmaj7", "♭IIImaj7", "dorian",     0.65 },
        { "F",  "7",    "F7",     "IV7",      "dorian",     0.6  },
        { "G",  "min7", "Gm7",    "v7",       "dorian",     0.35 },
        { "A",  "dim",  "A°",     "vi°",      "dorian",     0.35 },
        { "Bb", "maj7", "Bbmaj7", "♭VIImaj7", "dorian",     0.6  },

        { "C",  "min7", "Cm7",    "i7",       "phrygian",   0.35 },
        { "Db", "maj7", "Dbmaj7", "♭IImaj7",  "phrygian",   0.5  },
        { "Eb", "7",    "Eb7",    "♭III7",    "phrygian",   0.35 },
        { "F",  "min7", "Fm7",    "iv7",      "phrygian",   0.7  },
        { "G",  "dim",  "G°",     "v°",       "phrygian",   0.35 },
        { "Ab", "maj7", "Abmaj7", "♭VImaj7",  "phrygian",   0.7  },
        { "Bb", "min7", "Bbm7",   "♭vii7",    "phrygian",   0.35 },

        { "C",  "maj7", "Cmaj7",  "Imaj7",    "lydian",     0.35 },
        { "D",  "7",    "D7",     "II7",      "lydian",     0.5  },
        { "E",  "min7", "Em7",    "iii7",     "lydian",     0.35 },
        { "F#", "dim",  "F#°",    "♯iv°",     "lydian",     0.35 },
        { "G",  "maj7", "Gmaj7",  "Vmaj7",    "lydian",     0.35 },
        { "A",  "min7", "Am7",    "vi7",      "lydian",     0.35 },
        { "B",  "min7", "Bm7",    "vii7",     "lydian",     0.35 },

        { "C",  "7",    "C7",     "I7",       "mixolydian", 0.55 },
        { "D",  "min7", "Dm7",    "ii7",      "mixolydian", 0.35 },
        { "E",  "dim",  "E°",     "iii°",     "mixolydian", 0.35 },
        { "F",  "maj7", "Fmaj7",  "IVmaj7",   "mixolydian", 0.35 },
        { "G",  "min7", "Gm7",    "v7",       "mixolydian", 0.35 },
        { "A",  "min7", "Am7",    "vi7",      "mixolydian", 0.35 },
        { "Bb", "maj7", "Bbmaj7", "♭VIImaj7", "mixolydian", 0.6  },

        { "C",  "min7", "Cm7",    "i7",       "aeolian",    0.35 },
        { "D",  "dim",  "D°",     "ii°",      "aeolian",    0.6  },
        { "Eb", "maj7", "Ebmaj7", "♭IIImaj7", "aeolian",    0.65 },
        { "F",  "min7", "Fm7",    "iv7",      "aeolian",    0.7  },
        { "G",  "min7", "Gm7",    "v7",       "aeolian",    0.35 },
        { "Ab", "maj7", "Abmaj7", "♭VImaj7",  "aeolian",    0.7  },
        { "Bb", "7",    "Bb7",    "♭VII7",    "aeolian",    0.5  },

        { "C",  "dim",  "C°",     "i°",       "locrian",    0.35 },
        { "Db", "maj7", "Dbmaj7", "♭IImaj7",  "locrian",    0.5  },
        { "Eb", "min7", "Ebm7",   "♭iii7",    "locrian",    0.35 },
        { "F",  "min7", "Fm7",    "iv7",      "locrian",    0.7  },
        { "Gb", "maj7", "Gbmaj7", "♭Vmaj7",   "locrian",    0.35 },
        { "Ab", "7",    "Ab7",    "♭VI7",     "locrian",    0.35 },
        { "Bb", "min7", "Bbm7",   "♭vii7",    "locrian",    0.35 },
    }, "C major, no progression");

    for (const auto& s : list)
    {
        EXPECT_EQ (s.type, "modal") << s.display;
        // This holds even for rows such as the lydian Cmaj7 and Em7, whose notes all lie in C
        // major: an entry of this tab is not flagged as in key.
        EXPECT_FALSE (s.inKey) << s.display;
        EXPECT_FALSE (s.insertBefore) << s.display;
        EXPECT_EQ (s.inversion, 0) << s.display;
        EXPECT_TRUE (s.extensions.isEmpty()) << s.display;
        EXPECT_TRUE (s.bass.isEmpty() && s.upperRoot.isEmpty()) << s.display;
    }
}

TEST (ModalTab, EachBorrowedChordCarriesItsTriadSixthAndSeventhForms)
{
    const auto list = MusicTheory::getModalSuggestions ({}, KeyInfo ("C", "major"));

    // The lookup uses the numeral of the listed form, here the seventh chord. The triad and the
    // sixth have no entries of their own and appear only as variants, in the order triad, sixth,
    // seventh.
    const auto* flatSix = findEntry (list, "aeolian", "♭VImaj7");
    ASSERT_NE (flatSix, nullptr);
    expectVariants (*flatSix, { { "maj", "Ab", "♭VI" }, { "6", "Ab6", "♭VI6" }, { "maj7", "Abmaj7", "♭VImaj7" } });

    // A diminished triad is listed as such; its half-diminished seventh is only a variant.
    const auto* supertonic = findEntry (list, "aeolian", "ii°");
    // The diminished case has two forms rather than three, with no sixth between the triad and the
    // half-diminished seventh.
    ASSERT_NE (supertonic, nullptr);
    expectVariants (*supertonic, { { "dim", "D°", "ii°" }, { "m7b5", "Dm7♭5", "iiø7" } });

    const auto* phrygianSeven = findEntry (list, "phrygian", "♭vii7");
    ASSERT_NE (phrygianSeven, nullptr);
    expectVariants (*phrygianSeven, { { "min", "Bbm", "♭vii" }, { "min6", "Bbm6", "♭vii6" }, { "min7", "Bbm7", "♭vii7" } });

    // A dominant seventh shares its triad and sixth with a major seventh chord, so only the last
    // variant tells I7 from Imaj7.
    const auto* mixolydianTonic = findEntry (list, "mixolydian", "I7");
    ASSERT_NE (mixolydianTonic, nullptr);
    expectVariants (*mixolydianTonic, { { "maj", "C", "I" }, { "6", "C6", "I6" }, { "7", "C7", "I7" } });
}

TEST (ModalTab, AfterTheTonicTriadTheMinorSubdominantFamilyRises)
{
    const auto list = MusicTheory::getModalSuggestions (after ({ Chord ("C", "maj") }), KeyInfo ("C", "major"));

    // Compared with the base scores, ii° goes from 0.6 to 0.8, ♭IIImaj7 from 0.65 to 0.75, and iv7
    // and ♭VImaj7 from 0.7 to 0.8. The i7, v7 and ♭VII7 rows keep their base scores, which shows
    // that the raise is selective.
    expectSuggestions (fromMode (list, "aeolian"), {
        { "C",  "min7", "Cm7",    "i7",       "aeolian", 0.35 },
        { "D",  "dim",  "D°",     "ii°",      "aeolian", 0.8  },
        { "Eb", "maj7", "Ebmaj7", "♭IIImaj7", "aeolian", 0.75 },
        { "F",  "min7", "Fm7",    "iv7",      "aeolian", 0.8  },
        { "G",  "min7", "Gm7",    "v7",       "aeolian", 0.35 },
        { "Ab", "maj7", "Abmaj7", "♭VImaj7",  "aeolian", 0.8  },
        { "Bb", "7",    "Bb7",    "♭VII7",    "aeolian", 0.5  },
    }, "C major after C");

    // The dorian IV7 is the major-key subdominant with a flat seventh.
    const auto* dorianFour = findEntry (list, "dorian", "IV7");
    ASSERT_NE (dorianFour, nullptr);
    // The base score of this chord is 0.6, so the tonic lifts it by 0.15.
    EXPECT_DOUBLE_EQ (dorianFour->score, 0.75);
}

TEST (ModalTab, ContextRulesFollowTheLastChordInMajorLikeKeys)
{
    // The score is the final value expected after the last chord, not the amount added. Rows that
    // repeat a base score are there to prove that no raise happens.
    struct Case { const char* lastRoot; const char* lastQuality; const char* mode; const char* numeral; double score; };
    const Case cases[] = {
        // After IV or ii the minor iv7 pulls strongest.
        { "F",  "maj",  "aeolian",  "iv7",      0.8  },
        { "D",  "min7", "phrygian", "iv7",      0.8  },
        { "D",  "min",  "dorian",   "i7",       0.35 },
        // After iv the flat six and the half-diminished ii follow.
        { "F",  "min",  "aeolian",  "♭VImaj7",  0.75 },
        { "F",  "min6", "phrygian", "♭VImaj7",  0.75 },
        { "F",  "min7", "aeolian",  "ii°",      0.6  }, // "dim", not "m7b5": no raise
        // After V7 every borrowed major seventh on ♭II, ♭III, ♭VI, ♭VII.
        { "G",  "7",    "dorian",   "♭IIImaj7", 0.85 },
        { "G",  "7",    "dorian",   "♭VIImaj7", 0.85 },
        { "G",  "7",    "phrygian", "♭IImaj7",  0.85 },
        { "G",  "7",    "aeolian",  "♭VImaj7",  0.85 },
        { "G",  "7",    "locrian",  "♭IImaj7",  0.85 },
        { "G",  "7",    "locrian",  "♭Vmaj7",   0.35 },
        { "G",  "7",    "aeolian",  "♭VII7",    0.5  },
        // A plain G triad is not V7.
        { "G",  "maj",  "aeolian",  "♭VImaj7",  0.7  },
        // C7 and C6 count as the tonic.
        { "C",  "7",    "aeolian",  "iv7",      0.8  },
        { "C",  "6",    "dorian",   "IV7",      0.75 },
    };

    for (const auto& c : cases)
    {
        // The key stays C major throughout and the progression holds one chord, so any difference
        // from the base score comes from that chord alone. After G7, for example, ♭IImaj7 goes
        // from 0.5 to 0.85 and ♭VImaj7 from 0.7 to 0.85.
        const auto list = MusicTheory::getModalSuggestions (after ({ Chord (c.lastRoot, c.lastQuality) }), KeyInfo ("C", "major"));
        const auto* entry = findEntry (list, c.mode, c.numeral);
        // A missing entry ends the whole test here, so later cases do not run. This guards the
        // dereference on the next line.
        ASSERT_NE (entry, nullptr) << c.mode << " " << c.numeral;
        EXPECT_DOUBLE_EQ (entry->score, c.score) << "after " << c.lastRoot << c.lastQuality << ": " << c.mode << " " << c.numeral;
    }
}

TEST (ModalTab, AMinorBorrowsFromEveryModeButAeolianWithTheMinorLikeScores)
{
    const auto list = MusicTheory::getModalSuggestions ({}, KeyInfo ("A", "minor"));
    ASSERT_EQ (list.size(), 42u);

    // Names are added on first sight only, so the joined string checks both which modes occur and
    // the order in which they first appear. Ionian now leads, and aeolian is absent because it has
    // the same notes as A minor.
    juce::StringArray modes;
    for (const auto& s : list)
        modes.addIfNotAlreadyThere (s.category);
    EXPECT_EQ (modes.joinIntoString (" "), "ionian dorian phrygian lydian mixolydian locrian");

    // The minor-like rows favour the major tonic, the major subdominant and the minor chord nine
    // semitones up, each at 0.55. C#m7 stays at 0.35, since the row for four semitones up wants a
    // major quality.
    expectSuggestions (fromMode (list, "ionian"), {
        { "A",  "maj7", "Amaj7",  "Imaj7",  "ionian", 0.55 },
        { "B",  "min7", "Bm7",    "ii7",    "ionian", 0.35 },
        { "C#", "min7", "C#m7",   "iii7",   "ionian", 0.35 },
        { "D",  "maj7", "Dmaj7",  "IVmaj7", "ionian", 0.55 },
        { "E",  "7",    "E7",     "V7",     "ionian", 0.35 },
        { "F#", "min7", "F#m7",   "vi7",    "ionian", 0.55 },
        { "G#", "dim",  "G#°",    "vii°",   "ionian", 0.35 },
    }, "A minor, ionian");

    // Near misses fill this mode: D7 has the root of the raised subdominant but a dominant
    // quality, and F#° has the root of vi7 but is diminished, so both stay at 0.35.
    expectSuggestions (fromMode (list, "dorian"), {
        { "A",  "min7", "Am7",    "i7",       "dorian", 0.35 },
        { "B",  "min7", "Bm7",    "ii7",      "dorian", 0.35 },
        { "C",  "maj7", "Cmaj7",  "♭IIImaj7", "dorian", 0.35 },
        { "D",  "7",    "D7",     "IV7",      "dorian", 0.35 },
        { "E",  "min7", "Em7",    "v7",       "dorian", 0.35 },
        { "F#", "dim",  "F#°",    "vi°",      "dorian", 0.35 },
        { "G",  "maj7", "Gmaj7",  "♭VIImaj7", "dorian", 0.35 },
    }, "A minor, dorian");
}

TEST (ModalTab, InAMinorLikeKeyOnlyTheDominantLiftsTheMajorTonic)
{
    const KeyInfo aMinor ("A", "minor");
    const auto afterE7 = MusicTheory::getModalSuggestions (after ({ Chord ("E", "7") }), aMinor);

    // Imaj7 starts at 0.55 in a minor key and the dominant lifts it to 0.7. The mixolydian I7 has
    // the same root but a dominant quality, so it keeps 0.35.
    EXPECT_DOUBLE_EQ (findEntry (afterE7, "ionian", "Imaj7")->score, 0.7);
    EXPECT_DOUBLE_EQ (findEntry (afterE7, "lydian", "Imaj7")->score, 0.7);
    EXPECT_DOUBLE_EQ (findEntry (afterE7, "mixolydian", "I7")->score, 0.35);

    // A plain E triad counts as the dominant here, unlike in major-like keys, where a plain G
    // triad raises nothing in C.
    const auto afterE = MusicTheory::getModalSuggestions (after ({ Chord ("E", "maj") }), aMinor);
    EXPECT_DOUBLE_EQ (findEntry (afterE, "ionian", "Imaj7")->score, 0.7);

    // The major-like rows never apply in a minor key.
    const auto afterTonic = MusicTheory::getModalSuggestions (after ({ Chord ("A", "maj") }), aMinor);
    // In C major the tonic triad would lift iv7 from 0.7 to 0.8. In A minor the same numeral has
    // only the 0.35 base and gets no lift.
    EXPECT_DOUBLE_EQ (findEntry (afterTonic, "phrygian", "iv7")->score, 0.35);
    EXPECT_DOUBLE_EQ (findEntry (afterTonic, "ionian", "Imaj7")->score, 0.55);
}

TEST (ModalTab, InAChurchModeKeyBorrowedChordsThatTheModeAlsoHoldsScoreAtLeastSixTenths)
{
    const auto list = MusicTheory::getModalSuggestions ({}, KeyInfo ("D", "dorian"));

    juce::StringArray modes;
    for (const auto& s : list)
        modes.addIfNotAlreadyThere (s.category);
    EXPECT_EQ (modes.joinIntoString (" "), "ionian phrygian lydian mixolydian aeolian locrian");

    // D dorian itself holds Dm7, Fmaj7 and Am7, so those rows get 0.6. The match needs root and
    // quality together: C7 stays at 0.35 because dorian has Cmaj7 on that root.
    expectSuggestions (fromMode (list, "aeolian"), {
        { "D",  "min7", "Dm7",    "i7",       "aeolian", 0.6  },
        { "E",  "dim",  "E°",     "ii°",      "aeolian", 0.35 },
        { "F",  "maj7", "Fmaj7",  "♭IIImaj7", "aeolian", 0.6  },
        { "G",  "min7", "Gm7",    "iv7",      "aeolian", 0.35 },
        { "A",  "min7", "Am7",    "v7",       "aeolian", 0.6  },
        { "Bb", "maj7", "Bbmaj7", "♭VImaj7",  "aeolian", 0.35 },
        { "C",  "7",    "C7",     "♭VII7",    "aeolian", 0.35 },
    }, "D dorian, aeolian");

    // Gmaj7 and Bm7 are not dorian chords, so their 0.55 comes from the minor-like rows for five
    // and nine semitones. Em7, Am7 and Cmaj7 are shared with D dorian and reach 0.6.
    expectSuggestions (fromMode (list, "mixolydian"), {
        { "D",  "7",    "D7",     "I7",       "mixolydian", 0.35 },
        { "E",  "min7", "Em7",    "ii7",      "mixolydian", 0.6  },
        { "F#", "dim",  "F#°",    "iii°",     "mixolydian", 0.35 },
        { "G",  "maj7", "Gmaj7",  "IVmaj7",   "mixolydian", 0.55 },
        { "A",  "min7", "Am7",    "v7",       "mixolydian", 0.6  },
        { "B",  "min7", "Bm7",    "vi7",      "mixolydian", 0.55 },
        { "C",  "maj7", "Cmaj7",  "♭VIImaj7", "mixolydian", 0.6  },
    }, "D dorian, mixolydian");
}

TEST (ModalTab, RootNamesFollowTheDegreeNotTheKeySignature)
{
    // In F major the dorian IV7 sits on the fourth letter, B flat, whatever its
    // accidental; the lowered ♭III on the third, A flat.
    const auto list = MusicTheory::getModalSuggestions ({}, KeyInfo ("F", "major"));

    const auto* four = findEntry (list, "dorian", "IV7");
    ASSERT_NE (four, nullptr);
    EXPECT_EQ (four->root, "Bb");
    EXPECT_EQ (four->display, "Bb7");

    const auto* flatThree = findEntry (list, "dorian", "♭IIImaj7");
    ASSERT_NE (flatThree, nullptr);
    EXPECT_EQ (flatThree->root, "Ab");

    // The raised fourth of F keeps the letter B. Sharpening B flat gives B natural, so the root
    // has no accidental although the numeral shows a sharp.
    const auto* lydianFour = findEntry (list, "lydian", "♯iv°");
    ASSERT_NE (lydianFour, nullptr);
    EXPECT_EQ (lydianFour->root, "B");
}

TEST (ModalTab, ScalesThatBorrowFromNoModeGiveAnEmptyTab)
{
    // Ionian gives nothing even though "major", with the same notes, gives 42 entries: the scale
    // id decides, not the pitch content.
    EXPECT_TRUE (MusicTheory::getModalSuggestions ({}, KeyInfo ("C", "ionian")).empty());
    EXPECT_TRUE (MusicTheory::getModalSuggestions ({}, KeyInfo ("B", "locrian")).empty());
    // The C triad would raise several scores in C major, but context only adjusts entries that
    // exist and adds none to an empty tab.
    EXPECT_TRUE (MusicTheory::getModalSuggestions (after ({ Chord ("C", "maj") }), KeyInfo ("C", "custom:101011010101")).empty());
}

TEST (ModalTab, AProgressionEndingInARestRaisesNothing)
{
    Chord rest;
    rest.quality = "maj"; // a rest's leftover quality must not read as the tonic chord

    const KeyInfo cMajor ("C", "major");
    // The G7 before the rest checks that the search does not look back past it. If it did, the
    // aeolian ♭VImaj7 would score 0.85 instead of its base 0.7.
    const auto withRest = MusicTheory::getModalSuggestions (after ({ Chord ("G", "7"), rest }), cMajor);
    const auto fresh = MusicTheory::getModalSuggestions ({}, cMajor);

    // Equal sizes are required before the loop, because it indexes both lists with the same i.
    ASSERT_EQ (withRest.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i)
        EXPECT_DOUBLE_EQ (withRest[i].score, fresh[i].score) << fresh[i].category << " " << fresh[i].numeral;
}

TEST (ModalTab, MajorLikeMeansMajorOrAChurchModeWithAMajorTonic)
{
    struct Case { const char* scale; bool majorLike; };
    // Ids must match exactly, so "Major" is refused. A major third is not enough either:
    // harmonic_major and lydian_dominant have one and still count as not major-like.
    const Case cases[] = {
        { "major", true }, { "ionian", true }, { "lydian", true }, { "mixolydian", true },
        { "dorian", false }, { "phrygian", false }, { "aeolian", false }, { "locrian", false },
        { "minor", false }, { "harmonic_major", false }, { "lydian_dominant", false }, { "whole_tone", false },
        { "custom:101011010101", false }, { "Major", false }, { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isMajorLikeScale (c.scale), c.majorLike) << c.scale;
}

TEST (ModalTab, BorrowedChordScoresTakeTheFirstMatchingRow)
{
    struct Case { int semitones; const char* quality; const char* scale; double score; };
    // Semitones count up from the tonic, and the scale picks the major-like or the minor-like
    // rows: 8 with maj7 gives 0.7 in major but 0.35 in minor. Quality is matched closely, so at 2
    // semitones m7b5 earns 0.65 and dim 0.6. The tab lists its diminished chords as dim, which is
    // why ii° shows 0.6 there. Whatever fits no row falls back to 0.35.
    const Case cases[] = {
        { 5,  "min6", "major",          0.7  },
        { 8,  "maj",  "major",          0.7  },
        { 2,  "m7b5", "major",          0.65 },
        { 2,  "dim",  "major",          0.6  },
        { 3,  "maj7", "lydian",         0.65 },
        { 10, "maj",  "mixolydian",     0.6  },
        { 5,  "7",    "major",          0.6  },
        { 0,  "7",    "major",          0.55 },
        { 1,  "maj7", "major",          0.5  },
        { 2,  "maj",  "major",          0.5  },
        { 2,  "7",    "major",          0.5  },
        { 10, "7",    "major",          0.5  },
        { 6,  "m7b5", "major",          0.45 },
        { 6,  "dim",  "major",          0.35 },
        { 0,  "maj7", "major",          0.35 },
        { 0,  "maj",  "minor",          0.55 },
        { 4,  "maj7", "dorian",         0.55 },
        { 5,  "maj",  "harmonic_major", 0.55 },
        { 9,  "min7", "minor",          0.55 },
        { 11, "maj",  "minor",          0.5  },
        { 8,  "maj7", "minor",          0.35 },
        { 9,  "min6", "minor",          0.35 },
        { 5,  "MIN",  "major",          0.35 }, // other capitals name no quality
        { 8,  "Maj7", "major",          0.35 },
        { 9,  "MIN7", "minor",          0.35 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (borrowedChordScore (c.semitones, c.quality, c.scale), c.score)
            << c.semitones << " " << c.quality << " in " << c.scale;
}

} // namespace ostinel
