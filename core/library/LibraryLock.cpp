#include "LibraryLock.h"

#include "LibraryFile.h"

#include "platform/PlatformPaths.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostinel
{

LibraryLock::LibraryLock (juce::String lockName) : name (std::move (lockName)) {}

LibraryLock::~LibraryLock()
{
    if (fileHandle >= 0)
        ::close (fileHandle);
}

juce::File LibraryLock::getLockFile() const
{
    // The user id in the name keeps two users apart even if they share one data folder.
    return getSharedDataFolder().getChildFile ("." + name + "-" + platform::getUserIdText() + ".lock");
}

LibraryLock::Attempt LibraryLock::tryEnter (int timeOutMillisecs)
{
    using Clock = std::chrono::steady_clock;
    const bool waitForEver = timeOutMillisecs < 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds (juce::jmax (0, timeOutMillisecs));
    const auto me = std::this_thread::get_id();

    std::unique_lock<std::mutex> guard (mutex);

    if (depth > 0 && owner == me)
    {
        ++depth;
        return { true };
    }

    while (depth > 0)
    {
        if (waitForEver)
            released.wait (guard);
        else if (released.wait_until (guard, deadline) == std::cv_status::timeout && depth > 0)
            return {};
    }

    // Claim the lock inside the process first, so other threads wait here and not on the file.
    depth = 1;
    owner = me;
    guard.unlock();

    const auto attempt = lockFileWithin (deadline, waitForEver);

    guard.lock();
    if (! attempt.entered)
    {
        depth = 0;
        owner = {};
        released.notify_all();
    }

    return attempt;
}

LibraryLock::Attempt LibraryLock::lockFileWithin (std::chrono::steady_clock::time_point deadline, bool waitForEver)
{
    const auto unusable = [] (int error) { return Attempt { false, true, error }; };

    const auto file = getLockFile();
    if (file == juce::File())
        return unusable (ENOENT);

    const auto path = file.getFullPathName();
    bool madeFolder = false;

    for (;;)
    {
        const int fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

        if (fd < 0)
        {
            if (! madeFolder && errno == ENOENT)
            {
                madeFolder = true;
                platform::makeFolder (file.getParentDirectory());
                continue;
            }

            return unusable (errno); // a lock we cannot open is a lock we do not hold
        }

        for (;;)
        {
            if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
            {
                // Someone may have deleted the file while we waited: a lock on an unlinked
                // file excludes nobody, so start again on the file that is there now.
                struct stat held {}, current {};
                if (::fstat (fd, &held) == 0 && ::stat (path.toRawUTF8(), &current) == 0
                    && held.st_ino == current.st_ino && held.st_dev == current.st_dev)
                {
                    fileHandle = fd;
                    return { true };
                }

                ::close (fd);
                break;
            }

            if (errno != EWOULDBLOCK && errno != EINTR)
            {
                const int error = errno;
                ::close (fd);
                return unusable (error);
            }

            if (! waitForEver && std::chrono::steady_clock::now() >= deadline)
            {
                ::close (fd);
                return {};
            }

            // Short naps: a holder that takes the lock again at once leaves only a tiny gap.
            std::this_thread::sleep_for (std::chrono::microseconds (250));
        }
    }
}

void LibraryLock::exit()
{
    std::unique_lock<std::mutex> guard (mutex);

    if (depth == 0 || owner != std::this_thread::get_id())
    {
        jassertfalse; // exit without a matching enter on this thread
        return;
    }

    if (--depth > 0)
        return;

    if (fileHandle >= 0)
    {
        ::flock (fileHandle, LOCK_UN);
        ::close (fileHandle);
        fileHandle = -1;
    }

    owner = {};
    released.notify_all();
}

LibraryLock& getLibraryLock()
{
    static LibraryLock lock ("OstinelSavedLibrary");
    return lock;
}

namespace
{
    std::atomic<int> guardTimeOutMs { LibraryLockGuard::defaultTimeOutMs };
}

int LibraryLockGuard::timeOutMs() noexcept
{
    return guardTimeOutMs.load (std::memory_order_relaxed);
}

ScopedLibraryLockTimeOut::ScopedLibraryLockTimeOut (int timeOutMillisecs)
    : previous (guardTimeOutMs.exchange (timeOutMillisecs))
{
}

ScopedLibraryLockTimeOut::~ScopedLibraryLockTimeOut()
{
    guardTimeOutMs.store (previous);
}

bool LibraryLockGuard::acquire()
{
    if (! entered)
    {
        lastAttempt = getLibraryLock().tryEnter (timeOut);
        entered = lastAttempt.entered;
    }

    return entered;
}

void LibraryLockGuard::release()
{
    if (entered)
    {
        getLibraryLock().exit();
        entered = false;
    }
}

} // namespace ostinel
