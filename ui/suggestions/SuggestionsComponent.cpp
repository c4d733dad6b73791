/*
 * Rebuilds the suggestion panel from the AppState and sends the choices made in its controls back
 * there. A tab handler only sets the filter or view; the rows follow when a broadcast reaches
 * changeListenerCallback, which asks describeSuggestionPanel what to show, updates tabs and texts,
 * lays the panel out and refills the list. The constructor and theme changes use the same callback
 * with a null source to force a rebuild. The layout leaves the legend's rectangle in legendArea,
 * from which paint draws it.
 */
#include "SuggestionsComponent.h"

#include "ChordToneFilter.h"
#include "FilterTabGroup.h"
#include "SuggestionItem.h"
#include "SuggestionList.h"
#include "SuggestionPalette.h"
#include "SuggestionRows.h"

#include "ui/look/Theme.h"
#include "ui/suggestions/logic/SuggestionPanelRules.h"

namespace ostinel
{

namespace
{
    void place (juce::Component& component, const IntBox& box)
    {
        component.setBounds (box.x, box.y, box.width, box.height);
    }

    // An empty label counts as 0, so the layout sees an unused context part as having no text. The
    // label's font must be set before this is called.
    int measuredWidth (const juce::Label& label)
    {
        return label.getText().isEmpty() ? 0 : theme::textAdvanceWidth (label.getFont(), label.getText());
    }

    struct LegendEntry
    {
        const char* text;
        double score;     // a score of the strength class the entry stands for
    };

