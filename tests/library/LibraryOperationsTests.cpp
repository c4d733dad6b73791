/*
 * These tests run AppState's library calls (save, update, move, duplicate, delete, fold, load,
 * undo) and compare three views of the outcome: the lists in memory, the library file parsed
 * again, and the file's stamp, which shows whether anything was written. Every test starts with
 * one AppState built on the fixture's library, and a second AppState on the same file plays
 * another running instance. Status texts and broadcasts are taken, which empties them, so a test
 * that expects silence has to take what earlier calls left behind.
 */
#include "LibraryTestSupport.h"

using namespace ostinel;
using namespace ostinel::testing;

namespace
{
    class LibraryOperations : public LibraryFolderTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture goes first because constructing an AppState already reads the
            // library file and writes the defaults when there is none.
            LibraryFolderTest::SetUp();
            state = std::make_unique<AppState>();
            // Drops any text left from construction, so a test sees only what its own calls post.
            state->takeStatusText();
        }

        void TearDown() override
        {
            // Released by hand because a member would otherwise live until the fixture's
            // destructor, which runs after TearDown; the AppState has to go before the base
            // fixture cleans up.
            state.reset();
            LibraryFolderTest::TearDown();
        }

        // Gets the new id from activeId, since saveAsNew makes its entry the active one. The
        // "saved" text stays untaken: a later message replaces it, but a test that expects no text
        // must take it first.
        juce::String saveNew (const juce::String& name, const juce::String& folderName = {})
        {
            state->saveAsNew (name, folderName);
            return state->activeId;
        }

        std::unique_ptr<AppState> state;
    };
}

TEST_F (LibraryOperations, aNewModelWithoutALibraryHoldsAndWritesTheDefaults)
{
    ASSERT_EQ (state->savedProgressions.size(), 3u);
    for (const auto& entry : state->savedProgressions)
        EXPECT_EQ (entry.folder, "Default");
    ASSERT_EQ (state->folders.size(), 1u);

    EXPECT_EQ (readBack().savedProgressions.size(), 3u);
    // The recorded size has to match the file after the state's own write, measured both directly
    // and through the stamp.
    EXPECT_EQ (state->libraryFileSize, libraryFile().getSize());
    EXPECT_EQ (state->libraryFileSize, readLibraryFileStamp (libraryFile()).size);
}

TEST_F (LibraryOperations, aLibraryEmptiedByTheUserGetsTheDefaultsBackAtTheNextStart)
{
    // The default entries have fixed ids, so they can be named here without looking them up.
    for (const auto& id : { "d399bd593e794405a5ccba8d11782f03", "de85f79161c54def89aaba47de6789e2", "cf71ae3206d7496b9c6740851300e96b" })
        state->deleteSaved (id);
    ASSERT_TRUE (readBack().savedProgressions.empty());
    EXPECT_EQ (readBack().folders.size(), 1u) << "folders stay without entries";

    // Built while the first state still exists. It finds a file with a folder but no entries, and
    // an empty list is enough to bring the defaults back, both in memory and on disk.
    AppState next;
    EXPECT_EQ (next.savedProgressions.size(), 3u);
    EXPECT_EQ (readBack().savedProgressions.size(), 3u);
}

TEST_F (LibraryOperations, saveAsNewStoresTheOpenWorkUnderANewIdAndMakesItActive)
{
    state->chords = { Chord ("D", "min7"), Chord ("G", "7") };
    state->meterNum = 3;
    state->meterDen = 4;
    // Tempo and melody reach the stored entry through these hooks, which the save asks for their
    // current values.
    state->getTempoHook = [] { return 101.0f; };
    state->getMelodyHook = [] { return std::vector<SavedMelodyEvent> { { 0.0, true, 62, 80 } }; };

    const auto id = saveNew ("Two five");
    EXPECT_EQ (state->takeStatusText(), "Two five saved");
    EXPECT_EQ (id.length(), 32);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef"));
    EXPECT_TRUE (state->hasActiveSaved());
    EXPECT_EQ (state->getActiveName(), "Two five");
    EXPECT_EQ (state->getActiveFolder(), "Default");

    const auto stored = storedNamed ("Two five");
    ASSERT_TRUE (stored.has_value());
    EXPECT_EQ (stored->id, id);
    EXPECT_EQ (stored->chords.size(), 2u);
    // Chords keep their ids when stored, so an entry read back can be matched chord by chord with
    // the open work.
    EXPECT_EQ (stored->chords[0].id, state->chords[0].id);
    EXPECT_EQ (stored->bpm, 101.0f);
    EXPECT_EQ (stored->melody.size(), 1u);
    EXPECT_EQ (stored->meterNum, 3);
    ASSERT_TRUE (stored->key.has_value()) << "the effective key is stored even without an override";
}

