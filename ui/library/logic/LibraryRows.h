#pragma once

#include "core/model/LibraryRecords.h"
#include "ui/look/logic/OverlayGeometry.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// What the saved-library sidebar shows, worked out from the library lists alone: its rows,
// where they go, which folder a dragged progression is over, and the header and count
// texts. The sidebar's components draw these; the rules are tested without a window.
// Any thread (the lists are the caller's).
namespace ostinel
{

// One row of the list: a folder, or a saved progression inside an expanded folder.
struct LibraryRow
{
    bool isFolder = false;
    juce::String folder;          // a folder row's own name, a progression row's folder

    // Folder rows
    int colourNumber = 0;         // the Folder's colour number
    bool collapsed = false;
    int count = 0;                // progressions in the folder

    // Progression rows
    juce::String savedId;
    juce::String name;
    juce::String chordSummary;
};

// Folders in the library's order, each followed by its progressions in library order
// unless it is collapsed. A progression belongs to a folder whose name equals its folder
// text exactly; folders holding none get no row, and a folder name listed twice in the
// file is shown once (its progressions would otherwise appear twice).
std::vector<LibraryRow> buildLibraryRows (const std::vector<SavedProgression>& savedProgressions,
                                          const std::vector<Folder>& folders);

// The same rows without their texts, made in one pass over the library: where each row
// comes from. A list of thousands of progressions shows a screenful of them, so only the
// rows shown need their texts (describeLibraryRow), and their chord summaries most of all.
struct LibraryRowPlan
{
    struct Row
    {
        int folder = -1;          // index into the folders: the first folder of that name
        int entry = -1;           // index into the saved progressions; -1 on a folder row
        bool isFolder() const noexcept { return entry < 0; }
    };

    std::vector<Row> rows;
    std::vector<int> entriesInFolder;         // per folder index; 0 for a name listed again
    bool allHoldingFoldersCollapsed = false;  // at least one folder holds progressions, and each such is collapsed
};

LibraryRowPlan planLibraryRows (const std::vector<SavedProgression>& savedProgressions,
                                const std::vector<Folder>& folders);

// Row index of the plan as buildLibraryRows gives it, its chord summary made only when asked.
LibraryRow describeLibraryRow (const LibraryRowPlan& plan, size_t index,
                               const std::vector<SavedProgression>& savedProgressions,
                               const std::vector<Folder>& folders, bool withSummary);

// The chords' display symbols joined by " · "; empty without chords.
juce::String chordSummaryOf (const SavedProgression& entry);

// Names of the folders that hold at least one progression, in the library's order, each
// once: the folder list of the save dialog, and the folders the header link looks at.
juce::StringArray foldersHoldingProgressions (const std::vector<SavedProgression>& savedProgressions,
                                              const std::vector<Folder>& folders);

// True when at least one folder holds progressions and every such folder is collapsed.
bool allFoldersWithProgressionsCollapsed (const std::vector<SavedProgression>& savedProgressions,
                                          const std::vector<Folder>& folders);

// "Expand all" while every folder with progressions is collapsed, else "Collapse all".
juce::String headerLinkText (const std::vector<SavedProgression>& savedProgressions,
                             const std::vector<Folder>& folders);
juce::String headerLinkText (bool allHoldingFoldersCollapsed);

// The two-line count under the list: "chords in session · 3\nsaved · 40".
juce::String libraryCountsText (int chordCount, int savedCount);

// Row of the folder colour table for a colour number (any int, negative ones included).
int folderColourRow (int colourNumber) noexcept;

//==============================================================================
// Where the rows go in the list, top to bottom with 2 px between rows.
struct LibraryRowsLayout
{
    static constexpr int folderRowHeight = 26;
    static constexpr int savedRowHeight = 48;
    static constexpr int rowGap = 2;

    std::vector<IntBox> rows;                       // one per row, in order
    std::vector<std::pair<int, int>> groupSpans;    // start and end y of each expanded folder's progressions
    int height = 1;                                 // the list's own height
};

LibraryRowsLayout layoutLibraryRows (const std::vector<bool>& rowIsFolder, int width);

// The folder a progression of draggedFolder is dropped on at height y of the list: the
// folder of the row whose vertical extent holds y; empty over a gap, outside the rows, or
// over the progression's own folder (compared ignoring case, as the library does).
juce::String dropTargetFolder (const std::vector<IntBox>& rows, const std::vector<juce::String>& rowFolders,
                               int y, const juce::String& draggedFolder);

} // namespace ostinel
