#include "SuggestionPanelTestSupport.h"

#include "ui/suggestions/logic/SuggestionPanelRules.h"

#include <core/model/ChordTree.h>

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

bool tabShown (const SuggestionPanelState& panel, const juce::String& id)
{
    for (const auto& [tabId, shown] : panel.categoryTabsShown)
        if (tabId == id)
            return shown;
    ADD_FAILURE() << "no segment " << id;
    return false;
}

using ContextLine = PanelModel;
using PivotTab = PanelModel;
using ConditionalTabs = PanelModel;
using PanelViews = PanelModel;

//==============================================================================
TEST_F (ContextLine, SaysWhereTheNextChordGoes)
{
    struct Case
    {
        const char* what;
        std::vector<Chord> chords;
        std::optional<int> insertPosition;
        const char* lead;
        const char* chord;
        const char* tail;
    };
    const Case cases[] = {
        { "an empty progression", {}, std::nullopt, "add a chord to get started", "", "" },
        { "after the last chord", { shown ("C", "maj"), shown ("A", "min") }, std::nullopt, "from ", "", "Am" },
        { "in place of the first chord", { shown ("C", "maj"), shown ("A", "min") }, 0, "replacing ", "", "C" },
        { "on a rest after a chord", { shown ("C", "maj"), restCell(), shown ("G", "7") }, 1, "from ", "C", " (replacing rest)" },
        { "at the chord count, which replaces nothing", { shown ("C", "maj"), shown ("G", "7") }, 2, "from ", "", "G7" },
        { "before the first chord, as the context counts it", { shown ("C", "maj"), shown ("G", "7") }, -1, "replacing ", "", "C" },
    };

    for (const auto& c : cases)
    {
        startWith (c.chords, c.insertPosition);
        const auto line = describeSuggestionPanel (state).context;
        EXPECT_EQ (line.lead, c.lead) << c.what;
        EXPECT_EQ (line.chord, c.chord) << c.what;
        EXPECT_EQ (line.tail, c.tail) << c.what;
    }
}

//==============================================================================
TEST_F (PivotTab, AKeyChangeAfterTheLastChordOffersItsPivotChordsWithBothKeysNamed)
{
    startWith (cadenceInC());
    state.keyChanges.push_back ({ chordIdText (state.chords.back()), KeyInfo ("G", "major") });

    auto panel = describeSuggestionPanel (state);
    EXPECT_TRUE (tabShown (panel, "pivot"));
    ASSERT_FALSE (panel.pivotGroups.empty());
    // The pivots between the key in force at G7 and the new key.
    const auto expected = MusicTheory::getPivotChordGroups (KeyInfo ("C", "major"), KeyInfo ("G", "major"));
    ASSERT_EQ (panel.pivotGroups.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (panel.pivotGroups[i].title, expected[i].title);
        EXPECT_EQ (panel.pivotGroups[i].chords.size(), expected[i].chords.size());
    }
    EXPECT_FALSE (panel.showsPivotRows);
    EXPECT_EQ (panel.context.tail, "G7");

    state.filter = SuggestionFilterId::pivot;
    panel = describeSuggestionPanel (state);
    EXPECT_EQ (panel.filter, "pivot");
    EXPECT_TRUE (panel.showsPivotRows);
    EXPECT_EQ (panel.context.lead, utf8 ("C major → G major"));
    EXPECT_EQ (panel.context.chord, "");
    EXPECT_EQ (panel.context.tail, "");

    // The key change is undone while "Pivot" is chosen: back to the diatonic chords.
    state.keyChanges.clear();
    panel = describeSuggestionPanel (state);
    EXPECT_FALSE (tabShown (panel, "pivot"));
    EXPECT_EQ (panel.filter, "diatonic");
    EXPECT_FALSE (panel.showsPivotRows);
}

