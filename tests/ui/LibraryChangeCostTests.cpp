// What a change of a large library costs the message thread in the open window, the
// processor's next tick included: the rows in view that changed, the state copy's entries
// that changed, and no write of the file, which another thread does. And the program's
// quit with library changes that nothing can hold.

#include "EditorTestSupport.h"
#include "SidebarTestSupport.h"

#include "core/library/LibraryRecovery.h"
#include "core/model/LibraryStateCopy.h"
#include "ui/library/SidebarRows.h"

#include <algorithm>
#include <sys/stat.h>

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// The constructor runs before the test body, so the 600 entries are in the file before a processor
// opens it.
struct LibraryChangeCost : EditorTest
{
    LibraryChangeCost()
    {
        std::vector<Folder> folders;
        std::vector<SavedProgression> entries;
        for (int i = 0; i < 600; ++i)
        {
            // The ids run from 1 to 600 and the names from 0 to 599, so entry 4 is "Progression 4"
            // with id 5 in "Folder 1". The remainder by 3 puts 200 entries in each folder.
            auto entry = makeSaved ({ "", "", "", "D:min7 G:7 C:maj7 A:min7 D:min7 G:7 E:min7 A:7" });
            entry.id = fixtureId (i + 1);
            entry.name = "Progression " + juce::String (i);
            entry.folder = ensureFolder (folders, "Folder " + juce::String (i % 3));
            entries.push_back (entry);
        }
        EXPECT_TRUE (writeLibraryFile (library.file(), entries, folders, {}).written);
    }

    ScopedLibraryFolder library;
};

TEST_F (LibraryChangeCost, AChangeAmongSixHundredSavedCostsTheWindowWhatItChangedInViewAndWritesNothingThere)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& state = rig->getAppState();
    // The counts below are per thread, so they mean something only if the state hands its writes
    // to another thread.
    ASSERT_TRUE (state.writesLibraryInBackground());
    ASSERT_EQ (state.savedProgressions.size(), 600u);

    // The tick is called by hand after the messages have run, so what a change costs the tick
    // falls inside the counted span and doesn't wait for a real timer.
    const auto settle = [&]
    {
        state.dispatchPendingMessages();
        runPendingMessages (5);
        rig->timerCallback(); // the next tick: the state a host may ask for
    };
    // Opening the window makes rows and copies of its own. They must be done before the first
    // count, or the first case would be charged for them.
    settle();

    auto& rows = editor->getSidebar().getItemList();
    const int held = rows.getRowsHeld();
    // The list must hold far fewer rows than there are entries. The folding case below allows as
    // many new rows as are held, and that limit would say nothing if the list held all 600.
    ASSERT_LT (held, 150);

    const auto firstInView = [&]
    {
        // The cast gives null for a row of another type and for a null row, so the search passes
        // over both. An empty id comes back when no saved entry has a row.
        for (int i = 0; i < rows.getNumRows(); ++i)
            if (auto* item = dynamic_cast<SidebarComponent::SavedItem*> (rows.getRow (i)))
                return item->getSeen().savedId;
        return juce::String();
    };

    struct Case
    {
        const char* what;
        std::function<void()> change;
        // This one is compared for equality, so copying too few entries fails as well. mostRows is
        // an upper limit, applied to rows and to summaries separately.
        int copyEntries;     // of the state's copy of the library
        int mostRows;        // row components and chord summaries made
        std::function<bool (const std::vector<SavedProgression>&)> inFile;
    };
    using Saved = std::vector<SavedProgression>;
    const auto hasNamed = [] (const char* name)
    {
        return [name] (const Saved& saved)
        {
            // Exactly one match is wanted: an entry stored twice fails just like one that is
            // missing.
            return std::count_if (saved.begin(), saved.end(), [name] (const SavedProgression& e) { return e.name == name; }) == 1;
        };
    };

    // The id is chosen when the deletion runs and read again when the file is checked, so it has
    // to outlive both lambdas, which hold it by reference.
    juce::String deleted;
    // The cases share one state and depend on their order: the second writes over the entry that
    // the first one saved. A deletion copies no entry, and folding may change every row held,
    // since the rows below move up into view.
    const Case cases[] = {
        { "a save", [&] { state.saveAsNew ("Bridge", "Folder 0"); }, 1, 1, hasNamed ("Bridge") },
        { "the saved one written over", [&] { state.updateActiveSaved ("Bridge, second take"); }, 1, 1, hasNamed ("Bridge, second take") },
        { "a deletion in view", [&] { deleted = firstInView(); state.deleteSaved (deleted); }, 0, 1,
          [&] (const Saved& saved) { return findEntry (saved, deleted) == nullptr; } },
        { "a folder folded", [&] { state.setFolderCollapsed ("Folder 0", true); }, 0, held,
          [] (const Saved&) { return true; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The counters are running totals, so each case takes their values first and compares the
        // differences.
        const int writesHere = libraryFileWritesOnThisThread();
        const int copyEntries = libraryCopyEntriesMade();
        const int rowsMade = rows.getRowsMade(), summaries = rows.getSummariesMade();

        c.change();
        settle();

        EXPECT_EQ (libraryFileWritesOnThisThread(), writesHere) << "the disk's part is another thread's";
        EXPECT_EQ (libraryCopyEntriesMade() - copyEntries, c.copyEntries);
        EXPECT_LE (rows.getRowsMade() - rowsMade, c.mostRows);
        EXPECT_LE (rows.getSummariesMade() - summaries, c.mostRows);

        // This comes after the counts are compared, so nothing it does is charged to the change.
        // The file is read back only once the pending writes are finished.
        state.finishLibraryWrites();
        EXPECT_FALSE (state.hasUnsavedLibraryChanges());
        EXPECT_TRUE (c.inFile (library.readBack().savedProgressions));
    }
}

} // namespace

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