    // In drawing order, left to the layout to position. Only the colour depends on the score:
    // paint passes 0.6 to theme::strengthColour, the same function a scored row outline uses, so
    // dot and outline match.
    constexpr LegendEntry strengthLegend[] = {
        { "Classic", 1.0 },
        { "Color",   0.6 },
        { "Explore", 0.0 },
    };
}

//==============================================================================
SuggestionsComponent::SuggestionsComponent (AppState& state,
                                            std::function<void (const Chord&)> preview,
                                            std::function<void (const ChordSuggestion&)> edit)
    : appState (state), onPreview (std::move (preview)), onEdit (std::move (edit))
{
    appState.addChangeListener (this);

    titleLabel.setText ("What could come next", juce::dontSendNotification);
    addAndMakeVisible (titleLabel);
    // Border sizes run top, left, bottom, right. Only the outer ends of the line have a side
    // margin of 5; the inner sides are 0, so the three labels can read as one sentence.
    contextLeadLabel.setBorderSize ({ 1, 5, 1, 0 });
    contextChordLabel.setBorderSize ({ 1, 0, 1, 0 });
    contextTailLabel.setBorderSize ({ 1, 0, 1, 5 });
    addAndMakeVisible (contextLeadLabel);
    addAndMakeVisible (contextChordLabel);
    addAndMakeVisible (contextTailLabel);
    styleLabels();

    chordTonesButton = std::make_unique<ChordTonesButton>();
    chordTonesButton->setTooltip ("Filter by Chord Tones");
    chordTonesButton->onClick = [this] { showChordToneFilterDialog (*this, appState); };
    addAndMakeVisible (*chordTonesButton);

    // The tabs' ids are the filters' and views' texts.
    const auto chooseFilter = [this] (const juce::String& id)
    {
        // An id that names no filter is ignored. Category and strength tabs share this handler,
        // because both set the one filter in AppState.
        if (const auto filter = findSuggestionFilter (id))
            appState.setFilter (*filter);
    };
    categoryTabs = std::make_unique<FilterTabGroup> (categoryTabSegments());
    categoryTabs->onChange = chooseFilter;
    using Filter = SuggestionFilterId;
    // These start hidden; a rebuild changes the visibility of the tabs listed in
    // categoryTabsShown.
    for (const auto hidden : { Filter::tritone, Filter::deceptive, Filter::polychord, Filter::pivot })
        categoryTabs->setTabVisible (suggestionFilterText (hidden), false);
    addAndMakeVisible (*categoryTabs);

    strengthTabs = std::make_unique<FilterTabGroup> (strengthTabSegments());
    strengthTabs->onChange = chooseFilter;
    addAndMakeVisible (*strengthTabs);

    sortTabs = std::make_unique<FilterTabGroup> (sortTabSegments());
    sortTabs->onChange = [this] (const juce::String& id)
    {
        if (const auto view = findSuggestionView (id))
            appState.setViewMode (*view);
    };
    addAndMakeVisible (*sortTabs);

    list = std::make_unique<List>();
    viewport = std::make_unique<juce::Viewport>();
    // False keeps the viewport from deleting the list, which the panel's unique_ptr owns; with
    // true it would be deleted twice.
    viewport->setViewedComponent (list.get(), false);
    // Vertical bar when needed, no horizontal bar; the third argument still allows vertical
    // scrolling when the bar is not shown.
    viewport->setScrollBarsShown (true, false, true, false);
    addAndMakeVisible (*viewport);

    // Comes last because the callback and the resized() it calls dereference the tabs, the button,
    // the viewport and the list.
    changeListenerCallback (nullptr);
}

SuggestionsComponent::~SuggestionsComponent()
{
    // Done first, so that no broadcast reaches the panel once its parts are being destroyed.
    appState.removeChangeListener (this);
    list.reset();           // before the viewport that shows it
    viewport.reset();
    sortTabs.reset();
    strengthTabs.reset();
    categoryTabs.reset();
    chordTonesButton.reset();
}

const juce::Label& SuggestionsComponent::getContextLabel (int part) const noexcept
{
    // Any part other than 0 or 1 gives the tail, so a wrong index is not reported.
    return part == 0 ? contextLeadLabel : (part == 1 ? contextChordLabel : contextTailLabel);
}

//==============================================================================
void SuggestionsComponent::styleLabels()
{
    // Remembers the mode the labels were styled for, which parentHierarchyChanged compares with
    // the new parent's mode to skip a needless rebuild.
    appliedMode = theme::modeOf (*this);

    titleLabel.setFont (theme::displayFont (*this, 26.0f));
    titleLabel.setColour (juce::Label::textColourId, theme::text (*this));

    for (auto* label : { &contextLeadLabel, &contextChordLabel, &contextTailLabel })
        label->setFont (theme::sansFont (*this, 13.0f));
    contextLeadLabel.setColour (juce::Label::textColourId, theme::textMuted (*this));
    contextChordLabel.setColour (juce::Label::textColourId, theme::textSecondary (*this));
    contextTailLabel.setColour (juce::Label::textColourId, theme::textSecondary (*this));
}

void SuggestionsComponent::applyThemeColours()
{
    // Fonts come first because resized() measures the label texts with them. The null source is
    // needed because a theme switch does not move the work revision, and the existing rows would
    // otherwise keep their old colours.
    styleLabels();
    resized();
    changeListenerCallback (nullptr);
}

void SuggestionsComponent::lookAndFeelChanged()
{
    applyThemeColours();
}

void SuggestionsComponent::parentHierarchyChanged()
{
    // Moved into an editor of another theme: its labels and titles were made for the old one.
    if (appliedMode != theme::modeOf (*this))
        applyThemeColours();
}

//==============================================================================
void SuggestionsComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A broadcast with only a status text changes no suggestion; the panel's own calls
    // (without a source) always refresh.
    if (source != nullptr && ! modelShown.isNew (appState.getWorkRevision()))
        return;
    // Noted on forced rebuilds too. If a theme switch rebuilds at revision 7, a later status
    // broadcast still at 7 returns above without touching the rows.
    modelShown.note (appState.getWorkRevision());

    // AppState keeps its filter to a tab the insertion point offers before it broadcasts.
    const auto state = describeSuggestionPanel (appState);

    for (const auto& [id, shown] : state.categoryTabsShown)
        categoryTabs->setTabVisible (id, shown);

    contextLeadLabel.setText (state.context.lead, juce::dontSendNotification);
    contextChordLabel.setText (state.context.chord, juce::dontSendNotification);
    contextTailLabel.setText (state.context.tail, juce::dontSendNotification);
    chordTonesButton->setActive (state.chordTonesActive);

    // Both flags are read later, by resized() and customScaleMode also by paint(), so they are
    // stored before the layout.
    customScaleMode = state.customScaleMode;
    showLegend = state.showLegend;
    categoryTabs->setVisible (state.showCategoryTabs);
    strengthTabs->setVisible (state.showStrengthTabs);
    sortTabs->setVisible (state.showSortTabs);
    // Only the tab group of the current view gets a new selection; the other one keeps its last.
    if (state.strengthView)
        strengthTabs->setSelectedTab (state.selectedStrength);
    else
        categoryTabs->setSelectedTab (state.selectedCategory);
    sortTabs->setSelectedTab (state.selectedSort);
    // Called directly, since new texts and flags change the layout without changing the panel's
    // size. It must follow the label texts, which it measures, and precede the list's width, which
    // is taken from the viewport placed here.
    resized();