TEST_F (PivotTab, OnlyAKeyChangeRightBeforeTheInsertionPointCounts)
{
    startWith (cadenceInC());
    state.filter = SuggestionFilterId::pivot;
    state.keyChanges.push_back ({ chordIdText (state.chords[0]), KeyInfo ("F", "major") });

    // The key changes after C; the next chord replaces F, right after the change.
    state.insertPosition = 1;
    auto panel = describeSuggestionPanel (state);
    EXPECT_TRUE (tabShown (panel, "pivot"));
    EXPECT_EQ (panel.context.lead, utf8 ("C major → F major"));

    // At the chord count nothing is replaced and no key change is looked up.
    state.keyChanges = { { chordIdText (state.chords.back()), KeyInfo ("G", "major") } };
    state.insertPosition = 3;
    panel = describeSuggestionPanel (state);
    EXPECT_FALSE (tabShown (panel, "pivot"));
    EXPECT_EQ (panel.filter, "diatonic");
    EXPECT_EQ (panel.context.tail, "G7");
}

//==============================================================================
TEST_F (ConditionalTabs, TritoneDeceptiveAndPolychordsFollowTheChordBeforeTheNextOne)
{
    struct Case
    {
        const char* what;
        Chord last;
        bool tritone, deceptive, polychord;
    };
    const Case cases[] = {
        { "after V7",              shown ("G", "7", "diatonic", "V7"),                      true,  true,  true },
        { "after V7/vi",           shown ("E", "7", "secondary_dominant", "V7/vi"),         true,  true,  true },
        { "after a substitute",    shown ("Db", "7", "tritone_sub", "SubV7"),               true,  true,  false },
        { "after the tonic",       shown ("C", "maj", "diatonic", "I"),                     false, false, true },
        { "after ii",              shown ("D", "min", "diatonic", "ii"),                    false, false, true },
        { "after iii",             shown ("E", "min", "diatonic", "iii"),                   false, false, false },
    };

    for (const auto& c : cases)
    {
        startWith ({ shown ("C", "maj", "diatonic", "I"), c.last });
        const auto panel = describeSuggestionPanel (state);
        EXPECT_EQ (tabShown (panel, "tritone"), c.tritone) << c.what;
        EXPECT_EQ (tabShown (panel, "deceptive"), c.deceptive) << c.what;
        EXPECT_EQ (tabShown (panel, "polychord"), c.polychord) << c.what;
        EXPECT_TRUE (tabShown (panel, "diatonic") && tabShown (panel, "secondary") && tabShown (panel, "modal")
                     && tabShown (panel, "chromatic")) << c.what;
    }
}

TEST_F (ConditionalTabs, InPlaceOfAChordTheDeceptiveTabLooksAtTheChordBeforeItTheOthersAtTheReplacedOne)
{
    // C G7 C: replacing G7, the tritone substitute of G7 and polychords over it are offered;
    // replacing the final C, the deceptive resolutions of the G7 before it are.
    startWith ({ shown ("C", "maj", "diatonic", "I"), shown ("G", "7", "diatonic", "V7"), shown ("C", "maj", "diatonic", "I") });

    state.insertPosition = 1;
    auto panel = describeSuggestionPanel (state);
    EXPECT_TRUE (tabShown (panel, "tritone"));
    EXPECT_FALSE (tabShown (panel, "deceptive"));
    EXPECT_TRUE (tabShown (panel, "polychord"));

    state.insertPosition = 2;
    panel = describeSuggestionPanel (state);
    EXPECT_FALSE (tabShown (panel, "tritone"));
    EXPECT_TRUE (tabShown (panel, "deceptive"));
    EXPECT_TRUE (tabShown (panel, "polychord"));
}

TEST_F (ConditionalTabs, AChosenTabThatIsNoLongerOfferedFallsBackToDiatonic)
{
    startWith (cadenceInC());
    state.filter = SuggestionFilterId::tritone;
    EXPECT_EQ (describeSuggestionPanel (state).filter, "tritone");

    state.chords.push_back (shown ("C", "maj", "diatonic", "I"));
    const auto panel = describeSuggestionPanel (state);
    EXPECT_EQ (panel.filter, "diatonic");
    EXPECT_EQ (panel.selectedCategory, "diatonic");
}

