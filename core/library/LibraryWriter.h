#pragma once

#include "LibraryFile.h"
#include "LibraryLock.h"
#include "core/model/LibraryRecords.h"
#include "core/model/LibraryStateCopy.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ostinel
{

// The library's two lists, written whole when the file cannot serve as the base.
struct LibraryLists
{
    std::vector<SavedProgression> savedProgressions;
    std::vector<Folder> folders;
};

// What the user is told when a write ends: whenWritten once it is in the file (with the
// name of an unreadable file put aside, when one was), and a failure text (led by
// beforeFailure) only when reportFailures.
struct LibraryWriteTexts
{
    juce::String whenWritten;
    juce::String beforeFailure;
    bool reportFailures = true;
    bool joinsStartText = false;    // joins a text of the start not shown yet
};

// One write of the library, made on the message thread from copies. It runs under the
// library lock: the file as it is then, with every edit not yet in it applied again (an
// edit applied twice changes nothing more: LibraryEdit), written by writeLibraryFile (the
// checked temporary file, the fsync, the rename). Another instance's changes made since
// are kept that way too.
struct LibraryWriteJob
{
    juce::File path;
    std::vector<LibraryEdit> edits;               // every pending edit, oldest first
    juce::uint64 lastEdit = 0;                    // the number of the newest of them
    LibraryFileStamp knownGood;                   // the file as AppState last read or wrote it
    std::shared_ptr<const LibraryLists> lists;    // when set: written as they are, edits and all
    int lockTimeOutMs = LibraryLockGuard::timeOutMs();
    LibraryWriteTexts texts;
};

struct LibraryWriteOutcome
{
    juce::uint64 lastEdit = 0;                    // the edits up to this number are in the file when written
    LibraryWriteTexts texts;
    LibraryWriteResult result;

    // The lock was not entered: another instance holds it, or its file cannot be made.
    bool lockNotHeld = false;
    bool lockFileUnusable = false;
    int lockError = 0;

    // Nothing was written because the file cannot be the base (gone since AppState read it,
    // damaged, not a library): AppState hands over its lists, which are written instead.
    bool needsLists = false;

    // The file held changes AppState has not read (another instance's): written with them,
    // and AppState reads the file again.
    bool readOtherChanges = false;
};

// The read of the library when a model starts, done on any thread: the lock taken for
// the old per-user file's take-over and to remove the temporary files of saves cut short,
// the file read, and (withStateCopy) the state's copy of what it holds made there too.
struct LibraryAtStart
{
    juce::File path;
    LibraryFileStamp stampBefore;   // the file's stamp before it was read
    LibraryReadResult read;
    LibraryStateCopy copy;          // of read's entries, when it is usable and asked for
    // The copy's entries, kept here for any thread: the copy itself goes to the model.
    // Null when no copy was asked for.
    std::shared_ptr<const LibraryStateCopy::Entries> copyEntries;
};

std::shared_ptr<LibraryAtStart> readLibraryAtStart (bool withStateCopy);

// Gives the calling thread (and the threads it starts) a low priority: the library's
// file work in the background must not take the CPU from the message thread, above all
// while the window is being made.
void yieldToTheMessageThread();

// Runs a job on the calling thread. lastWritten is the file this writer itself wrote
// last, which is not another instance's change.
LibraryWriteOutcome runLibraryWriteJob (const LibraryWriteJob& job, const LibraryFileStamp& lastWritten);

// Writes the library on a thread of its own ("Ostinel library writer"), a job at a time,
// so that the message thread never waits for the lock, the disk or the fsync. A job handed
// over while another waits to start takes its place (it holds all of its edits and keeps
// its texts where it has none), so a later save supersedes one not yet written.
class LibraryWriter
{
public:
    // onFinished runs on the writer's thread after each job: the owner then collects the
    // outcomes on its own thread.
    explicit LibraryWriter (std::function<void()> onFinished);

    // Lets a running job end and drops one still waiting (the owner waits first).
    ~LibraryWriter();

    void submit (LibraryWriteJob job);

    // No job waiting or running, and every outcome collected or waiting to be.
    bool isIdle() const;
    void waitUntilIdle();

    // The outcomes of the jobs that ended since the last call, oldest first.
    std::vector<LibraryWriteOutcome> takeOutcomes();

    // How many jobs have run, for the tests.
    int getJobsRun() const;

private:
    void run();

    std::function<void()> onFinished;
    mutable std::mutex mutex;
    std::condition_variable wake, idle;
    std::optional<LibraryWriteJob> waiting;
    bool running = false;
    bool stopping = false;
    int jobsRun = 0;
    std::vector<LibraryWriteOutcome> outcomes;
    LibraryFileStamp lastWritten;   // the writer's thread only
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (LibraryWriter)
};

} // namespace ostinel
