// What a change of a large library costs the message thread in the open window, the
// processor's next tick included: the rows in view that changed, the state copy's entries
// that changed, and no write of the file, which another thread does.

#include "EditorTestSupport.h"
#include "SidebarTestSupport.h"

#include "core/model/LibraryStateCopy.h"
#include "ui/library/SidebarRows.h"

#include <algorithm>

namespace
{

using namespace ostinel;
using namespace ostinel::testing;

struct LibraryChangeCost : EditorTest
{
    LibraryChangeCost()
    {
        std::vector<Folder> folders;
        std::vector<SavedProgression> entries;
        for (int i = 0; i < 600; ++i)
        {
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
    auto& state = rig->appState;
    ASSERT_TRUE (state.writesLibraryInBackground());
    ASSERT_EQ (state.savedProgressions.size(), 600u);

    const auto settle = [&]
    {
        state.dispatchPendingMessages();
        runPendingMessages (5);
        rig->timerCallback(); // the next tick: the state a host may ask for
    };
    settle();

    auto& rows = editor->getSidebar().getItemList();
    const int held = rows.getRowsHeld();
    ASSERT_LT (held, 150);

    const auto firstInView = [&]
    {
        for (int i = 0; i < rows.getNumRows(); ++i)
            if (auto* item = dynamic_cast<SidebarComponent::SavedItem*> (rows.getRow (i)))
                return item->getSeen().savedId;
        return juce::String();
    };

    struct Case
    {
        const char* what;
        std::function<void()> change;
        int copyEntries;     // of the state's copy of the library
        int mostRows;        // row components and chord summaries made
        std::function<bool (const std::vector<SavedProgression>&)> inFile;
    };
    using Saved = std::vector<SavedProgression>;
    const auto hasNamed = [] (const char* name)
    {
        return [name] (const Saved& saved)
        {
            return std::count_if (saved.begin(), saved.end(), [name] (const SavedProgression& e) { return e.name == name; }) == 1;
        };
    };

    juce::String deleted;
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
        const int writesHere = libraryFileWritesOnThisThread();
        const int copyEntries = libraryCopyEntriesMade();
        const int rowsMade = rows.getRowsMade(), summaries = rows.getSummariesMade();

        c.change();
        settle();

        EXPECT_EQ (libraryFileWritesOnThisThread(), writesHere) << "the disk's part is another thread's";
        EXPECT_EQ (libraryCopyEntriesMade() - copyEntries, c.copyEntries);
        EXPECT_LE (rows.getRowsMade() - rowsMade, c.mostRows);
        EXPECT_LE (rows.getSummariesMade() - summaries, c.mostRows);

        state.finishLibraryWrites();
        EXPECT_FALSE (state.hasUnsavedLibraryChanges());
        EXPECT_TRUE (c.inFile (library.readBack().savedProgressions));
    }
}

} // namespace
