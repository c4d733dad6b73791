/*
 * Checks how MusicTheory::makeSuggestion fills a ChordSuggestion, how chordFromSuggestion turns
 * that record into a Chord, and how sortSuggestionsByScore orders a list. Most tests get their
 * record from the suggest helper, change a field or two where needed, and then compare the record
 * or the resulting chord. Others build a ChordSuggestion by hand, to see its defaults or to leave
 * fields empty. The tests share no state, so they can run in any order.
 */
#include <core/theory/ChordSuggestion.h>
#include <core/theory/TheorySymbols.h>

#include <gtest/gtest.h>

namespace ostinel
{
namespace
{
    // Fixes numeral, category, type and key membership and passes no variants, so a test states
    // only the arguments it cares about. The first root and quality are the lower chord; upperRoot
    // and upperQuality turn the result into a polychord.
    ChordSuggestion suggest (const juce::String& root, const juce::String& quality, double score = 0.6,
                             const juce::StringArray& extensions = {}, const juce::String& upperRoot = {},
                             const juce::String& upperQuality = {}, const juce::String& bass = {})
    {
        return MusicTheory::makeSuggestion (root, quality, "I", "tonic", "diatonic", score, true,
                                            extensions, {}, upperRoot, upperQuality, bass);
    }

    // Joins with TheorySymbols::arrow itself, so the expected numerals follow that constant if it
    // changes. A single part comes back without an arrow.
    juce::String arrowed (std::initializer_list<const char*> parts)
    {
        juce::StringArray texts;
        for (auto* part : parts)
            texts.add (part);
        return texts.joinIntoString (TheorySymbols::arrow);
    }
}

TEST (SuggestionRecord, ScoresAreClampedIntoZeroToOne)
{
    struct Case { double given; double stored; };
    for (auto c : { Case { -0.2, 0.0 }, Case { 1.3, 1.0 }, Case { 0.55, 0.55 }, Case { 0.0, 0.0 }, Case { 1.0, 1.0 } })
        EXPECT_DOUBLE_EQ (suggest ("C", "maj", c.given).score, c.stored) << "score given: " << c.given;
}

TEST (SuggestionRecord, EveryArgumentLandsInItsField)
{
    ChordVariant ninth { "7", "C9", "I9", { "9" } };
    const auto flatSeven = TheorySymbols::flat + "VIImaj7";
    // The strings passed here all differ, so two swapped arguments would show up as a wrong field.
    const auto s = MusicTheory::makeSuggestion ("Bb", "maj7", flatSeven, "modal dominant", "modal", 0.7, true,
                                                { "#11" }, { ninth }, {}, {}, "D");
    EXPECT_EQ (s.root, "Bb");
    EXPECT_EQ (s.quality, "maj7");
    EXPECT_EQ (s.numeral, flatSeven);
    EXPECT_EQ (s.category, "modal dominant");
    EXPECT_EQ (s.type, "modal");
    EXPECT_TRUE (s.inKey);
    EXPECT_EQ (s.extensions, juce::StringArray ("#11"));
    ASSERT_EQ (s.variants.size(), 1u);
    EXPECT_EQ (s.variants[0].display, "C9");
    EXPECT_EQ (s.variants[0].extensions, juce::StringArray ("9"));
    EXPECT_EQ (s.bass, "D");
    EXPECT_TRUE (s.upperRoot.isEmpty());
    EXPECT_EQ (s.inversion, 0);
    EXPECT_FALSE (s.insertBefore);
}

TEST (SuggestionRecord, PolychordDisplayShowsBothTriadsWithoutExtensionsOrBass)
{
    const auto s = suggest ("C", "7", 0.6, { "9" }, "D", "maj", "E");

    // The upper triad is written first. This check ties the display to buildChordSymbol with empty
    // extensions; the literal one after it also fails if that builder changes its output for these
    // chords.
    EXPECT_EQ (s.display, MusicTheory::buildChordSymbol ("D", "maj", {}) + " | " + MusicTheory::buildChordSymbol ("C", "7", {}));
    EXPECT_EQ (s.display, "D | C7");
    // Both are stored although neither is drawn.
    EXPECT_EQ (s.extensions, juce::StringArray ("9"));
    EXPECT_EQ (s.bass, "E");
    EXPECT_EQ (s.upperQuality, "maj");
}

TEST (SuggestionRecord, SlashBassFollowsTheSymbol)
{
    EXPECT_EQ (suggest ("C", "maj", 0.6, {}, {}, {}, "E").display, "C/E");

    const auto ninth = suggest ("C", "7", 0.6, { "9" });
    EXPECT_EQ (ninth.display, MusicTheory::buildChordSymbol ("C", "7", { "9" }));
    EXPECT_FALSE (ninth.display.contains ("/"));
    EXPECT_NE (ninth.display, "C7") << "the 9th must show in a plain chord's symbol";
}

TEST (SuggestionRecord, DefaultRecordIsEmptyAndHasItsOwnId)
{
    const ChordSuggestion a, b;
    EXPECT_TRUE (a.display.isEmpty());
    EXPECT_TRUE (a.root.isEmpty());
    EXPECT_DOUBLE_EQ (a.score, 0.0);
    EXPECT_FALSE (a.inKey);
    EXPECT_FALSE (a.insertBefore);
    EXPECT_EQ (a.inversion, 0);
    EXPECT_TRUE (a.variants.empty());
    // The id is drawn at construction, so even two default records can be told apart.
    EXPECT_NE (a.id, b.id);
    EXPECT_FALSE (a.id.isNull());
}

TEST (SuggestionRecord, MadeSuggestionsDrawNewIdsAndCopiesKeepThem)
{
    const auto a = suggest ("C", "maj");
    const auto b = suggest ("C", "maj");
    EXPECT_NE (a.id, b.id);

    auto copy = a;
    EXPECT_EQ (copy.id, a.id);
    copy.variants.push_back ({ "maj7", "Cmaj7", "Imaj7", {} });
    EXPECT_TRUE (a.variants.empty()) << "a copy owns its variants";
}

TEST (SuggestionRecord, ChordNumeralIsThePartAfterTheFirstArrow)
{
    struct Case { juce::String stored; juce::String expected; };
    const Case cases[] = {
        { arrowed ({ "ii", "vi" }), "vi" },
        { "V7", "V7" },
        { arrowed ({ "I", "IV", "V" }), arrowed ({ "IV", "V" }) },
        { "", "" },
    };

    for (const auto& c : cases)
    {
        auto s = suggest ("A", "min");
        // Overwrites the "I" set by suggest. Of three parts only the first is dropped: I, IV, V
        // becomes IV, V with the arrow between them kept.
        s.numeral = c.stored;
        EXPECT_EQ (MusicTheory::chordFromSuggestion (s).numeral, c.expected) << c.stored;
    }
}

TEST (SuggestionRecord, ChordCarriesIdentityButNotScoreOrCategory)
{
    auto s = suggest ("C", "7", 0.9, { "9" }, "D", "maj", "E");
    // suggest has no parameter for inversion or type, so both are set afterwards, to values other
    // than 0 and "diatonic" so that a field left uncopied would be noticed.
    s.inversion = 2;
    s.type = "polychord";

    const auto chord = MusicTheory::chordFromSuggestion (s);
    EXPECT_EQ (chord.root, "C");
    EXPECT_EQ (chord.quality, "7");
    EXPECT_EQ (chord.extensions, juce::StringArray ("9"));
    EXPECT_EQ (chord.display, "D | C7");
    EXPECT_EQ (chord.type, "polychord");
    EXPECT_EQ (chord.inversion, 2);
    EXPECT_EQ (chord.bass, "E");
    EXPECT_EQ (chord.upperRoot, "D");
    EXPECT_EQ (chord.upperQuality, "maj");
    EXPECT_NE (chord.id, s.id) << "the chord gets an id of its own";
}

TEST (SuggestionRecord, SecondInversionSurvivesIntoTheChord)
{
    ChordSuggestion sixFour;
    sixFour.root = "C";
    sixFour.quality = "maj";
    sixFour.display = "C";
    sixFour.numeral = "I(6-4)";
    sixFour.category = "dominant";
    sixFour.type = "diatonic";
    sixFour.score = 0.55;
    sixFour.inversion = 2;

    const auto chord = MusicTheory::chordFromSuggestion (sixFour);
    EXPECT_EQ (chord.inversion, 2);
    EXPECT_EQ (chord.numeral, "I(6-4)");
    EXPECT_EQ (chord.type, "diatonic");
}

TEST (SuggestionRecord, EmptyDisplayIsFilledByTheChord)
{
    ChordSuggestion s;
    s.root = "G";
    s.quality = "7";

    // The expected text comes from Chord's own constructor, so the test asks for the same default
    // symbol without fixing its spelling.
    EXPECT_EQ (MusicTheory::chordFromSuggestion (s).display, Chord ("G", "7").display);
}

TEST (SuggestionRecord, SortingByScoreIsHighestFirstAndStable)
{
    // A and E tie at 0.6 and A is listed first, so a stable sort must return F, G, A, E; an
    // unstable one could put E before A.
    std::vector<ChordSuggestion> list {
        suggest ("A", "min", 0.6), suggest ("G", "maj", 0.9), suggest ("E", "min", 0.6), suggest ("F", "maj", 0.95)
    };

    MusicTheory::sortSuggestionsByScore (list);

    juce::StringArray roots;
    for (const auto& s : list)
        roots.add (s.root);
    EXPECT_EQ (roots.joinIntoString (" "), "F G A E");
}

} // namespace ostinel
