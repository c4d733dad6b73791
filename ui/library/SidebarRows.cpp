/*
 * Shows a library of any length with components just for the rows near the visible part. buildRows
 * turns the model into a plan and one box per row, and showRowsInView then reuses, makes or drops
 * components to match; scrolling and resizing run only that second step. The plan, the boxes,
 * rowIsFolder and rowFolder share one index per row, so they must be replaced together. Rows hold
 * a copy of what they display and act on the model by folder name or entry id, and the result
 * returns through buildRows. A dragged row reports to the list, which knows the boxes and picks
 * the folder.
 */
#include "SidebarRows.h"

#include "logic/SidebarLayout.h"
#include "ui/dialogs/ComponentSearches.h"
#include "ui/dialogs/SaveDialogContent.h"
#include "ui/look/EmbeddedResources.h"
#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/Theme.h"

#include <algorithm>

namespace ostinel
{
namespace
{
    // The folder swatches, one row per colour number modulo 10: dark, light.
    struct FolderColour
    {
        juce::uint32 dark, light;
    };

    // The order is part of the look, as a folder's colour number selects by position: number 13
    // takes the fourth entry, 0xff62bb78 in the dark theme.
    constexpr FolderColour folderColours[] = {
        { 0xfff77c56, 0xffd45c36 },
        { 0xfff5ae4b, 0xffd38e22 },
        { 0xffc0be46, 0xffa19e1a },
        { 0xff62bb78, 0xff429c5a },
        { 0xff4cbbbb, 0xff229c9c },
        { 0xff44a8e7, 0xff1a89c5 },
        { 0xff7382e6, 0xff5763c4 },
        { 0xffa975e0, 0xff8b57be },
        { 0xffdb6baf, 0xffb94c90 },
        { 0xffada397, 0xff8e8479 },
    };

    juce::Colour folderColour (const juce::Component& c, int colourNumber)
    {
        const auto& row = folderColours[folderColourRow (colourNumber)];
        return juce::Colour (theme::isDark (c) ? row.dark : row.light);
    }

    // The outline trash can, shared by every row.
    void drawDeleteIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
    {
        theme::drawEmbeddedIcon ("trash.svg", g, area, colour);
    }

