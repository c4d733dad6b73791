#include "SuggestionPanelTestSupport.h"

#include "ui/suggestions/logic/SuggestionListLayout.h"
#include "ui/suggestions/logic/SuggestionRowRules.h"

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

ChordSuggestion suggestionOf (const char* root, const char* quality, const char* numeral, const char* category = "tonic")
{
    auto s = MusicTheory::makeSuggestion (root, quality, utf8 (numeral), category, "diatonic", 0.8, true, {}, {}, {}, {}, {});
    return s;
}

// G7 with three forms: one equal to it, two that differ in quality or numeral.
ChordSuggestion dominantWithForms()
{
    auto s = suggestionOf ("G", "7", "V7", "dominant");
    s.variants = { { "7", "G7", "V7", {} },
                   { "9", "G9", "V9", { "9" } },
                   { "7", "G7sus4", "V7sus4", { "sus4" } } };
    return s;
}

juce::StringArray symbolsOf (const std::vector<Chord>& chords)
{
    juce::StringArray symbols;
    for (const auto& chord : chords)
        symbols.add (chord.isRest() ? juce::String ("rest") : chord.display);
    return symbols;
}

//==============================================================================
TEST (SuggestionForms, OnlyFormsThatDifferInQualityOrNumeralAreShown)
{
    const auto g7 = dominantWithForms();
    EXPECT_EQ (distinctVariantIndices (g7), (std::vector<int> { 1, 2 }));

    const auto ninth = suggestionVariantAt (g7, 1);
    EXPECT_EQ (ninth.quality, "9");
    EXPECT_EQ (ninth.display, "G9");
    EXPECT_EQ (ninth.numeral, "V9");
    EXPECT_EQ (ninth.extensions, juce::StringArray ({ "9" }));
    EXPECT_EQ (ninth.root, "G");
    EXPECT_EQ (ninth.category, "dominant");
    EXPECT_TRUE (ninth.variants.empty());

    const auto outside = suggestionVariantAt (g7, 7);
    EXPECT_EQ (outside.display, "G7");
    EXPECT_TRUE (outside.variants.empty());

    auto plain = suggestionOf ("C", "maj", "I");
    plain.variants = { { "maj", "C", "I", {} } };
    EXPECT_TRUE (distinctVariantIndices (plain).empty());
}

//==============================================================================
TEST (SuggestionRowHit, EachLineAuditionsOnTheLeftEditsOnTheRightAndAddsBetween)
{
    const SuggestionRowGeometry plain { 200, 34, false, false, 0 };
    const SuggestionRowGeometry withForms { 222, 34, true, false, 2 };
    const SuggestionRowGeometry open { 222, 102, true, true, 2 };

    struct Case
    {
        const char* what;
        SuggestionRowGeometry row;
        int x, y;
        SuggestionRowZone zone;
        int line;
    };
    using Z = SuggestionRowZone;
    const Case cases[] = {
        { "play icon",                        plain,     5,   10, Z::audition, 0 },
        { "last pixel of the audition zone",  plain,     31,  10, Z::audition, 0 },
        { "first pixel after it",             plain,     32,  10, Z::add,      0 },
        { "middle",                           plain,     100, 10, Z::add,      0 },
        { "edit icon at the right end",       plain,     168, 10, Z::edit,     0 },
        { "right edge",                       plain,     199, 33, Z::edit,     0 },
        { "released right of the row",        plain,     200, 10, Z::none,     0 },
        { "released below the row",           plain,     100, 34, Z::none,     0 },
        { "released above the row",           plain,     100, -1, Z::none,     0 },
        { "released left of the row",         plain,     -3,  10, Z::none,     0 },
        { "edit zone left of the chevron",    withForms, 170, 10, Z::edit,     0 },
        { "chevron strip",                    withForms, 200, 10, Z::chevron,  0 },
        { "open: chevron",                    open,      221, 0,  Z::chevron,  0 },
        { "open: first form's play icon",     open,      5,   40, Z::audition, 1 },
        { "open: first form's edit icon",     open,      200, 40, Z::edit,     1 },
        { "open: second form's middle",       open,      100, 101, Z::add,     2 },
        { "open: below the last form",        open,      100, 102, Z::none,    0 },
    };

    for (const auto& c : cases)
    {
        const auto hit = hitSuggestionRow (c.row, c.x, c.y);
        EXPECT_EQ (hit.zone, c.zone) << c.what;
        EXPECT_EQ (hit.line, c.line) << c.what;
    }
}

