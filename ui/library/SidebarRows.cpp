#include "SidebarRows.h"

#include "logic/SidebarLayout.h"
#include "ui/dialogs/ComponentSearches.h"
#include "ui/dialogs/SaveDialogContent.h"
#include "ui/look/EmbeddedResources.h"
#include "ui/look/OstinelDialogOverlay.h"
#include "ui/look/Theme.h"

namespace ostinel
{
namespace
{
    // The folder swatches, one row per colour number modulo 10: dark, light.
    struct FolderColour
    {
        juce::uint32 dark, light;
    };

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

    const std::vector<DialogButtonSpec> overwriteOrCancel { { "Overwrite", true }, { "Cancel" } };
}

//==============================================================================
SidebarComponent::ItemList::ItemList() = default;

SidebarComponent::ItemList::~ItemList() = default;

void SidebarComponent::ItemList::buildRows (AppState& state)
{
    appState = &state;
    // Taken off the list first: a row deleted while it is still a child searches the
    // list for itself, which makes clearing thousands of rows quadratic.
    removeAllChildren();
    rows.clear();
    rowIsFolder.clear();
    rowFolder.clear();
    dropTarget.clear();

    for (const auto& row : buildLibraryRows (state.savedProgressions, state.folders))
    {
        if (row.isFolder)
        {
            addAndMakeVisible (rows.add (new FolderItem (state, row)));
        }
        else
        {
            auto* item = new SavedItem (state, row);
            item->onMove = [this] (SavedItem* moved, juce::Point<int> position, bool dropped)
            {
                if (moved != nullptr)
                    handleMove (*moved, position, dropped);
            };
            addAndMakeVisible (rows.add (item));
        }

        rowIsFolder.push_back (row.isFolder);
        rowFolder.push_back (row.folder);
    }

    resized();
}

void SidebarComponent::ItemList::setDropTarget (const juce::String& folderName)
{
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

SidebarComponent::SavedItem* SidebarComponent::ItemList::findSavedItem (const juce::String& savedId) const
{
    for (auto* row : rows)
        if (auto* item = dynamic_cast<SavedItem*> (row); item != nullptr && item->getSeen().savedId == savedId)
            return item;
    return nullptr;
}

SidebarComponent::FolderItem* SidebarComponent::ItemList::findFolderItem (const juce::String& folderName) const
{
    for (auto* row : rows)
        if (auto* folder = dynamic_cast<FolderItem*> (row); folder != nullptr && folder->getName() == folderName)
            return folder;
    return nullptr;
}

std::vector<IntBox> SidebarComponent::ItemList::rowBoxes() const
{
    std::vector<IntBox> boxes;
    for (auto* row : rows)
    {
        const auto b = row->getBounds();
        boxes.push_back ({ b.getX(), b.getY(), b.getWidth(), b.getHeight() });
    }
    return boxes;
}

void SidebarComponent::ItemList::handleMove (SavedItem& item, juce::Point<int> position, bool dropped)
{
    const auto target = dropTargetFolder (rowBoxes(), rowFolder, position.y, item.getSeen().folder);

    if (! dropped)
    {
        setDropTarget (target);
        return;
    }

    // Cleared before the move: the model's broadcast rebuilds the rows later.
    setDropTarget ({});

    if (target.isNotEmpty() && appState != nullptr)
        appState->moveSavedToFolder (item.getSeen().savedId, target);
}

void SidebarComponent::ItemList::showDuplicateDialog (const LibraryRow& seen)
{
    if (appState == nullptr)
        return;

    auto& state = *appState;
    juce::Component* near = findSavedItem (seen.savedId);
    if (near == nullptr)
        near = this;

    auto content = std::make_unique<SaveDialogContent> (state);
    content->setInitialText (seen.folder, seen.name + " copy");
    auto* fields = content.get();

    const juce::Component::SafePointer<OstinelDialogOverlay> overlay (OstinelDialogOverlay::showContent (
        near, "Duplicate Progression", std::move (content), { { "Cancel" }, { "Save", true } },
        [&state, savedId = seen.savedId, shown = juce::Component::SafePointer<SaveDialogContent> (fields)] (int result)
        {
            if (result != 1 || shown == nullptr || ! shown->hasBothNames())
                return;

            state.duplicateSaved (savedId, shown->getProgressionName(), shown->getFolderName());
        }));

    if (overlay == nullptr)
        return;

    fields->onChange = [fields, overlay]
    {
        if (overlay != nullptr)
            fields->updateSaveNewEnabled (*overlay);
    };
    fields->onReturn = [overlay]
    {
        if (overlay != nullptr && overlay->getNumButtons() >= 2)
            overlay->pressButton (1);
    };
    fields->onEscape = [overlay]
    {
        if (overlay != nullptr)
            overlay->finish (-1);
    };
    fields->onChange();
}

void SidebarComponent::ItemList::paint (juce::Graphics& g)
{
    if (dropTarget.isNotEmpty())
    {
        juce::Rectangle<int> group;
        for (int i = 0; i < rows.size(); ++i)
        {
            const auto bounds = rows[i]->getBounds();
            if (! bounds.isEmpty() && rowFolder[(size_t) i].compareIgnoreCase (dropTarget) == 0)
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
    for (const auto& [start, end] : groupSpans)
        g.fillRect (7, start + 2, 1, end - start - 4);
}

void SidebarComponent::ItemList::resized()
{
    const auto layout = layoutLibraryRows (rowIsFolder, getWidth());

    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& box = layout.rows[(size_t) i];
        rows[i]->setBounds (box.x, box.y, box.width, box.height);
    }

    groupSpans = layout.groupSpans;

    // Only the height: the list keeps its place in the viewport.
    if (getHeight() != layout.height)
        setSize (getWidth(), layout.height);

    repaint();
}

//==============================================================================
SidebarComponent::FolderItem::FolderItem (AppState& state, const LibraryRow& shownRow)
    : appState (&state), row (shownRow)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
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
        popupClick = true;
        showRowMenu();
        return;
    }

    popupClick = false;
    pressedOnDelete = isInDeleteZone (event.x, event.y, getHeight());
    dragging = false;
}

void SidebarComponent::SavedItem::mouseDrag (const juce::MouseEvent& event)
{
    if (popupClick || pressedOnDelete)
        return;

    if (! dragging)
    {
        if (event.getDistanceFromDragStart() < rowDragThreshold)
            return;

        dragging = true;
        setAlpha (0.55f);
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }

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
        dragging = false;
        setAlpha (1.0f);
        setMouseCursor (juce::MouseCursor::NormalCursor);
        if (onMove)
            if (auto* list = getParentComponent())
                onMove (this, event.getEventRelativeTo (list).getPosition(), true);
        return;
    }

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

    if (state.chords.empty())
    {
        state.loadSaved (row.savedId);
        return;
    }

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
    OstinelDialogOverlay::showMessage (this, "Delete Progression", "Delete \"" + row.name + "\"? This cannot be undone.",
                                       { { "Cancel" }, { "Delete", true } }, [&state, savedId = row.savedId] (int result)
                                       {
                                           if (result == 1)
                                               state.deleteSaved (savedId);
                                       });
}

void SidebarComponent::SavedItem::paint (juce::Graphics& g)
{
    const float textWidth = (float) juce::jmax (0, getWidth() - 38);
    const float height = (float) getHeight();

    if (hovered)
    {
        g.setColour (theme::accentGreenSoft (*this));
        g.fillRoundedRectangle (28.0f, 0.0f, textWidth, height, 6.0f);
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
