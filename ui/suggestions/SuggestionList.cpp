/*
 * Stacks groups of suggestion rows under their titles and sees to it that at most one row is open.
 * Rows of all groups sit in one flat array, and groupSizes tells the layout where each group ends.
 * A row reports presses and changes of its expanded flag through the two callbacks set in
 * addGroup. While a row is open, a global mouse listener waits for a press elsewhere to close it.
 * Adding groups does not place them; resized() does.
 */
#include "SuggestionList.h"

#include "SuggestionItem.h"

#include "ui/look/Theme.h"
#include "ui/suggestions/logic/SuggestionListLayout.h"

namespace ostinel
{

SuggestionsComponent::List::List() = default;

SuggestionsComponent::List::~List()
{
    // The desktop holds a plain pointer to the watcher, so it has to be taken off before the list
    // is gone.
    removeWatcher();
    headers.clear();
    items.clear();
}

void SuggestionsComponent::List::clear()
{
    removeWatcher();
    items.clear();
    headers.clear();
    groupSizes.clear();
}

// The arrays take over the title and the rows. Each callback keeps a bare pointer to its row,
// which holds because the row itself owns the callback.
void SuggestionsComponent::List::addGroup (std::unique_ptr<juce::Component> title, std::vector<std::unique_ptr<Item>> rows)
{
    addAndMakeVisible (headers.add (title.release()));
    groupSizes.push_back ((int) rows.size());

    for (auto& row : rows)
    {
        auto* item = items.add (row.release());
        item->onPressed = [this, item] { collapseAllExcept (item); };
        item->onExpansionChanged = [this, item] { rowExpansionChanged (*item); };
        addAndMakeVisible (item);
    }
}

void SuggestionsComponent::List::rowExpansionChanged (Item& row)
{
    if (row.expanded)
    {
        collapseAllExcept (&row);
        // Runs after the others are closed, so the heights it reads are final.
        resized();
        row.toFront (false);
        addWatcher();
    }
    else
    {
        resized();
        removeWatcher();
    }
}

// Lays out only if a row really closed, since this runs at every press on a row.
void SuggestionsComponent::List::collapseAllExcept (Item* keep)
{
    bool closedOne = false;
    for (auto* item : items)
        if (item != keep && item->expanded)
        {
            item->expanded = false;
            item->repaint();
            closedOne = true;
        }

    if (closedOne)
        resized();
}

void SuggestionsComponent::List::addWatcher()
{
    if (watcherRegistered)
        return;
    juce::Desktop::getInstance().addGlobalMouseListener (&watcher);
    watcherRegistered = true;
}

void SuggestionsComponent::List::removeWatcher()
{
    if (! watcherRegistered)
        return;
    juce::Desktop::getInstance().removeGlobalMouseListener (&watcher);
    watcherRegistered = false;
}

// Receives presses from all over the program, so the position is turned into screen coordinates
// before it is compared with the open row. A press inside that row keeps both the row and the
// watcher; otherwise the watcher removes itself, even if no row was open any more.
void SuggestionsComponent::List::OutsideClickWatcher::mouseDown (const juce::MouseEvent& event)
{
    for (auto* item : list.items)
    {
        if (! item->expanded)
            continue;

        // The open row handles a press on itself (its chevron, its lines).
        const auto pressed = event.eventComponent != nullptr
                               ? event.eventComponent->localPointToGlobal (event.getPosition())
                               : event.getScreenPosition();
        if (item->getScreenBounds().contains (pressed))
            return;

        item->expanded = false;
        item->repaint();
        list.resized();
        break;
    }

    list.removeWatcher();
}

void SuggestionsComponent::List::paint (juce::Graphics& g)
{
    g.setColour (theme::border (*this));
    // Starts at 1, so there is a line between groups but none above the first title.
    for (size_t group = 1; group < headerTops.size(); ++group)
        g.fillRect (12.0f, (float) headerTops[group] - 7.0f, (float) getWidth() - 24.0f, 0.5f);
}

void SuggestionsComponent::List::resized()
{
    std::vector<SuggestionRowSize> sizes;
    sizes.reserve ((size_t) items.size());
    for (auto* item : items)
        sizes.push_back ({ item->getPreferredWidth(), item->getPreferredHeight() });

    // The sizes must be in the order of items, because the boxes come back by the same index.
    const auto layout = layoutSuggestionList (getWidth(), headers.size(), groupSizes, sizes);

    for (size_t i = 0; i < layout.headers.size(); ++i)
    {
        const auto& box = layout.headers[i];
        headers[(int) i]->setBounds (box.x, box.y, box.width, box.height);
    }
    for (size_t i = 0; i < layout.rows.size(); ++i)
    {
        const auto& box = layout.rows[i];
        items[(int) i]->setBounds (box.x, box.y, box.width, box.height);
    }
    headerTops = layout.headerTops;
    repaint();

    // A change of height lays the list out once more, with the same result.
    setSize (getWidth(), layout.height);
}

} // namespace ostinel
