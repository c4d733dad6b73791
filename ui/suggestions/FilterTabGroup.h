#pragma once

#include "SuggestionsComponent.h"

#include "ui/suggestions/logic/SuggestionPanelRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace ostinel
{

class FilterSegment;

// A segmented tab bar: a rounded strip of equal segments, one per tab, one of them drawn
// as selected. It knows only labels and ids. A click on a segment selects it at once and
// reports its id through onChange; the owner changes the model and later says what to
// select, and that wins. Message thread only.
class SuggestionsComponent::FilterTabGroup : public juce::Component
{
public:
    explicit FilterTabGroup (const std::vector<TabSegmentSpec>& tabs);
    ~FilterTabGroup() override;

    // Called with the id of a clicked segment; may be empty.
    std::function<void (const juce::String&)> onChange;

    // Selects the segment with exactly this id; an id no segment has deselects all.
    void setSelectedTab (const juce::String& id);
    // Shows or hides the segment with this id and lays the bar out again when that changed.
    void setTabVisible (const juce::String& id, bool visible);

    // The selected id, empty when none.
    juce::String getSelectedTab() const;
    bool isTabVisible (const juce::String& id) const;
    // The segment component of an id, or null.
    juce::Component* getSegment (const juce::String& id) const;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::OwnedArray<FilterSegment> segments;
    juce::StringArray tabIds;

    JUCE_DECLARE_NON_COPYABLE (FilterTabGroup)
};

} // namespace ostinel