    // The order fixes the results the callbacks test: 0 for "Overwrite", 1 for "Cancel".
    const std::vector<DialogButtonSpec> overwriteOrCancel { { "Overwrite", true }, { "Cancel" } };
}

//==============================================================================
SidebarComponent::ItemList::ItemList() = default;

SidebarComponent::ItemList::~ItemList()
{
    // Taken off the list first: each row deleted while still a child would ask the window
    // system whether it is on screen.
    removeAllChildren();
}

// Keeps a pointer to the state, which must therefore outlive the list. The sidebar calls this
// again after each library change.
void SidebarComponent::ItemList::buildRows (AppState& state)
{
    appState = &state;
    // Asked before libraryShown moves on, since it covers the changes after the revision last
    // shown. On the first build nothing has been shown, and the empty optional makes every summary
    // count as changed.
    entriesChanged = libraryShown == 0 ? std::nullopt : state.libraryEntriesChangedSince (libraryShown);
    libraryShown = state.getLibraryRevision();

    plan = planLibraryRows (state.savedProgressions, state.folders);
    // These vectors are indexed like plan.rows. An entry's row also carries the index of its
    // folder, so rowFolder names the group that a row of either kind belongs to.
    rowIsFolder.assign (plan.rows.size(), false);
    rowFolder.resize (plan.rows.size());
    for (size_t i = 0; i < plan.rows.size(); ++i)
    {
        rowIsFolder[i] = plan.rows[i].isFolder();
        rowFolder[i] = state.folders[(size_t) plan.rows[i].folder].name;
    }
    // A drag still going on sets the target again with its next movement.
    dropTarget.clear();

    layout = layoutLibraryRows (rowIsFolder, getWidth());
    // Must run before the height is set below: setSize calls resized, which trusts the indices of
    // the held rows, and until the rows are matched by content those indices belong to the old
    // plan.
    showRowsInView (true);

    // Only the height: the list keeps its place in the viewport.
    if (getHeight() != layout.height)
        setSize (getWidth(), layout.height);

    repaint();
}

// Returns a half-open range of indices, found by two binary searches that need the boxes in order
// from top to bottom. With rows at 0..46, 46..92 and 92..138 and a widened view of 50..100 the
// result is {1, 3}, that is rows 1 and 2.
std::pair<int, int> SidebarComponent::ItemList::rowsInView() const
{
    // Without a parent the whole list counts as visible.
    auto view = getLocalBounds();
    if (auto* parent = getParentComponent())
        view = getLocalArea (parent, parent->getLocalBounds());

    // The margin has rows ready a little before they scroll into sight.
    const int top = view.getY() - rowsMargin, bottom = view.getBottom() + rowsMargin;
    const auto& boxes = layout.rows;
    const auto first = std::lower_bound (boxes.begin(), boxes.end(), top, [] (const IntBox& box, int y) { return box.bottom() <= y; });
    // Starting at first keeps the range from running backwards, even when nothing is in view.
    const auto last = std::lower_bound (first, boxes.end(), bottom, [] (const IntBox& box, int y) { return box.y < y; });
    return { (int) (first - boxes.begin()), (int) (last - boxes.begin()) };
}

// Makes either a FolderItem or a SavedItem and nothing else, which showRowsInView relies on when
// it casts.
std::unique_ptr<juce::Component> SidebarComponent::ItemList::makeRow (const LibraryRow& row)
{
    ++rowsMade;
    if (row.isFolder)
        return std::make_unique<FolderItem> (*appState, row);

    auto item = std::make_unique<SavedItem> (*appState, row);
    // Capturing the list is sound because it owns its rows, so the callback cannot outlive it.
    item->onMove = [this] (SavedItem* moved, juce::Point<int> position, bool dropped)
    {
        if (moved != nullptr)
            handleMove (*moved, position, dropped);
    };
    return item;
}

// Sorts the held rows against the range in view: those still wanted are moved back into held,
// missing ones are made, and what is left over is removed at the end. Pass true when the plan is
// new, so that rows are matched by content and read their texts again.
void SidebarComponent::ItemList::showRowsInView (bool libraryChanged)
{
    // Before the first buildRows there is no state to describe rows from, though resizing the list
    // already leads here.
    if (appState == nullptr || layout.rows.size() != plan.rows.size())
        return;

    auto& state = *appState;
    const auto [first, last] = rowsInView();
    // After the swap held is empty and is filled anew; a component still in before at the end is
    // no longer needed.
    std::vector<HeldRow> before;
    before.swap (held);

    // After a change the rows kept are found by what they show (folder name, entry id);
    // after a scroll they keep their indices.
    const auto sameRow = [&] (const HeldRow& old, int index)
    {
        if (! libraryChanged)
            return old.index == index;

        const auto& planned = plan.rows[(size_t) index];
        if (auto* folder = dynamic_cast<FolderItem*> (old.component.get()))
            return planned.isFolder() && folder->getName() == rowFolder[(size_t) index];
        // A held row that is not a folder can only be a SavedItem, so the static cast holds.
        const auto* item = static_cast<SavedItem*> (old.component.get());
        return ! planned.isFolder() && item->getSeen().savedId == state.savedProgressions[(size_t) planned.entry].id;
    };

    const auto takeHeld = [&] (int index) -> std::unique_ptr<juce::Component>
    {
        // Moving a component out leaves a null behind, which the test skips, so one component
        // never serves two rows.
        for (auto& old : before)
            if (old.component != nullptr && sameRow (old, index))
                return std::move (old.component);
        return nullptr;
    };

    // A row kept through a change reads its texts again; its chord summary is made again
    // only when its entry changed.
    const auto showAgain = [&] (juce::Component& component, int index)
    {
        if (! libraryChanged)
            return;

        if (auto* folder = dynamic_cast<FolderItem*> (&component))
        {
            folder->show (describeLibraryRow (plan, (size_t) index, state.savedProgressions, state.folders, false));
            return;
        }

        auto* item = static_cast<SavedItem*> (&component);
        // An empty optional means it is not known which entries changed, so all summaries are
        // renewed.
        const bool renew = ! entriesChanged.has_value() || entriesChanged->contains (item->getSeen().savedId);
        summariesMade += renew ? 1 : 0;
        // With renew false the description comes without a summary, and the row keeps the one it
        // has.
        item->show (describeLibraryRow (plan, (size_t) index, state.savedProgressions, state.folders, renew), renew);
    };

    for (int index = first; index < last; ++index)
    {
        auto component = takeHeld (index);
        if (component != nullptr)
        {
            showAgain (*component, index);
        }
        else
        {
            const bool isFolder = rowIsFolder[(size_t) index];
            // A new entry row has no earlier summary to keep, so it needs one in any case.
            summariesMade += isFolder ? 0 : 1;
            component = makeRow (describeLibraryRow (plan, (size_t) index, state.savedProgressions, state.folders, ! isFolder));
            addAndMakeVisible (*component);
        }

        // Kept rows are placed too, since a change above them may have shifted their boxes.
        const auto& box = layout.rows[(size_t) index];
        component->setBounds (box.x, box.y, box.width, box.height);
        held.push_back ({ index, std::move (component) });
    }

    // A row being dragged stays while its entry does, wherever the view went.
    for (auto& old : before)
    {
        // Deleting the row under the mouse would cut the drag short, as its mouse events go to
        // that component. Components already taken back are null here and are skipped.
        auto* item = dynamic_cast<SavedItem*> (old.component.get());
        if (item == nullptr || ! item->isDragging())
            continue;

        for (int index = 0; index < (int) plan.rows.size(); ++index)
        {
            // Indices inside the range were tried by the loop above. If no row of the plan
            // matches, the dragged row goes with the others.
            if ((index < first || index >= last) && sameRow (old, index))
            {
                const auto& box = layout.rows[(size_t) index];
                item->setBounds (box.x, box.y, box.width, box.height);
                held.push_back ({ index, std::move (old.component) });
                break;
            }
        }
    }

    // The dragged row was appended at the end: with row 2 dragged and 5 to 7 in view the order is
    // 5, 6, 7, 2. getRow searches by halves and needs ascending indices.
    std::sort (held.begin(), held.end(), [] (const HeldRow& a, const HeldRow& b) { return a.index < b.index; });

    // Detached here rather than while being deleted at the end of the method, for the reason given
    // in the destructor.
    for (auto& old : before)
        if (old.component != nullptr)
            removeChildComponent (old.component.get());
}

// Gives null for a row that has no component at the moment, which says nothing about whether the
// row exists. The pointer is good only until the rows are next brought up to date.
juce::Component* SidebarComponent::ItemList::getRow (int index) const noexcept
{
    const auto found = std::lower_bound (held.begin(), held.end(), index, [] (const HeldRow& row, int i) { return row.index < i; });
    return found != held.end() && found->index == index ? found->component.get() : nullptr;
}

void SidebarComponent::ItemList::setDropTarget (const juce::String& folderName)
{
    // Called for each movement of a drag, so it repaints only when the pointer reaches another
    // folder.
    if (folderName == dropTarget)
        return;

    dropTarget = folderName;
    repaint();
}

bool SidebarComponent::ItemList::isFolderRow (int index) const
{
    return juce::isPositiveAndBelow (index, (int) rowIsFolder.size()) && rowIsFolder[(size_t) index];
}

juce::String SidebarComponent::ItemList::getRowFolder (int index) const
{
    return juce::isPositiveAndBelow (index, (int) rowFolder.size()) ? rowFolder[(size_t) index] : juce::String();
}

// Searches just the rows that have components; an entry scrolled out of view gives null although
// it is in the library.
SidebarComponent::SavedItem* SidebarComponent::ItemList::findSavedItem (const juce::String& savedId) const
{
    for (const auto& row : held)
        if (auto* item = dynamic_cast<SavedItem*> (row.component.get()); item != nullptr && item->getSeen().savedId == savedId)
            return item;
    return nullptr;
}

SidebarComponent::FolderItem* SidebarComponent::ItemList::findFolderItem (const juce::String& folderName) const
{
    for (const auto& row : held)
        if (auto* folder = dynamic_cast<FolderItem*> (row.component.get()); folder != nullptr && folder->getName() == folderName)
            return folder;
    return nullptr;
}

// The position is in the list's coordinates, like the boxes. While the drag lasts it moves the
// highlight; the drop uses the same rule to pick the folder, so the entry lands where the
// highlight was.
void SidebarComponent::ItemList::handleMove (SavedItem& item, juce::Point<int> position, bool dropped)
{
    const auto target = dropTargetFolder (layout.rows, rowFolder, position.y, item.getSeen().folder);

    if (! dropped)
    {
        setDropTarget (target);
        return;
    }

    // Cleared before the move: the model's broadcast rebuilds the rows later.
    setDropTarget ({});

    // An empty name means there is no folder to move to, and the drop changes nothing.
    if (target.isNotEmpty() && appState != nullptr)
        appState->moveSavedToFolder (item.getSeen().savedId, target);
}

// Works from the texts the row showed when its menu was opened, and names the source by its id, so
// the row itself need not exist any more.
void SidebarComponent::ItemList::showDuplicateDialog (const LibraryRow& seen)
{
    if (appState == nullptr)
        return;

    auto& state = *appState;
    // The dialog is shown by the row if it is in view, otherwise by the list.
    juce::Component* near = findSavedItem (seen.savedId);
    if (near == nullptr)
        near = this;

    auto content = std::make_unique<SaveDialogContent> (state);
    content->setInitialText (seen.folder, seen.name + " copy");
    // Taken before the content is moved into the overlay, since the callbacks below still need to
    // reach it.
    auto* fields = content.get();

    const juce::Component::SafePointer<OstinelDialogOverlay> overlay (OstinelDialogOverlay::showContent (
        near, "Duplicate Progression", std::move (content), { { "Cancel" }, { "Save", true } },
        [&state, savedId = seen.savedId, shown = juce::Component::SafePointer<SaveDialogContent> (fields)] (int result)
        {
            // Only "Save", at index 1, goes on, and only with the fields still alive and both
            // names filled in.
            if (result != 1 || shown == nullptr || ! shown->hasBothNames())
                return;

            state.duplicateSaved (savedId, shown->getProgressionName(), shown->getFolderName());
        }));

    // Without an overlay the fields may be gone as well, so they must not be touched after this.
    if (overlay == nullptr)
        return;

    // These callbacks need the overlay and so can be set only once it exists. They are stored in
    // the fields they use, while the overlay can go first and is checked each time.
    fields->onChange = [fields, overlay]
    {
        if (overlay != nullptr)
            fields->updateSaveNewEnabled (*overlay);
    };
    fields->onReturn = [overlay]
    {
        // Return acts as a press of "Save", index 1, which takes at least two buttons.
        if (overlay != nullptr && overlay->getNumButtons() >= 2)
            overlay->pressButton (1);
    };
    fields->onEscape = [overlay]
    {
        // -1 is the index of no button, so the result callback does nothing.
        if (overlay != nullptr)
            overlay->finish (-1);
    };
    // The initial text was set before onChange existed, so it is run once by hand to give "Save"
    // its proper state.
    fields->onChange();
}

void SidebarComponent::ItemList::paint (juce::Graphics& g)
{
    if (dropTarget.isNotEmpty())
    {
        // Grows to enclose the rows of the target folder, its heading and its entries alike, so
        // they are highlighted as one block. Parents paint before their children, so it lies
        // behind the rows.
        juce::Rectangle<int> group;
        for (size_t i = 0; i < layout.rows.size(); ++i)
        {
            const auto& box = layout.rows[i];
            const juce::Rectangle<int> bounds (box.x, box.y, box.width, box.height);
            if (! bounds.isEmpty() && rowFolder[i].compareIgnoreCase (dropTarget) == 0)
                group = group.isEmpty() ? bounds : group.getUnion (bounds);
        }

        if (! group.isEmpty())
        {
            const auto area = group.toFloat();
            g.setColour (theme::accent (*this).withAlpha ((juce::uint8) 0x1f));
            g.fillRoundedRectangle (area, 6.0f);
            g.setColour (theme::accent (*this).withAlpha ((juce::uint8) 0x99));
            g.drawRoundedRectangle (area.reduced (0.5f), 6.0f, 1.2f);
        }
    }

    g.setColour (theme::border (*this));
    // The guide line stops 2 px short at both ends: a span of 30 to 120 is drawn from 32 to 118.
    for (const auto& [start, end] : layout.groupSpans)
        g.fillRect (7, start + 2, 1, end - start - 4);
}

// Setting the height below calls this method again from within; that second pass finds the height
// right and goes straight on.
void SidebarComponent::ItemList::resized()
{
    // The boxes depend on the width but not on the list's height. The plan is unchanged here, so
    // the indices of the held rows stay valid.
    if (! layout.rows.empty() && layout.rows.front().width != getWidth())
    {
        layout = layoutLibraryRows (rowIsFolder, getWidth());
        for (auto& row : held)
        {
            const auto& box = layout.rows[(size_t) row.index];
            row.component->setBounds (box.x, box.y, box.width, box.height);
        }
    }

    // Only the height: the list keeps its place in the viewport.
    if (getHeight() != layout.height)
        setSize (getWidth(), layout.height);

    showRowsInView (false);
    repaint();
}

// The viewport scrolls the list by moving it, and resizes the parent it lies in.
void SidebarComponent::ItemList::moved()
{
    showRowsInView (false);
}

void SidebarComponent::ItemList::parentSizeChanged()
{
    showRowsInView (false);
}

//==============================================================================
SidebarComponent::FolderItem::FolderItem (AppState& state, const LibraryRow& shownRow)
    : appState (&state), row (shownRow)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// Compares just what paint and mouseUp use, so a rebuild that leaves this folder as it was costs
// no repaint.
void SidebarComponent::FolderItem::show (const LibraryRow& newRow)
{
    if (newRow.folder == row.folder && newRow.colourNumber == row.colourNumber && newRow.collapsed == row.collapsed
        && newRow.count == row.count)
        return;

    row = newRow;
    repaint();
}

void SidebarComponent::FolderItem::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SidebarComponent::FolderItem::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

// The row's own state is not changed here: the arrow turns when the model's broadcast leads to
// show.
void SidebarComponent::FolderItem::mouseUp (const juce::MouseEvent& event)
{
    // The opposite of what the row showed, so the folder ends as the user asked even when
    // another instance changed it meanwhile.
    if (getLocalBounds().contains (event.getPosition()))
        appState->setFolderCollapsed (row.folder, ! row.collapsed);
}

void SidebarComponent::FolderItem::paint (juce::Graphics& g)
{
    const float cy = (float) getHeight() / 2.0f;
    const float width = (float) getWidth();

    if (hovered)
    {
        g.setColour (theme::hover (*this));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
    }

    // Points right when collapsed and down when open. Both shapes are centred on x = 7, so it does
    // not jump sideways.
    juce::Path chevron;
    if (row.collapsed)
        chevron.addTriangle (4.75f, cy - 4.0f, 4.75f, cy + 4.0f, 9.25f, cy);
    else
        chevron.addTriangle (3.0f, cy - 2.25f, 11.0f, cy - 2.25f, 7.0f, cy + 2.25f);
    g.setColour (theme::textSecondary (*this).withAlpha ((juce::uint8) (hovered ? 0xff : 0xb2)));
    g.fillPath (chevron);

    g.setColour (folderColour (*this, row.colourNumber));
    g.fillRoundedRectangle (16.0f, cy - 5.0f, 10.0f, 10.0f, 2.5f);

    g.setColour (theme::textMuted (*this));
    g.setFont (theme::sansFont (*this, 12.0f));
    // At a width of 200 the count is right-aligned in 164 to 192 and the name may use 32 to 160,
    // so a long name is cut off before it reaches the number.
    g.drawText (juce::String (row.count), juce::Rectangle<float> (width - 36.0f, 0.0f, 28.0f, (float) getHeight()),
                juce::Justification::centredRight, true);

    g.setColour (theme::text (*this));
    g.setFont (theme::sansFont (*this, 13.0f, juce::Font::bold));
    g.drawText (row.folder, juce::Rectangle<float> (32.0f, 0.0f, juce::jmax (0.0f, width - 72.0f), (float) getHeight()),
                juce::Justification::centredLeft, true);
}

//==============================================================================
SidebarComponent::SavedItem::SavedItem (AppState& state, const LibraryRow& shownRow)
    : appState (&state), row (shownRow)
{
}

// With withSummary false the new row's chord summary has not been made and must not be shown.
void SidebarComponent::SavedItem::show (const LibraryRow& newRow, bool withSummary)
{
    auto shown = newRow;
    // Carried over before the comparison below, or the missing summary would look like a change
    // and wipe the text.
    if (! withSummary)
        shown.chordSummary = row.chordSummary;

    if (shown.folder == row.folder && shown.name == row.name && shown.chordSummary == row.chordSummary
        && shown.savedId == row.savedId)
        return;

    row = std::move (shown);
    repaint();
}

// Acts only when the pointer crosses the edge of the zone, so moving within it neither repaints
// nor sets the cursor.
void SidebarComponent::SavedItem::updateDeleteHover (juce::Point<int> position)
{
    const bool in = isInDeleteZone (position.x, position.y, getHeight());
    if (in == deleteHovered)
        return;

    deleteHovered = in;
    setMouseCursor (in ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void SidebarComponent::SavedItem::mouseMove (const juce::MouseEvent& event)
{
    updateDeleteHover (event.getPosition());
}

void SidebarComponent::SavedItem::mouseEnter (const juce::MouseEvent& event)
{
    hovered = true;
    // The pointer can enter straight into the delete zone, before any mouseMove has come.
    updateDeleteHover (event.getPosition());
    repaint();
}

void SidebarComponent::SavedItem::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    deleteHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void SidebarComponent::SavedItem::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
    {
        // Set so that the drag and release events of this same press are ignored and do not load
        // the entry.
        popupClick = true;
        showRowMenu();
        return;
    }

    popupClick = false;
    // A press that starts on the trash can never turns into a drag of the row.
    pressedOnDelete = isInDeleteZone (event.x, event.y, getHeight());
    dragging = false;
}

void SidebarComponent::SavedItem::mouseDrag (const juce::MouseEvent& event)
{
    if (popupClick || pressedOnDelete)
        return;

    if (! dragging)
    {
        // Small movements still count as a click. Once the drag has begun it goes on, even if the
        // pointer returns to where it started.
        if (event.getDistanceFromDragStart() < rowDragThreshold)
            return;

        dragging = true;
        setAlpha (0.55f);
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }

    // Converted to the list's coordinates, because the list compares the position with its boxes.
    if (onMove)
        if (auto* list = getParentComponent())
            onMove (this, event.getEventRelativeTo (list).getPosition(), false);
}

void SidebarComponent::SavedItem::mouseUp (const juce::MouseEvent& event)
{
    if (popupClick)
    {
        popupClick = false;
        return;
    }

    if (dragging)
    {
        // Cleared before the drop is reported: showRowsInView holds on to a row as long as it says
        // it is being dragged.
        dragging = false;
        setAlpha (1.0f);
        setMouseCursor (juce::MouseCursor::NormalCursor);
        if (onMove)
            if (auto* list = getParentComponent())
                onMove (this, event.getEventRelativeTo (list).getPosition(), true);
        return;
    }

    // A press that never became a drag is a click, and the place of the release chooses between
    // the two questions.
    if (isInDeleteZone (event.x, event.y, getHeight()))
        askToDelete();
    else
        askToLoad();
}

void SidebarComponent::SavedItem::showRowMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Duplicate");
    menu.setLookAndFeel (&getLookAndFeel());

    // The row may be gone by the time the menu answers (any broadcast rebuilds the rows):
    // the list lives as long as the sidebar, and the entry is known by its id.
    const juce::Component::SafePointer<ItemList> list (findParentComponentOfClass<ItemList>());
    // The row is copied into seen, so the dialog gets its texts without this component. A
    // dismissed menu answers 0 and nothing happens.
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition().withParentComponent (findParentEditor (this)),
                        [list, seen = row] (int result)
                        {
                            if (result == 1 && list != nullptr)
                                list->showDuplicateDialog (seen);
                        });
}

