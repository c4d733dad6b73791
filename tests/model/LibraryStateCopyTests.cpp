// The plug-in state's copy of the library, kept entry by entry: the same bytes as the
// whole copy made at once, and a change of the library makes only the entries it changed.

#include "library/LibraryTestSupport.h"

#include "core/model/LibraryStateCopy.h"

using namespace ostinel;
using namespace ostinel::testing;

namespace
{
    // Serialises a copy built afresh from the whole list, which serves as the reference. Building
    // it adds one to the count of entries made for each saved progression, so a test that counts
    // has to subtract the size of the list.
    juce::MemoryBlock wholeCopyBytes (const AppState& state)
    {
        juce::MemoryOutputStream out;
        state.libraryCopyToTree().writeToStream (out);
        return out.getMemoryBlock();
    }

    // Writes from the entries the state keeps between calls. The state is not const here, because
    // asking for the entries may make the ones that have changed.
    juce::MemoryBlock keptCopyBytes (AppState& state)
    {
        juce::MemoryOutputStream out;
        LibraryStateCopy::write (out, *state.libraryCopyEntries());
        return out.getMemoryBlock();
    }

    // Each call draws a new id, so two entries share an id only when a test copies one.
    SavedProgression entryNamed (const juce::String& name, std::vector<Chord> chords)
    {
        SavedProgression entry;
        entry.id = juce::Uuid().toString();
        entry.name = name;
        entry.folder = "Default";
        entry.chords = std::move (chords);
        return entry;
    }

    // Every attribute the copy keeps of a chord away from its default, and a few it leaves out.
    Chord richChord()
    {
        // The duration set below, 1.1f, has no exact binary form, so a difference in how the two
        // copies widen it would show in the bytes.
        Chord chord ("Bb", "7", { "9", "#11" }, "Bb9(#11)");
        chord.type = "secondary_dominant";
        chord.numeral = juce::String::fromUTF8 ("V7/\xe2\x99\xadVII");
        chord.inversion = 2;
        chord.octave = -1;
        chord.bass = "D";
        chord.upperRoot = "C";
        chord.upperQuality = "maj";
        chord.melodyNote = "Ab";
        chord.duration = 1.1f;
        chord.tied = true;
        chord.guitarShape = "x13131";
        return chord;
    }

    // Works on a copy of the entries, so the caller's keep the folder text they came with while
    // the written ones take what ensureFolder returns. That call also fills the folder list, so it
    // must run for each entry before the file is written.
    void writeLibrary (const juce::File& file, const std::vector<SavedProgression>& entries)
    {
        std::vector<Folder> folders;
        auto placed = entries;
        for (auto& entry : placed)
            entry.folder = ensureFolder (folders, entry.folder);
        ASSERT_TRUE (writeLibraryFile (file, placed, folders, {}).written);
    }

    using LibraryStateCopying = LibraryFolderTest;
}

TEST_F (LibraryStateCopying, theCopyKeptEntryByEntryHasTheBytesOfTheWholeCopy)
{
    auto plain = entryNamed ("Plain", { Chord ("G", "maj") });
    auto withMelody = entryNamed (juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x99\xad waltz"), { richChord(), Chord ("C", "min") });
    withMelody.melody = { { 0.0, true, 60, 100 }, { 1.5, false, 60, 0 } };
    auto empty = entryNamed ("No chords yet", {});
    auto twin = entryNamed ("Twin one", { Chord ("D", "7") });
    auto otherTwin = twin;              // an id listed twice, as a hand-edited file may have it
    otherTwin.name = "Twin two";
    otherTwin.chords = { Chord ("E", "min7") };
    writeLibrary (libraryFile(), { plain, withMelody, empty, twin, otherTwin });

    AppState state;
    // The file was written before the state was built, so the state starts with its entries. Five
    // of them show that the two sharing an id both stay in the list.
    ASSERT_EQ (state.savedProgressions.size(), 5u);
    EXPECT_EQ (keptCopyBytes (state), wholeCopyBytes (state));

    // The entries are already kept by now, so this compares a copy that was brought up to date,
    // not one made from nothing.
    state.saveAsNew ("Another", "Default");
    EXPECT_EQ (keptCopyBytes (state), wholeCopyBytes (state));
}

// Each change of the library, and what it costs the copy: the entries it put, and no more.
TEST_F (LibraryStateCopying, aChangeMakesAgainOnlyTheEntriesItChanged)
{
    std::vector<SavedProgression> entries;
    for (int i = 0; i < 40; ++i)
        entries.push_back (entryNamed ("Entry " + juce::String (i), { Chord ("C", "maj7"), Chord ("A", "min7"), Chord ("D", "min7") }));
    writeLibrary (libraryFile(), entries);

    AppState state;
    state.chords = { Chord ("F", "maj7"), Chord ("E", "7") };
    // Makes all forty entries before any counting starts; without this call the first case would
    // be charged for them too.
    state.libraryCopyEntries();

    const auto otherInstanceRenames = [&]
    {
        // Plays the other instance: reads the file, renames the entry at position 7, whichever
        // that is by then, and writes with the stamp it read. The state learns of it only through
        // the check at the end.
        auto theirs = readBack();
        theirs.savedProgressions[7].name = "Renamed elsewhere";
        ASSERT_TRUE (writeLibraryFile (libraryFile(), theirs.savedProgressions, theirs.folders, theirs.stamp).written);
        state.checkLibraryFileChanged();
    };

    // A marker, not a count: the expected number is the size of the list after the change.
    constexpr int everyEntry = -1;
    struct Case
    {
        const char* what;
        std::function<void()> change;
        int entriesMade;
    };
    // The rows run in order on one state and build on each other: the second writes over the entry
    // the first made active, and the folding needs the folder that the copy went into.
    const Case cases[] = {
        { "a new entry",                       [&] { state.saveAsNew ("New", "Default"); },                     1 },
        { "the active entry written over",     [&] { state.updateActiveSaved ("New, again"); },                 1 },
        { "a copy of one",                     [&] { state.duplicateSaved (entries[3].id, "Copy", "Other"); },  1 },
        { "a move to another folder",          [&] { state.moveSavedToFolder (entries[4].id, "Other"); },       0 },
        { "a folder folded",                   [&] { state.setFolderCollapsed ("Other", true); },               0 },
        { "a deletion",                        [&] { state.deleteSaved (entries[5].id); },                      0 },
        { "another instance's renaming",       otherInstanceRenames,                                            1 },
        { "an edit of the open chords",        [&] { state.appendChord (Chord ("A", "min")); },                 0 },
        { "lists changed without a word",      [&] { state.savedProgressions.pop_back(); state.noteLibraryChanged(); },
          everyEntry },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Taken before the change, so entries made during the change itself count as well as those
        // made on writing.
        const auto before = libraryCopyEntriesMade();
        c.change();
        EXPECT_EQ (keptCopyBytes (state), wholeCopyBytes (state)) << "the copy follows the library";
        const auto entries = (int) state.savedProgressions.size();
        // The comparison above made one whole copy, so that many entries come off. After the first
        // case the list holds 41: the count rises by 42, and 42 - 41 leaves 1. In the last case 40
        // remain, the count rises by 80, and 40 is expected.
        EXPECT_EQ (libraryCopyEntriesMade() - before - entries, c.entriesMade == everyEntry ? entries : c.entriesMade)
            << "besides the whole copy made to compare";
    }
}