//==============================================================================
TEST_F (PanelViews, TheStrengthViewShowsTheStrengthClassesWithoutALegend)
{
    startWith (cadenceInC());
    auto panel = describeSuggestionPanel (state);
    EXPECT_TRUE (panel.showCategoryTabs && panel.showSortTabs && panel.showLegend);
    EXPECT_FALSE (panel.showStrengthTabs);
    EXPECT_EQ (panel.selectedSort, "type");

    state.setViewMode (SuggestionView::strength);
    panel = describeSuggestionPanel (state);
    EXPECT_TRUE (panel.strengthView);
    EXPECT_TRUE (panel.showStrengthTabs && panel.showSortTabs);
    EXPECT_FALSE (panel.showCategoryTabs || panel.showLegend);
    EXPECT_EQ (panel.selectedStrength, "strong");
    EXPECT_EQ (panel.selectedSort, "strength");
    EXPECT_EQ (panel.filter, "strong");
}

TEST_F (PanelViews, ACustomScaleKeepsDiatonicSelectedAndHidesTheViewSwitch)
{
    startWith ({ shown ("C", "maj") });
    state.keyOverride = KeyInfo ("C", MusicTheory::makeCustomScaleId (0b001010010101)); // C D E G A
    state.viewMode = SuggestionView::strength;
    state.filter = SuggestionFilterId::modal;

    const auto panel = describeSuggestionPanel (state);
    EXPECT_TRUE (panel.customScaleMode);
    EXPECT_FALSE (panel.strengthView);
    EXPECT_TRUE (panel.showCategoryTabs && panel.showLegend);
    EXPECT_FALSE (panel.showStrengthTabs || panel.showSortTabs);
    EXPECT_EQ (panel.selectedCategory, "diatonic");
    EXPECT_FALSE (tabShown (panel, "secondary"));
}

TEST_F (PanelViews, TheChordTonesButtonIsLitWhileAFilterIsSet)
{
    startWith (cadenceInC());
    EXPECT_FALSE (describeSuggestionPanel (state).chordTonesActive);
    state.chordToneFilter = { "E" };
    EXPECT_TRUE (describeSuggestionPanel (state).chordTonesActive);
}

//==============================================================================
TEST (SuggestionPanelLayout, APanelOfNormalSizeLaysItsHeaderTabRowAndListOut)
{
    SuggestionPanelLayoutInput input;
    input.width = 1000;
    input.height = 600;
    input.titleTextWidth = 230;
    input.contextTextWidths[0] = 34;
    input.contextTextWidths[1] = 0;
    input.contextTextWidths[2] = 20;
    input.scrollBarThickness = 8;

    const auto layout = layoutSuggestionPanel (input);
    EXPECT_EQ (layout.sortTabs, (IntBox { 816, 23, 156, 30 }));
    EXPECT_EQ (layout.title, (IntBox { 28, 20, 244, 36 }));
    EXPECT_EQ (layout.context[0], (IntBox { 272, 28, 40, 28 }));
    EXPECT_EQ (layout.context[1], (IntBox {}));
    EXPECT_EQ (layout.context[2], (IntBox { 312, 28, 26, 28 }));
    EXPECT_EQ (layout.chordTonesButton, (IntBox { 348, 27, 112, 22 }));
    EXPECT_EQ (layout.categoryTabs, (IntBox { 28, 68, 620, 32 }));
    EXPECT_EQ (layout.strengthTabs, (IntBox { 28, 68, 300, 32 }));
    EXPECT_EQ (layout.legend, (IntBox { 752, 68, 220, 32 }));
    EXPECT_EQ (layout.viewport, (IntBox { 28, 112, 944, 484 }));
    EXPECT_EQ (layout.listWidth, 936);

    input.customScaleMode = true;
    EXPECT_EQ (layoutSuggestionPanel (input).categoryTabs.width, 155);
    input.showLegend = false;
    EXPECT_EQ (layoutSuggestionPanel (input).legend, (IntBox {}));
}

TEST (SuggestionPanelLayout, NothingGoesNegativeOnATinyPanel)
{
    for (const auto& [width, height] : { std::pair { 0, 0 }, { 40, 30 }, { 200, 90 } })
    {
        SuggestionPanelLayoutInput input;
        input.width = width;
        input.height = height;
        input.titleTextWidth = 230;
        input.contextTextWidths[0] = 60;
        input.scrollBarThickness = 8;

        const auto layout = layoutSuggestionPanel (input);
        for (const auto& box : { layout.title, layout.context[0], layout.legend, layout.viewport })
        {
            EXPECT_GE (box.width, 0) << width << " x " << height;
            EXPECT_GE (box.height, 0) << width << " x " << height;
        }
        EXPECT_GE (layout.listWidth, 0);
    }
}

