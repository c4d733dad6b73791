// The library written on a thread of its own, as the processor has it: an operation
// changes the lists at once and never writes on the message thread; the file follows, a
// later save takes the place of one not yet written, and nothing pending is lost when the
// model goes.

#include "LibraryTestSupport.h"
#include "core/library/LibraryWriter.h"

#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

using namespace ostinel;
using namespace ostinel::testing;

namespace
{
    // Another instance holding the library lock until it is let go (a thread of this
    // process waits for the lock as another process would).
    class LockHeldOnAThread
    {
    public:
        // Returns once the thread has tried for the lock, whether it got it or not, so whatever a
        // test does next meets a lock already held. Tests assert isHeld where a failed attempt
        // would make them pass for nothing.
        LockHeldOnAThread()
            : thread ([this]
              {
                  // Declared before the mutex lock, so it is destroyed after it, at the end of the
                  // lambda: the library lock is still held while whileHeld runs.
                  LibraryLockGuard guard (5000);
                  std::unique_lock<std::mutex> held (mutex);
                  entered = guard.isLocked();
                  changed.notify_all();
                  // Waiting gives the mutex up, which lets the constructor and release() take it.
                  // The predicate covers a spurious wake and a release that came before the wait
                  // began.
                  changed.wait (held, [this] { return released; });
                  if (whileHeld)
                      whileHeld();
              })
        {
            std::unique_lock<std::mutex> held (mutex);
            changed.wait (held, [this] { return entered.has_value(); });
        }

        // Lets go at the end of the scope if the test has not done so; a std::thread destroyed
        // while still joinable would end the program.
        ~LockHeldOnAThread() { release(); }

        // What the holder does just before it lets go (another instance's write).
        void release (std::function<void()> lastly = {})
        {
            {
                const std::lock_guard<std::mutex> held (mutex);
                // A second call, such as the destructor's after an explicit release, stops here,
                // because the thread has been joined and cannot be joined again.
                if (released)
                    return;
                // Stored under the same mutex and before the flag, so the thread finds the task in
                // place when it sees released.
                whileHeld = std::move (lastly);
                released = true;
            }
            changed.notify_all();
            // After the join the task has run and the guard is gone, so the caller can count on
            // the library lock having been let go.
            thread.join();
        }

        bool isHeld() const { return entered.value_or (false); }

    private:
        std::mutex mutex;
        std::condition_variable changed;
        // Empty until the attempt at the lock is over, then whether it succeeded; the constructor
        // waits for a value, not for true.
        std::optional<bool> entered;
        bool released = false;
        std::function<void()> whileHeld;
        // Declared last so that it is built last: the thread uses the mutex, the condition and the
        // flags as soon as it starts.
        std::thread thread;
    };

    class LibraryInBackground : public LibraryFolderTest
    {
    protected:
        void SetUp() override
        {
            LibraryFolderTest::SetUp();
            state = std::make_unique<AppState> (AppState::LibraryWork::inBackground);
            // Settles the start before a test begins, so that no earlier work mixes with the
            // writes it counts. The status text is dropped below for the same reason.
            state->finishLibraryWrites();
            state->chords = { Chord ("D", "min7"), Chord ("G", "7"), Chord ("C", "maj7") };
            state->takeStatusText();
        }

        void TearDown() override
        {
            // The model goes before the folder is torn down, since its destructor may still write
            // the library or a recovery file there.
            state.reset();
            LibraryFolderTest::TearDown();
        }

        const SavedProgression* inModel (const juce::String& name) const { return findNamed (state->savedProgressions, name); }

        std::unique_ptr<AppState> state;
    };
}