// The standalone program about to quit with library changes that can be neither written
// (the library made read-only) nor kept for the next start (no per-user folder for them).
struct QuitWithUnkeptLibraryChanges : EditorTest
{
    QuitWithUnkeptLibraryChanges()
    {
        // The library has to be written before its mode is changed, as 0444 takes the right to
        // write away from everyone.
        library.write ({ { "Default", 0, false } }, { { fixtureId (1).toRawUTF8(), "Blues in F", "Default", "F:7 Bb:7 C:7" } });
        ::chmod (library.file().getFullPathName().toRawUTF8(), 0444);
        blocked.getParentDirectory().createDirectory();
        // A plain file now stands at the folder's own path, so no folder can be created there.
        blocked.replaceWithText ("not a folder");
    }

    // The members still exist while this body runs, so both paths can be used. The file in the way
    // is removed and the library made writable again, so neither block outlasts the test.
    ~QuitWithUnkeptLibraryChanges() override
    {
        blocked.deleteFile();
        ::chmod (library.file().getFullPathName().toRawUTF8(), 0644);
    }

    ScopedLibraryFolder library;
    const juce::File blocked = getLibraryRecoveryFolder();
};

TEST_F (QuitWithUnkeptLibraryChanges, TheUserIsAskedAndOnlyTheirWordQuitsWithoutTheChanges)
{
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    auto& state = rig->getAppState();
    state.saveAsNew ("Late idea", {});
    state.finishLibraryWrites();
    ASSERT_TRUE (state.hasUnsavedLibraryChanges());

    // A count and not a flag, so that a quit carried out twice would show.
    int quits = 0;
    const auto askToQuit = [&] { rig->quitOnceLibraryIsKept ([&] { ++quits; }); };
    // Button 0 is "Try Again", 1 is "Quit Anyway" and -1 closes the dialog without a choice. A
    // failed ASSERT in here leaves this lambda, not the whole test.
    const auto answer = [&] (int button)
    {
        auto* dialog = openDialog (*editor);
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getTitleText(), "Library Changes Not Saved");
        EXPECT_EQ (dialog->getMessageText(), LibraryTexts::notKeptAtQuit (LibraryTexts::readOnly (library.file())));
        EXPECT_EQ (buttonLabels (*dialog), (juce::StringArray { "Try Again", "Quit Anyway" }));
        dialog->finish (button);
        // What the answer sets off, a second dialog or the quit, gets to happen before the caller
        // checks for it.
        runPendingMessages (5);
    };

    askToQuit();
    EXPECT_EQ (quits, 0) << "asked first";
    answer (0);
    EXPECT_EQ (quits, 0) << "still nothing can be kept: asked again";
    // This answers the second dialog, the one that the failed retry opened.
    answer (-1);
    EXPECT_EQ (quits, 0) << "dismissed: the program stays";
    EXPECT_EQ (openDialog (*editor), nullptr);

    // The user makes the library writable and tries again: written, and the program quits.
    askToQuit();
    ::chmod (library.file().getFullPathName().toRawUTF8(), 0644);
    answer (0);
    // One and not two: the callback of the first request was dropped when its dialog was
    // dismissed.
    EXPECT_EQ (quits, 1);
    EXPECT_FALSE (state.hasUnsavedLibraryChanges());
    EXPECT_NE (findEntry (library.readBack().savedProgressions, state.activeId), nullptr);
}

TEST_F (QuitWithUnkeptLibraryChanges, QuitAnywayQuitsWithoutThemAndAQuitWithNothingPendingAsksNothing)
{
    {
        // The inner scope ends this processor, with its unsaved change, before the second one
        // opens the library.
        ProcessorRig rig;
        auto editor = openEditor (*rig);
        rig->getAppState().saveAsNew ("Late idea", {});

        int quits = 0;
        rig->quitOnceLibraryIsKept ([&] { ++quits; });
        auto* dialog = openDialog (*editor);
        ASSERT_NE (dialog, nullptr);
        dialog->finish (1);
        // No messages are run in between, so the quit must have happened by the time finish
        // returns.
        EXPECT_EQ (quits, 1);
    }

    ::chmod (library.file().getFullPathName().toRawUTF8(), 0644);
    ProcessorRig rig;
    auto editor = openEditor (*rig);
    int quits = 0;
    rig->quitOnceLibraryIsKept ([&] { ++quits; });
    // With nothing to keep, the callback runs inside the call itself.
    EXPECT_EQ (quits, 1);
    EXPECT_EQ (openDialog (*editor), nullptr);
}

} // namespace