TEST (SuggestionPanelLayout, TheLegendEndsFlushRightAndReadsLeftToRight)
{
    const auto entries = layoutLegend ({ 752, 68, 220, 32 }, { 40, 30, 45 });
    ASSERT_EQ (entries.size(), 3u);
    // "Explore" last: 972 - 58 = 914; then 12 of gap before each earlier entry.
    EXPECT_EQ (entries[2].dot, (IntBox { 914, 80, 8, 8 }));
    EXPECT_EQ (entries[2].text, (IntBox { 927, 68, 47, 32 }));
    EXPECT_EQ (entries[1].dot, (IntBox { 859, 80, 8, 8 }));
    EXPECT_EQ (entries[0].dot, (IntBox { 794, 80, 8, 8 }));
    EXPECT_LT (entries[0].text.right(), entries[1].dot.x);
}

TEST (SuggestionPanelLayout, TheListIs600WideUntilTheViewportHasAWidth)
{
    EXPECT_EQ (suggestionListWidth (0, 8), 600);
    EXPECT_EQ (suggestionListWidth (500, 8), 492);
    EXPECT_EQ (suggestionListWidth (5, 8), 0);
}

} // namespace

namespace
{

SuggestionPanelLayout panelOf (int width, int height)
{
    SuggestionPanelLayoutInput input;
    input.width = width;
    input.height = height;
    input.titleTextWidth = 200;
    input.contextTextWidths[0] = 34;
    input.scrollBarThickness = 8;
    return layoutSuggestionPanel (input);
}

TEST (SuggestionPanelLayout, AShorterPanelTightensItsMarginsThenLetsItsHeaderRowGo)
{
    struct Case
    {
        int height;
        int titleY, tabsY, viewportY;   // titleY -1: no header row
    };

    const Case cases[] = {
        { 600, 20, 68, 112 }, { 262, 20, 68, 112 }, { 261, 6, 46, 82 }, { 230, 6, 46, 82 }, { 229, -1, 4, 38 }, { 184, -1, 4, 38 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        const auto layout = panelOf (1000, c.height);
        EXPECT_EQ (layout.title.height > 0 ? layout.title.y : -1, c.titleY);
        EXPECT_EQ (layout.sortTabs.width > 0, c.titleY >= 0) << "the view switch goes with the header row";
        EXPECT_EQ (layout.chordTonesButton.width > 0, c.titleY >= 0);
        EXPECT_EQ (layout.categoryTabs.y, c.tabsY);
        EXPECT_EQ (layout.strengthTabs.y, c.tabsY);
        EXPECT_EQ (layout.viewport.y, c.viewportY);
        EXPECT_GE (layout.viewport.height, suggestionListTwoLinesHeight) << "two lines of rows";
    }
}

TEST (SuggestionPanelLayout, TheTabsNarrowToLeaveTheLegendItsRoomThenTakeTheWholeRow)
{
    struct Case
    {
        int width;
        int tabsWidth, legendX;   // legendX -1: no legend
    };

    // 1000: the usual bar; 692 (beside the sidebar at 900): narrowed; 432 (at 640): the whole row.
    const Case cases[] = { { 1000, 620, 752 }, { 864, 576, 616 }, { 692, 404, 444 }, { 660, 604, -1 }, { 432, 376, -1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        const auto layout = panelOf (c.width, 400);
        EXPECT_EQ (layout.categoryTabs.width, c.tabsWidth);
        EXPECT_LE (layout.categoryTabs.right(), c.width - 28);
        EXPECT_EQ (layout.legend.width > 0 ? layout.legend.x : -1, c.legendX);
        if (layout.legend.width > 0)
        {
            EXPECT_GE (layout.legend.x, layout.categoryTabs.right() + 12) << "the legend never lies over the tabs";
        }
    }
}

} // namespace