void SidebarComponent::SavedItem::askToLoad()
{
    auto& state = *appState;

    // With no chords there is nothing to lose, so the entry is loaded without asking.
    if (state.chords.empty())
    {
        state.loadSaved (row.savedId);
        return;
    }

    // The id is copied because this row may be deleted while the question is open; the state is
    // held by reference and must still be there.
    OstinelDialogOverlay::showMessage (this, "Replace Progression", "This will replace your current progression. Continue?",
                                       overwriteOrCancel, [&state, savedId = row.savedId] (int result)
                                       {
                                           if (result == 0)
                                               state.loadSaved (savedId);
                                       });
}

void SidebarComponent::SavedItem::askToDelete()
{
    auto& state = *appState;
    // Here "Cancel" comes first, so the confirming answer is 1, not 0 as when loading.
    OstinelDialogOverlay::showMessage (this, "Delete Progression", "Delete \"" + row.name + "\"? This cannot be undone.",
                                       { { "Cancel" }, { "Delete", true } }, [&state, savedId = row.savedId] (int result)
                                       {
                                           if (result == 1)
                                               state.deleteSaved (savedId);
                                       });
}

void SidebarComponent::SavedItem::paint (juce::Graphics& g)
{
    // The 38 px are 28 on the left for the icon and 10 on the right. At a width of 200 the fill
    // runs from 28 to 190 and the text from 32 to 186.
    const float textWidth = (float) juce::jmax (0, getWidth() - 38);
    const float height = (float) getHeight();

    if (hovered)
    {
        g.setColour (theme::accentGreenSoft (*this));
        g.fillRoundedRectangle (28.0f, 0.0f, textWidth, height, 6.0f);
        // The height is halved as an integer to keep the icon on whole pixels: a height of 47 puts
        // its top at 16, not 16.5.
        drawDeleteIcon (g, { 10.0f, (float) (getHeight() / 2) - 7.0f, 14.0f, 14.0f },
                        deleteHovered ? theme::accentCoral (*this) : theme::textSecondary (*this));
    }

    g.setColour (hovered ? theme::accentHover (*this) : theme::text (*this));
    g.setFont (theme::sansFont (*this, 14.0f, juce::Font::bold));
    g.drawText (row.name, juce::Rectangle<float> (32.0f, 6.0f, juce::jmax (0.0f, textWidth - 8.0f), 18.0f),
                juce::Justification::centredLeft, true);

    g.setColour (theme::textMuted (*this).withAlpha ((juce::uint8) 0xcc));
    g.setFont (theme::monoFont (*this, 12.0f));
    g.drawText (row.chordSummary, juce::Rectangle<float> (32.0f, 26.0f, juce::jmax (0.0f, textWidth - 8.0f), 16.0f),
                juce::Justification::centredLeft, true);
}

} // namespace ostinel
