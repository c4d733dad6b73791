#pragma once

#include "core/model/AppState.h"
#include "core/theory/pathways/PivotGroups.h"
#include "ui/look/logic/OverlayGeometry.h"
#include "ui/suggestions/logic/SuggestionListLayout.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// What the suggestions panel "What could come next" shows after each change of the model,
// decided without a window: the context line, which tabs are offered at the insertion
// point, the pivot groups after a key change, the view, and where everything goes. The
// panel (ui/suggestions/SuggestionsComponent) applies the result; AppState and the suggestion
// and pathway engines make every musical decision. Message thread only, like AppState.
namespace ostinel
{

// One segment of a tab bar: the text shown and the id reported.
struct TabSegmentSpec
{
    juce::String label;
    juce::String id;
};

// The engine's seven suggestion tabs in their order, then "Pivot".
const std::vector<TabSegmentSpec>& categoryTabSegments();
// "Classic", "Color", "Explore": the strength classes "strong", "medium", "distant".
const std::vector<TabSegmentSpec>& strengthTabSegments();
// "Type", "Strength": the view modes.
const std::vector<TabSegmentSpec>& sortTabSegments();

// The line after the title, in three parts: lead in muted text, then two in secondary text.
struct SuggestionContextLine
{
    juce::String lead;
    juce::String chord;
    juce::String tail;
};

struct SuggestionPanelState
{
    // The filter once the tabs that are not offered have been reset to "diatonic" (AppState
    // keeps its own filter offered before it broadcasts, so after a broadcast the two agree).
    juce::String filter;
    SuggestionContextLine context;

    // The key change at the insertion point: the key in force before it and the new key,
    // with the pivot chords between them (empty without a key change).
    std::optional<std::pair<KeyInfo, KeyInfo>> keyChange;
    std::vector<SuggestionGroup> pivotGroups;

    // Visibility of every segment of categoryTabSegments(), in its order.
    std::vector<std::pair<juce::String, bool>> categoryTabsShown;

    bool chordTonesActive = false;   // a chord-tone filter is set
    bool customScaleMode = false;    // the key in force at the insertion point is a custom scale
    bool strengthView = false;

    bool showCategoryTabs = true;
    bool showStrengthTabs = false;
    bool showSortTabs = true;
    bool showLegend = true;          // "Classic" "Color" "Explore", or "Custom" for a custom scale
    juce::String selectedCategory;   // meaningful while the category tabs show
    juce::String selectedStrength;   // meaningful in the strength view
    juce::String selectedSort;

    bool showsPivotRows = false;     // the rows are the pivot groups, not the engine's suggestions
};

SuggestionPanelState describeSuggestionPanel (const AppState& state);

//==============================================================================
// The panel's layout, in logical pixels. The component measures its texts (rounded up,
// 0 for an empty label) and hands the widths in.
//
// A panel this high or higher has its usual margins; below it the margins tighten, and
// below suggestionPanelLeastHeight the header row (title, context line, chord-tone button,
// view switch) gives way to the tab row. Each of the three heights still shows the tab row
// and two whole lines of rows (suggestionListTwoLinesHeight).
constexpr int suggestionPanelRoomyHeight = 116 + suggestionListTwoLinesHeight;
constexpr int suggestionPanelLeastHeight = 84 + suggestionListTwoLinesHeight;
constexpr int suggestionPanelBareHeight = 38 + suggestionListTwoLinesHeight;
struct SuggestionPanelLayoutInput
{
    int width = 0;
    int height = 0;
    int titleTextWidth = 0;
    int contextTextWidths[3] {};     // lead, chord, tail
    bool customScaleMode = false;
    bool showLegend = true;
    int scrollBarThickness = 0;
};

struct SuggestionPanelLayout
{
    IntBox sortTabs;
    IntBox title;
    IntBox context[3];               // an empty label gets (0, 0, 0, 0)
    IntBox chordTonesButton;
    IntBox categoryTabs;
    IntBox strengthTabs;
    IntBox legend;                   // empty without a legend
    IntBox viewport;
    int listWidth = 0;
};

SuggestionPanelLayout layoutSuggestionPanel (const SuggestionPanelLayoutInput& input);

// Where each legend entry's dot and text go, entries given left to right by their text
// widths; the entries end flush with the legend's right edge.
struct LegendEntryBoxes
{
    IntBox dot;
    IntBox text;
};

std::vector<LegendEntryBoxes> layoutLegend (const IntBox& legend, const std::vector<int>& textWidths);

// The list's width before the viewport has one (600), else the viewport's width without
// its scroll bar.
int suggestionListWidth (int viewportWidth, int scrollBarThickness) noexcept;

} // namespace ostinel