TEST_F (LibraryOperations, saveAsNewNamesAndFilesItsEntry)
{
    // Creates "Jazz" beforehand so that " jazz " below has an existing folder to match.
    state->saveAsNew ("First in jazz", "Jazz");
    state->takeStatusText();

    struct Case { const char* name; const char* folder; const char* storedName; const char* storedFolder; const char* status; };
    // An empty name becomes "Untitled", but blanks around a name survive, hence the two spaces in
    // " Pad  saved". Folders are treated differently: " jazz " is trimmed, compared without regard
    // to case and filed under the existing spelling "Jazz", while an empty folder means "Default".
    const Case cases[] = {
        { "",       "",         "Untitled", "Default", "Untitled saved" },
        { "Blues",  " jazz ",   "Blues",    "Jazz",    "Blues saved" },
        { " Pad ",  "Ambient",  " Pad ",    "Ambient", " Pad  saved" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.storedName);
        const auto id = saveNew (c.name, c.folder);
        EXPECT_EQ (state->takeStatusText(), c.status);

        const auto stored = storedNamed (c.storedName);
        ASSERT_TRUE (stored.has_value());
        EXPECT_EQ (stored->id, id);
        EXPECT_EQ (stored->folder, c.storedFolder);
    }

    juce::StringArray names;
    for (const auto& folder : readBack().folders)
        names.add (folder.name + ":" + juce::String (folder.color));
    // Shows folder order and colour together: each new folder takes the next number, and " jazz "
    // added no second folder.
    EXPECT_EQ (names.joinIntoString (" "), "Default:0 Jazz:1 Ambient:2");
}

TEST_F (LibraryOperations, updateWritesOverTheActiveEntryKeepingItsIdAndFolder)
{
    const auto id = saveNew ("Sketch", "Ideas");
    // A fresh state starts with two chords, so this one makes the three expected in the stored
    // entry.
    state->chords.push_back (Chord ("F", "maj7"));
    state->updateActiveSaved ("Sketch 2");
    EXPECT_EQ (state->takeStatusText(), "Sketch 2 updated");

    const auto back = readBack();
    const auto* stored = findNamed (back.savedProgressions, "Sketch 2");
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->id, id);
    EXPECT_EQ (stored->folder, "Ideas");
    EXPECT_EQ (stored->chords.size(), 3u);
    // The old name must be gone, which tells an overwrite from an added entry.
    EXPECT_EQ (countNamed (back.savedProgressions, "Sketch"), 0);
}

TEST_F (LibraryOperations, updateAfterAnotherInstanceDeletedTheEntrySavesItAnew)
{
    const auto id = saveNew ("Mine", "Ideas");
    {
        // Deletes the entry from the shared file behind the first state's back. Nothing here asks
        // that state to read the file again, so the update itself has to notice the loss. It then
        // acts as a new save: new id, "saved" instead of "updated", and "Default" rather than the
        // former "Ideas".
        AppState other;
        other.deleteSaved (id);
    }

    state->updateActiveSaved ("Mine again");
    EXPECT_EQ (state->takeStatusText(), "Mine again saved");
    EXPECT_NE (state->activeId, id);

    const auto stored = storedNamed ("Mine again");
    ASSERT_TRUE (stored.has_value());
    EXPECT_EQ (stored->folder, "Default");
    EXPECT_EQ (stored->id, state->activeId);
}

TEST_F (LibraryOperations, moveToTheSameFolderInOtherLettersDoesNothing)
{
    const auto id = saveNew ("Groove");
    state->takeStatusText();
    const auto before = readLibraryFileStamp (libraryFile());
    BroadcastCounter broadcasts (*state);
    // Clears broadcasts still pending from the save, so the count below belongs to the move alone.
    broadcasts.take();

    state->moveSavedToFolder (id, "default");
    EXPECT_TRUE (state->takeStatusText().isEmpty());
    EXPECT_EQ (readLibraryFileStamp (libraryFile()), before);
    EXPECT_EQ (broadcasts.take(), 0);

    // No folder matches "latin", so one is made from the trimmed name with its letters as given.
    state->moveSavedToFolder (id, " latin ");
    EXPECT_EQ (state->takeStatusText(), "Groove moved to latin");
    EXPECT_EQ (storedNamed ("Groove")->folder, "latin");
}

