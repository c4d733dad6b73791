#pragma once

#include "SuggestionsComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace ostinel
{

// The panel's scrolling list: group titles and their suggestion rows in wrapped lines,
// a thin separator between groups, at most one row open at a time. An open row is brought
// to the front as a drop-down over the lines below it, and a press anywhere outside it
// closes it. The panel sets the list's width; the list sets its own height.
//
// The row builders (SuggestionRows.h) refill it on every refresh: clear(), then addGroup
// for each group with its title and its rows, then resized(). Message thread only.
class SuggestionsComponent::List : public juce::Component
{
public:
    List();
    ~List() override;

    // Stops watching for outside presses, deletes every row and title, forgets the groups.
    void clear();
    // Appends a group: its title component (a group title, or a message when it has no
    // rows) and its rows, each wired to the list and made visible.
    void addGroup (std::unique_ptr<juce::Component> title, std::vector<std::unique_ptr<Item>> rows);

    // Closes every open row except keep; lays the list out again when one closed.
    void collapseAllExcept (Item* keep);
    void removeWatcher();

    int getNumItems() const noexcept { return items.size(); }
    Item* getItem (int index) const noexcept { return items[index]; }
    int getNumHeaders() const noexcept { return headers.size(); }
    juce::Component* getHeader (int index) const noexcept { return headers[index]; }
    const std::vector<int>& getGroupSizes() const noexcept { return groupSizes; }
    const std::vector<int>& getHeaderTops() const noexcept { return headerTops; }
    bool isWatcherRegistered() const noexcept { return watcherRegistered; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    struct OutsideClickWatcher : public juce::MouseListener
    {
        explicit OutsideClickWatcher (List& owner) : list (owner) {}
        void mouseDown (const juce::MouseEvent&) override;
        List& list;
    };

    void rowExpansionChanged (Item& row);
    void addWatcher();

    juce::OwnedArray<Item> items;
    juce::OwnedArray<juce::Component> headers;
    std::vector<int> groupSizes;
    std::vector<int> headerTops;
    OutsideClickWatcher watcher { *this };
    bool watcherRegistered = false;

    JUCE_DECLARE_NON_COPYABLE (List)
};

} // namespace ostinel
