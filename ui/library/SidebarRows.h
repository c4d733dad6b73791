#pragma once

#include "SidebarComponent.h"
#include "ui/library/logic/LibraryRows.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The rows of the saved-library sidebar. A folder row expands or collapses its folder; a
// progression row loads its progression (asking first when that replaces chords), deletes
// it from the icon at its left end (asking first), duplicates it from its right-click menu
// through the save dialog, and moves it to another folder when dragged onto that folder.
//
// The list knows where every row lies (LibraryRowPlan, a few numbers a row), but holds a
// component only for the rows in view and a few screens around them, made as the view
// scrolls to them: a library of thousands of progressions costs a screenful of rows to
// show, to follow a change and to close. After a change of the library the rows it kept
// stay where they still are (their chord summary made again only when their entry
// changed), the others go and the new ones in view are made. A dialog or menu answered
// later never holds a row: it keeps the progression's id (and the name and folder the user
// saw) and acts on that entry, which AppState looks up again after re-reading the file.
// An entry that another instance removed meanwhile is not found and nothing changes.
// Message thread only.
namespace ostinel
{

class SidebarComponent::ItemList : public juce::Component
{
public:
    ItemList();
    ~ItemList() override;

    // Follows appState's library: where the rows lie, and the rows in view.
    void buildRows (AppState& appState);

    // The folder whose rows are highlighted while a progression is dragged; empty: none.
    void setDropTarget (const juce::String& folderName);
    const juce::String& getDropTarget() const noexcept { return dropTarget; }

    // The duplicate dialog for a progression as the user saw it, opened near its row when
    // that still exists, else near the list.
    void showDuplicateDialog (const LibraryRow& seen);

    // Every row of the library, in view or not; getRow is null for a row not made.
    int getNumRows() const noexcept { return (int) plan.rows.size(); }
    juce::Component* getRow (int index) const noexcept;
    bool isFolderRow (int index) const;
    juce::String getRowFolder (int index) const;
    const std::vector<std::pair<int, int>>& getGroupSpans() const noexcept { return layout.groupSpans; }
    SavedItem* findSavedItem (const juce::String& savedId) const;
    FolderItem* findFolderItem (const juce::String& folderName) const;
    bool allHoldingFoldersCollapsed() const noexcept { return plan.allHoldingFoldersCollapsed; }

    // How much the list has made since it was made (row components, chord summaries), and
    // how many rows it holds now: the tests see that a change costs what is in view.
    int getRowsMade() const noexcept { return rowsMade; }
    int getSummariesMade() const noexcept { return summariesMade; }
    int getRowsHeld() const noexcept { return (int) held.size(); }

    // Rows are made this far above and below the view, so that scrolling finds them ready.
    static constexpr int rowsMargin = 1600;

    void paint (juce::Graphics&) override;
    void resized() override;
    void moved() override;
    void parentSizeChanged() override;

private:
    struct HeldRow
    {
        int index = 0;                          // in the plan
        std::unique_ptr<juce::Component> component;
    };

    void showRowsInView (bool libraryChanged);
    std::pair<int, int> rowsInView() const;
    std::unique_ptr<juce::Component> makeRow (const LibraryRow& row);
    void handleMove (SavedItem& item, juce::Point<int> position, bool dropped);

    AppState* appState = nullptr;
    LibraryRowPlan plan;
    LibraryRowsLayout layout;
    std::vector<bool> rowIsFolder;
    std::vector<juce::String> rowFolder;
    std::vector<HeldRow> held;                  // in plan order
    juce::uint64 libraryShown = 0;
    std::optional<juce::StringArray> entriesChanged;
    juce::String dropTarget;
    int rowsMade = 0, summariesMade = 0;

    JUCE_DECLARE_NON_COPYABLE (ItemList)
};

//==============================================================================
// A folder: chevron, colour swatch, name and number of progressions; a click toggles it.
class SidebarComponent::FolderItem : public juce::Component
{
public:
    FolderItem (AppState& appState, const LibraryRow& row);

    // The row again after a change of the library: repainted when it reads otherwise.
    void show (const LibraryRow& newRow);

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

    // The row again after a change of the library, its summary too when withSummary (else
    // the entry's chords did not change): repainted when it reads otherwise.
    void show (const LibraryRow& newRow, bool withSummary);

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