TEST (SuggestionRowHit, TheHoverBandFollowsTheLinesOfAnOpenRowOnly)
{
    const SuggestionRowGeometry open { 222, 102, true, true, 2 };
    EXPECT_EQ (suggestionHoverLine (open, 0), 0);
    EXPECT_EQ (suggestionHoverLine (open, 40), 1);
    EXPECT_EQ (suggestionHoverLine (open, 101), 2);
    EXPECT_EQ (suggestionHoverLine (open, 102), -1);
    EXPECT_EQ (suggestionHoverLine ({ 222, 34, true, false, 2 }, 10), -1);
}

//==============================================================================
TEST (SuggestionDrag, ThePayloadCarriesTheChordTheDropSideRebuilds)
{
    auto s = suggestionOf ("G", "7", "V7/V", "secondary");
    s.type = "secondary_dominant";
    s.extensions = { "9", "13" };
    s.inversion = 1;
    s.bass = "B";
    const auto chord = MusicTheory::chordFromSuggestion (s);
    const auto payload = makeSuggestionDragPayload (chord);

    auto* object = payload.getDynamicObject();
    ASSERT_NE (object, nullptr);
    const auto& properties = object->getProperties();
    const char* names[] = { "ostinelSuggestion", "root", "quality", "display", "type", "numeral",
                            "inversion", "bass", "upperRoot", "upperQuality", "extensions" };
    ASSERT_EQ (properties.size(), (int) std::size (names));
    for (int i = 0; i < properties.size(); ++i)
        EXPECT_EQ (properties.getName (i).toString(), names[i]);

    EXPECT_TRUE ((bool) payload["ostinelSuggestion"]);
    EXPECT_EQ (payload["root"].toString(), "G");
    EXPECT_EQ (payload["quality"].toString(), "7");
    EXPECT_EQ (payload["display"].toString(), chord.display);
    EXPECT_EQ (payload["type"].toString(), "secondary_dominant");
    EXPECT_EQ (payload["numeral"].toString(), "V7/V");
    EXPECT_TRUE (payload["inversion"].isInt());
    EXPECT_EQ ((int) payload["inversion"], 1);
    EXPECT_EQ (payload["bass"].toString(), "B");
    EXPECT_EQ (payload["extensions"].toString(), "9,13");
}

TEST (SuggestionDrag, APlainChordHasNoExtensionsAndRootPosition)
{
    const auto payload = makeSuggestionDragPayload (MusicTheory::chordFromSuggestion (suggestionOf ("A", "min", "vi")));
    EXPECT_EQ (payload["extensions"].toString(), "");
    EXPECT_EQ ((int) payload["inversion"], 0);
    EXPECT_EQ (payload["upperRoot"].toString(), "");
}

TEST (SuggestionDrag, AnOpenRowDragsTheFormItWasPressedOn)
{
    const auto g7 = dominantWithForms();
    EXPECT_EQ (suggestionForDrag (g7, true, 40).display, "G9");
    EXPECT_EQ (suggestionForDrag (g7, true, 80).display, "G7sus4");
    EXPECT_EQ (suggestionForDrag (g7, true, 10).display, "G7");
    EXPECT_EQ (suggestionForDrag (g7, false, 40).display, "G7");
    EXPECT_EQ (suggestionForDrag (g7, true, 200).display, "G7");
}

//==============================================================================
using AddingSuggestions = PanelModel;