TEST_F (LibraryInBackground, eachOperationChangesTheListsAtOnceAndTheFileOnceWrittenNeverOnTheMessageThread)
{
    state->saveAsNew ("Verse", "Songs");
    state->finishLibraryWrites();
    state->takeStatusText();
    // Kept now, because saving "Bridge" makes that the active entry and the later copy, move and
    // deletion still mean "Verse".
    const auto verseId = state->activeId;

    struct Case
    {
        const char* what;
        std::function<void()> operation;
        // Asked twice for each case, first of the model's lists and then of those read back from
        // the file, so it must hold for both.
        std::function<bool (const std::vector<SavedProgression>&, const std::vector<Folder>&)> done;
        juce::String status;
    };

    // A folder that is missing counts as not folded, so the case fails both when the flag is lost
    // and when the folder is.
    const auto folded = [] (const std::vector<Folder>& folders, const char* name)
    {
        for (const auto& folder : folders)
            if (folder.name == name)
                return folder.collapsed;
        return false;
    };

    // The cases run in order on one model and build on each other: the update writes over the
    // "Bridge" just saved, and the deletion comes last because the copy and the move need "Verse".
    const Case cases[] = {
        { "a new entry", [&] { state->saveAsNew ("Bridge", "Songs"); },
          [] (const auto& saved, const auto&) { return countNamed (saved, "Bridge") == 1; }, "Bridge saved" },
        { "the active entry written over", [&] { state->updateActiveSaved ("Bridge, second take"); },
          [] (const auto& saved, const auto&) { return countNamed (saved, "Bridge, second take") == 1 && countNamed (saved, "Bridge") == 0; },
          "Bridge, second take updated" },
        { "a copy", [&] { state->duplicateSaved (verseId, "Verse again", "Ideas"); },
          [] (const auto& saved, const auto&) { return countNamed (saved, "Verse again") == 1; }, "Verse again saved" },
        { "a move", [&] { state->moveSavedToFolder (verseId, "Ideas"); },
          [] (const auto& saved, const auto&) { const auto* e = findNamed (saved, "Verse"); return e != nullptr && e->folder == "Ideas"; },
          "Verse moved to Ideas" },
        { "a folder folded", [&] { state->setFolderCollapsed ("Songs", true); },
          [&] (const auto&, const auto& folders) { return folded (folders, "Songs"); }, {} },
        { "a deletion", [&] { state->deleteSaved (verseId); },
          [] (const auto& saved, const auto&) { return countNamed (saved, "Verse") == 0; }, "Verse deleted" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The count belongs to the calling thread, which plays the message thread here. Comparing
        // it after the case shows that neither the operation nor finishLibraryWrites wrote on it.
        const auto writesHere = libraryFileWritesOnThisThread();

        c.operation();
        EXPECT_TRUE (c.done (state->savedProgressions, state->folders)) << "the lists change at once";
        EXPECT_TRUE (state->hasUnsavedLibraryChanges()) << "until the write's end is taken in";
        EXPECT_TRUE (state->statusText.isEmpty()) << "the text follows the write";

        // Waits for the writer and takes in its result on this thread; that is what sets the
        // status text and clears the unsaved state.
        state->finishLibraryWrites();
        EXPECT_EQ (state->takeStatusText(), c.status);
        EXPECT_FALSE (state->hasUnsavedLibraryChanges());
        const auto back = readBack();
        EXPECT_TRUE (c.done (back.savedProgressions, back.folders)) << "the file follows";
        EXPECT_EQ (libraryFileWritesOnThisThread(), writesHere) << "nothing was written on the message thread";
    }
}

TEST_F (LibraryInBackground, laterSavesTakeThePlaceOfOneNotYetWrittenAndAllReachTheFile)
{
    // Read before the lock is taken, so the difference below covers the six saves and nothing from
    // SetUp.
    const auto jobsBefore = state->librarySync.writer->getJobsRun();
    {
        LockHeldOnAThread otherInstance;
        ASSERT_TRUE (otherInstance.isHeld());

        // The first write waits for the lock; the five after it wait behind it as one.
        for (int i = 0; i < 6; ++i)
            state->saveAsNew ("Take " + juce::String (i), {});
    }

    state->finishLibraryWrites();
    // At most two jobs: one that may already wait for the lock with "Take 0", and one that holds
    // the newest lists for the rest. It is a bound, not an exact count, as the writer may not have
    // started the first job before later saves replaced it.
    EXPECT_LE (state->librarySync.writer->getJobsRun() - jobsBefore, 2);
    EXPECT_EQ (state->takeStatusText(), "Take 5 saved");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (countNamed (readBack().savedProgressions, "Take " + juce::String (i)), 1) << i;
}

TEST_F (LibraryInBackground, anotherInstancesWriteWhileOursWaitsIsKeptAndReadAgain)
{
    {
        LockHeldOnAThread otherInstance;
        // The model has "Ours" at once, while its write cannot reach the file until the other
        // holder lets go.
        state->saveAsNew ("Ours", {});

        // Before it lets go, the other instance writes its own entry.
        otherInstance.release ([this]
        {
            // Runs on the holder's thread under the library lock, so the file cannot change
            // between this read and the write, and the stamp read here still fits. Our pending
            // write then finds a file newer than the one the model knew and has to merge.
            auto theirs = readBack();
            SavedProgression entry;
            entry.id = "0123456789abcdef0123456789abcdef";
            entry.name = "Theirs";
            entry.folder = ensureFolder (theirs.folders, "Default");
            theirs.savedProgressions.push_back (entry);
            ASSERT_TRUE (writeLibraryFile (libraryFile(), theirs.savedProgressions, theirs.folders, theirs.stamp).written);
        });
    }

    state->finishLibraryWrites();
    const auto back = readBack();
    EXPECT_EQ (countNamed (back.savedProgressions, "Ours"), 1);
    EXPECT_EQ (countNamed (back.savedProgressions, "Theirs"), 1);

    // The write merges into the file, not into the model: the other instance's entry stays out of
    // the lists until checkLibraryFileChanged reads the file.
    EXPECT_EQ (inModel ("Theirs"), nullptr) << "not read yet";
    state->checkLibraryFileChanged();
    EXPECT_NE (inModel ("Theirs"), nullptr) << "the next check reads the file the write left";
    EXPECT_NE (inModel ("Ours"), nullptr);
}

TEST_F (LibraryInBackground, aWriteStillUnderWayWhenTheModelGoesEndsBeforeIt)
{
    state->saveAsNew ("Last idea", {});
    // No finishLibraryWrites before this: the model's destructor itself has to wait for the write.
    // An empty recovery folder shows that it reached the library and took no detour.
    state.reset();

    EXPECT_EQ (countNamed (readBack().savedProgressions, "Last idea"), 1);
    EXPECT_TRUE (recoveryFiles().isEmpty());
}

TEST_F (LibraryInBackground, whatCannotBeWrittenBeforeTheModelGoesIsMergedAtTheNextStart)
{
    {
        LockHeldOnAThread otherInstance;
        state->saveAsNew ("Kept for later", {});
        // The lock is still held, so the destructor cannot write the library; it has to give up
        // and leave the change in a recovery file.
        state.reset();
        EXPECT_EQ (countNamed (readBack().savedProgressions, "Kept for later"), 0);
        EXPECT_EQ (recoveryFiles().size(), 1);
    }

    // Built after the scope has let the lock go. This constructor merges the recovery file before
    // it returns, so text and file can be checked at once; the recovery file must then be gone, or
    // the next start would merge it again.
    AppState next;
    EXPECT_EQ (next.takeStatusText(), "Recovered 1 library change that could not be saved when Ostinel last closed");
    EXPECT_EQ (countNamed (readBack().savedProgressions, "Kept for later"), 1);
    EXPECT_TRUE (recoveryFiles().isEmpty());
}

// Operations, the file check and the writer's ends taken in at any moment: whatever the
// interleaving, the file ends as the model's lists.
TEST_F (LibraryInBackground, editsRacingTheWriterLeaveTheFileAsTheModelHasIt)
{
    // The fixed seed draws the same numbers on each run, so what varies between runs is the timing
    // of the writer's thread.
    std::mt19937 random (20260101);
    // Gives 0 to n - 1, and n must not be 0; that is why an empty list is handled apart when an id
    // is picked.
    const auto pick = [&] (int n) { return (int) (random() % (unsigned) n); };
    const juce::StringArray folderNames { "A", "B", "C" };

    for (int step = 0; step < 400; ++step)
    {
        const auto& saved = state->savedProgressions;
        // A copy of the id, not a reference into the list, since the operation below may remove or
        // move the entry. With an empty list the operations get an empty id and must cope with it.
        const auto someId = saved.empty() ? juce::String() : saved[(size_t) pick ((int) saved.size())].id;

        switch (pick (8))
        {
            // Two of the eight numbers save and one deletes, so the list tends to grow and the
            // other operations have entries to work on.
            case 0: case 1: state->saveAsNew ("Entry " + juce::String (step), folderNames[pick (3)]); break;
            case 2: state->updateActiveSaved ("Updated " + juce::String (step)); break;
            case 3: state->deleteSaved (someId); break;
            case 4: state->moveSavedToFolder (someId, folderNames[pick (3)]); break;
            case 5: state->setFolderCollapsed (folderNames[pick (3)], pick (2) == 0); break;
            case 6: state->checkLibraryFileChanged(); break;
            default: state->takeLibraryWriteResults (true); break;
        }

        // About one step in sixteen offers the writer's thread a turn, so that its jobs also start
        // and end between operations.
        if (pick (16) == 0)
            std::this_thread::yield();
    }

    state->finishLibraryWrites();
    EXPECT_FALSE (state->hasUnsavedLibraryChanges());

    const auto back = readBack();
    // Asserted first, because the loop indexes both lists. Entries are compared by position, so a
    // different order fails as well as a lost one.
    ASSERT_EQ (back.savedProgressions.size(), state->savedProgressions.size());
    for (size_t i = 0; i < back.savedProgressions.size(); ++i)
    {
        EXPECT_EQ (back.savedProgressions[i].id, state->savedProgressions[i].id) << i;
        EXPECT_EQ (back.savedProgressions[i].name, state->savedProgressions[i].name) << i;
        EXPECT_EQ (back.savedProgressions[i].folder, state->savedProgressions[i].folder) << i;
    }

    ASSERT_EQ (back.folders.size(), state->folders.size());
    for (size_t i = 0; i < back.folders.size(); ++i)
    {
        EXPECT_EQ (back.folders[i].name, state->folders[i].name);
        EXPECT_EQ (back.folders[i].collapsed, state->folders[i].collapsed) << back.folders[i].name;
    }
}

// A model built for the processor does not wait for the file: the library comes once its
// read, done on a thread of its own, is taken in on the message thread, which a broadcast
// tells; an operation made before that waits for it, and loses nothing of the file.
TEST_F (LibraryInBackground, theLibraryIsReadWhileTheModelIsBuiltAndTakenInBeforeAnyOperation)
{
    state->saveAsNew ("Already there", {});
    state->finishLibraryWrites();
    const auto entries = readBack().savedProgressions.size();

    {
        AppState later (AppState::LibraryWork::inBackground);
        EXPECT_TRUE (later.savedProgressions.empty()) << "nothing taken in within the constructor";

        // Listens before the library is taken in; a counter made after awaitLibraryAtStart would
        // miss the broadcast.
        BroadcastCounter broadcasts (later);
        later.awaitLibraryAtStart();
        EXPECT_EQ (later.savedProgressions.size(), entries);
        EXPECT_NE (findNamed (later.savedProgressions, "Already there"), nullptr);
        EXPECT_GE (broadcasts.take(), 1) << "the views hear of it";
    }

    AppState early (AppState::LibraryWork::inBackground);
    // Saved with no await before it, so saveAsNew itself has to take the library in first;
    // otherwise the list would hold 1 entry instead of entries + 1.
    early.saveAsNew ("Saved at once", {});
    EXPECT_EQ (early.savedProgressions.size(), entries + 1);
    early.finishLibraryWrites();
    EXPECT_EQ (readBack().savedProgressions.size(), entries + 1);
    EXPECT_EQ (countNamed (readBack().savedProgressions, "Already there"), 1);
}
