#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ostinel
{

// The lock that serialises read-modify-write cycles on the saved library between
// every instance of the user (standalone app and plug-ins in any host).
//
// juce::InterProcessLock is not used on Linux: it keeps its file in /tmp or /var/tmp,
// shared by all users (another user's file blocks ours for good), and it reports a
// lock file it could not open as entered. This lock holds flock() on a per-user file
// and reports any failure as not entered. Within one process it is re-entrant for the
// thread that holds it; other threads of the process wait like other processes do.
class LibraryLock
{
public:
    explicit LibraryLock (juce::String lockName);
    ~LibraryLock();

    // What one try to enter the lock came to.
    struct Attempt
    {
        bool entered = false;
        // The lock file could not be made or opened (its folder cannot be written, say):
        // no wait would ever enter the lock. error is the system's reason (an errno value).
        bool lockFileUnusable = false;
        int error = 0;
    };

    // Tries for up to timeOutMillisecs (0: one attempt, negative: wait for ever).
    Attempt tryEnter (int timeOutMillisecs);
    bool enter (int timeOutMillisecs) { return tryEnter (timeOutMillisecs).entered; }
    void exit();

    // The file whose flock() the lock holds.
    juce::File getLockFile() const;

    const juce::String& getName() const noexcept { return name; }

private:
    Attempt lockFileWithin (std::chrono::steady_clock::time_point deadline, bool waitForEver);

    const juce::String name;
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    int depth = 0;
    int fileHandle = -1;

    JUCE_DECLARE_NON_COPYABLE (LibraryLock)
};

// The process-wide library lock "OstinelSavedLibrary", made on first use.
LibraryLock& getLibraryLock();

// Enters the library lock for its lifetime (1000 ms time-out) and exits it only
// when it was entered. Callers must not write the file when isLocked() is false.
class LibraryLockGuard
{
public:
    static constexpr int defaultTimeOutMs = 1000;

    // How long an operation waits for another instance to let go: defaultTimeOutMs
    // unless a ScopedLibraryLockTimeOut shortens it for the whole process.
    static int timeOutMs() noexcept;

    LibraryLockGuard() { acquire(); }
    explicit LibraryLockGuard (int timeOutMillisecs) : timeOut (timeOutMillisecs) { acquire(); }
    ~LibraryLockGuard() { release(); }

    bool isLocked() const noexcept { return entered; }

    // Not entered because the lock file cannot be made or opened, rather than because
    // another instance holds the lock; lockError() is the system's reason.
    bool lockFileUnusable() const noexcept { return lastAttempt.lockFileUnusable; }
    int lockError() const noexcept { return lastAttempt.error; }

    // Tries again when the first attempt timed out; returns whether the lock is held.
    bool acquire();
    void release();

private:
    int timeOut = timeOutMs();
    bool entered = false;
    LibraryLock::Attempt lastAttempt;

    JUCE_DECLARE_NON_COPYABLE (LibraryLockGuard)
};

// For the tests that need the lock busy but not the second a real wait costs: every
// guard made while it lives waits timeOutMillisecs instead. One at a time.
class ScopedLibraryLockTimeOut
{
public:
    explicit ScopedLibraryLockTimeOut (int timeOutMillisecs);
    ~ScopedLibraryLockTimeOut();

private:
    const int previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedLibraryLockTimeOut)
};

} // namespace ostinel