TEST_F (AddingSuggestions, WithoutAnInsertPositionTheCategoryDecides)
{
    auto relatedTwo = suggestionOf ("A", "min7", "ii7/V", "related_ii7");
    relatedTwo.insertBefore = true;
    auto polychord = suggestionOf ("D", "maj", "V|I", "polychord");
    polychord.upperRoot = "D";
    polychord.upperQuality = "maj";
    polychord.root = "C";
    polychord.display = "D | C";

    struct Case
    {
        const char* what;
        std::vector<Chord> chords;
        ChordSuggestion suggestion;
        juce::StringArray expected;
    };
    const Case cases[] = {
        { "a plain chord is appended", { shown ("C", "maj"), shown ("D", "7") }, suggestionOf ("G", "maj", "V"), { "C", "D7", "G" } },
        { "a chord meant to go before goes before the last", { shown ("C", "maj"), shown ("D", "7") }, relatedTwo, { "C", "Am7", "D7" } },
        { "... or first in an empty progression", {}, relatedTwo, { "Am7" } },
        { "a polychord replaces the last chord", { shown ("C", "maj"), shown ("C", "maj") }, polychord, { "C", "D | C" } },
        { "... and does nothing without one", {}, polychord, {} },
    };

    for (const auto& c : cases)
    {
        startWith (c.chords);
        const auto lastId = state.chords.empty() ? juce::Uuid::null() : state.chords.back().id;
        EXPECT_FALSE (addSuggestion (state, c.suggestion, {}).has_value()) << c.what;
        EXPECT_EQ (symbolsOf (state.chords), c.expected) << c.what;
        if (c.suggestion.category == "polychord" && ! state.chords.empty())
        {
            EXPECT_EQ (state.chords.back().id, lastId) << "the replaced chord keeps its identity";
        }
    }
}

TEST_F (AddingSuggestions, ATritoneSubstituteAsksWhetherToAddOrReplace)
{
    const auto sub = suggestionOf ("Db", "7", "SubV7", "tritone_sub");
    struct Case
    {
        int answer;
        juce::StringArray expected;
    };
    const Case cases[] = { { answerAdd, { "C", "G7", "Db7" } }, { answerReplace, { "C", "Db7" } },
                           { answerCancel, { "C", "G7" } },     { -1, { "C", "G7" } } };

    for (const auto& c : cases)
    {
        startWith ({ shown ("C", "maj"), shown ("G", "7") });
        const auto question = addSuggestion (state, sub, {});
        ASSERT_TRUE (question.has_value());
        EXPECT_EQ (question->question, SuggestionQuestion::tritoneSubstitution);
        EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C", "G7" })) << "nothing before the answer";
        answerSuggestionQuestion (state, *question, c.answer);
        EXPECT_EQ (symbolsOf (state.chords), c.expected) << c.answer;
    }

    startWith ({});
    const auto onNothing = addSuggestion (state, sub, {});
    ASSERT_TRUE (onNothing.has_value());
    answerSuggestionQuestion (state, *onNothing, answerReplace);
    EXPECT_TRUE (state.chords.empty());
}

TEST_F (AddingSuggestions, TheRowsAddHandlerTakesEveryPlainClickButNotAnInsertPosition)
{
    startWith ({ shown ("C", "maj") });
    std::vector<Chord> handed;
    auto handler = [&handed] (const Chord& chord) { handed.push_back (chord); };

    EXPECT_FALSE (addSuggestion (state, suggestionOf ("Db", "7", "SubV7", "tritone_sub"), handler).has_value());
    ASSERT_EQ (handed.size(), 1u);
    EXPECT_EQ (handed[0].display, "Db7");
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C" }));

    state.insertPosition = 0;
    EXPECT_TRUE (addSuggestion (state, suggestionOf ("E", "min", "iii"), handler).has_value());
    EXPECT_EQ (handed.size(), 1u);
}

