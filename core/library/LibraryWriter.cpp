#include "LibraryWriter.h"

#include "platform/PlatformPaths.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ostinel
{

void yieldToTheMessageThread()
{
    // Per thread on Linux, and inherited by the threads it starts; a failure leaves it as it was.
    ::setpriority (PRIO_PROCESS, (id_t) ::syscall (SYS_gettid), 10);
}

std::shared_ptr<LibraryAtStart> readLibraryAtStart (bool withStateCopy)
{
    auto start = std::make_shared<LibraryAtStart>();

    // Reading needs no lock (the file is only ever replaced whole), but taking the old
    // per-user file over writes, and it must not race another instance's first start.
    LibraryLockGuard guard;
    const auto path = start->path = getLibraryFile();
    start->stampBefore = readLibraryFileStamp (path);

    // Every save holds the lock, so temporary files found now belong to saves that died.
    if (guard.isLocked())
        removeLeftOverTemporaryFiles (path);

    auto& read = start->read;
    read = readLibraryFile (path);
    if (! withStateCopy)
        return start;

    if (read.isUsable())
        start->copy.prepare (read.savedProgressions);
    start->copyEntries = start->copy.getEntries();

    // The model shows the default library when there is none (but for one it may not
    // read): so does the copy a host thread may write before the model has it.
    if (read.savedProgressions.empty() && read.state != LibraryFileState::inaccessible)
    {
        std::vector<Folder> folders;
        auto defaults = parseDefaultLibrary();
        for (auto& entry : defaults)
            entry.folder = ensureFolder (folders, entry.folder);

        LibraryStateCopy defaultsCopy;
        defaultsCopy.prepare (defaults);
        start->copyEntries = defaultsCopy.getEntries();
    }
    return start;
}

LibraryWriteOutcome runLibraryWriteJob (const LibraryWriteJob& job, const LibraryFileStamp& lastWritten)
{
    LibraryWriteOutcome outcome;
    outcome.lastEdit = job.lastEdit;
    outcome.texts = job.texts;

    LibraryLockGuard guard (job.lockTimeOutMs);
    if (! guard.isLocked())
    {
        outcome.lockNotHeld = true;
        outcome.lockFileUnusable = guard.lockFileUnusable();
        outcome.lockError = guard.lockError();
        return outcome;
    }

    if (job.lists != nullptr)
    {
        outcome.result = writeLibraryFile (job.path, job.lists->savedProgressions, job.lists->folders, job.knownGood);
        return outcome;
    }

    auto read = readLibraryFile (job.path);

    switch (read.state)
    {
        case LibraryFileState::parsed:
            break;

        case LibraryFileState::missing:
            // Gone since it was read: AppState's lists are all that is left of it.
            if (job.knownGood.exists())
            {
                outcome.needsLists = true;
                return outcome;
            }
            break;

        case LibraryFileState::inaccessible:
            outcome.result.error = LibraryTexts::cannotRead (platform::resolveSymbolicLinks (job.path), read.error);
            return outcome;

        case LibraryFileState::unreadable:
        case LibraryFileState::foreignRoot:
            outcome.needsLists = true;
            return outcome;
    }

    const bool known = read.stamp == job.knownGood || (lastWritten.exists() && read.stamp == lastWritten);
    outcome.readOtherChanges = read.state == LibraryFileState::parsed && ! known;

    for (const auto& edit : job.edits)
        edit (read.savedProgressions, read.folders);

    outcome.result = writeLibraryFile (job.path, read.savedProgressions, read.folders, read.stamp);
    return outcome;
}

//==============================================================================
LibraryWriter::LibraryWriter (std::function<void()> whenFinished)
    : onFinished (std::move (whenFinished)),
      thread ([this] { run(); })
{
}

LibraryWriter::~LibraryWriter()
{
    {
        const std::lock_guard<std::mutex> held (mutex);
        stopping = true;
        waiting.reset();
    }
    wake.notify_all();
    thread.join();
}

void LibraryWriter::submit (LibraryWriteJob job)
{
    {
        const std::lock_guard<std::mutex> held (mutex);
        if (waiting.has_value())
        {
            // The waiting job's edits are all in the new one; what it would have told the user
            // is kept where the new one says nothing.
            auto& texts = job.texts;
            const auto& earlier = waiting->texts;
            if (texts.whenWritten.isEmpty())
                texts.whenWritten = earlier.whenWritten;
            if (texts.beforeFailure.isEmpty())
                texts.beforeFailure = earlier.beforeFailure;
            texts.reportFailures = texts.reportFailures || earlier.reportFailures;
            texts.joinsStartText = texts.joinsStartText || earlier.joinsStartText;
            job.lockTimeOutMs = juce::jmax (job.lockTimeOutMs, waiting->lockTimeOutMs);
        }
        waiting = std::move (job);
    }
    wake.notify_all();
}

bool LibraryWriter::isIdle() const
{
    const std::lock_guard<std::mutex> held (mutex);
    return ! running && ! waiting.has_value();
}

void LibraryWriter::waitUntilIdle()
{
    std::unique_lock<std::mutex> held (mutex);
    idle.wait (held, [this] { return ! running && ! waiting.has_value(); });
}

std::vector<LibraryWriteOutcome> LibraryWriter::takeOutcomes()
{
    const std::lock_guard<std::mutex> held (mutex);
    return std::exchange (outcomes, {});
}

int LibraryWriter::getJobsRun() const
{
    const std::lock_guard<std::mutex> held (mutex);
    return jobsRun;
}

void LibraryWriter::run()
{
    ::pthread_setname_np (::pthread_self(), "Ostinel library");
    yieldToTheMessageThread();

    for (;;)
    {
        LibraryWriteJob job;
        {
            std::unique_lock<std::mutex> held (mutex);
            wake.wait (held, [this] { return stopping || waiting.has_value(); });
            if (stopping)
                return;

            job = std::move (*waiting);
            waiting.reset();
            running = true;
        }

        auto outcome = runLibraryWriteJob (job, lastWritten);
        if (outcome.result.written)
            lastWritten = outcome.result.stamp;

        // The copies go here, on this thread, not on the one that collects the outcome.
        job = {};

        {
            const std::lock_guard<std::mutex> held (mutex);
            outcomes.push_back (std::move (outcome));
            running = false;
            ++jobsRun;
        }
        idle.notify_all();

        if (onFinished)
            onFinished();
    }
}

} // namespace ostinel
