/*
 * Checks how saved progressions and their folders become the rows of the library list, and where
 * those rows lie. The first group of tests builds rows from a small library and compares them as
 * one line of text, along with the header link, counts and colours. The layout group needs no
 * library: a list of flags, true for a folder and false for a progression, gives the boxes, and
 * the drop test looks up a pointer height in them.
 */
#include "ui/library/logic/LibraryRows.h"

#include <gtest/gtest.h>

namespace
{

using namespace ostinel;

SavedProgression entry (const char* id, const char* name, const char* folder, std::vector<Chord> chords = {})
{
    SavedProgression saved;
    saved.id = id;
    saved.name = name;
    saved.folder = folder;
    saved.chords = std::move (chords);
    return saved;
}

// A library in the order a file keeps it: progressions of two folders interleaved, a
// collapsed folder, a folder left without progressions.
struct SmallLibrary
{
    std::vector<Folder> folders { { "Default", 0, false }, { "Jazz", 1, true }, { "Unused", 2, false }, { "Film", 3, false } };
    std::vector<SavedProgression> saved {
        entry ("01", "Blues", "Default", { Chord ("F", "7"), Chord ("Bb", "7"), Chord ("C", "7") }),
        entry ("02", "Rhythm", "Jazz", { Chord ("Bb", "6"), Chord ("G", "min7") }),
        entry ("03", "Cue", "Film", { Chord ("D", "min") }),
        entry ("04", "Sketch", "Default"),
    };
};

// Folds order, counts and collapsed state into one comparison: a collapsed Jazz with one
// progression reads "[Jazz 1 closed]". Colours, ids and chord summaries are not in the text, so
// they need checks of their own.
juce::String describe (const std::vector<LibraryRow>& rows)
{
    juce::StringArray lines;
    for (const auto& row : rows)
        lines.add (row.isFolder ? "[" + row.folder + " " + juce::String (row.count) + (row.collapsed ? " closed]" : "]")
                                : row.name + " in " + row.folder);
    return lines.joinIntoString ("; ");
}

TEST (LibraryRows, FoldersInFileOrderEachWithItsProgressionsUnlessCollapsedAndEmptyFoldersHidden)
{
    const SmallLibrary library;
    const auto rows = buildLibraryRows (library.saved, library.folders);

    // Jazz still counts its progression although the row itself is left out.
    EXPECT_EQ (describe (rows), "[Default 2]; Blues in Default; Sketch in Default; [Jazz 1 closed]; [Film 1]; Cue in Film");
    EXPECT_EQ (rows[0].colourNumber, 0);
    // Film is the third folder shown but keeps its own number 3: hiding Unused does not renumber
    // the colours.
    EXPECT_EQ (rows[4].colourNumber, 3);
    EXPECT_EQ (rows[1].savedId, "01");
    // The literal is split before the 7 because a hex escape takes in every hex digit that
    // follows, so the 7 would become part of it.
    EXPECT_EQ (rows[1].chordSummary, juce::String::fromUTF8 ("F7 \xc2\xb7 B\xe2\x99\xad" "7 \xc2\xb7 C7"));
    EXPECT_EQ (rows[2].chordSummary, "") << "a progression without chords has an empty summary";
}

TEST (LibraryRows, AFolderListedTwiceInTheFileShowsItsProgressionsOnce)
{
    SmallLibrary library;
    // The second entry differs in colour and is collapsed, yet the expected rows show Default
    // open: the first entry decides.
    library.folders.push_back ({ "Default", 4, true });

    const auto rows = buildLibraryRows (library.saved, library.folders);
    EXPECT_EQ (describe (rows), "[Default 2]; Blues in Default; Sketch in Default; [Jazz 1 closed]; [Film 1]; Cue in Film");
    EXPECT_EQ (foldersHoldingProgressions (library.saved, library.folders), (juce::StringArray { "Default", "Jazz", "Film" }));
}

TEST (LibraryRows, TheHeaderLinkExpandsOnlyWhenEveryFolderHoldingProgressionsIsCollapsed)
{
    struct Case
    {
        const char* what;
        bool defaultCollapsed, jazzCollapsed, filmCollapsed, unusedCollapsed;
        const char* expected;
    };

    const Case cases[] = {
        { "one holding folder open",               true,  true,  false, true,  "Collapse all" },
        { "all holding collapsed, empty one open", true,  true,  true,  false, "Expand all" },
        { "everything open",                       false, false, false, false, "Collapse all" },
    };

    for (const auto& c : cases)
    {
        SmallLibrary library;
        library.folders[0].collapsed = c.defaultCollapsed;
        library.folders[1].collapsed = c.jazzCollapsed;
        // The folders run Default, Jazz, Unused, Film, so the last flag of the case belongs to
        // index 2.
        library.folders[2].collapsed = c.unusedCollapsed;
        library.folders[3].collapsed = c.filmCollapsed;
        EXPECT_EQ (headerLinkText (library.saved, library.folders), c.expected) << c.what;
    }

    const std::vector<Folder> onlyEmpty { { "Unused", 0, true } };
    // With no holding folder, "all collapsed" would be true of nothing; the link must still not
    // offer to expand.
    EXPECT_EQ (headerLinkText ({}, onlyEmpty), "Collapse all") << "no folder holds anything";
}

TEST (LibraryRows, TheCountsNameTheOpenChordsAndTheSavedProgressionsOnTwoLines)
{
    EXPECT_EQ (libraryCountsText (0, 0), juce::String::fromUTF8 ("chords in session \xc2\xb7 0\nsaved \xc2\xb7 0"));
    EXPECT_EQ (libraryCountsText (3, 40), juce::String::fromUTF8 ("chords in session \xc2\xb7 3\nsaved \xc2\xb7 40"));
}

TEST (LibraryRows, ColourNumbersWrapIntoTheTenRowTableNegativeOnesToo)
{
    // In C++ -13 % 10 is -3, which would point before the table; the row has to be 7.
    const std::pair<int, int> cases[] = { { 0, 0 }, { 9, 9 }, { 10, 0 }, { 23, 3 }, { -3, 7 }, { -10, 0 }, { -13, 7 } };
    for (const auto& [number, row] : cases)
        EXPECT_EQ (folderColourRow (number), row) << number;
}

//==============================================================================
TEST (LibraryRowsLayout, RowsStackWithGapsAndOnlyExpandedFoldersGetAGuideLine)
{
    // Folder with two items, a collapsed folder, a folder with one item.
    const auto layout = layoutLibraryRows ({ true, false, false, true, true, false }, 180);

    // A folder is 26 high, a progression 48, with 2 between rows: 0 + 26 + 2 = 28, 28 + 48 + 2 =
    // 78, 78 + 48 + 2 = 128.
    const std::vector<IntBox> expected { { 0, 0, 180, 26 },  { 0, 28, 180, 48 },  { 0, 78, 180, 48 },
                                         { 0, 128, 180, 26 }, { 0, 156, 180, 26 }, { 0, 184, 180, 48 } };
    EXPECT_EQ (layout.rows, expected);
    // A span runs from the top of a folder's first item to the bottom of its last, here 28 to 78 +
    // 48 = 126. The collapsed folder between the two gets none.
    EXPECT_EQ (layout.groupSpans, (std::vector<std::pair<int, int>> { { 28, 126 }, { 184, 232 } }));
    EXPECT_EQ (layout.height, 234) << "the gap after the last row included";

    // No rows still give a height of 1, not 0.
    EXPECT_EQ (layoutLibraryRows ({}, 180).height, 1);
    EXPECT_TRUE (layoutLibraryRows ({ true }, 180).groupSpans.empty()) << "a lone collapsed folder";
}

TEST (LibraryRowsLayout, ADropLandsOnTheFolderOfTheRowUnderThePointerButNeverOnAGapOrTheOwnFolder)
{
    const auto layout = layoutLibraryRows ({ true, false, true, false }, 180);   // Default, item, Jazz, item
    // One name for each layout row, in the same order; an item carries the name of its folder. An
    // empty answer means no drop target.
    const std::vector<juce::String> folders { "Default", "Default", "Jazz", "Jazz" };

    struct Case { int y; const char* draggedFrom; const char* expected; };
    const Case cases[] = {
        { 90,  "Default", "Jazz" },   // Jazz folder row (78..103)
        { 140, "Default", "Jazz" },   // an item of Jazz
        { 77,  "Default", "" },       // the gap between the first item and Jazz
        { 10,  "default", "" },       // the item's own folder, in other letters
        { 500, "Default", "" },       // below the rows
        { 10,  "Jazz",    "Default" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (dropTargetFolder (layout.rows, folders, c.y, c.draggedFrom), c.expected) << c.y << " " << c.draggedFrom;
}

} // namespace