TEST_F (AddingSuggestions, ARestAtTheInsertPositionIsFilledWithoutAQuestion)
{
    auto rest = restCell (2.0f);
    rest.melodyNote = "E";
    startWith ({ shown ("C", "maj"), rest, shown ("G", "7") }, 1);
    const auto restId = state.chords[1].id;

    EXPECT_FALSE (addSuggestion (state, suggestionOf ("A", "min", "vi"), {}).has_value());
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C", "Am", "G7" }));
    EXPECT_EQ (state.chords[1].id, restId);
    EXPECT_FLOAT_EQ (state.chords[1].duration, 2.0f);
    EXPECT_EQ (state.chords[1].melodyNote, "E");
    EXPECT_FALSE (state.insertPosition.has_value());
}

TEST_F (AddingSuggestions, AChordMeantToGoBeforeGoesToTheInsertPosition)
{
    auto relatedTwo = suggestionOf ("A", "min7", "ii7/V", "related_ii7");
    relatedTwo.insertBefore = true;
    startWith ({ shown ("C", "maj"), shown ("D", "7"), shown ("G", "7") }, 1);

    EXPECT_FALSE (addSuggestion (state, relatedTwo, {}).has_value());
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C", "Am7", "D7", "G7" }));
    EXPECT_FALSE (state.insertPosition.has_value());
}

TEST_F (AddingSuggestions, AChordAtTheInsertPositionAsksToReplaceItOrAddAfterIt)
{
    auto g7 = shown ("G", "7");
    g7.duration = 2.0f;
    g7.melodyNote = "D";
    startWith ({ shown ("C", "maj"), g7, shown ("C", "maj") }, 1);

    auto question = addSuggestion (state, suggestionOf ("D", "min7", "ii7"), {});
    ASSERT_TRUE (question.has_value());
    EXPECT_EQ (question->question, SuggestionQuestion::replaceExisting);
    EXPECT_EQ (question->position, 1);
    EXPECT_EQ (questionTitle (question->question), "Replace Existing Chord?");
    EXPECT_EQ (questionMessage (question->question), "Replace the selected chord with this one, or add it after?");

    answerSuggestionQuestion (state, *question, answerCancel);
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C", "G7", "C" }));
    EXPECT_EQ (state.insertPosition, 1);

    answerSuggestionQuestion (state, *question, answerReplace);
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C", "Dm7", "C" }));
    EXPECT_FLOAT_EQ (state.chords[1].duration, 2.0f);
    EXPECT_EQ (state.chords[1].melodyNote, "D");
    EXPECT_FALSE (state.insertPosition.has_value());
}

TEST_F (AddingSuggestions, RepeatedAddsAfterTheSelectedChordKeepTheOrderTheyWereMadeIn)
{
    startWith ({ shown ("C", "maj"), shown ("G", "7") }, 0);

    for (const auto* root : { "D", "E", "F" })
    {
        const auto question = addSuggestion (state, suggestionOf (root, "min", "x"), {});
        ASSERT_TRUE (question.has_value()) << root;
        answerSuggestionQuestion (state, *question, answerAdd);
        ASSERT_TRUE (state.insertPosition.has_value()) << "the insert position stays set";
    }
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C", "Dm", "Em", "Fm", "G7" }));
    EXPECT_EQ (state.insertPosition, 3);
}

TEST_F (AddingSuggestions, AnInsertPositionBeyondTheProgressionStillAsks)
{
    startWith ({ shown ("C", "maj") }, 5);
    auto question = addSuggestion (state, suggestionOf ("F", "maj", "IV"), {});
    ASSERT_TRUE (question.has_value());
    answerSuggestionQuestion (state, *question, answerReplace);
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C" }));
    EXPECT_FALSE (state.insertPosition.has_value());

    state.insertPosition = 5;
    question = addSuggestion (state, suggestionOf ("F", "maj", "IV"), {});
    ASSERT_TRUE (question.has_value());
    answerSuggestionQuestion (state, *question, answerAdd);
    EXPECT_EQ (symbolsOf (state.chords), juce::StringArray ({ "C", "F" }));
    EXPECT_EQ (state.insertPosition, 1);
}