    // The rows need the final width to wrap their lines. The height of 1 is a placeholder until
    // the builder below lays out the list, which then sets its own height.
    list->setBounds (list->getX(), list->getY(),
                     suggestionListWidth (viewport->getWidth(), viewport->getScrollBarThickness()), 1);

    // Either builder clears the list first, so row pointers taken before a rebuild are invalid
    // after it.
    if (state.showsPivotRows)
        buildPivotRows (*list, appState, state.pivotGroups, onPreview, onEdit);
    else
        buildSuggestionRows (*list, appState, onPreview, onEdit);

    repaint();
}

//==============================================================================
void SuggestionsComponent::resized()
{
    SuggestionPanelLayoutInput input;
    input.width = getWidth();
    input.height = getHeight();
    input.titleTextWidth = measuredWidth (titleLabel);
    input.contextTextWidths[0] = measuredWidth (contextLeadLabel);
    input.contextTextWidths[1] = measuredWidth (contextChordLabel);
    input.contextTextWidths[2] = measuredWidth (contextTailLabel);
    input.customScaleMode = customScaleMode;
    input.showLegend = showLegend;
    input.scrollBarThickness = viewport->getScrollBarThickness();

    const auto layout = layoutSuggestionPanel (input);
    place (*sortTabs, layout.sortTabs);
    place (titleLabel, layout.title);
    place (contextLeadLabel, layout.context[0]);
    place (contextChordLabel, layout.context[1]);
    place (contextTailLabel, layout.context[2]);
    place (*chordTonesButton, layout.chordTonesButton);
    place (*categoryTabs, layout.categoryTabs);
    place (*strengthTabs, layout.strengthTabs);
    // The legend is painted, not a component, so its rectangle is kept for paint(); an empty one
    // means no legend.
    legendArea = { layout.legend.x, layout.legend.y, layout.legend.width, layout.legend.height };
    place (*viewport, layout.viewport);
    // Only the width is the panel's to set; position and height are passed back unchanged.
    list->setBounds (list->getX(), list->getY(), layout.listWidth, list->getHeight());
}

void SuggestionsComponent::paint (juce::Graphics& g)
{
    const auto mode = theme::modeOf (*this);
    g.fillAll (theme::background (mode));
    g.setColour (theme::border (mode));
    g.fillRect (0, 0, getWidth(), 1);

    if (legendArea.getWidth() <= 0 || legendArea.getHeight() <= 0)
        return;

    struct Entry
    {
        juce::String text;
        juce::Colour colour;
    };
    std::vector<Entry> entries;
    // A custom scale needs a single entry. With neutral set to true the score of 0.0 has no effect
    // on the colour.
    if (customScaleMode)
        entries.push_back ({ "Custom", suggestionBorderColour (mode, 0.0, true) });
    else
        for (const auto& entry : strengthLegend)
            entries.push_back ({ entry.text, theme::strengthColour (mode, entry.score) });

    // The same font measures and draws the texts; a different one would make the boxes too narrow
    // or too wide.
    const auto font = theme::sansFont (mode, 12.0f);
    std::vector<int> widths;
    for (const auto& entry : entries)
        widths.push_back (theme::textAdvanceWidth (font, entry.text));

    const auto boxes = layoutLegend ({ legendArea.getX(), legendArea.getY(), legendArea.getWidth(), legendArea.getHeight() },
                                     widths);
    g.setFont (font);
    // Boxes are matched to entries by index, so layoutLegend has to return one for each width, in
    // the same order.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& dot = boxes[i].dot;
        const auto& text = boxes[i].text;
        g.setColour (entries[i].colour);
        g.fillEllipse ((float) dot.x, (float) dot.y, (float) dot.width, (float) dot.height);
        g.setColour (theme::textSecondary (mode));
        g.drawText (entries[i].text, text.x, text.y, text.width, text.height, juce::Justification::centredLeft, true);
    }
}

} // namespace ostinel
