/*
 * Turns the saved progressions and folders into what the sidebar list displays, as plain values
 * computed from the arguments alone. Planning comes first: it reduces the library to index pairs,
 * and those are turned into texts one row at a time, so a caller can describe just the rows it
 * needs. The folder list, the collapsed check and the header text go through the same plan, which
 * keeps them in agreement with the rows. Layout needs only the kind of each row, and the drop
 * lookup then searches the boxes that layout produced.
 */
#include "LibraryRows.h"

#include "core/theory/TheorySymbols.h"

#include <algorithm>
#include <unordered_map>

namespace ostinel
{
namespace
{
    // Goes through fromUTF8 because the dot is not ASCII, which juce::String's plain char
    // constructor expects.
    const juce::String dotSeparator = juce::String::fromUTF8 (" \xc2\xb7 ");   // " · "
}

// Groups entries by folder with a counting sort, so the work grows with folders plus entries
// rather than their product.
LibraryRowPlan planLibraryRows (const std::vector<SavedProgression>& savedProgressions,
                                const std::vector<Folder>& folders)
{
    LibraryRowPlan plan;
    plan.entriesInFolder.assign (folders.size(), 0);

    // The folders as shown: library order, a name listed twice taken once (exactly: the
    // file can hold "Jazz" and "jazz").
    std::unordered_map<juce::String, int> folderNamed;
    folderNamed.reserve (folders.size());
    // emplace leaves an existing key alone, so a repeated name keeps its first index and the later
    // listing counts 0 entries.
    for (size_t i = 0; i < folders.size(); ++i)
        folderNamed.emplace (folders[i].name, (int) i);

    // Stays -1 for an entry whose folder text matches no folder; it is neither counted nor given a
    // row.
    std::vector<int> folderOfEntry (savedProgressions.size(), -1);
    for (size_t i = 0; i < savedProgressions.size(); ++i)
    {
        if (const auto found = folderNamed.find (savedProgressions[i].folder); found != folderNamed.end())
        {
            folderOfEntry[i] = found->second;
            ++plan.entriesInFolder[(size_t) found->second];
        }
    }

    // Each folder's progressions in library order: where each folder's run starts in one list.
    std::vector<int> runStart (folders.size() + 1, 0);
    // With entries in folders B, A, B and folders A, B, the counts 1, 2 give starts 0, 1, 3 and
    // the order 1, 0, 2. The extra last element is the total, so back() is valid even without
    // folders.
    for (size_t f = 0; f < folders.size(); ++f)
        runStart[f + 1] = runStart[f] + plan.entriesInFolder[f];
    std::vector<int> inFolderOrder ((size_t) runStart.back());
    // A copy, because filling advances these positions while runStart must still bound each run
    // below.
    auto next = runStart;
    for (size_t i = 0; i < savedProgressions.size(); ++i)
        if (const auto f = folderOfEntry[i]; f >= 0)
            inFolderOrder[(size_t) next[(size_t) f]++] = (int) i;

    bool anyHolding = false, allCollapsed = true;
    for (size_t f = 0; f < folders.size(); ++f)
    {
        if (plan.entriesInFolder[f] == 0)
            continue;

        anyHolding = true;
        allCollapsed = allCollapsed && folders[f].collapsed;
        plan.rows.push_back ({ (int) f, -1 });

        if (! folders[f].collapsed)
            for (int k = runStart[f]; k < runStart[f + 1]; ++k)
                plan.rows.push_back ({ (int) f, inFolderOrder[(size_t) k] });
    }

    // allCollapsed starts true, so without anyHolding a library with no filled folder would count
    // as collapsed and offer "Expand all".
    plan.allHoldingFoldersCollapsed = anyHolding && allCollapsed;
    return plan;
}

// The plan holds bare indices, unchecked here: it must come from these same two lists, unchanged
// since. Without withSummary the chord summary is left empty.
LibraryRow describeLibraryRow (const LibraryRowPlan& plan, size_t index,
                               const std::vector<SavedProgression>& savedProgressions,
                               const std::vector<Folder>& folders, bool withSummary)
{
    const auto& planned = plan.rows[index];
    const auto& folder = folders[(size_t) planned.folder];

    LibraryRow row;
    row.isFolder = planned.isFolder();
    row.folder = folder.name;

    if (row.isFolder)
    {
        row.colourNumber = folder.color;
        row.collapsed = folder.collapsed;
        row.count = plan.entriesInFolder[(size_t) planned.folder];
        return row;
    }

    const auto& entry = savedProgressions[(size_t) planned.entry];
    row.savedId = entry.id;
    row.name = entry.name;
    if (withSummary)
        row.chordSummary = chordSummaryOf (entry);
    return row;
}

std::vector<LibraryRow> buildLibraryRows (const std::vector<SavedProgression>& savedProgressions,
                                          const std::vector<Folder>& folders)
{
    const auto plan = planLibraryRows (savedProgressions, folders);
    std::vector<LibraryRow> rows;
    rows.reserve (plan.rows.size());
    for (size_t i = 0; i < plan.rows.size(); ++i)
        rows.push_back (describeLibraryRow (plan, i, savedProgressions, folders, true));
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
    const auto plan = planLibraryRows (savedProgressions, folders);
    juce::StringArray names;
    for (size_t f = 0; f < folders.size(); ++f)
        if (plan.entriesInFolder[f] > 0)
            names.add (folders[f].name);
    return names;
}

bool allFoldersWithProgressionsCollapsed (const std::vector<SavedProgression>& savedProgressions,
                                          const std::vector<Folder>& folders)
{
    return planLibraryRows (savedProgressions, folders).allHoldingFoldersCollapsed;
}

juce::String headerLinkText (bool allHoldingFoldersCollapsed)
{
    return allHoldingFoldersCollapsed ? "Expand all" : "Collapse all";
}

juce::String headerLinkText (const std::vector<SavedProgression>& savedProgressions,
                             const std::vector<Folder>& folders)
{
    return headerLinkText (allFoldersWithProgressionsCollapsed (savedProgressions, folders));
}

juce::String libraryCountsText (int chordCount, int savedCount)
{
    return "chords in session" + dotSeparator + juce::String (chordCount) + "\nsaved" + dotSeparator
           + juce::String (savedCount);
}

int folderColourRow (int colourNumber) noexcept
{
    // % keeps the sign of a negative number, so -3 gives -3, then 7, and 23 gives 3. Reducing
    // before adding 10 also keeps the sum from overflowing.
    return ((colourNumber % 10) + 10) % 10;
}

//==============================================================================
LibraryRowsLayout layoutLibraryRows (const std::vector<bool>& rowIsFolder, int width)
{
    LibraryRowsLayout layout;
    int y = 0;
    int spanStart = -1;

    for (const bool isFolder : rowIsFolder)
    {
        int height = LibraryRowsLayout::savedRowHeight;

        if (isFolder)
        {
            // For a folder and two progressions, the rows start at 0, 28 and 78 and the next
            // folder at 128, giving the span 28 to 126. A folder without rows would end before its
            // start (26 against 28) and gets none.
            if (spanStart >= 0 && y - LibraryRowsLayout::rowGap > spanStart)
                layout.groupSpans.emplace_back (spanStart, y - LibraryRowsLayout::rowGap);
            height = LibraryRowsLayout::folderRowHeight;
            spanStart = y + height + LibraryRowsLayout::rowGap;
        }

        layout.rows.push_back ({ 0, y, width, height });
        y += height + LibraryRowsLayout::rowGap;
    }

    // The last folder has no following folder row to close its span.
    if (spanStart >= 0 && ! layout.rows.empty() && layout.rows.back().bottom() > spanStart)
        layout.groupSpans.emplace_back (spanStart, layout.rows.back().bottom());

    layout.height = std::max (y, 1);
    return layout;
}

juce::String dropTargetFolder (const std::vector<IntBox>& rows, const std::vector<juce::String>& rowFolders,
                               int y, const juce::String& draggedFolder)
{
    for (size_t i = 0; i < rows.size() && i < rowFolders.size(); ++i)
    {
        // The bottom edge is exclusive: a folder row at 0 holds y 0 to 25, while 26 and 27 fall in
        // the gap.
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
