#pragma once

#include "SidebarComponent.h"
#include "ui/dialogs/logic/LibraryRows.h"

#include <utility>
#include <vector>

// The rows of the saved-library sidebar. A folder row expands or collapses its folder; a
// progression row loads its progression (asking first when that replaces chords), deletes
// it from the icon at its left end (asking first), duplicates it from its right-click menu
// through the save dialog, and moves it to another folder when dragged onto that folder.
//
// Rows are rebuilt from the model on every broadcast, so a dialog or menu answered later
// never holds a row: it keeps the progression's id (and the name and folder the user saw)
// and acts on that entry, which AppState looks up again after re-reading the file. An
// entry that another instance removed meanwhile is not found and nothing changes.
// Message thread only.
namespace ostinel
{

class SidebarComponent::ItemList : public juce::Component
{
public:
    ItemList();
    ~ItemList() override;

    // Discards every row and makes them again from appState's library.
    void buildRows (AppState& appState);

    // The folder whose rows are highlighted while a progression is dragged; empty: none.
    void setDropTarget (const juce::String& folderName);
    const juce::String& getDropTarget() const noexcept { return dropTarget; }

    // The duplicate dialog for a progression as the user saw it, opened near its row when
    // that still exists, else near the list.
    void showDuplicateDialog (const LibraryRow& seen);

    int getNumRows() const noexcept { return rows.size(); }
    juce::Component* getRow (int index) const noexcept { return rows[index]; }
    bool isFolderRow (int index) const;
    juce::String getRowFolder (int index) const;
    const std::vector<std::pair<int, int>>& getGroupSpans() const noexcept { return groupSpans; }
    SavedItem* findSavedItem (const juce::String& savedId) const;
    FolderItem* findFolderItem (const juce::String& folderName) const;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void handleMove (SavedItem& item, juce::Point<int> position, bool dropped);
    std::vector<IntBox> rowBoxes() const;

    AppState* appState = nullptr;
    juce::OwnedArray<juce::Component> rows;
    std::vector<bool> rowIsFolder;
    std::vector<juce::String> rowFolder;
    std::vector<std::pair<int, int>> groupSpans;
    juce::String dropTarget;

    JUCE_DECLARE_NON_COPYABLE (ItemList)
};

//==============================================================================
// A folder: chevron, colour swatch, name and number of progressions; a click toggles it.
class SidebarComponent::FolderItem : public juce::Component
{
public:
    FolderItem (AppState& appState, const LibraryRow& row);

    const juce::String& getName() const noexcept { return row.folder; }
    bool isShownCollapsed() const noexcept { return row.collapsed; }
    int getCount() const noexcept { return row.count; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    AppState* appState;
    LibraryRow row;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE (FolderItem)
};

//==============================================================================
// A saved progression: its name and chord summary, the delete icon while hovered.
class SidebarComponent::SavedItem : public juce::Component
{
public:
    SavedItem (AppState& appState, const LibraryRow& row);

    // Installed by the list: the item, the pointer in the list's coordinates, and whether
    // this is the drop (else the drag goes on).
    std::function<void (SavedItem*, juce::Point<int>, bool)> onMove;

    const LibraryRow& getSeen() const noexcept { return row; }
    bool isHovered() const noexcept { return hovered; }
    bool isDragging() const noexcept { return dragging; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void updateDeleteHover (juce::Point<int> position);
    void showRowMenu();
    void askToLoad();
    void askToDelete();

    AppState* appState;
    LibraryRow row;
    bool hovered = false;
    bool deleteHovered = false;
    bool dragging = false;
    bool pressedOnDelete = false;
    bool popupClick = false;

    JUCE_DECLARE_NON_COPYABLE (SavedItem)
};

} // namespace ostinel