//==============================================================================
TEST (SuggestionListLayout, RowsWrapOnlyWhenTheLineAlreadyHoldsOne)
{
    // 300 wide: 276 of room. Two rows of 100 fit a line, the third wraps; a row wider
    // than the room starts a line of its own and the next one wraps after it.
    const auto layout = layoutSuggestionList (300, 2, { 3, 2 }, { { 100 }, { 100 }, { 100 }, { 400 }, { 50 } });
    ASSERT_EQ (layout.rows.size(), 5u);
    EXPECT_EQ (layout.rows[0], (IntBox { 12, 32, 100, 34 }));
    EXPECT_EQ (layout.rows[1], (IntBox { 120, 32, 100, 34 }));
    EXPECT_EQ (layout.rows[2], (IntBox { 12, 74, 100, 34 }));
    EXPECT_EQ (layout.headerTops, (std::vector<int> { 0, 122 }));
    EXPECT_EQ (layout.headers[1], (IntBox { 12, 122, 276, 28 }));
    EXPECT_EQ (layout.rows[3], (IntBox { 12, 154, 400, 34 }));
    EXPECT_EQ (layout.rows[4], (IntBox { 12, 196, 50, 34 }));
    EXPECT_EQ (layout.height, 196 + 48 + 8);
}

TEST (SuggestionListLayout, AnOpenRowOverlapsTheLinesBelowAndOnlyTheListGrows)
{
    const int open = suggestionRowHeight (true, 3);
    EXPECT_EQ (open, 136);
    const auto layout = layoutSuggestionList (600, 1, { 2 }, { { 100, open }, { 100 } });
    EXPECT_EQ (layout.rows[0], (IntBox { 12, 32, 100, 136 }));
    EXPECT_EQ (layout.rows[1], (IntBox { 120, 32, 100, 34 }));
    EXPECT_EQ (layout.height, 32 + 136 + 8);
}

TEST (SuggestionListLayout, AMessageTakes80PixelsAndEveryGroupItsTitle)
{
    const auto layout = layoutSuggestionList (500, 2, { 0, 1 }, { { 120 } });
    EXPECT_EQ (layout.headerTops, (std::vector<int> { 0, 80 }));
    EXPECT_EQ (layout.headers[0], (IntBox { 12, 0, 476, 28 }));
    EXPECT_EQ (layout.rows[0], (IntBox { 12, 112, 120, 34 }));

    EXPECT_EQ (layoutSuggestionList (500, 0, {}, {}).height, 8);
    EXPECT_EQ (layoutSuggestionList (0, 0, {}, {}).headers.size(), 0u);
}

TEST (SuggestionListLayout, ARowsWidthMakesRoomForItsIconsAndItsChevron)
{
    EXPECT_EQ (suggestionRowWidth (30, 20, false, {}), 130);
    EXPECT_EQ (suggestionRowWidth (30, 20, true, { { 30, 20 } }), 152);
    EXPECT_EQ (suggestionRowWidth (30, 20, true, { { 60, 40 }, { 10, 10 } }), 180);
}

TEST (FilterTabLayout, VisibleSegmentsShareTheInnerWidth)
{
    const auto eight = layoutTabSegments (620, 32, std::vector<bool> (8, true));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (*eight[(size_t) i], (IntBox { 2 + 77 * i, 2, 77, 28 }));

    const auto four = layoutTabSegments (620, 32, { true, true, true, true, false, false, false, false });
    EXPECT_EQ (*four[3], (IntBox { 2 + 154 * 3, 2, 154, 28 }));
    EXPECT_FALSE (four[4].has_value());

    // 616 = 3 x 205 + 1: the first segment takes the extra pixel.
    const auto three = layoutTabSegments (620, 32, { false, true, true, true });
    EXPECT_EQ (*three[1], (IntBox { 2, 2, 206, 28 }));
    EXPECT_EQ (*three[2], (IntBox { 208, 2, 205, 28 }));

    for (const auto& box : layoutTabSegments (620, 32, { false, false }))
        EXPECT_FALSE (box.has_value());
}

} // namespace
