#pragma once

#include "core/model/AppState.h"
#include "core/theory/Chord.h"
#include "core/theory/ChordSuggestion.h"
#include "ui/look/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace ostinel
{

// The panel "What could come next": where the next chosen chord goes (the context line),
// the suggestion tabs (plus "Pivot" after a key change) or, in the strength view, the three
// strength classes, the view switch, the "Chord Tones" filter button, a colour legend and
// the suggested chords in titled groups in a scrolling list.
//
// It holds no suggestion logic: AppState builds the context and calls the suggestion engine,
// and the decisions of every rebuild are describeSuggestionPanel's and planSuggestionRows'
// (ui/suggestions/logic). It rebuilds itself on every broadcast of the AppState that moves
// the work revision, including those its own controls cause. Its parts are nested classes with headers of their own:
// FilterTabGroup (FilterTabGroup.h), ChordTonesButton (ChordToneFilter.h), Item
// (SuggestionItem.h) and List (SuggestionList.h).
//
// The owner (the editor) passes the audition handler and the handler that loads a
// suggestion into the chord picker; either may be empty. It calls applyThemeColours after
// creating the panel and on every theme switch; a change of the editor's look-and-feel
// applies the theme too. Message thread only.
class SuggestionsComponent : public juce::Component,
                             public juce::ChangeListener
{
public:
    class FilterTabGroup;
    class ChordTonesButton;
    class Item;
    class List;

    SuggestionsComponent (AppState& state,
                          std::function<void (const Chord&)> onPreview,
                          std::function<void (const ChordSuggestion&)> onEdit);
    ~SuggestionsComponent() override;

    // Fonts and colours of the labels for the panel's theme, the layout, then a rebuild
    // (the rows and titles take their colours when they are made).
    void applyThemeColours();

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // The parts, for the editor's tours and for tests.
    FilterTabGroup& getCategoryTabs() const noexcept { return *categoryTabs; }
    FilterTabGroup& getStrengthTabs() const noexcept { return *strengthTabs; }
    FilterTabGroup& getSortTabs() const noexcept { return *sortTabs; }
    ChordTonesButton& getChordTonesButton() const noexcept { return *chordTonesButton; }
    List& getList() const noexcept { return *list; }
    juce::Viewport& getViewport() const noexcept { return *viewport; }
    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    // The context line's three parts: lead, chord, tail.
    const juce::Label& getContextLabel (int part) const noexcept;
    juce::Rectangle<int> getLegendArea() const noexcept { return legendArea; }
    bool isCustomScaleMode() const noexcept { return customScaleMode; }

private:
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;
    void styleLabels();

    AppState& appState;
    std::function<void (const Chord&)> onPreview;
    std::function<void (const ChordSuggestion&)> onEdit;

    juce::Label titleLabel;
    juce::Label contextLeadLabel;
    juce::Label contextChordLabel;
    juce::Label contextTailLabel;
    std::unique_ptr<FilterTabGroup> categoryTabs;
    std::unique_ptr<FilterTabGroup> strengthTabs;
    std::unique_ptr<FilterTabGroup> sortTabs;
    std::unique_ptr<ChordTonesButton> chordTonesButton;
    std::unique_ptr<juce::Viewport> viewport;
    std::unique_ptr<List> list;        // shown by the viewport, owned here
    juce::Rectangle<int> legendArea;
    bool customScaleMode = false;
    bool showLegend = true;
    std::optional<theme::Mode> appliedMode;
    RevisionSeen modelShown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SuggestionsComponent)
};

} // namespace ostinel
