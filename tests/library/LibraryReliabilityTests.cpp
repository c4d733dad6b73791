// The library must never lose a user's progressions: other processes, damaged files,
// folders that cannot be written and full disks, with real processes and real files.

#include "LibraryTestSupport.h"

#include "core/library/LibraryRecovery.h"

#include <cstdlib>
#include <set>
#include <sys/stat.h>

using namespace ostinel;
using namespace ostinel::testing;

namespace
{
    // The id of the default entry named "Jazzy C Maj", which the tests below delete, move and
    // copy.
    const juce::String jazzyId = "d399bd593e794405a5ccba8d11782f03";

    // Checks the opening words alone, because the reason that follows differs from case to case.
    bool isFailureText (const juce::String& text) { return text.startsWith ("Couldn't save the library"); }

    // The bytes of a library holding the defaults and one progression of the user's.
    juce::MemoryBlock makeLibraryBytes (const juce::File& file)
    {
        // Three defaults and "Precious" make four entries. The totals expected by later tests
        // count from here: 5 after one recovered save, 6 after two saves, and 4 after one save and
        // one deletion.
        auto entries = parseDefaultLibrary();
        std::vector<Folder> folders;
        // The folder list starts empty and is filled from the entries, so it holds just the
        // folders they name.
        for (auto& entry : entries)
            entry.folder = ensureFolder (folders, entry.folder);

        SavedProgression mine;
        mine.id = "feedfacefeedfacefeedfacefeedface";
        mine.name = "Precious";
        mine.folder = ensureFolder (folders, "Mine");
        mine.chords = { Chord ("D", "min9"), Chord ("G", "13"), Chord ("C", "maj9") };
        entries.push_back (mine);

        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. The bytes are then read from the disk, so callers compare against what the file
        // really held.
        EXPECT_TRUE (writeLibraryFile (file, entries, folders, {}).written);
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // A folder that "nobody" can enter, outside the private test home.
    juce::File makeOpenTempFolder (const char* pattern, mode_t mode)
    {
        // mkdtemp overwrites the six X characters in place, hence the writable string. It makes
        // the folder with mode 0700, so the chmod afterwards is what opens it to other users,
        // whatever the umask. On failure the result is an empty File, which callers compare with
        // juce::File().
        std::string path = std::string ("/tmp/") + pattern + "XXXXXX";
        if (mkdtemp (path.data()) == nullptr)
            return {};
        ::chmod (path.c_str(), mode);
        return juce::File (juce::String::fromUTF8 (path.c_str()));
    }
}

//==============================================================================
struct TwoInstances : LibraryFolderTest
{
    // Two instances, each saving 200 progressions at once with the given helper command.
    void expectFourHundredSavedAtOnce (const juce::String& command)
    {
        // Both processes are started before either is waited for, so that their saves overlap on
        // the same file. The last two arguments are the number of saves and the start of the
        // names, which keeps the two sets apart: "First 0" to "First 199" and "Second 0" to
        // "Second 199".
        juce::ChildProcess first, second;
        ASSERT_TRUE (startHelper (first, { command, libraryFile().getFullPathName(), "200", "First " }));
        ASSERT_TRUE (startHelper (second, { command, libraryFile().getFullPathName(), "200", "Second " }));

        // The output is read before the wait, because a process that writes into a full pipe never
        // ends. Reading returns once the process has closed its output, so the two-minute limits
        // below are seldom approached.
        const auto firstOutput = first.readAllProcessOutput();
        const auto secondOutput = second.readAllProcessOutput();
        ASSERT_TRUE (first.waitForProcessToFinish (120000));
        ASSERT_TRUE (second.waitForProcessToFinish (120000));
        EXPECT_EQ (first.getExitCode(), 0u) << firstOutput;
        EXPECT_EQ (second.getExitCode(), 0u) << secondOutput;

        const auto back = readBack();
        ASSERT_EQ (back.state, LibraryFileState::parsed);
        // 200 from each process and the three defaults.
        EXPECT_EQ (back.savedProgressions.size(), 403u);

        // A set drops duplicates, so equal sizes mean that no id occurs twice.
        std::set<juce::String> ids;
        for (const auto& entry : back.savedProgressions)
            ids.insert (entry.id);
        EXPECT_EQ (ids.size(), back.savedProgressions.size()) << "every id is unique";

        // The total alone could hide one lost entry behind one doubled entry; asking for exactly
        // one of each name cannot.
        for (int i = 0; i < 200; ++i)
        {
            EXPECT_EQ (countNamed (back.savedProgressions, "First " + juce::String (i)), 1) << i;
            EXPECT_EQ (countNamed (back.savedProgressions, "Second " + juce::String (i)), 1) << i;
        }

        for (const auto* name : { "Jazzy C Maj", "Polychord Fun", "Prelude in A" })
            EXPECT_EQ (countNamed (back.savedProgressions, name), 1) << name;
    }
};

TEST_F (TwoInstances, savingFourHundredProgressionsAtOnceLosesNone)
{
    expectFourHundredSavedAtOnce ("save");
}

TEST_F (TwoInstances, savingFourHundredProgressionsAtOnceWithTheLibraryWrittenInTheBackgroundLosesNone)
{
    expectFourHundredSavedAtOnce ("save-background");
}

//==============================================================================
using BusyLibrary = LibraryFolderTest;

TEST_F (BusyLibrary, aChangeMadeWhileAnotherInstanceHoldsTheLockIsKeptAndSavedLater)
{
    // Built before the lock is taken, so that its start can write the defaults and the bytes
    // remembered below are those of a real library. Taking the status text also clears it, which
    // leaves the later checks with just the messages of their own saves.
    auto state = std::make_unique<AppState>();
    state->takeStatusText();
    const auto before = bytesOf (libraryFile());

    // Each save below waits for a lock that the holder will not give up, so the wait is cut short
    // to keep the test quick.
    ScopedLibraryLockTimeOut shortWaits (100);
    LockHolder holder;
    ASSERT_TRUE (holder.take (libraryFile()));

    state->saveAsNew ("While busy", {});
    const auto status = state->takeStatusText();
    EXPECT_TRUE (isFailureText (status)) << status;
    EXPECT_TRUE (status.contains ("another instance"));
    EXPECT_EQ (countNamed (state->savedProgressions, "While busy"), 1) << "kept in memory";
    EXPECT_TRUE (state->hasUnsavedLibraryChanges());

    // A deletion joins the unsaved entry, so that two different kinds of change are pending when
    // the lock is freed.
    state->deleteSaved (jazzyId);
    EXPECT_TRUE (isFailureText (state->takeStatusText()));
    EXPECT_EQ (bytesOf (libraryFile()), before) << "nothing was written without the lock";

    ASSERT_TRUE (holder.letGo());

    // Meanwhile another instance saves; its entry and ours must both survive.
    const auto other = runHelper ({ "save", libraryFile().getFullPathName(), "1", "Other " });
    ASSERT_EQ (other.exitCode, 0) << other.output;

    // One check does two things here: it takes in the file the other process wrote and brings out
    // the changes held back. The other process worked from a file that still had "Jazzy C Maj", so
    // its absence below shows that the deletion was applied to the newer file, and "Other 0" shows
    // that the file was not simply replaced by the list in memory.
    state->checkLibraryFileChanged();
    EXPECT_FALSE (state->hasUnsavedLibraryChanges());

    const auto back = readBack();
    EXPECT_EQ (countNamed (back.savedProgressions, "While busy"), 1);
    EXPECT_EQ (countNamed (back.savedProgressions, "Other 0"), 1);
    EXPECT_EQ (countNamed (back.savedProgressions, "Jazzy C Maj"), 0);
    // The merge goes both ways: the other instance's entry is in this one's memory too.
    EXPECT_EQ (countNamed (state->savedProgressions, "Other 0"), 1);
}

TEST_F (BusyLibrary, theFirstStartWaitsForTheLockBeforeWritingTheDefaults)
{
    ScopedLibraryLockTimeOut shortWaits (100);
    LockHolder holder;
    ASSERT_TRUE (holder.take (libraryFile()));

    // The start cannot get the lock, so the three defaults exist in memory alone and count as
    // unsaved until a later check can write them.
    AppState state;
    EXPECT_EQ (state.savedProgressions.size(), 3u);
    EXPECT_FALSE (libraryFile().exists()) << "no write without the lock";
    EXPECT_TRUE (state.hasUnsavedLibraryChanges());

    ASSERT_TRUE (holder.letGo());
    // With the lock free, the check alone writes the defaults; no edit by the user is needed.
    state.checkLibraryFileChanged();
    EXPECT_FALSE (state.hasUnsavedLibraryChanges());
    EXPECT_EQ (readBack().savedProgressions.size(), 3u);
}

TEST_F (BusyLibrary, aDataFolderThatCannotBeWrittenIsNamedRatherThanAnotherInstanceBlamed)
{
    // The lock file lies in the data folder; a path through a plain file can never hold one,
    // for root too.
    const auto savedDataHome = juce::String (std::getenv ("XDG_DATA_HOME"));
    const auto notAFolder = folder.getChildFile ("plain-file");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));
    // The old value was copied into a String beforehand, since the text getenv points to may
    // change once the variable is set anew.
    setenv ("XDG_DATA_HOME", notAFolder.getFullPathName().toRawUTF8(), 1);

    // Declared outside the block so that it outlives the AppState, which is created and destroyed
    // while the data folder is still the impossible one. The variable is restored before the text
    // is checked.
    juce::String status;
    {
        AppState state;
        state.takeStatusText();
        state.saveAsNew ("Nowhere to lock", {});
        status = state.takeStatusText();
    }
    setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);

    // The bracket is left open because the reason inside it is not fixed here; the next check
    // picks up at the end of the sentence.
    EXPECT_TRUE (status.startsWith ("Couldn't save the library: Ostinel cannot write to the folder "
                                    + notAFolder.getChildFile ("Ostinel").getFullPathName() + " (")) << status;
    EXPECT_TRUE (status.endsWith ("The change is kept and will be saved later")) << status;
    EXPECT_FALSE (status.contains ("another instance")) << status;
}

