/*
 * Builds the rows of the library list from the saved progressions and their folders, and lays them
 * out. A progression belongs to a folder by the exact folder name, and every function here that
 * takes folders goes through the same two helpers, so the rows, the folder names and the header
 * link agree on which folders count. The layout works from the folder flags of the rows alone, and
 * the drop target is found from row boxes and a matching list of folder names.
 */
#include "LibraryRows.h"

#include "core/theory/TheorySymbols.h"

#include <algorithm>

namespace ostinel
{
namespace
{
    const juce::String dotSeparator = juce::String::fromUTF8 (" \xc2\xb7 ");   // " · "

    std::vector<const SavedProgression*> progressionsIn (const std::vector<SavedProgression>& savedProgressions,
                                                         const juce::String& folderName)
    {
        // The pointers lead into the caller's vector, so they hold only while it lives and isn't
        // changed. The same goes for distinctFolders.
        std::vector<const SavedProgression*> inFolder;
        for (const auto& entry : savedProgressions)
            if (entry.folder == folderName)
                inFolder.push_back (&entry);
        return inFolder;
    }

    // The folders as shown: library order, a name listed twice taken once.
    std::vector<const Folder*> distinctFolders (const std::vector<Folder>& folders)
    {
        std::vector<const Folder*> distinct;
        juce::StringArray seen;
        for (const auto& folder : folders)
        {
            if (seen.contains (folder.name))   // exact: the file can hold "Jazz" and "jazz"
                continue;
            seen.add (folder.name);
            distinct.push_back (&folder);
        }
        return distinct;
    }
}

std::vector<LibraryRow> buildLibraryRows (const std::vector<SavedProgression>& savedProgressions,
                                          const std::vector<Folder>& folders)
{
    std::vector<LibraryRow> rows;

    for (const auto* folder : distinctFolders (folders))
    {
        const auto entries = progressionsIn (savedProgressions, folder->name);
        // A folder without progressions gets no row. Rows are made per folder, so a progression
        // whose folder name is not in the list gets none either.
        if (entries.empty())
            continue;

        LibraryRow folderRow;
        folderRow.isFolder = true;
        folderRow.folder = folder->name;
        folderRow.colourNumber = folder->color;
        folderRow.collapsed = folder->collapsed;
        folderRow.count = (int) entries.size();
        rows.push_back (folderRow);

        // Skipped only after the folder row is added, so a collapsed folder still shows its count.
        if (folder->collapsed)
            continue;

        for (const auto* entry : entries)
        {
            LibraryRow row;
            row.folder = folder->name;
            row.savedId = entry->id;
            row.name = entry->name;
            row.chordSummary = chordSummaryOf (*entry);
            rows.push_back (row);
        }
    }

    return rows;
}

juce::String chordSummaryOf (const SavedProgression& entry)
{
    juce::StringArray symbols;
    for (const auto& chord : entry.chords)
        symbols.add (TheorySymbols::chordNameWithSigns (chord.display));
    return symbols.joinIntoString (dotSeparator);
}

juce::StringArray foldersHoldingProgressions (const std::vector<SavedProgression>& savedProgressions,
                                              const std::vector<Folder>& folders)
{
    juce::StringArray names;
    for (const auto* folder : distinctFolders (folders))
        if (! progressionsIn (savedProgressions, folder->name).empty())
            names.add (folder->name);
    return names;
}

bool allFoldersWithProgressionsCollapsed (const std::vector<SavedProgression>& savedProgressions,
                                          const std::vector<Folder>& folders)
{
    bool anyHolding = false;
    for (const auto* folder : distinctFolders (folders))
    {
        if (progressionsIn (savedProgressions, folder->name).empty())
            continue;
        // Needed to tell "all collapsed" from "nothing to collapse": without any progression in a
        // folder the answer is false and the header link reads "Collapse all".
        anyHolding = true;
        if (! folder->collapsed)
            return false;
    }
    return anyHolding;
}

juce::String headerLinkText (const std::vector<SavedProgression>& savedProgressions,
                             const std::vector<Folder>& folders)
{
    return allFoldersWithProgressionsCollapsed (savedProgressions, folders) ? "Expand all" : "Collapse all";
}

juce::String libraryCountsText (int chordCount, int savedCount)
{
    return "chords in session" + dotSeparator + juce::String (chordCount) + "\nsaved" + dotSeparator
           + juce::String (savedCount);
}

int folderColourRow (int colourNumber) noexcept
{
    // The remainder of a negative number is negative in C++, so 10 is added and the remainder
    // taken again: -3 gives 7, -10 gives 0 and 12 gives 2.
    return ((colourNumber % 10) + 10) % 10;
}

//==============================================================================
LibraryRowsLayout layoutLibraryRows (const std::vector<bool>& rowIsFolder, int width)
{
    LibraryRowsLayout layout;
    int y = 0;
    // Where the rows under the current folder begin; -1 until the first folder, so saved rows
    // ahead of it belong to no span.
    int spanStart = -1;

    for (const bool isFolder : rowIsFolder)
    {
        int height = LibraryRowsLayout::savedRowHeight;

        if (isFolder)
        {
            // A new folder closes the span of the one before. y already includes the gap after the
            // last row, so taking it off gives that row's bottom. A folder with no rows under it
            // leaves y equal to spanStart and adds no span, which means spans can't be matched to
            // folders by index.
            if (spanStart >= 0 && y - LibraryRowsLayout::rowGap > spanStart)
                layout.groupSpans.emplace_back (spanStart, y - LibraryRowsLayout::rowGap);
            height = LibraryRowsLayout::folderRowHeight;
            spanStart = y + height + LibraryRowsLayout::rowGap;
        }

        layout.rows.push_back ({ 0, y, width, height });
        y += height + LibraryRowsLayout::rowGap;
    }

    // No folder follows the last group, so its span is closed here.
    if (spanStart >= 0 && ! layout.rows.empty() && layout.rows.back().bottom() > spanStart)
        layout.groupSpans.emplace_back (spanStart, layout.rows.back().bottom());

    // The height includes the gap after the last row, and is at least 1 for an empty list.
    layout.height = std::max (y, 1);
    return layout;
}

juce::String dropTargetFolder (const std::vector<IntBox>& rows, const std::vector<juce::String>& rowFolders,
                               int y, const juce::String& draggedFolder)
{
    // Stops at the shorter list, so a row without a folder name is no target. The empty text means
    // no target: y in a gap or outside the rows, or on a row of the folder the dragged entry is
    // already in.
    for (size_t i = 0; i < rows.size() && i < rowFolders.size(); ++i)
    {
        if (y >= rows[i].y && y < rows[i].bottom())
        {
            if (rowFolders[i].compareIgnoreCase (draggedFolder) == 0)
                return {};
            return rowFolders[i];
        }
    }
    return {};
}

} // namespace ostinel