TEST_F (LibraryOperations, deletingTheActiveEntryLeavesNoActiveEntry)
{
    const auto id = saveNew ("Short lived");
    state->deleteSaved (id);

    EXPECT_EQ (state->takeStatusText(), "Short lived deleted");
    EXPECT_TRUE (state->activeId.isEmpty());
    EXPECT_FALSE (state->hasActiveSaved());
    EXPECT_TRUE (state->getActiveName().isEmpty());
    EXPECT_EQ (countNamed (readBack().savedProgressions, "Short lived"), 0);
}

TEST_F (LibraryOperations, anUnknownIdWritesNothingAndSaysNothing)
{
    // The equal stamp also proves that the unknown folder "Jazz" was not created on the way: the
    // id is settled before anything is written.
    const auto before = readLibraryFileStamp (libraryFile());
    state->deleteSaved ("nope");
    state->moveSavedToFolder ("nope", "Jazz");
    state->duplicateSaved ("nope", "Copy", "Jazz");
    state->loadSaved ("nope");

    EXPECT_TRUE (state->takeStatusText().isEmpty());
    EXPECT_EQ (readLibraryFileStamp (libraryFile()), before);
}

TEST_F (LibraryOperations, duplicateLeavesTheSourceAndTheActiveEntryAlone)
{
    const auto id = saveNew ("Original", "Ideas");
    state->duplicateSaved (id, "", "Copies");
    // Unlike saveAsNew, duplicating does not turn an empty name into "Untitled", so the text is
    // just the suffix with its leading space.
    EXPECT_EQ (state->takeStatusText(), " saved") << "an empty new name is kept as it is";
    EXPECT_EQ (state->activeId, id);

    const auto back = readBack();
    const auto* source = findNamed (back.savedProgressions, "Original");
    const auto* copy = findNamed (back.savedProgressions, "");
    ASSERT_NE (source, nullptr);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (source->folder, "Ideas");
    EXPECT_EQ (copy->folder, "Copies");
    EXPECT_NE (copy->id, id);
    EXPECT_EQ (copy->chords.size(), source->chords.size());
}

TEST_F (LibraryOperations, collapsingWritesOnlyWhenAFlagChanges)
{
    state->saveAsNew ("In jazz", "Jazz");
    state->takeStatusText();
    const auto before = readLibraryFileStamp (libraryFile());

    // A new folder starts open, so this asks for the state it already has. The name is matched
    // trimmed and without regard to case.
    state->setFolderCollapsed (" JAZZ ", false);
    EXPECT_EQ (readLibraryFileStamp (libraryFile()), before);

    state->setFolderCollapsed (" JAZZ ", true);
    EXPECT_NE (readLibraryFileStamp (libraryFile()), before);
    // Index 1 is "Jazz" and index 0 "Default", because folders keep the order in which they were
    // created.
    EXPECT_TRUE (readBack().folders[1].collapsed);
    EXPECT_FALSE (readBack().folders[0].collapsed);

    state->setAllFoldersCollapsed (true);
    for (const auto& folder : readBack().folders)
        EXPECT_TRUE (folder.collapsed);

    const auto allCollapsed = readLibraryFileStamp (libraryFile());
    state->setAllFoldersCollapsed (true);
    EXPECT_EQ (readLibraryFileStamp (libraryFile()), allCollapsed);
    EXPECT_TRUE (state->takeStatusText().isEmpty()) << "folding posts no text";
}

TEST_F (LibraryOperations, loadingReplacesTheWorkAndUndoBringsItBack)
{
    const std::vector<Chord> before { Chord ("E", "min"), Chord ("B", "7") };
    state->chords = before;
    state->keyOverride = KeyInfo ("E", "minor", 1.0);
    state->meterNum = 6;
    state->meterDen = 8;

    // These locals play the owners of tempo and melody. Loading must read them through the get
    // hooks before overwriting them, or undo could not return to 90 bpm and the one note.
    float tempo = 90.0f;
    std::vector<SavedMelodyEvent> melody { { 0.0, true, 64, 100 } };
    int afterLoad = 0;
    state->getTempoHook = [&] { return tempo; };
    state->setTempoHook = [&] (float bpm) { tempo = bpm; };
    state->getMelodyHook = [&] { return melody; };
    state->setMelodyHook = [&] (const std::vector<SavedMelodyEvent>& events) { melody = events; };
    state->afterLoadOrClearHook = [&] { ++afterLoad; };

    state->loadSaved ("cf71ae3206d7496b9c6740851300e96b"); // Prelude in A, 85 bpm
    EXPECT_EQ (state->chords.size(), 15u);
    EXPECT_EQ (state->keyOverride->tonic, "A");
    // The meter is replaced even though the entry has none: 6/8 becomes 0, unlike a missing key or
    // tempo, which leaves the current one in place.
    EXPECT_EQ (state->meterNum, 0);
    EXPECT_EQ (tempo, 85.0f);
    EXPECT_TRUE (melody.empty()) << "an entry without melody clears the melody";
    EXPECT_EQ (state->activeId, "cf71ae3206d7496b9c6740851300e96b");
    EXPECT_EQ (afterLoad, 1);

    state->undo();
    ASSERT_EQ (state->chords.size(), 2u);
    EXPECT_EQ (state->chords[0].id, before[0].id);
    EXPECT_EQ (state->keyOverride->tonic, "E");
    EXPECT_EQ (state->meterNum, 6);
    EXPECT_EQ (tempo, 90.0f);
    ASSERT_EQ (melody.size(), 1u);
    // Undo also restores which entry was active, here none.
    EXPECT_TRUE (state->activeId.isEmpty());
}