// Hidden temporary files of saves cut short by a crash ("kill -9" in the middle of one).
TEST_F (BusyLibrary, temporaryFilesLeftByCutShortSavesGoAtTheNextStartAndNothingElseDoes)
{
    const auto makeFile = [this] (const char* name) { folder.getChildFile (name).replaceWithText ("<Saved>"); };
    // Names of the form that the start removes: a leading dot, the fixed stem, hexadecimal digits
    // and ".xml". The number of digits may vary, here eight and two.
    const char* const leftOvers[] = { ".saved_progressions_temp1a2b3c4d.xml", ".saved_progressions_temp7f.xml" };
    // Each name misses that form in some way: "zz" is not hexadecimal, the leading dot is missing,
    // something follows ".xml", the stem is another, there are no digits at all, or it is a
    // damaged library that was kept aside. None of these may be deleted.
    const char* const others[] = { ".saved_progressions_tempzz.xml", "saved_progressions_temp12.xml",
                                   ".saved_progressions_temp12.xml.bak", ".other_temp12.xml", ".saved_progressions_temp.xml",
                                   "saved_progressions.unreadable-20240101-000000.xml" };
    for (const auto* name : leftOvers)
        makeFile (name);
    for (const auto* name : others)
        makeFile (name);

    // Only plain files: a link of that name, and what it leads to, and a folder stay.
    const auto elsewhere = folder.getChildFile ("elsewhere.txt");
    ASSERT_TRUE (elsewhere.replaceWithText ("mine"));
    const auto link = folder.getChildFile (".saved_progressions_temp99.xml");
    // The link has a name that would match, so only its being a link can save it. Deleting it, or
    // following it and deleting the target, would show in the checks at the end.
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (folder.getChildFile (".saved_progressions_temp42.xml").createDirectory().wasOk());

    // While another instance holds the lock, a save of its may be writing one of them.
    {
        // The block ends with the first AppState gone and the lock free, so the next start is the
        // first one able to clean up.
        ScopedLibraryLockTimeOut shortWaits (100);
        LockHolder holder;
        ASSERT_TRUE (holder.take (libraryFile()));
        AppState whileHeld;
        for (const auto* name : leftOvers)
            EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;
        ASSERT_TRUE (holder.letGo());
    }

    // This start gets the lock, which shows that no temporary file can belong to a save still in
    // progress.
    AppState state;
    for (const auto* name : leftOvers)
        EXPECT_FALSE (folder.getChildFile (name).exists()) << name;
    for (const auto* name : others)
        EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;

    // lstat reports on the link itself, where stat would follow it and describe elsewhere.txt
    // instead.
    struct stat info {};
    EXPECT_EQ (::lstat (link.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISLNK (info.st_mode));
    EXPECT_EQ (elsewhere.loadFileAsString(), "mine");
    EXPECT_TRUE (folder.getChildFile (".saved_progressions_temp42.xml").isDirectory());
}

//==============================================================================
class DamagedLibrary : public LibraryFolderTest
{
protected:
    // Starts an instance on the damaged bytes and runs one operation as its first write.
    void expectKeptAside (const juce::MemoryBlock& damaged, const std::function<void (AppState&)>& operation,
                          const juce::String& expectedStatusStart)
    {
        // Callers run this many times in one test folder, so files kept by an earlier run must go
        // first or the count of one below would be wrong.
        for (auto& kept : keptFiles())
            kept.deleteFile();
        writeBytes (libraryFile(), damaged.getData(), damaged.getSize());

        AppState state;
        // Drops the message that the start gives about an unreadable library, so that the text
        // checked later comes from the operation alone.
        state.takeStatusText();
        EXPECT_EQ (bytesOf (libraryFile()), damaged) << "starting up writes nothing over it";
        EXPECT_EQ (state.savedProgressions.size(), 3u) << "the defaults are held in memory";

        // Checks of the unchanged damaged file never write either.
        state.checkLibraryFileChanged();
        state.checkLibraryFileChanged();
        EXPECT_EQ (bytesOf (libraryFile()), damaged);

        operation (state);
        const auto status = state.takeStatusText();

        const auto kept = keptFiles();
        // Guards the use of kept[0]. A failed ASSERT leaves only this function, so a caller's loop
        // still goes on to its next case.
        ASSERT_EQ (kept.size(), 1) << status;
        EXPECT_EQ (bytesOf (kept[0]), damaged) << "the damaged bytes survive under another name";
        EXPECT_TRUE (status.startsWith (expectedStatusStart)) << status;
        // The message must give the very name the file now has, since that is how the user can
        // find it again.
        EXPECT_TRUE (status.contains ("kept as " + kept[0].getFileName())) << status;
        // Keeping the old bytes is half of it: a whole library must also stand under the normal
        // name again.
        EXPECT_EQ (readBack().state, LibraryFileState::parsed);
    }
};

TEST_F (DamagedLibrary, aLibraryCutAtEvery97thByteIsKeptAsideBeforeTheFirstWrite)
{
    const auto whole = makeLibraryBytes (libraryFile());
    int cutsTried = 0;

    // Cuts at 97, 194, 291 bytes and so on, always short of the full size. They fall inside tags,
    // names, values and the gaps between them, wherever the multiples happen to land.
    for (size_t cut = 97; cut < whole.getSize(); cut += 97)
    {
        SCOPED_TRACE ("cut at " + std::to_string (cut));
        const juce::MemoryBlock damaged (whole.getData(), cut);

        // A trial read decides whether this cut is damage at all. expectKeptAside then writes the
        // same bytes again and starts a fresh instance on them.
        writeBytes (libraryFile(), damaged.getData(), damaged.getSize());
        if (readBack().state == LibraryFileState::parsed)
            continue; // only the line end after the root can go without loss
        ++cutsTried;

        expectKeptAside (damaged, [] (AppState& s) { s.saveAsNew ("After the cut", {}); }, "After the cut saved");

        const auto back = readBack();
        EXPECT_EQ (countNamed (back.savedProgressions, "After the cut"), 1);
        // "Precious" is not among the four: it was in the damaged file, whose bytes now live on
        // under the other name.
        EXPECT_EQ (back.savedProgressions.size(), 4u) << "the defaults held in memory and the new entry";
    }

    // Keeps the loop from passing without having tested much. At least 51 cuts must count as
    // damage, so the library has to be longer than 51 times 97, or 4947 bytes.
    EXPECT_GT (cutsTried, 50);
}

TEST_F (DamagedLibrary, noOperationWritesOverAForeignOrUndecodableFile)
{
    // The first is well-formed XML under another root, so a check that only asked whether the XML
    // parses would take it for a library. The second has the right root but a lone byte e9, which
    // needs two continuation bytes after it in UTF-8 and is followed by a space.
    const std::string foreign = "<?xml version=\"1.0\"?>\n<Preferences><Entry name=\"Precious\"/></Preferences>\n";
    const std::string notUtf8 = "<Saved><SavedProgression id=\"x\" name=\"Caf\xe9 au lait\"/></Saved>";

    // statusStart is how the message begins before it tells of the file kept aside. Folding has no
    // message of its own, so there the note about the file comes first.
    struct Operation { const char* what; std::function<void (AppState&)> run; const char* statusStart; };
    const Operation operations[] = {
        { "save as new", [] (AppState& s) { s.saveAsNew ("New", {}); },                           "New saved" },
        { "update",      [] (AppState& s) { s.updateActiveSaved ("Updated"); },                   "Updated saved" },
        { "duplicate",   [] (AppState& s) { s.duplicateSaved (jazzyId, "Copy", "Copies"); },      "Copy saved" },
        { "move",        [] (AppState& s) { s.moveSavedToFolder (jazzyId, "Elsewhere"); },        "Jazzy C Maj moved to Elsewhere" },
        { "delete",      [] (AppState& s) { s.deleteSaved (jazzyId); },                           "Jazzy C Maj deleted" },
        { "fold",        [] (AppState& s) { s.setFolderCollapsed ("Default", true); },            "The unreadable library file was kept as" },
        { "fold all",    [] (AppState& s) { s.setAllFoldersCollapsed (true); },                   "The unreadable library file was kept as" },
    };

    // Two kinds of file and seven operations give 14 runs, each with an AppState of its own, so
    // that every operation gets its turn as the first write after a start.
    for (const auto* damaged : { &foreign, &notUtf8 })
    {
        for (const auto& operation : operations)
        {
            SCOPED_TRACE (std::string (operation.what) + " over " + damaged->substr (0, 30));
            expectKeptAside (juce::MemoryBlock (damaged->data(), damaged->size()), operation.run, operation.statusStart);
        }
    }
}

TEST_F (DamagedLibrary, aDamagedFileFoundByTheChangeCheckLeavesTheListsAndIsKeptAtTheNextSave)
{
    AppState state;
    state.saveAsNew ("Mine", {});
    state.takeStatusText();

    // Ends inside an attribute value, as a write that was interrupted might leave it.
    const std::string damaged = "<Saved><SavedProgression id=\"other\" name=\"Half writ";
    writeBytes (libraryFile(), damaged.data(), damaged.size());

    // The check finds a changed file that it cannot read. It must neither empty the lists in
    // memory nor write them over the file, because only a save puts the damaged file aside.
    state.checkLibraryFileChanged();
    EXPECT_EQ (countNamed (state.savedProgressions, "Mine"), 1);
    EXPECT_EQ (bytesOf (libraryFile()), juce::MemoryBlock (damaged.data(), damaged.size()));

    state.saveAsNew ("Later", {});
    const auto status = state.takeStatusText();
    ASSERT_EQ (keptFiles().size(), 1);
    EXPECT_EQ (bytesOf (keptFiles()[0]), juce::MemoryBlock (damaged.data(), damaged.size()));
    EXPECT_TRUE (status.startsWith ("Later saved. The unreadable library file was kept as")) << status;

    // The save writes the whole list from memory, so the earlier entry is back in the file
    // although the damaged one no longer held it.
    const auto back = readBack();
    EXPECT_EQ (countNamed (back.savedProgressions, "Mine"), 1);
    EXPECT_EQ (countNamed (back.savedProgressions, "Later"), 1);
}

TEST_F (DamagedLibrary, theUserIsToldAtStartThatTheSavedLibraryCouldNotBeReadAndIsKept)
{
    // Empty bytes stand for no file at all, not for an empty file; the loop skips the write for
    // them.
    struct Case { const char* what; std::string bytes; bool told; };
    const Case cases[] = {
        { "cut short",     "<Saved><SavedProgression id=\"a\" na",                       true },
        { "another root",  "<Preferences><Entry name=\"Precious\"/></Preferences>",      true },
        { "not UTF-8",     "<Saved><SavedProgression name=\"Caf\xe9\"/></Saved>",         true },
        { "a library",     "<Saved><SavedProgression id=\"a\" name=\"A\"/></Saved>",    false },
        { "no file",       "",                                                           false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (auto& kept : keptFiles())
            kept.deleteFile();
        // A start may have written a library in the case before, so the file is removed each time.
        // Otherwise "no file" would begin with one.
        libraryFile().deleteFile();
        if (! c.bytes.empty())
            writeBytes (libraryFile(), c.bytes.data(), c.bytes.size());

        AppState state;
        const auto status = state.takeStatusText();

        if (c.told)
        {
            EXPECT_EQ (status, "Couldn't read the saved library (saved_progressions.xml). It is kept, "
                               "and will be put aside under a new name at the next save");
            EXPECT_EQ (bytesOf (libraryFile()), juce::MemoryBlock (c.bytes.data(), c.bytes.size())) << "kept as it is";
        }
        else
        {
            EXPECT_TRUE (status.isEmpty()) << status;
        }
    }
}

// A library the user cannot read (mode 000) is not a damaged one: it is never set aside or
// replaced, nothing stands in its place, and the user is told what is wrong and where.
TEST_F (DamagedLibrary, aLibraryItsOwnerCannotReadIsNeverReplacedAndItsChangesWaitUntilItCanBeRead)
{
    // Outside the private test home, in folders an unprivileged helper may write (as root
    // the helper becomes "nobody", who owns the library and cannot read it at mode 000).
    const auto libraryFolder = makeOpenTempFolder ("ostinel-mode000-", 0777);
    // Mode 0777 lets the helper's user create files in both folders, so the mode of the library
    // itself is all that stands in the way.
    const auto dataFolder = makeOpenTempFolder ("ostinel-mode000-data-", 0777);
    ASSERT_NE (libraryFolder, juce::File());
    ASSERT_NE (dataFolder, juce::File());

    const auto library = libraryFolder.getChildFile ("saved_progressions.xml");
    const auto before = makeLibraryBytes (library);
    if (geteuid() == 0)
    {
        // Number 65534 is the usual "nobody" on Linux. When the tests do not run as root, their
        // own user already owns the file and no change of owner is needed.
        ASSERT_EQ (::chown (library.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    }
    ASSERT_EQ (::chmod (library.getFullPathName().toRawUTF8(), 0), 0);

    // The helper is given the library, a data folder and the name of the entry to save. The same
    // data folder goes to the second run below, which is how that run finds the change this one
    // had to leave behind.
    const auto first = runHelper ({ "unreadable", library.getFullPathName(), dataFolder.getFullPathName(), "While unreadable" });
    EXPECT_EQ (first.exitCode, 0) << "the change is held: " << first.output;
    const auto lines = juce::StringArray::fromLines (first.output.trim());
    // The three lines are the message at the start, the number of entries held and the answer to
    // the save. The count is fatal because each line is then checked by its index.
    ASSERT_EQ (lines.size(), 3) << first.output;
    EXPECT_EQ (lines[0], LibraryTexts::inaccessibleAtStart (library, EACCES));
    EXPECT_EQ (lines[1], "entries 0") << "no default library stands in for it";
    EXPECT_EQ (lines[2], LibraryTexts::writeFailed (LibraryTexts::cannotRead (library, EACCES)));

    struct stat info {};
    ASSERT_EQ (::stat (library.getFullPathName().toRawUTF8(), &info), 0);
    // The mask keeps the permission bits and drops the file type, which st_mode holds as well.
    EXPECT_EQ (info.st_mode & 07777, 0u) << "left as it is";
    EXPECT_EQ (bytesOf (library), before);
    // A file set aside or a temporary one would make this two.
    EXPECT_EQ (libraryFolder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "nothing set aside, nothing beside it";

    // The user gives the file its mode back: the next start reads it whole, with the change.
    ASSERT_EQ (::chmod (library.getFullPathName().toRawUTF8(), 0644), 0);
    const auto second = runHelper ({ "start", library.getFullPathName(), dataFolder.getFullPathName(), "Second start" });
    EXPECT_EQ (second.exitCode, 0) << second.output;
    EXPECT_TRUE (second.output.startsWith ("Recovered 1 library change")) << second.output;

    const auto back = readLibraryFile (library);
    EXPECT_EQ (countNamed (back.savedProgressions, "Precious"), 1);
    EXPECT_EQ (countNamed (back.savedProgressions, "While unreadable"), 1);
    EXPECT_EQ (countNamed (back.savedProgressions, "Second start"), 1);
    // The four entries the library began with, the one recovered and the one saved by the second
    // start.
    EXPECT_EQ (back.savedProgressions.size(), 6u);

    libraryFolder.deleteRecursively();
    dataFolder.deleteRecursively();
}

//==============================================================================
using UnwritableLibrary = LibraryFolderTest;

// A library in a folder that the second instance (as "nobody" when the tests run as root)
// may read but not write, and a data folder of its own that it may write. Outside the
// private test home, so that the unprivileged helper can reach them.
struct ReadOnlyLibraryFolder
{
    // The library has to be written in the initialiser list, while the folder still has mode 0755;
    // the body closes the folder only afterwards. The file gets 0644 so that another user can read
    // it, and 0555 on the folder then stops files from being created, renamed or deleted there.
    ReadOnlyLibraryFolder()
        : libraryFolder (makeOpenTempFolder ("ostinel-readonly-", 0755)),
          dataFolder (makeOpenTempFolder ("ostinel-readonly-data-", 0777)),
          library (libraryFolder.getChildFile ("saved_progressions.xml")),
          before (makeLibraryBytes (library))
    {
        ::chmod (library.getFullPathName().toRawUTF8(), 0644);
        ::chmod (libraryFolder.getFullPathName().toRawUTF8(), 0555);
    }

    // The folder must be writable again before the deletion, since removing a file needs write
    // permission on the folder that holds it.
    ~ReadOnlyLibraryFolder()
    {
        ::chmod (libraryFolder.getFullPathName().toRawUTF8(), 0755);
        libraryFolder.deleteRecursively();
        dataFolder.deleteRecursively();
    }

    // Runs the helper's command on this library; the folder is writable again afterwards.
    HelperRun run (const char* command)
    {
        // The folder is opened again straight after the helper ends, so a second call on the same
        // object would no longer test a read-only folder.
        const auto result = runHelper ({ command, library.getFullPathName(), dataFolder.getFullPathName() });
        ::chmod (libraryFolder.getFullPathName().toRawUTF8(), 0755);
        return result;
    }

    // Members are initialised in the order of declaration: library is made from libraryFolder, and
    // before is made by writing library. Changing this order would use a member that does not
    // exist yet.
    const juce::File libraryFolder, dataFolder, library;
    const juce::MemoryBlock before;
};

TEST_F (UnwritableLibrary, aReadOnlyFolderKeepsTheFileAndTellsTheUserItWasNotSaved)
{
    ReadOnlyLibraryFolder readOnly;
    ASSERT_NE (readOnly.libraryFolder, juce::File());
    ASSERT_NE (readOnly.dataFolder, juce::File());

    const auto run = readOnly.run ("readonly");

    EXPECT_EQ (run.exitCode, 0) << "the change is still held: " << run.output;
    EXPECT_TRUE (isFailureText (run.output.trim())) << run.output;
    EXPECT_FALSE (run.output.contains ("Read only saved")) << run.output;
    EXPECT_EQ (bytesOf (readOnly.library), readOnly.before);
    // The library is alone in its folder: no temporary file and no copy set aside.
    EXPECT_EQ (readOnly.libraryFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (UnwritableLibrary, aFullDiskKeepsTheFileAndTellsTheUserItWasNotSaved)
{
    // Written by this process, which has no limit on file size. The helper's limit is the size of
    // this file, so the same library with one more entry cannot fit.
    const auto before = makeLibraryBytes (libraryFile());

    // The new file is larger than the old one: let no file grow past the old size.
    const auto run = runHelper ({ "limited", libraryFile().getFullPathName(), juce::String ((juce::int64) before.getSize()) });

    EXPECT_EQ (run.exitCode, 0) << "the change is still held: " << run.output;
    const auto lines = juce::StringArray::fromLines (run.output.trim());
    ASSERT_FALSE (lines.isEmpty());
    // Each line must report a failure, so a false success between two failures would be caught
    // too.
    for (const auto& line : lines)
    {
        EXPECT_TRUE (isFailureText (line)) << line;
        EXPECT_FALSE (line.endsWith (" saved")) << line;
    }

    EXPECT_EQ (bytesOf (libraryFile()), before);
    // The search does not ask to leave out hidden files, so a temporary file with a leading dot
    // would be counted.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1)
        << "no temporary file is left behind";
}

TEST_F (UnwritableLibrary, aFailedWriteIsRetriedByTheNextCheckOnceTheFolderIsWritable)
{
    // Mode bits do not hold root back, so the save below would succeed and there would be nothing
    // to retry.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the helper test covers root";

    AppState state;
    state.takeStatusText();
    const auto before = bytesOf (libraryFile());

    ::chmod (folder.getFullPathName().toRawUTF8(), 0555);
    // Without write permission on the folder no new file can be put beside the library, so the
    // save fails and the entry stays in memory as an unsaved change.
    state.saveAsNew ("Held back", {});
    EXPECT_TRUE (isFailureText (state.takeStatusText()));
    EXPECT_EQ (bytesOf (libraryFile()), before);

    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    // No second save is made: the check itself retries the pending change now that the folder
    // allows it.
    state.checkLibraryFileChanged();
    EXPECT_FALSE (state.hasUnsavedLibraryChanges());
    EXPECT_EQ (countNamed (readBack().savedProgressions, "Held back"), 1);
}

// A file the user made read-only is the user's choice, also in a folder we may write.
TEST_F (UnwritableLibrary, aLibraryTheUserMadeReadOnlyIsNotWrittenAndItsChangesWaitUntilItMayBe)
{
    const auto before = makeLibraryBytes (libraryFile());
    // The folder stays writable, and there a read-only file could still be replaced by renaming a
    // new one over it. Only a look at the mode of the file itself can hold the save back.
    ASSERT_EQ (::chmod (libraryFile().getFullPathName().toRawUTF8(), 0444), 0);

    AppState state;
    EXPECT_TRUE (state.takeStatusText().isEmpty()) << "it reads as ever";
    state.saveAsNew ("Read-only day", {});
    EXPECT_EQ (state.takeStatusText(), LibraryTexts::writeFailed (LibraryTexts::readOnly (libraryFile())));
    EXPECT_TRUE (state.hasUnsavedLibraryChanges());
    EXPECT_NE (findNamed (state.savedProgressions, "Read-only day"), nullptr);

    // The check retries and is refused again, but the user was told once already, so the status
    // text stays empty.
    state.checkLibraryFileChanged();
    EXPECT_TRUE (state.takeStatusText().isEmpty()) << "the retries say nothing more";
    EXPECT_EQ (bytesOf (libraryFile()), before);
    struct stat info {};
    ASSERT_EQ (::stat (libraryFile().getFullPathName().toRawUTF8(), &info), 0);
    // Bytes alone would not show a file replaced by an equal one with the usual mode; the mode
    // being still 0444 does.
    EXPECT_EQ (info.st_mode & 07777, 0444u);

    // Giving the file its write permission back is all the user has to do; the next check writes
    // the change that waited.
    ASSERT_EQ (::chmod (libraryFile().getFullPathName().toRawUTF8(), 0644), 0);
    state.checkLibraryFileChanged();
    EXPECT_FALSE (state.hasUnsavedLibraryChanges());
    EXPECT_EQ (countNamed (readBack().savedProgressions, "Read-only day"), 1);
    EXPECT_EQ (countNamed (readBack().savedProgressions, "Precious"), 1);
}

// With the disk full, the library and the recovery file both fail: the user hears of it
// before the program quits, with the reason; with room for the recovery file, all is kept.
TEST_F (UnwritableLibrary, aQuitThatCanKeepNothingSaysSoFirst)
{
    const auto before = makeLibraryBytes (libraryFile());

    // fileLimit is the largest size in bytes that the helper may give a file. At 64 not even the
    // recovery file fits; at the size of the old library the recovery file with its one change
    // fits, but the grown library does not. The case that leaves a recovery file comes last, so
    // the other one starts without any.
    struct Case { const char* what; juce::int64 fileLimit; juce::String answer; int recoveryFilesAfter; };
    const Case cases[] = {
        { "no room at all", 64,
          "quit: " + LibraryTexts::notKeptAtQuit ("the disk is full or the file is too large"), 0 },
        { "room for the recovery file", (juce::int64) before.getSize(), "quit: kept", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto run = runHelper ({ "quit", libraryFile().getFullPathName(), juce::String (c.fileLimit) });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto lines = juce::StringArray::fromLines (run.output.trim());
        ASSERT_FALSE (lines.isEmpty());
        // Only the last line is the answer to the quit; the lines before it come from the attempts
        // to save.
        EXPECT_EQ (lines[lines.size() - 1], c.answer) << run.output;
        EXPECT_EQ (bytesOf (libraryFile()), before);
        EXPECT_EQ (recoveryFiles().size(), c.recoveryFilesAfter) << "one file, also after the model went";
    }
}

// The toast promised that the change is kept: closing the program must not drop it.
TEST_F (UnwritableLibrary, aChangeNotSavedByTheQuitIsMergedIntoTheLibraryAtTheNextStart)
{
    const auto before = makeLibraryBytes (libraryFile());

    // An instance on a full disk saves, fails, and quits.
    const auto run = runHelper ({ "limited", libraryFile().getFullPathName(), juce::String ((juce::int64) before.getSize()) });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (bytesOf (libraryFile()), before);
    // Fatal because the next step takes the first of these files to find the folder they lie in.
    ASSERT_EQ (recoveryFiles().size(), 1) << "the change waits in the per-user folder";

    // Another instance still writing its own recovery file: not read half written.
    const auto beingWritten = recoveryFiles()[0].getSiblingFile ("unsaved-library-changes-later_temp1f2e.xml");
    // The content is complete and readable on purpose, so the name with "_temp" in it is the only
    // thing that marks the file as unfinished. If it were read, an entry called "Half" would turn
    // up in the library.
    ASSERT_TRUE (beingWritten.replaceWithText ("<UnsavedLibraryChanges><Saved><SavedProgression id=\"x\" name=\"Half\"/></Saved></UnsavedLibraryChanges>"));

    {
        // In a block of its own, so that the instance has gone, with anything its end may write,
        // before the files are looked at.
        AppState next;
        EXPECT_EQ (next.takeStatusText(), "Recovered 1 library change that could not be saved when Ostinel last closed");
        EXPECT_FALSE (next.hasUnsavedLibraryChanges());
    }

    const auto back = readBack();
    EXPECT_EQ (countNamed (back.savedProgressions, "Full disk"), 1);
    EXPECT_EQ (countNamed (back.savedProgressions, "Precious"), 1);
    // The four entries of makeLibraryBytes and the one recovered.
    EXPECT_EQ (back.savedProgressions.size(), 5u);
    // The merged recovery file is gone, and the one still being written by another instance has
    // been left alone.
    EXPECT_EQ (recoveryFiles(), juce::Array<juce::File> (beingWritten)) << "merged once";
    EXPECT_EQ (countNamed (back.savedProgressions, "Half"), 0);

    // One more start has nothing to recover. Had the file stayed, its change would be reported and
    // applied again.
    AppState afterThat;
    EXPECT_TRUE (afterThat.takeStatusText().isEmpty());
    EXPECT_EQ (readBack().savedProgressions.size(), 5u);
}

TEST_F (UnwritableLibrary, savesDeletionsAndFoldsInAReadOnlyFolderAreAllThereAtTheNextStart)
{
    ReadOnlyLibraryFolder readOnly;
    ASSERT_NE (readOnly.libraryFolder, juce::File());
    ASSERT_NE (readOnly.dataFolder, juce::File());
    const auto& library = readOnly.library;
    const auto& dataFolder = readOnly.dataFolder;

    // The helper leaves three changes: an entry saved in the folder "Later", "Precious" deleted,
    // and the folder "Mine" folded. None of them can reach the library while its folder is
    // read-only.
    const auto run = readOnly.run ("unsaved");
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (bytesOf (library), readOnly.before);

    // The next start, now that the folder can be written, by the same user's settings.
    getLibraryPathOverride() = library;
    // The recovery file lies in the helper's own configuration folder, below its data folder. The
    // start in this process has to look in the same place to find it.
    setenv ("XDG_CONFIG_HOME", (dataFolder.getFullPathName() + "/config").toRawUTF8(), 1);
    {
        AppState next;
        EXPECT_EQ (next.takeStatusText(), "Recovered 3 library changes that could not be saved when Ostinel last closed");
        EXPECT_FALSE (next.hasUnsavedLibraryChanges());
    }

    const auto back = readLibraryFile (library);
    const auto* kept = findNamed (back.savedProgressions, "Kept for later");
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (kept->folder, "Later");
    EXPECT_EQ (kept->chords.size(), 2u);
    EXPECT_EQ (countNamed (back.savedProgressions, "Precious"), 0) << "the deletion is kept too";
    // Four to begin with, less "Precious", plus "Kept for later".
    EXPECT_EQ (back.savedProgressions.size(), 4u);

    // The folder must still be listed although "Precious", which was put into it, has been
    // deleted, and it must be folded.
    bool mineFolded = false;
    for (const auto& f : back.folders)
        mineFolded = mineFolded || (f.name == "Mine" && f.collapsed);
    EXPECT_TRUE (mineFolded);
    // Once the changes are in the library, the recovery file is removed, or the next start would
    // merge them again.
    EXPECT_TRUE (dataFolder.getChildFile ("config/Ostinel").findChildFiles (juce::File::findFiles, false, "unsaved-*").isEmpty());
}

// Changes kept from one instance apply over what other instances saved in the meantime.
TEST (LibraryChanges, changesFoundBetweenTwoLibrariesApplyOverOneOthersChangedSinceAndKeepTheirNewEntries)
{
    const auto entry = [] (const char* id, const char* name, const char* folderName)
    {
        SavedProgression e;
        e.id = id;
        e.name = name;
        e.folder = folderName;
        return e;
    };

    // From before to mine, A is renamed, B is gone, C is new in a new folder, and Jazz is folded.
    const std::vector<SavedProgression> before { entry ("a", "A", "Default"), entry ("b", "B", "Default") };
    const std::vector<Folder> beforeFolders { { "Default", 0, false }, { "Jazz", 1, false } };
    const std::vector<SavedProgression> mine { entry ("a", "A renamed", "Default"), entry ("c", "C", "New") };
    const std::vector<Folder> mineFolders { { "Default", 0, false }, { "Jazz", 1, true }, { "New", 2, false } };

    const auto changes = findLibraryChanges (before, beforeFolders, mine, mineFolders);
    // A and C are the two changed entries. With the deleted B and the folded Jazz that makes the
    // count of 4 below; the unfolded folder "New" is not counted, because applying C creates it.
    ASSERT_EQ (changes.entries.size(), 2u);
    EXPECT_EQ (changes.deletedIds, juce::StringArray ("b"));
    ASSERT_EQ (changes.folders.size(), 1u) << "only the fold; New comes with its entry";
    EXPECT_EQ (changes.folders[0].name, "Jazz");
    EXPECT_EQ (changes.count(), 4);

    // Another instance added D and moved A meanwhile.
    std::vector<SavedProgression> theirs { entry ("a", "A", "Jazz"), entry ("b", "B", "Default"), entry ("d", "D", "Default") };
    std::vector<Folder> theirFolders { { "Default", 0, false }, { "Jazz", 1, false } };
    // Returns whether anything was changed. Entries are matched by id: A is updated in its place,
    // B is removed, D is unknown to these changes and stays, and C goes to the end, which gives
    // the order A, D, C checked below.
    EXPECT_TRUE (applyLibraryChanges (changes, theirs, theirFolders));

    ASSERT_EQ (theirs.size(), 3u);
    EXPECT_EQ (theirs[0].name, "A renamed");
    EXPECT_EQ (theirs[1].name, "D");
    EXPECT_EQ (theirs[2].name, "C");
    EXPECT_EQ (theirs[2].folder, "New");
    ASSERT_EQ (theirFolders.size(), 3u);
    EXPECT_TRUE (theirFolders[1].collapsed);
    EXPECT_EQ (theirFolders[2].name, "New");

    // Applying the same changes again must be harmless, and the result must say so.
    EXPECT_FALSE (applyLibraryChanges (changes, theirs, theirFolders)) << "applied twice, nothing more changes";
}

// What an instance kept for the next start brings a folder back as the user left it.
TEST (LibraryChanges, aFolderMadeAndFoldedInTheUnsavedSessionComesBackFolded)
{
    SavedProgression sketch;
    sketch.id = "c0ffeec0ffeec0ffeec0ffeec0ffeec0";
    sketch.name = "Sketch";
    sketch.folder = "Sketches";

    const std::vector<Folder> beforeFolders { { "Default", 0, false } };
    // "Empty for now" has no entry that could bring it back, so the folder itself must be among
    // the changes. In the test above, "New" needed no such record.
    const std::vector<Folder> mineFolders { { "Default", 0, false }, { "Sketches", 1, true }, { "Empty for now", 2, true } };
    // An empty list stands for the entries before, so the sketch counts as new. The changes then
    // go through a real recovery file, which tests its writing and reading together.
    const auto kept = writeLibraryRecoveryFile (findLibraryChanges ({}, beforeFolders, { sketch }, mineFolders));
    ASSERT_NE (kept, juce::File());

    std::vector<SavedProgression> entries;
    auto folders = beforeFolders;
    // This test has no folder of its own set up for it, so other recovery files may lie there too;
    // only the one written here is applied.
    for (const auto& recovered : readLibraryRecoveryFiles())
        if (recovered.file == kept)
            applyLibraryChanges (recovered.changes, entries, folders);
    // Deleted before the checks, since a failed ASSERT would leave the test early and the file
    // would wait for some later start.
    kept.deleteFile();

    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].folder, "Sketches");
    ASSERT_EQ (folders.size(), 3u);
    // Begins at 1 because "Default" at index 0 was never folded. The other two must come back
    // folded and in the order they had.
    for (size_t i = 1; i < folders.size(); ++i)
    {
        EXPECT_EQ (folders[i].name, mineFolders[i].name);
        EXPECT_TRUE (folders[i].collapsed) << folders[i].name;
    }
}