TEST_F (LibraryOperations, loadingKeepsWhatTheEntryDoesNotStoreAndRepairsItsOptions)
{
    SavedProgression entry;
    entry.id = "0000000000000000000000000000abcd";
    entry.name = "Odd";
    entry.folder = "Default";
    entry.chords = { Chord ("G", "maj") };
    // All three options are out of range on purpose: 5, 0 and 12 must arrive in the state as 1, 1
    // and 4.
    entry.dupBassOct = 5;
    entry.lowRootOct = 0;
    entry.maxHoldBars = 12;
    // Added in memory only and never written, so loadSaved has to find it in the state's own list.
    state->savedProgressions.push_back (entry);

    state->keyOverride = KeyInfo ("D", "dorian", 1.0);
    bool tempoSet = false;
    state->setTempoHook = [&] (float) { tempoSet = true; };
    state->melodyMuted = true;
    // Starts as true so that only a call of the hook with false can satisfy the last check.
    bool mutedTold = true;
    state->melodyMutedHook = [&] (bool muted) { mutedTold = muted; };

    state->loadSaved (entry.id);
    ASSERT_TRUE (state->keyOverride.has_value());
    EXPECT_EQ (state->keyOverride->mode, "dorian");
    EXPECT_FALSE (tempoSet) << "bpm 0 leaves the tempo alone";
    EXPECT_EQ (state->dupBassOct, 1);
    EXPECT_EQ (state->lowRootOct, 1);
    EXPECT_EQ (state->maxHoldBars, 4);
    EXPECT_FALSE (state->melodyMuted);
    EXPECT_FALSE (mutedTold);
}

TEST_F (LibraryOperations, anotherInstancesSaveIsPickedUpByTheChangeCheck)
{
    BroadcastCounter broadcasts (*state);
    state->checkLibraryFileChanged();
    EXPECT_EQ (broadcasts.take(), 0) << "nothing changed";

    {
        AppState other;
        other.saveAsNew ("From the other one", {});
    }

    state->checkLibraryFileChanged();
    EXPECT_EQ (broadcasts.take(), 1);
    EXPECT_EQ (countNamed (state->savedProgressions, "From the other one"), 1);

    state->checkLibraryFileChanged();
    EXPECT_EQ (broadcasts.take(), 0) << "its own stamp is recorded";
}

TEST_F (LibraryOperations, anUnparsableFileIsTriedOnceForEachNewVersion)
{
    BroadcastCounter broadcasts (*state);
    const auto lists = state->savedProgressions.size();

    // Cut off inside an attribute, so it cannot parse as XML. The failed attempt still broadcasts
    // once, and its stamp is remembered.
    writeText (libraryFile(), "<Saved><SavedProgression id=\"half");
    state->checkLibraryFileChanged();
    EXPECT_EQ (broadcasts.take(), 1);
    EXPECT_EQ (state->savedProgressions.size(), lists) << "the lists stay as they were";

    for (int i = 0; i < 3; ++i)
        state->checkLibraryFileChanged();
    EXPECT_EQ (broadcasts.take(), 0) << "the same broken file is not read again";

    // Differs from the first broken text in length too, so the stamp changes even if both writes
    // get the same file time.
    writeText (libraryFile(), "<Saved><SavedProgression id=\"still half");
    state->checkLibraryFileChanged();
    EXPECT_EQ (broadcasts.take(), 1);

    writeText (libraryFile(), "<Saved><SavedProgression id=\"whole\" name=\"Whole\"/></Saved>");
    state->checkLibraryFileChanged();
    EXPECT_EQ (broadcasts.take(), 1);
    // A successful read replaces the list instead of merging: the three defaults give way to the
    // single entry, whose missing folder is read as "Default".
    EXPECT_EQ (state->savedProgressions.size(), 1u);
    EXPECT_EQ (state->savedProgressions[0].folder, "Default");
}
